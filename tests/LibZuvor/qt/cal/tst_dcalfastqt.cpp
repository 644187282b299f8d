/*
 * Drives the Fasting page through its checkbox, day list and energy field, and checks the plan the
 * page works on apart from the plan stored in the manager. Opening the page takes the stored plan
 * over, edits change the working plan, and saving with apply stores it and stamps the review with
 * the test clock. Further tests cover the order of the weekdays and the unit in which the energy
 * is shown. Plans and units are set before the page is opened, so that it shows them from the
 * start.
 */
#include "tests/LibZuvor/qt/cal/CalTargetScreenTest.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibDate/date/ZQLocale.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQSelectListQt.h"
#include "LibGui/qt/ZQWidgetContainerQt.h"
#include "LibZuvor/qt/cal/ZQDCalFastQt.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"

#include <QCheckBox>
#include <QtTest/QtTest>

#include <memory>
#include <sstream>

using namespace ZQTarvel;

namespace {

QCheckBox* fast_box(QWidget* p) { return part<QCheckBox>(p, "fastCheckbox"); }
ZQSelectListQt* days(QWidget* p) { return part<ZQSelectListQt>(p, "daysList"); }
ZQLineEditQt* energy(QWidget* p) { return part<ZQLineEditQt>(p, "energyField"); }

// Gives the ids of the top-level rows in display order. For the days list an id is the weekday
// number, 0 for Sunday to 6 for Saturday.
std::vector<int> row_ids(ZQSelectListQt* list)
{
    std::vector<int> out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out.push_back(ZQTreeWidgetQt::item_id(list->topLevelItem(i)).m_id);
    return out;
}

} // namespace

class TestDCalFastQt : public QObject
{
    Q_OBJECT
    CalScreens f;

    std::unique_ptr<ZQWidgetContainerQt> open_page(ZQDCalFastQt*& page)
    {
        return f.open_page("Fasting", page, 400, 440);
    }
    // An Energy target shown in kilojoules.
    [[nodiscard]] int energy_in_kj()
    {
        // Uses the existing target of kind 0 or makes one if there is none. The result doubles as
        // the unit number, 1, and is -1 when the target cannot be made or the commit fails, so
        // callers check for more than 0 before they format with it.
        ZQDCalTarget* e = f.mgr().target_by_kind(0);
        if (!e)
            e = f.target("Energy", 0, 1, 1);
        if (!e)
            return -1;
        e->set_units(1);
        return f.commit() ? 1 : -1;
    }

private slots:
    void initTestCase() { QVERIFY(f.start("tst_dcalfastqt")); }
    void init()
    {
        QVERIFY(f.next());
        // The locale is one shared instance, so a first day set by an earlier test, such as the
        // Sunday row below, would carry over without this.
        ZQLocale::instance()->set_first_day(1);
    }
    void cleanup() { f.end(); }

