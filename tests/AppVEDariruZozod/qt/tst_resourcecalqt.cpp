/*
 * Opens the resource calendar window on a prepared data file and checks three things for each kind
 * of action: what the window shows, what the calendar holds, and whether a new plan was asked for.
 * CalFixture builds the data and commits it, and its open() registers a step and then runs the
 * window until the step closes it. A RecalcRecorder stands in for the opener and notes the
 * journal's label at each request, which shows whether the change was already committed. Follow-up
 * windows are handled by nested callbacks, each registered before the click or key that brings its
 * window up. The small helpers above the test class read rows and combos as text and click on tabs
 * and rows.
 */
#include "tests/AppVEDariruZozod/zuvor/ActionTestZuvor.h"
#include "tests/AppVEDariruZozod/qt/DayTypeDialogTest.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/support/ZQTestClock.h"
#include "LibDate/date/ZQDateSlot.h"
#include "AppVEDariruZozod/qt/DayTypeEntryQt.h"
#include "AppVEDariruZozod/qt/DayTypeQt.h"
#include "AppVEDariruZozod/qt/ResourceCalEntryQt.h"
#include "AppVEDariruZozod/qt/ResourceCalQt.h"
#include "LibDatabase/db/ZQDBNote.h"
#include "LibDatabase/qt/ZQDBManagerQt.h"
#include "LibDatabase/qt/ZQNoteEntryQt.h"
#include "LibDatabase/qt/ZQNotesToolbarQt.h"
#include "AppVEDariruZozod/qt/TimeTypeMgrQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "AppVEDariruZozod/zuvor/DayType.h"
#include "AppVEDariruZozod/zuvor/DayTypeEntry.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/ResourceCalEntry.h"
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QtTest/QtTest>
#include <optional>
#include <algorithm>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Slot times count seconds from midnight: 9 * H is 32400 and shows as 09:00.
constexpr int H = 3600;

// Counts the requests and notes the journal's last label at each: the change
// must be committed by the time the opener plans again.
class RecalcRecorder : public QObject
{
    Q_OBJECT
public:
    int count = 0;
    // While this is null, requests are counted but no label is noted.
    Zuvor* zuvor = nullptr;
    QStringList labels;
public Q_SLOTS:
    // Reached by name through the "1recalc()" text in CalFixture::open, so renaming it would break
    // the connection without a compile error.
    void recalc()
    {
        ++count;
        if (zuvor)
            labels << qs(zuvor->undo_label());
    }
};

// A data file under the fixed clock (Wednesday 10 June 2026 12:00) with its
// own "Default" person and default calendar ("Standard Work Day" on
// weekdays, "Weekend"), and the people Bob, Ann, Carl (gone 29 days ago) and
// Dora (gone 28 days ago). Ann's calendar: "Holiday", "Linked" (Monday
// linked to "Holiday"), "Short Day" (the day type of her events), "Spare"
// (used by nothing) and "Weekend" (her Saturday); the events "fair" on
// 20 June and "leave" on 1-3 June. Committed as "Setup".
struct CalFixture
{
    // The order matters: people first, since their ids are used below, then day types, then the
    // links, weekday and events that refer to them, and the commit last.
    explicit CalFixture(bool several = true)
    {
        z = home.fresh({"Fit the mast"}, false);
        QVERIFY(z);
        zuvor().get_settings().set_feature(ZuvorSettings::FeatureMultiplePeople, several);
        bob = person("Bob")->id();
        ann = person("Ann")->id();
        // 10 June 12:00 less 29 days is 12 May 12:00, and less 28 days 13 May 12:00. The two sit
        // on either side of the limit that the_person_combo checks: Dora is still offered, Carl is
        // not.
        person("Carl")->set_end_date(day2026(6, 10, 12) - ZQDuration(29, 0, 0));
        person("Dora")->set_end_date(day2026(6, 10, 12) - ZQDuration(28, 0, 0));
        ResourceCalendar& own = zuvor().find_resource(ann)->edit_calendar();
        // After this the calendar holds only the day types added below, as the rows expected in
        // the tests show.
        own.reset(true);
        const int work = zuvor().find_time_type_by_name("Work")->id();
        // Added out of alphabetical order on purpose of the row checks: the window is expected to
        // list Holiday, Linked, Short Day, Spare, Weekend.
        const int holiday = add(own, "Holiday");
        add(own, "Spare");
        const int shortDay = add(own, "Short Day");
        ZQ_EXPECT_OK(own.find_day_type(shortDay)->add_entry(new DayTypeEntry(9 * H, 13 * H, work, "mornings")));
        // Time type -1 and an empty comment make this slot show as "14:00-15:00 " with a trailing
        // space, which the tests must include when they look for the row.
        ZQ_EXPECT_OK(own.find_day_type(shortDay)->add_entry(new DayTypeEntry(14 * H, 15 * H, -1, "")));
        const int weekend = add(own, "Weekend");
        const int linked = add(own, "Linked");
        // Weekday 1 is Monday. The link is what makes "Holiday" count as in use, although no
        // weekday or event has it.
        own.find_day_type(linked)->set_link(1, holiday);
        // Only Saturday gets a day type of its own; the other weekdays stay on the default
        // calendar's.
        own.set_standard_day(6, weekend);
        // The later event is added first, so finding "leave" at index 0 shows that entries are
        // kept by start date.
        event(own, day2026(6, 20), day2026(6, 20), shortDay, "fair");
        event(own, day2026(6, 1), day2026(6, 3), shortDay, "leave");
        // Commits everything so far. Dropping uncommitted changes later therefore leaves this data
        // in place, and a test can tell its own commit from this one by the label.
        QCOMPARE(zuvor().write_session("Setup"), int(ZQErrC_ok));
        recorder.zuvor = &zuvor();
    }
    // The raw pointer is taken before add_object gets the unique_ptr by reference, and is returned
    // only when the object was added.
    Resource* person(const std::string& name)
    {
        std::unique_ptr<ZQDBObject> object(new Resource);
        Resource* r = static_cast<Resource*>(object.get());
        r->set_user_name(name);
        if (error_is_failure(zuvor().add_object(object, &zuvor(), ZuvorResourceTag, "", -1, "")))
            return nullptr;
        return r;
    }
    // Returns the id, read after the day type has been added, for use in links, weekdays and
    // events. Static, so it also serves calendars outside the fixture.
    static int add(ResourceCalendar& calendar, const std::string& name)
    {
        DayType* d = new DayType;
        d->set_name(name);
        ZQ_EXPECT_OK(calendar.add_day_type(d));
        return d->id();
    }
    // An event for whole dates: both ends are given at midnight, and the same day twice makes a
    // one-day event.
    static void event(ResourceCalendar& calendar, const ZQDate& from, const ZQDate& to, int type,
                      const std::string& comment)
    {
        ResourceCalEntry* e = new ResourceCalEntry;
        e->set_date(ZQDateSlot(from, to, true));
        e->set_day_type(type);
        e->set_comment(comment);
        QCOMPARE(calendar.add_entry(e), ZQErrC_ok);
    }
    Zuvor& zuvor() const { return z->zuvor; }
    // Looked up afresh: a rebuild from the journal replaces the objects.
    const ResourceCalendar& anns() const { return zuvor().find_resource(ann)->get_calendar(); }
    // A missing name gives -2 and not -1, because -1 is what an unset weekday holds. A day type
    // that is gone can then not compare equal to an unset weekday.
    int day_id(const ResourceCalendar& c, const std::string& name) const
    {
        const DayType* d = c.find_day_type_by_name(name);
        return d ? d->id() : -2;
    }
    // The step is registered first because open_dialog does not return until the window closes.
    // "1recalc()" is the text that Qt's SLOT(recalc()) produces. The status must be checked by the
    // caller.
    [[nodiscard]] int open(int id, std::function<void(ResourceCalQt*)> step)
    {
        when_open<ResourceCalQt>(step);
        return ResourceCalQt::open_dialog(&zuvor(), id, ZQSlotQt(&recorder, "1recalc()"), nullptr);
    }

