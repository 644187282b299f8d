/*
 * Checks ZQDCalTarget by itself: its text form in short and long keys, the rule for which
 * categories it counts, its periods, its order and the marks its setters leave. No database is
 * opened. Text tests write a target with record and read it back with read_target, where version
 * 15 stands for the short keys and 0 for the long ones. Mark tests take a target with an id from
 * stored_target and compare last_update before and after a call. The shared clock is put back to
 * midday on 10 February 2024 before each run, since month and year lengths come from it.
 */
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"

#include <QtTest/QtTest>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>

using namespace ZQTarvel;

namespace {

// The record's lines without those of the stored-object part under the prefix.
QStringList member_lines(const std::string& text, const QString& basePrefix)
{
    // Keeps the opening line and the order of the keys, so a comparison with the result also fails
    // when keys change places. The prefix is D in the short form and ZQDBObject in the long one;
    // the closing brace is dropped too.
    QStringList lines = qs(text).split('\n', Qt::SkipEmptyParts);
    QStringList kept;
    for (const QString& l : lines)
        if (!l.startsWith("!" + basePrefix + "+") && l != "}")
            kept << l;
    return kept;
}

std::unique_ptr<ZQDCalTarget> read_target(const std::string& text, int version)
{
    return read_record<ZQDCalTarget>(text, version);
}

QStringList to_list(const std::vector<std::string>& v)
{
    QStringList out;
    for (const std::string& s : v)
        out << qs(s);
    return out;
}

std::vector<std::string> to_vector(const QStringList& l)
{
    std::vector<std::string> out;
    for (const QString& s : l)
        out.push_back(s.toStdString());
    return out;
}

// A target with an id, so that every mark takes a stamp of the change counter.
std::unique_ptr<ZQDCalTarget> stored_target(int id = 12)
{
    std::unique_ptr<ZQDCalTarget> t(new ZQDCalTarget());
    t->set_id(id, date_now(), true);
    return t;
}

// A target with every member away from its default.
void fill(ZQDCalTarget& t)
{
    t.set_name("Protein");
    t.set_value_kind(8);
    t.set_units(100);
    // Must be off for the bounds to be written, as a calculated target stores none.
    t.set_calculated(false);
    t.set_minimum(50);
    t.set_maximum(120.5);
    // Food keeps its default of true, so with this the target counts both sides and its kind code
    // is 3.
    t.set_exercise(true);
    t.set_related(7);
    t.set_categories({"Dinner", "Snacks"});
    t.set_exclude(true);
    t.set_period(ZQDCalTarget::DailyBalancedWeekly);
    t.set_order(3);
    t.set_show_home(true);
    t.set_show_graph(true);
    t.set_ranking(2);
    t.set_dismiss(at(2024, 3, 1, 23, 59, 59));
}

// Order and id are not compared. Reading the order can change a target, as order_takes_the_id_once
// shows, and the id belongs to the stored-object part, which assignment leaves alone. A failed
// QCOMPARE leaves this helper only: the test is marked as failed, but the caller goes on with its
// next line.
void compare_members(const ZQDCalTarget& a, const ZQDCalTarget& b)
{
    QCOMPARE(a.name(), b.name());
    QCOMPARE(a.value_kind(), b.value_kind());
    QCOMPARE(a.units(), b.units());
    QCOMPARE(a.calculated(), b.calculated());
    QCOMPARE(a.minimum(), b.minimum());
    QCOMPARE(a.maximum(), b.maximum());
    QCOMPARE(a.food(), b.food());
    QCOMPARE(a.exercise(), b.exercise());
    QCOMPARE(a.related(), b.related());
    QCOMPARE(to_list(a.categories()), to_list(b.categories()));
    QCOMPARE(a.exclude(), b.exclude());
    QCOMPARE(a.period(), b.period());
    QCOMPARE(a.show_home(), b.show_home());
    QCOMPARE(a.show_graph(), b.show_graph());
    QCOMPARE(a.ranking(), b.ranking());
    QVERIFY(a.dismiss() == b.dismiss());
}

// Calls one setter with the target's own value or with another one.
void call_setter(ZQDCalTarget& t, const QString& setter, bool change)
{
    // Without a change the branches hand back the value the target already has. For the flags,
    // change != current does both: false != current is the current value, true != current its
    // opposite. The two period setters multiply by 7, so they match the held bounds only while the
    // target's period is one of seven days.
    if (setter == "name")
        t.set_name(change ? t.name() + "x" : t.name());
    else if (setter == "value kind")
        t.set_value_kind(t.value_kind() + (change ? 1 : 0));
    else if (setter == "units")
        t.set_units(t.units() + (change ? 1 : 0));
    else if (setter == "calculated")
        t.set_calculated(change != t.calculated());
    else if (setter == "minimum")
        t.set_minimum(t.minimum() + (change ? 0.5 : 0));
    else if (setter == "maximum")
        t.set_maximum(t.maximum() + (change ? 0.5 : 0));
    else if (setter == "minimum for period")
        t.set_minimum_for_period((t.minimum() + (change ? 1 : 0)) * 7);
    else if (setter == "maximum for period")
        t.set_maximum_for_period((t.maximum() + (change ? 1 : 0)) * 7);
    else if (setter == "food")
        t.set_food(change != t.food());
    else if (setter == "exercise")
        t.set_exercise(change != t.exercise());
    else if (setter == "related")
        t.set_related(t.related() + (change ? 1 : 0));
    else if (setter == "categories") {
        // Lunch is added even when it is there already, so a second changing call gives a list of
        // two, which again differs from the one held.
        std::vector<std::string> list = t.categories();
        if (change)
            list.push_back("Lunch");
        t.set_categories(list);
    } else if (setter == "exclude")
        t.set_exclude(change != t.exclude());
    else if (setter == "period")
        t.set_period(t.period() + (change ? 90 : 0));
    else if (setter == "order")
        t.set_order(t.order() + (change ? 1 : 0));
    else if (setter == "show home")
        t.set_show_home(change != t.show_home());
    else if (setter == "show graph")
        t.set_show_graph(change != t.show_graph());
    else if (setter == "ranking")
        t.set_ranking(t.ranking() + (change ? 1 : 0));
    else if (setter == "dismiss") {
        // A dismissal that is not valid gives no date to go on from, so 1 May 2024 takes its
        // place.
        ZQDate when = t.dismiss().is_valid() ? t.dismiss() : at(2024, 5, 1);
        if (change)
            when.add(1, 0, 0);
        t.set_dismiss(when);
    }
    else
        QFAIL(qPrintable("No setter " + setter));
}

} // namespace

