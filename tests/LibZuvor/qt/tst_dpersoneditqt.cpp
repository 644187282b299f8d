/*
 * Drives the person editor page through its widgets and checks what reaches the person record, the
 * undo history and the screen. For each test, init opens a database, adds Ann Smith and puts that
 * person in edit, and cleanup fails the test if an error was shown. Most tests prepare m_person,
 * call hosted() to put the page in a window, change fields, call save_changes and read m_person
 * back. That order matters, because hosted() fills the page from the person as it stands at that
 * moment.
 */
#include "tests/support/ZQTestSupport.h"
#include "tests/LibZuvor/qt/prayer/PrayerScreenTest.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/qt/ZQDateRepeatQt.h"
#include "LibGui/qt/ZQSelectListQt.h"
#include "LibZuvor/qt/ZQDPersonEditQt.h"

#include <QCheckBox>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

// Every Monday at 09:00.
const char* const Weekly = "T=3@N=1@D=1@A=32400;";
// Default prompt of hosted() and also the "given" row of prompt_data, so the label is checked
// against the very text the page got.
const char* const Prompt = "Who are we praying for today?";

// Matches the object name and the type, where a subclass counts too: "encouragementField" is found
// here as a QLineEdit and in frequency_button as a ZQLineEditQt. An unknown name gives null.
QLineEdit* field(QWidget* page, const char* name) { return page->findChild<QLineEdit*>(name); }
ZQSelectListQt* group_list(QWidget* page) { return page->findChild<ZQSelectListQt*>("groupList"); }

// Clicks the middle of column 0, the "Member?" column. The click goes to the viewport because that
// is where an item view takes its mouse input, and the row must be laid out for visualRect to give
// a place.
void tick_row(ZQSelectListQt* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->model()->index(row, 0)).center());
}

} // namespace

// Qt Test runs the private slots in order, with init and cleanup around each test and around each
// row of a _data function, so no row sees the changes of the one before.
class TestDPersonEdit : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    PrayerZuvor m_zuvor;
    // Set anew by init and never deleted here. It belongs to the open database, so it must not be
    // used after cleanup closes that.
    ZQDPerson* m_person = nullptr;

    // Adding the page to the host's layout makes it a child of the host, so the page is a plain
    // pointer that lives only as long as the host does.
    struct Hosted {
        std::unique_ptr<RecordingHost> host;
        ZQDPersonEditQt* page;
    };
    Hosted hosted(const std::string& prompt = Prompt)
    {
        Hosted h;
        h.host.reset(new RecordingHost);
        h.page = new ZQDPersonEditQt(m_zuvor.db.get(), m_person, prompt, false, h.host.get());
        h.host->layout()->addWidget(h.page);
        h.host->layout()->addWidget(h.host->bar);
        h.host->resize(500, 560);
        // Needed for the visibility checks: isVisible is true only when the parents are shown as
        // well. Mouse clicks also need the geometry that showing brings.
        h.host->show();
        ZQ_EXPECT_OK(h.page->do_update_display());
        return h;
    }
    // Call this before hosted(), as the page shows the description of the rule when it is filled.
    void weekly()
    {
        // An empty rule always prepares.
        (void)m_person->encouragement().set_config(m_person);
        QCOMPARE(m_person->encouragement().parse(Weekly), ZQErrC_ok);
    }

