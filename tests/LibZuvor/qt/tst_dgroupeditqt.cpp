/*
 * Drives the group edit page through its widgets and checks what it shows, what it writes into the
 * group and when the database commits. Before a test, init opens a database, adds two prayer types
 * and a group, commits them and begins an edit on that group. The tests set up m_group, call
 * hosted() to get a page on it in a shown window, act on widgets found by object name and compare
 * the group's values. Afterwards cleanup checks that no error was shown and closes the database,
 * so a test that replaces the database must leave an open one behind.
 */
#include "tests/support/ZQTestSupport.h"
#include "tests/LibZuvor/qt/prayer/PrayerScreenTest.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibZuvor/qt/ZQDGroupEditQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerScheduleEditQt.h"

#include <QCheckBox>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// Every Monday at 09:00.
const char* const Weekly = "T=3@N=1@D=1@A=32400;";

// The name must be the object name of a QLabel below page: findChild gives null for no match, and
// the result is used at once.
QString text_of(QWidget* page, const char* name) { return page->findChild<QLabel*>(name)->text(); }
// A line edit keeps every key typed into it: F6 is pressed from the tick box.
void press_f6(QWidget* page)
{
    QCheckBox* box = page->findChild<QCheckBox*>("applyCheckbox");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_F6);
}
void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
ZQComboBoxQt* type_combo(QWidget* page) { return page->findChild<ZQComboBoxQt*>("prayerTypeCombo"); }

} // namespace

class TestDGroupEdit : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    PrayerZuvor m_zuvor;
    ZQDGroup* m_group = nullptr;
    // Id of "Family", set again by init. In the group, -1 in place of an id stands for the app
    // default.
    int m_familyId = -1;

    // The group under an edit, as the entry editor's opener leaves it, on a
    // page hosted by a recording host that is shown.
    struct Hosted {
        // Owns the window. The page sits in its layout as a child widget, so the page pointer is
        // good only while host lives.
        std::unique_ptr<RecordingHost> host;
        ZQDGroupEditQt* page;
    };
    // Values a test wants to see on the page go into m_group before this call, because
    // do_update_display fills the fields here.
    Hosted hosted()
    {
        Hosted h;
        h.host.reset(new RecordingHost);
        h.page = new ZQDGroupEditQt(m_zuvor.db.get(), m_group, false, h.host.get());
        h.host->layout()->addWidget(h.page);
        h.host->layout()->addWidget(h.host->bar);
        h.host->resize(378, 300);
        h.host->show();
        ZQ_EXPECT_OK(h.page->do_update_display());
        return h;
    }

    // Finds a button of the host's bar by the start of its tooltip, so "Save your" gives the one
    // counted in oks and "Throw away" the one counted in cancels. Null when no tooltip matches.
    static QPushButton* host_button(const Hosted& h, const QString& tipStart)
    {
        for (QPushButton* b : h.host->bar->findChildren<QPushButton*>())
            if (b->toolTip().startsWith(tipStart))
                return b;
        return nullptr;
    }

