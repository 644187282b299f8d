/*
 * Checks the login dialog, which lets the user choose among the resources of a zuvor and reports
 * the chosen id to a slot. People fills a test store with named resources and keeps their ids in
 * the order given, so the tables can name a person by index. LoginReceiver collects the ids the
 * slot is given. Some cases build the dialog directly and inspect it without opening it; the
 * others go through LoginQt::open_dialog, whose status only says whether it worked, while the id
 * travels through the slot.
 */
#include "tests/support/screen/ZQModalStep.h"
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/AppVEDariruZozod/qt/ScreenTestZuvor.h"
#include "tests/support/ZQTestSupport.h"
#include "AppVEDariruZozod/qt/LoginQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

// The main window's side: every id its slot was given.
class LoginReceiver : public QObject
{
    Q_OBJECT
public:
    // Kept as a list so that a missing or repeated call shows up in the comparison.
    QList<int> ids;
public Q_SLOTS:
    void set_login(int userId) { ids << userId; }
};

// People under the ids asked for (-1: the next free one), in that order.
struct People {
    PlannerTestZuvor db;
    QList<int> ids;
    // wanted may be shorter than names; whoever has no entry there gets -1. With {"Alice", "Bob"}
    // and {7, 100001}, Alice is added as 7 and Bob as 100001.
    explicit People(const QStringList& names, const QList<int>& wanted = QList<int>())
    {
        for (int i = 0; i < names.size(); ++i) {
            std::unique_ptr<ZQDBObject> object(new Resource);
            static_cast<Resource*>(object.get())->set_user_name(names[i].toStdString());
            // A unique_ptr cannot be copied, so add_object gets it by reference and may take the
            // object over. The plain pointer is taken first, so that the id can still be read
            // afterwards.
            ZQDBObject* added = object.get();
            const int id = i < wanted.size() ? wanted[i] : -1;
            // On failure QVERIFY returns from the constructor, so ids matches names index by index
            // only when every add succeeded.
            QVERIFY(!error_is_failure(db.zuvor.add_object(object, &db.zuvor, ZuvorResourceTag, "", -1, "", id)));
            ids << added->id();
        }
    }
};

// In the order the box shows them, which the_answer_reaches_the_slot() compares as well.
QStringList combo_texts(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

} // namespace

