/*
 * Runs the day type dialog against real calendars and compares a text picture of the stored day
 * types with what the user should have caused. DayFixture builds a default calendar and one for
 * Ann; the helpers press buttons, read the list and combos, and turn day types into strings.
 * Dialogs open inside one another, so a step arms the watch for the next dialog before the click
 * that brings it up, and the steps nest in the order the dialogs appear. The dialog works on its
 * own copy: slices, links and names reach the calendar on Ok, and Cancel leaves it as it was.
 */
#include "tests/AppVEDariruZozod/qt/DayTypeDialogTest.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQErrDetails.h"
#include "AppVEDariruZozod/qt/DayTypeEntryQt.h"
#include "AppVEDariruZozod/qt/DayTypeQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQSelectBoxQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "AppVEDariruZozod/zuvor/DayType.h"
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"

#include <QCheckBox>
#include <QStackedWidget>
#include <QtTest/QtTest>
#include <sstream>
#include <vector>

using namespace ZQTarvel;

namespace {

// Seconds in an hour. Slice times count from midnight, so 8 * H is 28800 and 12 * H + 1800 is
// 12:30.
constexpr int H = 3600;

// One slice to build: start and end in seconds since midnight, and the id of its time type.
struct Slice
{
    int start;
    int end;
    int type;
};

// The default calendar: "Standard Work Day" (08:00-12:00, 13:00-17:00 Work)
// on weekdays and "Weekend" on Saturday and Sunday. Ann's calendar has one
// day type of its own, "Short Day", and no standard week.
struct DayFixture
{
    DayFixture() : t(false)
    {
        work = t.time_type("Work");
        admin = t.time_type("Admin");
        main = &t.zuvor.edit_calendar();
        // The calendar is emptied first, so the day types added next get the ids 0 and 1. The test
        // for the next free id relies on that.
        main->reset(true);
        standard = add(*main, "Standard Work Day", {{8 * H, 12 * H, work->id()}, {13 * H, 17 * H, work->id()}});
        weekend = add(*main, "Weekend", {});
        // Days count from Sunday as 0 to Saturday as 6. The ids are read after both day types have
        // been added, so the loop has to come after the two add calls.
        for (int d = 0; d < kWeekDays; ++d)
            main->set_standard_day(d, d == 0 || d == 6 ? weekend->id() : standard->id());
        // Ann's calendar gets no set_standard_day call, so her weekdays have no day type of their
        // own and fall back to the default calendar.
        own = &t.ann->edit_calendar();
        own->reset(true);
        add(*own, "Short Day", {{9 * H, 13 * H, admin->id()}});
    }
    // Builds a day type, fills in its slices, adds it to the calendar and returns the same
    // pointer. Tests go on reading through that pointer after an Ok, so they rely on the stored
    // object being updated where it is and not replaced by another.
    static DayType* add(ResourceCalendar& calendar, const std::string& name, const std::vector<Slice>& slices)
    {
        DayType* d = new DayType;
        d->set_name(name);
        for (const Slice& s : slices)
            ZQ_EXPECT_OK(d->add_entry(new DayTypeEntry(s.start, s.end, s.type, "")));
        ZQ_EXPECT_OK(calendar.add_day_type(d));
        return d;
    }
    // Finds the position that open_dialog expects, which is an index and not an id. A name that is
    // not there gives -1, and open_dialog takes -1 as a request for a new day type, so a misspelt
    // name opens an empty dialog instead of failing here.
    int index_of(const ResourceCalendar& calendar, const std::string& name) const
    {
        for (int i = 0; i < calendar.day_type_count(); ++i)
            if (calendar.get_day_type(i)->name() == name)
                return i;
        return -1;
    }
    // Owns the users, time types and calendars that the pointers below refer to; they are valid
    // for as long as it lives.
    ScreenTestZuvor t;
    TimeType* work = nullptr;
    TimeType* admin = nullptr;
    ResourceCalendar* main = nullptr;
    ResourceCalendar* own = nullptr;
    DayType* standard = nullptr;
    DayType* weekend = nullptr;
};

// A day type as "id name: start-end type, ... links".
QString shown(const DayType& d)
{
    QStringList parts;
    for (int i = 0; i < d.entry_count(); ++i) {
        const DayTypeEntry* e = d.get_entry(i);
        parts << QString("%1-%2 %3").arg(qs(DayTypeEntry::time_text(e->start())), qs(DayTypeEntry::time_text(e->end())))
                     .arg(e->time_type());
    }
    // Links come out with Sunday first, as in the standard week. A day type that is not linked has
    // none and ends in "[]".
    QStringList links;
    for (int l : d.links())
        links << QString::number(l);
    // With ids 0 and 3 the standard day reads "0 Standard Work Day: 08:00-12:00 3, 13:00-17:00 3
    // []". Without slices two spaces stay after the colon, and the expected strings below contain
    // them.
    return QString("%1 %2: %3 [%4]").arg(d.id()).arg(qs(d.name()), parts.join(", "), links.join(" "));
}

// All day types of a calendar in index order. Taken before and after a dialog, it shows any change
// of name, id, order, slice or link; slice comments are left out.
QStringList shown(const ResourceCalendar& c)
{
    QStringList out;
    for (int i = 0; i < c.day_type_count(); ++i)
        out << shown(*c.get_day_type(i));
    return out;
}

// Finds the button by the start of its tooltip, because the tool buttons carry an icon and no
// text. A missing button fails the test with the tooltip searched for, but returns from this
// helper only.
void press(QWidget* dialog, const QString& tipStart)
{
    QPushButton* b = bar_button_by_tip(dialog, tipStart);
    QVERIFY2(b, qPrintable(tipStart));
    QTest::mouseClick(b, Qt::LeftButton);
}

ZQTreeWidgetQt* time_list(QWidget* dialog)
{
    return dialog->findChild<ZQTreeWidgetQt*>("timeList");
}

// Each row as its five cells joined by bars, for example "08:00|12:00|04:00/08:00|Work|". The bar
// at the end stands before an empty comment.
QStringList rows(QWidget* dialog)
{
    QStringList out;
    ZQTreeWidgetQt* list = time_list(dialog);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << row->text(c);
        out << cells.join("|");
    }
    return out;
}

