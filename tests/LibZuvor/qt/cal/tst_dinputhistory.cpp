/*
 * Drives the history dialog through its real widgets for a food, a record, a measurement and an
 * unknown id, and checks the table, heading, medals, graph and buttons. A test builds its data,
 * usually commits it, and hands run() a step that acts on the modal dialog, copies what it sees
 * into locals and closes it. The comparisons mostly come after run() has returned, since a failed
 * QtTest check inside the step returns from the step at once, before its closing press. The free
 * helpers find child widgets by type and object name, so those names are part of what the tests
 * depend on.
 */
#include "tests/LibZuvor/qt/cal/CalScreenTest.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibDate/date/ZQLocale.h"
#include "LibGui/qt/ZQGraphQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/cal/ZQDInputEditQt.h"
#include "LibZuvor/qt/cal/ZQDInputHistory.h"

#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QHeaderView>
#include <QtTest/QtTest>

#include <functional>

using namespace ZQTarvel;

namespace {

ZQTreeWidgetQt* tree_of(QWidget* d) { return d->findChild<ZQTreeWidgetQt*>("valuesTree"); }

// Every row of the values table, its cells joined by "|".
QStringList rows_of(QWidget* d)
{
    // Cells are read from the items, so a hidden column is included too. The six columns are name,
    // shown value, rank, and then the lowest, a middle and the highest figure over the records.
    QStringList out;
    ZQTreeWidgetQt* t = tree_of(d);
    for (int r = 0; r < t->topLevelItemCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 6; ++c)
            cells << t->topLevelItem(r)->text(c);
        out << cells.join('|');
    }
    return out;
}

// Compares the whole text of the first column and returns the first match, or null when no row has
// that name.
QTreeWidgetItem* row_named(QWidget* d, const QString& name)
{
    ZQTreeWidgetQt* t = tree_of(d);
    for (int r = 0; r < t->topLevelItemCount(); ++r)
        if (t->topLevelItem(r)->text(0) == name)
            return t->topLevelItem(r);
    return nullptr;
}

// Finds a row by the id stored on its item. This is the way to reach a target whose name may also
// be the label of a fixed row, such as the Time row that opens a record's table.
QTreeWidgetItem* row_with_id(QWidget* d, int id)
{
    ZQTreeWidgetQt* t = tree_of(d);
    for (int r = 0; r < t->topLevelItemCount(); ++r)
        if (ZQTreeWidgetQt::item_id(t->topLevelItem(r)).m_id == id)
            return t->topLevelItem(r);
    return nullptr;
}

// Clicks the cell as the user does.
void click_at(QWidget* d, QTreeWidgetItem* row, int column)
{
    ZQTreeWidgetQt* t = tree_of(d);
    // QVERIFY returns from this function on a null row, so a missing row is reported as a test
    // failure and nothing is clicked.
    QVERIFY(row);
    // Only the vertical centre of this rectangle is used; the horizontal place comes from the
    // header, which knows where the column is after scrolling or resizing. A hidden column has no
    // width, so it can't be hit this way.
    const QRect rect = t->visualItemRect(row);
    const int x = t->header()->sectionViewportPosition(column) + t->header()->sectionSize(column) / 2;
    // The click goes to the viewport, because an item view takes its mouse events there and both
    // coordinates are relative to it.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, rect.center().y()));
}
void click_cell(QWidget* d, const QString& rowName, int column) { click_at(d, row_named(d, rowName), column); }
void click_row(QWidget* d, int id, int column) { click_at(d, row_with_id(d, id), column); }

// Plain text drops the pictures and tags, so this suits checks on the wording; medals and labels
// need details_html().
QString heading_of(QWidget* d) { return d->findChild<ZQTextBrowserQt*>("detailsField")->toPlainText(); }
QString details_html(QWidget* d) { return d->findChild<ZQTextBrowserQt*>("detailsField")->toHtml(); }

// The medal pictures on the heading, in their order.
QStringList medals_of(QWidget* d)
{
    QStringList out;
    const QString html = details_html(d);
    // Recognises a medal by its picture's file name and keeps only the metal, so "Gold.png" gives
    // "Gold". Matches come in document order, which lets tests check which medal stands first.
    QRegularExpressionMatchIterator it = QRegularExpression("(Gold|Silver|Bronze)\\.png").globalMatch(html);
    while (it.hasNext())
        out << it.next().captured(1);
    return out;
}

