#pragma once
// Takes the objects of another copy of a data file into a database: new
// ones and ones that collide with an object here keep their ids (the object
// here moves to a free id, and references to it follow), newer versions
// replace ours. Every id is planned before anything moves, so references
// inside the copy keep meaning the copy's objects. The copy is changed.
#include <map>
#include <set>
#include <vector>

namespace ZQTarvel {

class ZQDatabase;
class ZQDBObject;

class ZQDBCopyMerge
{
public:
    ZQDBCopyMerge(ZQDatabase& db, ZQDatabase& copy) : m_db(db), m_copy(copy) {}
    ZQDBCopyMerge(const ZQDBCopyMerge&) = delete;
    ZQDBCopyMerge& operator=(const ZQDBCopyMerge&) = delete;

    [[nodiscard]] int run(int& added, int& updated, int& collisions);

private:
    // What the merge does with one object of the copy.
    struct Step {
        enum Kind { Adopt, Update };
        ZQDBObject* copy = nullptr;
        // The object here that the copy's object updates.
        ZQDBObject* local = nullptr;
        Kind kind = Adopt;
    };
    // What becomes of each object of the copy, and which object here stands
    // for it where the two carry different ids.
    void plan(int& added, int& updated, int& collisions);
    void plan_object(ZQDBObject* theirs, int& added, int& updated, int& collisions);
    // The object here that one of the copy stands for, when one does.
    ZQDBObject* counterpart_of(const ZQDBObject& theirs, ZQDBObject* same) const;
    // Our objects that hold an id the copy's objects keep move first, while
    // nothing of the copy is here yet: only our own references follow them.
    [[nodiscard]] int make_room();
    // References inside the copy to an object that lives here under another id now name that id.
    [[nodiscard]] int remap_references();
    [[nodiscard]] int apply();
    [[nodiscard]] int update_object(const Step& step, int version);

    ZQDatabase& m_db;
    ZQDatabase& m_copy;
    std::vector<Step> m_steps;
    std::map<int, ZQDBObject*> m_counterpart;
    std::set<const ZQDBObject*> m_claimed;
};

} // namespace ZQTarvel
