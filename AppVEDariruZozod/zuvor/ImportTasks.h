#pragma once
// One named task import definition: which CSV file to read, under which entry
// and with which object spec its rows become entries, and how existing
// entries are treated.
#include "object/ZQObject.h"

#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ImportTasks : public ZQObject
{
public:
    ImportTasks();
    ImportTasks(const ImportTasks& other);
    // Copies the stored members; the column names of a run are not copied.
    ImportTasks& operator=(const ImportTasks& other);
    ~ImportTasks() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    static int create_object(ZQObject** out, const ZQObject* source);

    const std::string& name() const { return m_name; }
    void set_name(const std::string& name) { m_name = name; }
    const std::string& file() const { return m_file; }
    void set_file(const std::string& file) { m_file = file; }
    int entry() const { return m_entry; }
    void set_entry(int id) { m_entry = id; }
    int spec() const { return m_spec; }
    void set_spec(int id) { m_spec = id; }
    bool update() const { return m_update; }
    void set_update(bool on) { m_update = on; }
    bool details() const { return m_details; }
    void set_details(bool on) { m_details = on; }
    bool update_remaining() const { return m_updateRemaining; }
    void set_update_remaining(bool on) { m_updateRemaining = on; }
    bool pre_close_on() const { return m_preClose; }
    void set_pre_close(bool on) { m_preClose = on; }
    bool clear_time_on() const { return m_clearTime; }
    void set_clear_time(bool on) { m_clearTime = on; }
    // Row 1 of the last run.
    const std::vector<std::string>& columns() const { return m_columns; }

    // Where the target entry or the object spec is the old id, it becomes the new one.
    void replace_id(int oldId, int newId);

private:
    std::string m_name;
    std::string m_file;
    int m_entry = -1;
    int m_spec = -1;
    bool m_update = true;
    bool m_details = true;
    bool m_updateRemaining = true;
    bool m_preClose = true;
    bool m_clearTime = false;
    std::vector<std::string> m_columns;
};

} // namespace ZQTarvel
