#pragma once
// The zuvor's list of stored task import definitions, in the order the user
// made them.
#include "LibObject/container/ZQIdString.h"
#include "LibObject/object/ZQObject.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "AppVEDariruZozod/zuvor/ImportTasks.h"

#include <ostream>
#include <string>

namespace ZQTarvel {

class ZuvorImport : public ZQObject
{
public:
    ZuvorImport();
    ZuvorImport(const ZuvorImport& other);
    // Copies the definitions too (deep copies).
    ZuvorImport& operator=(const ZuvorImport& other);
    ~ZuvorImport() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    static int create_object(ZQObject** out, const ZQObject* source);

    int count() const { return m_importTasks.count(); }
    // None out of range.
    ImportTasks* get(int index) const { return m_importTasks.get(index); }
    // The first definition of exactly that name, or none.
    ImportTasks* find_by_name(const std::string& name) const;
    // One entry per definition, in list order: (index, -1, -1) and its name.
    ZQIdString names() const;
    // In range: that definition takes the given one's stored members; otherwise a copy is appended.
    int set_at(const ImportTasks& definition, int index);
    // Out of range does nothing.
    void remove_at(int index);
    // True when a template's id changed.
    bool replace_id(int oldId, int newId);
    void reset();

private:
    void copy_definitions(const ZuvorImport& other);

    ZQPtrArray<ImportTasks> m_importTasks;
};

} // namespace ZQTarvel
