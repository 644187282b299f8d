/*
 * Fills the day list from prepared entries and checks its rows: their times, order, colours, icons
 * and texts, and when a fill really asks for the data again. DayFixture holds the clock, the
 * calendar date and the user steady, so a test prepares entries and settings first and then calls
 * fill, which builds the rows from them. Selection runs both ways: a click emits the ids and makes
 * the view skip one fill, and select_ids brings the window's answer back. IdListRecorder collects
 * what the signals carry, and rows and shown turn the list back into plain text.
 */
#include "tests/AppVEDariruZozod/qt/ScreenTestZuvor.h"
#include "tests/support/ZQTestSupport.h"
#include "AppVEDariruZozod/qt/DayViewQt.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "AppVEDariruZozod/qt/ZuvorColourQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "AppVEDariruZozod/qt/ZuvorQtPictures.h"
#include "AppVEDariruZozod/zuvor/DayType.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

// The day tab on Thursday 11 June 2026, at noon of that day, for Ann.
struct DayFixture
{
    DayFixture() : data(0)
    {
        // A fixed clock puts the current-time row at 12:00, so the expected rows can be written
        // out in full.
        t.clock.set(day2026(6, 11, 12));
        data.set_user(t.ann->id());
        mgr.set_date(day2026(6, 11, 12));
        view.resize(800, 400);
        // Shown at a known size, because the tests click on rows by their position and the width
        // decides how much of the times appears.
        view.show();
    }
    // Hands the view its own selection back, so a plain refill asks for no other selection.
    [[nodiscard]] int fill() { return view.fill(&t.zuvor, &mgr, view.m_selected, &data, t.ann->id()); }
    // An event of Ann's with a fixed time slot. Start and end may lie on different days, which the
    // tests around midnight use.
    ZuvorEntry* appointment(const std::string& title, const ZQDate& start, const ZQDate& end)
    {
        ZuvorEntry* e = t.entry(title, ZQKindEvent, nullptr, t.ann->id());
        e->get_time().set_time_slot(ZQDateSlot(start, end, false));
        return e;
    }
    // A session of the entry's set for Ann, not stamped as a change.
    void add_spent(ZuvorEntry* e, const ZQDate& start, const ZQDate& end)
    {
        e->get_spent().edit_sessions().insert(ZQDateSlot(start, end, false), t.ann->id());
    }
    // A planned session of the entry for Ann, put straight into the set as in add_spent.
    void add_plan(ZuvorEntry* e, const ZQDate& start, const ZQDate& end)
    {
        e->get_plan().edit_planned().insert(ZQDateSlot(start, end, false), t.ann->id());
    }
    // Work hours Monday to Friday 09:00-17:00, free from now on today.
    void free_time_today()
    {
        TimeType* work = t.time_type("Work");
        QVERIFY(work);
        DayType* day = t.zuvor.edit_calendar().find_day_type_by_name(DayTypeStandardWork);
        QVERIFY(day && day->entry_count() == 1);
        day->get_entry(0)->set_time_type(work->id());
        QCOMPARE(t.zuvor.compute_resource_free_time(*t.ann, day2026(6, 11), day2026(6, 12)), ZQErrC_ok);
    }
    QTreeWidgetItem* row(int i) const { return view.topLevelItem(i); }
    // Looks a row up by what the user reads and not by the cell's markup. Gives the first match,
    // or null if there is none, so callers check it before using the row.
    QTreeWidgetItem* row_of(const std::string& summary) const
    {
        for (int i = 0; i < view.topLevelItemCount(); ++i)
            if (shown(row(i)) == QString::fromStdString(summary))
                return row(i);
        return nullptr;
    }
    // What the rich-text cell reads as.
    static QString shown(const QTreeWidgetItem* row)
    {
        const QString cell = row->text(1);
        // Plain text must not pass through the HTML parser, which would change it: runs of spaces
        // would shrink to one, for example.
        if (!Qt::mightBeRichText(cell))
            return cell;
        QTextDocument doc;
        doc.setHtml(cell);
        return doc.toPlainText();
    }
    // The whole list in display order, each row as its time text and its summary.
    QStringList rows() const
    {
        QStringList out;
        for (int i = 0; i < view.topLevelItemCount(); ++i)
            out << row(i)->text(0) + " " + shown(row(i));
        return out;
    }