private slots:
    void initTestCase() { QVERIFY(m_home.set_up("tst_dgroupeditqt")); }
    void init()
    {
        install_screen_hooks();
        m_home.reset_clock();
        QVERIFY(m_zuvor.open(m_home.next_path()));
        ZQDPrayerType* family = m_zuvor.add_type("Family");
        QVERIFY(family && m_zuvor.add_type("Church"));
        m_familyId = family->id();
        m_group = m_zuvor.add_group("Home group");
        QVERIFY(m_group && m_zuvor.commit());
        // The fixture is committed first; the edit begun here then stays open while the page works
        // on the group.
        QCOMPARE(m_zuvor.db->begin_edit(m_group->id(), false, -1), ZQErrC_ok);
    }
    void cleanup()
    {
        end_driving();
        // Counted before the hooks are replaced and the error is cleared, while the test's own
        // hooks are still in place.
        QCOMPARE(ShownErrors::count(), 0);
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQError::instance()->clear();
        QCOMPARE(m_zuvor.db->close(), ZQErrC_ok);
    }

    // -1 shows and stores "<App Default>"; a type shows and stores its id.
    void default_prayer_type_data()
    {
        QTest::addColumn<bool>("startWithFamily");
        QTest::addColumn<QString>("shownFirst");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<bool>("storedFamily");
        QTest::newRow("app default kept") << false << "<App Default>" << "<App Default>" << false;
        QTest::newRow("type picked") << false << "<App Default>" << "Family" << true;
        // The group starts with the id of "Family", so the box first shows that name; picking the
        // default must bring the stored value back to -1.
        QTest::newRow("back to app default") << true << "Family" << "<App Default>" << false;
    }
    void default_prayer_type()
    {
        QFETCH(bool, startWithFamily);
        QFETCH(QString, shownFirst);
        QFETCH(QString, picked);
        QFETCH(bool, storedFamily);
        m_group->set_prayer_type(startWithFamily ? m_familyId : -1);
        Hosted h = hosted();
        ZQComboBoxQt* box = type_combo(h.page);
        QCOMPARE(box->currentText(), shownFirst);
        // The default entry comes last, after the types, so its row number is not the -1 that gets
        // stored.
        QCOMPARE(box->itemText(box->count() - 1), QString("<App Default>"));
        box->setCurrentIndex(box->findText(picked));
        // With false the fields go into the group without a commit, which is enough for the check
        // on m_group.
        QCOMPARE(h.page->save_changes(false), ZQErrC_ok);
        QCOMPARE(m_group->prayer_type(), storedFamily ? m_familyId : -1);
    }

    void schedule_kind_data()
    {
        QTest::addColumn<bool>("repeating");
        QTest::addColumn<QString>("kind");
        QTest::newRow("urgency") << false << "Urgency";
        QTest::newRow("repeat rule") << true << "Schedule";
    }
    void schedule_kind()
    {
        QFETCH(bool, repeating);
        QFETCH(QString, kind);
        ZQDPrayerSchedule& schedule = m_group->edit_schedule();
        if (repeating) {
            // An empty rule always prepares.
            (void)schedule.repeat().set_config(&schedule);
            QCOMPARE(schedule.repeat().parse(Weekly), ZQErrC_ok);
        }
        Hosted h = hosted();
        QCOMPARE(text_of(h.page, "scheduleLabel"), kind);
        // The text of a rule is compared with the schedule's own description. Only the urgency,
        // 5.0 in a new group, has a fixed text to check below.
        QCOMPARE(text_of(h.page, "scheduleField").toStdString(), schedule.describe());
        if (!repeating)
            QCOMPARE(text_of(h.page, "scheduleField"), QString("5.0"));
    }

    // F6 writes the fields first; the schedule editor opens as a page beside
    // this one, so the redraw right after still shows the old schedule and
    // the next one shows the new.
    void f6_on_a_page_stack()
    {
        Hosted h = hosted();
        ZQWidgetMgrQt stack;
        h.page->set_widget_mgr(&stack);
        // press_f6 sets the focus, which a widget receives only while its window is active.
        QVERIFY(QTest::qWaitForWindowActive(h.host.get()));
        retype(h.page->findChild<QLineEdit*>("nameField"), "Youth group");
        type_combo(h.page)->setCurrentIndex(type_combo(h.page)->findText("Family"));
        h.page->findChild<QCheckBox*>("applyCheckbox")->setChecked(true);
        press_f6(h.page);
        // The test has not called save_changes, so these three values can only have been written
        // by the F6 handling.
        QCOMPARE(m_group->summary(), std::string("Youth group"));
        QCOMPARE(m_group->prayer_type(), m_familyId);
        QVERIFY(m_group->use_schedule());
        QCOMPARE(stack.page_count(), 1);
        auto* editor = qobject_cast<ZQDPrayerScheduleEditQt*>(stack.top_page());
        QVERIFY(editor);
        QCOMPARE(text_of(h.page, "scheduleField"), QString("5.0"));
        retype(editor->findChild<QLineEdit*>("urgencyField"), "8");
        editor->ok_pressed();
        QCOMPARE(text_of(h.page, "scheduleField"), QString("5.0"));
        QCOMPARE(h.page->do_update_display(), ZQErrC_ok);
        QCOMPARE(text_of(h.page, "scheduleField"), QString("8.0"));
        // The editor may leave the stack only once events have run, so the count is waited for and
        // not read at once.
        QVERIFY(wait_for([&] { return stack.page_count() == 0; }));
        // The stack is a local declared after h and is destroyed before the page, which must not
        // keep a pointer to it.
        h.page->set_widget_mgr(nullptr);
    }

    // Without a stack the editor runs modally: the redraw after it shows
    // the new schedule at once.
    void f6_without_a_stack()
    {
        Hosted h = hosted();
        QVERIFY(QTest::qWaitForWindowActive(h.host.get()));
        std::string nameWhenAsked;
        // Set up before the key press, because press_f6 does not return until the modal editor has
        // closed. The name is read while the editor is open, which proves that the fields were
        // written before it opened.
        when_modal<ZQDPrayerScheduleEditQt>([&](ZQDPrayerScheduleEditQt* e) {
            nameWhenAsked = m_group->summary();
            retype(e->findChild<QLineEdit*>("urgencyField"), "3");
            QTest::mouseClick(bar_button(e, "Save your"), Qt::LeftButton);
        });
        retype(h.page->findChild<QLineEdit*>("nameField"), "Youth group");
        press_f6(h.page);
        QCOMPARE(nameWhenAsked, std::string("Youth group"));
        QCOMPARE(text_of(h.page, "scheduleField"), QString("3.0"));
        QCOMPARE(m_group->schedule().urgency(), 3.0);
    }

    // Only the closing save commits, as "Edit Group"; the page's own OK saves
    // and hands on to the host.
    void commits_only_when_closing()
    {
        Hosted h = hosted();
        retype(h.page->findChild<QLineEdit*>("nameField"), "Renamed");
        click(host_button(h, "Save your"));
        QCOMPARE(h.host->oks, 1);
        QCOMPARE(m_group->summary(), std::string("Renamed"));
        // The new name is in the group by now, yet the undo label shows that no "Edit Group" step
        // was committed.
        QVERIFY(m_zuvor.db->undo_label() != "Edit Group");
        click(host_button(h, "Throw away"));
        QCOMPARE(h.host->cancels, 1);
        QCOMPARE(h.page->save_changes(true), ZQErrC_ok);
        QCOMPARE(m_zuvor.db->undo_label(), std::string("Edit Group"));
        QCOMPARE(QString::fromStdString(h.page->manual()), QString("prayer_group_edit.html"));
        const int id = m_group->id();
        // A second database object reads the name from the file, so the check does not rest on the
        // group in memory. The id is taken beforehand and used from here on in place of m_group.
        std::unique_ptr<ZQZuvor> back = m_zuvor.reopened();
        QVERIFY(back);
        QCOMPARE(back->person_mgr().find_group(id)->summary(), std::string("Renamed"));
        // The reopened database takes the old one's place and gets an edit on the group, so
        // cleanup finds an open database to close.
        m_zuvor.db = std::move(back);
        ZQ_EXPECT_OK(m_zuvor.db->begin_edit(id, false, -1));
    }

    void picture()
    {
        ZQDPrayerSchedule& schedule = m_group->edit_schedule();
        // An empty rule always prepares.
        (void)schedule.repeat().set_config(&schedule);
        QCOMPARE(schedule.repeat().parse(Weekly), ZQErrC_ok);
        schedule.set_decrement(1);
        m_group->set_prayer_type(m_familyId);
        m_group->set_use_schedule(true);
        Hosted h = hosted();
        h.host->resize(378, 563);
        QVERIFY(zq_save_screen(h.host.get(), screen_name("ZQDGroupEditQt")));
    }
    void picture_at_scale_125()
    {
        // A run with the suffix set skips this test, so a scaled run cannot start another one.
        if (!qgetenv("ZQ_SCREEN_SUFFIX").isEmpty())
            QSKIP("this is that run");
        // The test is named by a string, so a new name for picture has to be changed here too.
        QCOMPARE(run_at_scale_125("picture"), 0);
    }
};

// The test class is defined in this source file, so its moc output is included below; without it
// the meta-object would be missing at link time.
QTEST_MAIN(TestDGroupEdit)
#include "tst_dgroupeditqt.moc"
