/*
 * Drives a database manager window through its notification entry points and checks what comes
 * out: ids handed to the derived window, dialogs opened, notes shown, signals sent. Each test row
 * gets a new database file and a new NotifyWindow, whose overrides record the calls they receive.
 * Dialogs are modal, so a test registers a handler first and then triggers the notification; the
 * handler notes what it saw and closes the dialog so that the triggering call can go on. Negative
 * first numbers in an id select special handling by the window, while other ids name database
 * objects.
 */
#include "tests/support/ZQTestSupport.h"
#include "tests/LibDatabase/qt/ZQDBManagerTestSupport.h"
#include "tests/support/screen/ZQModalStep.h"
#include "LibCore/application/ZQApplication.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/qt/ZQNotesToolbarQt.h"
#include "LibGui/qt/ZQNotifyBarQt.h"
#include "LibDatabase/qt/ZQScriptEditQt.h"
#include "LibDatabase/qt/ZQSpecListQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <QMenu>
#include <QSignalSpy>

using namespace ZQTarvel;


using IdPairs = QList<QPair<int, int>>;
// Lets QTest carry the type through its data columns, which store values as QVariant. The alias is
// needed because the comma inside QPair<int, int> would split the macro argument.
Q_DECLARE_METATYPE(IdPairs)

namespace {

// Records what the base hands to the derived window.
class NotifyWindow : public TestWindow
{
public:
    using TestWindow::TestWindow;
    std::vector<std::vector<int>> selections;
    std::vector<int> edited;
    int manuals = 0;
    // Adds one entry per call, even for an empty list, so the size of selections counts calls and
    // an empty front entry means "called with nothing".
    int notify_ids_selected(const ZQIdList& ids) override
    {
        selections.push_back(ids.ids());
        return ZQErrC_ok;
    }
    int edit_object(int objectId) override
    {
        edited.push_back(objectId);
        return ZQErrC_ok;
    }
    void manual_selected() override { ++manuals; }
};

// A stored object whose writing fails seriously while asked to.
class FailingNode : public TestNode
{
public:
    // One flag shared by all nodes of this type. It outlives a test, so whoever sets it has to
    // clear it again.
    static bool& failing()
    {
        static bool on = false;
        return on;
    }
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override
    {
        // Only writing fails; a call without an output stream goes to the base as usual, even
        // while the flag is on.
        if (out && failing())
            return error_report_serious(ZQErrC_FileWrite, ZQ_HERE, "The node cannot be written.");
        return TestNode::serialise(in, out, prefix, flags);
    }
};

// Builds ids from their first two numbers; the third is -1 throughout.
ZQIdList id_list(const IdPairs& ids)
{
    ZQIdList list;
    for (const auto& id : ids)
        list.append(ZQId(id.first, id.second, -1));
    return list;
}

// The selected row of the schema dialog, once it is up; closes it.
struct SchemaWatch {
    QStringList opened;
    // Arms the watch for one dialog and has to be called before the action that opens it, and
    // again for a second one. The handler keeps this, so the watch must outlive the dialog.
    void expect()
    {
        zq_when_modal_shown<ZQSpecListQt>([this](ZQSpecListQt* d) {
            QString selected = "<none>";
            if (auto* list = d->findChild<ZQTreeWidgetQt*>())
                if (!list->selectedItems().isEmpty())
                    selected = list->selectedItems().first()->text(0);
            opened << selected;
            d->close();
        });
    }
};

} // namespace

class TestDBManagerNotify : public QObject
{
    Q_OBJECT
    ManagerData m_data;
    QTemporaryDir m_dir;
    // Raised before use, so the rows work in n1, n2 and so on below the one temporary directory
    // and never share a database file.
    int m_fileNo = 0;
    std::unique_ptr<NotifyWindow> m_window;

    RecordingDB& db() { return *m_data.db; }
    NotifyWindow& w() { return *m_window; }
    // A script with an error on the object, or on the spec of that name.
    ZQDBScript* broken_script(ZQDBObject* holder)
    {
        auto* script = new ZQDBScript("check", "x(");
        // The error is set by hand, so the tests do not depend on the script being run first.
        script->m_errorText = "SyntaxError";
        ZQ_EXPECT_OK(holder->add_script(script));
        return script;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(start_manager_tests("tst_dbmanagernotify")); }
    void init()
    {
        QVERIFY(m_data.make(m_dir.path() + QString("/n%1/plan.zqd").arg(++m_fileNo)));
        m_window.reset(new NotifyWindow(m_data.db.get()));
        ZQError::instance()->clear();
    }
    void cleanup()
    {
        // The window goes first because it was built on a plain pointer to the database.
        m_window.reset();
        m_data.db.reset();
        ZQError::instance()->clear();
    }

