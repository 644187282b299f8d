/*
 * Checks what the event and journal pages of the viewer show and what their buttons and links do.
 * show opens a viewer on one entry, and the tests compare its text line by line, its bar buttons
 * and the entry reached by a link. Tests that change an event press a button, check the closing
 * result and the undo label, then let go of the viewer and open the stored data a second time to
 * see what was really saved. full_event supplies an event with a repeat, a range, a person and a
 * parent.
 */
#include "tests/support/ZQTestSupport.h"
#include "tests/LibZuvor/qt/ViewerTest.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/ZQDEntryViewDlgQt.h"
#include "LibZuvor/qt/ZQDEventViewQt.h"
#include "LibZuvor/qt/ZQDJournalViewQt.h"

#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// Every Monday at 09:00.
const char* const Weekly = "T=3@N=1@D=1@A=32400;";
// Tuesdays at 14:00, as the viewer's later slot on the test's day.
const char* const WeeklyVisit = "T=3@N=1@D=2@A=50400;";
// Month and day count from 0, so this is 3 March 2026 at 14:00, a Tuesday, as the rule above asks.
const ZQDate FirstVisit(2026, 2, 2, 14, 0, 0, 0, 0);

} // namespace

class TestDEventView : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    ViewerZuvor m_zuvor;

    ZQZuvor* db() const { return m_zuvor.db.get(); }
    // Without a slot the event lies ahead of the test clock; viewer_past_slot gives one that is
    // over.
    ZQDEvent* event(const std::string& title, const ZQDateSlot& slot = viewer_later_slot())
    {
        return m_zuvor.add_event(title, slot);
    }
    // Opens the viewer on a list of this one object. Null means the viewer refused it, so callers
    // check the result first.
    std::unique_ptr<ShownViewer> show(const ZQDBObject* object)
    {
        std::unique_ptr<ShownViewer> v(new ShownViewer);
        if (v->viewer->set_entries(db(), viewer_ids({object}), 0, false) != ZQErrC_ok)
            return nullptr;
        return v;
    }
    // An event with every paragraph: weekly from a first day, a person and a parent.
    ZQDEvent* full_event()
    {
        // Parent and person must exist before the event, which is created under the one and stores
        // the id of the other.
        ZQDPrayer* parent = m_zuvor.add_prayer("Healing for Tom");
        ZQDPerson* person = m_zuvor.add_person("Ann Smith");
        ZQDEvent* e = nullptr;
        if (!parent || !person || error_is_failure(db()->event_mgr().create_event(parent, e)))
            return nullptr;
        e->set_summary("Hospital visit");
        e->set_time_slot(viewer_later_slot());
        e->set_text("Bring the card from the group.");
        e->set_person(person->id());
        // A visit every Tuesday at its own time, the first a week before.
        (void)e->repeat().set_config(e);
        if (e->repeat().parse(WeeklyVisit) != ZQErrC_ok)
            return nullptr;
        // The range begins a week before the event's own slot. This begin is what puts the "Range:
        // " line on the page.
        e->repeat().set_begin(FirstVisit, false);
        return e;
    }
    static void weekly(ZQDEntry& e)
    {
        // An empty rule always prepares.
        (void)e.repeat().set_config(&e);
        QCOMPARE(e.repeat().parse(Weekly), ZQErrC_ok);
    }
    // Stores what a test has built so far, so that reopened can find it and the button under test
    // starts from saved data.
    bool commit() { return db()->write_session("Fixture") == ZQErrC_ok; }