void click_row(QTreeWidget* list, int row)
{
    QTreeWidgetItem* item = list->topLevelItem(row);
    QVERIFY(item);
    // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the
    // list widget around it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
}

// A missing combo gives an empty list, so the caller's comparison fails instead of the test
// crashing.
QStringList combo_texts(QWidget* dialog, const char* name)
{
    QStringList out;
    ZQComboBoxQt* combo = dialog->findChild<ZQComboBoxQt*>(name);
    for (int i = 0; combo && i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// A missing combo is named in the result, for example "(no day3Combo)", so that a failed
// comparison tells which one was absent.
QString combo_current(QWidget* dialog, const char* name)
{
    ZQComboBoxQt* combo = dialog->findChild<ZQComboBoxQt*>(name);
    return combo ? combo->currentText() : QString("(no %1)").arg(name);
}

// A click on the box itself: the widget spans the form, its text does not.
void click_link(QWidget* dialog)
{
    QCheckBox* link = dialog->findChild<QCheckBox*>("linkCheckbox");
    QVERIFY(link);
    // The box is square and sits at the left edge, so half the height serves for both coordinates:
    // a widget 20 high is clicked at (10, 10).
    QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, QPoint(link->height() / 2, link->height() / 2));
}

// Adds a slice through the Add button and the slice editor, then runs then.
void add_slice(DayTypeQt* dialog, const QString& start, const QString& end, std::function<void(DayTypeQt*)> then)
{
    // The step runs later, from the event loop, so it holds copies of the texts and of the
    // follow-up.
    zq_when_modal_shown<DayTypeEntryQt>([start, end, then](DayTypeEntryQt* entry) {
        type_into(entry, "startField", start);
        type_into(entry, "endField", end);
        // Ok ends the slice editor and the day type dialog becomes the modal one again, so the
        // watch for it is set before the click.
        zq_when_modal_shown<DayTypeQt>(then);
        click_bar_button(entry, "Ok");
    });
    // The press comes last because it opens the editor, which the watch above has to be waiting
    // for.
    press(dialog, "Add a new time slice.");
}

} // namespace

