#pragma once
// The ids of stored objects that the user copied or cut, and the paste that
// puts copies of them (or, after a cut, the objects themselves) with their
// subtrees under another object of the same database. Only ids are held:
// copies are made from the objects as they are when pasting.
#include "LibDatabase/db/ZQDBChildChoice.h"
#include "LibObject/object/ZQIdList.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQDatabase;
class ZQDBObject;

class ZQDBClipboard
{
public:
    static const char* const PasteOperation; // "Paste objects"

    explicit ZQDBClipboard(ZQDatabase* database);
    virtual ~ZQDBClipboard();
    ZQDBClipboard(const ZQDBClipboard&) = delete;
    ZQDBClipboard& operator=(const ZQDBClipboard&) = delete;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // The pasted objects go to pasted (which does not own them), in clipboard order.
    [[nodiscard]] int paste(ZQDBObject* target, ZQPtrArray<ZQDBObject>& pasted, const std::string& memberTag);
    // The same paste in two steps, for a caller that lets the event loop
    // turn between them while nothing else edits the store: the objects go
    // under the target and take their specs; then the values follow them
    // and the session is written under the paste's one name.
    [[nodiscard]] int paste_objects(ZQDBObject* target, ZQPtrArray<ZQDBObject>& pasted, const std::string& memberTag);
    [[nodiscard]] int finish_paste();
    [[nodiscard]] int paste_as_spec(ZQDBObject* target, ZQPtrArray<ZQDBObject>& pasted, const std::string& memberTag,
                                    const std::string& specName);
    bool has_objects() const { return m_id.size() > 0; }
    // Whether the object is cut and not yet pasted; asks the program-wide cut list.
    static bool is_cut(int id);
    // The array children of the target under which every object here can go.
    std::vector<ZQDBChildChoice> paste_choices(const ZQDBObject* target) const;

protected:
    ZQDatabase* m_database;
    bool m_wereCopied = false;
    ZQIdList m_id;

private:
    [[nodiscard]] int check_target(const ZQDBObject* target) const;
    // Copied: a detached copy of the tree goes under the target; cut: the object moves there, and the caller relinks.
    [[nodiscard]] int paste_one(ZQDBObject& object, ZQDBObject* target, ZQPtrArray<ZQDBObject>& pasted,
                                const std::string& memberTag, int specId);
    // The clipboard emptied of what was cut, the target marked, the specs settled.
    [[nodiscard]] int settle_paste(ZQDBObject* target);
    // Whether the settle left the values' refresh to finish_paste.
    bool m_valuesDue = false;
};

// The new-child choices of an object: every non-base-only spec that may fill
// one of its spec's array children.
std::vector<ZQDBChildChoice> zq_child_choices(const ZQDatabase& database, const ZQDBObject* object);
// Descending order: the greater member tag first, then the greater spec name.
bool zq_choice_before(const ZQDBChildChoice& a, const ZQDBChildChoice& b);
// Sorts the list and gives each choice the label that tells it from the others.
void zq_label_choices(std::vector<ZQDBChildChoice>& choices);

} // namespace ZQTarvel
