/*
 * Puts an entry on a details page, types into it the way a user would, and checks both the form
 * and the entry behind it. Each test makes an entry in a database created for it, builds a
 * DetailsPage over that pair, loads it and then compares labels, texts, time slots or signal
 * counts. Slots ending in _data supply the rows for the test of the same name, and init() and
 * cleanup() run around every row. The database, the clock and the screen width are shared between
 * tests, so init() has to set them up again each time.
 */
#include "tests/support/ZQTestSupport.h"
#include "tests/LibZuvor/qt/DetailsPageTest.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQLineEditQt.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// A zuvor that offers the people the test gives.
class ListedZuvor : public ZQZuvor
{
public:
    // Filled by the test after the database file exists but before the page loads. The same list
    // is returned for whatever entry is asked about.
    ZQIdString people;
    ListedZuvor() : ZQZuvor(ZQZuvor::TypeName) {}
    ZQIdString resource_list(const ZQDEntry&) const override { return people; }
};

// Gives hours and minutes only, such as "10:00-11:00", so a comparison made with it says nothing
// about the date. A slot without valid times has to be sorted out by the caller, as settled_time()
// does.
QString slot_text(const ZQDEntry& e)
{
    const ZQDateSlot& s = e.time_slot();
    return QString::fromStdString(s.start().format("%H:%M") + "-" + s.end().format("%H:%M"));
}

} // namespace

// Qt Test calls the private slots by name on one object, so both members live through all the
// tests. A failed QVERIFY or QCOMPARE returns from its function at once, which is why the closing
// work belongs in cleanup().
class TestDEntryEditDetails : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    ScreenZuvor m_zuvor;