    // Members are destroyed in reverse order, so the recorder goes before the data it points to,
    // and z goes before the home it was made from.
    ActionTestHome home;
    std::unique_ptr<ActionZuvor> z;
    int ann = -1;
    int bob = -1;
    RecalcRecorder recorder;
};

// Reads the calendar itself, where day_rows reads the window. Comparing before and after shows
// whether a delete reached the data.
QStringList day_types(const ResourceCalendar& c)
{
    QStringList out;
    for (int i = 0; i < c.day_type_count(); ++i)
        out << qs(c.get_day_type(i)->name());
    return out;
}

ZQTreeWidgetQt* list(QWidget* d, const char* name)
{
    return d->findChild<ZQTreeWidgetQt*>(name);
}

// Each day type row with its slot rows in brackets.
QStringList day_rows(QWidget* d)
{
    // A day type without slots gives its bare name, such as "Spare"; one with slots gives "Short
    // Day [09:00-13:00 Work (mornings); 14:00-15:00 ]".
    QStringList out;
    ZQTreeWidgetQt* days = list(d, "dayTypeList");
    for (int i = 0; i < days->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = days->topLevelItem(i);
        QStringList cells;
        for (int c = 0; c < row->childCount(); ++c)
            cells << row->child(c)->text(0);
        out << (cells.isEmpty() ? row->text(0) : row->text(0) + " [" + cells.join("; ") + "]");
    }
    return out;
}

// Joins the four columns start, end, day type and comment, as in "...|...|Short Day|fair".
QStringList event_rows(QWidget* d)
{
    QStringList out;
    ZQTreeWidgetQt* events = list(d, "eventList");
    for (int i = 0; i < events->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = events->topLevelItem(i);
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells << row->text(c);
        out << cells.join("|");
    }
    return out;
}

ZQComboBoxQt* combo(QWidget* d, const char* name)
{
    return d->findChild<ZQComboBoxQt*>(name);
}

// Lists the choices in the order of the combo, which matters where the tests move through them
// with the Down and Home keys.
QStringList combo_texts(QWidget* d, const char* name)
{
    QStringList out;
    ZQComboBoxQt* c = combo(d, name);
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// Finds the page by its object name and not by the tab's label, then clicks the tab as a user
// would. The index is -1 if the page is not in the tab widget, and the check stops there.
void show_tab(QWidget* d, const char* name)
{
    QTabWidget* tabs = d->findChild<QTabWidget*>("tabWidget");
    const int index = tabs->indexOf(d->findChild<QWidget*>(name));
    QVERIFY2(index >= 0, name);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(index).center());
    QCOMPARE(tabs->currentIndex(), index);
}

