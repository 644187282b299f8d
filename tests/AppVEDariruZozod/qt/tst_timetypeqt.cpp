/*
 * Exercises the list of time types and the editor it opens for adding and renaming, through real
 * key presses and clicks. TimeTypeMgrQt::open_dialog() runs until its dialog closes, so a test
 * first registers what to do when the dialog opens and nests further handlers for whatever opens
 * on top. The handlers copy what they see into local variables, which are mostly compared after
 * open_dialog() has returned, together with the zuvor's stored names and its undo label or latest
 * operations. A handler must end by closing the list, or the test would not get past that call.
 */
#include "tests/AppVEDariruZozod/zuvor/ActionTestZuvor.h"
#include "tests/AppVEDariruZozod/qt/DayTypeDialogTest.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/support/ZQTestClock.h"
#include "LibDatabase/db/ZQDBIndex.h"
#include "LibDatabase/db/ZQDBTransaction.h"
#include "LibCore/log/ZQErrDetails.h"
#include "AppVEDariruZozod/qt/TimeTypeMgrQt.h"
#include "AppVEDariruZozod/qt/TimeTypeQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include <QHeaderView>
#include <QtTest/QtTest>
#include <optional>
#include <algorithm>
#include <sstream>

using namespace ZQTarvel;

namespace {

// A data file with "Work" (the new file's own, on the default calendar's
// "Standard Work Day"), "Admin" (the own time type of the task "Fit the
// mast") and "Spare", used by nothing; committed as "Setup".
struct TypesFixture
{
    TypesFixture()
    {
        z = home.fresh({"Fit the mast"}, false);
        QVERIFY(z);
        // With "Spare" added before "Admin", the order Admin, Spare, Work expected in the list
        // cannot come from the order of adding; it shows that the list sorts by name.
        add("Spare");
        add("Admin");
        z->entry("Fit the mast")->get_properties().set_time_type_id(id_of("Admin"));
        QCOMPARE(z->zuvor.write_session("Setup"), int(ZQErrC_ok));
    }
    void add(const std::string& name)
    {
        // add_object is handed a pointer to the base class, so the object is held as ZQDBObject
        // and cast back only to set its name. The name is set first, so the type is already named
        // when it enters the zuvor.
        std::unique_ptr<ZQDBObject> object(new TimeType);
        static_cast<TimeType*>(object.get())->set_name(name);
        QCOMPARE(z->zuvor.add_object(object, &z->zuvor, ZuvorTimeTypeTag, "", -1, ""), int(ZQErrC_ok));
    }
    Zuvor& zuvor() const { return z->zuvor; }
    int id_of(const std::string& name) const
    {
        // Gives -1 when no time type has the name.
        const TimeType* t = zuvor().find_time_type_by_name(name);
        return t ? t->id() : -1;
    }
    // The time types' names in the zuvor's order.
    QStringList stored() const
    {
        QStringList out;
        for (int i = 0; i < zuvor().time_type_count(); ++i)
            out << qs(zuvor().get_time_type(i)->name());
        return out;
    }
    QStringList operations(int last) const { return last_operations(zuvor(), last); }
    // Declared before z so that it outlives it: members are destroyed in reverse order, and the
    // zuvor is gone before the home it was made in.
    ActionTestHome home;
    std::unique_ptr<ActionZuvor> z;
};

ZQTreeWidgetQt* type_list(QWidget* d)
{
    return d->findChild<ZQTreeWidgetQt*>("timeTypeList");
}

// Reads the names in the order displayed, unlike stored(), which gives the zuvor's own order.
// Comparing the two tells a stale list from a failed change.
QStringList rows(QWidget* d)
{
    QStringList out;
    ZQTreeWidgetQt* list = type_list(d);
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0);
    return out;
}

void click_row(QWidget* d, const QString& text)
{
    ZQTreeWidgetQt* list = type_list(d);
    // The match is on the whole text, and the first hit is clicked, so names should be unique in
    // the list. A missing name ends only this helper, not the handler that called it.
    const QList<QTreeWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(found[0]).center());
}

} // namespace

