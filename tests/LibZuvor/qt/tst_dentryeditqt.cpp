/*
 * Drives the entry editor dialog through its static openers and checks what it shows, what it
 * commits and what result it hands back. A test first registers a step with when_modal and then
 * calls the opener; the step runs on the open dialog, copies out what it needs and closes it. The
 * closing result comes separately from the opener's return value: it travels through the slot
 * built by slot() into m_closings, where the test reads it. Each test function and data row starts
 * on a newly opened database, with the hooks, the clock, the active group and the collected
 * results reset by init and cleanup.
 */
#include "tests/LibZuvor/qt/prayer/PrayerScreenTest.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibZuvor/qt/ZQDEntryEditDetailsQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/ZQDEntryEditRepeatQt.h"
#include "LibDate/qt/ZQDateRepeatFormQt.h"
#include "LibZuvor/qt/ZQDEntrySequenceQt.h"
#include "LibZuvor/qt/ZQDGroupEditQt.h"
#include "LibZuvor/qt/ZQDPersonEditQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerTypeEditQt.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"
#include "LibZuvor/zuvor/finance/ZQDAccount.h"
#include "LibZuvor/zuvor/finance/ZQDBudget.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayer.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest/QtTest>

#include <functional>

using namespace ZQTarvel;

// Takes the results the editors close with.
class Closings : public QObject
{
    Q_OBJECT
public:
    // Results are appended, not overwritten, so a comparison with a one-element vector also proves
    // that the editor reported exactly once.
    std::vector<int> results;
public Q_SLOTS:
    void closed(int result) { results.push_back(result); }
};

namespace {

// Every Monday at 09:00.
const char* const Weekly = "T=3@N=1@D=1@A=32400;";

// Needs an entry that already exists, since the rule is prepared against it before parsing. A
// failed comparison here returns from this helper only; the calling test goes on with the failure
// recorded.
void make_weekly(ZQDEntry& e)
{
    // An empty rule always prepares.
    (void)e.repeat().set_config(&e);
    QCOMPARE(e.repeat().parse(Weekly), ZQErrC_ok);
}

// The button is found by how its tip begins, not by its caption, so a changed tip text breaks the
// tests that use ok() and cancel().
void press(QWidget* d, const char* tipStart) { QTest::mouseClick(bar_button(d, tipStart), Qt::LeftButton); }
void ok(QWidget* d) { press(d, "Save your"); }
void cancel(QWidget* d) { press(d, "Throw away"); }
// Looks the tab widget up by object name through the whole child tree. It is null when there is
// none, and the callers use the result without a check.
QTabWidget* tabs(QWidget* d) { return d->findChild<QTabWidget*>("tabWidget"); }

// Answers the message box that is up with its only button; keeps its title and text.
struct MessageSeen {
    bool shown = false;
    QString title, text;
};
// Call this before the code that raises the box, because that code does not come back until the
// box is answered. The handler keeps a reference to seen, which therefore has to outlive the box.
void answer_message(MessageSeen& seen)
{
    when_modal<ZQMessageBoxQt>([&seen](ZQMessageBoxQt* box) {
        seen.shown = true;
        seen.title = box->windowTitle();
        // When several labels carry text, the last one found wins; labels with no text, such as
        // one holding just an icon, are passed over.
        for (QLabel* l : box->findChildren<QLabel*>())
            if (!l->text().isEmpty())
                seen.text = l->text();
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->isVisible()) {
                // Hidden buttons are skipped above, since a click on one would not close the box
                // and the test would wait on it.
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        // Reached when no button is visible. Rejecting still ends the box, so the test fails on
        // its comparisons instead of hanging.
        box->reject();
    });
}

} // namespace

class TestDEntryEdit : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    // One wrapper serves the whole run, but init opens a new database in it for each data row, so
    // object pointers and ids must not be carried from one test to the next.
    PrayerZuvor m_zuvor;
    Closings m_closings;

    ZQZuvor* db() const { return m_zuvor.db.get(); }
    // The leading 1 is what Qt's SLOT macro puts before a slot's signature. Written as a string,
    // the name is checked when the connection is made, not when the code is built.
    ZQSlotQt slot() { return ZQSlotQt(&m_closings, "1closed(int)"); }
    // Runs the step on the editor the opener opens; the step must close it.
    int run(std::function<int()> opener, std::function<void(ZQDEntryEditQt*)> step)
    {
        // The step has to be registered first: the opener runs the dialog modally, so nothing
        // after the call below could reach the editor while it is up.
        when_modal<ZQDEntryEditQt>(step);
        return opener();
    }
    ZQDEvent* event(const std::string& title)
    {
        return m_zuvor.add_event(title, ZQDateSlot(screen_test_at(9), screen_test_at(10), true));
    }
    // A null object counts as not locked, so a test that means to prove the object still exists
    // has to check that separately.
    static bool locked(ZQDBObject* o) { return o && o->is_locked(); }
    // The thrown or returned failure of the step, and the captured report.
    static bool fails_with(std::function<int()> step, const char* message)
    {
        ZQErrorCapture capture;
        int status = ZQErrC_ok;
        // Openers may fail by throwing or by returning a status. If the step throws, status keeps
        // ZQErrC_ok and thrown holds the code; if it returns, thrown is 0 and status tells the
        // outcome.
        const int thrown = zq_caught_code([&] { status = step(); });
        // Both parts are needed: a failure with another message does not count, nor does the right
        // message from a step that succeeded.
        return (thrown != 0 || error_is_failure(status)) && capture.text().find(message) != std::string::npos;
    }