    // The bar lists the window's notifications, with the two kinds of the window.
    void notify_bar()
    {
        ZQNotifyBarQt bar(&w());
        QCOMPARE(w().set_notify_bar(&bar, ":/tray.png", ":/scheme.png"), ZQErrC_ok);
        ZQNotifyList& list = w().get_notify_list();
        const ZQNotifyScheme* errors = list.find_scheme(1000);
        const ZQNotifyScheme* notes = list.find_scheme(1001);
        QVERIFY(errors && notes);
        QCOMPARE(qs(errors->name()), QString("Database error"));
        QCOMPARE(errors->response(), 100);
        QCOMPARE(qs(notes->name()), QString("Notes"));
        QCOMPARE(notes->response(), 40);
        QCOMPARE(qs(notes->icon()), QString(":/scheme.png"));
        QVERIFY(notes->has_list() && errors->has_list());
        // Attached again: still one of each.
        QCOMPARE(w().attach_notify_list(bar.list_widget(), ":/tray.png", ":/scheme.png"), ZQErrC_ok);
        // A second attachment must find the two schemes by their kinds, 1000 and 1001, rather than
        // add two more.
        QCOMPARE(list.scheme_count(), 2);

        list.begin_update();
        // The item belongs to kind 1001, the notes scheme checked above. It shows up as the single
        // top level row once update_notifications has closed the update.
        QCOMPARE(list.post(ZQNotifyItem("Buy milk", ZQId(-1001, 0, -1), 1001, 10, ZQDate::END_OF_TIME)),
                 ZQErrC_ok);
        QCOMPARE(list.update_notifications(), ZQErrC_ok);
        QCOMPARE(bar.list_widget()->topLevelItemCount(), 1);
        QVERIFY(bar.isVisibleTo(&w()));
    }

    // What a selection hands on to the derived window.
    void selection_data()
    {
        QTest::addColumn<IdPairs>("chosen");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QList<int>>("handed");
        QTest::newRow("spec errors and two objects")
            << IdPairs{{-101, -1}, {1, -1}, {2, -1}} << "" << QList<int>{1, 2};
        QTest::newRow("reserved dropped") << IdPairs{{-100, -1}, {2, -1}} << "" << QList<int>{2};
        // The object is appended after the ordinary ids although its script error was chosen
        // first: -102 then 2 gives 2, 1.
        QTest::newRow("script of an object") << IdPairs{{-102, -1}, {2, -1}} << "object"
                                             << QList<int>{2, 1};
        // No script is broken in this row, so -102 finds nothing, yet the window is still called
        // once with an empty list.
        QTest::newRow("script error, none left") << IdPairs{{-102, -1}} << "" << QList<int>{};
    }
    void selection()
    {
        QFETCH(IdPairs, chosen);
        QFETCH(QString, script);
        QFETCH(QList<int>, handed);
        // The rows name the fixture's objects A (1) and B (2).
        IdPairs ids;
        // Works on a copy of each pair and swaps the placeholders 1 and 2 for the real object ids;
        // the negative ids pass unchanged.
        for (auto id : chosen) {
            if (id.first == 1)
                id.first = m_data.a;
            if (id.first == 2)
                id.first = m_data.b;
            ids << id;
        }
        std::vector<int> expected;
        for (int h : handed)
            expected.push_back(h == 1 ? m_data.a : m_data.b);
        if (script == "object")
            broken_script(db().find_object(m_data.a));
        w().notify_selected(id_list(ids));
        QCOMPARE(w().selections.size(), size_t(1));
        QCOMPARE(w().selections.front(), expected);
    }

    // A script error of a spec opens the schema dialog on that spec, whose
    // closing is relayed; the spec's objects are not handed on.
    void script_error_of_a_spec()
    {
        ZQObjectSpec* project = db().find_spec_by_name("Project");
        QVERIFY(project);
        broken_script(project);
        // The spy must exist before the dialog opens, since it counts only signals sent after its
        // creation.
        QSignalSpy changed(&w(), &ZQDBManagerQt::schema_changed);
        SchemaWatch watch;
        watch.expect();
        w().notify_selected(id_list({{-102, -1}}));
        QCOMPARE(watch.opened, QStringList{"OS: Project"});
        QCOMPARE(changed.count(), 1);
        QVERIFY(w().selections.front().empty());

        // Activating takes the same way as selecting, so the opened list and the signal count each
        // grow from one to two.
        watch.expect();
        w().notify_triggered(ZQId(-102, -1, -1));
        QCOMPARE(watch.opened, (QStringList{"OS: Project", "OS: Project"}));
        QCOMPARE(changed.count(), 2);
    }