class TestDayTypeQt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { start_calendar_dialog_tests("tst_daytypeqt"); }

    void form_has_the_named_parts()
    {
        DayFixture f;
        DayTypeQt dialog(&f.t.zuvor, f.main, ZQId(0, -1, -1), nullptr);
        QCOMPARE(dialog.objectName(), QString("DayTypeQt"));
        QCOMPARE(dialog.windowTitle(), QString("Day Type"));
        QVERIFY(!dialog.windowIcon().pixmap(32, 32).isNull());
        QCOMPARE(dialog.findChild<QWidget*>("nameField")->toolTip(), QString("The name to give the day type."));
        QCOMPARE(dialog.findChild<QCheckBox*>("linkCheckbox")->text(), QString("&Link other day types."));
        QStackedWidget* stack = dialog.findChild<QStackedWidget*>("stack");
        // The dialog is built but not yet filled, so the stack still stands on refPage. Run
        // through open_dialog, an unlinked day type shows timePage.
        QCOMPARE(stack->currentWidget()->objectName(), QString("refPage"));
        QTreeWidgetItem* header = time_list(&dialog)->headerItem();
        QCOMPARE(QStringList({header->text(0), header->text(1), header->text(2), header->text(3), header->text(4)}),
                 (QStringList{"Start", "End", "Duration", "Time Type", "Comment"}));
        // The form numbers its rows from Monday as 1 to Sunday as 7, while links and standard days
        // count from Sunday as 0. So day7Combo belongs to link 0, and the other six numbers agree.
        const char* days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
        for (int i = 0; i < 7; ++i) {
            QLabel* label = dialog.findChild<QLabel*>(QString("day%1Label").arg(i + 1));
            QVERIFY(label && dialog.findChild<ZQComboBoxQt*>(QString("day%1Combo").arg(i + 1)));
            QCOMPARE(label->text(), QString(days[i]));
        }
        // Help, Add, Edit, Import and Delete from the left, then Ok and Cancel.
        QList<QPushButton*> buttons = dialog.findChild<QWidget*>("buttonBox")->findChildren<QPushButton*>();
        // The buttons have no laid-out positions and do not count as visible until the dialog is
        // shown, and the sort and the filter below need both.
        dialog.show();
        // findChildren returns object order, not screen order. Global coordinates make buttons
        // comparable even when they sit in different parents.
        std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) {
            return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
        });
        QStringList order;
        // A button without text is known by the first line of its tooltip, so anything after a
        // line break there does not matter to the comparison.
        for (QPushButton* b : buttons)
            if (b->isVisible())
                order << (b->text().isEmpty() ? b->toolTip().section('\n', 0, 0) : b->text());
        QCOMPARE(order, (QStringList{"Show help for this page.", "Add a new time slice.",
                                     "Edit the selected time slice.", "Import the time from another day type",
                                     "Delete the selected entry.", "Ok", "Cancel"}));
        for (QPushButton* b : buttons)
            if (b->isVisible() && b->text().isEmpty())
                QVERIFY2(!b->icon().isNull(), qPrintable(b->toolTip()));
        QCOMPARE(bar_button_by_tip(&dialog, "Delete")->shortcut(), QKeySequence("Del"));
        QCOMPARE(bar_button_by_tip(&dialog, "Add")->shortcut(), QKeySequence("Ctrl+I"));
        QCOMPARE(bar_button_by_tip(&dialog, "Edit")->shortcut(), QKeySequence("Ctrl+E"));
        std::ostringstream dump;
        dialog.dump(dump, 0);
        QVERIFY(qs(dump.str()).startsWith("DayTypeQt"));
        QVERIFY(qs(dump.str()).contains("Base Class"));
    }

    // The third column is the slice's own length over the total for its time type. Work has 4 + 4
    // hours, so both of its rows read 04:00/08:00; the single Admin hour reads 01:00/01:00 and
    // does not count towards Work.
    void the_slices_show_with_their_time_type_totals()
    {
        DayFixture f;
        f.standard->get_entry(1)->set_comment("afternoon");
        QCOMPARE(f.standard->add_entry(new DayTypeEntry(17 * H, 18 * H, f.admin->id(), "")), ZQErrC_ok);
        QStringList seen;
        QString page;
        zq_when_modal_shown<DayTypeQt>([&](DayTypeQt* d) {
            seen = rows(d);
            page = d->findChild<QStackedWidget*>("stack")->currentWidget()->objectName();
            save_screen(d, "daytype_slices");
            click_bar_button(d, "Cancel");
        });
        // The first part of the ZQId is the index of the day type, the second the index of a slice
        // to open at once. With -1 there, the day type dialog comes up by itself.
        QCOMPARE(DayTypeQt::open_dialog(&f.t.zuvor, f.main, ZQId(f.index_of(*f.main, "Standard Work Day"), -1, -1),
                                        nullptr),
                 ZQErrC_ok);
        QCOMPARE(page, QString("timePage"));
        QCOMPARE(seen, (QStringList{"08:00|12:00|04:00/08:00|Work|", "13:00|17:00|04:00/08:00|Work|afternoon",
                                    "17:00|18:00|01:00/01:00|Admin|"}));
    }

    void ok_checks_the_slices_for_overlaps_data()
    {
        // The times are a flat list of start and end pairs: four numbers make two slices.
        QTest::addColumn<QList<int>>("times");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QString>("message");
        // The first slice ends at 12:00, just where the second starts. The end does not belong to
        // a slice, so touching is no overlap and the expected message is empty.
        QTest::newRow("touching") << QList<int>{8 * H, 12 * H, 12 * H, 17 * H} << false << "";
        QTest::newRow("overlapping")
            << QList<int>{8 * H, 12 * H + 1800, 12 * H, 17 * H} << false << "Time slot 1 overlaps time slot 2.";
        // Link mode hides the slice list, but the slices are still there and Ok checks them all
        // the same.
        QTest::newRow("hidden while linked")
            << QList<int>{8 * H, 12 * H + 1800, 12 * H, 17 * H} << true << "Time slot 1 overlaps time slot 2.";
        // 86399 is the last second of the day, so slice 1 covers both others. Just the first
        // overlapping pair is reported, in a single box.
        QTest::newRow("first covers the day") << QList<int>{0, 86399, 9 * H, 10 * H, 11 * H, 12 * H} << false
                                              << "Time slot 1 overlaps time slot 2.";
    }
    void ok_checks_the_slices_for_overlaps()
    {
        QFETCH(QList<int>, times);
        QFETCH(bool, linked);
        QFETCH(QString, message);
        DayFixture f;
        std::vector<Slice> slices;
        // Steps over the pairs. The i + 1 in the condition keeps the read of the end time inside
        // the list.
        for (int i = 0; i + 1 < times.size(); i += 2)
            slices.push_back({times[i], times[i + 1], f.work->id()});
        DayType* day = DayFixture::add(*f.main, "Split", slices);
        const QString before = shown(*day);
        BoxSeen box;
        zq_when_modal_shown<DayTypeQt>([&](DayTypeQt* d) {
            if (linked)
                click_link(d);
            // A box is awaited only where one is expected. In the "touching" row Ok has to close
            // the dialog by itself, and box.count stays 0.
            if (!message.isEmpty())
                answer_box<DayTypeQt>(box, [](DayTypeQt* d2) { click_bar_button(d2, "Cancel"); });
            click_bar_button(d, "Ok");
        });
        QCOMPARE(DayTypeQt::open_dialog(&f.t.zuvor, f.main, ZQId(f.index_of(*f.main, "Split"), -1, -1), nullptr),
                 ZQErrC_ok);
        if (message.isEmpty()) {
            QCOMPARE(box.count, 0);
            QCOMPARE(shown(*day), before);
        } else {
            QCOMPARE(box.count, 1);
            QCOMPARE(box.title, QString("Time Slot Warning"));
            QCOMPARE(box.message, message);
            // After the refusal and the Cancel nothing was stored. In the linked row this covers
            // the link mode as well, which was switched on in the dialog only.
            QCOMPARE(shown(*day), before);
            QVERIFY(!day->is_linked());
        }
    }

    void a_new_day_type_gets_the_next_id_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<int>("id");
        // The fixture's default calendar uses the ids 0 and 1, so the next is 2. An empty calendar
        // starts again at 0.
        QTest::newRow("after the highest") << false << 2;
        QTest::newRow("in an empty calendar") << true << 0;
    }
    void a_new_day_type_gets_the_next_id()
    {
        QFETCH(bool, empty);
        QFETCH(int, id);
        DayFixture f;
        ResourceCalendar* calendar = f.main;
        if (empty) {
            calendar = &f.t.bob->edit_calendar();
            calendar->reset(true);
        }
        zq_when_modal_shown<DayTypeQt>([&](DayTypeQt* d) {
            type_into(d, "nameField", "Holiday");
            click_bar_button(d, "Ok");
        });
        // Index -1 opens the dialog on a new day type, which joins the calendar on Ok.
        QCOMPARE(DayTypeQt::open_dialog(&f.t.zuvor, calendar, ZQId(-1, -1, -1), nullptr), ZQErrC_ok);
        const DayType* added = calendar->find_day_type_by_name("Holiday");
        QVERIFY(added);
        // The new day type has no slices and no links, so nothing stands between the colon and the
        // brackets but two spaces.
        QCOMPARE(shown(*added), QString("%1 Holiday:  []").arg(id));
        QCOMPARE(calendar->day_type_count(), empty ? 1 : 3);
    }

    // Switching link mode on fills the seven combos from the calendar's standard week. Switching
    // it off drops what the user chose there, so switching it on again starts from the standard
    // week once more.
    void link_mode_fills_the_standard_week_and_forgets_choices()
    {
        DayFixture f;
        QStringList first, again;
        QStringList texts;
        zq_when_modal_shown<DayTypeQt>([&](DayTypeQt* d) {
            click_link(d);
            QCOMPARE(d->findChild<QStackedWidget*>("stack")->currentWidget()->objectName(), QString("refPage"));
            texts = combo_texts(d, "day1Combo");
            for (int i = 1; i <= 7; ++i)
                first << combo_current(d, qPrintable(QString("day%1Combo").arg(i)));
            // Monday becomes a weekend day, then the mode goes off and on again.
            ZQComboBoxQt* monday = d->findChild<ZQComboBoxQt*>("day1Combo");
            monday->setFocus();
            // Monday stands on the first entry, Standard Work Day. Key Down moves it to the
            // second, Weekend, as a user's own choice.
            QTest::keyClick(monday, Qt::Key_Down);
            // Link 1 is Monday. The dialog's copy holds the choice at once, before Ok, and that is
            // what switching the mode off has to forget.
            QCOMPARE(d->day_type().link_for(1), f.weekend->id());
            save_screen(d, "daytype_links");
            click_link(d);
            QCOMPARE(d->findChild<QStackedWidget*>("stack")->currentWidget()->objectName(), QString("timePage"));
            click_link(d);
            for (int i = 1; i <= 7; ++i)
                again << combo_current(d, qPrintable(QString("day%1Combo").arg(i)));
            click_bar_button(d, "Ok");
        });
        QCOMPARE(DayTypeQt::open_dialog(&f.t.zuvor, f.main, ZQId(f.index_of(*f.main, "Weekend"), -1, -1), nullptr),
                 ZQErrC_ok);
        const QString s = "Standard Work Day", w = "Weekend";
        // No "Default" entry on the default calendar.
        QCOMPARE(texts, (QStringList{s, w}));
        const QStringList week{s, s, s, s, s, w, w};
        QCOMPARE(first, week);
        QCOMPARE(again, week);
        const QString si = QString::number(f.standard->id()), wi = QString::number(f.weekend->id());
        // Sunday comes first. With ids 0 for the standard day and 1 for the weekend this reads "1
        // Weekend:  [1 0 0 0 0 0 1]", so a day type may link to itself.
        QCOMPARE(shown(*f.weekend), QString("%1 Weekend:  [%2 %3 %3 %3 %3 %3 %2]").arg(wi, wi, si));
    }

    // On a calendar that is not the default one each combo starts with a Default entry, which
    // names the day type that the default calendar has for that weekday. Ann has no standard week,
    // so that entry is also the one selected.
    void a_resource_calendar_offers_the_default_day_first()
    {
        DayFixture f;
        QStringList monday, sunday;
        QString current;
        zq_when_modal_shown<DayTypeQt>([&](DayTypeQt* d) {
            click_link(d);
            monday = combo_texts(d, "day1Combo");
            sunday = combo_texts(d, "day7Combo");
            current = combo_current(d, "day3Combo");
            save_screen(d, "daytype_links_resource");
            click_bar_button(d, "Ok");
        });
        QCOMPARE(DayTypeQt::open_dialog(&f.t.zuvor, f.own, ZQId(-1, -1, -1), nullptr), ZQErrC_ok);
        QCOMPARE(monday, (QStringList{"Default (Standard Work Day)", "Short Day"}));
        QCOMPARE(sunday, (QStringList{"Default (Weekend)", "Short Day"}));
        QCOMPARE(current, QString("Default (Standard Work Day)"));
        // Default is stored as -1 for all seven days. The day type was stored without a name and
        // got id 1, since Short Day has 0.
        QCOMPARE(shown(*f.own->find_day_type_by_name("")), QString("1 :  [-1 -1 -1 -1 -1 -1 -1]"));
    }

    void a_default_without_standard_day_shows_alone()
    {
        DayFixture f;
        // Wednesday is day 3 and -1 takes its day type away. Default then has no name to show in
        // brackets, but it has to stay available as a choice.
        f.main->set_standard_day(3, -1);
        QStringList wednesday;
        zq_when_modal_shown<DayTypeQt>([&](DayTypeQt* d) {
            click_link(d);
            wednesday = combo_texts(d, "day3Combo");
            click_bar_button(d, "Cancel");
        });
        QCOMPARE(DayTypeQt::open_dialog(&f.t.zuvor, f.own, ZQId(0, -1, -1), nullptr), ZQErrC_ok);
        QCOMPARE(wednesday, (QStringList{"Default", "Short Day"}));
    }

    // The import list includes the day type being edited, in its stored form. Choosing it takes
    // the dialog from three slices back to the two in the calendar.
    void importing_its_stored_version_drops_added_slices()
    {
        DayFixture f;
        QStringList added, imported, choices;
        zq_when_modal_shown<DayTypeQt>([&](DayTypeQt* d) {
            add_slice(d, "18:00", "19:00", [&](DayTypeQt* d2) {
                added = rows(d2);
                zq_when_modal_shown<ZQSelectBoxQt>([&](ZQSelectBoxQt* box) {
                    ZQTreeWidgetQt* list = box->select_list();
                    for (int i = 0; i < list->topLevelItemCount(); ++i)
                        choices << list->topLevelItem(i)->text(0);
                    // Armed before the row is clicked, because a click on a row is enough to
                    // choose it: the select box closes and the day type dialog comes back.
                    zq_when_modal_shown<DayTypeQt>([&](DayTypeQt* d3) {
                        imported = rows(d3);
                        click_bar_button(d3, "Ok");
                    });
                    click_row(list, 0);
                });
                // Reached once the slice editor has closed and the list has been read, so the
                // added slice is in the dialog's copy when the import replaces it.
                press(d2, "Import the time from another day type");
            });
        });
        QCOMPARE(
            DayTypeQt::open_dialog(&f.t.zuvor, f.main, ZQId(f.index_of(*f.main, "Standard Work Day"), -1, -1), nullptr),
            ZQErrC_ok);
        QCOMPARE(added.size(), 3);
        QCOMPARE(choices, (QStringList{"Standard Work Day", "Weekend"}));
        QCOMPARE(imported, (QStringList{"08:00|12:00|04:00/08:00|Work|", "13:00|17:00|04:00/08:00|Work|"}));
        // Ok stored the imported slices, so the 18:00 slice that existed in the dialog only is
        // gone for good.
        QCOMPARE(f.standard->entry_count(), 2);
        QCOMPARE(f.standard->name(), std::string("Standard Work Day"));
    }

    // An import takes over the slices alone. Weekend keeps its name and its id while it gets the
    // two Work slices of the standard day.
    void importing_another_keeps_the_name()
    {
        DayFixture f;
        zq_when_modal_shown<DayTypeQt>([&](DayTypeQt* d) {
            zq_when_modal_shown<ZQSelectBoxQt>([&](ZQSelectBoxQt* box) {
                zq_when_modal_shown<DayTypeQt>([&](DayTypeQt* d3) { click_bar_button(d3, "Ok"); });
                click_row(box->select_list(), 0);
            });
            press(d, "Import the time from another day type");
        });
        QCOMPARE(DayTypeQt::open_dialog(&f.t.zuvor, f.main, ZQId(f.index_of(*f.main, "Weekend"), -1, -1), nullptr),
                 ZQErrC_ok);
        // The second argument fills both places marked %2, since the two slices share one time
        // type.
        QCOMPARE(shown(*f.weekend), QString("%1 Weekend: 08:00-12:00 %2, 13:00-17:00 %2 []")
                                        .arg(f.weekend->id())
                                        .arg(f.work->id()));
    }

    void cancel_after_deleting_a_slice_leaves_the_calendar()
    {
        DayFixture f;
        const QStringList before = shown(*f.main);
        BoxSeen box;
        QStringList after;
        zq_when_modal_shown<DayTypeQt>([&](DayTypeQt* d) {
            click_row(time_list(d), 0);
            // Deleting asks first, so the answer is armed before the button is pressed. The inner
            // step runs when the dialog is back and sees the list without the slice.
            answer_box<DayTypeQt>(box, [&](DayTypeQt* d2) {
                after = rows(d2);
                click_bar_button(d2, "Cancel");
            });
            press(d, "Delete the selected entry.");
        });
        QCOMPARE(
            DayTypeQt::open_dialog(&f.t.zuvor, f.main, ZQId(f.index_of(*f.main, "Standard Work Day"), -1, -1), nullptr),
            ZQErrC_ok);
        QCOMPARE(box.title, QString("Delete Time Type"));
        QCOMPARE(box.message, QString("Are you sure you want to delete?"));
        // With one Work slice left, the total for the type falls from 08:00 to 04:00.
        QCOMPARE(after, QStringList{"13:00|17:00|04:00/04:00|Work|"});
        // The deletion was confirmed, but in the dialog's copy. Cancel afterwards keeps both
        // slices in the calendar.
        QCOMPARE(shown(*f.main), before);
    }

    void ok_after_deleting_stores_the_rest()
    {
        DayFixture f;
        BoxSeen box;
        zq_when_modal_shown<DayTypeQt>([&](DayTypeQt* d) {
            click_row(time_list(d), 1);
            answer_box<DayTypeQt>(box, [&](DayTypeQt* d2) { click_bar_button(d2, "Ok"); });
            // The key goes to the list with row 1 selected, so this covers the Del shortcut, where
            // the test above uses the button.
            QTest::keyClick(time_list(d), Qt::Key_Delete);
        });
        QCOMPARE(
            DayTypeQt::open_dialog(&f.t.zuvor, f.main, ZQId(f.index_of(*f.main, "Standard Work Day"), -1, -1), nullptr),
            ZQErrC_ok);
        QCOMPARE(box.count, 1);
        QCOMPARE(shown(*f.standard), QString("%1 Standard Work Day: 08:00-12:00 %2 []").arg(f.standard->id()).arg(f.work->id()));
    }

    void an_index_the_calendar_lacks_opens_nothing()
    {
        DayFixture f;
        ZQErrorCapture capture;
        QString message;
        int code = 0;
        try {
            // The default calendar has the indices 0 and 1. The error is expected as an exception;
            // if the call returned normally, message would stay empty and the check below would
            // fail.
            QCOMPARE(DayTypeQt::open_dialog(&f.t.zuvor, f.main, ZQId(5, -1, -1), nullptr), ZQErrC_ok);
        } catch (const ZQErrDetails& d) {
            message = qs(d.detail(0));
            code = d.code();
        }
        QVERIFY2(message.contains("Invalid index 5"), qPrintable(message));
        QCOMPARE(code, ZQErrC_NullPointer);
        // The index has to be refused without leaving a dialog object behind.
        QCOMPARE(zq_alive<DayTypeQt>(), 0);
    }

    void opened_on_a_slice_its_editor_comes_first()
    {
        DayFixture f;
        // Starts as true, so the check after the call fails if the step did not run at all.
        bool dayTypeShown = true;
        QStringList seen;
        zq_when_modal_shown<DayTypeEntryQt>([&](DayTypeEntryQt* entry) {
            // The slice editor is a child of the day type dialog but opens while that dialog is
            // still hidden, so the user sees the slice first.
            dayTypeShown = entry->parentWidget() && entry->parentWidget()->isVisible();
            QCOMPARE(entry->findChild<ZQLineEditQt*>("startField")->text(), QString("13:00"));
            type_into(entry, "endField", "16:30");
            zq_when_modal_shown<DayTypeQt>([&](DayTypeQt* d) {
                seen = rows(d);
                click_bar_button(d, "Cancel");
            });
            click_bar_button(entry, "Ok");
        });
        const QStringList before = shown(*f.main);
        // The second part of the ZQId is 1, the afternoon slice, so its editor opens before the
        // day type dialog shows.
        QCOMPARE(
            DayTypeQt::open_dialog(&f.t.zuvor, f.main, ZQId(f.index_of(*f.main, "Standard Work Day"), 1, -1), nullptr),
            ZQErrC_ok);
        QVERIFY(!dayTypeShown);
        // 13:00 to 16:30 is 03:30, and with the morning's 04:00 the total for Work is 07:30 in
        // both rows.
        QCOMPARE(seen, (QStringList{"08:00|12:00|04:00/07:30|Work|", "13:00|16:30|03:30/07:30|Work|"}));
        // Ok in the slice editor changed the dialog's copy only, so Cancel in the day type dialog
        // undoes it.
        QCOMPARE(shown(*f.main), before);
    }

    void ok_stores_a_renamed_day_type_with_a_new_slice_in_place()
    {
        DayFixture f;
        const int index = f.index_of(*f.main, "Weekend");
        zq_when_modal_shown<DayTypeQt>([&](DayTypeQt* d) {
            // Typed before the slice editor opens: the new name has to survive the round trip
            // through that second dialog.
            type_into(d, "nameField", "Saturday");
            add_slice(d, "10:00", "11:00", [&](DayTypeQt* d2) { click_bar_button(d2, "Ok"); });
        });
        QCOMPARE(DayTypeQt::open_dialog(&f.t.zuvor, f.main, ZQId(index, -1, -1), nullptr), ZQErrC_ok);
        // Read by index and not by name, which shows that the renamed day type kept its place and
        // its id. The slice is of Admin, the type a new slice starts with.
        QCOMPARE(shown(*f.main->get_day_type(index)),
                 QString("%1 Saturday: 10:00-11:00 %2 []").arg(f.weekend->id()).arg(f.admin->id()));
    }
};

QTEST_MAIN(TestDayTypeQt)
#include "tst_daytypeqt.moc"
