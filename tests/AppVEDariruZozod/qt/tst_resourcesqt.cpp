/*
 * Drives the people list, the person editor and the date picker as a user would, and checks both
 * what they show and what ends up stored. Each dialog test builds a PeopleFixture, registers a
 * callback for the dialog it expects, and then calls open_dialog, which returns once the callback
 * has closed the dialog. The callbacks copy what they see into locals, and most checks run after
 * open_dialog has returned. When one dialog opens another, the inner callback is registered before
 * the key press or click that opens it.
 */
#include "tests/support/screen/ZQDateInputTest.h"
#include "tests/AppVEDariruZozod/zuvor/ActionTestZuvor.h"
#include "tests/AppVEDariruZozod/qt/DayTypeDialogTest.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/support/ZQTestClock.h"
#include "LibDatabase/db/ZQDBIndex.h"
#include "LibDatabase/db/ZQDBTransaction.h"
#include "AppVEDariruZozod/qt/ResourceCalQt.h"
#include "AppVEDariruZozod/qt/ResourceQt.h"
#include "AppVEDariruZozod/qt/ResourcesQt.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "AppVEDariruZozod/zuvor/Resource.h"

#include <QCalendarWidget>
#include <QTableView>
#include <QtTest/QtTest>
#include <optional>
#include <algorithm>
#include <sstream>

using namespace ZQTarvel;

namespace {

// A data file (its own person "Default") with Ann (1-30 June 2026) and two
// people named Bob; the first Bob has the task "Fit the mast". Committed as "Setup".
struct PeopleFixture
{
    // The commit comes last, so the people, the dates and the task are all part of "Setup". Tests
    // that cancel an edit rely on that label still being the one to undo.
    PeopleFixture()
    {
        z = home.fresh({"Fit the mast"}, false);
        QVERIFY(z);
        ann = person("Ann");
        zuvor().find_resource(ann)->set_start_date(day2026(6, 1, 9));
        zuvor().find_resource(ann)->set_end_date(day2026(6, 30, 17));
        bob = person("Bob");
        otherBob = person("Bob");
        ZuvorEntry* task = z->entry("Fit the mast");
        task->set_person(bob);
        // The calculated owner is set by hand beside set_person, so both halves of the pair name
        // the first Bob before the commit.
        task->person_pair().calc = bob;
        QCOMPARE(zuvor().write_session("Setup"), int(ZQErrC_ok));
    }
    [[nodiscard]] int person(const std::string& name) { return add_person(zuvor(), name); }
    Zuvor& zuvor() const { return z->zuvor; }
    // Sorted, so two calls can be compared without depending on the order in which people are
    // stored.
    QStringList names() const
    {
        QStringList out;
        for (int i = 0; i < zuvor().resource_count(); ++i)
            out << qs(zuvor().get_resource(i)->user_name());
        out.sort();
        return out;
    }
    // Searches by id, because the two Bobs cannot be told apart by name.
    bool listed(int id) const
    {
        for (int i = 0; i < zuvor().resource_count(); ++i)
            if (zuvor().get_resource(i)->id() == id)
                return true;
        return false;
    }
    QStringList operations(int last) const { return last_operations(zuvor(), last); }
    // Declared before z, so it is destroyed after it: the data goes away before the home it was
    // opened in.
    ActionTestHome home;
    std::unique_ptr<ActionZuvor> z;
    int ann = -1;
    int bob = -1;
    int otherBob = -1;
};

ZQTreeWidgetQt* people_list(QWidget* d)
{
    return d->findChild<ZQTreeWidgetQt*>("resourceList");
}

// One string per top-level row, with three columns joined by bars. A person without dates gives
// "Bob||", so an empty column still shows up in a comparison.
QStringList rows(QWidget* d)
{
    QStringList out;
    ZQTreeWidgetQt* list = people_list(d);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        out << row->text(0) + "|" + row->text(1) + "|" + row->text(2);
    }
    return out;
}

// Selects by id and not by text, again because of the two Bobs. The row's rectangle is in viewport
// coordinates, so the click has to go to the viewport and not to the list itself.
void click_person(QWidget* d, int id)
{
    ZQTreeWidgetQt* list = people_list(d);
    QTreeWidgetItem* found = nullptr;
    for (int i = 0; i < list->topLevelItemCount() && !found; ++i)
        if (ZQTreeWidgetQt::item_id(list->topLevelItem(i)).m_id == id)
            found = list->topLevelItem(i);
    // Leaves the helper when no row has the id, before the null item would be used below.
    QVERIFY(found);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(found).center());
}

} // namespace