    // Activating a script error of an object selects it and opens its script.
    void script_error_of_an_object()
    {
        broken_script(db().find_object(m_data.b));
        QString title;
        zq_when_modal_shown<ZQScriptEditQt>([&title](ZQScriptEditQt* d) {
            title = d->objectName();
            d->close();
        });
        w().notify_triggered(ZQId(-102, -1, -1));
        // The object was handed on by the activation itself; no separate selection call is made
        // here.
        QCOMPARE(w().selections.size(), size_t(1));
        QCOMPARE(w().selections.front(), std::vector<int>{m_data.b});
        QVERIFY(!title.isEmpty());
        // Nothing with an error: nothing happens.
        db().find_object(m_data.b)->script_at(0)->m_errorText.clear();
        w().notify_triggered(ZQId(-102, -1, -1));
        // The count is still the one from the first activation, so not even an empty selection was
        // handed on.
        QCOMPARE(w().selections.size(), size_t(1));
    }

    // Note notifications show their note in the bar; others open their object.
    void notes_and_objects()
    {
        ZQNotesToolbarQt bar(&w());
        QCOMPARE(db().add_note("First"), ZQErrC_ok);
        QCOMPARE(db().add_note("Second"), ZQErrC_ok);
        // The second number is the note's position, counted from zero: 1 stands for "Second".
        w().notify_triggered(ZQId(-1001, 1, -1));
        // No bar registered yet: nothing.
        QCOMPARE(bar.shown_note(), 0);
        QCOMPARE(w().set_notes_toolbar(&bar), ZQErrC_ok);
        w().notify_triggered(ZQId(-1001, 1, -1));
        QCOMPARE(bar.shown_note(), 1);
        // Selecting, and not only activating, switches the note: the bar goes from 1 back to 0.
        w().notify_selected(id_list({{-1001, 0}}));
        QCOMPARE(bar.shown_note(), 0);
        w().notify_triggered(ZQId(m_data.b, -1, -1));
        QCOMPARE(w().edited, std::vector<int>{m_data.b});
        // The bar is local and dies at the end of this test while the window lives on until
        // cleanup, so it is taken out of the window first.
        QCOMPARE(w().set_notes_toolbar(nullptr), ZQErrC_ok);
    }

    // "Object spec errors": at once without changes, else the question first.
    void spec_edit_data()
    {
        QTest::addColumn<bool>("changes");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("saved");
        QTest::newRow("nothing unsaved") << false << "" << false;
        QTest::newRow("changes, Yes") << true << "Yes" << true;
        QTest::newRow("changes, No") << true << "No" << false;
    }
    void spec_edit()
    {
        QFETCH(bool, changes);
        QFETCH(QString, answer);
        QFETCH(bool, saved);
        if (changes)
            m_data.touch(m_data.a);
        QStringList asked;
        // A handler is registered only where a question is expected; the row without changes must
        // reach the schema dialog directly.
        if (!answer.isEmpty())
            zq_when_modal_shown<ZQMessageBoxQt>([&asked, answer](ZQMessageBoxQt* box) {
                asked << box->windowTitle();
                // Collects every label with text after the title, so the comparison below also
                // fails if the box shows any further text.
                for (QLabel* l : box->findChildren<QLabel*>())
                    if (!l->text().isEmpty())
                        asked << l->text();
                QTest::mouseClick(zq_bar_button(box, answer), Qt::LeftButton);
            });
        SchemaWatch watch;
        watch.expect();
        w().notify_triggered(ZQId(-101, -1, -1));
        QTRY_COMPARE(watch.opened.size(), 1);
        // These errors name no single spec, so the dialog comes up without a selected row.
        QCOMPARE(watch.opened.front(), QString("<none>"));
        if (!answer.isEmpty())
            QCOMPARE(asked, (QStringList{"Spec Edit",
                                         "Do you want to save a copy of your data before you modify the specs?"}));
        // Yes saves and leaves nothing unsaved; No opens the dialog too but keeps the changes:
        // true and not false gives true.
        QCOMPARE(db().has_unsaved_changes(), changes && !saved);
        QCOMPARE(w().selections.size(), size_t(0));
    }