// The graph's points (their tool tips, left to right as drawn) and whether the current-date line is there.
struct GraphSeen {
    // Holds only the points that carry a tool tip, whereas items counts everything drawn. A count
    // of 0 therefore proves an empty graph, which an empty tips list alone would not.
    QStringList tips;
    bool dateLine = false;
    int items = 0;
};
GraphSeen graph_of(const ZQDInputHistory* d)
{
    GraphSeen seen;
    // Ascending order lists the bottom item first, and siblings of equal depth in the order they
    // were added. The tips rely on this to come out from the earliest point to the latest.
    const QList<QGraphicsItem*> items = d->graph().items(Qt::AscendingOrder);
    seen.items = items.size();
    for (QGraphicsItem* item : items) {
        // The scene mixes item types, so each is tested by cast. Rectangles without a tool tip are
        // not points and are left out.
        if (auto* r = dynamic_cast<QGraphicsRectItem*>(item))
            if (!r->toolTip().isEmpty())
                seen.tips << r->toolTip();
        // The date line is known only by its pen colour. Drawing it in another colour makes
        // dateLine false, and an unrelated line in this colour would make it true.
        if (auto* l = dynamic_cast<QGraphicsLineItem*>(item))
            seen.dateLine = seen.dateLine || l->pen().color() == QColor(255, 180, 0);
    }
    return seen;
}

} // namespace

