/*
 * Drives the script list widget and the dialogs around it with simulated mouse and key events,
 * then compares the rows shown, the scripts held by the object and, for deletions, the file on
 * disk. Modal dialogs hold up the call that opens them, so a test registers its handler first,
 * triggers the opening, lets the handler copy values out and close the dialog, and checks those
 * copies afterwards. The fixture moves to a new file before each test, and internal errors are
 * caught in a shared message list instead of being shown.
 */
#include "tests/LibDatabase/qt/ZQScriptTestSupport.h"
#include "LibDatabase/qt/ZQGlobalScriptQt.h"
#include "LibDatabase/qt/ZQScriptListQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <QHeaderView>

using namespace ZQTarvel;

namespace {

// The error dialog's stand-in for internal errors: the message of each report shown.
struct ShownMessages {
    // Static because the hook is a plain function with no test object to reach. The list outlives
    // a single test, so install() has to empty it.
    static std::vector<std::string>& list()
    {
        static std::vector<std::string> messages;
        return messages;
    }
    // Keeps only the first detail of a report, which is the text the tests compare, and answers ok
    // as though the dialog had been shown.
    static int record(const ZQErrDetails& report, int)
    {
        list().push_back(report.detail(0));
        return ZQErrC_ok;
    }
    static void install()
    {
        list().clear();
        ZQErrorGuiHooks hooks;
        hooks.open_error_dialog = record;
        ZQError::set_gui_hooks(hooks);
    }
};

// The lists and buttons are looked up by object name, so renaming a widget in the panel or dialog
// breaks these tests at run time, not at compile time.
ZQTreeWidgetQt* user_list(QWidget* w) { return w->findChild<ZQTreeWidgetQt*>("userScriptList"); }
ZQTreeWidgetQt* spec_list(QWidget* w) { return w->findChild<ZQTreeWidgetQt*>("specScriptList"); }
QPushButton* list_button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(name); }

// Each row as "name|shortcut".
QStringList rows(QTreeWidget* list)
{
    QStringList out;
    // Only top-level rows are read. A script without a shortcut keeps the separator, as in
    // "tidy|".
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0) + "|" + list->topLevelItem(i)->text(1);
    return out;
}

QStringList selected_rows(QTreeWidget* list)
{
    QStringList out;
    for (QTreeWidgetItem* row : list->selectedItems())
        out << row->text(0);
    return out;
}

