/*
 * Drives the date field as a user would, by typing, emptying fields and picking a day in the
 * calendar, and checks the resulting date, the texts, the focus and the number of changed signals.
 * A DateField sets a date style in the locale, then builds the field in a shown window, so each
 * test starts from a fresh field. Setting a date from code must stay silent, while keystrokes and
 * picks must signal. Tests that open the picker prepare a step for it first, since the click on
 * the expand button is what brings it up. The current day comes from the test clock started before
 * the first test.
 */
#include "tests/support/screen/ZQDateInputTest.h"
#include "tests/support/ZQLocaleScope.h"
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQLocale.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQDateSelectQt.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibGui/qt/ZQLineEditQt.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Rows of the locale's table of date styles.
constexpr int DayFirst = 3;      // "%d-%b-%Y"
constexpr int DayFirstShort = 0; // "%d/%m/%y"
constexpr int MonthFirst = 4;    // "%m/%d/%y"
constexpr int YearFirst = 7;     // "%Y-%m-%d"

// The names stand for places from left to right, not for what a place holds. Under MonthFirst the
// widget called "dayField" holds the month, and under YearFirst it holds the year.
const char* const Positions[] = {"dayField", "monthField", "yearField"};

// A date field built under one of the locale's date styles, in a shown window.
struct DateField {
    // Declared first, so the locale scope is in place before the window is made and is released
    // after the window has gone.
    LocaleScope locale{"en_GB"};
    QWidget window;
    ZQDateSelectQt* field = nullptr;

    explicit DateField(int styleRow)
    {
        // The style has to be set before the field is created, as the tests expect the field to be
        // laid out in this order from the start.
        ZQLocale::instance()->set_date_style(styleRow);
        field = new ZQDateSelectQt;
        QVBoxLayout* layout = new QVBoxLayout(&window);
        // The layout belongs to the window, so adding the field makes the window its parent and
        // owner. The raw pointer needs no delete.
        layout->addWidget(field);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    // The position is 0 to 2 and is not checked. The returned edit still belongs to the field.
    ZQLineEditQt* at(int position) const { return field->findChild<ZQLineEditQt*>(Positions[position]); }
    QStringList texts() const { return {at(0)->text(), at(1)->text(), at(2)->text()}; }
    QStringList placeholders() const
    {
        return {at(0)->placeholderText(), at(1)->placeholderText(), at(2)->placeholderText()};
    }
    void type(int position, const QString& keys) const { zq_type_into(at(position), keys); }
    void empty(int position) const { zq_empty_field(at(position)); }
};

} // namespace

class TestDateSelectQt : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
    TestHome m_home;