private slots:
    void initTestCase() { QVERIFY(m_home.set_up("tst_dentryeditqt")); }
    void init()
    {
        install_screen_hooks();
        m_home.reset_clock();
        m_closings.results.clear();
        // The active group is set through a free function and not through the database, so an id
        // left by open_person would otherwise point into a database that is already closed.
        prayer_set_active_group(-1);
        QVERIFY(m_zuvor.open(m_home.next_path()));
    }
    void cleanup()
    {
        end_driving();
        // An error shown to the user fails the test even if its own checks passed. A test that
        // provokes one on purpose has to set the counter back to 0 itself, as
        // failed_opener_leaves_no_edit does.
        QCOMPARE(ShownErrors::count(), 0);
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQError::instance()->clear();
        prayer_set_active_group(-1);
        // The database is closed last, after the driving has ended and the hooks are off.
        QCOMPARE(m_zuvor.db->close(), ZQErrC_ok);
    }

    // The pages by kind letter.
    void kind_table_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        // The value -1 stands for a kind whose page fills the stack by itself, without the tab
        // widget. The event is the one kind here with tabs, and it has 2.
        QTest::addColumn<int>("tabCount");
        QTest::addColumn<bool>("okShown");
        QTest::newRow("event") << "event" << "Event" << 2 << true;
        QTest::newRow("journal entry") << "journal" << "Journal Entry" << -1 << true;
        QTest::newRow("group") << "group" << "Group" << -1 << true;
        QTest::newRow("person") << "person" << "Person" << -1 << true;
        QTest::newRow("prayer") << "prayer"
                                << "Prayer" << -1 << true;
    }
    // Opens the editor on an existing object of each kind, notes what is visible and closes it by
    // the window frame.
    void kind_table()
    {
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QFETCH(int, tabCount);
        QFETCH(bool, okShown);
        ZQDEntry* e = nullptr;
        if (kind == "event")
            e = event("Lesson");
        else if (kind == "journal")
            e = m_zuvor.add_journal("Notes", ZQDateSlot(screen_test_at(9), screen_test_at(10), true));
        else if (kind == "group")
            e = m_zuvor.add_group("Home group");
        else if (kind == "person")
            e = m_zuvor.add_person("Ann Smith");
        else {
            QVERIFY(m_zuvor.add_type("Family"));
            ZQDPrayer* p = nullptr;
            QCOMPARE(m_zuvor.prayers().new_prayer(p, -1), ZQErrC_ok);
            e = p;
        }
        // Committing first separates the setup from the edit that the editor starts.
        QVERIFY(e && m_zuvor.commit());
        QString shownTitle, noPage;
        // Starts at -2, a value no row expects, so a step that never ran cannot pass as a single
        // page (-1) or as two tabs.
        int shownTabs = -2;
        bool tabBarShown = false, singlePage = false, okThere = false;
        // The step only gathers values and leaves the comparing for later. A failed QCOMPARE
        // inside it would return from the lambda before d->close(), and the modal editor would
        // stay up.
        QCOMPARE(run([&] { return ZQDEntryEditQt::open_dialog(db(), e->id(), false, slot(), nullptr); },
                     [&](ZQDEntryEditQt* d) {
                         shownTitle = d->windowTitle();
                         QStackedWidget* stack = d->findChild<QStackedWidget*>("stack");
                         // The stack shows either the tab page or a page of its own. With any
                         // other widget than tabPage in front, the tab count is not asked for and
                         // -1 is reported.
                         singlePage = stack->currentWidget() != d->findChild<QWidget*>("tabPage");
                         shownTabs = singlePage ? -1 : tabs(d)->count();
                         tabBarShown = tabs(d)->tabBar()->isVisible();
                         okThere = bar_button(d, "Save your") != nullptr;
                         QLabel* label = d->findChild<QLabel*>("noPageLabel");
                         // A hidden label may still hold text, so it is read only when visible; an
                         // empty string then means that no such message was shown.
                         noPage = label->isVisible() ? label->text() : QString();
                         // The window's frame cancels, whatever the kind.
                         d->close();
                     }),
                 ZQErrC_ok);
        QCOMPARE(shownTitle, title);
        QCOMPARE(shownTabs, tabCount);
        // The bar must be visible for the event row and hidden for the others, whose expected
        // count is -1.
        QCOMPARE(tabBarShown, tabCount == 2);
        QCOMPARE(okThere, okShown);
        QVERIFY(noPage.isEmpty());
        // Cancelling is no failure: the opener itself returned ZQErrC_ok above, while the slot
        // receives ZQErrC_okCancel.
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_okCancel});
        // The object is looked up again by id, because what matters is the state left in the
        // database once the editor has gone.
        QVERIFY(!locked(db()->find_object(e->id())));
    }

    // A letter whose class does not match builds no page: a planner's
    // journal entry is no zuvor journal.
    void letter_of_another_class()
    {
        // This planner opens a second database beside the one from init, so the opener gets
        // planner.zuvor() here and not db().
        ScreenPlanner planner;
        QVERIFY(planner.open(m_home.next_path()));
        ZuvorEntry* notes = planner.entry("Notes", ZQKindJournal);
        QVERIFY(notes && notes->kind_letter() == ZQKindJournal);
        QString title;
        // Starts true although false is expected, so the check fails if the step is never run.
        bool okThere = true;
        QCOMPARE(run([&] { return ZQDEntryEditQt::open_dialog(&planner.zuvor(), notes->id(), false, slot(), nullptr); },
                     [&](ZQDEntryEditQt* d) {
                         title = d->windowTitle();
                         // Neither button may be there, so the frame is the way out that the step
                         // uses.
                         okThere = bar_button(d, "Save your") != nullptr || bar_button(d, "Throw away") != nullptr;
                         d->close();
                     }),
                 ZQErrC_ok);
        // The title names no kind, unlike the \"Journal Entry\" that a matching object with the
        // same purpose gets in kind_table.
        QCOMPARE(title, QString("Dialog"));
        QVERIFY(!okThere);
        QVERIFY(!notes->is_locked());
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_okCancel});
    }

    // OK commits an event or journal entry under its kind's label; a group
    // or person page commits its own edit, the dialog nothing more.
    void ok_commits_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("label");
        QTest::newRow("event") << "event" << "Edit Event";
        QTest::newRow("journal entry") << "journal" << "Edit Journal";
        QTest::newRow("group") << "group" << "Edit Group";
        QTest::newRow("person") << "person" << "Edit Person";
    }
    void ok_commits()
    {
        QFETCH(QString, kind);
        QFETCH(QString, label);
        // The branches return pointers to different classes. The casts give each inner pair a
        // common type, ZQDEntry, without which the conditional would not compile.
        ZQDEntry* e = kind == "event"     ? static_cast<ZQDEntry*>(event("Lesson"))
                      : kind == "journal" ? m_zuvor.add_journal("Notes", ZQDateSlot(screen_test_at(9)))
                      : kind == "group"   ? static_cast<ZQDEntry*>(m_zuvor.add_group("Home group"))
                                          : m_zuvor.add_person("Ann Smith");
        QVERIFY(e && m_zuvor.commit());
        // Read after the setup commit and before the editor opens, so it names the last
        // transaction that is not the editor's own.
        const std::string before = db()->undo_label();
        QCOMPARE(run([&] { return ZQDEntryEditQt::open_dialog(db(), e->id(), false, slot(), nullptr); },
                     [&](ZQDEntryEditQt* d) { ok(d); }),
                 ZQErrC_ok);
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_ok});
        // The label is the visible sign of who committed: for the group and person rows it comes
        // from the page's own edit, for the event and journal rows from the dialog.
        QCOMPARE(QString::fromStdString(db()->undo_label()), label);
        QVERIFY(!e->is_locked());
        // One transaction: an undo goes back to what was there before.
        QCOMPARE(db()->undo(), ZQErrC_ok);
        // Had OK committed twice, a single undo would take back just the second transaction and
        // the label would still be that of the first.
        QCOMPARE(db()->undo_label(), before);
    }

    // The repeat page's rule is saved with the event.
    void event_saves_its_repeat_page()
    {
        ZQDEvent* e = event("Lesson");
        QVERIFY(e && m_zuvor.commit());
        QCOMPARE(run([&] { return ZQDEntryEditQt::open_event(db(), e->id(), -1, false, slot(), nullptr); },
                     [&](ZQDEntryEditQt* d) {
                         QVERIFY(d->repeat_page());
                         // The rule is built apart from the event and goes only into the form. If
                         // the event repeats afterwards, the rule can have come from nowhere but
                         // the page that OK saved.
                         ZQDateRepeat weekly;
                         // An empty rule always prepares.
                         (void)weekly.set_config(e);
                         QCOMPARE(weekly.parse(Weekly), ZQErrC_ok);
                         QCOMPARE(d->repeat_page()->repeat_form()->set_repeat(weekly, e, e->time_slot(), true),
                                  ZQErrC_ok);
                         // A failed check above returns from the step before this click, so the
                         // editor is then left open by the step.
                         ok(d);
                     }),
                 ZQErrC_ok);
        QVERIFY(e->repeat().is_repeating());
        QCOMPARE(db()->undo_label(), std::string("Edit Event"));
    }

    // A page that must ask first stops OK; its answer runs OK again.
    void refusing_page_runs_ok_again()
    {
        ZQDEvent* e = event("Lesson");
        // The event has to repeat for this test: moving a single event would raise no question
        // about its repeats.
        make_weekly(*e);
        QVERIFY(m_zuvor.commit());
        QuestionSeen seen;
        bool stillOpen = false;
        QCOMPARE(run([&] { return ZQDEntryEditQt::open_event(db(), e->id(), -1, false, slot(), nullptr); },
                     [&](ZQDEntryEditQt* d) {
                         // Moves the event from 9-10 to 11-12 on the object itself while the
                         // editor is open, so that saving finds a changed time on a repeating
                         // event.
                         e->set_time_slot(ZQDateSlot(screen_test_at(11), screen_test_at(12), true));
                         // The answer is prepared before OK is pressed, as the question comes up
                         // in the course of that click.
                         answer_question(seen, "Yes");
                         ok(d);
                         // Taken right after the click: the editor is still visible and has
                         // reported nothing. The closing seen later is therefore due to the
                         // answer, not to the first OK.
                         stillOpen = d->isVisible() && m_closings.results.empty();
                     }),
                 ZQErrC_ok);
        QVERIFY(stillOpen);
        QVERIFY(seen.asked);
        // OK runs twice but must report once.
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_ok});
        QCOMPARE(db()->undo_label(), std::string("Edit Event"));
    }

    // Cancel, or the window's frame, deletes a new object and clears the
    // edited id.
    void cancel_deletes_a_new_object_data()
    {
        QTest::addColumn<bool>("byFrame");
        QTest::newRow("Cancel") << false;
        QTest::newRow("window frame") << true;
    }
    void cancel_deletes_a_new_object()
    {
        QFETCH(bool, byFrame);
        int id = -1, editedWhileOpen = -2;
        // An id of -1 asks for a new event. It exists in the database while the editor is up,
        // which is why its id can be read in the step.
        QCOMPARE(run([&] { return ZQDEntryEditQt::open_event(db(), -1, 0, false, slot(), nullptr); },
                     [&](ZQDEntryEditQt* d) {
                         id = d->entry()->id();
                         editedWhileOpen = ZQDEntryEditQt::edited_id();
                         // Both branches of the conditional must have the same type; close()
                         // returns a bool and cancel() nothing, hence the cast to void.
                         byFrame ? (void)d->close() : cancel(d);
                     }),
                 ZQErrC_ok);
        QCOMPARE(editedWhileOpen, id);
        // While the editor was open this was the new event's id. Left as it was, a caller would be
        // pointed at an object that no longer exists.
        QCOMPARE(ZQDEntryEditQt::edited_id(), -1);
        QVERIFY(!db()->event_mgr().find_event(id));
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_okCancel});
    }

    // A sequence commits the event without the repeats question and closes
    // the editor, even when the sequence dialog is cancelled.
    void create_sequence()
    {
        ZQDEvent* e = event("Lesson");
        // Set up like refusing_page_runs_ok_again, a repeating event whose time moves, so that an
        // ordinary OK would ask. Only then does the missing question prove anything.
        make_weekly(*e);
        QVERIFY(m_zuvor.commit());
        bool sequenceAsked = false;
        QuestionSeen seen;
        QCOMPARE(run([&] { return ZQDEntryEditQt::open_event(db(), e->id(), -1, false, slot(), nullptr); },
                     [&](ZQDEntryEditQt* d) {
                         e->set_time_slot(ZQDateSlot(screen_test_at(11), screen_test_at(12), true));
                         // This answer is expected to stay unused; it is there so that seen.asked
                         // can tell whether the question came up.
                         answer_question(seen, "Yes");
                         // Registered inside the editor's step and before create_sequence, which
                         // opens the sequence dialog on top of the editor.
                         when_modal<ZQDEntrySequenceQt>([&](ZQDEntrySequenceQt* s) {
                             sequenceAsked = true;
                             // The label is checked while the sequence dialog is still up, which
                             // shows that the event is committed before the dialog opens and not
                             // after it closes.
                             QCOMPARE(db()->undo_label(), std::string("Edit Event"));
                             press(s, "Throw away");
                         });
                         d->create_sequence(3);
                     }),
                 ZQErrC_ok);
        QVERIFY(sequenceAsked);
        QVERIFY(!seen.asked);
        // The cancelled sequence does not turn into a cancelled edit: the event was already saved,
        // so the editor reports ZQErrC_ok.
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_ok});
        QVERIFY(!e->is_locked());
    }

    // The first field takes the focus once the editor is drawn; without a
    // page for it nothing does, and the size comes back.
    void focus_after_opening_data()
    {
        QTest::addColumn<bool>("withPage");
        QTest::newRow("details page") << true;
        QTest::newRow("no page") << false;
    }
    void focus_after_opening()
    {
        QFETCH(bool, withPage);
        ZQDEntry* e = nullptr;
        if (withPage) {
            e = event("Lesson");
        } else {
            // A prayer serves as the kind without a details page; its type is added before it is
            // made.
            QVERIFY(m_zuvor.add_type("Family"));
            ZQDPrayer* p = nullptr;
            QCOMPARE(m_zuvor.prayers().new_prayer(p, -1), ZQErrC_ok);
            e = p;
        }
        QVERIFY(e && m_zuvor.commit());
        bool focusedInside = false, sameSize = false;
        QCOMPARE(run([&] { return ZQDEntryEditQt::open_dialog(db(), e->id(), false, slot(), nullptr); },
                     [&](ZQDEntryEditQt* d) {
                         // Any focus set while opening is taken away first, so a focused field
                         // found below can be due only to dialog_rendered().
                         if (QWidget* f = QApplication::focusWidget())
                             f->clearFocus();
                         const QSize before = d->size();
                         d->dialog_rendered();
                         QWidget* f = QApplication::focusWidget();
                         // It is not enough that something has the focus: the widget must lie
                         // inside the details page. Where details_page() is null the result is
                         // false, as the second row expects.
                         focusedInside = f && d->details_page() && d->details_page()->isAncestorOf(f);
                         sameSize = d->size() == before;
                         d->close();
                     }),
                 ZQErrC_ok);
        QCOMPARE(focusedInside, withPage);
        QVERIFY(sameSize);
    }

    // The first word of opener picks the function to call and the second is the id, so \"event
    // 4242\" calls open_event with 4242, an id that no object here has.
    void opener_failures_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("message");
        QTest::newRow("negative id") << "dialog -1" << "Assertion Failed: id >= 0";
        QTest::newRow("no such entry") << "dialog 4242" << "Assertion Failed: entry != nullptr";
        // The 0 is only a filler: the test replaces it with the id of an event it has just
        // deleted.
        QTest::newRow("deleted entry") << "deleted 0" << "Assertion Failed: entry != nullptr";
        QTest::newRow("no such event") << "event 4242" << "Assertion Failed: event != nullptr";
        QTest::newRow("no such journal entry") << "journal 4242" << "Assertion Failed: journal != nullptr";
        QTest::newRow("no such person") << "person 4242" << "Assertion Failed: person != nullptr";
        // Uses -2 because -1 is a valid request for a new prayer and would not fail.
        QTest::newRow("prayer -2") << "prayer -2" << "Assertion Failed: prayer != nullptr";
        // For a record, -1 is no request for a new one but a failed lookup, unlike in the openers
        // for events, persons, prayers and transactions.
        QTest::newRow("negative record") << "record -1" << "Assertion Failed: record != nullptr";
        QTest::newRow("no such transaction") << "transaction 4242" << "Assertion Failed: transaction != nullptr";
    }
    void opener_failures()
    {
        QFETCH(QString, opener);
        QFETCH(QString, message);
        // With a type in place, the prayer row cannot end at the message about missing types,
        // which would block the test.
        QVERIFY(m_zuvor.add_type("Family") && m_zuvor.commit());
        const QStringList words = opener.split(' ');
        int id = words[1].toInt();
        QString kind = words[0];
        if (kind == "deleted") {
            ZQDEvent* gone = event("Gone");
            QVERIFY(gone);
            id = gone->id();
            QCOMPARE(db()->delete_object(id, "Delete Event"), ZQErrC_ok);
            // From here on the row is an ordinary open_dialog call, with the id of an object that
            // did exist once.
            kind = "dialog";
        }
        QVERIFY(fails_with(
            [&] {
                if (kind == "dialog")
                    return ZQDEntryEditQt::open_dialog(db(), id, false, slot(), nullptr);
                if (kind == "event")
                    return ZQDEntryEditQt::open_event(db(), id, -1, false, slot(), nullptr);
                if (kind == "journal")
                    return ZQDEntryEditQt::open_journal(db(), id, -1, false, "", slot(), nullptr);
                if (kind == "person")
                    return ZQDEntryEditQt::open_person(db(), id, "", "", false, slot(), nullptr);
                if (kind == "prayer")
                    return ZQDEntryEditQt::open_prayer(db(), id, -1, -1, false, slot(), nullptr);
                if (kind == "record")
                    return ZQDEntryEditQt::open_record(db(), id, false, slot(), nullptr);
                // No test of the word is needed here: transaction is the one kind left in the
                // table.
                return ZQDEntryEditQt::open_transaction(db(), id, 'E', -1, false, nullptr, slot(), nullptr);
            },
            message.toLatin1().constData()));
        // A refused opener must not call the slot either, or the caller would take it for a closed
        // editor.
        QVERIFY(m_closings.results.empty());
    }

    // An opener that cannot hand the editor's result on cancels the edit it
    // started: nothing stays locked, and a new object goes again.
    void failed_opener_leaves_no_edit()
    {
        ZQDEvent* e = event("Lesson");
        QVERIFY(e && m_zuvor.commit());
        // The receiver is real but has no such slot, so the connection fails only after the opener
        // has been given a valid event to edit.
        const ZQSlotQt wrong(&m_closings, "1no_such_slot(int)");
        ZQErrorCapture capture;
        QVERIFY(error_is_failure(ZQDEntryEditQt::open_event(db(), e->id(), -1, false, wrong, nullptr)));
        QVERIFY(!e->is_locked());
        // Drops the first failure, so that the second call starts without an error left over.
        ZQError::instance()->clear();
        // The list for an empty time slot serves as a count. Only its value before and after
        // matters, not which events it holds.
        const int eventsBefore = int(db()->event_mgr().events_needing_attention(ZQDateSlot()).size());
        QVERIFY(error_is_failure(ZQDEntryEditQt::open_event(db(), -1, 0, false, wrong, nullptr)));
        QCOMPARE(int(db()->event_mgr().events_needing_attention(ZQDateSlot()).size()), eventsBefore);
        QCOMPARE(ZQDEntryEditQt::edited_id(), -1);
        ZQError::instance()->clear();
        // count() hands out a reference to the counter. The failures above were intended, and
        // without this reset the check in cleanup would fail the test.
        ShownErrors::count() = 0;
    }

    // With -1 as the id and 0 as the parent, the new event must end up under the database object
    // itself.
    void open_event_without_parent()
    {
        int parentId = -2;
        bool isNew = false;
        QCOMPARE(run([&] { return ZQDEntryEditQt::open_event(db(), -1, 0, false, slot(), nullptr); },
                     [&](ZQDEntryEditQt* d) {
                         parentId = d->entry()->parent_id();
                         isNew = d->details_page()->is_new();
                         ok(d);
                     }),
                 ZQErrC_ok);
        QCOMPARE(parentId, db()->id());
        QVERIFY(isNew);
        // After OK the edited id stays set, so a caller can find the object just made; after
        // Cancel it is -1.
        QVERIFY(db()->event_mgr().find_event(ZQDEntryEditQt::edited_id()));
    }

    // Without a type the message leads to the type editor on a new type;
    // cancelled there, no entry editor opens and nothing is left behind.
    void open_prayer_without_types()
    {
        MessageSeen seen;
        answer_message(seen);
        bool typeEditorUp = false, editing = false;
        QString title;
        // Both handlers are registered before the opener runs, since the message box and the type
        // editor follow each other within the one call.
        when_modal<ZQDPrayerTypeEditQt>([&](ZQDPrayerTypeEditQt* t) {
            typeEditorUp = true;
            // The new type must already be in the database while its editor is open, so the zero
            // count at the end shows that Cancel removed it.
            editing = t->edit_mode() && m_zuvor.prayers().find_prayer_type(t->type_id());
            title = t->findChild<QLabel*>("titleLabel")->text();
            QTest::mouseClick(bar_button(t, "Throw away"), Qt::LeftButton);
        });
        // Giving up at the type editor is no error: the opener returns ZQErrC_ok though no entry
        // editor was opened, and the slot stays silent.
        QCOMPARE(ZQDEntryEditQt::open_prayer(db(), -1, -1, -1, false, slot(), nullptr), ZQErrC_ok);
        QVERIFY(seen.shown);
        QCOMPARE(seen.title, QString("No Prayer Types"));
        QCOMPARE(seen.text, QString("You will need to create a prayer type first."));
        QVERIFY(typeEditorUp);
        QVERIFY(editing);
        QCOMPARE(title, QString("Adding New Prayer Type"));
        // Lets the last modal window go before the counts are taken.
        QVERIFY(wait_for([] { return QApplication::activeModalWidget() == nullptr; }));
        QCOMPARE(m_zuvor.prayers().prayer_type_count(), 0);
        QCOMPARE(m_zuvor.prayers().prayer_count(), 0);
        QVERIFY(m_closings.results.empty());
    }

    // The first type made in that editor and kept: the new prayer opens
    // at once, of that type, with no default named yet.
    void open_prayer_after_first_type_kept()
    {
        MessageSeen seen;
        answer_message(seen);
        // The start values differ from each other and from the -4 used for a wrong class, so the
        // two ids cannot match unless both were really read.
        int prayerType = -2, madeType = -3;
        when_modal<ZQDPrayerTypeEditQt>([&](ZQDPrayerTypeEditQt* t) {
            madeType = t->type_id();
            // Registered from inside the type editor's step, before Save is clicked, because
            // keeping the type leads straight on to the entry editor.
            when_modal<ZQDEntryEditQt>([&](ZQDEntryEditQt* d) {
                const ZQDPrayer* p = dynamic_cast<ZQDPrayer*>(d->entry());
                prayerType = p ? p->type_id() : -4;
                cancel(d);
            });
            QTest::keyClicks(t->findChild<QLineEdit*>("nameField"), "Family");
            QTest::mouseClick(bar_button(t, "Save your"), Qt::LeftButton);
        });
        ZQErrorCapture capture;
        QCOMPARE(ZQDEntryEditQt::open_prayer(db(), -1, -1, -1, false, slot(), nullptr), ZQErrC_ok);
        // Comparing the text with an empty string, and not just testing it, makes a failing run
        // print what was reported.
        QCOMPARE(QString::fromStdString(capture.text()), QString());
        QVERIFY(seen.shown);
        QVERIFY(madeType >= 0);
        QCOMPARE(prayerType, madeType);
        // Cancelling the prayer must not take the type with it: that was saved in its own editor
        // beforehand.
        QCOMPARE(m_zuvor.prayers().prayer_type_count(), 1);
        QCOMPARE(m_zuvor.prayers().find_prayer_type(madeType)->name(), std::string("Family"));
    }

    // From a window with a page stack the type editor stays open beside it:
    // its new type is no type yet, so no prayer and no entry editor come.
    void open_prayer_without_types_on_page_stack()
    {
        StackWindow window;
        window.resize(900, 600);
        window.show();
        // The window has to be on the screen before the opener gets it as parent, since the test
        // later clicks inside it.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MessageSeen seen;
        answer_message(seen);
        ZQErrorCapture capture;
        // Here the opener returns while the type editor is still open, so the test goes on from
        // outside and needs no when_modal step.
        QCOMPARE(ZQDEntryEditQt::open_prayer(db(), -1, -1, -1, false, slot(), &window), ZQErrC_ok);
        QCOMPARE(QString::fromStdString(capture.text()), QString());
        QVERIFY(seen.shown);
        // The cast gives null if another kind of page is on top, so the check that follows covers
        // both a missing and a wrong page.
        auto* editor = qobject_cast<ZQDPrayerTypeEditQt*>(window.top());
        QVERIFY(editor);
        QVERIFY(editor->edit_mode());
        QCOMPARE(m_zuvor.prayers().prayer_count(), 0);
        QCOMPARE(zq_alive<ZQDEntryEditQt>(), 0);
        // Clicking waits until the stack has come to rest. The 60000 ms is an upper limit; the
        // wait ends as soon as the condition holds.
        QTRY_VERIFY_WITH_TIMEOUT(window.settled(), 60000);
        QTest::mouseClick(bar_button(editor, "Throw away"), Qt::LeftButton);
        // Polled, because the type may be removed only some time after the click has returned.
        QTRY_VERIFY_WITH_TIMEOUT(m_zuvor.prayers().prayer_type_count() == 0, 60000);
        QVERIFY(m_closings.results.empty());
    }

    // A new prayer takes the given type, or the default one.
    void open_prayer_new_data()
    {
        QTest::addColumn<bool>("givenType");
        QTest::newRow("given type") << true;
        QTest::newRow("default type") << false;
    }
    void open_prayer_new()
    {
        QFETCH(bool, givenType);
        ZQDPrayerType* family = m_zuvor.add_type("Family");
        // A second type is needed to tell the two rows apart from a prayer that just takes
        // whatever type there is.
        ZQDPrayerType* church = m_zuvor.add_type("Church");
        ZQDPerson* ann = m_zuvor.add_person("Ann Smith");
        QVERIFY(family && church && ann && m_zuvor.commit());
        int typeId = -2, personId = -2;
        // Worked out before the editor opens, so that the expected default is not one the opener
        // has changed.
        const int expected = givenType ? church->id() : m_zuvor.prayers().prayer_data().default_type();
        QCOMPARE(run([&] {
                         return ZQDEntryEditQt::open_prayer(db(), -1, givenType ? church->id() : -1, ann->id(), false,
                                                            slot(), nullptr);
                     },
                     [&](ZQDEntryEditQt* d) {
                         const ZQDPrayer* p = dynamic_cast<ZQDPrayer*>(d->entry());
                         typeId = p ? p->type_id() : -3;
                         personId = p ? p->person_id() : -3;
                         d->close();
                     }),
                 ZQErrC_ok);
        QCOMPARE(typeId, expected);
        QCOMPARE(personId, ann->id());
    }

    // A new transaction takes an open account or budget on the side its
    // type fills, and the template's fields.
    void open_transaction_presets_data()
    {
        // An expense fills the \"from\" side and an income the \"to\" side, and what was given
        // decides between account and budget. So 'I' with an open budget sets to_budget alone,
        // while a closed account, a transfer or no id presets nothing.
        QTest::addColumn<char>("type");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("side");
        QTest::newRow("expense, open budget") << 'E' << "open budget" << "from budget";
        QTest::newRow("expense, closed account") << 'E' << "closed account" << "none";
        QTest::newRow("expense, open account") << 'E' << "open account" << "from account";
        QTest::newRow("income, open account") << 'I' << "open account" << "to account";
        QTest::newRow("income, open budget") << 'I' << "open budget" << "to budget";
        QTest::newRow("account transfer") << 'A' << "open account" << "none";
        QTest::newRow("expense, nothing given") << 'E' << "none" << "none";
    }
    void open_transaction_presets()
    {
        QFETCH(char, type);
        QFETCH(QString, given);
        QFETCH(QString, side);
        ZQFinanceMgr& finance = db()->finance_mgr();
        ZQDAccount* account = nullptr;
        ZQDBudget* budget = nullptr;
        QCOMPARE(finance.new_account(account), ZQErrC_ok);
        QCOMPARE(finance.new_budget(budget), ZQErrC_ok);
        // The account and the budget exist in every row, given or not, so the comparisons at the
        // end have real ids to test against.
        account->set_closed(given == "closed account");
        QVERIFY(m_zuvor.commit());
        // Only the ending decides: \"open account\" and \"closed account\" both give the account's
        // id, and \"none\" gives -1.
        const int id = given.endsWith("account") ? account->id() : given.endsWith("budget") ? budget->id() : -1;
        // The template is a local object that is never added to the database; it is passed by
        // address and lives until the modal editor has closed.
        ZQDTransaction templ(type);
        templ.set_summary("Groceries");
        templ.set_organisation("Corner shop");
        templ.set_time_slot(ZQDateSlot(screen_test_at(9)));
        templ.set_amount(12.5);
        int from = -2, to = -2, fromBudget = -2, toBudget = -2;
        std::string summary, organisation;
        double amount = 0;
        ZQDateSlot when;
        QCOMPARE(run([&] { return ZQDEntryEditQt::open_transaction(db(), -1, type, id, false, &templ, slot(), nullptr); },
                     [&](ZQDEntryEditQt* d) {
                         const ZQDTransaction* t = dynamic_cast<ZQDTransaction*>(d->entry());
                         QVERIFY(t);
                         from = t->from_account();
                         to = t->to_account();
                         fromBudget = t->from_budget();
                         toBudget = t->to_budget();
                         summary = t->summary();
                         organisation = t->organisation();
                         amount = t->amount();
                         when = t->time_slot();
                         d->close();
                     }),
                 ZQErrC_ok);
        // Each line compares two truth values, so a side that should be empty is tested as well.
        // For \"from budget\" the third pair is true on both sides and the other three are false;
        // for \"none\" all four are false.
        QCOMPARE(from == account->id(), side == "from account");
        QCOMPARE(to == account->id(), side == "to account");
        QCOMPARE(fromBudget == budget->id(), side == "from budget");
        QCOMPARE(toBudget == budget->id(), side == "to budget");
        QCOMPARE(summary, std::string("Groceries"));
        QCOMPARE(organisation, std::string("Corner shop"));
        QCOMPARE(amount, 12.5);
        QVERIFY(when == templ.time_slot());
    }

    // A record with an input of its own is not opened in the entry editor, so the usual run()
    // helper does not fit here.
    void open_record_with_a_one_off_input()
    {
        ZQCalMgr& cal = db()->cal_mgr();
        ZQDInput* toast = nullptr;
        QCOMPARE(cal.add_input(toast, true), ZQErrC_ok);
        toast->set_name("Toast");
        std::unique_ptr<ZQDBObject> o(new ZQDRecord());
        // The plain pointer is taken before add_object, which receives the owning pointer by
        // reference; from there on the test uses r and leaves o alone.
        ZQDRecord* r = static_cast<ZQDRecord*>(o.get());
        QCOMPARE(db()->add_object(o, db(), "x", "", -1, ""), ZQErrC_ok);
        r->set_time_slot(ZQDateSlot(screen_test_at(8)));
        ZQDInput own(*toast);
        // The copy gets a name of its own, so the label in the dialog tells whether the record's
        // input or the shared \"Toast\" was used.
        own.set_name("Own toast");
        r->set_one_off_input(own);
        QVERIFY(m_zuvor.commit());
        // The value editor opens in its place, and no edit starts.
        QString title, item;
        bool lockedWhileUp = true, entryEditor = false;
        // Waits for any QDialog, so that an entry editor opened by mistake is caught too and
        // reported by the flag instead of blocking the test.
        when_modal<QDialog>([&](QDialog* d) {
            entryEditor = qobject_cast<ZQDEntryEditQt*>(d) != nullptr;
            title = d->windowTitle();
            if (QLabel* label = d->findChild<QLabel*>("entryLabel"))
                item = label->text();
            lockedWhileUp = r->is_locked();
            // Escape rejects a QDialog, which closes it without entering a value.
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QCOMPARE(ZQDEntryEditQt::open_record(db(), r->id(), false, slot(), nullptr), ZQErrC_ok);
        // The edited id is set even though no edit was started and nothing was locked.
        QCOMPARE(ZQDEntryEditQt::edited_id(), r->id());
        QVERIFY(!entryEditor);
        QCOMPARE(title, QString("Enter Values..."));
        QCOMPARE(item, QString("Own toast"));
        QVERIFY(!lockedWhileUp);
        QVERIFY(!r->is_locked());
        // Leaving this dialog reports -1, not the ZQErrC_okCancel that the entry editor sends.
        QCOMPARE(m_closings.results, std::vector<int>{-1});
    }

    // A new person joins the active prayer group; Cancel deletes it again,
    // OK keeps its id as the edited id.
    void open_person_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void open_person()
    {
        QFETCH(bool, confirmed);
        ZQDGroup* home = m_zuvor.add_group("Home group");
        QVERIFY(home && m_zuvor.commit());
        // Has to be set before the opener runs, since the new person gets its groups while being
        // made; the step already finds them there.
        prayer_set_active_group(home->id());
        int id = -1;
        std::vector<int> groups;
        QString prompt;
        QCOMPARE(run([&] {
                         return ZQDEntryEditQt::open_person(db(), -1, "Bob Brown", "Who joins us?", false, slot(),
                                                            nullptr);
                     },
                     [&](ZQDEntryEditQt* d) {
                         // The person is read while the editor is up, because after Cancel it may
                         // no longer be there.
                         id = d->entry()->id();
                         groups = static_cast<ZQDPerson*>(d->entry())->groups();
                         prompt = d->findChild<QLabel*>("addLabel")->text();
                         confirmed ? ok(d) : cancel(d);
                     }),
                 ZQErrC_ok);
        QCOMPARE(groups, std::vector<int>{home->id()});
        QCOMPARE(prompt, QString("Who joins us?"));
        QCOMPARE(ZQDEntryEditQt::edited_id(), confirmed ? id : -1);
        const ZQDPerson* person = db()->person_mgr().find_person(id);
        // A person in state 'D' counts as gone, just like one that is not found, so the Cancel row
        // passes either way.
        QCOMPARE(person && person->state() != 'D', confirmed);
        if (confirmed)
            QCOMPARE(db()->person_mgr().find_person(id)->surname(), std::string("Brown"));
    }

    // Saves pictures of the editor for several kinds, with enough content in each object to fill
    // the page.
    void picture()
    {
        ZQDEvent* e = event("Piano lesson");
        make_weekly(*e);
        e->set_text("Bring the new pieces.");
        ZQDJournal* j = m_zuvor.add_journal("Answered prayer", ZQDateSlot(screen_test_at(9), screen_test_at(10), true));
        j->set_text("Ann's job came through today.");
        ZQDGroup* g = m_zuvor.add_group("Home group");
        m_zuvor.add_group("Choir");
        ZQDPerson* p = m_zuvor.add_person("Ann Smith");
        p->set_groups({g->id()});
        p->set_email("ann.smith@example.org");
        // Contact reminders are on for a new person: a user who keeps them sets how often.
        (void)p->encouragement().set_config(p);
        // The same notation as the weekly rule, with N=2 in place of N=1; the person's page must
        // show it as \"Every 2 weeks\".
        QCOMPARE(p->encouragement().parse("T=3@N=2;"), ZQErrC_ok);
        QVERIFY(m_zuvor.commit());
        int saved = 0;
        // Opens the editor on one object, saves its picture, runs the extra step if there is one
        // and cancels, so the database stays as it was. A nullptr for more becomes an empty
        // function, which the test before the call skips.
        auto grab = [&](int id, const QString& name, std::function<void(ZQDEntryEditQt*)> more) {
            QCOMPARE(run([&] { return ZQDEntryEditQt::open_dialog(db(), id, false, slot(), nullptr); },
                         [&](ZQDEntryEditQt* d) {
                             // As drawn once the editor has settled.
                             d->dialog_rendered();
                             saved += zq_save_screen(d, screen_name(name));
                             if (more)
                                 more(d);
                             cancel(d);
                         }),
                     ZQErrC_ok);
        };
        grab(e->id(), "ZQDEntryEditQt-event", [&](ZQDEntryEditQt* d) {
            // The repeat page is the second tab, so its picture needs a switch and a save of its
            // own after the one grab has taken.
            tabs(d)->setCurrentIndex(1);
            saved += zq_save_screen(d, screen_name("ZQDEntryEditQt-event-repeat"));
        });
        grab(j->id(), "ZQDEntryEditQt-journal", nullptr);
        grab(g->id(), "ZQDEntryEditQt-group", nullptr);
        grab(p->id(), "ZQDEntryEditQt-person", [](ZQDEntryEditQt* d) {
            QVERIFY(d->findChild<QCheckBox*>("contactCheckbox")->isChecked());
            QCOMPARE(d->findChild<QLineEdit*>("encouragementField")->text(), QString("Every 2 weeks"));
        });
        // Four calls to grab save one picture each, and the event's extra step adds the repeat
        // page: 4 + 1 = 5. A new picture has to raise this number.
        QCOMPARE(saved, 5);
    }
    void picture_at_scale_125()
    {
        // The variable is set in the scaled run, and skipping there keeps that run from starting
        // another one.
        if (!qgetenv("ZQ_SCREEN_SUFFIX").isEmpty())
            QSKIP("this is that run");
        QCOMPARE(run_at_scale_125("picture"), 0);
    }
};

// Supplies main() with the QApplication that the widgets need. The moc output is included below
// because classes with Q_OBJECT are defined in this source file and not in a header.
QTEST_MAIN(TestDEntryEdit)
#include "tst_dentryeditqt.moc"
