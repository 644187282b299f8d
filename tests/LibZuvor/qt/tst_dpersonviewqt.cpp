/*
 * Shows people from a freshly filled zuvor in a real viewer window and checks what the person view
 * displays and what its buttons store. Tests build their data through the small fixture methods,
 * hand the person to show(), then read child widgets by object name or press buttons found by
 * their tips. Home folder and clock are shared by the whole run, while the zuvor is started and
 * ended around each test row. Answers to questions and modal dialogs have to be prepared before
 * the press that raises them, because that press blocks until the dialog closes. Stored results
 * are checked through undo labels and, in one test, by reopening the data file.
 */
#include "tests/LibZuvor/qt/ViewerTest.h"
#include "tests/support/ZQUrlRecorder.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/ZQDEntryViewDlgQt.h"
#include "LibZuvor/qt/ZQDPersonViewQt.h"

#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// Every Monday at 09:00.
const char* const Weekly = "T=3@N=1@D=1@A=32400;";

// Gives null when no child has the name, and the callers use the result unchecked, so a renamed
// widget in the form stops the test with a crash rather than a failed comparison.
QWidget* part(QWidget* view, const char* name) { return view->findChild<QWidget*>(name); }
QString label_text(QWidget* view, const char* name) { return view->findChild<QLabel*>(name)->text(); }
ZQTreeWidgetQt* prayer_rows(QWidget* view) { return view->findChild<ZQTreeWidgetQt*>("prayerList"); }

} // namespace

class TestDPersonView : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    // Started in init() and ended in cleanup(), so pointers to persons, prayers and events are
    // good for one test row only.
    ViewerZuvor m_zuvor;

    ZQZuvor* db() const { return m_zuvor.db.get(); }
    // Hands the window to the caller, or null when the viewer refuses the entry, which is why
    // callers check the pointer before using it. The fixed size keeps the layout the same from run
    // to run.
    std::unique_ptr<ShownViewer> show(const ZQDPerson* person)
    {
        std::unique_ptr<ShownViewer> v(new ShownViewer);
        v->viewer->resize(360, 480);
        if (v->viewer->set_entries(db(), viewer_ids({person}), 0, false) != ZQErrC_ok)
            return nullptr;
        return v;
    }
    // The prayer is tied to the person by id, not by pointer; the view finds a person's prayers
    // through that link.
    ZQDPrayer* prayer_for(ZQDPerson* person, const std::string& title)
    {
        ZQDPrayer* p = m_zuvor.add_prayer(title);
        if (p)
            p->set_person(person->id());
        return p;
    }
    // Makes an event of one hour below the prayer, so hour 15 gives a slot from 15:00 to 16:00. It
    // belongs to a person only by way of its prayer.
    ZQDEvent* prayer_event(ZQDPrayer* prayer, const std::string& title, int hour)
    {
        ZQDEvent* e = m_zuvor.add_child_event(title, prayer);
        if (e)
            e->set_time_slot(ZQDateSlot(screen_test_at(hour), screen_test_at(hour + 1), true));
        return e;
    }
    // A failing QCOMPARE in here leaves this helper but not the test that called it; the test is
    // still marked as failed and runs on.
    static void weekly(ZQDPerson& p)
    {
        // An empty rule always prepares.
        (void)p.encouragement().set_config(&p);
        QCOMPARE(p.encouragement().parse(Weekly), ZQErrC_ok);
    }
    // Writes the fixture as a transaction of its own, so that changes made afterwards by the view
    // stand apart from it.
    bool commit() { return db()->write_session("Fixture") == ZQErrC_ok; }

