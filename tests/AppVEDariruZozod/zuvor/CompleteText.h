#pragma once
// The complete-file text of a zuvor as a save would write it, for the tests
// that compare two ways of reaching the same objects.
#include "LibCore/log/ZQError.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibDatabase/db/ZQDBContainerBase.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <set>
#include <sstream>
#include <string>

namespace ZQTarvel {

inline std::string complete_text(Zuvor& zuvor)
{
    std::ostringstream out;
    if (error_is_failure(zuvor.write_file(out, 0, false, std::string())))
        return "write failed";
    return out.str();
}

// What the containers hold: each entry's children in order, and for the
// database's list of every object of a kind, its members by member tag in
// order, each marked when it is not the object the database holds under
// its id.
inline std::string container_text(const Zuvor& zuvor)
{
    std::ostringstream out;
    std::set<std::string> tags, members;
    for (int i = 0; i < zuvor.object_count(); ++i)
        if (const ZQDBObject* o = zuvor.object_at(i)) {
            tags.insert(o->container_tag());
            members.insert(o->member_tag());
        }
    for (int i = 0; i < zuvor.object_count(); ++i) {
        const ZuvorEntry* e = dynamic_cast<const ZuvorEntry*>(zuvor.object_at(i));
        if (!e || e->state() == 'D')
            continue;
        out << "#" << e->id() << " children";
        for (int c = 0; c < e->child_count(); ++c) {
            const ZuvorEntry* child = e->get_child(c);
            out << " " << (child ? child->id() : -1) << (!child || zuvor.find_object(child->id()) == child ? "" : "!");
        }
        out << "\n";
    }
    for (const std::string& tag : tags) {
        const ZQDBContainerBase* all = zuvor.container(ZQDatabase::DBPrefix + tag);
        if (!all)
            continue;
        for (const std::string& member : members) {
            ZQPtrArray<ZQDBObject> list;
            (void)list.set_manage_deletion(false); // The array is still empty.
            all->collect_member(member, list);
            out << "all " << tag << " " << member << ":";
            for (int k = 0; k < list.count(); ++k) {
                const ZQDBObject* o = list.get(k);
                out << " " << o->id() << (zuvor.find_object(o->id()) == o ? "" : "!");
            }
            out << "\n";
        }
    }
    return out.str();
}

} // namespace ZQTarvel