    // Members are destroyed from the last to the first, so the view goes before the date manager,
    // the data and the entries that it was filled from.
    ScreenTestZuvor t;
    ZuvorQtData data;
    ZQCalendarMgrQt mgr;
    DayViewQt view;
};

// The lists a signal carried, in order.
struct IdListRecorder
{
    template <class Signal>
    IdListRecorder(DayViewQt* view, Signal signal)
    {
        // The lambda keeps a pointer to this recorder, so it must not be copied or moved, and it
        // has to exist for as long as the view may emit.
        QObject::connect(view, signal, [this](ZQIdList ids) { lists.push_back(ids); });
    }
    std::vector<ZQIdList> lists;
};

} // namespace

class TestDayViewQt : public QObject
{
    Q_OBJECT

private slots:
    void columns_and_header()
    {
        DayFixture f;
        QCOMPARE(f.view.columnCount(), 2);
        QCOMPARE(f.view.headerItem()->text(0), QString(" "));
        // The date is put into the header by the fill, so the second column's title is checked
        // after it.
        QCOMPARE(f.fill(), ZQErrC_ok);
        QCOMPARE(f.view.headerItem()->text(1), QString::fromStdString(day2026(6, 11).format("%a %E")));
        QVERIFY(f.view.headerItem()->text(1).startsWith("Thu"));
        // With several people to a task the user's name follows.
        f.t.zuvor.get_settings().set_feature(ZuvorSettings::FeatureMultiplePeople, true);
        QCOMPARE(f.fill(), ZQErrC_ok);
        QCOMPARE(f.view.headerItem()->text(1), QString::fromStdString(day2026(6, 11).format("%a %E")) + ": Ann");
        // A user who is no resource adds nothing.
        QCOMPARE(f.view.fill(&f.t.zuvor, &f.mgr, ZQIdList(), &f.data, 999999), ZQErrC_ok);
        QCOMPARE(f.view.headerItem()->text(1), QString::fromStdString(day2026(6, 11).format("%a %E")));
        std::ostringstream out;
        f.view.dump(out, 0);
        QVERIFY(qs(out.str()).startsWith("DayViewQt"));
    }

