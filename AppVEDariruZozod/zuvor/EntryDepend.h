#pragma once
// Which entries this one depends on (by id and by name reference), the two
// flags that keep an entry or a whole project out of dependencies, and the
// lists the zuvor's dependency pass works out from those records.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibDatabase/db/ZQDBObjectChild.h"

#include <string>
#include <vector>

namespace ZQTarvel {

class ZQDatabase;
class ZQDBObject;
class ZuvorEntry;

// A circular dependency found by the dependency pass (a checker finding).
extern int ZQErrC_CircularDependancy;

// How an entry is looked up by title: a partial title, climbing from the
// scope to its parents, and into the children's children.
enum class TitleSearch { Partial = 1, Climbing = 2, Deep = 4 };
ZQ_FLAGS(TitleSearch)

class EntryDepend : public ZQDBObjectChild<ZuvorEntry>
{
public:
    // One entry of the editor's and the details page's lists.
    struct id_title
    {
        int id;
        std::string title;
    };

    // Markers of a name reference.
    static const char* const LevelMarker;   // "[LEVEL]"
    static const char* const PartialMarker; // "[PARTIAL]"
    static const char* const BlockMarker;   // "[BLOCK]"
    static const char* const IdMarker;      // "[ID="

    EntryDepend();
    ~EntryDepend() override;
    EntryDepend& operator=(const EntryDepend& other) { copy(other); return *this; }

    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    std::ostream& dump(std::ostream& stream, int indent) const override;

    void clear();
    void copy(const EntryDepend& other);
    // The lists a recalculated copy of the same entry worked out.
    void copy_calculated(const EntryDepend& other);
    // Empties every calculated list (each pass starts so, and so does a deleted entry).
    void reset_calculated();
    // Renumbering: the stored ids follow, without a modification stamp.
    int replace_id(int oldId, int newId);

    // Editing the records.
    void add_dependency(int id);
    void remove_dependency(int id);
    // Makes entry id depend on this one (and undoes it).
    void add_dependant(int id, ZQDatabase& database);
    void remove_dependant(int id, ZQDatabase& database);
    void add_dependency_title(const std::string& name);
    void remove_dependency_title(const std::string& name);
    void set_prevent_depend(bool on);
    void set_prevent_others(bool on);
    void set_debug() { m_doDebug = true; }

    int get_dependency_id(int index) const;
    int dependency_count() const { return static_cast<int>(m_dependId.size()); }
    std::string get_dependency_title(int index) const;
    int title_count() const { return static_cast<int>(m_dependTitle.size()); }
    bool get_prevent_depend() const { return m_preventDepend; }
    bool get_prevent_others() const { return m_preventOthers; }
    int get_active_depends() const { return m_activeDepends; }
    void set_active_depends(int state) { m_activeDepends = state; }
    const std::vector<int>& get_base_depend() const { return m_baseDepend; }
    const std::vector<int>& get_full_depend() const { return m_fullDepend; }
    const std::vector<int>& get_depend_on_this() const { return m_dependOnThis; }
    const std::vector<int>& get_id_block() const { return m_idBlock; }
    const std::vector<int>& get_base_block() const { return m_baseBlock; }
    const std::string& get_debug_info() const { return m_debugInfo; }
    bool get_debug() const { return m_doDebug; }

    // The entries this one depends on, and the entries that depend on it:
    // the calculated list when asked and not empty, else the stored one.
    std::vector<id_title> get_depend_titles(ZQDatabase& database, bool useCalculated, int sortOrder) const;
    std::vector<id_title> get_block_titles(ZQDatabase& database, bool useCalculated, int sortOrder) const;

    // Tree queries.
    static void collect_leaf_ids(const ZuvorEntry& entry, std::vector<int>& ids);
    // What the entry's leaves wait for outside them, ascending.
    std::vector<int> get_external_dependencies(ZQDatabase& database) const;
    // What the entry must not be made to depend on: its subtree, its
    // ancestors and the entries that wait for it.
    static void collect_dependency_ids(const ZuvorEntry& entry, std::vector<int>& ids);

    // The dependency pass over a whole database, step by step in its order.
    [[nodiscard]] static int run_pass(ZQDatabase& database);
    [[nodiscard]] int build_leaf_nodes();
    [[nodiscard]] int inherit_depends(ZQDatabase& database, const std::vector<int>& parentList);
    [[nodiscard]] int finish_trace(ZQDatabase& database);

    // A name reference as an entry id, -1 when it names none. Block mode
    // takes only references marked as blocking, normal mode only the others.
    static int resolve_name(const std::string& name, ZQDatabase& database, const ZuvorEntry& holder, bool blockMode);

    // Ascending id lists without repeats.
    static void insert_sorted(std::vector<int>& list, int id);
    static void merge_sorted(std::vector<int>& target, const std::vector<int>& source);
    static void sort_unique(std::vector<int>& list);

private:
    // The titles of the entries in the order the name search visits them.
    struct TitleIndex;
    // What building the full lists of many leaves shares.
    struct FullWalk;
    [[nodiscard]] int build_full_depend(ZQDatabase& database, FullWalk& walk);

    [[nodiscard]] int add_block_links(ZQDatabase& database, const TitleIndex* index);
    [[nodiscard]] int build_base_depend(ZQDatabase& database, const TitleIndex* index);
    static int resolve_name(const std::string& name, ZQDatabase& database, const ZuvorEntry& holder, bool blockMode,
                            const TitleIndex* index);
    // The first entry titled name, searched from the scope's children
    // upwards (scope null: the top level).
    static int find_by_title(const std::string& name, ZQDatabase& database, const ZuvorEntry* scope, int skipId,
                             const std::vector<int>& exclusions, ZQFlags<TitleSearch> search, const TitleIndex* index);

    void changed();
    void trace(ZQDatabase& database, const std::string& heading, const std::vector<int>& list);
    void add_circular(ZQDatabase& database, const ZuvorEntry& other);
    std::vector<id_title> titles_of(ZQDatabase& database, const std::vector<int>& ids, int sortOrder) const;

    std::vector<int> m_dependId;
    std::vector<std::string> m_dependTitle;
    bool m_preventOthers;
    bool m_preventDepend;
    std::vector<int> m_idBlock;
    std::vector<int> m_baseDepend;
    std::vector<int> m_baseBlock;
    std::vector<int> m_leafNode;
    std::vector<int> m_nonExpanded;
    bool m_isExpanded;
    std::vector<int> m_fullDepend;
    std::vector<int> m_dependOnThis;
    int m_activeDepends;
    bool m_doDebug;
    std::string m_debugInfo;
};

} // namespace ZQTarvel
