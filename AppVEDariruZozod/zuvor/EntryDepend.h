#pragma once
// Which entries this one depends on (by id and by name reference), the two
// flags that keep an entry or a whole project out of dependencies, and the
// lists the zuvor's dependency pass works out from those records.
#include "db/ZQDBObjectChild.h"

#include <string>
#include <vector>

namespace ZQTarvel {

class ZuvorEntry;

class EntryDepend : public ZQDBObjectChild<ZuvorEntry>
{
public:
    EntryDepend();
    ~EntryDepend() override;
    EntryDepend& operator=(const EntryDepend& other) { copy(other); return *this; }

    int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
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

private:
    void changed();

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
