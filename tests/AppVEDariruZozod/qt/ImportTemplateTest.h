#pragma once
// The import template screens' tests: a data file with two projects to import
// into ("Alpha" and "Beta", both "ImportProject" entries, which hold
// "ImportTask" entries), the templates it starts with committed as "Setup",
// and the error dialog's reports recorded rather than shown.
#include "tests/AppVEDariruZozod/qt/DayTypeDialogTest.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibCore/log/ZQError.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "AppVEDariruZozod/zuvor/ImportTasks.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorImport.h"

#include <QTemporaryDir>
#include <QtTest/QtTest>

namespace ZQTarvel {

// The user texts of the reports the error dialog was asked to show.
inline QStringList& shown_errors()
{
    static QStringList list;
    return list;
}

inline void record_shown_errors()
{
    shown_errors().clear();
    ZQErrorGuiHooks hooks;
    hooks.open_error_dialog = [](const ZQErrDetails& report, int) {
        shown_errors() << QString::fromStdString(report.detail(1));
        return int(ZQErrC_ok);
    };
    ZQError::set_gui_hooks(hooks);
}

struct ImportTemplateZuvor
{
    QTemporaryDir dir;
    Zuvor zuvor;
    ZuvorQtData data{0};
    ZuvorDisplay display{&zuvor};
    int taskSpec = -1;
    int projectSpec = -1;
    int alpha = -1;
    int beta = -1;
    bool ready = false;

    // Each name a template into Alpha, reading "<name>.csv" in the folder.
    explicit ImportTemplateZuvor(const QStringList& names = QStringList())
    {
        if (!dir.isValid() || zuvor.create_file(path("plan.zqd"), true) != ZQErrC_ok)
            return;
        if (zuvor.define_spec("ImportTask", "$<Code> = init(\"\");\n", true) != ZQErrC_ok
            || zuvor.define_spec("ImportProject", "inherits ImportTask;\n$[Tasks] = ${ImportTask}[];\n", true)
                   != ZQErrC_ok
            || zuvor.resolve_specs(false) != ZQErrC_ok)
            return;
        taskSpec = zuvor.find_spec_by_name("ImportTask")->id();
        projectSpec = zuvor.find_spec_by_name("ImportProject")->id();
        alpha = project("Alpha");
        beta = project("Beta");
        for (const QString& n : names)
            zuvor.get_zuvor_import().set_at(make(n), -1);
        zuvor.mark_modified(ZQ_HERE, true);
        ready = alpha >= 0 && beta >= 0 && zuvor.write_session("Setup") == ZQErrC_ok;
    }
    ~ImportTemplateZuvor()
    {
        if (zuvor.is_loaded())
            (void)zuvor.close(); // clean-up
    }
    int project(const std::string& title)
    {
        ZuvorEntry* e = zuvor.create_entry(nullptr, "", projectSpec);
        if (!e)
            return -1;
        e->set_summary(title);
        return e->id();
    }
    ImportTasks make(const QString& name) const
    {
        ImportTasks t;
        t.set_name(name.toStdString());
        t.set_file(path((name + ".csv").toUtf8().constData()));
        t.set_entry(alpha);
        t.set_spec(taskSpec);
        return t;
    }
    std::string path(const char* name) const { return dir.path().toStdString() + "/" + name; }
    ZuvorImport& list() const { return zuvor.get_zuvor_import(); }
    // The templates' names in list order.
    QStringList names() const
    {
        QStringList out;
        for (int i = 0; i < list().count(); ++i)
            out << QString::fromStdString(list().get(i)->name());
        return out;
    }
    QStringList operations(int last) const { return last_operations(zuvor, last); }
};

} // namespace ZQTarvel