private slots:
    void initTestCase() { QVERIFY(m_home.set_up("tst_dpersonviewqt")); }
    // Qt Test calls this before every data row, not just before every test method, so rows cannot
    // see each other's people.
    void init()
    {
        QVERIFY(m_zuvor.start(m_home));
        // Repeated for each row because contact_link expects exactly one opened address, or none,
        // in the row at hand.
        test_install_url_recorder();
    }
    // Runs after a failed test as well, so the next row can start its zuvor anew.
    void cleanup() { QVERIFY(m_zuvor.end()); }

    // Each row hides under its condition.
    void rows_hide_data()
    {
        // The setting names the one thing left out of the person; the four flags say which rows
        // must then be visible.
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("email");
        QTest::addColumn<bool>("frequency");
        QTest::addColumn<bool>("reminder");
        QTest::addColumn<bool>("group");
        QTest::newRow("everything") << "all" << true << true << true << true;
        QTest::newRow("no e-mail") << "no email" << false << true << true << true;
        QTest::newRow("no groups") << "no groups" << true << true << true << false;
        // The weekly rule is still set in this row, yet the frequency is expected to hide:
        // switching contact off outranks a rule that repeats.
        QTest::newRow("reminders off") << "contact off" << true << false << false << true;
        // Here contact stays on without a rule, so the reminder remains and only the frequency
        // goes.
        QTest::newRow("frequency does not repeat") << "no repeat" << true << false << true << true;
    }
    void rows_hide()
    {
        QFETCH(QString, setting);
        QFETCH(bool, email);
        QFETCH(bool, frequency);
        QFETCH(bool, reminder);
        QFETCH(bool, group);
        ZQDPerson* p = m_zuvor.add_person("Ann Smith");
        ZQDGroup* g = m_zuvor.add_group("Home group");
        if (setting != "no email")
            p->set_email("ann@example.org");
        if (setting != "no groups")
            p->set_groups({g->id()});
        p->set_contact(setting != "contact off");
        if (setting != "no repeat")
            weekly(*p);
        auto v = show(p);
        QVERIFY(v);
        QWidget* view = v->view();
        QCOMPARE(label_text(view, "nameField"), QString("Ann Smith"));
        // isVisible() is true only when every parent is shown too, so these checks depend on
        // show() having put the window on screen.
        QCOMPARE(part(view, "emailLabel")->isVisible(), email);
        QCOMPARE(part(view, "encField")->isVisible(), frequency);
        QCOMPARE(part(view, "encLabel")->isVisible(), frequency);
        QCOMPARE(part(view, "reminderGroup")->isVisible(), reminder);
        QCOMPARE(part(view, "reminderLabel")->isVisible(), reminder);
        QCOMPARE(part(view, "groupField")->isVisible(), group);
        if (email)
            QCOMPARE(label_text(view, "emailLabel"), QString("ann@example.org"));
        // Compared with the rule's own description for this person, so the wording of repeat rules
        // can change without touching this test.
        if (frequency)
            QCOMPARE(label_text(view, "encField"), QString::fromStdString(p->encouragement().describe(p)));
    }

    void overdue_reminder_is_red_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<bool>("red");
        QTest::newRow("earlier today") << 8 << true;
        QTest::newRow("later today") << 12 << false;
    }
    void overdue_reminder_is_red()
    {
        QFETCH(int, hour);
        QFETCH(bool, red);
        ZQDPerson* p = m_zuvor.add_person("Ann Smith");
        p->set_contact(true);
        ZQDate day = screen_test_at(hour);
        // The moment is moved back for the red row and ahead for the other, so the side of now on
        // which the reminder falls is not left to the hour alone.
        day.add(red ? -1 : 1, 0, 0);
        p->set_reminder(day);
        auto v = show(p);
        QVERIFY(v);
        // The colour is looked up as text in the style sheet, so writing the same red in another
        // notation would fail here.
        QCOMPARE(part(v->view(), "reminderField")->styleSheet().contains("rgba(255,0,0,120)"), red);
        QCOMPARE(label_text(v->view(), "reminderField"), QString::fromStdString(p->reminder().format(" %F")));
    }

    void group_line_data()
    {
        QTest::addColumn<int>("groups");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("line");
        QTest::newRow("one") << 1 << "Group" << "Home group.";
        // Expects the plural label, a comma between names and a closing full stop. Sorting by name
        // would put Choir first, so the row also fixes the order as that in which the groups were
        // added.
        QTest::newRow("two") << 2 << "Groups" << "Home group, Choir.";
    }
    void group_line()
    {
        QFETCH(int, groups);
        QFETCH(QString, label);
        QFETCH(QString, line);
        ZQDPerson* p = m_zuvor.add_person("Ann Smith");
        std::vector<int> ids{m_zuvor.add_group("Home group")->id()};
        if (groups > 1)
            ids.push_back(m_zuvor.add_group("Choir")->id());
        p->set_groups(ids);
        auto v = show(p);
        QVERIFY(v);
        QCOMPARE(label_text(v->view(), "groupLabel"), label);
        QCOMPARE(label_text(v->view(), "groupField"), line);
    }

    // Multi-select puts pray and review where add and edit were.
    void multi_select_swaps_the_buttons()
    {
        ZQDPerson* p = m_zuvor.add_person("Ann Smith");
        auto v = show(p);
        QVERIFY(v);
        // Takes the beginning of a tip; the full texts of the pray and review buttons are the ones
        // pressed in pray_and_review_are_committed.
        auto shown = [&v](const char* tip) { return view_button(v->view(), tip)->isVisible(); };
        QVERIFY(shown("Add a prayer") && shown("Edit this person") && !shown("Pray for") && !shown("Review the"));
        QTest::mouseClick(view_button(v->view(), "Select multiple"), Qt::LeftButton);
        QVERIFY(!shown("Add a prayer") && !shown("Edit this person") && shown("Pray for") && shown("Review the"));
        // Delete stays in both modes but changes its meaning: with multi-select on it deletes the
        // ticked prayers, otherwise the person.
        QVERIFY(shown("Delete this person."));
    }

    void deleting_ticked_prayers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("yes") << "Yes" << true;
        QTest::newRow("no") << "No" << false;
    }
    void deleting_ticked_prayers()
    {
        QFETCH(QString, answer);
        QFETCH(bool, deleted);
        ZQDPerson* p = m_zuvor.add_person("Ann Smith");
        std::vector<int> ids;
        for (const char* t : {"Healing", "Work", "Family"})
            ids.push_back(prayer_for(p, t)->id());
        auto v = show(p);
        QVERIFY(v);
        QTest::mouseClick(view_button(v->view(), "Select multiple"), Qt::LeftButton);
        ZQTreeWidgetQt* rows = prayer_rows(v->view());
        // Ticks are set straight in the tree's id list, which avoids depending on where the check
        // boxes are drawn.
        for (int id : ids)
            rows->m_ticked.add_id(id);
        // Has to outlive the press below, since the prepared answer fills it in when the question
        // appears.
        QuestionSeen seen;
        answer_question(seen, answer);
        v->press("Delete this person.");
        // Both answers end multi-select, so this wait holds for No as well as for Yes.
        QVERIFY(QTest::qWaitFor([&] { return rows->mode() == 0; }));
        QCOMPARE(seen.title, QString("Delete Prayer"));
        QCOMPARE(seen.text, QString("Are you sure you want to delete 3 prayers?"));
        // Counted in the manager rather than in the tree: Yes brings 3 down to 0, No leaves 3.
        QCOMPARE(db()->person_mgr().prayer_count(p->id()), deleted ? 0 : 3);
        QVERIFY(view_button(v->view(), "Add a prayer")->isVisible());
    }

    void deleting_the_person()
    {
        ZQDPerson* p = m_zuvor.add_person("Ann Smith");
        // Kept as a number because the object itself may be gone once the person is deleted.
        const int id = p->id();
        ZQDPrayer* prayer = prayer_for(p, "Healing");
        auto v = show(p);
        QVERIFY(v);
        // First round: a person who still has a prayer gets a message instead of a question, and
        // nothing is deleted.
        QuestionSeen refused;
        answer_message(refused);
        v->press("Delete this person.");
        QVERIFY(refused.asked);
        QCOMPARE(refused.text, QString("You can only delete people with no prayers."));
        QCOMPARE(db()->prayer_mgr().delete_prayer(*prayer), ZQErrC_ok);
        // Second round: with the prayer deleted, the same button now asks, and the answer is the
        // button labelled Delete.
        QuestionSeen asked;
        answer_question(asked, "Delete");
        v->press("Delete this person.");
        QVERIFY(v->settle());
        QCOMPARE(asked.text, QString("Are you sure you want to delete Ann Smith?"));
        const ZQDPerson* gone = db()->person_mgr().find_person(id);
        // Either outcome counts as deleted: the person can no longer be found, or is still held
        // with the deleted state.
        QVERIFY(!gone || gone->state() == 'D');
        QCOMPARE(db()->undo_label(), std::string("Delete Person"));
        // The viewer must close exactly once and with success; the check is repeated for a while
        // because the closing may arrive later.
        QTRY_COMPARE(v->closings, std::vector<int>{ZQErrC_ok});
    }

    void open_events_sorted()
    {
        ZQDPerson* p = m_zuvor.add_person("Ann Smith");
        ZQDPrayer* healing = prayer_for(p, "Healing");
        ZQDPrayer* work = prayer_for(p, "Work");
        // Added with the later event first, so a list in order of creation would show Visit before
        // Interview and fail.
        prayer_event(healing, "Visit", 15);
        prayer_event(work, "Interview", 11);
        // The earliest event of the three, but at 100 percent it is finished and must not be
        // listed.
        prayer_event(healing, "Done already", 9)->duration_pair().orig.set_percent(100.0);
        ZQDPerson* other = m_zuvor.add_person("Bob Jones");
        prayer_event(prayer_for(other, "Bob's"), "Not Ann's", 10);
        auto v = show(p);
        QVERIFY(v);
        ZQTreeWidgetQt* events = v->view()->findChild<ZQTreeWidgetQt*>("eventList");
        QVERIFY(events->isVisible());
        QStringList titles;
        // Column 1 holds the title and column 0 the start time, which is checked for the first row
        // below.
        for (int i = 0; i < events->topLevelItemCount(); ++i)
            titles << events->topLevelItem(i)->text(1);
        QCOMPARE(titles, QStringList({"Interview", "Visit"}));
        QCOMPARE(events->topLevelItem(0)->text(0), QString::fromStdString(screen_test_at(11).format("%C")));
        // With none open the list goes.
        auto w = show(other);
        QVERIFY(w);
        for (int i = 0; i < 1; ++i) {
            ZQDPerson* lonely = m_zuvor.add_person("Cy Lone");
            auto x = show(lonely);
            QVERIFY(!x->view()->findChild<QWidget*>("eventList")->isVisible());
        }
    }

    // An event picked in the list opens in the viewer dialog.
    void event_opens_in_the_dialog()
    {
        ZQDPerson* p = m_zuvor.add_person("Ann Smith");
        ZQDEvent* e = prayer_event(prayer_for(p, "Healing"), "Visit", 15);
        auto v = show(p);
        QVERIFY(v);
        const ZQDEntry* shown = nullptr;
        // Prepared before the click, because the click does not return until the dialog is closed
        // from in here.
        when_modal<ZQDEntryViewDlgQt>([&](ZQDEntryViewDlgQt* d) {
            shown = d->viewer()->shown_entry();
            d->close();
        });
        ZQTreeWidgetQt* events = v->view()->findChild<ZQTreeWidgetQt*>("eventList");
        // Item views take mouse events on their viewport, and visualItemRect() is measured in the
        // viewport's coordinates.
        QTest::mouseClick(events->viewport(), Qt::LeftButton, Qt::NoModifier,
                          events->visualItemRect(events->topLevelItem(0)).center());
        // The cast gives both sides one type, which QCOMPARE needs; the comparison is of identity,
        // not of content.
        QCOMPARE(shown, static_cast<const ZQDEntry*>(e));
    }

    // The contact link: hidden without one; the contact is recorded before it opens.
    void contact_link_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("opened");
        QTest::newRow("mail") << "mailto:ann@example.org" << "" << false << true;
        QTest::newRow("web") << "https://example.org/ann" << "" << false << true;
        // Only telephone links ask first, and the answer decides only whether the link opens. With
        // No the contact is still recorded and the reminder moved, but no address is opened.
        QTest::newRow("telephone, yes") << "tel:+441234567" << "Yes" << true << true;
        QTest::newRow("telephone, no") << "tel:+441234567" << "No" << true << false;
    }
    void contact_link()
    {
        QFETCH(QString, link);
        QFETCH(QString, answer);
        QFETCH(bool, asked);
        QFETCH(bool, opened);
        ZQDPerson* p = m_zuvor.add_person("Ann Smith");
        p->set_contact(true);
        weekly(*p);
        auto v = show(p);
        QVERIFY(v);
        QVERIFY(!part(v->view(), "urlButton")->isVisible());
        p->set_contact_url(link.toStdString());
        // A change made to the person directly does not reach the shown view by itself; the button
        // appears after this update.
        QCOMPARE(v->viewer->do_update_display(), ZQErrC_ok);
        QVERIFY(part(v->view(), "urlButton")->isVisible());
        QuestionSeen seen;
        if (asked)
            answer_question(seen, answer);
        QTest::mouseClick(static_cast<QPushButton*>(part(v->view(), "urlButton")), Qt::LeftButton);
        QCOMPARE(seen.asked, asked);
        // An exact comparison works because the test clock stands still between the click and this
        // line.
        QVERIFY(p->last_contact() == screen_test_now());
        // The weekly rule gives a next date after now; without a rule the reminder goes to the end
        // of time, as the next test shows.
        QVERIFY(p->reminder() > screen_test_now());
        QCOMPARE(db()->undo_label(), std::string("Contact Person"));
        QCOMPARE(test_opened_urls().size(), opened ? size_t(1) : size_t(0));
        // Four characters are enough to tell the kinds of link apart: mail, http or tel: at the
        // start.
        if (opened)
            QVERIFY(QString::fromStdString(test_opened_urls().front()).startsWith(link.left(4)));
    }

    void contact_done_and_reminder_day_are_committed()
    {
        ZQDPerson* p = m_zuvor.add_person("Ann Smith");
        p->set_contact(true);
        QVERIFY(commit());
        const int id = p->id();
        auto v = show(p);
        QVERIFY(v);
        // Not repeating: the reminder goes to the end of time, shown empty.
        QTest::mouseClick(static_cast<QPushButton*>(part(v->view(), "contactedButton")), Qt::LeftButton);
        QCOMPARE(db()->undo_label(), std::string("Contact Person"));
        QVERIFY(p->reminder().is_end_of_time());
        QCOMPARE(label_text(v->view(), "reminderField"), QString());
        // A blank day changes nothing; a chosen one is stored, stamped.
        static_cast<ZQDPersonViewQt*>(v->view())->reminder_set(ZQDate());
        // Still the value from the contact step, so the blank day did not overwrite it.
        QVERIFY(p->reminder().is_end_of_time());
        ZQDate day = screen_test_at(15);
        day.add(3, 0, 0);
        // Sixty seconds on, so that the stamp of the next change is later than the starting moment
        // it is compared with at the end.
        m_home.clock->set(screen_test_now().to_time_t() + 60);
        static_cast<ZQDPersonViewQt*>(v->view())->reminder_set(day);
        QCOMPARE(db()->undo_label(), std::string("Set Contact Reminder"));
        // The view goes before the file is opened again, as it points into the zuvor that it was
        // showing.
        v.reset();
        std::unique_ptr<ZQZuvor> back = m_zuvor.reopened();
        QVERIFY(back);
        const ZQDPerson* stored = back->person_mgr().find_person(id);
        QVERIFY(stored);
        // The time of day is dropped on storing: 15:00 on the chosen day comes back as the start
        // of that day.
        QVERIFY(stored->reminder() == date_start_of_day(day));
        QVERIFY(stored->modify_time() > screen_test_now());
        QCOMPARE(back->close(), ZQErrC_ok);
    }

    void pray_and_review_are_committed_data()
    {
        QTest::addColumn<bool>("review");
        QTest::newRow("pray") << false;
        QTest::newRow("review") << true;
    }
    void pray_and_review_are_committed()
    {
        QFETCH(bool, review);
        ZQDPerson* p = m_zuvor.add_person("Ann Smith");
        ZQDPrayer* prayer = prayer_for(p, "Healing");
        ZQDPrayer* other = prayer_for(p, "Work");
        // Both begin at 0, so the 1 expected below can only come from the button, and the unticked
        // prayer shows that it reached no further.
        prayer->set_manual_selection(0, 1, false);
        other->set_manual_selection(0, 1, false);
        auto v = show(p);
        QVERIFY(v);
        QTest::mouseClick(view_button(v->view(), "Select multiple"), Qt::LeftButton);
        prayer_rows(v->view())->m_ticked.add_id(prayer->id());
        v->press(review ? "Review the selected prayers." : "Pray for the selected prayers.");
        QCOMPARE(prayer->manual_selection(), 1);
        QCOMPARE(other->manual_selection(), 0);
        QCOMPARE(prayer->manual_review(), review);
        QCOMPARE(db()->undo_label(), std::string(review ? "Review Prayers" : "Pray Today"));
        QCOMPARE(prayer_rows(v->view())->mode(), 0);
    }

    // Each call must return quietly with no person set. Events are processed afterwards so that a
    // dialog merely queued by one of them would still be caught.
    void view_without_person_does_nothing()
    {
        ZQDPersonViewQt view;
        view.show();
        QCOMPARE(view.do_update_display(), ZQErrC_ok);
        view.delete_pressed();
        view.complete_contact();
        view.url_pressed();
        view.addButton_pressed();
        view.reminder_set(screen_test_now());
        QCoreApplication::processEvents();
        QVERIFY(!QApplication::activeModalWidget());
        // The text the label has from the form; it would differ if the update had written a name.
        QCOMPARE(view.findChild<QLabel*>("nameField")->text(), QString("Name Value"));
    }

    // The person view with groups, a contact frequency and events.
    void picture()
    {
        ZQDPerson* p = m_zuvor.add_person("Ann Smith");
        p->set_email("ann.smith@example.org");
        p->set_groups({m_zuvor.add_group("Home group")->id(), m_zuvor.add_group("Choir")->id()});
        p->set_contact(true);
        p->set_contact_url("mailto:$<Email>");
        weekly(*p);
        ZQDate due = screen_test_at(9);
        due.add(-2, 0, 0);
        p->set_reminder(due);
        ZQDPrayer* healing = prayer_for(p, "Healing after the operation");
        prayer_event(healing, "Hospital visit", 15);
        prayer_event(prayer_for(p, "New job"), "Interview at the library", 11);
        QStringList saved;
        when_modal<ZQDEntryViewDlgQt>([&](ZQDEntryViewDlgQt* d) {
            if (zq_save_screen(d, screen_name("ZQDPersonViewQt")))
                saved << "person";
            // Closed even when saving fails, since open_entry() would otherwise never return.
            d->close();
        });
        QCOMPARE(ZQDEntryViewDlgQt::open_entry(db(), ZQId(p->id()), false, ZQSlotQt(), nullptr), ZQErrC_ok);
        QCOMPARE(saved, QStringList({"person"}));
    }
    void picture_at_scale_125()
    {
        // The scaled run executes picture again with the suffix set; skipping in that case keeps
        // it from starting yet another run.
        if (!qgetenv("ZQ_SCREEN_SUFFIX").isEmpty())
            QSKIP("this is that run");
        QCOMPARE(run_at_scale_125("picture"), 0);
    }
};

// Creates a QApplication, which widgets need before the first one is made.
QTEST_MAIN(TestDPersonView)
#include "tst_dpersonviewqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