// Qt Test runs the private slots as tests, with init before and cleanup after each one. A slot
// ending in _data supplies the rows for the test of the same name, and each row gets its own init
// and cleanup.
class TestResourcesQt : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private Q_SLOTS:
    void initTestCase() { start_calendar_dialog_tests("tst_resourcesqt"); }
    // Fixed for each test; a fixture's own clock nests inside it.
    void init() { m_clock.emplace(day2026(6, 10, 12)); }
    // Runs after the test's local fixture is gone, so the nested clocks end in the reverse of the
    // order they began.
    void cleanup() { m_clock.reset(); }

    void the_list_shows_people_and_their_dates()
    {
        PeopleFixture f;
        QStringList shown, bar;
        QString title;
        when_open<ResourcesQt>([&](ResourcesQt* d) {
            title = d->windowTitle();
            shown = rows(d);
            bar = bar_left_to_right(d);
            QVERIFY(!d->windowIcon().pixmap(16, 16).isNull());
            QVERIFY(save_screen(d, "resources"));
            std::ostringstream dump;
            d->dump(dump, 0);
            QVERIFY(qs(dump.str()).startsWith("ResourcesQt"));
            click_bar_button(d, "Close");
        });
        QCOMPARE(ResourcesQt::open_dialog(&f.zuvor(), nullptr), int(ZQErrC_ok));
        QCOMPARE(title, QString("Resources"));
        // The expected dates use the same "%D" format as the list, so the test does not fix how a
        // date is written.
        const QString june1 = qs(day2026(6, 1, 9).format("%D"));
        const QString june30 = qs(day2026(6, 30, 17).format("%D"));
        QCOMPARE(shown, (QStringList{"Ann|" + june1 + "|" + june30, "Bob||", "Bob||", "Default||"}));
        // Bar buttons are recognised by these texts. Other tests press buttons by the same
        // strings, so a changed text must be changed there too.
        QCOMPARE(bar, (QStringList{"Show help for this page.", "Add a new time type.", "Edit the selected time type.",
                                   "Delete the selected entry.", "Edit the time types.", "Close"}));
    }

    void deleting_asks_first_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("question");
        // The longer question is expected for the first Bob, who holds the task; Ann has none and
        // gets the short one.
        const QString busy = "Bob is assigned tasks or has worked on tasks.\nAre you sure you want to remove them?\n"
                             "(If there is another user with the same name, their tasks will be assigned to that "
                             "person)";
        QTest::newRow("free, No") << "Ann" << "button2" << "Are you sure you want to remove Ann?";
        QTest::newRow("free, Yes") << "Ann" << "button1" << "Are you sure you want to remove Ann?";
        QTest::newRow("with tasks, No") << "Bob" << "button2" << busy;
        QTest::newRow("with tasks, Yes") << "Bob" << "button1" << busy;
    }
    void deleting_asks_first()
    {
        QFETCH(QString, who);
        QFETCH(QString, button);
        QFETCH(QString, question);
        PeopleFixture f;
        const bool yes = button == "button1";
        // "Bob" here means the first one, who owns the task.
        const int id = who == "Ann" ? f.ann : f.bob;
        // Kept from before the dialog opens, so that answering No can be shown to add nothing to
        // undo.
        const std::string label = f.zuvor().undo_label();
        // A named array keeps the bytes alive for the callback; the pointer from constData would
        // dangle if it came from a temporary.
        const QByteArray pressed = button.toLatin1();
        BoxSeen seen;
        QStringList shown;
        when_open<ResourcesQt>([&](ResourcesQt* d) {
            click_person(d, id);
            // Must come before the delete button is pressed, since the question box has to be
            // answered while that press is still being handled.
            press_in_box(seen, pressed.constData());
            press_by_tip(d, "Delete the selected entry.");
            QVERIFY(zq_box_answered(d));
            shown = rows(d);
            click_bar_button(d, "Close");
        });
        QCOMPARE(ResourcesQt::open_dialog(&f.zuvor(), nullptr), int(ZQErrC_ok));
        QCOMPARE(seen.title, QString("Delete Resource"));
        QCOMPARE(seen.message, question);
        QCOMPARE(f.listed(id), !yes);
        // The list starts with four rows: Ann, two Bobs and Default. Yes leaves three.
        QCOMPARE(shown.size(), yes ? 3 : 4);
        QCOMPARE(f.zuvor().undo_label(), yes ? std::string("Delete Resource") : label);
        // The task passes to the other Bob.
        const int owner = f.z->entry("Fit the mast")->person_pair().orig;
        // Only the row "with tasks, Yes" moves the task. In the other three, including the one
        // that deletes Ann, it stays with the first Bob.
        QCOMPARE(owner, yes && who == "Bob" ? f.otherBob : f.bob);
    }

    void a_cancelled_add_leaves_nobody_new()
    {
        PeopleFixture f;
        const QStringList before = f.names();
        int during = 0;
        QStringList after;
        when_open<ResourcesQt>([&](ResourcesQt* d) {
            when_open<ResourceQt>([&](ResourceQt* e) {
                // Counted while the editor is open: the new person already exists by then, so four
                // people have become five. Cancel has to take that person out again.
                during = f.zuvor().resource_count();
                type_into(e, "nameField", "Cleo");
                // Registered before Cancel is clicked, because the list comes back as the active
                // dialog as a result of that click.
                zq_when_modal_shown<ResourcesQt>([&](ResourcesQt* back) {
                    after = rows(back);
                    click_bar_button(back, "Close");
                });
                click_bar_button(e, "Cancel");
            });
            QTest::keyClick(people_list(d), Qt::Key_I, Qt::ControlModifier);
        });
        QCOMPARE(ResourcesQt::open_dialog(&f.zuvor(), nullptr), int(ZQErrC_ok));
        QCOMPARE(during, before.size() + 1);
        QCOMPARE(f.names(), before);
        QCOMPARE(after.size(), 4);
        QCOMPARE(f.operations(1), QStringList{"Cancel object creation"});
    }

    void ok_stores_the_new_person()
    {
        PeopleFixture f;
        QStringList after;
        when_open<ResourcesQt>([&](ResourcesQt* d) {
            when_open<ResourceQt>([&](ResourceQt* e) {
                QCOMPARE(e->windowTitle(), QString("User Details"));
                type_into(e, "nameField", "Cleo");
                type_into(e, "startField", qs(day2026(7, 1).format("%D")));
                QVERIFY(save_screen(e, "resource"));
                zq_when_modal_shown<ResourcesQt>([&](ResourcesQt* back) {
                    after = rows(back);
                    click_bar_button(back, "Close");
                });
                click_bar_button(e, "Ok");
            });
            press_by_tip(d, "Add a new time type.");
        });
        QCOMPARE(ResourcesQt::open_dialog(&f.zuvor(), nullptr), int(ZQErrC_ok));
        QVERIFY(f.names().contains("Cleo"));
        // The row ends in a bar because no end date was typed. On failure the message prints all
        // the rows.
        QVERIFY2(after.contains("Cleo|" + qs(day2026(7, 1).format("%D")) + "|"), qPrintable(after.join(", ")));
        // A confirmed add leaves two operations, one for creating the person and one for the
        // edited fields, where a cancelled add ends in a single cancel entry.
        QCOMPARE(f.operations(2), (QStringList{"Create Resource", "Edit Resource"}));
        // The new person's calendar got its defaults.
        const Resource* cleo = f.zuvor().find_resource_by_name("Cleo");
        QVERIFY(cleo && cleo->get_calendar().default_created());
    }

    void edit_without_a_selection_only_refreshes()
    {
        PeopleFixture f;
        QStringList asked, after;
        when_open<ResourcesQt>([&](ResourcesQt* d) {
            // Renamed behind the open dialog's back. The new name can only appear in the rows if
            // pressing Edit reloads them.
            f.zuvor().find_resource(f.ann)->set_user_name("Anna");
            asked = modal_widgets_during(d, [d] { press_by_tip(d, "Edit the selected time type."); });
            after = rows(d);
            click_bar_button(d, "Close");
        });
        QCOMPARE(ResourcesQt::open_dialog(&f.zuvor(), nullptr), int(ZQErrC_ok));
        QCOMPARE(asked, QStringList());
        // value(0) gives an empty string for an empty list, so the check fails instead of reading
        // out of range.
        QVERIFY(after.value(0).startsWith("Anna|"));
    }

    void editing_shows_and_keeps_the_fields_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("Ok") << true;
        QTest::newRow("Cancel") << false;
    }
    void editing_shows_and_keeps_the_fields()
    {
        QFETCH(bool, confirm);
        PeopleFixture f;
        QString name, start, end;
        when_open<ResourceQt>([&](ResourceQt* e) {
            // The fields are read before anything is typed, so these are the stored values as the
            // editor first shows them.
            name = field_text(e, "nameField");
            start = field_text(e, "startField");
            end = field_text(e, "endField");
            type_into(e, "nameField", "Anne");
            type_into(e, "endField", "");
            click_bar_button(e, confirm ? "Ok" : "Cancel");
        });
        QCOMPARE(ResourceQt::open_dialog(&f.zuvor(), f.zuvor().find_resource(f.ann), nullptr), int(ZQErrC_ok));
        QCOMPARE(name, QString("Ann"));
        QCOMPARE(start, qs(day2026(6, 1, 9).format("")));
        QCOMPARE(end, qs(day2026(6, 30, 17).format("")));
        const Resource* ann = f.zuvor().find_resource(f.ann);
        QCOMPARE(qs(ann->user_name()), confirm ? QString("Anne") : QString("Ann"));
        // Ok leaves Ann without a valid end date, while Cancel keeps 30 June.
        QCOMPARE(ann->end_date().is_valid(), !confirm);
        // After Cancel the fixture's commit is still the latest entry, so nothing was written.
        QCOMPARE(f.zuvor().undo_label(), confirm ? std::string("Edit Resource") : std::string("Setup"));
    }

    void a_picked_date_fills_the_focused_field()
    {
        PeopleFixture f;
        QString shown;
        bool focused = false;
        when_open<ResourceQt>([&](ResourceQt* e) {
            ZQLineEditQt* start = e->findChild<ZQLineEditQt*>("startField");
            start->setFocus();
            zq_when_modal_shown<ZQDateTimeSelectQt>([&](ZQDateTimeSelectQt* picker) {
                // The calendar widget handles arrow keys in its inner table view, so the focus and
                // the keys go there.
                QTableView* view = picker->calendar()->findChild<QTableView*>();
                QVERIFY(view);
                view->setFocus();
                // Each Right moves one day on: from 1 June, two presses reach 3 June.
                QTest::keyClick(view, Qt::Key_Right);
                QTest::keyClick(view, Qt::Key_Right);
                zq_when_modal_shown<ResourceQt>([&](ResourceQt* back) {
                    ZQLineEditQt* field = back->findChild<ZQLineEditQt*>("startField");
                    field->setFocus();
                    // Polls while events are processed, since the date may arrive after the editor
                    // is shown again. The text and the focus are read only once the old value is
                    // gone.
                    QTRY_VERIFY(field->text() != qs(day2026(6, 1, 9).format("")));
                    shown = field->text();
                    focused = field->hasFocus();
                    click_bar_button(back, "Cancel");
                });
                QTest::mouseClick(zq_picker_button(picker, "Ok"), Qt::LeftButton);
            });
            QTest::mouseClick(start->icon_button(), Qt::LeftButton);
        });
        QCOMPARE(ResourceQt::open_dialog(&f.zuvor(), f.zuvor().find_resource(f.ann), nullptr), int(ZQErrC_ok));
        // The expected value is built without an hour, unlike the stored start, which was set with
        // 9.
        QCOMPARE(shown, qs(day2026(6, 3).format("%D %T")));
        QVERIFY(focused);
    }

    // The list's calendar button opens the default calendar, not resource 1's.
    void the_calendar_button_opens_the_default_calendar()
    {
        PeopleFixture f;
        // Starts at 0, so the -1 expected at the end also proves that the calendar callback ran.
        int shownId = 0;
        when_open<ResourcesQt>([&](ResourcesQt* d) {
            when_open<ResourceCalQt>([&](ResourceCalQt* cal) {
                shownId = cal->resource_id();
                zq_when_modal_shown<ResourcesQt>([](ResourcesQt* back) { click_bar_button(back, "Close"); });
                click_bar_button(cal, "Close");
            });
            // Ctrl+T on the list opens the calendar, with no person selected beforehand.
            QTest::keyClick(people_list(d), Qt::Key_T, Qt::ControlModifier);
        });
        QCOMPARE(ResourcesQt::open_dialog(&f.zuvor(), nullptr), int(ZQErrC_ok));
        QCOMPARE(shownId, -1);
    }
};

// Supplies main with an application object, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestResourcesQt)
#include "tst_resourcesqt.moc"