// The editor and the list are both modal, so much of the checking happens in nested handlers. A
// check that fails inside a lambda leaves just that lambda, although Qt still records the test as
// failed.
class TestTimeTypeQt : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private Q_SLOTS:
    void initTestCase()
    {
        start_calendar_dialog_tests("tst_timetypeqt");
    }
    // Fixed for each test; a fixture's own clock nests inside it.
    void init() { m_clock.emplace(day2026(6, 10, 12)); }
    void cleanup() { m_clock.reset(); }

    void the_list_shows_every_type_by_name()
    {
        TypesFixture f;
        QStringList shown, bar;
        QString title, header;
        when_open<TimeTypeMgrQt>([&](TimeTypeMgrQt* d) {
            title = d->windowTitle();
            header = type_list(d)->headerItem()->text(0);
            shown = rows(d);
            bar = bar_left_to_right(d);
            QVERIFY(!d->windowIcon().pixmap(16, 16).isNull());
            QCOMPARE(type_list(d)->toolTip(), QString("The list of possible time types."));
            QVERIFY(save_screen(d, "timetypes"));
            std::ostringstream dump;
            d->dump(dump, 0);
            QVERIFY(qs(dump.str()).startsWith("TimeTypeMgrQt"));
            QVERIFY(qs(dump.str()).contains("Base Class"));
            click_bar_button(d, "Close");
        });
        // Blocks until the handler above has pressed Close; the values it collected are filled in
        // by then.
        QCOMPARE(TimeTypeMgrQt::open_dialog(&f.zuvor(), nullptr), int(ZQErrC_ok));
        QCOMPARE(title, QString("Time Types"));
        QCOMPARE(header, QString("Time Types"));
        QCOMPARE(shown, (QStringList{"Admin", "Spare", "Work"}));
        QCOMPARE(bar, (QStringList{"Show help for this page.", "Add a new time type.", "Edit the selected time type.",
                                   "Delete the selected time type.", "Close"}));
        // The dialog must be destroyed, and not just hidden, by the time open_dialog() returns.
        QCOMPARE(zq_alive<TimeTypeMgrQt>(), 0);
    }

    void cancelled_add_leaves_no_time_type()
    {
        TypesFixture f;
        const QStringList before = f.stored();
        QStringList during, after;
        when_open<TimeTypeMgrQt>([&](TimeTypeMgrQt* mgr) {
            when_open<TimeTypeQt>([&](TimeTypeQt* d) {
                // The new time type is already in the zuvor while its editor is open, which is why
                // one more name than before is expected here. Cancel therefore has to remove it
                // again.
                during = f.stored();
                QCOMPARE(d->windowTitle(), QString("Time Type"));
                type_into(d, "timeTypeField", "Travel");
                QVERIFY(save_screen(d, "timetype"));
                // Registered before Cancel is pressed, since closing the editor is what makes the
                // list the active modal dialog again.
                zq_when_modal_shown<TimeTypeMgrQt>([&](TimeTypeMgrQt* back) {
                    after = rows(back);
                    click_bar_button(back, "Close");
                });
                click_bar_button(d, "Cancel");
            });
            press_by_tip(mgr, "Add a new time type.");
        });
        QCOMPARE(TimeTypeMgrQt::open_dialog(&f.zuvor(), nullptr), int(ZQErrC_ok));
        QCOMPARE(during.size(), before.size() + 1);
        QCOMPARE(f.stored(), before);
        QCOMPARE(after, (QStringList{"Admin", "Spare", "Work"}));
        // The creation is not wiped from the record of operations: cancelling adds a second
        // operation after it, although the stored names end up as they were.
        QCOMPARE(f.operations(2), (QStringList{"Create Time Type", "Cancel object creation"}));
    }

    void ok_stores_the_name_typed_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("a name") << "Travel" << QStringList{"Admin", "Spare", "Travel", "Work"};
        // An empty name is accepted and stored like another, and it sorts ahead of the rest.
        QTest::newRow("an empty field") << "" << QStringList{"", "Admin", "Spare", "Work"};
    }
    void ok_stores_the_name_typed()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        TypesFixture f;
        QStringList after;
        when_open<TimeTypeMgrQt>([&](TimeTypeMgrQt* mgr) {
            when_open<TimeTypeQt>([&](TimeTypeQt* d) {
                type_into(d, "timeTypeField", typed);
                zq_when_modal_shown<TimeTypeMgrQt>([&](TimeTypeMgrQt* back) {
                    // The step can run before the editor's own loop has
                    // returned, and so before the list's redraw: read it later.
                    QTimer::singleShot(300, back, [&after, back] {
                        after = rows(back);
                        click_bar_button(back, "Close");
                    });
                });
                QTest::keyClick(d->findChild<QLineEdit*>("timeTypeField"), Qt::Key_Return, Qt::ControlModifier);
            });
            QTest::keyClick(mgr, Qt::Key_I, Qt::ControlModifier);
        });
        QCOMPARE(TimeTypeMgrQt::open_dialog(&f.zuvor(), nullptr), int(ZQErrC_ok));
        QCOMPARE(after, listed);
        QVERIFY(f.stored().contains(typed));
        // Adding takes two operations, one that creates the type before the editor opens and one
        // that stores the typed name on confirmation.
        QCOMPARE(f.operations(2), (QStringList{"Create Time Type", "Edit Time Type"}));
    }

    void edit_renames_or_keeps_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("name");
        QTest::newRow("Ok") << true << "Office";
        QTest::newRow("Escape") << false << "Admin";
    }
    void edit_renames_or_keeps()
    {
        QFETCH(bool, confirm);
        QFETCH(QString, name);
        TypesFixture f;
        // The id is taken beforehand because a successful rename makes the type impossible to find
        // as "Admin". The undo label is kept to show that Escape records no operation.
        const int id = f.id_of("Admin");
        const std::string label = f.zuvor().undo_label();
        QString shown;
        when_open<TimeTypeMgrQt>([&](TimeTypeMgrQt* mgr) {
            click_row(mgr, "Admin");
            when_open<TimeTypeQt>([&](TimeTypeQt* d) {
                shown = field_text(d, "timeTypeField");
                type_into(d, "timeTypeField", "Office");
                // Both outcomes lead back to the list, so its closing is arranged once, before the
                // editor is confirmed or abandoned. "Office" is typed in both cases; only Ok may
                // store it.
                zq_when_modal_shown<TimeTypeMgrQt>([&](TimeTypeMgrQt* back) { click_bar_button(back, "Close"); });
                if (confirm)
                    click_bar_button(d, "Ok");
                else
                    QTest::keyClick(d->findChild<QLineEdit*>("timeTypeField"), Qt::Key_Escape);
            });
            press_by_tip(mgr, "Edit the selected time type.");
        });
        QCOMPARE(TimeTypeMgrQt::open_dialog(&f.zuvor(), nullptr), int(ZQErrC_ok));
        QCOMPARE(shown, QString("Admin"));
        QCOMPARE(qs(f.zuvor().find_time_type(id)->name()), name);
        QCOMPARE(f.zuvor().undo_label(), confirm ? std::string("Edit Time Type") : label);
    }

    void an_id_that_is_no_time_type_opens_nothing()
    {
        TypesFixture f;
        // The id belongs to an existing object, but to an entry and not a time type, so the lookup
        // must go by kind as well as by number.
        const int entryId = f.z->id("Fit the mast");
        QString message;
        int code = 0;
        // The error arrives as an exception and not as a return code. If nothing were thrown,
        // message would stay empty and code 0, and the checks below would fail.
        try {
            QCOMPARE(TimeTypeQt::open_dialog(&f.zuvor(), entryId, nullptr), ZQErrC_ok);
        } catch (const ZQErrDetails& d) {
            message = qs(d.detail(0));
            code = d.code();
        }
        QVERIFY2(message.contains(QString("Could not locate time type with ID %1").arg(entryId)), qPrintable(message));
        QCOMPARE(code, ZQErrC_NullPointer);
        QCOMPARE(zq_alive<TimeTypeQt>(), 0);
    }

    void a_type_in_use_is_not_deleted_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("reason");
        // The two rows cover different kinds of use: a day type of the default calendar refers to
        // "Work", and an entry's own property refers to "Admin". Each has its own wording in the
        // refusal.
        QTest::newRow("by the default calendar")
            << "Work" << "The Work time type is used by the default calendar/Standard Work Day day type.";
        QTest::newRow("by an entry") << "Admin" << "The Admin is used by the entry \"Fit the mast\"";
    }
    void a_type_in_use_is_not_deleted()
    {
        QFETCH(QString, type);
        QFETCH(QString, reason);
        TypesFixture f;
        const QStringList before = f.stored();
        BoxSeen seen;
        QStringList after;
        when_open<TimeTypeMgrQt>([&](TimeTypeMgrQt* mgr) {
            click_row(mgr, type);
            // The box is answered first and the callback then runs on the list once it is back in
            // front. A count of one shows that the refusal comes alone, with no question about
            // deleting before or after it.
            answer_box<TimeTypeMgrQt>(seen, [&](TimeTypeMgrQt* back) {
                after = rows(back);
                click_bar_button(back, "Close");
            });
            press_by_tip(mgr, "Delete the selected time type.");
        });
        QCOMPARE(TimeTypeMgrQt::open_dialog(&f.zuvor(), nullptr), int(ZQErrC_ok));
        QCOMPARE(seen.count, 1);
        QCOMPARE(seen.title, QString("Delete Time Type"));
        QCOMPARE(seen.message, reason);
        QCOMPARE(f.stored(), before);
        QCOMPARE(after, (QStringList{"Admin", "Spare", "Work"}));
    }

    void deleting_asks_first_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("gone");
        // The box's buttons are found by object name: button1 is Yes and button2 is No.
        QTest::newRow("Yes") << "button1" << true;
        QTest::newRow("No") << "button2" << false;
    }
    void deleting_asks_first()
    {
        QFETCH(QString, button);
        QFETCH(bool, gone);
        TypesFixture f;
        const std::string label = f.zuvor().undo_label();
        // Kept in a local variable because constData() points into it, and the pointer must stay
        // valid until the box is answered while open_dialog() is running.
        const QByteArray name = button.toLatin1();
        BoxSeen seen;
        QStringList after;
        when_open<TimeTypeMgrQt>([&](TimeTypeMgrQt* mgr) {
            click_row(mgr, "Spare");
            press_in_box(seen, name.constData());
            press_by_tip(mgr, "Delete the selected time type.");
            // The answer comes queued, after the box has closed.
            QTRY_COMPARE(rows(mgr).contains("Spare"), !gone);
            after = rows(mgr);
            click_bar_button(mgr, "Close");
        });
        QCOMPARE(TimeTypeMgrQt::open_dialog(&f.zuvor(), nullptr), int(ZQErrC_ok));
        QCOMPARE(seen.title, QString("Delete Time Type"));
        QCOMPARE(seen.message, QString("Are you sure you want to delete this time type?"));
        QCOMPARE(f.stored().contains("Spare"), !gone);
        QCOMPARE(after.contains("Spare"), !gone);
        // Deleting is an operation that can be undone, so it shows in the undo label; answering No
        // leaves the label as it was.
        QCOMPARE(f.zuvor().undo_label(), gone ? std::string("Delete Time Type") : label);
    }

    void edit_and_delete_without_a_selection_do_nothing()
    {
        TypesFixture f;
        const QStringList before = f.stored();
        const std::string label = f.zuvor().undo_label();
        QStringList asked;
        when_open<TimeTypeMgrQt>([&](TimeTypeMgrQt* mgr) {
            // Collects the modal widgets that appear while the two buttons are pressed with no row
            // selected. The list must stay empty: no editor, no question and no complaint, and
            // neither the stored names nor the undo label may change.
            asked = modal_widgets_during(mgr, [mgr] {
                press_by_tip(mgr, "Edit the selected time type.");
                press_by_tip(mgr, "Delete the selected time type.");
            });
            click_bar_button(mgr, "Close");
        });
        QCOMPARE(TimeTypeMgrQt::open_dialog(&f.zuvor(), nullptr), int(ZQErrC_ok));
        QCOMPARE(asked, QStringList());
        QCOMPARE(f.stored(), before);
        QCOMPARE(f.zuvor().undo_label(), label);
    }
};

// Provides main() with a QApplication, which the widgets need; the moc include that follows
// belongs to the Q_OBJECT class defined above.
QTEST_MAIN(TestTimeTypeQt)
#include "tst_timetypeqt.moc"