// Searches child rows too, so a slot under a day type can be found. The text must match exactly,
// trailing spaces included, and the first match wins.
QTreeWidgetItem* row_named(QWidget* d, const char* listName, const QString& text, int column = 0)
{
    ZQTreeWidgetQt* l = list(d, listName);
    const QList<QTreeWidgetItem*> found = l->findItems(text, Qt::MatchExactly | Qt::MatchRecursive, column);
    return found.isEmpty() ? nullptr : found[0];
}

// The rectangle is in viewport coordinates, so the click goes to the viewport and not to the list.
// The list's tab has to be the one showing; tests call show_tab first unless they use the Events
// tab, which is open from the start.
void click_row(QWidget* d, const char* listName, const QString& text, int column = 0)
{
    QTreeWidgetItem* row = row_named(d, listName, text, column);
    QVERIFY2(row, qPrintable(text));
    ZQTreeWidgetQt* l = list(d, listName);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, l->visualItemRect(row).center());
}

void double_click_row(QWidget* d, const char* listName, const QString& text, int column = 0)
{
    QTreeWidgetItem* row = row_named(d, listName, text, column);
    QVERIFY2(row, qPrintable(text));
    ZQTreeWidgetQt* l = list(d, listName);
    const QPoint at = l->visualItemRect(row).center();
    // The plain click makes the row current before the double click activates it.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// A bare window on the data, needed only as the owner of a notes toolbar in
// a_quick_note_reaches_the_data_window.
struct DataWindow : ZQDBManagerQt
{
    explicit DataWindow(ZQDatabase* db) : ZQDBManagerQt(db) { resize(400, 300); }
};

} // namespace