class TestLoginQt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(zq_start_dialog_tests("tst_loginqt")); }

    void form_has_the_named_parts()
    {
        People people({"Carol", "Alice"});
        // Built but never opened, so the parts can be read without a modal step. ids[1] is Alice,
        // the id the dump has to show.
        LoginQt dialog(&people.db.zuvor, people.ids[1], nullptr);
        QCOMPARE(dialog.objectName(), QString("LoginQt"));
        QCOMPARE(dialog.windowTitle(), QString("ZQTarvel Project Login"));
        QVERIFY(!dialog.windowIcon().isNull());
        // The ampersand only marks the shortcut key, so it is taken out before the texts are
        // compared.
        QCOMPARE(dialog.findChild<QLabel*>("userLabel")->text().remove('&'), QString("Set the current user:"));
        QCOMPARE(dialog.resource_combo()->objectName(), QString("resourceCombo"));
        QCOMPARE(dialog.resource_combo()->toolTip(), QString("The username to log in as."));
        ZQButtonBoxQt* bar = dialog.findChild<ZQButtonBoxQt*>("buttonBox");
        QCOMPARE(bar->alternate_box(), dialog.findChild<ZQButtonBoxQt*>("mButtonBox"));
        QCOMPARE(zq_button_texts(&dialog), (QStringList{"Cancel", "Ok"}));
        std::ostringstream dump;
        dialog.dump(dump, 0);
        const QString text = qs(dump.str());
        QVERIFY(text.startsWith("LoginQt"));
        QVERIFY2(text.contains(QString("userId: %1").arg(people.ids[1])), dump.str().c_str());
        QVERIFY(text.contains("ZQDialogQt"));
    }

    // Carol, Alice and Bob in the zuvor's order; what the user does and what the slot hears.
    void the_answer_reaches_the_slot_data()
    {
        QTest::addColumn<int>("opened");  // index into the people, -1 for the id -1
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("chosen"); // empty: the combo box is left alone
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("answer"); // index into the people, -1 for the id -1
        // Without a new choice, Ok answers the id the dialog was opened with.
        QTest::newRow("Bob current, Ok") << 2 << "Bob" << "" << "Ok" << 2;
        QTest::newRow("Carol chosen, Ok") << 2 << "Bob" << "Carol" << "Ok" << 0;
        // Cancel, Escape and the window frame are three ways out with one result: Carol was
        // chosen, but index 2, Bob, is answered, as he was current on opening.
        QTest::newRow("Carol chosen, Cancel") << 2 << "Bob" << "Carol" << "Cancel" << 2;
        QTest::newRow("Carol chosen, Escape") << 2 << "Bob" << "Carol" << "Escape" << 2;
        QTest::newRow("Carol chosen, frame") << 2 << "Bob" << "Carol" << "frame" << 2;
        // With -1 there is no current user. The box shows Carol, the first one added, and Ok
        // answers her id though nobody touched the box, while Cancel answers -1 even after Alice
        // was chosen.
        QTest::newRow("opened with -1 shows the first") << -1 << "Carol" << "" << "Ok" << 0;
        QTest::newRow("opened with -1, Cancel") << -1 << "Carol" << "Alice" << "Cancel" << -1;
    }
    void the_answer_reaches_the_slot()
    {
        QFETCH(int, opened);
        QFETCH(QString, shown);
        QFETCH(QString, chosen);
        QFETCH(QString, action);
        QFETCH(int, answer);
        People people({"Carol", "Alice", "Bob"});
        LoginReceiver receiver;
        QStringList listed;
        QString current;
        // A count is never negative, so -2 can only remain if the step did not run.
        int answeredBeforeClose = -2;
        zq_when_modal_shown<LoginQt>([&](LoginQt* dialog) {
            QComboBox* combo = dialog->resource_combo();
            listed = combo_texts(combo);
            current = combo->currentText();
            save_screen(dialog, "login");
            if (!chosen.isEmpty())
                combo->setCurrentIndex(combo->findText(chosen));
            // Taken after the choice but before the dialog is closed; it has to be 0, since
            // choosing alone must not reach the slot.
            answeredBeforeClose = receiver.ids.size();
            if (action == "Escape")
                QTest::keyClick(combo, Qt::Key_Escape);
            else if (action == "frame")
                dialog->close();
            else
                QTest::mouseClick(zq_bar_button(dialog, action), Qt::LeftButton);
        });
        // Turns the table's index into a real id, which is known only now that the people have
        // been added.
        const int openedId = opened < 0 ? -1 : people.ids[opened];
        const int status = LoginQt::open_dialog(&people.db.zuvor, openedId,
                                                ZQSlotQt(&receiver, "1set_login( int )"), nullptr);
        QCOMPARE(status, int(ZQErrC_ok));
        // The box lists the names alphabetically although they were added as Carol, Alice, Bob.
        // The first entry of the list and the first resource of the zuvor are therefore different
        // people.
        QCOMPARE(listed, (QStringList{"Alice", "Bob", "Carol"}));
        QCOMPARE(current, shown);
        QCOMPARE(answeredBeforeClose, 0);
        QCOMPARE(receiver.ids, QList<int>{answer < 0 ? -1 : people.ids[answer]});
        // No dialog may be left alive once open_dialog has returned.
        QCOMPARE(zq_alive<LoginQt>(), 0);
    }

    // An id that names no resource shows the first in the zuvor's order, and
    // Ok without a choice keeps the id the dialog was opened with.
    void an_unknown_current_user_stays_unless_chosen()
    {
        People people({"Carol", "Alice"});
        LoginQt dialog(&people.db.zuvor, 4711, nullptr);
        // Called by hand because this dialog is never opened. The box then shows Carol while
        // user_id() still holds 4711, so what is shown and what would be answered differ until the
        // user chooses.
        QCOMPARE(dialog.do_update_display(), int(ZQErrC_ok));
        QCOMPARE(dialog.resource_combo()->currentText(), QString("Carol"));
        QCOMPARE(dialog.user_id(), 4711);
        // Index 0 is Alice, as the box is sorted, and she was added second, hence ids[1].
        dialog.resource_combo()->setCurrentIndex(0);
        QCOMPARE(dialog.user_id(), people.ids[1]);
        // A redraw keeps the choice.
        QCOMPARE(dialog.do_update_display(), int(ZQErrC_ok));
        QCOMPARE(dialog.resource_combo()->currentText(), QString("Alice"));
    }

    // The status is never the chosen id: ids from 100000 up would read as
    // failures, and those from 200000 up as serious ones.
    void a_large_id_is_answered_and_no_failure_data()
    {
        QTest::addColumn<int>("id");
        // One id just above the start of each range of a hundred thousand.
        QTest::newRow("100001") << 100001;
        QTest::newRow("200001") << 200001;
        QTest::newRow("300001") << 300001;
    }
    void a_large_id_is_answered_and_no_failure()
    {
        QFETCH(int, id);
        // In place before the people are added, so an error reported by any later step is caught
        // as well.
        ZQErrorCapture capture;
        People people({"Alice", "Bob"}, {7, id});
        // Makes sure the store gave Bob the id asked for; with another one the row would not test
        // a large id.
        QCOMPARE(people.ids[1], id);
        LoginReceiver receiver;
        zq_when_modal_shown<LoginQt>(
            [&](LoginQt* dialog) { QTest::mouseClick(zq_bar_button(dialog, "Ok"), Qt::LeftButton); });
        const int status =
            LoginQt::open_dialog(&people.db.zuvor, id, ZQSlotQt(&receiver, "1set_login( int )"), nullptr);
        QCOMPARE(status, int(ZQErrC_ok));
        // The id arrives whole through the slot, while the status stays ZQErrC_ok.
        QCOMPARE(receiver.ids, QList<int>{id});
        QCOMPARE(qs(capture.text()), QString());
    }

    // Nobody to choose: nothing opens, the slot hears nothing, and that is success.
    void one_resource_or_none_opens_nothing_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::newRow("one") << QStringList{"Ann"};
        QTest::newRow("none") << QStringList{};
    }
    void one_resource_or_none_opens_nothing()
    {
        QFETCH(QStringList, names);
        People people(names);
        LoginReceiver receiver;
        bool opened = false;
        // Keeps the test from hanging if a dialog does open. open_dialog would then wait in its
        // own event loop, where this timer still fires every 20 ms, notes the dialog and closes
        // it.
        QTimer guard;
        guard.setInterval(20);
        connect(&guard, &QTimer::timeout, [&opened] {
            if (LoginQt* d = qobject_cast<LoginQt*>(QApplication::activeModalWidget())) {
                opened = true;
                d->close();
            }
        });
        guard.start();
        const int status =
            LoginQt::open_dialog(&people.db.zuvor, -1, ZQSlotQt(&receiver, "1set_login( int )"), nullptr);
        QCOMPARE(status, int(ZQErrC_ok));
        QVERIFY(!opened);
        // Even a single resource is not answered by itself: the slot stays silent.
        QVERIFY(receiver.ids.isEmpty());
        QCOMPARE(zq_alive<LoginQt>(), 0);
    }
};

// LoginReceiver has a slot too, so the moc output included here serves both classes and has to
// come after them.
QTEST_MAIN(TestLoginQt)
#include "tst_loginqt.moc"