private slots:
    void initTestCase() { QVERIFY(m_home.set_up("tst_dpersoneditqt")); }
    void init()
    {
        install_screen_hooks();
        // The reminder test expects a fixed day as today, so the clock is put back before each
        // test.
        m_home.reset_clock();
        QVERIFY(m_zuvor.open(m_home.next_path()));
        m_person = m_zuvor.add_person("Ann Smith");
        QVERIFY(m_person && m_zuvor.commit());
        // The new person is committed before the edit begins, so an edit is under way when the
        // test starts and the adding is not part of it.
        QCOMPARE(m_zuvor.db->begin_edit(m_person->id(), false, -1), ZQErrC_ok);
    }
    void cleanup()
    {
        end_driving();
        QCOMPARE(ShownErrors::count(), 0);
        // Empty hooks replace the ones from install_screen_hooks; init installs those again for
        // the next test.
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQError::instance()->clear();
        QCOMPARE(m_zuvor.db->close(), ZQErrC_ok);
    }

    void prompt_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::newRow("given") << Prompt;
        QTest::newRow("empty") << "";
    }
    void prompt()
    {
        QFETCH(QString, prompt);
        Hosted h = hosted(prompt.toStdString());
        QLabel* label = h.page->findChild<QLabel*>("addLabel");
        QCOMPARE(label->isVisible(), !prompt.isEmpty());
        if (!prompt.isEmpty())
            QCOMPARE(label->text(), prompt);
        // The one name given to add_person arrives in two parts: "Ann Smith" shows as "Ann" and
        // "Smith".
        QCOMPARE(field(h.page, "firstNameField")->text(), QString("Ann"));
        QCOMPARE(field(h.page, "surnameField")->text(), QString("Smith"));
        QCOMPARE(QString::fromStdString(h.page->manual()), QString("person_edit.html"));
    }

    // Names lose the white space at their ends; e-mail and link stay as typed.
    void fields_saved()
    {
        Hosted h = hosted();
        // The space inside "Mary Ann" has to survive the trimming. The text is set and not typed,
        // since a Tab key would move the focus instead of entering a tab.
        field(h.page, "firstNameField")->setText(" \tMary Ann\n ");
        field(h.page, "surnameField")->setText("  Jones\t");
        retype(field(h.page, "emailField"), " mary@example.org");
        retype(field(h.page, "urlField"), "mailto:$<Email>?subject=Hi ");
        QCOMPARE(h.page->save_changes(false), ZQErrC_ok);
        QCOMPARE(m_person->first_name(), std::string("Mary Ann"));
        QCOMPARE(m_person->surname(), std::string("Jones"));
        QCOMPARE(m_person->email(), std::string(" mary@example.org"));
        // The substitute is stored as typed: $<Email> is not replaced by the address when the link
        // is saved.
        QCOMPARE(m_person->contact_url(), std::string("mailto:$<Email>?subject=Hi "));
        QCOMPARE(field(h.page, "urlField")->toolTip(),
                 QString("A URL that can be opened to contact a person, including these substitutes.\n"
                         "$<FirstName> The person's first name.\n"
                         "$<LastName>  The person's last name.\n"
                         "$<FullName>  The person's full name.\n"
                         "$<Email>     The person's email address.\n"
                         "$<Details>   Additional details including an event name.\n"));
        // Saved again unchanged, nothing is marked.
        const auto stamp = m_person->last_update();
        QCOMPARE(h.page->save_changes(false), ZQErrC_ok);
        QCOMPARE(m_person->last_update(), stamp);
    }

    // The reminder follows the frequency: a repeating one without a date
    // starts today when reminders are on, one that does not repeat has none.
    void reminder_data()
    {
        QTest::addColumn<bool>("repeating");
        QTest::addColumn<bool>("contact");
        // A word that reminder() turns into a check. "none" accepts either a date that is not
        // valid or the end of time, while "end of time" accepts only the latter.
        QTest::addColumn<QString>("reminder");
        QTest::newRow("repeating, reminders on") << true << true << "today";
        QTest::newRow("repeating, reminders off") << true << false << "none";
        QTest::newRow("not repeating, reminders on") << false << true << "end of time";
        QTest::newRow("not repeating, reminders off") << false << false << "end of time";
    }
    void reminder()
    {
        QFETCH(bool, repeating);
        QFETCH(bool, contact);
        QFETCH(QString, reminder);
        if (repeating)
            weekly();
        Hosted h = hosted();
        QCOMPARE(field(h.page, "encouragementField")->text().toStdString(),
                 m_person->encouragement().describe(m_person));
        h.page->findChild<QCheckBox*>("contactCheckbox")->setChecked(contact);
        QCOMPARE(h.page->save_changes(false), ZQErrC_ok);
        QCOMPARE(m_person->contact(), contact);
        const ZQDate& at = m_person->reminder();
        // The day expected as today, 9 February 2026, is a Monday, so the weekly rule falls on it.
        // The reminder is still the start of that day, not the 09:00 of the rule.
        if (reminder == "today")
            QVERIFY(at == ZQDate(2026, 2, 9, 0, 0, 0, 0, 0));
        else if (reminder == "end of time")
            QVERIFY(at.is_end_of_time());
        else
            QVERIFY(!at.is_valid() || at.is_end_of_time());
    }

    // The saved order is that of the ticks, not of the rows. Choir starts ticked in row 1 and is
    // taken off, then row 2 (Youth) and row 0 (Home group) are ticked, which gives Youth, Home
    // group.
    void groups_in_tick_order()
    {
        ZQDGroup* home = m_zuvor.add_group("Home group");
        ZQDGroup* choir = m_zuvor.add_group("Choir");
        ZQDGroup* youth = m_zuvor.add_group("Youth");
        QVERIFY(home && choir && youth);
        m_person->set_groups({choir->id()});
        Hosted h = hosted();
        ZQSelectListQt* list = group_list(h.page);
        QVERIFY(list->isVisible());
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(list->headerItem()->text(0), QString("Member?"));
        QCOMPARE(list->headerItem()->text(1), QString("Group Name"));
        tick_row(list, 1); // off
        tick_row(list, 2);
        tick_row(list, 0);
        QCOMPARE(h.page->save_changes(false), ZQErrC_ok);
        QCOMPARE(m_person->groups(), (std::vector<int>{youth->id(), home->id()}));
    }

    void no_groups_no_list()
    {
        // No group exists in this test, so the id refers to nothing. Saving drops such a
        // membership even though the list that would show it is hidden.
        m_person->set_groups({4242});
        Hosted h = hosted();
        QVERIFY(!group_list(h.page)->isVisible());
        QCOMPARE(h.page->save_changes(false), ZQErrC_ok);
        QVERIFY(m_person->groups().empty());
    }

    // Only the closing save commits; the page's own OK without a host saves
    // the fields and commits nothing.
    void commits_only_when_closing()
    {
        ZQDPersonEditQt page(m_zuvor.db.get(), m_person, Prompt, false, nullptr);
        QVERIFY(!page.edit_host());
        ZQ_EXPECT_OK(page.do_update_display());
        page.show();
        field(&page, "firstNameField")->setText("Annie");
        page.ok_pressed();
        QCOMPARE(m_person->first_name(), std::string("Annie"));
        // The person already reads "Annie" here, so the undo label is what shows that nothing was
        // committed yet.
        QVERIFY(m_zuvor.db->undo_label() != "Edit Person");
        QCOMPARE(page.save_changes(true), ZQErrC_ok);
        QCOMPARE(m_zuvor.db->undo_label(), std::string("Edit Person"));
    }

    void return_moves_no_focus()
    {
        Hosted h = hosted();
        // A widget has the focus only while its window is active, so the focus checks must wait
        // for that.
        QVERIFY(QTest::qWaitForWindowActive(h.host.get()));
        QCOMPARE(h.page->focus_first_field(), ZQErrC_ok);
        QLineEdit* first = field(h.page, "firstNameField");
        QVERIFY(first->hasFocus());
        QTest::keyClick(first, Qt::Key_Return);
        QVERIFY(first->hasFocus());
    }

    // The frequency button opens the repeat dialog on the person's rule.
    void frequency_button()
    {
        Hosted h = hosted();
        bool asked = false;
        // Set up before the click, because the click returns only after the dialog has been
        // closed; asked is checked straight after it.
        when_modal<ZQDateRepeatQt>([&](ZQDateRepeatQt* d) {
            asked = true;
            QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
        });
        auto* edit = h.page->findChild<ZQLineEditQt*>("encouragementField");
        QVERIFY(edit->icon_button() && edit->icon_button()->isVisible());
        QTest::mouseClick(edit->icon_button(), Qt::LeftButton);
        QVERIFY(asked);
        // The rule cannot be typed into the field, which leaves the button as the way to change
        // it.
        QVERIFY(edit->isReadOnly());
    }

    void picture()
    {
        ZQDGroup* home = m_zuvor.add_group("Home group");
        ZQDGroup* choir = m_zuvor.add_group("Choir");
        QVERIFY(home && choir && m_zuvor.add_group("Missionaries"));
        // Two groups out of three, so that the picture shows both ticked and unticked rows.
        m_person->set_groups({home->id(), choir->id()});
        m_person->set_email("ann.smith@example.org");
        m_person->set_contact_url("mailto:$<Email>");
        m_person->set_contact(true);
        weekly();
        Hosted h = hosted();
        QVERIFY(zq_save_screen(h.host.get(), screen_name("ZQDPersonEditQt")));
    }
    void picture_at_scale_125()
    {
        // With the suffix set, this is already the scaled run, and going on would start another
        // one from within it.
        if (!qgetenv("ZQ_SCREEN_SUFFIX").isEmpty())
            QSKIP("this is that run");
        QCOMPARE(run_at_scale_125("picture"), 0);
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(TestDPersonEdit)
#include "tst_dpersoneditqt.moc"