private slots:
    void initTestCase() { QVERIFY(m_home.set_up("tst_dentryeditdetailsqt")); }
    // The clock goes back to the same moment for each row because the times given to new entries
    // depend on it. The path comes from next_path(), called anew for each row.
    void init()
    {
        install_screen_hooks();
        m_home.reset_clock();
        // The width is static and outlives a page. A fixed wide value keeps the layout independent
        // of the machine's screen and of what columns_by_screen_width() set before.
        ZQDEntryEditDetailsQt::set_screen_width(1600);
        QVERIFY(m_zuvor.open(m_home.next_path()));
    }
    void cleanup()
    {
        end_driving();
        ZQDEntryEditDetailsQt::set_screen_width(0);
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQError::instance()->clear();
        // The database may be absent or already closed by now, so only a loaded one is closed, and
        // the close itself has to succeed.
        if (m_zuvor.db && m_zuvor.db->is_loaded())
            QCOMPARE(m_zuvor.db->close(), ZQErrC_ok);
    }

    // The kind's fields head the form, then the entry's own variables.
    void fields_by_kind_data()
    {
        QTest::addColumn<QString>("kind");
        // The names are written as variables are, with underscores; the test turns them into the
        // labels shown. Their order counts, since the whole list is compared.
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("appointment") << "A" << QStringList{"Title", "Start_Time", "End_Time", "Complete", "Room"};
        QTest::newRow("journal entry") << "J" << QStringList{"Title", "Start_Time", "End_Time", "Room"};
        QTest::newRow("planner task") << "T"
                                      << QStringList{"Title",    "Priority", "Duration", "Start_After",
                                                     "Due_Date", "Complete", "Room"};
    }
    // Appointments and journal entries live in m_zuvor, but a task needs a planner database of its
    // own. The page must be given the database that holds its entry, so entry and db change
    // together.
    void fields_by_kind()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, fields);
        // Declared before the page so that it is destroyed after it; a task's page points into
        // this database.
        ScreenPlanner planner;
        ZQDatabase* db = m_zuvor.db.get();
        ZQDEntry* entry = nullptr;
        const ZQDateSlot slot(screen_test_at(10), screen_test_at(11), true);
        // If the planner does not open, entry stays null and the QVERIFY after this chain stops
        // the test before a page is built on it.
        if (kind == "A")
            entry = m_zuvor.add_event("Dentist", slot);
        else if (kind == "J")
            entry = m_zuvor.add_journal("Met Ann", slot);
        else if (planner.open(m_home.next_path()))
            entry = planner.entry("Report", ZQKindTask), db = &planner.zuvor();
        QVERIFY(entry);
        // Set before the page exists, as the form reads the entry's own variables when it is built
        // up. This is the "Room" that ends each expected list.
        QCOMPARE(entry->set_variable("Room", "A1"), 0);
        DetailsPage p(db, entry, false);
        QVERIFY(p.load());
        // Changes the fetched copy in place: "Start_Time" becomes "Start Time". Labels carry the
        // spaces, while p.field() is still asked with the underscore name.
        QCOMPARE(p.labels(), fields.replaceInStrings("_", " "));
        QCOMPARE(p.form()->find_item("Title")->field_widget()->toolTip(), QString("The title of the entry."));
        QCOMPARE(p.field("Room")->text(), QString("A1"));
        // The entry's fields show what the entry holds, set after it was made as they were.
        QCOMPARE(p.field("Title")->text(), QString::fromStdString(entry->summary()));
    }

    // Zero or one person to choose is no choice: the row hides.
    void resource_row_data()
    {
        QTest::addColumn<int>("people");
        QTest::addColumn<bool>("shown");
        QTest::newRow("none") << 0 << false;
        QTest::newRow("one") << 1 << false;
        QTest::newRow("two") << 2 << true;
        QTest::newRow("three") << 3 << true;
    }
    // Uses a database of its own, because the number of people offered has to be exactly the row's
    // number.
    void resource_row()
    {
        QFETCH(int, people);
        QFETCH(bool, shown);
        ListedZuvor db;
        QVERIFY(db.create_file(m_home.next_path(), true) == ZQErrC_ok);
        // Deliberately out of alphabetical order: Carl gets id 20, Ann 21 and Bea 22. Finding Ann
        // first in the box therefore shows that the list is sorted by name and not by id or order
        // of adding.
        const char* names[] = {"Carl", "Ann", "Bea"};
        for (int i = 0; i < people; ++i)
            db.people.add(ZQId(20 + i, -1, -1), names[i]);
        ZQDEvent* e = nullptr;
        QCOMPARE(db.event_mgr().create_event(&db, e), 0);
        // Ann's id. With two or three people she is in the list and must be the current choice;
        // with none or one she is not offered, and the row is expected to hide.
        e->set_person(21);
        DetailsPage p(&db, e, false);
        QVERIFY(p.load());
        QCOMPARE(p.resource_row()->isVisible(), shown);
        if (shown) {
            QCOMPARE(p.combo()->current_id(), ZQId(21, -1, -1));
            QCOMPARE(p.combo()->itemText(0), QString("Ann"));
        }
        // This database is local to the test, so cleanup() does not reach it.
        QCOMPARE(db.close(), ZQErrC_ok);
    }

    // The planner offers its people for a planner entry; choosing one assigns it.
    void planner_people()
    {
        ScreenPlanner planner;
        QVERIFY(planner.open(m_home.next_path()));
        Resource* ann = planner.resource("Ann");
        Resource* bob = planner.resource("Bob");
        ZuvorEntry* task = planner.entry("Report", ZQKindTask);
        QVERIFY(ann && bob && task);
        // Bob is chosen because Ann stands directly above him in the sorted list, so a single Up
        // key later lands on her.
        task->set_person(bob->id());
        DetailsPage p(&planner.zuvor(), task, false);
        QSignalSpy modified(p.page.get(), &ZQDEntryEditPageQt::modified);
        QVERIFY(p.load());
        QVERIFY(p.resource_row()->isVisible());
        QCOMPARE(p.combo()->current_text(), std::string("Bob"));
        QStringList offered;
        for (int i = 0; i < p.combo()->count(); ++i)
            offered << p.combo()->itemText(i);
        // Sorted by name: the two stand-ins come first.
        QCOMPARE(offered, (QStringList{"<Parent>: Unassigned", "<Unassigned>", "Ann", "Bob", "Default"}));
        p.combo()->setFocus();
        // The spy has been listening since before load(). Clearing it here makes the count below
        // cover the key press alone.
        modified.clear();
        // Moves from index 3, "Bob", to index 2, "Ann". The entry is read straight afterwards, so
        // the choice must be stored without a further step such as leaving the box.
        QTest::keyClick(p.combo(), Qt::Key_Up);
        QCOMPARE(task->person(), ann->id());
        QCOMPARE(modified.size(), 1);
    }

    // With the clock at 10:20 a new appointment takes the next full hour, 11:00, and a new journal
    // entry the hour under way, 10:00. The kept length is in seconds, 3600 being one hour. An
    // empty slot text stands for an entry that has no valid time after loading.
    void settled_time_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<bool>("withStart");
        QTest::addColumn<QString>("slot");
        QTest::addColumn<int>("kept");
        QTest::newRow("new appointment at 10:20") << "A" << true << false << "11:00-12:00" << 3600;
        QTest::newRow("new journal entry at 10:20") << "J" << true << false << "10:00-11:00" << 3600;
        QTest::newRow("existing appointment without times") << "A" << false << false << "" << 3600;
        QTest::newRow("start without an end") << "A" << false << true << "09:15-09:15" << 0;
    }
    void settled_time()
    {
        QFETCH(QString, kind);
        QFETCH(bool, isNew);
        QFETCH(bool, withStart);
        QFETCH(QString, slot);
        QFETCH(int, kept);
        // Starts without usable times. Only the withStart row adds a start, 09:15, for which
        // load() is expected to settle the end at the same moment, giving a kept length of 0.
        ZQDateSlot given(ZQDate::EndOfTime);
        if (withStart)
            given.set_start(screen_test_at(9, 15));
        // The two calls return different pointer types, and the cast gives the conditional
        // expression the common base type. The later tests that choose by kind do the same.
        ZQDEntry* e = kind == "A" ? static_cast<ZQDEntry*>(m_zuvor.add_event("Entry", given))
                                  : m_zuvor.add_journal("Entry", given);
        QVERIFY(e);
        DetailsPage p(m_zuvor.db.get(), e, isNew);
        QVERIFY(p.load());
        // The slot is formatted only when it is valid; otherwise an empty string is compared.
        QCOMPARE(e->time_slot().is_valid() ? slot_text(*e) : QString(), slot);
        QCOMPARE(p.page->kept_duration().total_seconds(), kept);
    }

    // A moved start keeps the length; a moved end sets the length a later
    // move of the start keeps.
    void end_follows_start_data()
    {
        // The entry starts as 10:00-11:00. Moving the end to 12:30 makes the length two and a half
        // hours, so a start at 14:00 gives an end at 16:30. Without that first step the length is
        // one hour and the end becomes 15:00.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("endFirst");
        QTest::addColumn<QString>("slot");
        QTest::newRow("appointment: end 12:30, then start 14:00") << "A" << true << "14:00-16:30";
        QTest::newRow("appointment: start 14:00") << "A" << false << "14:00-15:00";
        QTest::newRow("journal entry: end 12:30, then start 14:00") << "J" << true << "14:00-16:30";
    }
    void end_follows_start()
    {
        QFETCH(QString, kind);
        QFETCH(bool, endFirst);
        QFETCH(QString, slot);
        const ZQDateSlot given(screen_test_at(10), screen_test_at(11), true);
        ZQDEntry* e = kind == "A" ? static_cast<ZQDEntry*>(m_zuvor.add_event("Entry", given))
                                  : m_zuvor.add_journal("Entry", given);
        DetailsPage p(m_zuvor.db.get(), e, false);
        QSignalSpy modified(p.page.get(), &ZQDEntryEditPageQt::modified);
        QVERIFY(p.load());
        // Widgets get the keyboard focus only in an active window, and the end of editing in a
        // field depends on focus, so typing waits for this.
        QVERIFY(QTest::qWaitForWindowActive(p.page.get()));
        if (endFirst) {
            p.type_over("End_Time", screen_test_text(screen_test_at(12, 30)));
            QCOMPARE(slot_text(*e), QString("10:00-12:30"));
        }
        p.type_over("Start_Time", screen_test_text(screen_test_at(14)));
        QCOMPARE(slot_text(*e), slot);
        // The form shows what the entry holds.
        QCOMPARE(p.field("End_Time")->text(), screen_test_text(e->time_slot().end()));
        QVERIFY(modified.size() > 0);
    }

    // An end typed before the start is refused with a word: the entry keeps
    // its time and the field shows it again.
    void an_end_before_the_start_is_refused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("appointment") << "A";
        QTest::newRow("journal entry") << "J";
    }
    // The entry runs from 19:00 to 20:00 and the end is typed as 15:00, four hours before the
    // start.
    void an_end_before_the_start_is_refused()
    {
        QFETCH(QString, kind);
        const ZQDateSlot given(screen_test_at(19), screen_test_at(20), true);
        ZQDEntry* e = kind == "A" ? static_cast<ZQDEntry*>(m_zuvor.add_event("Entry", given))
                                  : m_zuvor.add_journal("Entry", given);
        DetailsPage p(m_zuvor.db.get(), e, false);
        QVERIFY(p.load());
        QVERIFY(QTest::qWaitForWindowActive(p.page.get()));
        QString title, text;
        // Set up before the typing, since a modal box holds up the code that opened it and must be
        // answered from this callback. It copies the texts into the locals above before closing
        // the box, because they are compared later.
        zq_when_modal_shown<ZQMessageBoxQt>([&](ZQMessageBoxQt* box) {
            title = box->windowTitle();
            if (QLabel* label = box->findChild<QLabel*>("messageField"))
                text = label->text();
            box->close();
        });
        p.type_over("End_Time", screen_test_text(screen_test_at(15)));
        // The box may appear after type_over() has returned. A filled title shows that the
        // callback has run.
        QTRY_VERIFY_WITH_TIMEOUT(!title.isEmpty(), 60000);
        QCOMPARE(title, QString("End Time"));
        QVERIFY2(text.contains("is before the start") && text.contains("End Time keeps"), qPrintable(text));
        QCOMPARE(slot_text(*e), QString("19:00-20:00"));
        // The old end may come back into the field a little later than the entry is checked, hence
        // the waiting comparison.
        QTRY_COMPARE_WITH_TIMEOUT(p.field("End_Time")->text(), screen_test_text(screen_test_at(20)), 60000);
        // The kept length still moves the end with the start.
        p.page->activateWindow();
        // The message box took the activation away from the page, and the next typing needs it
        // back.
        QVERIFY(QTest::qWaitForWindowActive(p.page.get()));
        p.type_over("Start_Time", screen_test_text(screen_test_at(14)));
        // The length is still the hour from 19:00 to 20:00. Had the refused end been taken into
        // it, the new end would not be 15:00.
        QCOMPARE(slot_text(*e), QString("14:00-15:00"));
    }

    // The text box stores what is typed at once, and no redraw replaces
    // the text while it is being typed.
    void details_text_while_typing()
    {
        ZQDEvent* e = m_zuvor.add_event("Dentist", ZQDateSlot(screen_test_at(10), screen_test_at(11), true));
        e->set_text("Bring the card.");
        DetailsPage p(m_zuvor.db.get(), e, false, nullptr, "Anything else?");
        QVERIFY(p.load());
        QVERIFY(QTest::qWaitForWindowActive(p.page.get()));
        QCOMPARE(p.details()->placeholderText(), QString("Anything else?"));
        QCOMPARE(p.details()->toPlainText(), QString("Bring the card."));
        p.details()->setFocus();
        // Without this the keys would go in at the cursor's place from loading and not after the
        // existing text.
        p.details()->moveCursor(QTextCursor::End);
        QTest::keyClicks(p.details(), " And cake");
        QCOMPARE(e->text(), std::string("Bring the card. And cake"));
        // Entry and box now differ on purpose. While the box has the focus, a redraw must leave
        // the typed text standing.
        e->set_text("Changed elsewhere");
        QCOMPARE(p.page->do_update_display(), ZQErrC_ok);
        QCOMPARE(p.details()->toPlainText(), QString("Bring the card. And cake"));
        // Losing the focus must not write the box's text back over the entry: the redraw that
        // follows is expected to bring the entry's newer text into the box.
        p.field("Title")->setFocus();
        QCOMPARE(p.page->do_update_display(), ZQErrC_ok);
        QCOMPARE(p.details()->toPlainText(), QString("Changed elsewhere"));
    }

    // Keys that reach the box while another field has the focus (a click
    // that does not move it, an input method) land where the cursor is,
    // in order: the refresh after each leaves the text it just stored.
    void details_typed_without_the_focus_keep_their_order()
    {
        ZQDEvent* e = m_zuvor.add_event("Dentist", ZQDateSlot(screen_test_at(10), screen_test_at(11), true));
        e->set_text("Bring");
        DetailsPage p(m_zuvor.db.get(), e, false);
        QVERIFY(p.load());
        QVERIFY(QTest::qWaitForWindowActive(p.page.get()));
        p.field("Title")->setFocus();
        QTRY_VERIFY(p.field("Title")->hasFocus());
        p.details()->moveCursor(QTextCursor::End);
        // keyClicks() sends its events straight to the widget it is given, so the box receives
        // them although the title field has the focus.
        QTest::keyClicks(p.details(), " cake");
        QVERIFY(!p.details()->hasFocus());
        QCOMPARE(p.details()->toPlainText(), QString("Bring cake"));
        QCOMPARE(e->text(), std::string("Bring cake"));
        // The position is 10, the end of "Bring cake". If a refresh set the text anew after a key,
        // the cursor would jump to the start and the following letters would land in front.
        QCOMPARE(p.details()->textCursor().position(), QString("Bring cake").size());
        QCOMPARE(p.field("Title")->text(), QString("Dentist"));
    }

    // Passing through fields without an edit is no change: their end of
    // editing reports the same text again. A typed change still is one.
    void leaving_a_field_unchanged_is_no_change()
    {
        ZQDEvent* e = m_zuvor.add_event("Dentist", ZQDateSlot(screen_test_at(10), screen_test_at(11), true));
        DetailsPage p(m_zuvor.db.get(), e, false);
        QVERIFY(p.load());
        QVERIFY(QTest::qWaitForWindowActive(p.page.get()));
        // Created after load(), so that signals from filling the form are not counted.
        QSignalSpy modified(p.page.get(), &ZQDEntryEditPageQt::modified);
        for (const char* name : {"Title", "End_Time"}) {
            QLineEdit* edit = p.field(name);
            QVERIFY(edit);
            edit->setFocus();
            QTRY_VERIFY(edit->hasFocus());
            // Moving on to the details box takes the focus from the field and so ends its editing
            // with the text untouched.
            p.details()->setFocus();
            QTRY_VERIFY(!edit->hasFocus());
        }
        QCOMPARE(modified.size(), 0);
        QCOMPARE(e->summary(), std::string("Dentist"));
        p.type_over("Title", "Doctor");
        QVERIFY(modified.size() > 0);
        QCOMPARE(e->summary(), std::string("Doctor"));
        // Typing back to the first text is a change as well.
        const int before = modified.size();
        // The new text equals the one the page loaded, so a change has to be judged against the
        // last stored text, "Doctor", and not the first. The signal count is only required to
        // grow, since one edit may report more than once.
        p.type_over("Title", "Dentist");
        QVERIFY(modified.size() > before);
        QCOMPARE(e->summary(), std::string("Dentist"));
    }

    // A page on its way out drops form changes; the details box still stores.
    void closing_page_ignores_form_changes()
    {
        ZQDEvent* e = m_zuvor.add_event("Dentist", ZQDateSlot(screen_test_at(10), screen_test_at(11), true));
        DetailsPage p(m_zuvor.db.get(), e, false);
        QVERIFY(p.load());
        QVERIFY(QTest::qWaitForWindowActive(p.page.get()));
        // Set by hand after loading, so the form is filled and only the typing that follows meets
        // a closing page.
        p.page->m_closing = true;
        QSignalSpy modified(p.page.get(), &ZQDEntryEditPageQt::modified);
        p.type_over("Title", "Doctor");
        p.type_over("End_Time", screen_test_text(screen_test_at(12)));
        QCOMPARE(e->summary(), std::string("Dentist"));
        QCOMPARE(slot_text(*e), QString("10:00-11:00"));
        QCOMPARE(modified.size(), 0);
        p.details()->setFocus();
        QTest::keyClicks(p.details(), "Note");
        QCOMPARE(e->text(), std::string("Note"));
    }

    // The page works inside the edit its opener started: what is typed
    // there reaches the stored entry when the edit is finished.
    void changes_inside_the_edit_are_stored()
    {
        ZQDEvent* e = m_zuvor.add_event("Dentist", ZQDateSlot(screen_test_at(10), screen_test_at(11), true));
        // Writes the new entry to the database first, so that the edit begins on an entry that is
        // already stored.
        QCOMPARE(m_zuvor.db->write_session("Add"), ZQErrC_ok);
        // The id finds the entry again in the reopened database, where the pointer e is of no use.
        const int id = e->id();
        QCOMPARE(m_zuvor.db->begin_edit(id, false, -1), ZQErrC_ok);
        QVERIFY(e->is_locked());
        {
            // The inner block destroys the page before the edit is finished, so the changes must
            // already be in the entry by then.
            DetailsPage p(m_zuvor.db.get(), e, false);
            QVERIFY(p.load());
            QVERIFY(QTest::qWaitForWindowActive(p.page.get()));
            p.type_over("Title", "Doctor");
            p.type_over("End_Time", screen_test_text(screen_test_at(12, 30)));
        }
        QCOMPARE(m_zuvor.db->finish_edit(id, "Edit Event"), ZQErrC_ok);
        // Reading through a second database object shows what was stored and not what is still in
        // memory. It is closed separately at the end, as cleanup() deals with m_zuvor.db.
        std::unique_ptr<ZQZuvor> back = m_zuvor.reopened();
        QVERIFY(back);
        const ZQDEntry* stored = back->find_dentry(id);
        QVERIFY(stored);
        QCOMPARE(stored->summary(), std::string("Doctor"));
        QCOMPARE(slot_text(*stored), QString("10:00-12:30"));
        ZQ_EXPECT_OK(back->close());
    }

    // The title field offers the stored titles as they are when typing
    // starts: an entry renamed while the page is open is offered under its
    // new name, and the next page offers the name it has then.
    void title_suggestions_follow_renames()
    {
        const ZQDateSlot slot(screen_test_at(10), screen_test_at(11), true);
        ZQDEvent* dentist = m_zuvor.add_event("Dentist", slot);
        ZQDEvent* gym = m_zuvor.add_event("Gym", slot);
        QVERIFY(dentist && gym);
        QCOMPARE(gym->set_variable("Title", "Gym"), ZQErrC_ok);
        // Pressing End counts as the start of typing but leaves the title as it is. The choices
        // are read right after it. A missing title field yields a text that matches no title, so
        // the caller's check fails and prints it.
        auto offered = [](const DetailsPage& p) {
            auto* title = qobject_cast<ZQLineEditQt*>(p.field("Title"));
            if (!title)
                return QStringList{"<no title field>"};
            title->setFocus();
            QTest::keyClick(title, Qt::Key_End);
            QStringList list;
            for (const std::string& c : title->completer_list().choices())
                list << QString::fromStdString(c);
            return list;
        };
        {
            DetailsPage p(m_zuvor.db.get(), dentist, false);
            QVERIFY(p.load());
            // Renamed after load() and before the first key. A list gathered while loading would
            // still hold "Gym".
            QCOMPARE(gym->set_variable("Title", "Swimming"), ZQErrC_ok);
            const QStringList titles = offered(p);
            QVERIFY2(titles.contains("Dentist") && titles.contains("Swimming") && !titles.contains("Gym"),
                     qPrintable(titles.join(", ")));
        }
        // The first page is gone by now. The next one must gather its titles again, for a list
        // kept from the first would offer "Swimming".
        QCOMPARE(gym->set_variable("Title", "Yoga"), ZQErrC_ok);
        DetailsPage next(m_zuvor.db.get(), dentist, false);
        QVERIFY(next.load());
        const QStringList titles = offered(next);
        QVERIFY2(titles.contains("Yoga") && !titles.contains("Swimming"), qPrintable(titles.join(", ")));
    }

    // Narrow screens put the labels above their fields, at construction or
    // at a later resize; wide ones keep them beside.
    void columns_by_screen_width_data()
    {
        // The limit lies between 999 and 1000 pixels: 1000 already counts as wide. The last row
        // starts wide and becomes narrow while the page is open.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("atResize");
        QTest::addColumn<bool>("above");
        QTest::newRow("999 pixels") << 999 << false << true;
        QTest::newRow("1000 pixels") << 1000 << false << false;
        QTest::newRow("999 pixels, seen at a resize") << 999 << true << true;
    }
    void columns_by_screen_width()
    {
        QFETCH(int, width);
        QFETCH(bool, atResize);
        QFETCH(bool, above);
        ZQDEvent* e = m_zuvor.add_event("Dentist", ZQDateSlot(screen_test_at(10), screen_test_at(11), true));
        // Has to come before the page is constructed, since that is where the first layout is
        // chosen. In the resize row 1600 gives the wide layout to begin with.
        ZQDEntryEditDetailsQt::set_screen_width(atResize ? 1600 : width);
        DetailsPage p(m_zuvor.db.get(), e, false);
        QVERIFY(p.load());
        if (atResize) {
            ZQDEntryEditDetailsQt::set_screen_width(width);
            // The new screen width alone is a static value; the resize gives the open page
            // occasion to notice it.
            p.page->resize(700, 600);
            QCOMPARE(p.page->reload(), ZQErrC_ok);
        }
        QTRY_VERIFY(p.field("Title")->isVisible());
        QGridLayout* grid = qobject_cast<QGridLayout*>(p.form()->layout());
        ZQFormItemQt* title = p.form()->find_item("Title");
        int labelRow, labelColumn, fieldRow, fieldColumn, span;
        // getItemPosition() also reports how many rows and columns an item spans. Those are not
        // needed, so both go into the same variable.
        grid->getItemPosition(grid->indexOf(title->label_widget()), &labelRow, &labelColumn, &span, &span);
        grid->getItemPosition(grid->indexOf(title->shown_field()), &fieldRow, &fieldColumn, &span, &span);
        // With labels above, the field has the higher row and no higher column. Beside, it is the
        // other way round, so the two checks together tell the layouts apart.
        QCOMPARE(fieldRow > labelRow, above);
        QCOMPARE(fieldColumn > labelColumn, !above);
    }

    // An appointment with variables and two people, filled.
    void picture()
    {
        // Fills an entry with a long title, two lines of text and three variables, checks the
        // width and saves a picture of the page. Saving comes last, when the form is loaded and
        // its person row visible.
        ScreenPlanner planner;
        QVERIFY(planner.open(m_home.next_path()));
        Resource* ann = planner.resource("Ann");
        QVERIFY(planner.resource("Bob") && ann);
        ZuvorEntry* meeting = planner.entry("Quarterly review with the finance team", ZQKindEvent);
        QVERIFY(meeting);
        meeting->set_time_slot(ZQDateSlot(screen_test_at(14), screen_test_at(15, 30), true));
        meeting->set_person(ann->id());
        meeting->set_text("Bring the budget figures for the first quarter.\nBook the large room.");
        QCOMPARE(meeting->set_variable("Room", "Fourth floor, large room"), 0);
        QCOMPARE(meeting->set_variable("Agenda", "Budget, hiring, travel"), 0);
        QCOMPARE(meeting->set_variable("Attendees", "8"), 0);
        DetailsPage p(&planner.zuvor(), meeting, false);
        QVERIFY(p.load());
        QVERIFY(p.resource_row()->isVisible());
        // The content fills the page's width.
        QCOMPARE(p.page->findChild<QWidget*>("detailsWidget")->width(), p.page->width());
        QVERIFY(zq_save_screen(p.page.get(), screen_name("ZQDEntryEditDetailsQt")));
    }
    void picture_at_scale_125()
    {
        // A suffix in the environment marks a run that was itself started for the scaled picture.
        // Skipping there keeps it from starting another run in turn.
        if (!qgetenv("ZQ_SCREEN_SUFFIX").isEmpty())
            QSKIP("this is that run");
        QCOMPARE(run_at_scale_125("picture"), 0);
    }
};

// Supplies main() with an application object. The moc file is included below it because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestDEntryEditDetails)
#include "tst_dentryeditdetailsqt.moc"