// QtTest runs the private slots as tests, with init() before and cleanup() after each one and each
// data row, so no test may count on objects made by another. A slot ending in _data supplies the
// rows for the slot of the same name.
class TestDInputHistory : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    CalScreenZuvor m_z;
    // Collects the results the dialog reports on closing. Some tests compare the whole list with a
    // single entry, so it has to be empty when a test starts.
    EditorClosings m_closings;

    // Opens the history and runs the step while it is up; the step must close it.
    [[nodiscard]] int run(int id, std::function<void(ZQDInputHistory*)> step)
    {
        // The step must be registered first: open_dialog() returns only after the dialog has
        // closed, so anything placed after it would come too late to drive it.
        when_modal<ZQDInputHistory>(step);
        // The leading "1" is the mark Qt's SLOT() macro puts before a slot's signature; the text
        // must match closed(int) exactly.
        return ZQDInputHistory::open_dialog(m_z.db.get(), id, ZQSlotQt(&m_closings, "1closed(int)"), nullptr);
    }
    ZQCalMgr& mgr() { return m_z.mgr(); }
    // Cheese: 100 g holding 30 g of fat and 400 kcal.
    ZQDInput* cheese()
    {
        // The amounts belong to one serving of 100 g, so a record of quantity 2 stands for 60 g of
        // fat and one of 0.5 for 15 g. The expected ranks and tool tips follow from this.
        ZQDInput* in = m_z.input(true, "Cheese", {{m_z.fat, 30}, {m_z.energy, 400 * 4.1858}}, 100, "g");
        if (in)
            in->set_category("Dairy");
        return in;
    }
    // Records of the input on successive days of March, one per quantity.
    std::vector<ZQDRecord*> eaten(const ZQDInput& in, const std::vector<double>& quantities)
    {
        // The result keeps the order of the quantities, which is also time order, so recs[i] is
        // the record the dialog shows at position i.
        std::vector<ZQDRecord*> out;
        ZQDMeal* lunch = m_z.slot("Lunch", 12, 0);
        // Month and day both count from zero in these dates: month 2 with day 1 is the 2nd of
        // March, which the heading test expects as "Mon 02-Mar".
        int day = 1;
        for (double q : quantities)
            out.push_back(m_z.record(in, ZQDate(2026, 2, day++, 12, 0, 0, 0, 0), lunch ? lunch->id() : -1, q));
        return out;
    }
    // Turns kilograms into the base unit that measure() is given here; the table turns it back, so
    // kilos(75) is shown as "75 kg".
    static double kilos(double kg) { return ZQUnits::units_to_base(kg, 103); }
    static void close(ZQDInputHistory* d) { press_tip(d, "Close this window."); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_home.set_up("tst_dinputhistory")); }
    void init()
    {
        QVERIFY(cal_screen_test_start(m_z, m_home, m_closings));
    }
    void cleanup()
    {
        cal_screen_test_end(m_z);
    }

    // Opened on the food: its latest record, and previous walks back to the first and stays.
    void a_food_with_records_shows_its_latest()
    {
        ZQDInput* in = cheese();
        const std::vector<ZQDRecord*> recs = eaten(*in, {1, 2, 3});
        QVERIFY(m_z.commit("Records"));
        QString heading, title;
        QStringList rows;
        std::vector<int> walk;
        std::vector<const ZQDRecord*> shown;
        bool rankHidden = false;
        QCOMPARE(run(in->id(), [&](ZQDInputHistory* d) {
                     heading = heading_of(d);
                     rows = rows_of(d);
                     rankHidden = tree_of(d)->isColumnHidden(2);
                     // Notes the position and the record together, so the walk checks both that
                     // the index moves and that the record shown follows it.
                     auto note = [&] {
                         walk.push_back(d->position());
                         shown.push_back(d->shown_record());
                     };
                     note();
                     // Three presses for two possible moves: the last one has to leave the
                     // position at the end. With the opening position the walk has seven entries,
                     // 2, 1, 0, 0 going back and 1, 2, 2 going forward.
                     for (int i = 0; i < 3; ++i) {
                         press_tip(d, "Go to the previous record.");
                         note();
                     }
                     for (int i = 0; i < 3; ++i) {
                         press_tip(d, "Go to the next record.");
                         note();
                     }
                     close(d);
                 }),
                 int(ZQErrC_ok));
        // Exactly one entry: the dialog reports its closing once, with the same result that
        // open_dialog() returned.
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_ok});
        QVERIFY2(heading.startsWith("Cheese"), qPrintable(heading));
        QVERIFY2(heading.contains("Recorded 3 times since Mon 02-Mar."), qPrintable(heading));
        QCOMPARE(walk, (std::vector<int>{2, 1, 0, 0, 1, 2, 2}));
        QCOMPARE(shown.front(), recs[2]);
        // Entry 3 is the state after the third press of previous, which must still be the first
        // record.
        QCOMPARE(shown[3], recs[0]);
        QCOMPARE(rows.size(), 4);
        QVERIFY(rows[0].startsWith("Time|"));
        // Reads as shown value 3, rank 1, lowest 1, middle 2, highest 3. The rank text is filled
        // in although the Rank column is hidden for this food.
        QCOMPARE(rows[1], QString("Quantity|3|1|1|2|3"));
        QCOMPARE(rows[2].section('|', 0, 0), QString("Energy"));
        QCOMPARE(rows[3].section('|', 0, 0), QString("Fat"));
        // Only a record with its own values can change a ranking.
        QVERIFY(rankHidden);
    }

    void a_food_without_records_lists_its_amounts()
    {
        ZQDInput* in = cheese();
        QVERIFY(m_z.commit("Cheese"));
        QStringList rows;
        QString heading;
        // Both start at the opposite of what is expected, so the checks fail if the step never
        // ran.
        bool rankHidden = false, graphShown = true;
        GraphSeen graph;
        QCOMPARE(run(in->id(), [&](ZQDInputHistory* d) {
                     // Selecting a target row first shows that the graph stays empty and hidden
                     // for lack of records, not for lack of a selection.
                     click_cell(d, "Fat", 1);
                     graphShown = d->findChild<QGraphicsView*>("graph")->isVisible();
                     rows = rows_of(d);
                     heading = heading_of(d);
                     rankHidden = tree_of(d)->isColumnHidden(2);
                     graph = graph_of(d);
                     close(d);
                 }),
                 int(ZQErrC_ok));
        // Without records there is no Time or Quantity row, only the two targets.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].section('|', 0, 0), QString("Energy"));
        // The amount of one serving stands in the value column; rank and the three figures over
        // the records stay blank.
        QCOMPARE(rows[1], QString("Fat|30 g||||"));
        QCOMPARE(heading.trimmed(), QString("Cheese"));
        QVERIFY(rankHidden);
        QCOMPARE(graph.items, 0);
        QVERIFY(!graphShown);
    }

    // Ranks and medals of the shown (last) record against the food's records.
    void ranks_and_medals_data()
    {
        QTest::addColumn<QList<double>>("quantities");
        // As the rows show, 0 gives the target no rank, 1 ranks the lowest value first and 2 the
        // highest. Quantity doesn't follow this setting: the highest quantity is always first.
        QTest::addColumn<int>("ranking");
        QTest::addColumn<QString>("quantityRank");
        QTest::addColumn<QString>("fatRank");
        QTest::addColumn<QStringList>("medals");
        // No quantity is above 1 here, and the quantity gets no rank. Fat is still ranked: 30, 15
        // and 30 g put the last record first, so there is a single medal.
        QTest::newRow("one serving each") << QList<double>{1, 0.5, 1} << 2 << "" << "1"
                                          << QStringList{"Gold"};
        QTest::newRow("higher is better") << QList<double>{1, 2, 3} << 2 << "1" << "1"
                                          << QStringList{"Gold", "Gold"};
        // The shown record has quantity 3 and 90 g of fat. It is first by quantity but third of
        // 30, 60 and 90 g when lower is better, hence gold and then bronze.
        QTest::newRow("lower is better") << QList<double>{1, 2, 3} << 1 << "1" << "3"
                                         << QStringList{"Gold", "Bronze"};
        QTest::newRow("no ranking") << QList<double>{2, 3, 1} << 0 << "3" << "" << QStringList{"Bronze"};
        // The first and last records tie at 3, and both count as first; the shown one is not
        // pushed to second by the earlier one.
        QTest::newRow("equal values share") << QList<double>{3, 1, 3} << 2 << "1" << "1"
                                            << QStringList{"Gold", "Gold"};
        QTest::newRow("second") << QList<double>{3, 1, 2} << 2 << "2" << "2" << QStringList{"Silver", "Silver"};
        // Fifth of five still gets its rank in the table, but medals stop at the third place.
        QTest::newRow("beyond the medals") << QList<double>{4, 3, 2, 1.5, 1} << 2 << "5" << "5" << QStringList{};
    }
    void ranks_and_medals()
    {
        QFETCH(QList<double>, quantities);
        QFETCH(int, ranking);
        QFETCH(QString, quantityRank);
        QFETCH(QString, fatRank);
        QFETCH(QStringList, medals);
        ZQDInput* in = cheese();
        eaten(*in, std::vector<double>(quantities.begin(), quantities.end()));
        mgr().set_target_ranking(m_z.fat, ranking);
        QVERIFY(m_z.commit("Records"));
        QString quantityCell, fatCell, html;
        QStringList seen;
        bool quantityIcon = true;
        // Opened by the food's id, so the record being ranked is the latest one, the last in the
        // list.
        QCOMPARE(run(in->id(), [&](ZQDInputHistory* d) {
                     quantityCell = row_named(d, "Quantity")->text(2);
                     quantityIcon = !row_named(d, "Quantity")->icon(2).isNull();
                     fatCell = row_named(d, "Fat")->text(2);
                     seen = medals_of(d);
                     html = details_html(d);
                     close(d);
                 }),
                 int(ZQErrC_ok));
        QCOMPARE(quantityCell, quantityRank);
        // The rank icon and the rank text must appear together or not at all.
        QCOMPARE(quantityIcon, !quantityRank.isEmpty());
        QCOMPARE(fatCell, fatRank);
        QCOMPARE(seen, medals);
        // The quantity's medal comes first, each labelled.
        if (!quantityRank.isEmpty() && quantityRank.toInt() <= 3)
            QVERIFY(html.indexOf("Quantity") >= 0);
        // Searching for the name between tag brackets finds it as a label of its own, not as part
        // of other text.
        if (!fatRank.isEmpty() && fatRank.toInt() <= 3)
            QVERIFY(html.contains(">Fat<"));
        // The medals are laid out in a table, so without medals the heading must hold no table at
        // all.
        if (medals.isEmpty())
            QVERIFY(!html.contains("<table"));
    }

    // The Rank cell of a record with its own values cycles the target's ranking.
    void the_rank_cell_cycles_the_ranking()
    {
        ZQDInput* in = cheese();
        const std::vector<ZQDRecord*> recs = eaten(*in, {1, 2, 3});
        // Gives this one record its own copy of the values, which is what makes its Rank column
        // visible and clickable.
        recs[1]->set_one_off_input(*in);
        QVERIFY(m_z.commit("Records"));
        const QStringList before = m_z.operations(1);
        std::vector<int> rankings;
        QStringList fatRanks;
        std::vector<bool> downIcon;
        bool rankShown = false;
        int quantityAfter = -1, valueAfter = -1;
        QCOMPARE(run(recs[1]->id(), [&](ZQDInputHistory* d) {
                     rankShown = !tree_of(d)->isColumnHidden(2);
                     // Three clicks go once round: from 0 to 1, 2 and back to 0. The row is looked
                     // up anew for each click and each reading, so no item pointer has to survive
                     // a refresh of the table.
                     for (int i = 0; i < 3; ++i) {
                         click_cell(d, "Fat", 2);
                         rankings.push_back(m_z.target(m_z.fat)->ranking());
                         fatRanks << row_named(d, "Fat")->text(2);
                     }
                     // Neither the Rank cell of Quantity nor the value cell of Fat may move the
                     // setting; both readings must stay at the 0 the cycle ended on.
                     click_cell(d, "Quantity", 2);
                     quantityAfter = m_z.target(m_z.fat)->ranking();
                     click_cell(d, "Fat", 1);
                     valueAfter = m_z.target(m_z.fat)->ranking();
                     close(d);
                 }),
                 int(ZQErrC_ok));
        QVERIFY(rankShown);
        QCOMPARE(rankings, (std::vector<int>{1, 2, 0}));
        // The middle record of 30, 60 and 90 g: second either way.
        QCOMPARE(fatRanks, (QStringList{"2", "2", ""}));
        QCOMPARE(quantityAfter, 0);
        QCOMPARE(valueAfter, 0);
        // A ranking is a setting of the target, under no transaction of its own.
        QCOMPARE(m_z.operations(1), before);
    }

    void a_record_without_its_own_values_changes_no_ranking()
    {
        ZQDInput* in = cheese();
        const std::vector<ZQDRecord*> recs = eaten(*in, {1, 2});
        QVERIFY(m_z.commit("Records"));
        QCOMPARE(run(recs[0]->id(), [&](ZQDInputHistory* d) {
                     // Makes Fat the current row, then calls the column handler directly. The test
                     // thus covers the handler itself and doesn't lean on the column being hidden:
                     // it must return ok and leave the ranking at 0.
                     click_cell(d, "Fat", 1);
                     QCOMPARE(d->col_clicked(2), ZQErrC_ok);
                     close(d);
                 }),
                 int(ZQErrC_ok));
        QCOMPARE(m_z.target(m_z.fat)->ranking(), 0);
    }

    // The selected row decides the graph.
    void the_selected_row_is_graphed()
    {
        ZQDInput* in = cheese();
        const std::vector<ZQDRecord*> recs = eaten(*in, {1, 2, 3});
        QVERIFY(m_z.commit("Records"));
        GraphSeen quantity, time, fat, opened;
        // Opened on the first record, yet the graph must hold the points of all three: it shows
        // the whole history, not just the record on display.
        QCOMPARE(run(recs[0]->id(), [&](ZQDInputHistory* d) {
                     opened = graph_of(d);
                     click_cell(d, "Quantity", 0);
                     quantity = graph_of(d);
                     click_cell(d, "Time", 0);
                     time = graph_of(d);
                     click_cell(d, "Fat", 0);
                     fat = graph_of(d);
                     close(d);
                 }),
                 int(ZQErrC_ok));
        // The first target row is selected at first.
        QCOMPARE(opened.tips.size(), 3);
        QCOMPARE(quantity.tips, (QStringList{"1", "2", "3"}));
        QVERIFY(quantity.dateLine);
        // Time is a row without a value to plot, so selecting it clears what the Quantity row had
        // drawn.
        QCOMPARE(time.items, 0);
        QCOMPARE(fat.tips.size(), 3);
        // The tip starts with the amount of that record, 1 x 30 g here and 3 x 30 g for the last
        // one.
        QVERIFY2(fat.tips[0].startsWith("30: "), qPrintable(fat.tips[0]));
        QVERIFY2(fat.tips[2].startsWith("90: "), qPrintable(fat.tips[2]));
    }

    // A duration target plots hours and shows durations.
    void a_duration_is_plotted_in_hours()
    {
        // Set before the dialog opens, since the target's units decide both the plotted scale and
        // the text of the tips.
        m_z.target(m_z.time)->set_units(404);
        ZQDInput* walk = m_z.input(false, "Brisk walk", {{m_z.time, 1800}}, 1, "session");
        QVERIFY(walk);
        ZQDMeal* morning = m_z.slot("Morning", 8, 0, -3);
        QVERIFY(morning);
        m_z.record(*walk, ZQDate(2026, 2, 1, 8, 0, 0, 0, 0), morning->id(), 1);
        ZQDRecord* last = m_z.record(*walk, ZQDate(2026, 2, 2, 8, 0, 0, 0, 0), morning->id(), 3);
        QVERIFY(last && m_z.commit("Walks"));
        GraphSeen seen;
        double low = 0, high = 0;
        QCOMPARE(run(last->id(), [&](ZQDInputHistory* d) {
                     // Selected by id, because a record's table also has a fixed row named Time
                     // that a search by name would meet first.
                     click_row(d, m_z.time, 0);
                     seen = graph_of(d);
                     low = d->graph().extents().y_min();
                     high = d->graph().extents().y_max();
                     close(d);
                 }),
                 int(ZQErrC_ok));
        QCOMPARE(seen.tips.size(), 2);
        // Accepts the hour with one digit or two, so the check doesn't depend on that detail of
        // the format.
        QVERIFY2(seen.tips[0].startsWith("0:30:00: ") || seen.tips[0].startsWith("00:30:00: "), qPrintable(seen.tips[0]));
        // 1800 s is 0.5 h for one session and 1.5 h for three, so the vertical range must run
        // exactly from the one to the other.
        QCOMPARE(low, 0.5);
        QCOMPARE(high, 1.5);
    }

    void a_measurement_stands_against_its_target()
    {
        ZQDMeasurement* a = m_z.measure(m_z.weight, kilos(80), ZQDate(2026, 2, 1, 7, 0, 0, 0, 0));
        // Added out of time order on purpose of the check: b is made second but dated last, so
        // positions that followed creation order would fail.
        ZQDMeasurement* b = m_z.measure(m_z.weight, kilos(70), ZQDate(2026, 2, 3, 7, 0, 0, 0, 0));
        ZQDMeasurement* c = m_z.measure(m_z.weight, kilos(75), ZQDate(2026, 2, 2, 7, 0, 0, 0, 0));
        QVERIFY(a && b && c && m_z.commit("Weights"));
        QStringList rows;
        QString heading;
        GraphSeen graph;
        std::vector<int> walk;
        std::vector<const ZQDMeasurement*> shown;
        bool rankHidden = false;
        QCOMPARE(run(c->id(), [&](ZQDInputHistory* d) {
                     rows = rows_of(d);
                     heading = heading_of(d);
                     graph = graph_of(d);
                     rankHidden = tree_of(d)->isColumnHidden(2);
                     walk.push_back(d->position());
                     press_tip(d, "Go to the previous record.");
                     walk.push_back(d->position());
                     shown.push_back(d->shown_measurement());
                     // From position 0, three presses reach 1, 2 and then stay at 2, the latest
                     // measurement.
                     press_tip(d, "Go to the next record.");
                     press_tip(d, "Go to the next record.");
                     press_tip(d, "Go to the next record.");
                     walk.push_back(d->position());
                     shown.push_back(d->shown_measurement());
                     close(d);
                 }),
                 int(ZQErrC_ok));
        QCOMPARE(heading.trimmed(), QString("Weight"));
        // A measurement has one row only, with no Time, Quantity or rank; the last three cells are
        // the lowest, middle and highest weight.
        QCOMPARE(rows, QStringList{"Weight|75 kg||70 kg|75 kg|80 kg"});
        QVERIFY(rankHidden);
        QCOMPARE(graph.tips.size(), 3);
        QVERIFY(graph.dateLine);
        // In time order: 80 on the 1st, 75 on the 2nd, 70 on the 3rd.
        QCOMPARE(walk, (std::vector<int>{1, 0, 2}));
        QCOMPARE(shown, (std::vector<const ZQDMeasurement*>{a, b}));
    }

    void an_unknown_id_opens_empty()
    {
        int rows = -1, items = -1;
        QString heading;
        QCOMPARE(run(987654, [&](ZQDInputHistory* d) {
                     // With nothing to show, all three buttons must do nothing. The dialog has to
                     // be still open afterwards, as the step goes on to read it and close it.
                     press_tip(d, "Go to the next record.");
                     press_tip(d, "Go to the previous record.");
                     press_tip(d, "Edit the record");
                     rows = tree_of(d)->topLevelItemCount();
                     heading = heading_of(d);
                     items = d->graph().items().size();
                     close(d);
                 }),
                 int(ZQErrC_ok));
        QCOMPARE(rows, 0);
        QCOMPARE(heading.trimmed(), QString());
        QCOMPARE(items, 0);
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_ok});
    }

    // Edit opens the shown object's editor; the history closes with it.
    void edit_opens_the_editor_data()
    {
        QTest::addColumn<bool>("onRecord");
        QTest::newRow("food") << false;
        QTest::newRow("record") << true;
    }
    void edit_opens_the_editor()
    {
        QFETCH(bool, onRecord);
        ZQDInput* in = cheese();
        const std::vector<ZQDRecord*> recs = eaten(*in, {1});
        QVERIFY(m_z.commit("Records"));
        bool inputEditor = false, entryEditor = false;
        QCOMPARE(run(onRecord ? recs[0]->id() : in->id(), [&](ZQDInputHistory* d) {
                     // Both editors are awaited before the press, because the editor runs modally
                     // inside it. The flags then tell which one appeared: the food's for a food
                     // id, the entry's for a record id.
                     when_modal<ZQDInputEditQt>([&](ZQDInputEditQt* e) {
                         inputEditor = true;
                         press_tip(e, "Throw away");
                     });
                     when_modal<ZQDEntryEditQt>([&](ZQDEntryEditQt* e) {
                         entryEditor = true;
                         QTest::keyClick(e, Qt::Key_Escape);
                     });
                     // There is no closing press in this step: the history has to close by itself,
                     // or run() would not return.
                     press_tip(d, "Edit the record");
                 }),
                 int(ZQErrC_ok));
        QCOMPARE(inputEditor, !onRecord);
        QCOMPARE(entryEditor, onRecord);
        // Looks at the last entry only, so it holds however many closings were reported before it.
        QCOMPARE(m_closings.results.back(), int(ZQErrC_ok));
        // The food's editor was left by throwing the changes away, so the food must be as it was.
        QCOMPARE(in->name(), std::string("Cheese"));
    }

    void pictures()
    {
        ZQDInput* in = cheese();
        const std::vector<ZQDRecord*> recs = eaten(*in, {2, 1, 1.5, 3, 2.5});
        recs[3]->set_one_off_input(*in);
        mgr().set_target_ranking(m_z.fat, 2);
        ZQDInput* plain = m_z.input(true, "Oat flakes", {{m_z.fat, 7}, {m_z.energy, 370 * 4.1858}}, 100, "g");
        ZQDMeasurement* m = nullptr;
        for (int day = 1; day <= 6; ++day)
            m = m_z.measure(m_z.weight, kilos(82 - day * 0.4 + (day % 2) * 0.3), ZQDate(2026, 2, day, 7, 0, 0, 0, 0));
        QVERIFY(plain && m && m_z.commit("Pictures"));
        bool saved = true;
        // An empty row name leaves the dialog's own first selection in place.
        auto grab = [&](int id, const QString& name, const QString& row) {
            QCOMPARE(run(id, [&](ZQDInputHistory* d) {
                         if (!row.isEmpty() && row_named(d, row))
                             click_cell(d, row, 0);
                         // The dialog must have finished its layout before it is captured, or the
                         // picture could show a half-drawn state.
                         QVERIFY(zq_dialog_settled(d));
                         // The save stands left of the && so that it still runs after an earlier
                         // picture has failed; the other way round it would be skipped.
                         saved = zq_save_screen(d, screen_name(name)) && saved;
                         close(d);
                     }),
                     int(ZQErrC_ok));
        };
        grab(recs[3]->id(), "inputhistory-record", "Fat");
        grab(plain->id(), "inputhistory-food", QString());
        grab(m->id(), "inputhistory-measurement", "Weight");
        QVERIFY(saved);
    }

    // Names the test as text, so renaming pictures() means changing this string too.
    void pictures_at_125() { QCOMPARE(run_at_scale_125("pictures"), 0); }
};

// Supplies main() for the test. The .moc include after it is needed because the Q_OBJECT class is
// defined in a source file, not in a header.
QTEST_MAIN(TestDInputHistory)
#include "tst_dinputhistory.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