    void switching_on_gives_two_days_data()
    {
        // The figures are calories, whatever unit the page shows them in.
        QTest::addColumn<bool>("male");
        QTest::addColumn<double>("calories");
        QTest::newRow("male") << true << 600.0;
        QTest::newRow("female") << false << 500.0;
    }
    void switching_on_gives_two_days()
    {
        QFETCH(bool, male);
        QFETCH(double, calories);
        // Set before the box is ticked, because the energy filled in at that moment depends on it:
        // 600 or 500 calories.
        f.mgr().cal_data().set_male(male);
        const int unit = energy_in_kj();
        QVERIFY(unit > 0);
        ZQDCalFastQt* page = nullptr;
        std::unique_ptr<ZQWidgetContainerQt> box = open_page(page);
        QVERIFY(box);
        QVERIFY(!fast_box(page)->isChecked());
        QCOMPARE(days(page)->topLevelItemCount(), 0);
        click_box(fast_box(page));
        // Switching on picks Monday and Thursday in the working plan, and the two rows must be
        // ticked to match.
        QCOMPARE(page->working_plan().days(), (std::vector<int>{1, 4}));
        QVERIFY(days(page)->m_ticked.contains_id(1) && days(page)->m_ticked.contains_id(4));
        QCOMPARE(days(page)->m_ticked.size(), 2);
        // The expected text goes from calories to base units and then to the unit of the Energy
        // target, so 600 calories is compared as its kilojoule figure and not as "600".
        const double base = ZQUnits::units_to_base(calories, 0);
        QCOMPARE(energy(page)->text().toStdString(),
                 ZQUnits::units_format_value(base, unit, 0, ZQUnitText::BlankNegative));
        // The kilojoule reads kJ.
        QCOMPARE(part<ZQComboBoxQt>(page, "unitsCombo")->currentText(),
                 unit == 1 ? QString("kJ") : QString::fromStdString(ZQUnits::units_abbreviation(unit)));
        // Both data rows would save under the same picture name, so just one of them takes it.
        if (male)
            QVERIFY(zq_save_screen(box.get(), screen_name("calfast")));
        // Off again: no days, no energy, nothing listed.
        click_box(fast_box(page));
        // Switching off clears the working plan itself, and the empty list and energy field follow
        // from that.
        QVERIFY(page->working_plan().days().empty());
        QCOMPARE(page->working_plan().energy(), 0.0);
        QCOMPARE(days(page)->topLevelItemCount(), 0);
        QCOMPARE(energy(page)->text(), QString());
        // The stored plan never saw any of it.
        QVERIFY(!f.mgr().fast().enabled());
    }
    // Repeats the named test at 125% scale; the string must match the slot's name.
    void picture_at_125() { QCOMPARE(run_at_scale_125("switching_on_gives_two_days"), 0); }

