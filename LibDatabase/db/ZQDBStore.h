#pragma once
// What a stored object asks of the database that holds it. The database
// implements it; nothing here owns objects.
#include <string>

namespace ZQTarvel {

class ZQDBObject;

class ZQDBStore
{
public:
    virtual ~ZQDBStore() {}
    // The database as a stored object (its scripts and spec id), or null.
    virtual ZQDBObject* store_object() = 0;
    // The object spec with that id as a stored object; null when none.
    virtual ZQDBObject* spec_object(int specId) = 0;
    // The group part of the identities that objects build.
    virtual int group_number() const = 0;
    // Records the object's latest stamp as the database's latest change.
    virtual void note_change(const ZQDBObject& object) = 0;
    // The same for a change of what the object refers to (the planner's
    // dependencies), which leaves the tree's shape as it was.
    virtual void note_link_change(const ZQDBObject& object) { note_change(object); }
    // The object took a fresh change stamp: the database keeps a list of
    // these, so a commit need not look at every object.
    virtual void note_stamp(const ZQDBObject& object) { (void)object; }
    // The object changed without a stamp (its mark was suppressed).
    virtual void note_unstamped(const ZQDBObject& object) { (void)object; }
    // The object holds variables or asks for their update: the database
    // keeps these, so the update after an edit need not visit every object.
    virtual void note_variables(const ZQDBObject& object) { (void)object; }
    // Whether the notify log hears of its objects' changes: a private copy
    // that nothing shows would only crowd out the changes of the shown file.
    virtual bool logs_notify_changes() const { return true; }
    // The option handed to the text form when an edit is put back from its backup.
    virtual int write_option() const { return 0; }
    // Whether a data file is loaded; a store without a file has nowhere to record.
    virtual bool is_loaded() const { return false; }
    // Appends the objects changed by the current transaction to the session
    // file under the label.
    virtual int write_session(const std::string& label)
    {
        (void)label;
        return 0;
    }
};

} // namespace ZQTarvel