    void times_across_midnight_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("rows");
        // At 800 wide a row shows both start and end. A start on the day before becomes "..." and
        // an end on the next day turns into dots after the start.
        QTest::newRow("wide") << 800
                              << QStringList({"... - 01:30 Night watch", "10:00 - 11:00 Surveyor visit",
                                              "12:00 Current Time", "23:00... Tide shift"});
        // At 500 wide the end times go. Night watch keeps its dots, because its start is not on
        // this day.
        QTest::newRow("narrow") << 500
                                << QStringList({"... Night watch", "10:00 Surveyor visit", "12:00 Current Time",
                                                "23:00 Tide shift"});
    }
    void times_across_midnight()
    {
        QFETCH(int, width);
        QFETCH(QStringList, rows);
        DayFixture f;
        // Order 2 sorts by time alone, so Night watch, which began the evening before, comes first
        // and the current time falls between the others.
        f.t.zuvor.get_settings().set_day_sort_order(2);
        f.appointment("Night watch", day2026(6, 10, 22), day2026(6, 11, 1, 30));
        f.appointment("Surveyor visit", day2026(6, 11, 10), day2026(6, 11, 11));
        f.appointment("Tide shift", day2026(6, 11, 23), day2026(6, 12, 2));
        // Lies a week later and is missing from the expected rows, so it checks that the fill
        // keeps to the chosen day.
        f.appointment("Next week", day2026(6, 18, 10), day2026(6, 18, 11));
        f.view.resize(width, 300);
        QCOMPARE(f.fill(), ZQErrC_ok);
        QCOMPARE(f.rows(), rows);
    }

    void grouped_or_by_time()
    {
        DayFixture f;
        ZuvorEntry* visit = f.appointment("Surveyor visit", day2026(6, 11, 15), day2026(6, 11, 16));
        f.add_plan(f.t.design, day2026(6, 11, 9), day2026(6, 11, 10));
        ZuvorEntry* note = f.t.entry("Tank check", ZQKindJournal, nullptr, f.t.ann->id());
        note->get_time().set_time_slot(ZQDateSlot(day2026(6, 11, 8), day2026(6, 11, 8, 30), false));
        // A folder shown as a journal ranks at 200, outside the groups.
        ZuvorEntry* folder = f.t.entry("Yard folder", ZQKindObject, nullptr, f.t.ann->id());
        folder->set_calc_entry_type(ZQKindJournal);
        folder->get_time().set_time_slot(ZQDateSlot(day2026(6, 11, 7), day2026(6, 11, 7, 30), false));
        Q_UNUSED(visit);

        f.t.zuvor.get_settings().set_day_sort_order(2);
        QCOMPARE(f.fill(), ZQErrC_ok);
        QCOMPARE(f.rows(), QStringList({"07:00 - 07:30 Yard folder", "08:00 - 08:30 Tank check",
                                        "09:00 - 10:00 Design the hull", "12:00 Current Time",
                                        "15:00 - 16:00 Surveyor visit"}));
        // These three orders all give the grouped list; 2 is the one that sorts by time. In groups
        // the 15:00 visit stands above the 09:00 plan.
        for (int order : {0, 1, 3}) {
            f.t.zuvor.get_settings().set_day_sort_order(order);
            QCOMPARE(f.fill(), ZQErrC_ok);
            // Now (0), appointments (1), plans (7), journal (15); the folder nowhere.
            QCOMPARE(f.rows(), QStringList({"12:00 Current Time", "15:00 - 16:00 Surveyor visit",
                                            "09:00 - 10:00 Design the hull", "08:00 - 08:30 Tank check"}));
        }
    }

    void backgrounds_by_kind()
    {
        // Each data type in the table below needs a row, so the test sets up a session, a plan, a
        // prediction, an appointment and free time. The current-time row is added by the view
        // itself.
        DayFixture f;
        f.t.zuvor.get_settings().set_day_sort_order(2);
        f.add_spent(f.t.design, day2026(6, 11, 8), day2026(6, 11, 9));
        f.add_plan(f.t.design, day2026(6, 11, 13), day2026(6, 11, 14));
        ZQDateSet predicted;
        predicted.insert(ZQDateSlot(day2026(6, 11, 15), day2026(6, 11, 16), false), f.t.ann->id());
        f.t.built->get_plan().add_prediction(day2026(6, 11, 15), day2026(6, 11, 15), predicted, day2026(6, 11, 15),
                                             -1, day2026(6, 11, 16), -1, ZQDuration());
        ZuvorEntry* visit = f.appointment("Surveyor visit", day2026(6, 11, 10), day2026(6, 11, 11));
        f.free_time_today();
        QCOMPARE(f.fill(), ZQErrC_ok);

        struct Case
        {
            int dataType;
            QColor background;
        };
        // The appointment's colour depends on the entry, so it is asked from the same function the
        // view should follow; the other five are fixed.
        const QColor visitColour = ZuvorQtData::entry_colour(*visit, false, ZQDateSlot());
        const Case cases[] = {
            {'s', QColor(210, 210, 210)}, {'p', QColor(240, 255, 240)}, {'r', QColor(240, 255, 240)},
            {'n', QColor(255, 255, 0)},   {'d', QColor(200, 200, 255)}, {'A', visitColour},
        };
        for (const Case& c : cases) {
            const ZQCalendar& cal = f.view.calendar();
            QTreeWidgetItem* found = nullptr;
            // Goes from the calendar's entry of this kind to its row by id. An entry that has no
            // row leaves found at null, and the search goes on to the next one.
            for (int i = 0; i < cal.count() && !found; ++i)
                if (cal.entry(i)->data_type() == c.dataType)
                    found = f.view.find_item(cal.entry(i)->id());
            QVERIFY2(found, qPrintable(QString("no row of kind %1: %2").arg(QChar(c.dataType)).arg(f.rows().join("|"))));
            for (int column = 0; column < 2; ++column) {
                // Both columns have to be coloured, or a row would look cut in two. The text
                // colour is derived from the background, so the two must change together.
                QCOMPARE(found->background(column).color(), c.background);
                QCOMPARE(found->foreground(column).color(), zq_text_colour_for(c.background));
            }
        }
        // The readable text on the pale colours is black.
        QCOMPARE(zq_text_colour_for(QColor(200, 200, 255)), QColor(Qt::black));
    }

    void own_item_takes_its_entry_colour()
    {
        DayFixture f;
        ZuvorEntry* late = f.t.task("Overdue caulking", f.t.ann);
        // Due at 09:00 while the clock stands at noon, so the task is overdue and takes a colour
        // of its own.
        late->get_due().set_due(day2026(6, 11, 9));
        late->set_alert_state(4, false);
        QCOMPARE(f.fill(), ZQErrC_ok);
        QTreeWidgetItem* row = f.row_of("Overdue caulking");
        QVERIFY2(row, qPrintable(f.rows().join("|")));
        const QColor background = ZuvorQtData::entry_colour(*late, false, ZQDateSlot());
        QCOMPARE(row->background(0).color(), background);
        // Guards the comparisons around it: if the entry colour were plain white, a row that was
        // not coloured at all could pass them.
        QVERIFY(background != QColor(Qt::white));
        QCOMPARE(row->background(1).color(), background);
        QCOMPARE(row->foreground(0).color(), zq_text_colour_for(background));
        QCOMPARE(row->foreground(1).color(), zq_text_colour_for(background));
    }

    void icons_by_image_name()
    {
        DayFixture f;
        f.add_plan(f.t.design, day2026(6, 11, 13), day2026(6, 11, 14));
        QCOMPARE(f.fill(), ZQErrC_ok);
        QTreeWidgetItem* plan = f.row_of("Design the hull");
        QVERIFY(plan);
        QVERIFY(same_icon(plan->icon(0), f.data.icon_by_name(ZuvorImageTimePlanned)));
        // The current time carries no picture name of the table: the Empty picture.
        QTreeWidgetItem* now = f.row_of("Current Time");
        QVERIFY(now);
        QVERIFY(same_icon(now->icon(0), f.data.icon_by_name(ZuvorImageEmpty)));
        // A name that is not in the table gives the Empty picture, so a lookup always has
        // something to show.
        QVERIFY(same_icon(f.data.icon_by_name("no/such/picture.png"), f.data.icon_by_name(ZuvorImageEmpty)));
    }

    void summaries_show_as_typed_data()
    {
        QTest::addColumn<QString>("summary");
        // The cell is read back as rich text. Put in unescaped, this summary would read as "x" and
        // row_of would not find it.
        QTest::newRow("bold tags") << "<b>x</b>";
        QTest::newRow("image") << "<img src=\"file:///etc/passwd\">";
        // Already looks like an escaped character. It has to be escaped once more, or it would
        // read back as "Tom & Jerry".
        QTest::newRow("entity") << "Tom &amp; Jerry";
        QTest::newRow("ampersand") << "Salt & pepper";
        QTest::newRow("plain") << "Paint the hull";
    }
    void summaries_show_as_typed()
    {
        QFETCH(QString, summary);
        DayFixture f;
        f.appointment(summary.toStdString(), day2026(6, 11, 10), day2026(6, 11, 11));
        QCOMPARE(f.fill(), ZQErrC_ok);
        QVERIFY2(f.row_of(summary.toStdString()), qPrintable(f.rows().join("|")));
    }

    void selection_goes_to_the_window_and_back()
    {
        DayFixture f;
        f.add_plan(f.t.design, day2026(6, 11, 9), day2026(6, 11, 10));
        f.appointment("Surveyor visit", day2026(6, 11, 15), day2026(6, 11, 16));
        QCOMPARE(f.fill(), ZQErrC_ok);
        // Connected after the first fill, so the list holds what the click causes and nothing from
        // building the rows.
        IdListRecorder selected(&f.view, &DayViewQt::id_selected);
        QTreeWidgetItem* visit = f.row_of("Surveyor visit");
        QVERIFY(visit);
        QTest::mouseClick(f.view.viewport(), Qt::LeftButton, Qt::NoModifier, f.view.visualItemRect(visit).center());
        QCOMPARE(selected.lists.size(), size_t(1));
        const ZQIdList ids = selected.lists[0];
        QCOMPARE(ids.size(), 1);
        QCOMPARE(ids.first(), ZQTreeWidgetQt::item_id(visit));
        // The user's click leaves the view set to skip one fill, so the refill that a window makes
        // in answer does not rebuild the rows under the mouse.
        QVERIFY(f.view.skips_next_fill());

        // The window answers with the same list: the flag goes, the rows stay.
        const int rowsBefore = f.view.topLevelItemCount();
        f.view.select_ids(ids);
        QVERIFY(!f.view.skips_next_fill());
        QCOMPARE(f.view.topLevelItemCount(), rowsBefore);
        QVERIFY(visit->isSelected());
        // Compares the item pointers: the row is the same object, which shows that nothing was
        // rebuilt. An equal row count alone would not prove that.
        QVERIFY(visit == f.row_of("Surveyor visit"));

        // Selected, then filled before the window answered: that fill is skipped once.
        QTreeWidgetItem* plan = f.row_of("Design the hull");
        QTest::mouseClick(f.view.viewport(), Qt::LeftButton, Qt::NoModifier, f.view.visualItemRect(plan).center());
        QVERIFY(f.view.skips_next_fill());
        f.appointment("Late call", day2026(6, 11, 18), day2026(6, 11, 19));
        // This fill returns ZQErrC_ok without touching the rows, so the new appointment is
        // missing. It also uses up the flag, and the next fill shows it.
        QCOMPARE(f.fill(), ZQErrC_ok);
        QVERIFY(!f.row_of("Late call"));
        QVERIFY(plan == f.row_of("Design the hull"));
        QCOMPARE(f.fill(), ZQErrC_ok);
        QVERIFY(f.row_of("Late call"));
    }

    void window_selection_selects_rows_by_entry_and_sequence()
    {
        DayFixture f;
        f.add_plan(f.t.design, day2026(6, 11, 9), day2026(6, 11, 10));
        f.add_plan(f.t.design, day2026(6, 11, 13), day2026(6, 11, 14));
        ZuvorEntry* visit = f.appointment("Surveyor visit", day2026(6, 11, 15), day2026(6, 11, 16));
        QCOMPARE(f.fill(), ZQErrC_ok);
        IdListRecorder selected(&f.view, &DayViewQt::id_selected);
        // The visit's own row whatever its group; the plans are other sequences.
        ZQIdList list;
        // The third part is a made-up 77 that the row does not have. The row is still found,
        // because the match uses the entry id and the sequence.
        list.add(ZQId(visit->id(), 0, 77));
        f.view.select_ids(list);
        // A selection coming from the window is not announced again. Otherwise the window and the
        // view would keep answering each other.
        QVERIFY(selected.lists.empty());
        QStringList picked;
        for (int i = 0; i < f.view.topLevelItemCount(); ++i)
            if (f.row(i)->isSelected())
                picked << DayFixture::shown(f.row(i));
        QCOMPARE(picked, QStringList({"Surveyor visit"}));
        // The same list again changes nothing, even after the user moved the rows' selection.
        f.row_of("Surveyor visit")->setSelected(false);
        // The view compares the list with the one it was last given and not with the rows, so the
        // deselected row stays deselected.
        f.view.select_ids(list);
        QVERIFY(!f.row_of("Surveyor visit")->isSelected());
        // A fill keeps the selection on the rows it makes.
        QCOMPARE(f.fill(), ZQErrC_ok);
        QVERIFY(f.row_of("Surveyor visit")->isSelected());
        // A double click opens the selection.
        IdListRecorder triggered(&f.view, &DayViewQt::id_triggered);
        // Looked up again after the fill, because a fill may replace the items and an older
        // pointer would then be invalid.
        QTreeWidgetItem* row = f.row_of("Surveyor visit");
        const QPoint at = f.view.visualItemRect(row).center();
        // The click selects the row and the double click opens that selection. Exactly one
        // id_triggered must come from the two together.
        QTest::mouseClick(f.view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(f.view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(triggered.lists.size(), size_t(1));
        QCOMPARE(triggered.lists[0].first_id(), visit->id());
    }

    // A fill asks for the data again when the change count, the recalculation count or the date
    // has moved. Each of the three is moved by itself here, with a fill before it that must not
    // show the new session yet.
    void queries_again_only_when_something_moved()
    {
        DayFixture f;
        QCOMPARE(f.fill(), ZQErrC_ok);
        // Remembered so that the test can prove, before the recalculation, that nothing so far has
        // counted as a change.
        const std::int64_t counter = f.t.zuvor.max_change_counter();
        // A session that no change count knows of stays unseen...
        f.add_spent(f.t.design, day2026(6, 11, 8), day2026(6, 11, 9));
        QCOMPARE(f.fill(), ZQErrC_ok);
        QVERIFY(!f.row_of("Design the hull"));
        // ...while the clock moves the current-time row.
        f.t.clock.set(day2026(6, 11, 14, 30));
        QCOMPARE(f.fill(), ZQErrC_ok);
        QVERIFY2(f.rows().contains("14:30 Current Time"), qPrintable(f.rows().join("|")));
        // Neither the session nor the clock has moved the change count, so the row that appears
        // next can come only from the recalculation.
        QVERIFY(!f.t.zuvor.report_changes(counter));
        // A recalculation shows it.
        RecalculateMgr& recalc = f.t.zuvor.get_recalculate_mgr();
        const int before = recalc.recalc_count();
        recalc.mark(RecalcWant::Foreground | RecalcWant::Immediate);
        QCOMPARE(recalc.recalculate(f.t.zuvor), ZQErrC_ok);
        // Makes sure a recalculation really ran, since the fill below depends on this count having
        // moved.
        QCOMPARE(recalc.recalc_count(), before + 1);
        QCOMPARE(f.fill(), ZQErrC_ok);
        QVERIFY2(f.row_of("Design the hull"), qPrintable(f.rows().join("|")));

        // So does a change of the data.
        f.add_spent(f.t.built, day2026(6, 11, 10), day2026(6, 11, 11));
        QCOMPARE(f.fill(), ZQErrC_ok);
        QVERIFY(!f.row_of("Order the timber"));
        // The session was already in the set but unseen. Stamping the entry moves the change
        // count, and the next fill picks it up.
        f.t.built->mark_modified(ZQ_HERE, true);
        QCOMPARE(f.fill(), ZQErrC_ok);
        QVERIFY(f.row_of("Order the timber"));

        // And another day.
        f.add_spent(f.t.call, day2026(6, 12, 10), day2026(6, 12, 11));
        f.appointment("Friday rigging", day2026(6, 12, 10), day2026(6, 12, 11));
        // This fill takes in the change made by the new appointment while the date is still the
        // 11th, so the next one differs by its date alone.
        QCOMPARE(f.fill(), ZQErrC_ok);
        f.mgr.set_date(day2026(6, 12, 12));
        QCOMPARE(f.fill(), ZQErrC_ok);
        QVERIFY(f.row_of("Friday rigging"));
        // The hull session belongs to the 11th, so the rows of the old day have to go and not just
        // be added to.
        QVERIFY(!f.row_of("Design the hull"));
    }

    void pictures_of_a_working_day()
    {
        for (int width : {800, 500}) {
            // A fresh fixture for each width, so the second picture does not start from the first
            // one's rows.
            DayFixture f;
            f.t.zuvor.get_settings().set_day_sort_order(2);
            f.add_spent(f.t.design, day2026(6, 11, 8), day2026(6, 11, 9, 30));
            f.add_plan(f.t.design, day2026(6, 11, 13), day2026(6, 11, 15));
            f.add_plan(f.t.built, day2026(6, 11, 15), day2026(6, 11, 16));
            f.appointment("Night watch", day2026(6, 10, 22), day2026(6, 11, 1, 30));
            f.appointment("Surveyor visit", day2026(6, 11, 10), day2026(6, 11, 11));
            f.appointment("<b>Tide</b> & shift", day2026(6, 11, 23), day2026(6, 12, 2));
            f.free_time_today();
            f.view.resize(width, 260);
            QCOMPARE(f.fill(), ZQErrC_ok);
            // One session, two plans and three appointments make six rows, and the current time is
            // the seventh. Free time may add more, hence the lower bound.
            QVERIFY(f.view.topLevelItemCount() >= 7);
            QVERIFY(save_screen(&f.view, QString("dayview_%1").arg(width)));
        }
    }
};

// Needs a QApplication and not just a core application, because the fixtures create and show
// widgets.
QTEST_MAIN(TestDayViewQt)
#include "tst_dayviewqt.moc"
