/*
 * Drives the weekly timesheet page with simulated mouse and keyboard input and compares its table
 * with the figures held in the zuvor. A SheetFixture sets up the data and the page; a test then
 * calls show(), which works out the free time and fills the table, before it reads or types in
 * cells. Typed figures stay in the page's own timesheet until they are submitted, so stored()
 * loads a second timesheet to tell what was written from what was merely typed. Where a message
 * box is expected, its answer is registered before the step that opens it, because the box can
 * hold that step up until it closes.
 */
#include "tests/AppVEDariruZozod/zuvor/ActionTestZuvor.h"
#include "tests/AppVEDariruZozod/qt/DayTypeDialogTest.h"
#include "tests/AppVEDariruZozod/qt/ImportTemplateTest.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/support/ZQTestClock.h"
#include "LibDate/dateset/ZQDateSet.h"
#include "AppVEDariruZozod/qt/TimesheetQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/Timesheet.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest/QtTest>
#include <optional>
#include <csignal>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace ZQTarvel;

namespace {

// In seconds, the unit the durations here are built from: 90 * Minute is 5400, which the page
// shows as 01:30:00.
constexpr int Minute = 60;

// A data file under the fixed clock with Ann's week of Monday 8 June 2026:
// "Fit the mast" (90 minutes recorded on Tuesday) and "Paint the hull"
// (nothing yet), both hers, and Bob's "Sweep"; her working days are Monday
// to Friday. Committed as "Setup". The page shows Ann's week.
struct SheetFixture
{
    // A failing QVERIFY or QCOMPARE here only returns from the constructor, so the test body would
    // still run, with a half-built fixture. The recording is made before write_session so that it
    // belongs to "Setup", and the user is set in data before the page that reads it is created.
    SheetFixture() : data(0)
    {
        z = home.fresh({"Fit the mast", "Paint the hull", "Sweep"}, false);
        QVERIFY(z);
        ann = person("Ann");
        bob = person("Bob");
        give("Fit the mast", ann);
        give("Paint the hull", ann);
        give("Sweep", bob);
        QCOMPARE(zuvor().ensure_defaults(), int(ZQErrC_ok));
        record("Fit the mast", 1, 10, 90, ann);
        QCOMPARE(zuvor().write_session("Setup"), int(ZQErrC_ok));
        data.set_user(ann);
        page.reset(new TimesheetQt(&zuvor(), &data, nullptr));
        page->timesheet().set_period(day2026(6, 8), 7);
    }
    [[nodiscard]] int person(const std::string& name) { return add_person(zuvor(), name); }
    void give(const std::string& title, int who)
    {
        ZuvorEntry* e = z->entry(title);
        e->set_person(who);
        // The calculated half of the pair is set by hand to the same id, so a reader of either
        // half finds the same person.
        e->person_pair().calc = who;
    }
    // Minutes on the entry on day d of the week (0 Monday) from the hour, in UTC.
    void record(const std::string& title, int day, int hour, int minutes, int who)
    {
        // The day is added to the 8th: day 1 at hour 10 for 90 minutes gives a session on Tuesday
        // 9 June from 10:00 to 11:30. The entry must already exist under this title.
        const ZQDate from = day2026(6, 8 + day, hour);
        z->entry(title)->get_spent().edit_sessions().insert(
            ZQDateSlot(from, from + ZQDuration(minutes * Minute), false), who);
    }
    // Shows the page as the window does, with the person's free time worked out.
    void show()
    {
        // The range runs from Monday to the following Monday, the same seven days as the page's
        // period. It is worked out for Ann even when a test has switched the page to someone else,
        // so tests of the day colours need Ann's sheet.
        QCOMPARE(zuvor().compute_resource_free_time(*zuvor().find_resource(ann), day2026(6, 8), day2026(6, 15)),
                 int(ZQErrC_ok));
        // Resizing to the present size moves nothing, but it marks the size as explicitly set, and
        // Qt's show() then leaves it alone instead of adjusting it to the size hint.
        page->resize(page->size());
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        page->activateWindow();
        QCOMPARE(page->do_update_display(), int(ZQErrC_ok));
    }
    // What the zuvor holds for the person's week, loaded afresh.
    ZQDuration stored(const std::string& title, int day, int who) const
    {
        // A separate Timesheet filled from the zuvor cannot see figures that are only typed in the
        // page, so a changed result here proves that a submit has written.
        Timesheet sheet;
        sheet.set_period(day2026(6, 8), 7);
        sheet.set_user(who);
        // The function returns a value, so it cannot use QVERIFY. It reports trouble as a negative
        // duration instead, -1 when loading fails and -2 when no row has the title; neither can
        // equal the zero or positive figures the tests expect.
        if (sheet.fill(zuvor()) != 0)
            return ZQDuration(-1);
        for (int r = 0; r < sheet.row_count(); ++r)
            if (sheet.row(r)->m_title == title)
                return sheet.row(r)->m_value[static_cast<size_t>(day)];
        return ZQDuration(-2);
    }
    Zuvor& zuvor() const { return z->zuvor; }
    QTableWidget* table() const { return page->table(); }
    // Titles are in the vertical header, not in a column. The index found also serves for
    // timesheet().row(), since entry rows come in the same order in both; the last table row,
    // "Total", has no such counterpart. The result is -1 when the title is not shown.
    int row_of(const QString& title) const
    {
        for (int r = 0; r < table()->rowCount(); ++r)
            if (table()->verticalHeaderItem(r) && table()->verticalHeaderItem(r)->text() == title)
                return r;
        return -1;
    }
    QString cell(int row, int column) const
    {
        // A cell with no item reads as "(none)", so a test that expects an empty string also
        // proves that the item exists and is blank.
        const QTableWidgetItem* item = table()->item(row, column);
        return item ? item->text() : QString("(none)");
    }
    QPushButton* button(const char* name) const { return page->findChild<QPushButton*>(name); }

