/*
 * Runs a notification list through whole passes and checks what reaches the user: balloons, the
 * pop-up dialog, rows in the list view and the tray icon. A test adds schemes, attaches a view if
 * it looks at rows, and sends its notes through pass(), which opens an update, posts them and
 * closes it. The clock starts at a fixed moment, and two switches answer for the tray and its
 * message support, so results depend neither on the hour nor on the desktop's tray. Tests change
 * the clock and the switches, so init() sets them back before the next one.
 */
#include "tests/support/ZQTestClock.h"
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibGui/base/ZQNotifyItem.h"
#include "LibGui/base/ZQNotifyScheme.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/param/ZQParam.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQNotifyDialogQt.h"
#include "LibGui/qt/ZQNotifyListQt.h"
#include "LibGui/qt/ZQNotifyTrayQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QtTest>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

using namespace ZQTarvel;

namespace {

// Kept at file level because the checks are installed as plain function pointers, which carry no
// state of their own. A test changes the variable, and the next question gets the new answer.
bool s_tray = true;
bool s_messages = true;

bool tray_answer()
{
    return s_tray;
}

bool messages_answer()
{
    return s_messages;
}

// 2026-03-02 10:00:00 UTC
const std::int64_t Base = 1772445600;

// Lets expected times be written as an offset from Base: at(Base + 3600) is 11:00 UTC on the same
// day.
ZQDate at(std::int64_t seconds)
{
    ZQDate d;
    d.set_from_time_t(seconds, 0);
    return d;
}

// The arguments of one show_balloon() call, kept so that a test can compare them after the pass
// has returned.
struct Balloon {
    QString title;
    QString message;
    QSystemTrayIcon::MessageIcon icon;
    int milliseconds;
};

// Keeps the balloons instead of handing them to the desktop.
class RecordingList : public ZQNotifyListQt
{
public:
    std::vector<Balloon> balloons;

protected:
    // The list still decides whether a balloon is due; only the last step is replaced. Entries add
    // up over the passes of one list, so a size that stays at 1 after a second pass means that
    // this pass showed none.
    void show_balloon(const QString& title, const QString& message, QSystemTrayIcon::MessageIcon icon,
                      int milliseconds) override
    {
        balloons.push_back({title, message, icon, milliseconds});
    }
};

// Only the first part of the id varies, so note("x", 7, 1) carries ZQId(7, 0, 0). The scheme
// number is the id the scheme was made with, not its position: some tests use scheme 2 as the only
// one in the list.
ZQNotifyItem note(const std::string& message, int id, int scheme, double priority = 1)
{
    return ZQNotifyItem(message, ZQId(id, 0, 0), scheme, priority);
}

// One complete round, where the items are the whole current state and not an addition: a note that
// was in the last call and is missing from this one is gone afterwards. An empty vector therefore
// clears the notifications. The result is that of update_notifications(), and callers have to
// check it.
[[nodiscard]] int pass(ZQNotifyListQt& list, const std::vector<ZQNotifyItem>& items)
{
    list.begin_update();
    for (const ZQNotifyItem& item : items)
        list.post(item);
    return list.update_notifications();
}

// Reads column 0 of the top-level rows from top to bottom, so comparing the result checks the
// order as well as the texts.
QStringList row_texts(const ZQTreeWidgetQt& view)
{
    QStringList out;
    for (int i = 0; i < view.topLevelItemCount(); ++i)
        out << view.topLevelItem(i)->text(0);
    return out;
}

// The main window, with the list view inside it.
struct Window {
    // Has to be declared before the view: members are built in this order, and the view takes the
    // finished widget as its parent. The parent also deletes the view, so there is no destructor.
    QWidget main;
    ZQTreeWidgetQt* view;
    Window() : view(new ZQTreeWidgetQt(&main))
    {
        main.resize(400, 300);
        view->setGeometry(0, 0, 400, 200);
    }
};

} // namespace