void click_row(ZQTreeWidgetQt* list, int row)
{
    // visualItemRect() answers in viewport coordinates, so the click goes to the viewport and not
    // to the tree itself. The row needs a laid-out, visible list, otherwise its rectangle is
    // empty.
    const QRect r = list->visualItemRect(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

} // namespace

// The script list on the database object and on an entry, and the "Global
// Scripts" dialog around it.
class TestScriptList : public QObject
{
    Q_OBJECT
    ScriptFixture m_fx;
    // Bound to a member of m_fx, so it must stay declared after it: members are initialised in
    // declaration order.
    EditorData& m_data = m_fx.data;
    std::unique_ptr<ZQScriptListQt> m_list;
    // Dialogs counted by watch_dialogs() in the current test; init() sets it back to zero.
    int m_opened = 0;

    ZQDatabase& db() { return *m_data.db; }

    // A panel on the object, filled and shown.
    ZQScriptListQt* panel(ZQDBObject* object)
    {
        // Destroys the panel of an earlier call, so a pointer returned before is no longer valid.
        m_list.reset(new ZQScriptListQt);
        // With null the panel is left without any object, which is the state one test needs.
        if (object)
            m_list->set_object(&db(), object);
        m_list->do_update_display();
        m_list->show();
        (void)QTest::qWaitForWindowExposed(m_list.get());
        return m_list.get();
    }
    // Counts and closes any dialog that comes up while the watch lasts.
    void watch_dialogs()
    {
        // The handler arms a new watch after each dialog it rejects, so a second dialog is counted
        // too and cannot leave the test blocked.
        when_modal<QDialog>([this](QDialog* d) {
            ++m_opened;
            d->reject();
            watch_dialogs();
        }, 4);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fx.start("tst_scriptlist")); }
    void init()
    {
        QVERIFY(m_fx.next_file());
        ShownMessages::install();
        m_opened = 0;
    }
    void cleanup()
    {
        // The panel works on an object of the fixture's database, so it goes before the fixture
        // ends.
        m_list.reset();
        m_fx.end();
    }

    // The database object's own scripts as user scripts, its spec's as
    // system scripts; Close ends the dialog.
    void global_scripts_lists_both()
    {
        QString title, userHeader, specHeader;
        QStringList users, systems, tips;
        // Starts at a value other than the expected one, so the last check also fails if
        // finished_closing is never emitted.
        int result = -1;
        // No QCOMPARE in here: on failure it would return from the lambda only, and the dialog
        // would stay open. The values are copied out and compared once open_dialog() has returned.
        when_modal<ZQGlobalScriptQt>([&](ZQGlobalScriptQt* d) {
            QObject::connect(d, &ZQDialogQt::finished_closing, [&result](int r) { result = r; });
            title = d->windowTitle();
            users = rows(user_list(d));
            systems = rows(spec_list(d));
            userHeader = user_list(d)->headerItem()->text(0);
            specHeader = spec_list(d)->headerItem()->text(0);
            tips = bar_tips(d);
            QTest::mouseClick(bar_button(d, "Close this"), Qt::LeftButton);
        });
        QCOMPARE(ZQGlobalScriptQt::open_dialog(&db(), nullptr), ZQErrC_ok);
        QCOMPARE(title, QString("Global Scripts"));
        QCOMPARE(userHeader, QString("User Script"));
        QCOMPARE(specHeader, QString("System Script"));
        QCOMPARE(users, QStringList({"first|F", "second|S"}));
        QCOMPARE(systems, QStringList({"report|R", "tidy|"}));
        QCOMPARE(tips, QStringList({"Show help for this page.", "Close this window."}));
        QCOMPARE(result, ZQErrC_ok);
    }

    // Without an object no slot opens anything.
    void without_an_object_nothing_opens()
    {
        ZQScriptListQt* list = panel(nullptr);
        watch_dialogs();
        QTest::mouseClick(list_button(list, "addScriptButton"), Qt::LeftButton);
        QTest::mouseClick(list_button(list, "editScriptButton"), Qt::LeftButton);
        QTest::mouseClick(list_button(list, "deleteScriptButton"), Qt::LeftButton);
        // The slots are called directly because an empty list has no row to activate.
        list->user_id_activated(0);
        list->spec_id_activated(0);
        // The condition is never true, so the event loop runs for the whole time and a dialog
        // opened with a delay would still be counted.
        wait_for([] { return false; }, 10);
        QCOMPARE(m_opened, 0);
        QVERIFY(rows(user_list(list)).isEmpty() && rows(spec_list(list)).isEmpty());
        QVERIFY(ShownMessages::list().empty());
    }

    // Add opens a new script; OK makes it the last row, Cancel adds none.
    void add_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }
    void add()
    {
        QFETCH(bool, accept);
        ZQScriptListQt* list = panel(&db());
        when_modal<ZQScriptEditQt>([accept](ZQScriptEditQt* d) {
            retype(script_name(d), "third");
            retype(script_shortcut(d), "3");
            QTest::mouseClick(bar_button(d, accept ? "Save your" : "Throw away"), Qt::LeftButton);
        });
        QTest::mouseClick(list_button(list, "addScriptButton"), Qt::LeftButton);
        QStringList expected{"first|F", "second|S"};
        if (accept)
            expected << "third|3";
        QCOMPARE(rows(user_list(list)), expected);
        // Checks the object as well as the rows: 3 scripts after OK, 2 after Cancel.
        QCOMPARE(db().script_count(), expected.size());
    }

    // Edit opens the selected script, an activated row its script: a user
    // row for editing, a system row read-only.
    void open_a_row_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("editable");
        QTest::newRow("edit button") << "edit" << "second" << true;
        QTest::newRow("user row activated") << "user" << "second" << true;
        QTest::newRow("system row activated") << "system" << "tidy" << false;
    }
    void open_a_row()
    {
        QFETCH(QString, how);
        QFETCH(QString, name);
        QFETCH(bool, editable);
        ZQScriptListQt* list = panel(m_fx.entry);
        QCOMPARE(rows(user_list(list)), QStringList({"mine|M", "yours|N"}));
        // The entry's kind is Task: its scripts are the system rows.
        QCOMPARE(rows(spec_list(list)), QStringList({"report|R", "tidy|"}));
        // Changes the script behind the panel's back, from "yours" to "second", so the list has to
        // be filled again. The editor must then show the name now held by the object.
        m_fx.entry->script_at(1)->m_name = "second";
        list->do_update_display();
        QString seen;
        // Starts as the opposite of the expected value, so the test fails if no editor opens.
        bool seenEditable = !editable;
        when_modal<ZQScriptEditQt>([&](ZQScriptEditQt* d) {
            seen = script_name(d)->text();
            seenEditable = d->is_editable();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        ZQTreeWidgetQt* tree = how == "system" ? spec_list(list) : user_list(list);
        // The edit button works on the selection, so row 1 is selected first. In the user list
        // that is "second", in the system list "tidy".
        click_row(tree, 1);
        if (how == "edit") {
            QTest::mouseClick(list_button(list, "editScriptButton"), Qt::LeftButton);
        } else {
            const QRect r = tree->visualItemRect(tree->topLevelItem(1));
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        }
        QCOMPARE(seen, name);
        QCOMPARE(seenEditable, editable);
    }

    // Edit and delete act only on a selected row that names a script.
    void edit_and_delete_need_a_script_data()
    {
        QTest::addColumn<int>("selected"); // -1: nothing selected
        QTest::newRow("nothing selected") << -1;
        // The database object has two scripts, at positions 0 and 1, so 2 is the first position
        // without one.
        QTest::newRow("past the end") << 2;
        QTest::newRow("far past the end") << 99;
    }
    void edit_and_delete_need_a_script()
    {
        QFETCH(int, selected);
        ZQScriptListQt* list = panel(&db());
        // The selection is written directly, since there is no row to click for positions 2 and
        // 99.
        user_list(list)->m_selected.clear();
        if (selected >= 0)
            user_list(list)->m_selected.add(ZQId(selected, -1, -1));
        watch_dialogs();
        QTest::mouseClick(list_button(list, "editScriptButton"), Qt::LeftButton);
        QTest::mouseClick(list_button(list, "deleteScriptButton"), Qt::LeftButton);
        wait_for([] { return false; }, 10);
        QCOMPARE(m_opened, 0);
        QCOMPARE(ScriptFixture::names(db()), QStringList({"first", "second"}));
    }

    // Delete asks first; Yes removes the script, and the row at its position
    // (the script behind it) is selected. No changes nothing. On the
    // database object the deletion is committed at once; on an entry under
    // edit it waits for that edit.
    void delete_a_script_data()
    {
        QTest::addColumn<bool>("entry");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("first, yes") << false << 0 << "Yes" << QStringList{"second"} << QStringList{"second"};
        // Deleting position 1 of two leaves only row 0, so no row takes its place and nothing is
        // selected. Deleting position 0 instead moves "second" up to row 0, where it is selected.
        QTest::newRow("last, yes") << false << 1 << "Yes" << QStringList{"first"} << QStringList();
        QTest::newRow("first, no") << false << 0 << "No" << QStringList{"first", "second"} << QStringList{"first"};
        QTest::newRow("entry under edit, yes") << true << 0 << "Yes" << QStringList{"yours"} << QStringList{"yours"};
    }
    void delete_a_script()
    {
        QFETCH(bool, entry);
        QFETCH(int, position);
        QFETCH(QString, answer);
        QFETCH(QStringList, left);
        QFETCH(QStringList, selected);
        // The cast gives both arms of the conditional the same pointer type.
        ZQDBObject* object = entry ? m_fx.entry : static_cast<ZQDBObject*>(&db());
        const int id = object->id();
        if (entry)
            QCOMPARE(db().begin_edit(id, false, -1), ZQErrC_ok);
        // Serves twice: the wait below ends when the names differ from these, and undo or cancel
        // must bring them back.
        const QStringList before = ScriptFixture::names(*object);
        const std::string labelBefore = db().undo_label();
        ZQScriptListQt* list = panel(object);
        click_row(user_list(list), position);
        QString title, text;
        bool asked = false;
        when_modal<ZQMessageBoxQt>([&](ZQMessageBoxQt* box) {
            asked = true;
            title = box->windowTitle();
            for (QLabel* l : box->findChildren<QLabel*>())
                if (l->text().startsWith("Are you"))
                    text = l->text();
            // Button texts may carry an ampersand for the keyboard shortcut, so it is removed
            // before comparing with "Yes" or "No". Hidden buttons are passed over.
            for (QPushButton* b : box->findChildren<QPushButton*>())
                if (b->isVisible() && b->text().remove('&') == answer)
                    QTest::mouseClick(b, Qt::LeftButton);
        });
        QTest::mouseClick(list_button(list, "deleteScriptButton"), Qt::LeftButton);
        // The answer comes through the event loop.
        wait_for([&] { return ScriptFixture::names(*object) != before; }, answer == "Yes" ? 1000 : 20);
        QVERIFY(asked);
        QCOMPARE(title, QString("Delete Script"));
        QCOMPARE(text, QString("Are you sure you want to delete this script."));
        QCOMPARE(ScriptFixture::names(*object), left);
        QStringList shown;
        // Drops the shortcut, so "second|S" becomes "second" and can be compared with the script
        // names.
        for (const QString& row : rows(user_list(list)))
            shown << row.section('|', 0, 0);
        QCOMPARE(shown, left);
        QCOMPARE(selected_rows(user_list(list)), selected);
        if (answer == "No") {
            // An unchanged undo label shows that a refused deletion recorded no operation.
            QCOMPARE(db().undo_label(), labelBefore);
        } else if (!entry) {
            // The deletion is an operation of its own: it is already in the file, and a single
            // undo brings the script back.
            QCOMPARE(db().undo_label(), std::string(ZQScriptEditQt::DeleteOperation));
            QCOMPARE(m_fx.names_on_disk(), left);
            QCOMPARE(db().undo(), ZQErrC_ok);
            QCOMPARE(ScriptFixture::names(db()), before);
        } else {
            QCOMPARE(db().undo_label(), std::string(ZQDatabase::PendingOperation));
            // The panel is removed before the edit is cancelled, so it does not hold on to the
            // entry while that is rolled back. The entry is then looked up again by id, not
            // through the earlier pointer.
            m_list.reset();
            QCOMPARE(db().cancel_edit(id), ZQErrC_ok);
            QCOMPARE(ScriptFixture::names(*db().find_object(id)), before);
        }
    }

    // A script or spec that is not there is an internal error shown in the
    // error dialog, and no editor opens.
    void missing_script_or_spec_data()
    {
        QTest::addColumn<bool>("user");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("specGone");
        QTest::addColumn<QString>("message");
        QTest::newRow("user index") << true << 5 << false << "Could not locate the numbered script.";
        QTest::newRow("system index") << false << 9 << false << "Could not locate the numbered script.";
        QTest::newRow("spec gone") << false << 0 << true << "Could not locate the object spec.";
    }
    void missing_script_or_spec()
    {
        QFETCH(bool, user);
        QFETCH(int, index);
        QFETCH(bool, specGone);
        QFETCH(QString, message);
        // Has to happen before the panel is filled. No spec is found under this id, so the system
        // list stays empty.
        if (specGone)
            m_fx.entry->set_spec_id(9999);
        ZQScriptListQt* list = panel(m_fx.entry);
        if (specGone)
            QVERIFY(rows(spec_list(list)).isEmpty());
        watch_dialogs();
        // Called directly, because these indexes have no row: the user list ends at 1, as does the
        // system list, which is empty when the spec is gone.
        user ? list->user_id_activated(index) : list->spec_id_activated(index);
        wait_for([] { return false; }, 10);
        QCOMPARE(m_opened, 0);
        // Exactly one report is expected, so an error shown twice fails as well.
        QCOMPARE(ShownMessages::list().size(), size_t(1));
        QCOMPARE(QString::fromStdString(ShownMessages::list()[0]), message);
        QCOMPARE(ScriptFixture::names(*m_fx.entry), QStringList({"mine", "yours"}));
    }

    // Selects a row first so that the saved image shows a selection. The scaled run below starts
    // this test by its name as a string, so both must be renamed together.
    void picture()
    {
        bool saved = false;
        when_modal<ZQGlobalScriptQt>([&](ZQGlobalScriptQt* d) {
            click_row(user_list(d), 1);
            saved = zq_save_screen(d, screen_name("ZQGlobalScriptQt"));
            QTest::mouseClick(bar_button(d, "Close this"), Qt::LeftButton);
        });
        QCOMPARE(ZQGlobalScriptQt::open_dialog(&db(), nullptr), ZQErrC_ok);
        QVERIFY(saved);
    }

    void picture_at_scale_125()
    {
        // A suffix in the environment marks the scaled run itself; skipping there keeps it from
        // starting another one.
        if (!qgetenv("ZQ_SCREEN_SUFFIX").isEmpty())
            QSKIP("this is that run");
        QCOMPARE(run_at_scale_125("picture"), 0);
    }
};

// The test class is declared in this source file, so its generated moc code is included at the
// end, after the full class definition.
QTEST_MAIN(TestScriptList)
#include "moc_ZQEditorTestSupport.cpp"
#include "tst_scriptlist.moc"
