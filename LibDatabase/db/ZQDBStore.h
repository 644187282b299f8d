#pragma once
// What a stored object asks of the database that holds it. The database
// implements it; nothing here owns objects.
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
    // The option handed to the text form when an edit is put back from its backup.
    virtual int write_option() const { return 0; }
};

} // namespace ZQTarvel