    // Members are destroyed in reverse order: the page goes first, then the data and the zuvor it
    // was given pointers to, and the home directory object last. Moving page above data or z would
    // leave it with dangling pointers during its destruction.
    ActionTestHome home;
    std::unique_ptr<ActionZuvor> z;
    ZuvorQtData data;
    std::unique_ptr<TimesheetQt> page;
    int ann = -1;
    int bob = -1;
};

void click_cell(QTableWidget* table, int row, int column)
{
    // visualItemRect gives viewport coordinates, so the click is sent to the viewport and not to
    // the table. A failed check leaves only this helper; the calling test goes on.
    QTableWidgetItem* item = table->item(row, column);
    QVERIFY(item);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualItemRect(item).center());
}

// Types the text over the cell's figure and ends with Enter; an empty text clears it.
void type_in_cell(QTableWidget* table, int row, int column, const QString& text)
{
    // A message box that just closed may have left the page inactive.
    table->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(table->window()));
    table->setFocus();
    // The click makes the cell current, F2 then opens the editor on the current cell, and the
    // editor takes the keyboard focus, which is how it is found below. The row is checked in
    // between so that the text cannot land in another row unnoticed.
    click_cell(table, row, column);
    QCOMPARE(table->currentRow(), row);
    QTest::keyClick(table, Qt::Key_F2);
    QLineEdit* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    // Typing an empty string sends no keys and would leave the selected figure in place, so
    // clearing needs a real Delete.
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    else
        QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits the editor's text from the event queue.
    QTRY_VERIFY(!QApplication::focusWidget() || !qobject_cast<QLineEdit*>(QApplication::focusWidget()));
}

} // namespace

