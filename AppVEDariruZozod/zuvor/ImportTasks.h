#pragma once
// One named task import definition: which CSV file to read, under which entry
// and with which object spec its rows become entries, and how existing
// entries are treated.
#include "LibObject/object/ZQObject.h"

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQDate;
class Zuvor;
class ZuvorEntry;

class ImportTasks : public ZQObject
{
public:
    ImportTasks();
    ImportTasks(const ImportTasks& other);
    // Copies the stored members; the column names of a run are not copied.
    ImportTasks& operator=(const ImportTasks& other);
    ~ImportTasks() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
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
    // True when an id changed.
    bool replace_id(int oldId, int newId);

    // The whole import: rows of the CSV file create or update entries under
    // the target, one "Import Tasks" commit. A failure leaves the zuvor as it
    // was; the definition itself is then read again with the zuvor, so the
    // caller must look it up anew.
    [[nodiscard]] int run(Zuvor& zuvor);
    // One data row (the fields of row number row).
    [[nodiscard]] int import_row(Zuvor& zuvor, std::ostream& log, const std::vector<std::string>& fields, int row);
    // Depth first, each entry before its children, from start (itself
    // included) or over every top-level entry: the entry of the definition's
    // object spec (or one based on it) whose key variable is the key.
    ZuvorEntry* find_by_key(Zuvor& zuvor, ZuvorEntry* start, const std::string& key) const;
    // Leaves of the definition's object spec with no time spent and no
    // progress are marked done at the date.
    [[nodiscard]] int pre_close(Zuvor& zuvor, ZuvorEntry& entry, const ZQDate& date);
    // Empties the recorded sessions of the subtree, deepest first.
    [[nodiscard]] int clear_time(Zuvor& zuvor, ZuvorEntry& entry);
    // The resource of that user name, made when there is none, becomes the entry's own.
    [[nodiscard]] int set_resource_by_name(Zuvor& zuvor, ZuvorEntry& entry, const std::string& name);

private:
    // None for the top level of the database, and for an entry that is gone.
    ZuvorEntry* target_entry(const Zuvor& zuvor) const;
    bool has_import_spec(const Zuvor& zuvor, const ZuvorEntry& entry) const;
    [[nodiscard]] int run_rows(Zuvor& zuvor, std::istream& in, std::ostream& log);
    [[nodiscard]] int update_found(Zuvor& zuvor, std::ostream& log, ZuvorEntry& entry, const std::string& parentKey,
                                   const std::string& specName, int rowSpec);
    [[nodiscard]] int create_row_entry(Zuvor& zuvor, std::ostream& log, const std::string& key,
                                       const std::string& parentKey, int rowSpec, int row, ZuvorEntry** out);
    [[nodiscard]] int apply_columns(Zuvor& zuvor, ZuvorEntry& entry, const std::vector<std::string>& fields, int row);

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
