#pragma once
// The consistency findings of one database: variables its specs do not
// define, children a parent's spec does not allow, prompted variables never
// filled in, and linked copies holding data from a newer program. Others add
// findings of their own and remove them by code. A run after a clean check
// only visits objects changed since; so does a run after one that found
// something, unless the specs or the tree's shape changed in between.
#include "LibDatabase/db/ZQDBCheckItem.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZQTarvel {

class ZQDatabase;
class ZQDBObject;
class ZQMarkupPage;

class ZQDBChecker
{
public:
    ZQDBChecker();
    virtual ~ZQDBChecker();
    ZQDBChecker(const ZQDBChecker&) = delete;
    ZQDBChecker& operator=(const ZQDBChecker&) = delete;
    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    void set_database(ZQDatabase* database) { m_database = database; }
    ZQDatabase* database() const { return m_database; }
    // Unbinds, deletes every finding and resets the timing.
    void init();
    // The next run checks every object.
    void reset_timing();

    // Skipped (unless forced) within the interval or without a change since
    // the last clean check. A pass over every object under way goes on
    // with its next slice.
    [[nodiscard]] int run(int intervalSeconds, bool force);
    // A pass over every object goes so many objects a run (0: at once);
    // the findings stay those of the last complete pass until it ends.
    // A slice goes into an update step that may already carry a slice of
    // the entry passes: 2,500 objects take a few milliseconds. In a step
    // that has spent its share (ZQStepBudget) the slice ends after the
    // next fifth of that many, so that it costs a millisecond or so there.
    static const int SliceObjects = 2500;
    void set_slice(int objects) { m_sliceObjects = objects > 0 ? objects : 0; }
    // A pass over every object is under way in slices.
    bool pass_under_way() const { return m_pass != nullptr; }
    [[nodiscard]] int check_all();
    [[nodiscard]] int check_object(ZQDBObject& object);

    // Every finding when the code is below 0.
    void remove_items_with_code(int errorCode);
    void add_item(const ZQDBObject& object, int errorCode, const std::string& shortMessage,
                  const std::string& message);
    void copy_items_from(const ZQPtrArray<ZQDBCheckItem>& items);
    const ZQPtrArray<ZQDBCheckItem>& items() const { return m_items; }

    bool extra_variable_names(int objectId, std::vector<std::string>& names) const;
    // Removes the object's own variables that its spec does not define.
    [[nodiscard]] int remove_extra_variables(int objectId);

    int item_count() const { return m_items.count(); }
    ZQDBCheckItem* item_at(int index) const { return m_items.get(index); }
    bool has_items_for(int objectId) const;
    // One bold red paragraph per finding about the object.
    int render_items(int objectId, ZQMarkupPage& page) const;

    std::int64_t last_check_time() const { return m_lastCheckTime; }
    std::int64_t last_check_count() const { return m_lastCheckCount; }

private:
    class SpecTags;
    // A pass over every object in slices: where it is and what it found.
    struct Pass {
        std::int64_t started = 0;
        std::int64_t shape = 0;
        int objects = 0;
        int next = 0;
        int restarts = 0;
        std::vector<std::unique_ptr<ZQDBCheckItem>> found;
    };
    // Checks the next slice of the pass (all the rest when whole); done
    // once its findings are in place.
    [[nodiscard]] int continue_pass(bool whole, bool& done);
    // The pass's findings in place of those of the last one, and the
    // objects changed since it began looked at again.
    [[nodiscard]] int end_pass();
    [[nodiscard]] int check_object(ZQDBObject& object, SpecTags& specTags);
    [[nodiscard]] int find_object_items(ZQDBObject& object, SpecTags& specTags,
                                        std::vector<std::unique_ptr<ZQDBCheckItem>>& found);
    // Looks again at the objects stamped after the counter; the list is
    // rebuilt in the order a whole pass gives only when a finding moved.
    [[nodiscard]] int check_changed(std::int64_t since);
    void add_newer_app_items(ZQPtrArray<ZQDBCheckItem>& items);
    void note_item(const ZQDBCheckItem& item);
    void forget_item(const ZQDBCheckItem& item);

    ZQDatabase* m_database = nullptr;
    ZQPtrArray<ZQDBCheckItem> m_items;
    // How many findings each object has: every entry pass asks for each entry.
    std::unordered_map<int, int> m_itemsFor;
    std::int64_t m_lastCheckTime = 0;
    std::int64_t m_lastCheckCount = -10000;
    // The change counter when the last pass began, whatever it found.
    std::int64_t m_visitedCount = -10000;
    int m_sliceObjects = 0;
    std::unique_ptr<Pass> m_pass;
};

} // namespace ZQTarvel