private Q_SLOTS:
    // Qt Test calls this once before the other tests and skips them if the check fails. The helper
    // receives the empty optional by reference.
    void initTestCase() { QVERIFY(zq_test_start_date_inputs("tst_dateselectqt", m_clock)); }
    // Ends the clock while m_home still exists. Left to the destructor, m_home would go first,
    // being declared later.
    void cleanupTestCase() { m_clock.reset(); }

    void starts_unset_and_empty()
    {
        DateField f(DayFirst);
        QVERIFY(f.field->date().is_unset());
        QCOMPARE(f.texts(), QStringList({"", "", ""}));
        std::ostringstream dump;
        f.field->dump(dump, 0);
        QVERIFY(dump.str().find("ZQDateSelectQt") != std::string::npos);
    }

    void fields_follow_the_locale_order_data()
    {
        QTest::addColumn<int>("styleRow");
        QTest::addColumn<int>("style");
        QTest::addColumn<QStringList>("placeholders");
        QTest::addColumn<QStringList>("texts");
        // The length limit of the first place: 2 for a day or a month, 4 for a year.
        QTest::addColumn<int>("firstLength");
        QTest::newRow("day first") << DayFirst << 1 << QStringList({"DD", "MM", "YYYY"})
                                   << QStringList({"09", "03", "2026"}) << 2;
        QTest::newRow("month first") << MonthFirst << 0 << QStringList({"MM", "DD", "YYYY"})
                                     << QStringList({"03", "09", "2026"}) << 2;
        QTest::newRow("year first") << YearFirst << 2 << QStringList({"YYYY", "MM", "DD"})
                                    << QStringList({"2026", "03", "09"}) << 4;
    }
    void fields_follow_the_locale_order()
    {
        QFETCH(int, styleRow);
        QFETCH(int, style);
        QFETCH(QStringList, placeholders);
        QFETCH(QStringList, texts);
        QFETCH(int, firstLength);
        DateField f(styleRow);
        QCOMPARE(f.field->field_style(), style);
        QSignalSpy changed(f.field, &ZQDateSelectQt::changed);
        // The helper counts months and days from 1, unlike the ZQDate constructor with separate
        // fields, so this is 9 March.
        QCOMPARE(f.field->set_date(zq_tokyo(2026, 3, 9, 18)), int(ZQErrC_ok));
        QCOMPARE(f.placeholders(), placeholders);
        QCOMPARE(f.texts(), texts);
        QCOMPARE(f.at(0)->maxLength(), firstLength);
        // The first and third places add up to 6 characters: 2 and 4 with the year last, 4 and 2
        // with the year first.
        QCOMPARE(f.at(2)->maxLength(), 6 - firstLength);
        QCOMPARE(changed.count(), 0);
        // One row takes the picture, so the other rows don't write to the same name. Posted events
        // are delivered first to let pending layout work finish.
        if (style == 1) {
            QCoreApplication::sendPostedEvents();
            zq_save_screen(&f.window, "date-field");
        }
    }

    void focus_moves_on_when_a_field_is_full_data()
    {
        QTest::addColumn<int>("styleRow");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("focus");
        // Focus moves as soon as no further digit could fit. A day starting with 4 is complete,
        // since 40 is past 31, but 3 may still become 30 or 31. Likewise month 2 is complete,
        // while 1 may become 10, 11 or 12.
        QTest::newRow("day first: day 4 moves") << DayFirst << 0 << "4" << "monthField";
        QTest::newRow("day first: day 3 waits") << DayFirst << 0 << "3" << "dayField";
        QTest::newRow("day first: day 31 moves") << DayFirst << 0 << "31" << "monthField";
        QTest::newRow("day first: month 2 moves") << DayFirst << 1 << "2" << "yearField";
        QTest::newRow("day first: month 1 waits") << DayFirst << 1 << "1" << "monthField";
        // The expected focus is again a place name: after the month in place 0, "monthField" is
        // the second place, which holds the day.
        QTest::newRow("month first: month 2 moves") << MonthFirst << 0 << "2" << "monthField";
        QTest::newRow("month first: month 1 waits") << MonthFirst << 0 << "1" << "dayField";
        QTest::newRow("month first: day 4 moves") << MonthFirst << 1 << "4" << "yearField";
        QTest::newRow("month first: day 3 waits") << MonthFirst << 1 << "3" << "monthField";
        QTest::newRow("year first: 3 digits wait") << YearFirst << 0 << "202" << "dayField";
        QTest::newRow("year first: 4 digits move") << YearFirst << 0 << "2026" << "monthField";
        QTest::newRow("third field never moves") << DayFirst << 2 << "2026" << "yearField";
    }
    void focus_moves_on_when_a_field_is_full()
    {
        QFETCH(int, styleRow);
        QFETCH(int, position);
        QFETCH(QString, typed);
        QFETCH(QString, focus);
        DateField f(styleRow);
        QCOMPARE(f.field->set_date(zq_tokyo(2026, 3, 9, 12)), ZQErrC_ok);
        // Keyboard focus is reported reliably only for an active window, so the test waits for
        // activation before typing.
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.type(position, typed);
        QCOMPARE(zq_focused_name(), focus);
    }

    void typed_dates_data()
    {
        QTest::addColumn<int>("styleRow");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<ZQDate>("date");
        // The expected hour is 12 although the test starts from a date at 8 o'clock: a typed date
        // comes out at noon and does not keep the earlier time.
        QTest::newRow("day first") << DayFirst << QStringList({"15", "04", "2026"}) << zq_tokyo(2026, 4, 15, 12);
        QTest::newRow("month first") << MonthFirst << QStringList({"04", "15", "2026"}) << zq_tokyo(2026, 4, 15, 12);
        QTest::newRow("year first") << YearFirst << QStringList({"2026", "04", "15"}) << zq_tokyo(2026, 4, 15, 12);
        // February 2026 has 28 days, so day 31 runs 3 days over and lands on 3 March.
        QTest::newRow("31 February carries into March")
            << DayFirst << QStringList({"31", "02", "2026"}) << zq_tokyo(2026, 3, 3, 12);
        // This row also shows that the texts are not rewritten while typing. Were 01/13/2025
        // turned into 01/01/2026 before the year was typed, the result would be 1 January 2026,
        // not 2027.
        QTest::newRow("month 13 carries into the next year")
            << DayFirst << QStringList({"01", "13", "2026"}) << zq_tokyo(2027, 1, 1, 12);
    }
    void typed_dates()
    {
        QFETCH(int, styleRow);
        QFETCH(QStringList, typed);
        QFETCH(ZQDate, date);
        DateField f(styleRow);
        QCOMPARE(f.field->set_date(zq_tokyo(2025, 1, 1, 8)), ZQErrC_ok);
        QSignalSpy changed(f.field, &ZQDateSelectQt::changed);
        for (int i = 0; i < 3; ++i)
            f.type(i, typed[i]);
        QCOMPARE(f.field->date(), date);
        // Every keystroke is an edit.
        int keys = 0;
        for (const QString& t : typed)
            keys += t.size();
        // Digits are counted, not finished fields: "15", "04" and "2026" give 2 + 2 + 4 = 8
        // signals.
        QCOMPARE(changed.count(), keys);
    }

    void unset_date_empties_the_fields_silently()
    {
        DateField f(DayFirst);
        QCOMPARE(f.field->set_date(zq_tokyo(2026, 3, 9, 12)), ZQErrC_ok);
        QSignalSpy changed(f.field, &ZQDateSelectQt::changed);
        QCOMPARE(f.field->set_date(ZQDate()), ZQErrC_ok);
        QCOMPARE(f.texts(), QStringList({"", "", ""}));
        // The end of time counts as no date too, so it must leave the fields as empty as an unset
        // date does.
        QCOMPARE(f.field->set_date(ZQDate(ZQDate::EndOfTime)), ZQErrC_ok);
        QCOMPARE(f.texts(), QStringList({"", "", ""}));
        QCOMPARE(changed.count(), 0);
    }

    void emptied_fields_clear_the_date()
    {
        DateField f(DayFirst);
        QCOMPARE(f.field->set_date(zq_tokyo(2026, 3, 9, 12)), ZQErrC_ok);
        f.empty(0);
        f.empty(1);
        // With day and month empty the year alone still keeps a valid date. The date becomes unset
        // once the third field is empty as well.
        QVERIFY(f.field->date().is_valid());
        f.empty(2);
        QVERIFY(f.field->date().is_unset());
    }

    void a_day_picked_fills_the_fields_data()
    {
        QTest::addColumn<int>("styleRow");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("dd-mmm-yyyy") << DayFirst << QStringList({"02", "04", "2026"});
        // The two-digit year of this style does not reach the fields, which still show four
        // digits.
        QTest::newRow("dd/mm/yy") << DayFirstShort << QStringList({"02", "04", "2026"});
        QTest::newRow("mm/dd/yy") << MonthFirst << QStringList({"04", "02", "2026"});
        QTest::newRow("yyyy-mm-dd") << YearFirst << QStringList({"2026", "04", "02"});
    }
    void a_day_picked_fills_the_fields()
    {
        QFETCH(int, styleRow);
        QFETCH(QStringList, texts);
        DateField f(styleRow);
        QCOMPARE(f.field->set_date(zq_tokyo(2026, 3, 9, 12)), ZQErrC_ok);
        QSignalSpy changed(f.field, &ZQDateSelectQt::changed);
        bool opened = false;
        // Prepared before the click that opens the picker. The result goes into a flag checked
        // afterwards, because a failing QVERIFY in here would leave just the lambda and let the
        // test run on.
        zq_when_modal_shown<ZQDateTimeSelectQt>([&](ZQDateTimeSelectQt* picker) {
            opened = !picker->edits_time() && picker->calendar()->selectedDate() == QDate(2026, 3, 9);
            picker->calendar()->setSelectedDate(QDate(2026, 4, 2));
            QTest::mouseClick(zq_picker_button(picker, "Ok"), Qt::LeftButton);
        });
        QTest::mouseClick(f.field->findChild<QPushButton*>("expandButton"), Qt::LeftButton);
        // Delivers what the closing picker may have left in the queue before the field is read.
        QCoreApplication::sendPostedEvents();
        QVERIFY(opened);
        QCOMPARE(f.texts(), texts);
        // A picked day comes at midnight, where a typed one comes at noon. The 12 o'clock of the
        // earlier date is not kept.
        QCOMPARE(f.field->date(), zq_tokyo(2026, 4, 2, 0));
        // Three texts change, but a pick counts as one edit.
        QCOMPARE(changed.count(), 1);
    }

    void picker_on_no_date_and_a_blank_pick()
    {
        DateField f(DayFirst);
        QSignalSpy changed(f.field, &ZQDateSelectQt::changed);
        QDate shown;
        zq_when_modal_shown<ZQDateTimeSelectQt>([&](ZQDateTimeSelectQt* picker) {
            shown = picker->calendar()->selectedDate();
            QTest::mouseClick(zq_picker_button(picker, "Use a blank date."), Qt::LeftButton);
        });
        QTest::mouseClick(f.field->findChild<QPushButton*>("expandButton"), Qt::LeftButton);
        QCoreApplication::sendPostedEvents();
        // With no date to start from, the picker selects the test clock's current day.
        QCOMPARE(shown, QDate(2026, 3, 10));
        // The picker's blank text reads back as no date: the end of time.
        QVERIFY(f.field->date().is_end_of_time());
        QCOMPARE(f.texts(), QStringList({"", "", ""}));
        // The texts were empty before and after, yet the pick is still signalled: the date went
        // from unset to the end of time.
        QCOMPARE(changed.count(), 1);
    }
};

QTEST_MAIN(TestDateSelectQt)
#include "tst_dateselectqt.moc"