// Test functions with a matching "_data" slot run once per row of that slot, and init() and
// cleanup() surround each run, so no fixture or clock carries over from one row to the next.
class TestTimesheetQt : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private Q_SLOTS:
    void initTestCase() { start_calendar_dialog_tests("tst_timesheetqt"); }
    // Fixed for each test; a fixture's own clock nests inside it.
    void init() { m_clock.emplace(day2026(6, 10, 12)); }
    void cleanup() { m_clock.reset(); }

    void a_person_without_entries_shows_blank_totals()
    {
        SheetFixture f;
        // The user is switched in the shared data after the page was built for Ann, so this also
        // checks that the page takes up the new person when it is displayed. With no entries only
        // the totals row is left, with seven days and the week's total making eight columns.
        f.data.set_user(f.person("Nobody"));
        f.show();
        QCOMPARE(f.page->objectName(), QString("TimesheetQt"));
        QCOMPARE(f.page->windowTitle(), QString("User Timesheet"));
        QCOMPARE(f.table()->rowCount(), 1);
        QCOMPARE(f.table()->columnCount(), 8);
        QCOMPARE(f.table()->verticalHeaderItem(0)->text(), QString("Total"));
        QCOMPARE(f.table()->horizontalHeaderItem(7)->text(), QString("Total"));
        QCOMPARE(f.table()->horizontalHeaderItem(0)->text(), qs(day2026(6, 8).format("%D")));
        for (int c = 0; c < 8; ++c)
            QCOMPARE(f.cell(0, c), QString());
        QVERIFY(!f.button("submitButton")->isEnabled());
        // An icon whose image cannot be loaded gives a null pixmap; the button's name is passed on
        // so that a failure says which one it was.
        for (const char* name : {"lastWeekButton", "nextWeekButton", "submitButton", "closeButton"})
            QVERIFY2(!f.button(name)->icon().pixmap(24, 24).isNull(), name);
        std::ostringstream dump;
        f.page->dump(dump, 0);
        QVERIFY(qs(dump.str()).startsWith("TimesheetQt"));
        QVERIFY2(qs(dump.str()).contains("startDate"), dump.str().c_str());
    }

    // Hours are not carried over into days: 26 * 3600 is 93600 seconds and reads 26:00:00. Zero
    // and negative figures both come out blank.
    void figures_show_in_hours_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("shown");
        QTest::newRow("90 minutes") << 90 * Minute << "01:30:00";
        QTest::newRow("a day and two hours") << 26 * 3600 << "26:00:00";
        QTest::newRow("zero") << 0 << "";
        QTest::newRow("less than zero") << -3600 << "";
    }
    void figures_show_in_hours()
    {
        QFETCH(int, seconds);
        QFETCH(QString, shown);
        SheetFixture f;
        f.show();
        const int r = f.row_of("Paint the hull");
        TimesheetRow* row = f.page->timesheet().row(r);
        // Loaded and updated figures are set together, so the value does not count as a change
        // typed by the user.
        row->m_value[3] = row->m_updated[3] = ZQDuration(seconds);
        QCOMPARE(f.page->fill_table(true), int(ZQErrC_ok));
        // Column 3 is Thursday, where no other entry has time, and this row has no other figure.
        // The cell, the row's total in column 7 and the day's total in row 2 must therefore show
        // the same text, blank ones included.
        QCOMPARE(f.cell(r, 3), shown);
        QCOMPARE(f.cell(r, 7), shown);
        QCOMPARE(f.cell(2, 3), shown);
    }

    void typing_a_figure_updates_the_totals()
    {
        SheetFixture f;
        f.show();
        const int mast = f.row_of("Fit the mast");
        const int hull = f.row_of("Paint the hull");
        QCOMPARE(f.cell(mast, 1), QString("01:30:00"));
        QCOMPARE(f.cell(2, 7), QString("01:30:00"));
        type_in_cell(f.table(), hull, 0, "1:30");
        // Right after Enter the cell still shows the text as typed, while the totals are already
        // recalculated and formatted: 90 minutes here plus the 90 recorded on Tuesday make
        // 03:00:00 for the week.
        QCOMPARE(f.cell(hull, 0), QString("1:30"));
        QCOMPARE(f.cell(2, 0), QString("01:30:00"));
        QCOMPARE(f.cell(hull, 7), QString("01:30:00"));
        QCOMPARE(f.cell(2, 7), QString("03:00:00"));
        QVERIFY(f.button("submitButton")->isEnabled());
        QVERIFY(save_screen(f.page.get(), "timesheet"));
        // Wide enough to show the whole week with its free weekend.
        f.page->resize(1100, 400);
        QVERIFY(save_screen(f.page.get(), "timesheet_week"));
        // Selecting another cell makes the page rewrite the edited one in its standard form, so
        // "1:30" turns into "01:30:00".
        click_cell(f.table(), hull, 2);
        QCOMPARE(f.cell(hull, 0), QString("01:30:00"));
        // Back to what was loaded: nothing to submit.
        type_in_cell(f.table(), hull, 0, "");
        QVERIFY(!f.button("submitButton")->isEnabled());
        // "90m" is 5400 seconds, equal to the figure loaded for Tuesday. Changes are thus judged
        // by duration and not by text, and the button stays disabled.
        type_in_cell(f.table(), mast, 1, "90m");
        QVERIFY(!f.button("submitButton")->isEnabled());
        QCOMPARE(f.stored("Paint the hull", 0, f.ann), ZQDuration());
    }

    void days_without_free_time_are_grey_and_totals_apart()
    {
        SheetFixture f;
        f.show();
        const int mast = f.row_of("Fit the mast");
        QCOMPARE(f.table()->item(mast, 0)->background().color(), QColor(255, 255, 255));
        // Columns 5 and 6 are Saturday and Sunday, on which Ann has no free time. This depends on
        // the free time worked out in show().
        QCOMPARE(f.table()->item(mast, 5)->background().color(), QColor(240, 240, 240));
        QCOMPARE(f.table()->item(mast, 6)->background().color(), QColor(240, 240, 240));
        // One sample of each kind of total: a row's, a day's and the whole week's. Having no item
        // flags, they can be neither selected nor edited, which is why the click on one below
        // emits no idSelected.
        for (const QTableWidgetItem* total : {f.table()->item(mast, 7), f.table()->item(2, 1), f.table()->item(2, 7)}) {
            QCOMPARE(total->background().color(), QColor(240, 240, 150));
            QCOMPARE(total->foreground().color(), QColor(50, 50, 255));
            QCOMPARE(total->flags(), Qt::ItemFlags(Qt::NoItemFlags));
        }
        QSignalSpy selected(f.page.get(), &TimesheetQt::idSelected);
        QTest::mouseClick(f.table()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          f.table()->visualItemRect(f.table()->item(2, 1)).center());
        QCOMPARE(selected.count(), 0);
        click_cell(f.table(), mast, 1);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).value<ZQId>().m_id, f.z->id("Fit the mast"));
    }

    // Carl starts after the week, Dora left before it, Eve left on its Monday.
    void the_person_combo_offers_who_works_that_week()
    {
        SheetFixture f;
        const int carl = f.person("Carl");
        // The week runs from 8 June 00:00 to 15 June 00:00. Carl's start on the 15th at 09:00
        // falls after it and Dora's end on the 7th at 12:00 before it, while Eve's end on the 8th
        // at 12:00 still overlaps it by half a day.
        f.zuvor().find_resource(carl)->set_start_date(day2026(6, 15, 9));
        const int dora = f.person("Dora");
        f.zuvor().find_resource(dora)->set_end_date(day2026(6, 7, 12));
        const int eve = f.person("Eve");
        f.zuvor().find_resource(eve)->set_end_date(day2026(6, 8, 12));
        f.give("Sweep", dora);
        // Set on the page's timesheet directly, so the shared data still names Ann. The page then
        // shows someone the combo does not offer: Dora is missing from the list, yet user_id() and
        // the rows remain hers.
        f.page->timesheet().set_user(dora);
        f.show();
        QComboBox* combo = f.page->findChild<QComboBox*>("userCombo");
        QStringList offered;
        for (int i = 0; i < combo->count(); ++i)
            offered << combo->itemText(i);
        QCOMPARE(offered, (QStringList{"Ann", "Bob", "Default", "Eve"}));
        QCOMPARE(f.page->user_id(), dora);
        QVERIFY(f.row_of("Sweep") >= 0);
        QCOMPARE(f.row_of("Fit the mast"), -1);
    }

    void a_step_with_changes_asks_first_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("answer");
        // Three steps times four answers give twelve runs, tagged for example "next week, Submit".
        for (const char* step : {"next week", "another person", "close"})
            for (const char* answer : {"Submit", "Discard", "Cancel", "Escape"})
                QTest::newRow(qPrintable(QString("%1, %2").arg(step, answer))) << step << answer;
    }
    void a_step_with_changes_asks_first()
    {
        QFETCH(QString, step);
        QFETCH(QString, answer);
        SheetFixture f;
        f.show();
        const int hull = f.row_of("Paint the hull");
        type_in_cell(f.table(), hull, 0, "2:00");
        QSignalSpy closed(f.page.get(), &TimesheetQt::closed);
        QString asked;
        // Registered before the step, because the click or key press below returns only after the
        // box has been answered. If no box appears, asked stays empty and the comparison after the
        // step fails.
        zq_when_modal_shown<ZQMessageBoxQt>([&](ZQMessageBoxQt* box) {
            asked = box->windowTitle() + ": " + box->findChild<QLabel*>("messageField")->text();
            if (answer == "Escape")
                QTest::keyClick(box, Qt::Key_Escape);
            else
                QTest::mouseClick(zq_bar_button(box, answer), Qt::LeftButton);
        });
        if (step == "next week") {
            QTest::mouseClick(f.button("nextWeekButton"), Qt::LeftButton);
        } else if (step == "another person") {
            QComboBox* combo = f.page->findChild<QComboBox*>("userCombo");
            combo->setFocus();
            QTest::keyClick(combo, Qt::Key_Down); // Bob
        } else {
            QTest::mouseClick(f.button("closeButton"), Qt::LeftButton);
        }
        QCOMPARE(asked, QString("Submit Timesheet: The timesheet has been changed. Do you want to:"));
        // Submit and Discard both let the step go ahead and differ only in what is stored: 2:00 is
        // written as 7200 seconds, or the figure stays 0. Cancel and Escape must act alike and
        // stop the step.
        const bool goesOn = answer == "Submit" || answer == "Discard";
        QCOMPARE(f.stored("Paint the hull", 0, f.ann), ZQDuration(answer == "Submit" ? 7200 : 0));
        if (step == "next week")
            QCOMPARE(qs(f.page->timesheet().m_startDate.format("%D")),
                     qs(day2026(6, goesOn ? 15 : 8).format("%D")));
        else if (step == "another person")
            QCOMPARE(f.page->user_id(), goesOn ? f.bob : f.ann);
        else
            QCOMPARE(closed.count(), goesOn ? 1 : 0);
        // Cancelled: the figures and the person they belong to stay as they were.
        if (!goesOn) {
            // In the "another person" case the combo had already moved to Bob when the question
            // came, so it must be put back to Ann. The changes are still pending, so a direct
            // check_changes() asks again and reports the refusal as okCancel.
            QVERIFY(f.page->timesheet().has_changes());
            QCOMPARE(f.cell(hull, 0), QString("2:00"));
            QCOMPARE(f.page->findChild<QComboBox*>("userCombo")->currentText(), QString("Ann"));
            zq_when_modal_shown<ZQMessageBoxQt>([](ZQMessageBoxQt* box) { QTest::keyClick(box, Qt::Key_Escape); });
            QCOMPARE(f.page->check_changes(), int(ZQErrC_okCancel));
        }
    }

    // A full disk: the submit fails, and the step that asked must not take
    // the figures with it.
    void a_failed_submit_stops_the_step()
    {
        SheetFixture f;
        f.show();
        const int hull = f.row_of("Paint the hull");
        type_in_cell(f.table(), hull, 0, "2:00");
        // The error hooks, the file size limit and the signal handler are settings of the whole
        // process. Their old values are kept so that the tests that follow run with the normal
        // ones.
        const ZQErrorGuiHooks oldHooks = ZQError::gui_hooks();
        record_shown_errors();
        struct stat file;
        QCOMPARE(::stat(f.zuvor().session_file().c_str(), &file), 0);
        struct rlimit old;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        struct rlimit full = old;
        // With the limit at the file's present size, a write that would make it grow fails. Only
        // the soft limit is lowered, since an unprivileged process could not raise the hard one
        // again.
        full.rlim_cur = static_cast<rlim_t>(file.st_size);
        // SIGXFSZ ends the process by default; when it is ignored, the write returns an error
        // instead, which the page can then report.
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        zq_when_modal_shown<ZQMessageBoxQt>([&](ZQMessageBoxQt* box) {
            // Lowered only once the box is open, just before Submit is pressed, so that nothing
            // done earlier runs into the limit.
            setrlimit(RLIMIT_FSIZE, &full);
            QTest::mouseClick(zq_bar_button(box, "Submit"), Qt::LeftButton);
        });
        QSignalSpy closed(f.page.get(), &TimesheetQt::closed);
        const int status = f.page->check_changes();
        // Everything is put back before the first comparison, because a failing QCOMPARE returns
        // from the function at once and would skip the restoring.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
        ZQError::set_gui_hooks(oldHooks);
        // A failed submit gives the caller the same code as a cancelled box, so the step stops in
        // both cases. One error is shown, the typed 7200 seconds stay pending and the zuvor still
        // holds nothing for that day.
        QCOMPARE(status, int(ZQErrC_okCancel));
        QCOMPARE(shown_errors().size(), 1);
        QVERIFY(f.page->timesheet().has_changes());
        QCOMPARE(f.page->timesheet().row(hull)->m_updated[0], ZQDuration(7200));
        QCOMPARE(f.stored("Paint the hull", 0, f.ann), ZQDuration());
        QCOMPARE(closed.count(), 0);
        // With room again the same figures go in.
        zq_when_modal_shown<ZQMessageBoxQt>(
            [](ZQMessageBoxQt* box) { QTest::mouseClick(zq_bar_button(box, "Submit"), Qt::LeftButton); });
        QTest::mouseClick(f.button("closeButton"), Qt::LeftButton);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(f.stored("Paint the hull", 0, f.ann), ZQDuration(7200));
    }

    void submit_asks_then_writes_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("Ok") << "Ok";
        QTest::newRow("Cancel") << "Cancel";
    }
    void submit_asks_then_writes()
    {
        QFETCH(QString, answer);
        SheetFixture f;
        f.show();
        const int hull = f.row_of("Paint the hull");
        // Column 4 is Friday, and 45m is 45 * 60 = 2700 seconds, redrawn as 00:45:00 after the
        // submit.
        type_in_cell(f.table(), hull, 4, "45m");
        QString asked;
        zq_when_modal_shown<ZQMessageBoxQt>([&](ZQMessageBoxQt* box) {
            asked = box->findChild<QLabel*>("messageField")->text();
            QTest::mouseClick(zq_bar_button(box, answer), Qt::LeftButton);
        });
        QTest::mouseClick(f.button("submitButton"), Qt::LeftButton);
        QCOMPARE(asked, QString("Are you sure you want to submit this timesheet?"));
        // The answer comes queued once the box has closed.
        QTRY_COMPARE(f.stored("Paint the hull", 4, f.ann), ZQDuration(answer == "Ok" ? 45 * Minute : 0));
        QCOMPARE(f.page->timesheet().has_changes(), answer != "Ok");
        if (answer == "Ok") {
            QCOMPARE(f.zuvor().undo_label(), std::string("Submit Timesheet"));
            // The row is looked up again because the table is redrawn after a submit.
            QCOMPARE(f.cell(f.row_of("Paint the hull"), 4), QString("00:45:00"));
            QVERIFY(!f.button("submitButton")->isEnabled());
        }
    }

    void a_cell_without_a_duration_keeps_its_figure()
    {
        SheetFixture f;
        f.show();
        const int mast = f.row_of("Fit the mast");
        BoxSeen seen;
        // Set up before typing, since the complaint appears while the text is being committed. The
        // refused text is replaced by the earlier figure in the table, and the timesheet's value
        // does not change either.
        answer_box<QWidget>(seen);
        type_in_cell(f.table(), mast, 1, "lots");
        QTRY_COMPARE(seen.count, 1);
        QCOMPARE(seen.title, QString("Timesheet"));
        QVERIFY2(seen.message.contains("\"lots\" is not a length of time"), qPrintable(seen.message));
        QCOMPARE(f.cell(mast, 1), QString("01:30:00"));
        QCOMPARE(f.page->timesheet().row(mast)->m_updated[1], ZQDuration(90 * Minute));
        QVERIFY(!f.button("submitButton")->isEnabled());
        // An emptied cell is a figure of none.
        type_in_cell(f.table(), mast, 1, "");
        // Clearing is accepted as zero, which differs from the 90 minutes loaded, so there is
        // something to submit and no second box appears.
        QCOMPARE(f.page->timesheet().row(mast)->m_updated[1], ZQDuration());
        QVERIFY(f.button("submitButton")->isEnabled());
        QCOMPARE(seen.count, 1);
    }

    void the_window_refresh_keeps_unsubmitted_figures()
    {
        SheetFixture f;
        f.show();
        const int hull = f.row_of("Paint the hull");
        type_in_cell(f.table(), hull, 2, "3:00");
        click_cell(f.table(), hull, 3);
        // This session goes straight into the zuvor, behind the page's back: Thursday 11 June,
        // 09:00 to 09:30. A refresh does not pick it up while typed figures are pending, because
        // loading afresh would overwrite them; once they are discarded, the next refresh shows
        // 00:30:00 and the typed three hours are gone.
        f.record("Fit the mast", 3, 9, 30, f.ann);
        QCOMPARE(f.page->refresh(), int(ZQErrC_ok));
        QCOMPARE(f.cell(hull, 2), QString("03:00:00"));
        QCOMPARE(f.cell(f.row_of("Fit the mast"), 3), QString());
        f.page->timesheet().discard_changes();
        QCOMPARE(f.page->refresh(), int(ZQErrC_ok));
        QCOMPARE(f.cell(f.row_of("Fit the mast"), 3), QString("00:30:00"));
        QCOMPARE(f.cell(hull, 2), QString());
    }
};

// Supplies main() with a QApplication and runs the slots. The moc output is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestTimesheetQt)
#include "tst_timesheetqt.moc"
