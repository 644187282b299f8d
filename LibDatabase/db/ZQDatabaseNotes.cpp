// ZQDatabase: the database notes.
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQDatabaseImpl.h"

#include "LibCore/log/ZQError.h"
#include "LibCore/textstr/ZQText.h"

#include <memory>
#include <vector>

namespace ZQTarvel {

namespace {
// Manages the notes kept in the "NO" container of a database. Adding and deleting go through the
// general object calls, while the active mark and type are set straight on a note. activate_note
// clears the marks before it sets one, so first_active_note finds the note it chose.
// close_active_note takes the mark off again, deletes the note if it was marked ActiveDelete, and
// brings the links up to date.
const char* const NoteContainer = "NO";
const char* const AddNoteName = "Add note";
const char* const DeleteNoteName = "Delete note";
} // namespace

namespace database_impl {
ZQDBNote* first_active_note(const ZQDBContainer<ZQDBNote>& notes)
{
    for (int i = 0; i < notes.count(); ++i) {
        ZQDBNote* n = notes.get(i);
        if (n && n->active() != ZQDBNote::Inactive)
            return n;
    }
    return nullptr;
}

void deactivate_notes(const ZQDBContainer<ZQDBNote>& notes)
{
    for (int i = 0; i < notes.count(); ++i)
        if (ZQDBNote* n = notes.get(i))
            n->set_active(ZQDBNote::Inactive);
}
} // namespace database_impl

int ZQDatabase::add_note(const std::string& text)
{
    ZQDBNote* note = new ZQDBNote();
    std::unique_ptr<ZQDBObject> owned(note);
    note->set_text(text);
    // If add_object refuses the note, the early return leaves it to the owning pointer, which
    // frees it when still holding it.
    ZQ_CHECK(add_object(owned, this, NoteContainer, std::string(), -1, AddNoteName, -1));
    ZQ_CHECK(relink());
    return ZQErrC_ok;
}

int ZQDatabase::delete_note(int id)
{
    ZQ_CHECK(delete_object(id, DeleteNoteName));
    return ZQErrC_ok;
}

void ZQDatabase::activate_note(int id, bool keep, int type)
{
    deactivate_notes(impl->m_note);
    // A negative or unknown id ends here with the old marks already cleared, so activate_note(-1,
    // ...) means no active note.
    ZQDBNote* note = id >= 0 ? impl->m_note.lookup(id) : nullptr;
    if (!note)
        return;
    note->set_active(keep ? ZQDBNote::ActiveKeep : ZQDBNote::ActiveDelete);
    note->set_type(type);
}

bool ZQDatabase::has_notes_for(int kind) const
{
    const ZQDBContainer<ZQDBNote>& notes = impl->m_note;
    for (int i = 0; i < notes.count(); ++i) {
        const ZQDBNote* n = notes.get(i);
        // A negative type fits every kind, and a negative kind accepts any active note: type 3
        // answers to kinds 3 and -1, not to 4.
        if (n && n->active() != ZQDBNote::Inactive && (n->type() < 0 || n->type() == kind || kind < 0))
            return true;
    }
    return false;
}

int ZQDatabase::note_count() const
{
    return impl->m_note.count();
}

ZQDBNote* ZQDatabase::note_at(int index) const
{
    if (index < 0 || index >= impl->m_note.count())
        return nullptr;
    return impl->m_note.get(index);
}

ZQDBNote* ZQDatabase::find_note(int id) const
{
    return dynamic_cast<ZQDBNote*>(find_object(id));
}

std::vector<std::string> ZQDatabase::note_urls() const
{
    return text_split(impl->m_noteURL, ',');
}

int ZQDatabase::close_active_note(bool relinkAll)
{
    bool removed = false;
    if (ZQDBNote* note = first_active_note(impl->m_note)) {
        // Read before the mark is cleared, which would wipe out the choice between keeping and
        // deleting.
        const bool remove = note->active() == ZQDBNote::ActiveDelete;
        // Inactive first: a deletion that fails must not leave it to fail again after every edit.
        note->set_active(ZQDBNote::Inactive);
        if (remove) {
            // The deletion relinks.
            ZQ_CHECK(delete_note(note->id()));
            removed = true;
        }
    }
    if (!removed)
        ZQ_CHECK(relinkAll ? relink() : after_link());
    impl->m_linkedStructure = impl->m_lastStructureChange;
    return ZQErrC_ok;
}

} // namespace ZQTarvel