class TestCalTarget : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
private slots:
    void initTestCase() { m_clock.emplace(ZuvorTestSeconds); }
    void cleanupTestCase() { m_clock.reset(); }
    void init() { m_clock->set(at(2024, 2, 10, 12)); }
    void cleanup() { ZQError::instance()->clear(); }

    void new_target_has_its_defaults_and_writes_only_keys_without_one()
    {
        ZQDCalTarget t;
        QCOMPARE(t.name(), std::string());
        QCOMPARE(t.value_kind(), -1);
        QCOMPARE(t.units(), -1);
        QVERIFY(t.calculated());
        QCOMPARE(t.minimum(), 0.0);
        QCOMPARE(t.maximum(), 0.0);
        QCOMPARE(t.kind(), 1);
        QCOMPARE(t.related(), -1);
        QVERIFY(t.categories().empty());
        QVERIFY(!t.exclude());
        QVERIFY(t.applies_to(ZQCalSide::Food, "Anything"));
        QCOMPARE(t.period(), 0);
        QVERIFY(!t.show_home());
        QVERIFY(!t.show_graph());
        QCOMPARE(t.ranking(), 0);
        QVERIFY(t.dismiss().is_end_of_time());

        // On a new target the bounds, the related target, the categories, the two show flags, the
        // ranking and the dismissal have no line; the other members are written even at their
        // defaults. The order is written as -1, as nothing has asked for it yet.
        const std::string text = record(t, 15);
        QCOMPARE(member_lines(text, "D"), QStringList({"{ZQDCalTarget", "!n!", "!v!-1", "!u!-1", "!c!1", "!f!1",
                                                        "!e!0", "!x!0", "!p!0", "!o!-1"}));
    }

    void short_keys_round_trip()
    {
        ZQDCalTarget t;
        fill(t);
        const std::string text = record(t, 15);
        const QString di = qs("!di!" + stored_text(at(2024, 3, 1, 23, 59, 59)));
        // The graph flag has two equal lines because the reader needs both to take it as shown.
        // The categories get a line each, in list order, and the bounds have fixed decimals.
        QCOMPARE(member_lines(text, "D"),
                 QStringList({"{ZQDCalTarget", "!n!Protein", "!v!8", "!u!100", "!c!0", "!min!50.000000000000000",
                              "!max!120.500000000000000", "!f!1", "!e!1", "!r!7", "!ca!Dinner", "!ca!Snacks", "!x!1",
                              "!p!10", "!o!3", "!sh!1", "!sg!1", "!sg!1", "!rk!2", di}));
        QVERIFY2(has_tag(text, "D+MT"), text.c_str());

        std::unique_ptr<ZQDCalTarget> back = read_target(text, 15);
        QVERIFY(back);
        compare_members(*back, t);
        QCOMPARE(back->order(), 3);
        // Nothing is left over from reading, so the second graph entry was taken too and not kept
        // as an unknown one.
        QCOMPARE(back->retained_entries().count(), 0);
        QCOMPARE(qs(record(*back, 15)), qs(text));
    }

    // The bounds of a calculated target come from the profile at every refresh.
    void calculated_target_stores_no_bounds()
    {
        // A new target is calculated, so the 8000 and 9000 set here are not written and the target
        // read back has bounds of 0.
        ZQDCalTarget t;
        t.set_minimum(8000);
        t.set_maximum(9000);
        const std::string text = record(t, 15);
        QVERIFY(!has_tag(text, "min"));
        QVERIFY(!has_tag(text, "max"));
        std::unique_ptr<ZQDCalTarget> back = read_target(text, 15);
        QVERIFY(back);
        QCOMPARE(back->minimum(), 0.0);
        QCOMPARE(back->maximum(), 0.0);

        // Bounds that are there are read, calculated or not.
        back = read_target("{ZQDCalTarget\n!c!1\n!min!12.5\n!max!30\n}\n", 15);
        QVERIFY(back);
        QCOMPARE(back->minimum(), 12.5);
        QCOMPARE(back->maximum(), 30.0);
    }

    void long_keys_round_trip()
    {
        ZQDCalTarget t;
        fill(t);
        const std::string text = record(t, 0);
        // The flags x, sh and sg keep their short keys in this form too, and the graph flag has
        // one line instead of two.
        QCOMPARE(member_lines(text, "ZQDBObject"),
                 QStringList({"{ZQDCalTarget", "!Name!Protein", "!value!8", "!units!100", "!calculated!0",
                              "!Minimum!50.000000000000000", "!Maximum!120.500000000000000", "!food!1",
                              "!exercise!1", "!category!Dinner", "!category!Snacks", "!x!1", "!period!10",
                              "!order!3", "!sh!1", "!sg!1"}));
        QVERIFY2(has_tag(text, "ZQDBObject+MT"), text.c_str());
        QVERIFY(!has_tag(text, "D+MT"));

        std::unique_ptr<ZQDCalTarget> back = read_target(text, 0);
        QVERIFY(back);
        // No related target, ranking or dismissal in this form.
        QCOMPARE(back->related(), -1);
        QCOMPARE(back->ranking(), 0);
        QVERIFY(back->dismiss().is_end_of_time());
        QCOMPARE(back->name(), std::string("Protein"));
        QCOMPARE(back->maximum(), 120.5);
        QCOMPARE(to_list(back->categories()), QStringList({"Dinner", "Snacks"}));
        // One entry is enough here. In the short form the same single line reads as not shown.
        QVERIFY(back->show_graph());
        QCOMPARE(back->retained_entries().count(), 0);
    }

    // Stored files hold the graph flag twice; a single entry reads as not shown.
    void graph_flag_is_read_in_two_passes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown");
        // The class name Target is accepted for a ZQDCalTarget as well.
        QTest::newRow("one entry") << "{Target\n!n!Steps\n!v!180\n!sg!1\n}\n" << false;
        QTest::newRow("two entries") << "{Target\n!n!Steps\n!v!180\n!sg!1\n!sg!1\n}\n" << true;
        QTest::newRow("none") << "{ZQDCalTarget\n!n!Steps\n!v!180\n}\n" << false;
    }
    void graph_flag_is_read_in_two_passes()
    {
        QFETCH(QString, text);
        QFETCH(bool, shown);
        std::unique_ptr<ZQDCalTarget> t = read_target(text.toStdString(), 15);
        QVERIFY(t);
        QCOMPARE(t->name(), std::string("Steps"));
        QCOMPARE(t->show_graph(), shown);
        QCOMPARE(t->retained_entries().count(), 0);
    }

    void old_container_tag_is_renamed_below_version_10_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("tag");
        // The tag T becomes q when read at a version below 10, with the long keys as with the
        // short ones. Version 10 keeps T, and another tag such as x is left alone at 9.
        QTest::newRow("long keys") << "{ZQDCalTarget\n!Name!Fat\n!ZQDBObject+C!T\n}\n" << 0 << "q";
        QTest::newRow("version 9") << "{ZQDCalTarget\n!n!Fat\n!D+C!T\n}\n" << 9 << "q";
        QTest::newRow("version 10") << "{ZQDCalTarget\n!n!Fat\n!D+C!T\n}\n" << 10 << "T";
        QTest::newRow("other tag at 9") << "{ZQDCalTarget\n!n!Fat\n!D+C!x\n}\n" << 9 << "x";
    }
    void old_container_tag_is_renamed_below_version_10()
    {
        QFETCH(QString, text);
        QFETCH(int, version);
        QFETCH(QString, tag);
        std::unique_ptr<ZQDCalTarget> t = read_target(text.toStdString(), version);
        QVERIFY(t);
        QCOMPARE(t->name(), std::string("Fat"));
        QCOMPARE(qs(t->container_tag()), tag);
    }

    // An energy target that excluded nothing counts every category but the special two.
    void energy_target_excluding_nothing_gets_the_special_categories_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("categories");
        // An empty exclusion would count nothing at all; with the two special names in its list
        // the target counts the other categories again. It takes an energy kind, an exclusion and
        // an empty list together: the protein row, the inclusion row and the row with Snacks lack
        // one of these each and keep their lists.
        QTest::newRow("energy, empty exclusion") << "{ZQDCalTarget\n!v!0\n!x!1\n}\n"
                                                 << QStringList({"Daily", "Day so far"});
        QTest::newRow("protein, empty exclusion") << "{ZQDCalTarget\n!v!8\n!x!1\n}\n" << QStringList();
        QTest::newRow("energy, empty inclusion") << "{ZQDCalTarget\n!v!0\n!x!0\n}\n" << QStringList();
        QTest::newRow("energy, one exclusion") << "{ZQDCalTarget\n!v!0\n!ca!Snacks\n!x!1\n}\n"
                                               << QStringList({"Snacks"});
        QTest::newRow("energy, long keys") << "{ZQDCalTarget\n!value!0\n!x!1\n}\n"
                                           << QStringList({"Daily", "Day so far"});
    }
    void energy_target_excluding_nothing_gets_the_special_categories()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, categories);
        const int version = text.contains("!value!") ? 0 : 15;
        std::unique_ptr<ZQDCalTarget> t = read_target(text.toStdString(), version);
        QVERIFY(t);
        QCOMPARE(to_list(t->categories()), categories);
    }

    void applies_to_data()
    {
        QTest::addColumn<int>("targetKind");
        QTest::addColumn<bool>("exclude");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<bool>("food");
        QTest::addColumn<bool>("exercise");
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("counts");
        const QStringList none;
        const QStringList lunch = {"Lunch"};
        // Flags first: the categories are not looked at for a measurement.
        QTest::newRow("measurement for a measurement target") << 0 << true << none << false << false << "" << true;
        // Neither side asked for means a measurement. A food target refuses it, although an empty
        // set of sides is contained in any other, so containment alone is not the rule.
        QTest::newRow("measurement for a food target") << 1 << false << none << false << false << "" << false;
        QTest::newRow("food for a measurement target") << 0 << false << none << true << false << "" << false;
        QTest::newRow("exercise for a food target") << 1 << false << none << false << true << "" << false;
        QTest::newRow("exercise for an exercise target") << 2 << false << none << false << true << "Run" << true;
        // The target has to count every side asked for: kind 1 lacks exercise and refuses, kind 3
        // has both, and it also takes exercise alone.
        QTest::newRow("food and exercise for a food target") << 1 << false << none << true << true << "" << false;
        QTest::newRow("food and exercise for a both target") << 3 << false << none << true << true << "" << true;
        QTest::newRow("exercise for a both target") << 3 << false << none << false << true << "" << true;
        // Then the list.
        QTest::newRow("empty exclusion, no category") << 1 << true << none << true << false << "" << false;
        QTest::newRow("empty exclusion, named") << 1 << true << none << true << false << "Lunch" << false;
        QTest::newRow("empty inclusion, named") << 1 << false << none << true << false << "Lunch" << true;
        QTest::newRow("including it") << 1 << false << lunch << true << false << "Lunch" << true;
        QTest::newRow("including another") << 1 << false << lunch << true << false << "Dinner" << false;
        // An empty category name passes a filled list of either form.
        QTest::newRow("including, no category") << 1 << false << lunch << true << false << "" << true;
        QTest::newRow("including, other case") << 1 << false << lunch << true << false << "lunch" << false;
        QTest::newRow("excluding it") << 1 << true << lunch << true << false << "Lunch" << false;
        QTest::newRow("excluding another") << 1 << true << lunch << true << false << "Dinner" << true;
        QTest::newRow("excluding, no category") << 1 << true << lunch << true << false << "" << true;
    }
    void applies_to()
    {
        QFETCH(int, targetKind);
        QFETCH(bool, exclude);
        QFETCH(QStringList, list);
        QFETCH(bool, food);
        QFETCH(bool, exercise);
        QFETCH(QString, category);
        QFETCH(bool, counts);
        ZQDCalTarget t;
        t.set_kind(targetKind);
        t.set_exclude(exclude);
        t.set_categories(to_vector(list));
        QCOMPARE(t.applies_to(zq_flag_if(food, ZQCalSide::Food) | zq_flag_if(exercise, ZQCalSide::Exercise),
                              category.toStdString()),
                 counts);
    }

    void category_edits_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("targetKind");
        QTest::addColumn<bool>("exclude");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("excludeAfter");
        QTest::addColumn<QStringList>("listAfter");
        const QStringList none;
        // Taking the last name out of an exclusion would leave an empty one, which counts nothing.
        // So it turns into an empty inclusion, which counts A and everything else.
        QTest::newRow("include: excluded alone") << "include" << 1 << true << QStringList({"A"}) << "A" << false
                                                 << none;
        // The empty exclusion counted nothing, so asking for A gives a target that counts A alone.
        QTest::newRow("include: empty exclusion") << "include" << 1 << true << none << "A" << false
                                                  << QStringList({"A"});
        // Both copies of A go, so that a duplicate cannot keep it excluded.
        QTest::newRow("include: excluded among others") << "include" << 1 << true << QStringList({"A", "B", "A"})
                                                        << "A" << true << QStringList({"B"});
        QTest::newRow("include: into an inclusion") << "include" << 1 << false << QStringList({"A"}) << "B"
                                                    << false << QStringList({"A", "B"});
        QTest::newRow("include: already counted") << "include" << 1 << false << none << "A" << false << none;
        // Including does nothing for a measurement target, even though A stays in the exclusion.
        // Excluding is not held back in the same way: the last row of the table edits such a
        // target.
        QTest::newRow("include: measurement target") << "include" << 0 << true << QStringList({"A"}) << "A"
                                                     << true << QStringList({"A"});
        // The mirror case: with its last name gone the inclusion would count everything, so it
        // becomes an empty exclusion, which counts nothing.
        QTest::newRow("exclude: included alone") << "exclude" << 1 << false << QStringList({"A"}) << "A" << true
                                                 << none;
        // An empty name is counted by an inclusion of A, and excluding it drops the only entry
        // although the names differ.
        QTest::newRow("exclude: included alone, empty name") << "exclude" << 1 << false << QStringList({"A"}) << ""
                                                             << true << none;
        // An empty inclusion counts everything, so leaving out A needs the list to turn into an
        // exclusion.
        QTest::newRow("exclude: empty inclusion") << "exclude" << 1 << false << none << "A" << true
                                                  << QStringList({"A"});
        QTest::newRow("exclude: included among others") << "exclude" << 1 << false << QStringList({"A", "B", "A"})
                                                        << "A" << false << QStringList({"B"});
        QTest::newRow("exclude: into an exclusion") << "exclude" << 1 << true << QStringList({"A"}) << "B" << true
                                                    << QStringList({"A", "B"});
        // Nothing is counted already, so A is not added; adding it would make the target count all
        // other names.
        QTest::newRow("exclude: empty exclusion") << "exclude" << 1 << true << none << "A" << true << none;
        QTest::newRow("exclude: not counted") << "exclude" << 1 << false << QStringList({"A"}) << "B" << false
                                              << QStringList({"A"});
        QTest::newRow("exclude: measurement target") << "exclude" << 0 << false << none << "A" << true
                                                     << QStringList({"A"});
    }
    void category_edits()
    {
        QFETCH(QString, edit);
        QFETCH(int, targetKind);
        QFETCH(bool, exclude);
        QFETCH(QStringList, list);
        QFETCH(QString, name);
        QFETCH(bool, excludeAfter);
        QFETCH(QStringList, listAfter);
        std::unique_ptr<ZQDCalTarget> t = stored_target();
        t->set_kind(targetKind);
        t->set_exclude(exclude);
        t->set_categories(to_vector(list));
        const std::int64_t stamp = t->last_update();
        if (edit == "include")
            t->include_category(name.toStdString());
        else
            t->exclude_category(name.toStdString());
        QCOMPARE(t->exclude(), excludeAfter);
        QCOMPARE(to_list(t->categories()), listAfter);
        // The edits leave the stamp alone, unlike set_categories and set_exclude, which mark a
        // change.
        QCOMPARE(t->last_update(), stamp);
    }

    void special_categories_count_only_with_a_list_data()
    {
        QTest::addColumn<bool>("exclude");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<bool>("daily");
        QTest::addColumn<bool>("daySoFar");
        // Without names in the list neither special category counts, in either form. With names
        // the usual rule holds: excluding Daily leaves Day so far counted.
        QTest::newRow("empty inclusion") << false << QStringList() << false << false;
        QTest::newRow("empty exclusion") << true << QStringList() << false << false;
        QTest::newRow("including Daily") << false << QStringList({"Daily"}) << true << false;
        QTest::newRow("excluding Daily") << true << QStringList({"Daily"}) << false << true;
        QTest::newRow("excluding both") << true << QStringList({"Daily", "Day so far"}) << false << false;
    }
    void special_categories_count_only_with_a_list()
    {
        QFETCH(bool, exclude);
        QFETCH(QStringList, list);
        QFETCH(bool, daily);
        QFETCH(bool, daySoFar);
        ZQDCalTarget t;
        t.set_exclude(exclude);
        t.set_categories(to_vector(list));
        QCOMPARE(t.counts_daily(), daily);
        QCOMPARE(t.counts_day_so_far(), daySoFar);
        // applies_to makes no exception for the special names: an empty inclusion counts Daily
        // there, while counts_daily says no.
        if (list.isEmpty() && !exclude)
            QVERIFY(t.applies_to(ZQCalSide::Food, "Daily"));
    }

    void periods_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<QDateTime>("today");
        QTest::addColumn<double>("factor");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QString>("text");
        const QDateTime leapFeb(QDate(2024, 2, 10), QTime(12, 0), Qt::UTC);
        // The factor is the number of days in the period that holds today, so 29 and 366 come from
        // the leap year 2024, 28 and 365 from 2023. The balanced codes 10, 20 and 30 have the same
        // factors as 100, 200 and 300 and differ in is_whole_period and the text.
        QTest::newRow("Daily") << 0 << leapFeb << 1.0 << false << "";
        QTest::newRow("Daily balanced Weekly") << 10 << leapFeb << 7.0 << false << "per day/wk";
        QTest::newRow("Daily balanced Monthly") << 20 << leapFeb << 29.0 << false << "per day/mo";
        QTest::newRow("balanced over a year") << 30 << leapFeb << 366.0 << false << "per day/yr";
        QTest::newRow("Weekly") << 100 << leapFeb << 7.0 << true << "per week";
        QTest::newRow("Monthly, leap February") << 200 << leapFeb << 29.0 << true << "per month";
        QTest::newRow("Monthly, February") << 200 << QDateTime(QDate(2023, 2, 10), QTime(12, 0), Qt::UTC) << 28.0
                                           << true << "per month";
        QTest::newRow("Monthly, March") << 200 << QDateTime(QDate(2023, 3, 31), QTime(23, 0), Qt::UTC) << 31.0
                                        << true << "per month";
        QTest::newRow("yearly") << 300 << QDateTime(QDate(2023, 6, 1), QTime(0, 0), Qt::UTC) << 365.0 << true
                                << "per year";
        QTest::newRow("unknown code") << 55 << leapFeb << 1.0 << false << "";
    }
    void periods()
    {
        QFETCH(int, period);
        QFETCH(QDateTime, today);
        QFETCH(double, factor);
        QFETCH(bool, whole);
        QFETCH(QString, text);
        // The clock takes microseconds and Qt gives milliseconds. It has to be set before the
        // bounds are asked for, as the month and year factors depend on it.
        m_clock->set_micros(today.toMSecsSinceEpoch() * 1000);
        ZQDCalTarget t;
        t.set_period(period);
        t.set_minimum(10);
        t.set_maximum(100);
        // The bound is held per day: for the leap February a minimum of 10 gives 10 * 29 = 290 for
        // the period, and a total of 50 * 29 = 1450 set below is held as 50.
        QCOMPARE(t.minimum_for_period(), 10 * factor);
        QCOMPARE(t.maximum_for_period(), 100 * factor);
        QCOMPARE(t.is_whole_period(), whole);
        QCOMPARE(qs(t.period_text()), text);
        // A period total is held as its daily share.
        t.set_maximum_for_period(50 * factor);
        QCOMPARE(t.maximum(), 50.0);
        t.set_minimum_for_period(5 * factor);
        QCOMPARE(t.minimum(), 5.0);
    }

    void period_slots_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("kind"); // what period_slot gives: 0 day, 1 week, 2 month, 3 year
        QTest::addColumn<bool>("wholeSlotIsPeriod");
        QTest::newRow("Daily") << 0 << 0 << false;
        // A balanced target still belongs to its week for period_slot, but whole_period_slot gives
        // it the single day.
        QTest::newRow("Daily balanced Weekly") << 10 << 1 << false;
        QTest::newRow("Daily balanced Monthly") << 20 << 2 << false;
        QTest::newRow("balanced over a year") << 30 << 3 << false;
        QTest::newRow("Weekly") << 100 << 1 << true;
        QTest::newRow("Monthly") << 200 << 2 << true;
        QTest::newRow("yearly") << 300 << 3 << true;
        QTest::newRow("unknown code") << 55 << 0 << false;
    }
    void period_slots()
    {
        QFETCH(int, period);
        QFETCH(int, kind);
        QFETCH(bool, wholeSlotIsPeriod);
        const ZQDate date = at(2024, 3, 13, 15, 30);
        // Indexed by the kind column, as the starts further down are; a change in the order here
        // needs the same change there and in the rows.
        const ZQDateSlot expected[] = {ZQDateSlot::for_day(date), ZQDateSlot::for_week(date),
                                       ZQDateSlot::for_month(date), ZQDateSlot::for_year(date)};
        ZQDCalTarget t;
        t.set_period(period);
        QVERIFY(t.period_slot(date) == expected[kind]);
        QVERIFY(t.whole_period_slot(date) == (wholeSlotIsPeriod ? expected[kind] : expected[0]));
        const ZQDate starts[] = {date_start_of_day(date), date_start_of_week(date), date_start_of_month(date),
                                 date_start_of_year(date)};
        // Runs from the start of the period, or of the day for a target without a whole period, to
        // the end of the given day. For a monthly one on 13 March that is 1 March up to the end of
        // the 13th.
        const ZQDateSlot toDate = t.period_to_date_slot(date);
        QVERIFY(toDate.start() == (wholeSlotIsPeriod ? starts[kind] : starts[0]));
        QVERIFY(toDate.end() == date_end_of_day(date));
    }

    void weekly_period_to_date_on_the_first_day_is_that_day()
    {
        ZQDate first = date_start_of_week(at(2024, 3, 13, 15));
        // Moves off midnight, so that the test shows the slot taking the whole day and not
        // starting at the time given.
        first.add(0, 9 * 3600, 0);
        ZQDCalTarget t;
        t.set_period(ZQDCalTarget::Weekly);
        QVERIFY(t.period_to_date_slot(first) == ZQDateSlot::for_day(first));
    }

    void order_takes_the_id_once()
    {
        std::unique_ptr<ZQDCalTarget> t = stored_target(12);
        std::int64_t stamp = t->last_update();
        // A target without an order takes its id the first time it is asked and marks itself, so a
        // plain read changes the target once.
        QCOMPARE(t->order(), 12);
        QVERIFY(t->last_update() > stamp);
        stamp = t->last_update();
        QCOMPARE(t->order(), 12);
        QCOMPARE(t->last_update(), stamp);

        // An order that was set wins over the id: 2 stays, and reading it marks nothing.
        std::unique_ptr<ZQDCalTarget> placed = stored_target(13);
        placed->set_order(2);
        stamp = placed->last_update();
        QCOMPARE(placed->order(), 2);
        QCOMPARE(placed->last_update(), stamp);
    }

    void targets_sort_by_their_order()
    {
        // The first target has no order and takes its id of 2, which puts it between the orders 1
        // and 5. Sorting by id alone would give 2, 20, 30 instead of 30, 2, 20.
        std::unique_ptr<ZQDCalTarget> a = stored_target(2);
        std::unique_ptr<ZQDCalTarget> b = stored_target(20);
        std::unique_ptr<ZQDCalTarget> c = stored_target(30);
        b->set_order(5);
        c->set_order(1);
        // The unique_ptrs own the targets, so the array must not delete them as well.
        ZQPtrArray<ZQDCalTarget> list;
        (void)list.set_manage_deletion(false); // A new array: only a filled one refuses.
        list.add(b.get());
        list.add(a.get());
        list.add(c.get());
        QCOMPARE(list.sort(&ZQDCalTarget::target_order_after), ZQErrC_ok);
        QCOMPARE(list.get(0)->id(), 30);
        QCOMPARE(list.get(1)->id(), 2);
        QCOMPARE(list.get(2)->id(), 20);
    }

    void setters_mark_only_a_change_and_clear_the_suppression_data()
    {
        // The names must match the branches of call_setter, where an unknown one fails the test.
        QTest::addColumn<QString>("setter");
        for (const char* s : {"name", "value kind", "units", "calculated", "minimum", "maximum", "minimum for period",
                              "maximum for period", "food", "exercise", "related", "categories", "exclude", "period",
                              "order", "show home", "show graph", "ranking", "dismiss"})
            QTest::newRow(s) << QString(s);
    }
    void setters_mark_only_a_change_and_clear_the_suppression()
    {
        QFETCH(QString, setter);
        std::unique_ptr<ZQDCalTarget> t = stored_target();
        // Gives the factor of 7 that call_setter uses for the period bounds; the second argument
        // keeps this call from marking.
        t->set_period(ZQDCalTarget::DailyBalancedWeekly, true);
        t->set_order(4); // so that order() asks for nothing
        t->set_dismiss(at(2024, 5, 1));
        std::int64_t stamp = t->last_update();

        t->set_suppress_mark(true);
        // Setting the same value takes no stamp, but it uses up the suppression all the same.
        call_setter(*t, setter, false);
        QVERIFY(!t->suppress_mark());
        QCOMPARE(t->last_update(), stamp);

        call_setter(*t, setter, true);
        QVERIFY(t->last_update() > stamp);
        QVERIFY(!t->suppress_mark());

        // A suppressed mark is skipped once, and the setter still clears the flag.
        stamp = t->last_update();
        t->set_suppress_mark(true);
        call_setter(*t, setter, true);
        QCOMPARE(t->last_update(), stamp);
        QVERIFY(!t->suppress_mark());
    }

    void a_bound_that_is_not_a_number_always_marks()
    {
        std::unique_ptr<ZQDCalTarget> t = stored_target();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // A NaN differs from every value, itself included, so the setter sees a change even when
        // the same one is set again.
        t->set_maximum(nan);
        const std::int64_t stamp = t->last_update();
        t->set_maximum(nan);
        QVERIFY(t->last_update() > stamp);
        QVERIFY(std::isnan(t->maximum()));
    }

    void quiet_period_does_not_mark()
    {
        std::unique_ptr<ZQDCalTarget> t = stored_target();
        t->set_suppress_mark(true);
        const std::int64_t stamp = t->last_update();
        // With the second argument true the setter touches neither the stamp nor the suppression,
        // which an ordinary call would have cleared.
        t->set_period(ZQDCalTarget::Weekly, true);
        QCOMPARE(t->period(), 100);
        QCOMPARE(t->last_update(), stamp);
        QVERIFY(t->suppress_mark());
    }

    void kind_codes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("food");
        QTest::addColumn<bool>("exercise");
        // The codes -1 and 0 end in the same state, neither food nor exercise, so kind() answers
        // the same for both.
        QTest::newRow("-1: measurement") << -1 << false << false;
        QTest::newRow("0: measurement") << 0 << false << false;
        QTest::newRow("1: food") << 1 << true << false;
        QTest::newRow("2: exercise") << 2 << false << true;
        QTest::newRow("3: both") << 3 << true << true;
    }
    void kind_codes()
    {
        QFETCH(int, code);
        QFETCH(bool, food);
        QFETCH(bool, exercise);
        std::unique_ptr<ZQDCalTarget> t = stored_target();
        // A new target counts food, so only the row with code 1 leaves the kind as it was.
        const int before = t->kind();
        std::int64_t stamp = t->last_update();
        t->set_suppress_mark(true);
        t->set_kind(code);
        QCOMPARE(t->food(), food);
        QCOMPARE(t->exercise(), exercise);
        QCOMPARE(t->kind(), ZQDCalTarget::kind_code(food, exercise));
        // The kind's own mark: taken by the suppression when the kind changed,
        // the flag left alone when it did not.
        QCOMPARE(t->suppress_mark(), code == before);
        QCOMPARE(t->last_update(), stamp);
        t->set_suppress_mark(false);
        // Picks a code other than the one just set, so that a mark is due.
        t->set_kind(code == 1 ? 2 : 1);
        QVERIFY(t->last_update() > stamp);
    }

    void choice_lists()
    {
        const ZQIdString kinds = ZQDCalTarget::kind_names();
        QCOMPARE(kinds.count(), 4);
        // The choices are not listed by id: exercise, 2, comes before food, 1.
        const int kindIds[] = {0, 2, 1, 3};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(kinds.id_at(i).m_id, kindIds[i]);
        QCOMPARE(kinds.name_at(0), std::string("Measurement (such as Weight and Height)"));
        QCOMPARE(kinds.name_at(3), std::string("Both food and exercise."));

        const ZQIdString periods = ZQDCalTarget::period_names();
        const QStringList names = {"Daily", "Daily balanced Weekly", "Daily balanced Monthly", "Weekly", "Monthly"};
        // The yearly codes 30 and 300 work in a target, as periods() shows, but are not offered
        // for choice.
        const int periodIds[] = {0, 10, 20, 100, 200};
        QCOMPARE(periods.count(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(periods.id_at(i).m_id, periodIds[i]);
            QCOMPARE(qs(periods.name_at(i)), names[i]);
        }
    }

    void value_kind_tests()
    {
        QVERIFY(ZQDCalTarget::is_energy_kind(0));
        // The summary page tests name this kind KindFoodEnergy, yet it is not an energy kind for
        // this question.
        QVERIFY(!ZQDCalTarget::is_energy_kind(145));
        QVERIFY(ZQDCalTarget::is_averaged_kind(120));
        QVERIFY(!ZQDCalTarget::is_averaged_kind(110));
    }

    void create_copies_targets_and_refuses_other_classes()
    {
        ZQObject* made = nullptr;
        // Without a source, create makes a new target with the defaults. The caller owns what
        // comes back, hence the unique_ptr.
        QCOMPARE(ZQDCalTarget::create(&made, nullptr), ZQErrC_ok);
        std::unique_ptr<ZQObject> fresh(made);
        QVERIFY(dynamic_cast<ZQDCalTarget*>(made));
        QCOMPARE(dynamic_cast<ZQDCalTarget*>(made)->value_kind(), -1);

        std::unique_ptr<ZQDCalTarget> source = stored_target(40);
        fill(*source);
        ZQObject* copy = nullptr;
        // The source is passed by its base class, so create has to find the class at run time. A
        // copy made this way takes the id of 40 too, where the assignment below keeps the id of
        // 41.
        QCOMPARE(ZQDCalTarget::create(&copy, static_cast<ZQDBObject*>(source.get())), ZQErrC_ok);
        std::unique_ptr<ZQObject> ownedCopy(copy);
        ZQDCalTarget* typed = dynamic_cast<ZQDCalTarget*>(copy);
        QVERIFY(typed);
        QCOMPARE(typed->id(), 40);
        compare_members(*typed, *source);

        // Assignment takes the members and leaves the stored-object part.
        std::unique_ptr<ZQDCalTarget> other = stored_target(41);
        *other = *source;
        QCOMPARE(other->id(), 41);
        compare_members(*other, *source);

        // Has to stand before the failing call to catch the text that the call reports.
        ZQErrorCapture capture;
        OtherObject wrong;
        ZQObject* none = nullptr;
        const int code = zq_caught_code([&] { ZQDCalTarget::create(&none, &wrong); });
        // Only the last five digits of the code are compared; they hold the error number.
        QCOMPARE(code % 100000, ZQErrC_DynamicCast);
        QVERIFY(!none);
        QVERIFY(capture.text().find("Dynamic cast to ZQDCalTarget failed.") != std::string::npos);
    }
};

QTEST_GUILESS_MAIN(TestCalTarget)
#include "tst_caltarget.moc"