    // A save that fails seriously opens nothing; one the user is only told of
    // (severity 1) goes on to the dialog.
    void failed_save_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("opens");
        QTest::newRow("object not written, severity 2") << "serious" << false;
        QTest::newRow("blocked new file, severity 1") << "blocked" << true;
    }
    void failed_save()
    {
        QFETCH(QString, failure);
        QFETCH(bool, opens);
        // The name the save needs for its new file. A directory with another one inside takes that
        // name, so no file can be created there.
        const QString blocker = qs(m_data.path) + ".new";
        m_data.touch(m_data.a);
        if (failure == "serious") {
            std::unique_ptr<ZQDBObject> node(new FailingNode);
            const ZQObjectSpec* task = db().find_spec_by_name("Task");
            QCOMPARE(db().add_object(node, m_data.db.get(), "CH", "Item", task->id(), "Add"), ZQErrC_ok);
            // Switched on only after the node has been added, so that the failure belongs to the
            // save alone.
            FailingNode::failing() = true;
        } else {
            QVERIFY(QDir().mkpath(blocker + "/inside"));
        }
        ZQErrorGuiHooks hooks;
        // Stands in for the error dialog, which would otherwise wait for a user.
        hooks.open_error_dialog = [](const ZQErrDetails&, int) { return ZQErrC_ok; };
        ZQError::set_gui_hooks(hooks);
        bool opened = false;
        // Used instead of the plain watch because one row expects no dialog: it stops after 20
        // tries, and its result tells when looking is over.
        const ZQModalLookout lookout = zq_modal_lookout<ZQSpecListQt>(
            [&opened](ZQSpecListQt* d) {
                opened = true;
                d->close();
            },
            20);
        // Enters behind the question with the answer Yes already given, so no message box has to
        // be clicked.
        w().start_spec_confirm("Yes#Default#Shortcut:y");
        // Flag, hooks and blocker are put back before the first check, because a failing check
        // returns from the function at once and would leave them to later tests.
        FailingNode::failing() = false;
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        QDir(blocker).removeRecursively();
        // The watch gives up after its tries when nothing came.
        QTRY_VERIFY_WITH_TIMEOUT(*lookout, 60000);
        // Read only after the lookout has finished; earlier, false could just mean that the dialog
        // had not come yet.
        QCOMPARE(opened, opens);
        // Holds for both rows: going on to the dialog after a failed save does not mark the data
        // as saved.
        QVERIFY(db().has_unsaved_changes());
    }

    // The help menu's separator and three entries; F1 opens the manual.
    void help_actions()
    {
        QMenu menu(&w());
        w().add_help_actions(&w(), &menu);
        const QList<QAction*> actions = menu.actions();
        QCOMPARE(actions.size(), 4);
        QVERIFY(actions[0]->isSeparator());
        const QString name = qs(ZQApplication::instance()->application());
        const QStringList texts{"User Manual", "New Features", "Feedback"};
        const QStringList tips{"Open the user manual for ", "List new features in ", "Supply feedback for "};
        for (int i = 0; i < 3; ++i) {
            // The offset skips the separator: i = 0 checks actions[1], "User Manual", whose tip is
            // "Open the user manual for " plus the application name.
            QCOMPARE(actions[i + 1]->text(), texts[i]);
            QCOMPARE(actions[i + 1]->toolTip(), tips[i] + name);
            QCOMPARE(actions[i + 1]->statusTip(), tips[i] + name);
            QCOMPARE(actions[i + 1]->parent(), &w());
        }
        QCOMPARE(actions[1]->shortcut(), QKeySequence(Qt::Key_F1));
        QVERIFY(actions[2]->shortcut().isEmpty() && actions[3]->shortcut().isEmpty());
        // The menu is never shown, so the action is put on the window itself for F1 to reach it.
        w().addAction(actions[1]);
        w().show();
        w().activateWindow();
        // Qt gives a window shortcut only to the active window, so the key has to wait for the
        // activation.
        QVERIFY(QTest::qWaitForWindowActive(&w()));
        QTest::keyClick(&w(), Qt::Key_F1);
        QCOMPARE(w().manuals, 1);
    }
};

QTEST_MAIN(TestDBManagerNotify)
#include "tst_dbmanagernotify.moc"