    void the_week_starts_on_the_locale_s_first_day_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<std::vector<int>>("order");
        // Rows start at the locale's first day and wrap round after 6, so a Monday start puts
        // Sunday, 0, last.
        QTest::newRow("monday") << 1 << std::vector<int>{1, 2, 3, 4, 5, 6, 0};
        QTest::newRow("sunday") << 0 << std::vector<int>{0, 1, 2, 3, 4, 5, 6};
    }
    void the_week_starts_on_the_locale_s_first_day()
    {
        QFETCH(int, first);
        QFETCH(std::vector<int>, order);
        ZQLocale::instance()->set_first_day(first);
        // Some day has to be set, since without one the page opens with fasting off and lists no
        // weekdays at all.
        f.mgr().fast_for_edit().set_days({3});
        ZQDCalFastQt* page = nullptr;
        std::unique_ptr<ZQWidgetContainerQt> box = open_page(page);
        QVERIFY(box);
        QCOMPARE(row_ids(days(page)), order);
        const QStringList names = column_texts(days(page), 1);
        QCOMPARE(names.value(0), QString::fromStdString(ZQLocale::instance()->weekday_name(order[0], false)));
        QCOMPARE(names.value(6), QString::fromStdString(ZQLocale::instance()->weekday_name(order[6], false)));
        // The names must be the full ones; a three-letter short form such as "Mon" would fail
        // here.
        QVERIFY(names.value(0).size() > 3);
    }

    void saving_stores_the_working_plan()
    {
        QVERIFY(energy_in_kj() > 0);
        ZQDCalFast& stored = f.mgr().fast_for_edit();
        // The stored plan starts with Tuesday alone and 400 calories, both different from what is
        // saved below.
        stored.set_days({2});
        stored.set_energy(ZQUnits::units_to_base(400, 0));
        QVERIFY(f.commit());
        // Kept as a number to show later that saving without apply leaves the review time alone.
        const std::int64_t reviewed = f.mgr().fast().review().to_time_t();
        ZQDCalFastQt* page = nullptr;
        std::unique_ptr<ZQWidgetContainerQt> box = open_page(page);
        QVERIFY(box);
        QVERIFY(fast_box(page)->isChecked());
        // The stored day 2 is ticked already, so ticking Friday as well gives {2, 5}.
        QVERIFY(click_tick(days(page), QString::fromStdString(ZQLocale::instance()->weekday_name(5, false)), 1, 0));
        // The number typed is in the unit of the Energy target, here kilojoules, although the plan
        // was set up in calories.
        retype(energy(page), "450");
        click_box(part<QCheckBox>(page, "remindCheckbox"));
        // Without apply only the working plan changes.
        QCOMPARE(page->save_changes(false), int(ZQErrC_ok));
        QCOMPARE(page->working_plan().days(), (std::vector<int>{2, 5}));
        // The stored plan still has Tuesday alone, while the page's own plan has moved on.
        QCOMPARE(f.mgr().fast().days(), std::vector<int>{2});
        QCOMPARE(std::int64_t(f.mgr().fast().review().to_time_t()), reviewed);
        // The host saves with apply; the review is stamped now.
        f.home.clock->set(screen_test_at(11, 30));
        QCOMPARE(page->save_changes(true), int(ZQErrC_ok));
        QCOMPARE(f.mgr().fast().days(), (std::vector<int>{2, 5}));
        // Converted with the target's own unit: 450 read as calories would give another base
        // value.
        QCOMPARE(f.mgr().fast().energy(), ZQUnits::units_to_base(450, f.mgr().target_by_kind(0)->units()));
        QVERIFY(f.mgr().fast().do_review());
        QCOMPARE(f.mgr().fast().review().to_time_t(), screen_test_at(11, 30).to_time_t());

        // Saved again without a change: the review is stamped again.
        f.home.clock->set(screen_test_at(12, 0));
        // The stamp records the moment of saving, so it moves from 11:30 to 12:00 although the
        // plan is the same.
        QCOMPARE(page->save_changes(true), int(ZQErrC_ok));
        QCOMPARE(f.mgr().fast().review().to_time_t(), screen_test_at(12, 0).to_time_t());
    }

    void no_day_ticked_is_no_fasting()
    {
        f.mgr().fast_for_edit().set_days({1});
        ZQDCalFastQt* page = nullptr;
        std::unique_ptr<ZQWidgetContainerQt> box = open_page(page);
        QVERIFY(box);
        // Monday was the one day stored, so this click unticks it and leaves the plan with no
        // days.
        QVERIFY(click_tick(days(page), QString::fromStdString(ZQLocale::instance()->weekday_name(1, false)), 1, 0));
        QCOMPARE(page->save_changes(true), int(ZQErrC_ok));
        QVERIFY(!f.mgr().fast().enabled());
        // The page is filled again from the stored plan, which now has no days, so the box comes
        // up unticked and the list empty.
        QCOMPARE(page->do_update_display(), int(ZQErrC_ok));
        QVERIFY(!fast_box(page)->isChecked());
        QCOMPARE(days(page)->topLevelItemCount(), 0);
    }

    void without_an_energy_target_calories_are_used()
    {
        // With the default targets gone there is no Energy target to take a unit from, and the
        // page falls back to unit 0, calories.
        QVERIFY(f.without_default_targets());
        f.mgr().cal_data().set_male(true);
        ZQDCalFastQt* page = nullptr;
        std::unique_ptr<ZQWidgetContainerQt> box = open_page(page);
        QVERIFY(box);
        click_box(fast_box(page));
        QCOMPARE(energy(page)->text(), QString("600"));
        QCOMPARE(part<ZQComboBoxQt>(page, "unitsCombo")->currentText(), QString("cal"));
        retype(energy(page), "550");
        QCOMPARE(page->save_changes(true), int(ZQErrC_ok));
        // Typing follows the same fallback as display: 550 is converted from calories.
        QCOMPARE(f.mgr().fast().energy(), ZQUnits::units_to_base(550, 0));
        std::ostringstream dump;
        page->dump(dump, 0);
        QVERIFY(QString::fromStdString(dump.str()).startsWith("ZQDCalFastQt"));
    }
};

QTEST_MAIN(TestDCalFastQt)
#include "tst_dcalfastqt.moc"