// Qt Test pairs slots by name: one ending in _data fills a table, and the slot without that ending
// runs once for each row of it, with init() before each run.
class TestNotifyListQt : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
    TestHome m_home;

private Q_SLOTS:
    void initTestCase()
    {
        // Comes first because the tray setting is read and written through ZQParam. If this check
        // fails, Qt Test runs none of the tests.
        QVERIFY(test_install_settings_store("tst_notifylistqt") != nullptr);
        ZQNotifyScheme::set_tray_messages_check(&messages_answer);
        ZQNotifyTrayQt::set_tray_check(&tray_answer);
        // init() uses the clock without asking whether it exists, so it has to be made here,
        // before the first test.
        m_clock.emplace(Base);
    }

    void cleanupTestCase()
    {
        m_clock.reset();
        ZQNotifyScheme::set_tray_messages_check(nullptr);
        // Without a check function, the desktop itself is asked again whether it has a tray.
        ZQNotifyTrayQt::set_tray_check(nullptr);
    }

    void init()
    {
        s_tray = true;
        s_messages = true;
        m_clock->set(Base);
        // Windows of the test before may take a moment to go away. Waiting until none is active
        // keeps them from taking the focus or the clicks of the next test.
        QTRY_VERIFY(QApplication::activeWindow() == nullptr);
    }

    void a_tray_message_shows_one_balloon_data()
    {
        QTest::addColumn<bool>("messages");
        QTest::addColumn<int>("balloons");
        QTest::newRow("tray shows messages") << true << 1;
        QTest::newRow("tray stopped showing messages") << false << 0;
    }

    // Response 80 asks for a tray message. With message support the pass makes one balloon;
    // without it there is none, and the pass still succeeds.
    void a_tray_message_shows_one_balloon()
    {
        QFETCH(bool, messages);
        QFETCH(int, balloons);
        RecordingList list;
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(1, "Due soon", 80, "", true, ZQColour(100, 100, 0))), ZQErrC_ok);
        // Switched after the scheme was added, so the test also shows that message support is not
        // settled once and for all when a scheme is made.
        s_messages = messages;
        QCOMPARE(pass(list, {note("Call the bank", 7, 1)}), int(ZQErrC_ok));
        QCOMPARE(int(list.balloons.size()), balloons);
        // front() on an empty vector is undefined, so the details are looked at only in the row
        // that expects a balloon.
        if (balloons == 1) {
            const Balloon& b = list.balloons.front();
            // The title is not the scheme's name, which would be "Due soon"; the note's own text
            // is the message.
            QCOMPARE(b.title, QString("demo"));
            QCOMPARE(b.message, QString("Call the bank"));
            QCOMPARE(b.icon, QSystemTrayIcon::Warning);
            QCOMPARE(b.milliseconds, 5000);
            QCOMPARE(list.message_id(), 7);
        }
        // Not new in the next pass: no second balloon.
        QCOMPARE(pass(list, {note("Call the bank", 7, 1)}), int(ZQErrC_ok));
        QCOMPARE(int(list.balloons.size()), balloons);
    }

    // Response 100 sends a note to the pop-up and makes no balloon. The entry count follows the
    // passes: 1 for Dentist, 2 with Lunch, 1 when Dentist is no longer posted, 0 after an empty
    // pass, which also closes the dialog.
    void an_alert_goes_to_the_pop_up_until_it_is_gone()
    {
        RecordingList list;
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(2, "Appointments", 100, "", true, ZQColour(0, 0, 100))), ZQErrC_ok);
        ZQ_EXPECT_OK(pass(list, {note("Dentist", 5, 2)}));
        QCOMPARE(list.dialog().notifications().count(), 1);
        QVERIFY(list.dialog().isVisible());
        QVERIFY(list.balloons.empty());
        ZQ_EXPECT_OK(pass(list, {note("Dentist", 5, 2), note("Lunch", 6, 2)}));
        QCOMPARE(list.dialog().notifications().count(), 2);
        ZQ_EXPECT_OK(pass(list, {note("Lunch", 6, 2)}));
        QCOMPARE(list.dialog().notifications().count(), 1);
        // Dentist came first and has gone, so the dialog has to move on to the text of the entry
        // that is left.
        QCOMPARE(list.dialog().message_label()->text(), QString("Lunch"));
        ZQ_EXPECT_OK(pass(list, {}));
        QCOMPARE(list.dialog().notifications().count(), 0);
        QVERIFY(!list.dialog().isVisible());
    }

    // Go on the pop-up has two results, both checked here: one select_list signal with the entry's
    // id, and the same id as the list's own selection.
    void go_on_the_pop_up_selects_its_entry()
    {
        Window w;
        RecordingList list;
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(2, "Appointments", 100, "", true, ZQColour(0, 0, 100))), ZQErrC_ok);
        QCOMPARE(list.set_list_view(w.view, &w.main, ""), int(ZQErrC_ok));
        ZQ_EXPECT_OK(pass(list, {note("Dentist", 5, 2)}));
        QList<ZQIdList> selections;
        // Connected after the pass, so only what the button causes is counted.
        connect(&list, &ZQNotifyListQt::select_list, [&selections](ZQIdList ids) { selections << ids; });
        QPushButton* go = list.dialog().findChild<QPushButton*>("goButton");
        QTest::mousePress(go, Qt::LeftButton);
        QTest::mouseRelease(go, Qt::LeftButton);
        QCOMPARE(selections.size(), 1);
        QCOMPARE(selections.first().size(), 1);
        QCOMPARE(selections.first().first(), ZQId(5, 0, 0));
        QCOMPARE(list.selected_ids().first(), ZQId(5, 0, 0));
    }

    // A row needs both a list on the scheme and a response other than 20. An alert, 100, is listed
    // as well as popped up, while 40 without a list leaves nothing to see in the view.
    void listed_schemes_make_rows_data()
    {
        QTest::addColumn<int>("response");
        QTest::addColumn<bool>("hasList");
        QTest::addColumn<bool>("row");
        QTest::newRow("list response with a list") << 40 << true << true;
        QTest::newRow("list response without a list") << 40 << false << false;
        QTest::newRow("alert with a list") << 100 << true << true;
        QTest::newRow("no warning") << 20 << true << false;
    }

    void listed_schemes_make_rows()
    {
        QFETCH(int, response);
        QFETCH(bool, hasList);
        QFETCH(bool, row);
        Window w;
        RecordingList list;
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(1, "Kind", response, "", hasList, ZQColour(0, 0, 0))), ZQErrC_ok);
        QCOMPARE(list.set_list_view(w.view, &w.main, ""), ZQErrC_ok);
        ZQ_EXPECT_OK(pass(list, {note("Listed?", 3, 1)}));
        // isHidden() is asked because the window is not shown in this test: isVisible() would be
        // false for the view in either case.
        QCOMPARE(w.view->topLevelItemCount(), row ? 1 : 0);
        // Without rows the list view is hidden.
        QCOMPARE(w.view->isHidden(), !row);
    }

    // A pass that posts what the last one did leaves the rows as they are; a
    // changed pass, or a scheme listed otherwise, fills them again.
    void an_unchanged_pass_leaves_the_rows_alone()
    {
        Window w;
        RecordingList list;
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(1, "Overdue", 40, "", true, ZQColour(100, 0, 0))), ZQErrC_ok);
        QCOMPARE(list.set_list_view(w.view, &w.main, ""), ZQErrC_ok);
        const std::vector<ZQNotifyItem> posts = {note("A", 1, 1, 5), note("B", 2, 1, 3)};
        ZQ_EXPECT_OK(pass(list, posts));
        QCOMPARE(row_texts(*w.view), QStringList({"A", "B"}));
        // A mark that a row made again would not carry.
        const int markRole = Qt::UserRole + 99;
        // The mark lives in the item object. If the pass deleted the row and made a new one with
        // the same text, the texts would still match, but this data would come back empty.
        w.view->topLevelItem(0)->setData(0, markRole, "kept");
        for (int again = 0; again < 3; ++again) {
            ZQ_EXPECT_OK(pass(list, posts));
            QCOMPARE(w.view->topLevelItem(0)->data(0, markRole).toString(), QString("kept"));
        }
        // Only A's priority differs, 1 instead of 5. That is enough to count as a change, and B
        // with 3 now stands above A.
        ZQ_EXPECT_OK(pass(list, {note("A", 1, 1, 1), note("B", 2, 1, 3)}));
        QCOMPARE(row_texts(*w.view), QStringList({"B", "A"}));
        ZQ_EXPECT_OK(pass(list, {note("A", 1, 1, 1), note("B", 2, 1, 3)}));
        QCOMPARE(row_texts(*w.view), QStringList({"B", "A"}));
        // Here the posts are the same as in the last pass and only the scheme's response differs.
        // Comparing posts alone would leave two rows on screen that should no longer be listed.
        list.scheme_at(0)->set_response(20);
        ZQ_EXPECT_OK(pass(list, {note("A", 1, 1, 1), note("B", 2, 1, 3)}));
        QCOMPARE(w.view->topLevelItemCount(), 0);
        // Attached again, the view is filled at the next pass.
        list.scheme_at(0)->set_response(40);
        ZQ_EXPECT_OK(pass(list, {note("A", 1, 1, 1), note("B", 2, 1, 3)}));
        QCOMPARE(row_texts(*w.view), QStringList({"B", "A"}));
        // Emptied behind the list's back. The posts stay the same, so it is set_list_view() that
        // has to make the next pass fill the view in spite of that.
        w.view->clear();
        QCOMPARE(list.set_list_view(w.view, &w.main, ""), ZQErrC_ok);
        ZQ_EXPECT_OK(pass(list, {note("A", 1, 1, 1), note("B", 2, 1, 3)}));
        QCOMPARE(row_texts(*w.view), QStringList({"B", "A"}));
    }

    // Priorities 1, 9 and 5 are posted in that order and come out as 9, 5, 1. The texts look like
    // markup and like a picture path on purpose: a row has to show them letter by letter.
    void rows_follow_priority_and_keep_their_texts()
    {
        Window w;
        RecordingList list;
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(1, "Overdue", 40, "", true, ZQColour(100, 0, 0))), ZQErrC_ok);
        QCOMPARE(list.set_list_view(w.view, &w.main, ""), ZQErrC_ok);
        const std::string picture = ":/LibGui/images/32/Warning.png";
        ZQ_EXPECT_OK(pass(list, {note("Low", 1, 1, 1), note("<b>High</b> & more", 2, 1, 9), note(picture, 3, 1, 5)}));
        QCOMPARE(row_texts(*w.view), QStringList({"<b>High</b> & more", QString::fromStdString(picture), "Low"}));
        // The id travels with the row and not with the order of posting: the top row was posted
        // second and carries 2.
        QCOMPARE(ZQTreeWidgetQt::item_id(w.view->topLevelItem(0)), ZQId(2, 0, 0));
        QVERIFY(!w.view->isHidden());
    }

    // Scheme colours are percentages, and the result is cut off, not rounded: 80 gives 204, 50
    // gives 127 from 127.5, and 90 gives 229 from 229.5. The text colour is white or black,
    // depending on the background.
    void rows_take_the_scheme_colour_data()
    {
        QTest::addColumn<double>("red");
        QTest::addColumn<double>("green");
        QTest::addColumn<double>("blue");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");
        QTest::newRow("dark red") << 100.0 << 0.0 << 0.0 << QColor(255, 0, 0) << QColor(Qt::white);
        QTest::newRow("light green") << 0.0 << 80.0 << 0.0 << QColor(0, 204, 0) << QColor(Qt::black);
        QTest::newRow("grey below half") << 50.0 << 50.0 << 40.0 << QColor(127, 127, 102) << QColor(Qt::white);
        QTest::newRow("orange") << 90.0 << 70.0 << 0.0 << QColor(229, 178, 0) << QColor(Qt::black);
    }

    void rows_take_the_scheme_colour()
    {
        QFETCH(double, red);
        QFETCH(double, green);
        QFETCH(double, blue);
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        Window w;
        RecordingList list;
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(1, "Kind", 40, "", true, ZQColour(red, green, blue))), ZQErrC_ok);
        QCOMPARE(list.set_list_view(w.view, &w.main, ""), ZQErrC_ok);
        ZQ_EXPECT_OK(pass(list, {note("Coloured", 1, 1)}));
        QTreeWidgetItem* row = w.view->topLevelItem(0);
        QVERIFY(row);
        QCOMPARE(row->background(0).color(), background);
        QCOMPARE(row->foreground(0).color(), text);
    }

    void the_question_about_a_row_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<qint64>("hiddenFor");
        QTest::addColumn<bool>("selects");
        // Seconds until the notification is back; 0: it never left.
        QTest::newRow("Snooze") << "Snooze" << qint64(3600) << false;
        // Dismiss lasts to the end of the day. From 10:00 that is 14 hours, so the number holds
        // only for a clock set to Base.
        QTest::newRow("Dismiss") << "Dismiss" << qint64(14 * 3600) << false;
        QTest::newRow("Cancel") << "Cancel" << qint64(0) << false;
        QTest::newRow("Go") << "Go" << qint64(0) << true;
    }

    // Clicks a row, answers the message box it opens and follows the effects: Go selects, Snooze
    // and Dismiss take the row away for a while, Cancel changes nothing.
    void the_question_about_a_row()
    {
        QFETCH(QString, answer);
        QFETCH(qint64, hiddenFor);
        QFETCH(bool, selects);
        Window w;
        // The click below goes to a place inside the view, so the window has to be on screen with
        // its rows laid out.
        w.main.show();
        RecordingList list;
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(1, "Overdue", 40, "", true, ZQColour(100, 0, 0))), ZQErrC_ok);
        QCOMPARE(list.set_list_view(w.view, &w.main, ""), ZQErrC_ok);
        const std::string title = "<i>Pay</i> & file taxes";
        // Priority 0 puts "Other" below the default 1, so the row in question is the first one. It
        // also shows that only the clicked entry is hidden.
        const std::vector<ZQNotifyItem> current = {note(title, 8, 1), note("Other", 9, 1, 0)};
        ZQ_EXPECT_OK(pass(list, current));
        int updates = 0;
        QList<ZQIdList> selections;
        connect(&list, &ZQNotifyListQt::updated, [&updates] { ++updates; });
        connect(&list, &ZQNotifyListQt::select_list, [&selections](ZQIdList ids) { selections << ids; });

        QString boxTitle;
        bool plainMessage = false;
        QStringList buttons;
        // Has to be set up before the click, because the box is modal and the click does not
        // return until it is closed. The lambda only collects values; a failing QCOMPARE inside it
        // would leave the lambda, not the test.
        zq_when_modal_shown<ZQMessageBoxQt>([&](ZQMessageBoxQt* box) {
            boxTitle = box->windowTitle();
            for (QLabel* label : box->findChildren<QLabel*>())
                if (label->text() == QString::fromStdString(title))
                    plainMessage = label->textFormat() == Qt::PlainText;
            // The names are collected in the order of this loop, so the comparison further down
            // proves that the four buttons exist, not how they are arranged.
            for (const char* text : {"Go", "Dismiss", "Snooze", "Cancel"})
                if (zq_bar_button(box, text))
                    buttons << text;
            // Closes the box. Without it the mouseClick() that opened the box would keep waiting.
            QTest::mouseClick(zq_bar_button(box, answer), Qt::LeftButton);
        });
        const QRect first = w.view->visualItemRect(w.view->topLevelItem(0));
        QTest::mouseClick(w.view->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
        QCOMPARE(boxTitle, QString("Notification"));
        QVERIFY(plainMessage);
        QCOMPARE(buttons, QStringList({"Go", "Dismiss", "Snooze", "Cancel"}));
        QCOMPARE(selections.size(), selects ? 1 : 0);
        if (selects)
            QCOMPARE(selections.first().first(), ZQId(8, 0, 0));
        const bool hidden = hiddenFor > 0;
        // The counter was connected after the first pass, so both signals come from the answer
        // itself. The row is gone at once, without another pass.
        QCOMPARE(updates, hidden ? 2 : 0);
        QCOMPARE(row_texts(*w.view).contains(QString::fromStdString(title)), !hidden);
        QCOMPARE(row_texts(*w.view).contains("Other"), true);
        if (!hidden)
            return;
        // Posted again, it stays away until the snooze ends, and only then.
        m_clock->set(Base + hiddenFor - 1);
        // For Snooze this is 10:59:59, one second before the end. For Dismiss it is 23:59:59, the
        // very second it was set to, which still counts as hidden.
        ZQ_EXPECT_OK(pass(list, current));
        QCOMPARE(row_texts(*w.view), QStringList({"Other"}));
        // Two seconds on, at 11:00:01 or 00:00:01 of the next day, the same posts bring the row
        // back to its old place.
        m_clock->set(Base + hiddenFor + 1);
        ZQ_EXPECT_OK(pass(list, current));
        QCOMPARE(row_texts(*w.view), QStringList({QString::fromStdString(title), "Other"}));
    }

    // Goes through the list's own calls without view or dialog. item_selected() names the entry
    // that the action then applies to, so it has to come first.
    void dismiss_lasts_until_the_end_of_today()
    {
        RecordingList list;
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(1, "Overdue", 40, "", true, ZQColour(100, 0, 0))), ZQErrC_ok);
        ZQ_EXPECT_OK(pass(list, {note("Taxes", 8, 1)}));
        QCOMPARE(list.set_selected(ZQIdList()), ZQErrC_ok);
        list.item_selected(ZQId(8, 0, 0));
        list.list_action_selected(ZQNotifyListQt::dismiss_spec(), "Taxes");
        QCOMPARE(list.snoozes().count(), 1);
        QCOMPARE(list.snoozes().get(0)->schedule(), date_end_of_day(at(Base)));
        // The same moment worked out by hand, so that a wrong date_end_of_day() cannot confirm
        // itself: 10:00 less 10 hours is midnight, plus 24 hours less a second is 23:59:59, or
        // Base + 50399.
        QCOMPARE(list.snoozes().get(0)->schedule(), at(Base - 10 * 3600 + 24 * 3600 - 1));
    }

    // An icon set for the list shows even when nothing is current, while a scheme's icon needs a
    // current notification. With tray use off or no tray, neither shows.
    void the_tray_icon_follows_the_pass_a_second_later_data()
    {
        QTest::addColumn<bool>("tray");
        QTest::addColumn<bool>("useTray");
        QTest::addColumn<QString>("listIcon");
        QTest::addColumn<QString>("schemeIcon");
        QTest::addColumn<bool>("withNotification");
        QTest::addColumn<bool>("shown");
        const QString picture = ":/LibGui/images/32/Warning.png";
        QTest::newRow("list icon") << true << true << picture << "" << true << true;
        QTest::newRow("scheme icon") << true << true << "" << picture << true << true;
        QTest::newRow("scheme icon, nothing current") << true << true << "" << picture << false << false;
        QTest::newRow("list icon, nothing current") << true << true << picture << "" << false << true;
        QTest::newRow("tray use off") << true << false << picture << picture << true << false;
        QTest::newRow("no tray") << false << true << picture << picture << true << false;
    }

    void the_tray_icon_follows_the_pass_a_second_later()
    {
        QFETCH(bool, tray);
        QFETCH(bool, useTray);
        QFETCH(QString, listIcon);
        QFETCH(QString, schemeIcon);
        QFETCH(bool, withNotification);
        QFETCH(bool, shown);
        Window w;
        RecordingList list;
        QCOMPARE(
            list.add_scheme(new ZQNotifyScheme(1, "Overdue", 40, schemeIcon.toStdString(), true, ZQColour(100, 0, 0))),
            ZQErrC_ok);
        QCOMPARE(list.set_list_view(w.view, &w.main, listIcon.toStdString()), ZQErrC_ok);
        // The icon starts in the other state, so that the pass has to change it.
        list.tray().setIcon(QIcon(":/LibGui/images/32/Warning.png"));
        list.tray().setVisible(!shown);
        s_tray = tray;
        // Has to follow set_list_view(), which reads the stored tray setting and would overwrite a
        // value given earlier.
        list.set_use_tray(useTray);
        ZQ_EXPECT_OK(pass(list, withNotification ? std::vector<ZQNotifyItem>{note("Overdue task", 1, 1)}
                                                 : std::vector<ZQNotifyItem>{}));
        QVERIFY(list.tray_timer().isActive());
        QCOMPARE(list.tray_timer().interval(), 1000);
        // The pass has only noted the new state and started the timer; the icon itself still shows
        // the old one.
        QCOMPARE(list.tray().isVisible(), !shown);
        QCOMPARE(list.tray_pending_shown(), shown);
        // Called directly so that the test need not wait for the second to pass. It also stops the
        // timer, or the same change would be applied again.
        list.apply_tray_visibility();
        QCOMPARE(list.tray().isVisible(), shown);
        QVERIFY(!list.tray_timer().isActive());
    }

    // The first pass wants the icon shown and the second, with tray use off, wants it hidden. Only
    // one change is carried out, and it has to be the later one.
    void passes_within_the_delay_leave_the_last_state()
    {
        RecordingList list;
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(1, "Overdue", 40, "", true, ZQColour(100, 0, 0))), ZQErrC_ok);
        list.set_tray_icon(":/LibGui/images/32/Warning.png");
        ZQ_EXPECT_OK(pass(list, {note("Overdue task", 1, 1)}));
        list.set_use_tray(false);
        ZQ_EXPECT_OK(pass(list, {note("Overdue task", 1, 1)}));
        QVERIFY(list.tray_timer().isActive());
        list.apply_tray_visibility();
        QVERIFY(!list.tray().isVisible());
    }

    // A new list starts with tray use on, whatever is stored. The setting is read when a view is
    // attached, and an empty value counts as on.
    void the_stored_tray_setting_is_read_with_the_list_view()
    {
        QCOMPARE(ZQParam::instance()->set_system("UseSystemTray", "0"), int(ZQErrC_ok));
        RecordingList list;
        QVERIFY(list.use_tray());
        Window w;
        QCOMPARE(list.set_list_view(w.view, &w.main, ""), int(ZQErrC_ok));
        QVERIFY(!list.use_tray());
        // Emptying the value also keeps the "0" away from later tests, which share this store.
        QCOMPARE(ZQParam::instance()->set_system("UseSystemTray", ""), int(ZQErrC_ok));
        QCOMPARE(list.set_list_view(w.view, &w.main, ""), ZQErrC_ok);
        QVERIFY(list.use_tray());
    }

    void a_balloon_click_data()
    {
        QTest::addColumn<bool>("resetFirst");
        QTest::newRow("after a balloon") << false;
        QTest::newRow("after a reset") << true;
    }

    // Clicking a balloon brings back the minimised window in both rows. An entry is selected only
    // while the list still remembers which note the balloon was for, and reset() makes it forget.
    void a_balloon_click()
    {
        QFETCH(bool, resetFirst);
        Window w;
        w.main.showMinimized();
        // Lets the window take on its minimised state before it is checked.
        QApplication::processEvents();
        QVERIFY(w.main.isMinimized());
        RecordingList list;
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(1, "Due soon", 80, "", true, ZQColour(100, 100, 0))), ZQErrC_ok);
        QCOMPARE(list.set_list_view(w.view, &w.main, ""), ZQErrC_ok);
        ZQ_EXPECT_OK(pass(list, {note("Call the bank", 7, 1)}));
        QCOMPARE(int(list.balloons.size()), 1);
        if (resetFirst)
            list.reset(false);
        QList<ZQIdList> selections;
        connect(&list, &ZQNotifyListQt::select_list, [&selections](ZQIdList ids) { selections << ids; });
        // No real balloon exists, so the tray icon's signal is sent by hand.
        emit list.tray().messageClicked();
        QVERIFY(!w.main.isMinimized());
        QVERIFY(w.main.isVisible());
        QCOMPARE(selections.size(), resetFirst ? 0 : 1);
        // The balloon keeps only the number 7 and not the whole id, so the other two parts arrive
        // as -1 instead of the 0 that was posted.
        if (!resetFirst)
            QCOMPARE(selections.first().first(), ZQId(7, -1, -1));
    }

    void activation_and_context_requests_name_the_entry()
    {
        Window w;
        RecordingList list;
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(1, "Overdue", 40, "", true, ZQColour(100, 0, 0))), ZQErrC_ok);
        QCOMPARE(list.set_list_view(w.view, &w.main, ""), ZQErrC_ok);
        ZQ_EXPECT_OK(pass(list, {note("Taxes", 8, 1)}));
        QList<ZQId> activated;
        QList<QPair<QPoint, ZQId>> contexts;
        connect(&list, &ZQNotifyListQt::activate_item, [&activated](ZQId id) { activated << id; });
        connect(&list, &ZQNotifyListQt::context_required,
                [&contexts](QPoint p, ZQId id) { contexts << qMakePair(p, id); });
        // Activating a row reports its id but does not make it the current entry, which is why the
        // context request that follows carries the invalid id.
        emit w.view->itemActivated(w.view->topLevelItem(0), 0);
        QCOMPARE(activated, QList<ZQId>({ZQId(8, 0, 0)}));
        // Nothing acted on yet: the request names no entry.
        emit w.view->customContextMenuRequested(QPoint(4, 5));
        QCOMPARE(contexts.size(), 1);
        QCOMPARE(contexts[0].first, QPoint(4, 5));
        QCOMPARE(contexts[0].second, ZQId::invalid_id());
        // The pop-up's Options: the screen point lands in the window's coordinates.
        list.item_context(ZQId(8, 0, 0), w.main.mapToGlobal(QPoint(30, 40)));
        // The point went in as a screen position and comes back relative to the window passed to
        // set_list_view(), hence (30, 40) again. The call also makes the entry the selected one.
        QCOMPARE(contexts.size(), 2);
        QCOMPARE(contexts[1].first, QPoint(30, 40));
        QCOMPARE(contexts[1].second, ZQId(8, 0, 0));
        QCOMPARE(list.selected_ids().first(), ZQId(8, 0, 0));
    }

    // reset(true) drops the schemes and puts the tray settings back to their starting values: no
    // icon name, and tray use on although it was switched off above.
    void reset_with_clear_forgets_the_schemes()
    {
        RecordingList list;
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(1, "Overdue", 40, "", true, ZQColour(100, 0, 0))), ZQErrC_ok);
        list.set_tray_icon("x.png");
        list.set_use_tray(false);
        list.reset(true);
        QCOMPARE(list.scheme_count(), 0);
        QVERIFY(list.tray_icon().empty());
        QVERIFY(list.use_tray());
        QCOMPARE(list.tray().toolTip(), QString("demo "));
    }
};

// Makes a QApplication, which the widgets need, and runs the slots. The moc file is included
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestNotifyListQt)
#include "tst_notifylistqt.moc"
