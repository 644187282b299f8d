#pragma once
// Fixtures of the script screens' tests: the editors' data file where the
// database object carries two scripts of its own (the second with the error
// of a failed run) and the spec Task with two system scripts, and an entry of
// kind Task with its own two scripts.
#include "tests/support/ZQTestSupport.h"
#include "tests/LibDatabase/qt/ZQEditorTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQScriptTrust.h"
#include "LibDatabase/qt/ZQGuardedQt.h"
#include "LibDatabase/qt/ZQScriptEditQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"

namespace ZQTarvel {

struct ScriptFixture : EditorFixture {
    ZQDBObject* entry = nullptr;

    static const char* systemScripts()
    {
        return "\n@Script report @Shortcut R \"x = 1;\";\n@Script tidy \"y = 2;\";\n";
    }

    bool next_file()
    {
        ZQScriptTrust::reset_run_state();
        if (!next())
            return false;
        ZQDatabase& db = *data.db;
        ZQObjectSpec* task = data.spec("Task");
        task->set_definition_text(std::string(EditorData::taskText()) + systemScripts());
        if (db.resolve_spec(task, nullptr) != ZQErrC_ok || task->script_count() != 2)
            return false;
        db.set_spec_id(task->id());
        ZQ_EXPECT_OK(db.add_script(new ZQDBScript("first", "a = 1;", "F")));
        ZQDBScript* failed = new ZQDBScript("second", "b = c;", "S");
        failed->m_errorLine = 12;
        failed->m_errorText = "ReferenceError: c is not defined";
        ZQ_EXPECT_OK(db.add_script(failed));
        entry = new ZQDBObject;
        entry->set_id(db.next_unique_id(), date_now(), true);
        entry->attach(&db, "", "", &db);
        if (db.enter_object(entry) != ZQErrC_ok)
            return false;
        entry->set_spec_id(task->id());
        ZQ_EXPECT_OK(entry->add_script(new ZQDBScript("mine", "m = 1;", "M")));
        ZQ_EXPECT_OK(entry->add_script(new ZQDBScript("yours", "n = 2;", "N")));
        db.mark_modified(ZQ_HERE, true);
        entry->mark_modified(ZQ_HERE, true);
        return db.write_session("Fixture scripts") == ZQErrC_ok;
    }

    // The database object's script names as the data file and its session
    // file hold them, read by a reader of their own.
    QStringList names_on_disk() const
    {
        ZQDatabase reader("Edit");
        if (reader.open_read_only(data.path, ZQSession::Keep | ZQSession::Replay) != ZQErrC_ok)
            return {"not read"};
        return names(reader);
    }

    // The names of an object's scripts, in order.
    static QStringList names(const ZQDBObject& object)
    {
        QStringList out;
        for (int i = 0; i < object.script_count(); ++i)
            out << QString::fromStdString(object.script_at(i)->m_name);
        return out;
    }
};

// The parts of the script editor's form.
inline ZQLineEditQt* script_name(QWidget* d) { return d->findChild<ZQLineEditQt*>("nameField"); }
inline ZQLineEditQt* script_shortcut(QWidget* d) { return d->findChild<ZQLineEditQt*>("shortcutField"); }
inline ZQTextEditQt* script_text(QWidget* d) { return d->findChild<ZQTextEditQt*>("scriptField"); }
inline ZQTextBrowserQt* script_error(QWidget* d) { return d->findChild<ZQTextBrowserQt*>("errorText"); }

// The visible buttons of the dialog's bar, left to right, by the first line
// of their tool tips.
inline QStringList bar_tips(QWidget* d)
{
    QList<QPushButton*> buttons;
    for (QPushButton* b : d->findChild<ZQButtonBoxQt*>("buttonBox")->findChildren<QPushButton*>())
        if (b->isVisible())
            buttons << b;
    std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) {
        return a->mapTo(a->window(), QPoint()).x() < b->mapTo(b->window(), QPoint()).x();
    });
    QStringList out;
    for (QPushButton* b : buttons)
        out << b->toolTip().section('\n', 0, 0);
    return out;
}

} // namespace ZQTarvel
