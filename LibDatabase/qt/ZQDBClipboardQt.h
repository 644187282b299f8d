#pragma once
// The object clipboard of a database window: the ids the user cut or copied,
// with the window's refusals (nothing selected, an object that is gone, one
// that its parent requires) told in a message box. A cut can delete the
// objects at once, which is the window's Delete.
#include "LibDatabase/db/ZQDBClipboard.h"
#include "LibObject/object/ZQIdList.h"

#include <ostream>

namespace ZQTarvel {

class ZQDBClipboardQt : public ZQDBClipboard
{
public:
    static const char* const CutTitle;       // "Cut Object"
    static const char* const DeleteOperation; // "Delete Objects"

    explicit ZQDBClipboardQt(ZQDatabase* database);
    ~ZQDBClipboardQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    int clear();
    int copy(const ZQIdList& ids);
    // A refusal is a message to the user and leaves everything as it was;
    // a deletion or commit that fails is returned and nothing counts as cut.
    // A deletion is committed under label (a named action's own label).
    [[nodiscard]] int cut(const ZQIdList& ids, bool removeNow, const std::string& label = DeleteOperation);
    bool has_cut() const;
    const ZQIdList& ids() const { return m_id; }
    bool were_copied() const { return m_wereCopied; }

private:
    // The message the cut is refused with, empty when every id may go.
    std::string refusal(const ZQIdList& ids) const;
    [[nodiscard]] int delete_objects(const ZQIdList& ids, const std::string& label);
};

} // namespace ZQTarvel
