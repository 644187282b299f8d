#pragma once
// A planner zuvor for the zuvor tests: resources, time types and entries
// added through the store, an optional data file, the test program's home
// (with its settings store), and the stored form of an object.
#include "tests/AppVEDariruZozod/zuvor/EntryTestDb.h"
#include "tests/AppVEDariruZozod/zuvor/StoredText.h"
#include "tests/support/ZQTestHome.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibObject/object/ZQSerialisation.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <string>

namespace ZQTarvel {

// The object's stored form at the zuvor's data version.
inline std::string planner_test_record(const ZQObject& o)
{
    return stored_text(o, Zuvor::SupportedVersion);
}

// A test program's temporary home with its settings store, and fresh data
// file paths inside the home.
struct PlannerTestHome {
    std::unique_ptr<TestHome> home;
    int files = 0;

    bool set_up(const char* program)
    {
        home.reset(new TestHome);
        return home->is_valid() && test_install_settings_store(program) != nullptr;
    }
    QString path(const QString& name) const { return home->path(name); }
    QString next_path() { return home->path(QString("files/plan%1.zqd").arg(++files)); }
};

struct PlannerTestZuvor {
    Zuvor zuvor;
    // The outcome of making the data file, when one was asked for.
    int status = 0;

    PlannerTestZuvor() = default;
    explicit PlannerTestZuvor(const QString& path) { status = zuvor.create_file(path.toStdString(), true); }
    ~PlannerTestZuvor()
    {
        if (zuvor.is_loaded())
            (void)zuvor.close(); // clean-up
    }

    // Deleting and merging go through the store: they need a data file.
    bool open_file()
    {
        m_dir.reset(new QTemporaryDir);
        return m_dir->isValid() && zuvor.create_file(m_dir->path().toStdString() + "/plan.zqd", true) == ZQErrC_ok;
    }

    Resource* resource(const std::string& user, const std::string& first = "", const std::string& last = "",
                       const std::string& operation = "")
    {
        std::unique_ptr<ZQDBObject> object(new Resource);
        Resource* r = static_cast<Resource*>(object.get());
        r->set_user_name(user);
        r->set_first_name(first);
        r->set_surname(last);
        return error_is_failure(zuvor.add_object(object, &zuvor, ZuvorResourceTag, "", -1, label(operation))) ? nullptr
                                                                                                      : r;
    }
    TimeType* time_type(const std::string& name, const std::string& operation = "")
    {
        std::unique_ptr<ZQDBObject> object(new TimeType);
        TimeType* t = static_cast<TimeType*>(object.get());
        t->set_name(name);
        return error_is_failure(zuvor.add_object(object, &zuvor, ZuvorTimeTypeTag, "", -1, label(operation))) ? nullptr
                                                                                                      : t;
    }
    // A new entry made the way the zuvor makes them (a grouping entry).
    ZuvorEntry* entry(const std::string& title, ZuvorEntry* parent = nullptr)
    {
        ZuvorEntry* e = zuvor.create_entry(parent, "", -1);
        if (e)
            e->set_summary(title);
        return e;
    }
    // A new entry of the kind, read from its stored form; its calculated kind
    // is the entered one until a recalculation says otherwise.
    ZuvorEntry* entry_of_kind(const std::string& title, char kind, ZuvorEntry* parent = nullptr)
    {
        ZuvorEntry* e = add_test_entry(zuvor, parent ? static_cast<ZQDBObject*>(parent) : &zuvor, title, kind);
        if (e)
            e->set_calc_entry_type(kind);
        return e;
    }

    // Completed as entered and as calculated.
    static void complete(ZuvorEntry& e)
    {
        e.duration_pair().orig.set_percent(100.0);
        e.duration_pair().calc.set_percent(100.0);
    }

private:
    // A file records additions under an operation name; without one there is no transaction.
    std::string label(const std::string& operation) const
    {
        return operation.empty() && zuvor.is_loaded() ? std::string("Add") : operation;
    }
    std::unique_ptr<QTemporaryDir> m_dir;
};

} // namespace ZQTarvel