private slots:
    void initTestCase() { QVERIFY(m_home.set_up("tst_deventviewqt")); }
    void init() { QVERIFY(m_zuvor.start(m_home)); }
    void cleanup() { QVERIFY(m_zuvor.end()); }

    void action_buttons_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("acknowledge");
        QTest::addColumn<bool>("complete");
        // An event that is over or acknowledged has no warning left to dismiss but can still be
        // completed. One that is done can no longer be completed, yet its warning can still be
        // dismissed.
        QTest::newRow("to come") << "later" << true << true;
        QTest::newRow("acknowledged") << "acknowledged" << false << true;
        QTest::newRow("over") << "past" << false << true;
        QTest::newRow("done") << "done" << true << false;
    }
    void action_buttons()
    {
        QFETCH(QString, state);
        QFETCH(bool, acknowledge);
        QFETCH(bool, complete);
        ZQDEvent* e = event("Visit", state == "past" ? viewer_past_slot() : viewer_later_slot());
        if (state == "acknowledged")
            e->acknowledge();
        // Marks the event done through its percentage, without the button and without a commit.
        if (state == "done")
            e->duration_pair().orig.set_percent(100.0);
        auto v = show(e);
        QVERIFY(v);
        // Counts buttons rather than asking for visibility, so an action that does not apply must
        // be missing from the bar altogether.
        QCOMPARE(view_button_count(v->view(), "Dismiss this warning"), acknowledge ? 1 : 0);
        QCOMPARE(view_button_count(v->view(), "Mark this event as complete."), complete ? 1 : 0);
        QCOMPARE(view_button_count(v->view(), "Convert this entry to a journal."), 1);
        QVERIFY(view_button(v->view(), "Show help"));
    }

    void page_paragraphs()
    {
        ZQDEvent* e = full_event();
        QVERIFY(e);
        auto v = show(e);
        QVERIFY(v);
        const QStringList lines = view_text(v->view()).trimmed().split('\n');
        // Seven lines for seven parts: title, slot, repeat, range, person, parent and details. The
        // text is trimmed first so that line breaks at its end do not count.
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[0], QString("Hospital visit"));
        QCOMPARE(lines[1], QString::fromStdString(e->time_slot().format("%C")));
        // Built with the rule's own functions, so this checks where the parts go. The wording
        // itself is checked with fixed text in the next test.
        QCOMPARE(lines[2], QString::fromStdString("Repeating: " + e->repeat().describe(e)
                                                  + ", End: " + e->repeat().describe_offset()));
        QVERIFY2(lines[3].startsWith("Range: From "), qPrintable(lines[3]));
        QCOMPARE(lines[4], QString("Person: Ann Smith"));
        QCOMPARE(lines[5], QString("Parent: Healing for Tom"));
        QCOMPARE(lines[6], QString("Bring the card from the group."));
    }

    // The repeat and range lines of a weekly visit say what the slot above
    // them says: its weekday and time, its length, and the day it began.
    void a_weekly_visit_reads_as_planned()
    {
        ZQDEvent* e = full_event();
        QVERIFY(e);
        // Fixes the ground for the lines below: a slot from 14:00 to 15:00 is one hour long, which
        // the repeat line gives as an end 01:00 after the start.
        QCOMPARE(e->time_slot().format("%C"), std::string("14:00 to 15:00"));
        auto v = show(e);
        QVERIFY(v);
        const QStringList lines = view_text(v->view()).trimmed().split('\n');
        QVERIFY(lines.size() > 3);
        QCOMPARE(lines[2], QString("Repeating: Every week on Tue at 14:00, End: 01:00 after start."));
        QCOMPARE(lines[3], "Range: From " + QString::fromStdString(FirstVisit.format("%C")));
        // The first day, not the day of the current slot: the range starts with the visit a week
        // earlier.
        QVERIFY2(lines[3].contains("03-Mar"), qPrintable(lines[3]));
    }

    // "Repeating: " with ", End: " only for an offset; "Range: " only for a range.
    void repeat_paragraphs_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("repeating");
        QTest::addColumn<bool>("range");
        QTest::addColumn<bool>("end");
        QTest::newRow("none") << "" << "" << false << false;
        QTest::newRow("no offset") << "expression" << "Repeating: every day" << false << false;
        // The middle column is a piece of text to look for, and here it names the end, because the
        // hour between start and end is what this row is about.
        QTest::newRow("weekly, an hour long") << "weekly" << ", End: 01:00 after start." << false << true;
        QTest::newRow("weekly with a range") << "range" << "Repeating: " << true << true;
        QTest::newRow("offset expression") << "offset" << "Repeating: every day, End: +2h" << false << true;
    }
    void repeat_paragraphs()
    {
        QFETCH(QString, rule);
        QFETCH(QString, repeating);
        QFETCH(bool, range);
        QFETCH(bool, end);
        ZQDEvent* e = event("Visit");
        if (rule == "weekly" || rule == "range")
            weekly(*e);
        // The range row is the weekly rule with an end date added; setting an end is enough to
        // make the page show a range.
        if (rule == "range") {
            ZQDate last = screen_test_at(12);
            last.add(30, 0, 0);
            e->repeat().set_end(last, false);
        }
        // Both rows get the expression "every day", and "offset" adds "+2h" below, which gives
        // "Repeating: every day, End: +2h" as one run of text.
        if (rule == "expression" || rule == "offset") {
            // An empty rule always prepares.
            (void)e->repeat().set_config(e);
            e->repeat().set_expression("every day", false);
        }
        if (rule == "offset")
            e->repeat().set_offset_expression("+2h", false);
        auto v = show(e);
        QVERIFY(v);
        const QString text = view_text(v->view());
        QCOMPARE(text.contains("Repeating: "), !repeating.isEmpty());
        QCOMPARE(text.contains(", End: "), end);
        // In the "none" row the searched text is empty, and contains is true for an empty string,
        // so that row rests on the other checks.
        QVERIFY2(text.contains(repeating), qPrintable(text));
        QCOMPARE(text.contains("Range: "), range);
        QVERIFY(!text.contains("Person: "));
        QVERIFY(!text.contains("Parent: "));
    }

    // Stored text cannot bring markup or links into the page.
    void stored_text_stays_text()
    {
        // Tags with an escape character in front of them. The page must show the tags as written
        // and drop the escape characters.
        ZQDEvent* e = event("\x1b<b>Loud\x1b</b>");
        e->set_text("See \x1b<a href=\"http://example.org\">\x1bhere\x1b</a>\x1b");
        auto v = show(e);
        QVERIFY(v);
        const QString text = view_text(v->view());
        QVERIFY2(text.startsWith("<b>Loud</b>"), qPrintable(text));
        QVERIFY(text.contains("<a href="));
        // toHtml writes a quote inside plain text as an entity, so this search matches a real link
        // and not the visible words checked above.
        QVERIFY(!v->view()->findChild<QTextBrowser*>("textBrowser")->toHtml().contains("href=\"http"));
    }

    // Only a decimal object id moves the viewer.
    void links_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("moves");
        // Ids are not known when the table is built, so links replaces "ID" with the id of event
        // B.
        QTest::newRow("object id") << "ID" << true;
        QTest::newRow("web page") << "http://example.org/1" << false;
        QTest::newRow("negative") << "-3" << false;
        QTest::newRow("number and text") << "12abc" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("empty") << "" << false;
    }
    void links()
    {
        QFETCH(QString, link);
        QFETCH(bool, moves);
        ZQDEvent* a = event("A");
        ZQDEvent* b = event("B");
        auto v = show(a);
        QVERIFY(v);
        QSignalSpy asked(v->view(), &ZQDEntryViewBaseQt::go_id);
        // Calls the page's handler directly, so addresses that could not be clicked on the page
        // can be tried as well.
        v->view()->anchor_clicked(QUrl(link == "ID" ? QString::number(b->id()) : link));
        QVERIFY(v->settle());
        // A refused link sends no go_id, so the viewer never hears of it; a valid one sends it
        // once.
        QCOMPARE(asked.count(), moves ? 1 : 0);
        QCOMPARE(v->viewer->shown_entry(), static_cast<ZQDEntry*>(moves ? b : a));
        // Checks that a refused link does not bring up a message or another window either.
        QVERIFY(!QApplication::activeModalWidget());
    }

    void person_and_parent_links_move_the_viewer_data()
    {
        QTest::addColumn<bool>("person");
        QTest::newRow("person") << true;
        QTest::newRow("parent") << false;
    }
    void person_and_parent_links_move_the_viewer()
    {
        QFETCH(bool, person);
        ZQDEvent* e = full_event();
        QVERIFY(e);
        auto v = show(e);
        QVERIFY(v);
        // Taken from the event, so the number clicked is the one the page must have put into the
        // link.
        const int target = person ? e->person() : e->parent_id();
        QVERIFY(click_link(v->view(), QString::number(target)));
        QVERIFY(v->settle());
        // Checked first because the next line reads through the pointer.
        QVERIFY(v->viewer->shown_entry());
        QCOMPARE(v->viewer->shown_entry()->id(), target);
        QCOMPARE(v->viewer->history().ids(), std::vector<int>{e->id()});
    }

    // Acknowledging and completing are committed under their names and stored.
    void acknowledge_is_committed()
    {
        ZQDEvent* e = event("Visit");
        QVERIFY(commit());
        // Kept as a number, because the stored event is a different object and is looked up by id.
        const int id = e->id();
        auto v = show(e);
        QVERIFY(v);
        v->press("Dismiss this warning");
        QVERIFY(v->settle());
        QCOMPARE(v->closings, std::vector<int>{ZQErrC_ok});
        QCOMPARE(db()->undo_label(), std::string("Acknowledge Event"));
        // The viewer goes before the stored data is opened a second time, so it no longer holds on
        // to the first database's event.
        v.reset();
        std::unique_ptr<ZQZuvor> back = m_zuvor.reopened();
        QVERIFY(back);
        ZQDEvent* stored = back->event_mgr().find_event(id);
        QVERIFY(stored);
        // Times can be compared exactly because the test clock supplies the current time on both
        // sides.
        QVERIFY(stored->ack_time() == screen_test_now());
        QVERIFY(stored->modify_time() == screen_test_now());
        QVERIFY(stored->is_acknowledged());
        ZQ_EXPECT_OK(back->close());
    }

    void completing_a_repeating_event_moves_it_on()
    {
        ZQDEvent* e = event("Visit");
        weekly(*e);
        QVERIFY(commit());
        const int id = e->id();
        // A copy, since completing the event changes its slot and both values are needed.
        const ZQDateSlot before = e->time_slot();
        auto v = show(e);
        QVERIFY(v);
        v->press("Mark this event as complete.");
        QVERIFY(v->settle());
        QCOMPARE(v->closings, std::vector<int>{ZQErrC_ok});
        QCOMPARE(db()->undo_label(), std::string("Complete Event"));
        const ZQDateSlot moved = e->time_slot();
        // Completing a repeating event moves its slot to a later start and leaves the event open;
        // the stored copy must show the same start and not be complete.
        QVERIFY(moved.start() > before.start());
        v.reset();
        std::unique_ptr<ZQZuvor> back = m_zuvor.reopened();
        QVERIFY(back);
        ZQDEvent* stored = back->event_mgr().find_event(id);
        QVERIFY(stored);
        QVERIFY(stored->time_slot().start() == moved.start());
        QVERIFY(!stored->is_complete());
        QCOMPARE(back->close(), ZQErrC_ok);
    }

    void completing_a_single_event_is_done()
    {
        ZQDEvent* e = event("Visit");
        auto v = show(e);
        QVERIFY(v);
        v->press("Mark this event as complete.");
        QVERIFY(v->settle());
        QCOMPARE(v->closings, std::vector<int>{ZQErrC_ok});
        // Without a repeat there is nowhere to move on to, so the same button leaves the event
        // complete.
        QVERIFY(e->is_complete());
        QCOMPARE(db()->undo_label(), std::string("Complete Event"));
    }

    // The journal entry takes the event's id, and its editor opens.
    void convert_to_journal()
    {
        ZQDPrayer* parent = m_zuvor.add_prayer("Healing for Tom");
        ZQDEvent* e = nullptr;
        // Created under a parent so that the check further down can show that the journal entry
        // keeps it.
        QCOMPARE(db()->event_mgr().create_event(parent, e), ZQErrC_ok);
        // Quotes in the title show that the question puts it between its own quotes unchanged, as
        // in "Visit "Tom"".
        e->set_summary("Visit \"Tom\"");
        e->set_text("Ward 4");
        e->set_time_slot(viewer_later_slot());
        QVERIFY(commit());
        // Both numbers are saved now: after the conversion find_event gives null for this id, so e
        // must not be used again.
        const int id = e->id();
        const int parentId = parent->id();
        auto v = show(e);
        QVERIFY(v);
        QuestionSeen seen;
        answer_question(seen, "Yes");
        char editedKind = 0;
        int editedId = -1;
        // The editor is closed by throwing its changes away. The journal entry must exist all the
        // same, since the conversion is committed apart from the edit.
        when_modal<ZQDEntryEditQt>([&](ZQDEntryEditQt* editor) {
            editedKind = editor->entry() ? editor->entry()->kind_letter() : 0;
            editedId = editor->entry() ? editor->entry()->id() : -1;
            QTest::mouseClick(bar_button(editor, "Throw away"), Qt::LeftButton);
        });
        v->press("Convert this entry to a journal.");
        // The editor may come up after the press has returned, so its step is waited for before
        // the viewer settles.
        QVERIFY(QTest::qWaitFor([&] { return editedId >= 0; }));
        QVERIFY(v->settle());
        QCOMPARE(seen.title, QString("Event to Journal"));
        QCOMPARE(seen.text, QString("Are you sure you want to convert \"Visit \"Tom\"\" to a journal?"));
        QCOMPARE(editedKind, 'J');
        QCOMPARE(editedId, id);
        QCOMPARE(v->page(), QString("journalPage1"));
        QVERIFY(view_text(v->view()).startsWith("Visit \"Tom\""));
        QVERIFY(!db()->event_mgr().find_event(id));
        // The label still names the conversion, so throwing away the edit added no step of its
        // own.
        QCOMPARE(db()->undo_label(), std::string("Event to Journal"));
        v.reset();
        std::unique_ptr<ZQZuvor> back = m_zuvor.reopened();
        QVERIFY(back);
        ZQDJournal* stored = back->journal_mgr().find_journal(id);
        QVERIFY(stored);
        QCOMPARE(stored->text(), std::string("Ward 4"));
        QCOMPARE(stored->parent_id(), parentId);
        // Counts the journal entries in the stored data to show that the conversion made one and
        // no second copy. Ids are tried from 0 to ten past the event's, so an id of 5 means 0 to
        // 15, with a fixed upper limit; entries marked 'D' are left out.
        int journals = 0;
        for (int i = 0; i < 100000 && i <= id + 10; ++i)
            if (ZQDJournal* j = back->journal_mgr().find_journal(i))
                journals += j->state() != 'D';
        QCOMPARE(journals, 1);
        QVERIFY(!back->event_mgr().find_event(id));
        ZQ_EXPECT_OK(back->close());
    }

    void convert_answered_no_keeps_the_event()
    {
        ZQDEvent* e = event("Visit");
        auto v = show(e);
        QVERIFY(v);
        QuestionSeen seen;
        answer_question(seen, "No");
        v->press("Convert this entry to a journal.");
        QVERIFY(v->settle());
        QVERIFY(seen.asked);
        // The same object under the same id: nothing was replaced.
        QCOMPARE(db()->event_mgr().find_event(e->id()), e);
        QCOMPARE(v->page(), QString("eventPage1"));
    }

    void journal_page()
    {
        ZQDPrayer* parent = m_zuvor.add_prayer("Healing for Tom");
        ZQDPerson* person = m_zuvor.add_person("Ann Smith");
        ZQDJournal* j = nullptr;
        QCOMPARE(db()->journal_mgr().create_journal(parent, j), ZQErrC_ok);
        j->set_summary("Tom is home");
        j->set_time_slot(viewer_past_slot());
        j->set_text("The doctors are pleased.");
        j->set_person(person->id());
        auto v = show(j);
        QVERIFY(v);
        QCOMPARE(v->page(), QString("journalPage1"));
        // Title, slot, person, parent, details: the order of the event page without the repeat and
        // range lines.
        QCOMPARE(view_text(v->view()).trimmed().split('\n'),
                 QStringList({"Tom is home", QString::fromStdString(j->time_slot().format("%C")),
                              "Person: Ann Smith", "Parent: Healing for Tom", "The doctors are pleased."}));
        // A journal entry has no help, complete, dismiss or convert button, and a list of one
        // entry adds no walk buttons.
        QCOMPARE(view_bar_tips(v->view()), QStringList({"Edit this entry", "Delete this entry.", "Close this window."}));
        QVERIFY(!view_button(v->view(), "Show help"));
        QVERIFY(click_link(v->view(), QString::number(parent->id())));
        QVERIFY(v->settle());
        QCOMPARE(v->viewer->shown_entry(), static_cast<ZQDEntry*>(parent));
    }

    void journal_without_links_or_details()
    {
        ZQDJournal* j = m_zuvor.add_journal("Quiet day", viewer_past_slot());
        auto v = show(j);
        QVERIFY(v);
        const QString text = view_text(v->view());
        QVERIFY(!text.contains("Person: "));
        QVERIFY(!text.contains("Parent: "));
        // The text is not trimmed here, so three parts mean exactly two line breaks, with no empty
        // paragraph for a missing person, parent or details.
        QCOMPARE(text.split('\n').size(), 3);
    }

    // The viewer dialog over a repeating event with a person and a parent,
    // and over a journal entry.
    void picture()
    {
        ZQDEvent* e = full_event();
        QVERIFY(e);
        ZQDJournal* j = m_zuvor.add_journal("Tom is home", viewer_past_slot());
        j->set_text("The doctors are pleased with how the operation went, and he can walk again.");
        j->set_person(e->person());
        QStringList saved;
        // The casts give both pointers one type, which the braced list of the loop needs.
        for (const ZQDEntry* shown : {static_cast<ZQDEntry*>(e), static_cast<ZQDEntry*>(j)}) {
            const QString name = shown == e ? "ZQDEntryViewDlgQt-event" : "ZQDEntryViewDlgQt-journal";
            // The step is armed anew for each entry. It copies name, which belongs to this pass of
            // the loop, and refers to saved, which lasts beyond it.
            when_modal<ZQDEntryViewDlgQt>([&saved, name](ZQDEntryViewDlgQt* d) {
                if (zq_save_screen(d, screen_name(name)))
                    saved << name;
                QTest::mouseClick(view_button(d->viewer()->shown_view(), "Close this window."), Qt::LeftButton);
            });
            // An empty slot: the closing result is not wanted here, just the opener's status.
            QCOMPARE(ZQDEntryViewDlgQt::open_entry(db(), ZQId(shown->id()), false, ZQSlotQt(), nullptr),
                     ZQErrC_ok);
        }
        QCOMPARE(saved.size(), 2);
    }
    void picture_at_scale_125()
    {
        // Set in the scaled run, which must not start a further one.
        if (!qgetenv("ZQ_SCREEN_SUFFIX").isEmpty())
            QSKIP("this is that run");
        QCOMPARE(run_at_scale_125("picture"), 0);
    }
};

// The moc output of the class above and of the shared editor test support are both compiled into
// this test program.
QTEST_MAIN(TestDEventView)
#include "tst_deventviewqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