// Qt Test calls init and cleanup around each test, and around each row of a test with data, so no
// clock setting carries over from one to the next.
class TestResourceCalQt : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private Q_SLOTS:
    void initTestCase()
    {
        start_calendar_dialog_tests("tst_resourcecalqt");
    }
    // Fixed for each test; a fixture's own clock nests inside it.
    void init() { m_clock.emplace(day2026(6, 10, 12)); }
    // A test's own fixture is a local variable and is gone before this runs, so the inner clock
    // ends before the outer one.
    void cleanup() { m_clock.reset(); }

    void a_resource_calendar_shows_on_each_tab()
    {
        CalFixture f;
        QStringList bar, events, days, monday, saturday, tabs;
        QString title;
        std::ostringstream dump;
        QList<QColor> backgrounds;
        // The step only collects what it sees into the variables above; most comparisons wait
        // until the window has closed.
        const int status = f.open(f.ann, [&](ResourceCalQt* d) {
            title = d->windowTitle();
            QVERIFY(!d->windowIcon().pixmap(16, 16).isNull());
            QTabWidget* tabWidget = d->findChild<QTabWidget*>("tabWidget");
            // The ampersand only marks the shortcut letter in a tab's label, so it is taken out
            // before comparing.
            for (int i = 0; i < tabWidget->count(); ++i)
                tabs << tabWidget->tabText(i).remove('&');
            QCOMPARE(tabWidget->currentWidget()->objectName(), QString("eventTab"));
            bar = bar_left_to_right(d);
            QCOMPARE(combo(d, "mondayCombo")->toolTip(), QString("What type of day is Monday (usually)?"));
            QCOMPARE(combo(d, "resourceCombo")->toolTip(), QString("The resource to edit the calendar for."));
            events = event_rows(d);
            ZQTreeWidgetQt* eventList = list(d, "eventList");
            // Column 3 is the comment. The colour is read while the window is open and judged
            // below.
            for (int r = 0; r < eventList->topLevelItemCount(); ++r)
                backgrounds << eventList->topLevelItem(r)->background(3).color();
            QVERIFY(save_screen(d, "resourcecal_events"));
            // The Events tab is read before this, as it is the one that opens; each later part is
            // read after its tab has been clicked.
            show_tab(d, "weekTab");
            monday = combo_texts(d, "mondayCombo");
            saturday << combo(d, "saturdayCombo")->currentText() << combo(d, "mondayCombo")->currentText();
            QVERIFY(save_screen(d, "resourcecal_week"));
            show_tab(d, "daysTab");
            days = day_rows(d);
            QVERIFY(save_screen(d, "resourcecal_days"));
            d->dump(dump, 0);
            click_bar_button(d, "Close");
        });
        QCOMPARE(status, int(ZQErrC_ok));
        QCOMPARE(title, QString("Resource Calendar"));
        QVERIFY(qs(dump.str()).startsWith("ResourceCalQt"));
        QVERIFY2(qs(dump.str()).contains(QString::number(f.ann)), dump.str().c_str());
        QVERIFY(qs(dump.str()).contains("Base Class"));
        QCOMPARE(tabs, (QStringList{"Events", "Week", "Days"}));
        QCOMPARE(bar, (QStringList{"Show help for this page.", "Add a quick note.",
                                   "Add an event on the Events tab, a day type on the Days tab.",
                                   "Edit the selected day type or event.", "Clone the selected entry.",
                                   "Delete the selected entry.", "Refresh all repeating tasks.",
                                   "Edit the time types.", "Close"}));
        // Built with the same "%D" format the window uses, so the test does not depend on one date
        // layout.
        const QString june1 = qs(day2026(6, 1).format("%D"));
        const QString june3 = qs(day2026(6, 3).format("%D"));
        const QString june20 = qs(day2026(6, 20).format("%D"));
        QCOMPARE(events, (QStringList{june1 + "|" + june3 + "|Short Day|leave",
                                      june20 + "|" + june20 + "|Short Day|fair"}));
        // The past event greyed, the coming one not.
        QCOMPARE(backgrounds.value(0), QColor(220, 220, 220));
        QVERIFY(backgrounds.value(1) != QColor(220, 220, 220));
        // "Linked" shows no brackets: its link to "Holiday" is not listed as a slot.
        QCOMPARE(days, (QStringList{"Holiday", "Linked", "Short Day [09:00-13:00 Work (mornings); 14:00-15:00 ]",
                                    "Spare", "Weekend"}));
        // The first choice names the day type the default calendar has for Monday, so it tells
        // what leaving the weekday unset means.
        QCOMPARE(monday, (QStringList{"Default (Standard Work Day)", "Holiday", "Linked", "Short Day", "Spare",
                                      "Weekend"}));
        // Saturday has its own day type, and Monday, which has none, stands on the default choice.
        QCOMPARE(saturday, (QStringList{"Weekend", "Default (Standard Work Day)"}));
        // Opening the window, changing tabs and closing it must not ask for a plan.
        QCOMPARE(f.recorder.count, 0);
    }

    void the_opening_number_picks_the_calendar_data()
    {
        // The numbers are given as text because this function runs before a fixture exists, so
        // Ann's id is not known yet.
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a resource id") << "Ann" << "Ann";
        QTest::newRow("a negated id") << "-Ann" << "Ann";
        QTest::newRow("the default calendar") << "default" << "<Default Calendar>";
        QTest::newRow("an id of no resource") << "999999" << "<Default Calendar>";
    }
    void the_opening_number_picks_the_calendar()
    {
        QFETCH(QString, given);
        QFETCH(QString, shown);
        CalFixture f;
        // Turns the text into a number: a name into Ann's id or its negative, "default" into the
        // window's own constant, and the last row straight into 999999.
        const int id = given == "Ann" ? f.ann : given == "-Ann" ? -f.ann
                                                : given == "default" ? ResourceCalQt::DefaultCalendar
                                                                     : given.toInt();
        QString current;
        QStringList days;
        ZQ_EXPECT_OK(f.open(id, [&](ResourceCalQt* d) {
            current = combo(d, "resourceCombo")->currentText();
            days = day_rows(d);
            click_bar_button(d, "Close");
        }));
        QCOMPARE(current, shown);
        // The first word is enough to tell the calendars apart: Ann's list begins with "Holiday",
        // the default one with "On Leave".
        QCOMPARE(days.value(0).section(' ', 0, 0), shown == "Ann" ? QString("Holiday") : QString("On"));
    }

    // -1 is the negated id of resource 1, which the default calendar's own value leaves free.
    void resource_one_and_the_default_calendar_are_told_apart()
    {
        ScreenTestZuvor t(false);
        Resource* one = t.zuvor.find_resource(1);
        QVERIFY(one);
        one->set_user_name("Una");
        one->edit_calendar().reset(true);
        // A day type only this person has, so its name in the list proves whose calendar is open.
        CalFixture::add(one->edit_calendar(), "Una's Day");
        t.zuvor.get_settings().set_feature(ZuvorSettings::FeatureMultiplePeople, true);
        // Opens the window for the number, notes the person and the day types as one text, and
        // closes it again. The empty slot means no one is told of changes.
        auto shown = [&](int id) {
            QString text;
            when_open<ResourceCalQt>([&](ResourceCalQt* d) {
                text = combo(d, "resourceCombo")->currentText() + ": " + day_rows(d).join(", ");
                click_bar_button(d, "Close");
            });
            ZQ_EXPECT_OK(ResourceCalQt::open_dialog(&t.zuvor, id, ZQSlotQt(), nullptr));
            return text;
        };
        // Both -1 and 1 must lead to resource 1. If the default calendar's constant were -1, the
        // first of these would open the wrong calendar.
        QCOMPARE(shown(-1), QString("Una: Una's Day"));
        QCOMPARE(shown(1), QString("Una: Una's Day"));
        QVERIFY(shown(ResourceCalQt::DefaultCalendar).startsWith("<Default Calendar>: "));
        QVERIFY(!shown(ResourceCalQt::DefaultCalendar).contains("Una's Day"));
    }

    // Carl is missing from both rows since he left 29 days ago. With the feature off, the default
    // calendar is not offered either.
    void the_person_combo_data()
    {
        QTest::addColumn<bool>("several");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("several people") << true
                                        << QStringList{"<Default Calendar>", "Ann", "Bob", "Default", "Dora"};
        QTest::newRow("one person") << false << QStringList{"Ann", "Bob", "Default", "Dora"};
    }
    void the_person_combo()
    {
        QFETCH(bool, several);
        QFETCH(QStringList, offered);
        CalFixture f(several);
        QStringList texts;
        // Starts as the opposite of what is expected, so the check fails if the step did not run.
        bool visible = !several;
        ZQ_EXPECT_OK(f.open(f.ann, [&](ResourceCalQt* d) {
            texts = combo_texts(d, "resourceCombo");
            visible = combo(d, "resourceCombo")->isVisible();
            click_bar_button(d, "Close");
        }));
        QCOMPARE(texts.join(", "), offered.join(", "));
        QCOMPARE(visible, several);
    }

    void switching_the_person_shows_their_calendar_and_asks_nothing()
    {
        CalFixture f;
        // Kept to show at the end that nothing was committed, as a new commit would change the
        // label.
        const std::string label = f.zuvor().undo_label();
        QStringList before, after, defaults;
        ZQ_EXPECT_OK(f.open(f.ann, [&](ResourceCalQt* d) {
            before = day_rows(d);
            show_tab(d, "daysTab");
            ZQComboBoxQt* people = combo(d, "resourceCombo");
            people->setFocus();
            // The list runs default calendar, Ann, Bob and so on, so one Down from Ann reaches
            // Bob.
            QTest::keyClick(people, Qt::Key_Down); // Bob
            after = day_rows(d);
            QCOMPARE(d->resource_id(), f.bob);
            QTest::keyClick(people, Qt::Key_Home);
            defaults = day_rows(d);
            // resource_id() gives -1 for the default calendar. As an opening number -1 would mean
            // resource 1, so this value cannot be passed back to open_dialog.
            QCOMPARE(d->resource_id(), -1);
            click_bar_button(d, "Close");
        }));
        QCOMPARE(before.value(0), QString("Holiday"));
        QVERIFY(!after.contains("Holiday"));
        QVERIFY(defaults.contains("Standard Work Day [09:00-17:00 Work (Work Hours)]"));
        QCOMPARE(f.recorder.count, 0);
        QCOMPARE(f.zuvor().undo_label(), label);
    }

    // An unset weekday shows the first day type there, and showing it stores nothing.
    void the_default_calendar_offers_no_default_day()
    {
        CalFixture f;
        // Clears Wednesday before the window opens.
        f.zuvor().edit_calendar().set_standard_day(3, -1);
        QStringList monday;
        QString current, unset;
        ZQ_EXPECT_OK(f.open(ResourceCalQt::DefaultCalendar, [&](ResourceCalQt* d) {
            show_tab(d, "weekTab");
            monday = combo_texts(d, "mondayCombo");
            current = combo(d, "sundayCombo")->currentText();
            unset = combo(d, "wednesdayCombo")->currentText();
            QVERIFY(save_screen(d, "resourcecal_default_week"));
            click_bar_button(d, "Close");
        }));
        // There is no "Default (...)" choice here, since this calendar is the one the others fall
        // back to.
        QCOMPARE(monday, (QStringList{"On Leave", "Public Holiday", "Standard Work Day", "Weekend"}));
        QCOMPARE(current, QString("Weekend"));
        QCOMPARE(unset, QString("On Leave"));
        // The combo shows "On Leave" only because it is first in the list; the stored weekday must
        // still be -1.
        QCOMPARE(f.zuvor().get_calendar().standard_day(3), -1);
        QCOMPARE(f.recorder.count, 0);
    }

    // A weekday change is committed and asks for a plan, but redraws nothing:
    // a day type renamed behind the window's back keeps its old row.
    void a_weekday_change_stores_and_asks()
    {
        CalFixture f;
        QStringList days;
        ZQ_EXPECT_OK(f.open(f.ann, [&](ResourceCalQt* d) {
            show_tab(d, "weekTab");
            // Done while the window is open, so its row goes on saying "Spare" until something
            // redraws the list.
            f.zuvor().find_resource(f.ann)->edit_calendar().find_day_type_by_name("Spare")->set_name("Extra");
            ZQComboBoxQt* saturday = combo(d, "saturdayCombo");
            saturday->setFocus();
            // Saturday goes from "Weekend" back to the first choice, which is stored as -1 and not
            // as the id of the day type it names.
            QTest::keyClick(saturday, Qt::Key_Home); // "Default (Standard Work Day)"
            ZQComboBoxQt* monday = combo(d, "mondayCombo");
            monday->setFocus();
            // Monday goes from the default choice to the one below it.
            QTest::keyClick(monday, Qt::Key_Down); // "Holiday"
            days = day_rows(d);
            click_bar_button(d, "Close");
        }));
        QCOMPARE(f.anns().standard_day(6), -1);
        QCOMPARE(f.anns().standard_day(1), f.day_id(f.anns(), "Holiday"));
        // Two weekdays were changed, so there are two requests, each with its change already under
        // the "Edit Calendar" label.
        QCOMPARE(f.recorder.count, 2);
        QCOMPARE(f.recorder.labels, (QStringList{"Edit Calendar", "Edit Calendar"}));
        // The old name is still in the list, so neither change redrew it.
        QVERIFY(days.contains("Spare"));
        QCOMPARE(f.zuvor().undo_label(), std::string("Edit Calendar"));
    }

    // Committed at once: neither a lost session (the uncommitted changes
    // dropped) nor the undo of a later action takes the change back.
    void a_change_outlives_a_crash_and_a_later_undo()
    {
        CalFixture f;
        ZQ_EXPECT_OK(f.open(f.ann, [&](ResourceCalQt* d) {
            show_tab(d, "weekTab");
            ZQComboBoxQt* monday = combo(d, "mondayCombo");
            monday->setFocus();
            QTest::keyClick(monday, Qt::Key_Down);
            click_bar_button(d, "Close");
        }));
        const int holiday = f.day_id(f.anns(), "Holiday");
        // Drops whatever is not committed, as a lost session would. Monday must still be "Holiday"
        // afterwards.
        QCOMPARE(f.zuvor().discard_changes(), int(ZQErrC_ok));
        QCOMPARE(f.anns().standard_day(1), holiday);
        // An unrelated action to undo. If the weekday change had been left uncommitted, it could
        // have been swept into this action and undone with it.
        std::unique_ptr<ZQDBObject> object(new TimeType);
        QCOMPARE(f.zuvor().add_object(object, &f.zuvor(), ZuvorTimeTypeTag, "", -1, "Create Time Type"),
                 int(ZQErrC_ok));
        QCOMPARE(f.zuvor().undo(), int(ZQErrC_ok));
        // anns() finds the calendar again here, because the undo may have replaced the objects.
        QCOMPARE(f.anns().standard_day(1), holiday);
        QCOMPARE(f.zuvor().undo_label(), std::string("Edit Calendar"));
    }

    void cloning_a_day_type_keeps_the_copy()
    {
        CalFixture f;
        const int weekend = f.day_id(f.anns(), "Weekend");
        QString named;
        QStringList days;
        ZQ_EXPECT_OK(f.open(f.ann, [&](ResourceCalQt* d) {
            show_tab(d, "daysTab");
            click_row(d, "dayTypeList", "Weekend");
            // Clone opens the editor on the copy, and this callback has to be waiting before
            // Ctrl+C is pressed below.
            when_open<DayTypeQt>([&](DayTypeQt* day) {
                named = field_text(day, "nameField");
                // Runs when the calendar window is the modal one again, after the editor's Cancel.
                // The rows read there show that the copy stays although its editor was cancelled.
                zq_when_modal_shown<ResourceCalQt>([&](ResourceCalQt* back) {
                    days = day_rows(back);
                    click_bar_button(back, "Close");
                });
                click_bar_button(day, "Cancel");
            });
            QTest::keyClick(list(d, "dayTypeList"), Qt::Key_C, Qt::ControlModifier);
        }));
        QCOMPARE(named, QString("Weekend Copy"));
        QCOMPARE(days, (QStringList{"Holiday", "Linked", "Short Day [09:00-13:00 Work (mornings); 14:00-15:00 ]",
                                    "Spare", "Weekend", "Weekend Copy"}));
        const int copy = f.day_id(f.anns(), "Weekend Copy");
        // Ruling out negative ids also rules out the -2 that day_id gives for a missing name.
        QVERIFY(copy >= 0 && copy != weekend);
        QCOMPARE(f.day_id(f.anns(), "Weekend"), weekend);
        // Making the copy and leaving its editor count as one request, not two.
        QCOMPARE(f.recorder.count, 1);
        QCOMPARE(f.zuvor().undo_label(), std::string("Edit Calendar"));
    }

    void cloning_an_event_keeps_the_copy()
    {
        CalFixture f;
        QString comment;
        ZQ_EXPECT_OK(f.open(f.ann, [&](ResourceCalQt* d) {
            // The comment stands in column 3, hence the column number.
            click_row(d, "eventList", "fair", 3);
            when_open<ResourceCalEntryQt>([&](ResourceCalEntryQt* e) {
                comment = field_text(e, "commentField");
                // Registered before Cancel, so that the calendar window is caught as soon as it is
                // back.
                zq_when_modal_shown<ResourceCalQt>([&](ResourceCalQt* back) { click_bar_button(back, "Close"); });
                click_bar_button(e, "Cancel");
            });
            press_by_tip(d, "Clone the selected entry.");
        }));
        QCOMPARE(comment, QString("fair Copy"));
        QCOMPARE(f.anns().entry_count(), 3);
        // The copy starts on the same day as "fair" and comes after it: "leave" is 0, "fair" 1 and
        // the copy 2.
        QCOMPARE(qs(f.anns().get_entry(2)->comment()), QString("fair Copy"));
        QCOMPARE(f.recorder.count, 1);
    }

    void a_day_type_in_use_is_not_deleted_data()
    {
        // Each row is a different way of being in use: "Weekend" is Ann's Saturday, "Short Day"
        // belongs to both events, and "Holiday" is what Linked's Monday points to.
        QTest::addColumn<QString>("dayType");
        QTest::newRow("by a weekday") << "Weekend";
        QTest::newRow("by an event") << "Short Day";
        QTest::newRow("by a link") << "Holiday";
    }
    void a_day_type_in_use_is_not_deleted()
    {
        QFETCH(QString, dayType);
        CalFixture f;
        const QStringList before = day_types(f.anns());
        BoxSeen seen;
        ZQ_EXPECT_OK(f.open(f.ann, [&](ResourceCalQt* d) {
            show_tab(d, "daysTab");
            click_row(d, "dayTypeList", dayType);
            // The box appears as a result of the delete button, so its answer is prepared before
            // that button is pressed.
            answer_box<ResourceCalQt>(seen, [&](ResourceCalQt* back) { click_bar_button(back, "Close"); });
            press_by_tip(d, "Delete the selected entry.");
        }));
        QCOMPARE(seen.count, 1);
        QCOMPARE(seen.title, QString("Delete Day Type"));
        QCOMPARE(seen.message, QString("That day type is currently in use."));
        // The refusal must leave the calendar as it was and ask for no plan.
        QCOMPARE(day_types(f.anns()), before);
        QCOMPARE(f.recorder.count, 0);
    }

    void deleting_asks_first_data()
    {
        // "button1" is Yes and "button2" is No. "Spare" is used because nothing refers to it, so
        // the question is asked instead of the refusal.
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("question");
        QTest::newRow("an event, Yes") << "eventTab" << "fair" << "button1" << "Delete Event"
                                       << "Are you sure you want to delete this event";
        QTest::newRow("an event, No") << "eventTab" << "fair" << "button2" << "Delete Event"
                                      << "Are you sure you want to delete this event";
        QTest::newRow("a day type, Yes") << "daysTab" << "Spare" << "button1" << "Delete Day Type"
                                         << "Are you sure you want to delete this day type";
        QTest::newRow("a day type, No") << "daysTab" << "Spare" << "button2" << "Delete Day Type"
                                        << "Are you sure you want to delete this day type";
    }
    void deleting_asks_first()
    {
        QFETCH(QString, tab);
        QFETCH(QString, row);
        QFETCH(QString, button);
        QFETCH(QString, title);
        QFETCH(QString, question);
        CalFixture f;
        const bool yes = button == "button1";
        const bool event = tab == "eventTab";
        const std::string label = f.zuvor().undo_label();
        // Held in a variable because press_in_box gets only a pointer to the characters, which has
        // to stay valid until the box is answered.
        const QByteArray pressed = button.toLatin1();
        BoxSeen seen;
        QStringList shown;
        ZQ_EXPECT_OK(f.open(f.ann, [&](ResourceCalQt* d) {
            show_tab(d, tab.toLatin1().constData());
            // Events are found by their comment in column 3, day types by their name in column 0.
            click_row(d, event ? "eventList" : "dayTypeList", row, event ? 3 : 0);
            press_in_box(seen, pressed.constData());
            press_by_tip(d, "Delete the selected entry.");
            // The answer comes queued, after the box has closed.
            QVERIFY(zq_box_answered(d));
            shown = event ? event_rows(d) : day_rows(d);
            click_bar_button(d, "Close");
        }));
        QCOMPARE(seen.title, title);
        QCOMPARE(seen.message, question);
        // The fixture has two events, so a count of 2 means "fair" was kept. For a day type the
        // name itself is looked up.
        const bool kept = event ? f.anns().entry_count() == 2 : day_types(f.anns()).contains(row);
        QCOMPARE(kept, !yes);
        // The window must agree with the data: the row is gone after Yes and still there after No.
        QCOMPARE(shown.join(" ").contains(row), !yes);
        QCOMPARE(f.recorder.count, yes ? 1 : 0);
        // After No the label is the one from before, so nothing was committed.
        QCOMPARE(f.zuvor().undo_label(), yes ? std::string("Edit Calendar") : label);
    }

    // The note goes through the bar of the window that shows this data; it
    // is no calendar change, so nothing is planned again.
    void a_quick_note_reaches_the_data_window()
    {
        CalFixture f;
        // Declared after the fixture, so the window and its toolbar are destroyed before the data
        // they work on.
        DataWindow window(&f.zuvor());
        ZQNotesToolbarQt bar(&window);
        QCOMPARE(window.set_notes_toolbar(&bar), int(ZQErrC_ok));
        const int notes = f.zuvor().note_count();
        // Guards against a note editor that did not open, in which case the typing below would not
        // have happened.
        bool noteOpened = false;
        ZQ_EXPECT_OK(f.open(f.ann, [&](ResourceCalQt* d) {
            zq_when_modal_shown<ZQNoteEntryQt>([&](ZQNoteEntryQt* note) {
                noteOpened = true;
                QTextEdit* text = note->findChild<QTextEdit*>("detailsField");
                QVERIFY(text);
                QTest::keyClicks(text, "Ask about the fair");
                // Set up before Ok closes the note editor, so the calendar window is closed as
                // soon as it returns.
                zq_when_modal_shown<ResourceCalQt>([](ResourceCalQt* back) { click_bar_button(back, "Close"); });
                click_bar_button(note, "Ok");
            });
            press_by_tip(d, "Add a quick note.");
        }));
        QVERIFY(noteOpened);
        QCOMPARE(f.zuvor().note_count(), notes + 1);
        // The new note is the last one, so its index is the count taken before.
        QCOMPARE(qs(f.zuvor().note_at(notes)->text()), QString("Ask about the fair"));
        QCOMPARE(f.recorder.count, 0);
        QCOMPARE(f.zuvor().undo_label(), std::string("Add note"));
    }

    void which_steps_ask_for_a_plan_data()
    {
        // Steps that open an editor ask once even when it is cancelled. On the Week tab, add does
        // nothing, while edit and clone ask once though they open no window.
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("asked");
        QTest::newRow("add on Events") << "add events" << 1;
        QTest::newRow("add on Days") << "add days" << 1;
        QTest::newRow("add on Week") << "add week" << 0;
        QTest::newRow("edit on Week") << "edit week" << 1;
        QTest::newRow("clone on Week") << "clone week" << 1;
        QTest::newRow("edit a day type") << "edit day" << 1;
        QTest::newRow("edit an event") << "edit event" << 1;
        QTest::newRow("activate an event") << "activate event" << 1;
        QTest::newRow("activate a slot") << "activate slot" << 1;
        QTest::newRow("time types") << "time types" << 0;
        QTest::newRow("refresh repeats") << "refresh" << 0;
        QTest::newRow("quick note") << "note" << 0;
        QTest::newRow("help") << "help" << 0;
        QTest::newRow("close") << "close" << 0;
    }
    void which_steps_ask_for_a_plan()
    {
        QFETCH(QString, step);
        QFETCH(int, asked);
        CalFixture f;
        QStringList days, modals;
        QString help;
        // Takes any editor: waits for the calendar window to return and close, then cancels the
        // editor. The wait is registered first, as the Cancel brings the window back.
        auto cancel_then_close = [](auto* dialog) {
            zq_when_modal_shown<ResourceCalQt>([](ResourceCalQt* back) { click_bar_button(back, "Close"); });
            click_bar_button(dialog, "Cancel");
        };
        ZQ_EXPECT_OK(f.open(f.ann, [&](ResourceCalQt* d) {
            // Renamed behind the window's back: a redraw shows the new name.
            f.zuvor().find_resource(f.ann)->edit_calendar().find_day_type_by_name("Spare")->set_name("Extra");
            if (step == "add events") {
                when_open<ResourceCalEntryQt>(cancel_then_close);
                press_by_tip(d, "Add an event");
            } else if (step == "add days") {
                show_tab(d, "daysTab");
                when_open<DayTypeQt>(cancel_then_close);
                QTest::keyClick(list(d, "dayTypeList"), Qt::Key_I, Qt::ControlModifier);
            } else if (step.endsWith(" week")) {
                show_tab(d, "weekTab");
                const QString tip = step.startsWith("add")    ? "Add an event"
                                    : step.startsWith("edit") ? "Edit the selected"
                                                              : "Clone the selected";
                // Collects any modal window that appears during the press; on this tab there
                // should be none.
                modals = modal_widgets_during(d, [&] { press_by_tip(d, tip); });
                days = day_rows(d);
                click_bar_button(d, "Close");
            } else if (step == "edit day") {
                show_tab(d, "daysTab");
                click_row(d, "dayTypeList", "Spare");
                when_open<DayTypeQt>(cancel_then_close);
                QTest::keyClick(list(d, "dayTypeList"), Qt::Key_E, Qt::ControlModifier);
            } else if (step == "edit event") {
                click_row(d, "eventList", "leave", 3);
                when_open<ResourceCalEntryQt>(cancel_then_close);
                QTest::keyClick(list(d, "eventList"), Qt::Key_E, Qt::ControlModifier);
            } else if (step == "activate event") {
                when_open<ResourceCalEntryQt>(cancel_then_close);
                double_click_row(d, "eventList", "leave", 3);
            } else if (step == "activate slot") {
                show_tab(d, "daysTab");
                // Three windows in turn: activating a slot opens its own editor on top of the day
                // type's. Cancelling the slot leads to the day type editor, and cancelling that
                // one leads back to the calendar.
                zq_when_modal_shown<DayTypeEntryQt>([&](DayTypeEntryQt* slot) {
                    zq_when_modal_shown<DayTypeQt>(cancel_then_close);
                    click_bar_button(slot, "Cancel");
                });
                // The trailing space belongs to the row's text, and the search wants an exact
                // match.
                double_click_row(d, "dayTypeList", "14:00-15:00 ");
            } else if (step == "time types") {
                zq_when_modal_shown<TimeTypeMgrQt>([](TimeTypeMgrQt* types) {
                    zq_when_modal_shown<ResourceCalQt>([](ResourceCalQt* back) { click_bar_button(back, "Close"); });
                    click_bar_button(types, "Close");
                });
                QTest::keyClick(d, Qt::Key_T, Qt::ControlModifier);
            } else if (step == "refresh" || step == "note" || step == "help") {
                // The Week tab is chosen first because the help text belongs to the tab that is
                // showing.
                show_tab(d, "weekTab");
                const QString tip = step == "refresh" ? "Refresh all"
                                    : step == "note"  ? "Add a quick note."
                                                      : "Show help";
                modals = modal_widgets_during(d, [&] { press_by_tip(d, tip); });
                // Read after the button was pressed and while the window is still open, then
                // compared at the end for the help step only.
                help = qs(d->manual()) + ": " + qs(d->help_text());
                click_bar_button(d, "Close");
            } else {
                // Only the "close" step gets here; Escape must close the window without asking for
                // a plan.
                QTest::keyClick(d, Qt::Key_Escape);
            }
        }));
        QCOMPARE(f.recorder.count, asked);
        // Committed before the request, also when the dialog was cancelled.
        QCOMPARE(f.recorder.labels.join(", "), asked ? QString("Edit Calendar") : QString());
        // Steps that open an editor leave this list empty as they do not fill it, so the check
        // matters for the Week tab, refresh, note and help steps.
        QCOMPARE(modals, QStringList());
        // The new name in the list proves that edit and clone on the Week tab redraw, unlike a
        // changed weekday.
        if (step == "edit week" || step == "clone week")
            QVERIFY2(days.contains("Extra"), qPrintable(days.join(", ")));
        if (step == "help")
            QCOMPARE(help, QString("zuvor_workhours.html: This tab lets you set which type of day to use for each "
                                   "day in a standard week."));
    }
};

// Both the recorder and the test class carry Q_OBJECT in this source file, so the .moc include
// below has to come after their definitions.
QTEST_MAIN(TestResourceCalQt)
#include "tst_resourcecalqt.moc"
