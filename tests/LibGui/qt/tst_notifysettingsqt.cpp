/*
 * Checks the settings page for notifications: which choices it offers for a scheme, when the tray
 * box appears, and what is stored when the page is applied. A test fills a plain notification
 * list, hands it to the page, calls do_update_display() to build the rows and then reads or
 * changes the widgets. Changes stay in the page until apply_settings() writes them to the list and
 * the store. As the answers about the tray come from two switches, most tests run the same on any
 * desktop; the last one asks the real desktop.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibGui/base/ZQNotifyList.h"
#include "LibGui/base/ZQNotifyScheme.h"
#include "LibObject/container/ZQIdString.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/param/ZQParam.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQNotifySettingsQt.h"
#include "LibGui/qt/ZQNotifyTrayQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <QApplication>
#include <QCheckBox>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// The starting value has no effect on the tests, since init() sets both switches to true before
// each of them.
bool s_tray = false;
bool s_messages = false;

bool tray_answer()
{
    return s_tray;
}

bool messages_answer()
{
    return s_messages;
}

// A key that was not written and one that holds an empty text both come back as "", so a test can
// empty a key and see whether it gets filled again.
std::string stored(const std::string& key)
{
    return ZQParam::instance()->get_system(key, std::string());
}

// The combo box sits in column 1 of the row. The result is null if the row does not exist or holds
// another kind of widget. Ask again after a refresh, because the rows are built anew.
ZQComboBoxQt* choice_of(ZQNotifySettingsQt& tab, int row)
{
    QTreeWidgetItem* item = tab.scheme_list()->topLevelItem(row);
    return item ? qobject_cast<ZQComboBoxQt*>(tab.scheme_list()->itemWidget(item, 1)) : nullptr;
}

// A null box gives an empty list, as the loop condition tests the pointer first.
QStringList texts_of(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; box && i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

class TestNotifySettingsQt : public QObject
{
    Q_OBJECT
    TestHome m_home;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(test_install_settings_store("tst_notifysettingsqt") != nullptr);
        ZQNotifyScheme::set_tray_messages_check(&messages_answer);
        ZQNotifyTrayQt::set_tray_check(&tray_answer);
    }

    void cleanupTestCase()
    {
        ZQNotifyScheme::set_tray_messages_check(nullptr);
        ZQNotifyTrayQt::set_tray_check(nullptr);
    }

    void init()
    {
        s_tray = true;
        s_messages = true;
    }

    // The alert and "Don't show a warning" are on offer in each case. The tray message needs
    // message support, and the list entry needs a scheme with a list. The responses 100, 80, 40
    // and 20 stand for the four texts in the order of the first row.
    void each_scheme_offers_what_it_can_show_data()
    {
        QTest::addColumn<bool>("hasList");
        QTest::addColumn<bool>("messages");
        QTest::addColumn<int>("response");
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QString>("current");
        QTest::newRow("list and tray messages")
            << true << true << 80
            << QStringList{"Show an alert dialog", "Pop up a warning message", "Show in the notification list",
                           "Don't show a warning"}
            << "Pop up a warning message";
        QTest::newRow("no list") << false << true << 100
                                 << QStringList{"Show an alert dialog", "Pop up a warning message",
                                                "Don't show a warning"}
                                 << "Show an alert dialog";
        QTest::newRow("no tray messages")
            << true << false << 40
            << QStringList{"Show an alert dialog", "Show in the notification list", "Don't show a warning"}
            << "Show in the notification list";
    }

    void each_scheme_offers_what_it_can_show()
    {
        QFETCH(bool, hasList);
        QFETCH(bool, messages);
        QFETCH(int, response);
        QFETCH(QStringList, choices);
        QFETCH(QString, current);
        s_messages = messages;
        ZQNotifyList list;
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(7, "Overdue", response, "", hasList, ZQColour(100, 0, 0))),
                 ZQErrC_ok);
        ZQNotifySettingsQt tab(nullptr);
        QCOMPARE(tab.set_notify_list(&list), int(ZQErrC_ok));
        QCOMPARE(tab.do_update_display(), int(ZQErrC_ok));
        QCOMPARE(tab.scheme_list()->topLevelItemCount(), 1);
        QCOMPARE(tab.scheme_list()->topLevelItem(0)->text(0), QString("Overdue"));
        ZQComboBoxQt* box = choice_of(tab, 0);
        QVERIFY(box);
        QCOMPARE(texts_of(box), choices);
        QCOMPARE(box->currentText(), current);
    }

    // The ids 1 and 3 differ from the row numbers 0 and 1 on purpose: the second row has to be
    // stored as NotifyScheme3, so a key made from the row would be noticed.
    void a_choice_is_stored_under_the_scheme_id_when_applied()
    {
        ZQNotifyList list;
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(1, "Overdue", 40, "", true, ZQColour(100, 0, 0))), ZQErrC_ok);
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(3, "Appointments", 100, "", true, ZQColour(0, 0, 100))), ZQErrC_ok);
        ZQNotifySettingsQt tab(nullptr);
        tab.set_notify_list(&list);
        tab.do_update_display();
        ZQComboBoxQt* box = choice_of(tab, 1);
        QVERIFY(box);
        box->setCurrentIndex(box->findText("Don't show a warning"));
        // Nothing reaches the list before the page is applied.
        QCOMPARE(list.find_scheme(3)->response(), 100);
        QCOMPARE(tab.apply_settings(), int(ZQErrC_ok));
        QCOMPARE(list.find_scheme(3)->response(), 20);
        QCOMPARE(stored("NotifyScheme3"), std::string("20"));
        // Applying writes the untouched schemes too, here with the response they already had.
        QCOMPARE(stored("NotifyScheme1"), std::string("40"));
    }

    void a_refresh_rebuilds_the_rows_from_the_list()
    {
        ZQNotifyList list;
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(1, "Overdue", 40, "", true, ZQColour(100, 0, 0))), ZQErrC_ok);
        ZQNotifySettingsQt tab(nullptr);
        tab.set_notify_list(&list);
        tab.do_update_display();
        // Picks the alert in the page without applying it. The refresh below drops this choice,
        // and the row shows the list's own response, 40, again.
        choice_of(tab, 0)->setCurrentIndex(0);
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(2, "Errors", 20, "", false, ZQColour(0, 0, 0))), ZQErrC_ok);
        tab.do_update_display();
        QCOMPARE(tab.scheme_list()->topLevelItemCount(), 2);
        QCOMPARE(choice_of(tab, 0)->currentText(), QString("Show in the notification list"));
        QCOMPARE(choice_of(tab, 1)->currentText(), QString("Don't show a warning"));
    }

    // The box is shown if there is a tray and at least one icon name, from the list or from a
    // scheme. Its tick follows the list's tray setting even while it is hidden, so applying the
    // page does not lose the setting.
    void the_tray_box_data()
    {
        QTest::addColumn<bool>("tray");
        QTest::addColumn<QString>("trayIcon");
        QTest::addColumn<QString>("schemeIcon");
        QTest::addColumn<bool>("useTray");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("storedAfter");
        // Shown boxes are clicked once before applying.
        QTest::newRow("tray and list icon") << true << ":/tray.png" << "" << true << true << "0";
        QTest::newRow("tray and scheme icon") << true << "" << ":/alert.png" << false << true << "1";
        QTest::newRow("no tray") << false << ":/tray.png" << "" << false << false << "0";
        QTest::newRow("no tray, tray on") << false << ":/tray.png" << "" << true << false << "1";
        QTest::newRow("tray without icon names") << true << "" << "" << false << false << "0";
        // The hidden box was ticked from the list: applying it keeps the tray on.
        QTest::newRow("tray without icon names, tray on") << true << "" << "" << true << false << "1";
    }

    // The expected value follows from the click: a shown box that starts ticked ends as "0", an
    // unticked one as "1". A hidden box is not clicked, so the value it started with is written.
    void the_tray_box()
    {
        QFETCH(bool, tray);
        QFETCH(QString, trayIcon);
        QFETCH(QString, schemeIcon);
        QFETCH(bool, useTray);
        QFETCH(bool, shown);
        QFETCH(QString, storedAfter);
        s_tray = tray;
        ZQNotifyList list;
        QCOMPARE(
            list.add_scheme(new ZQNotifyScheme(1, "Overdue", 40, schemeIcon.toStdString(), true, ZQColour(100, 0, 0))),
            ZQErrC_ok);
        list.set_tray_icon(trayIcon.toStdString());
        list.set_use_tray(useTray);
        ZQNotifySettingsQt tab(nullptr);
        tab.set_notify_list(&list);
        // The page has to be on screen, because isVisible() is false for a box whose window is not
        // shown, and the click needs a real position.
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        tab.do_update_display();
        // The box shown just now gets its place in the layout.
        QApplication::processEvents();
        QCOMPARE(tab.tray_check()->isVisible(), shown);
        if (shown) {
            QCOMPARE(tab.tray_check()->isChecked(), useTray);
            // On the box itself: a check box is only as wide as its box and text.
            QCheckBox* box = tab.tray_check();
            // Just right of the middle of the indicator and halfway down: with an indicator 16
            // pixels wide, x is 9. The middle of the whole widget might lie beyond the text, where
            // a click does nothing.
            const QPoint onBox(box->style()->pixelMetric(QStyle::PM_IndicatorWidth) / 2 + 1, box->height() / 2);
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, onBox);
        }
        // Emptied first: what is there afterwards was written by the apply.
        QCOMPARE(ZQParam::instance()->set_system("UseSystemTray", ""), int(ZQErrC_ok));
        QCOMPARE(tab.apply_settings(), int(ZQErrC_ok));
        QCOMPARE(stored("UseSystemTray"), storedAfter.toStdString());
        // Applying changes the list itself as well as the store, so the new setting holds without
        // reading it back.
        QCOMPARE(list.use_tray(), storedAfter == "1");
    }

    // A page that has not been given a list reports success and stays empty, both on refresh and
    // on apply.
    void without_a_list_nothing_happens()
    {
        ZQNotifySettingsQt tab(nullptr);
        QCOMPARE(tab.do_update_display(), int(ZQErrC_ok));
        QCOMPARE(tab.apply_settings(), int(ZQErrC_ok));
        QCOMPARE(tab.scheme_list()->topLevelItemCount(), 0);
    }

    void a_desktop_without_a_tray_shows_no_messages()
    {
        ZQNotifyTrayQt::set_tray_check(nullptr);
        // Puts the tray's own answer about messages in place of messages_answer(), which would say
        // yes here. The fallbacks checked below depend on that.
        ZQNotifyTrayQt::install();
        const bool hasTray = QSystemTrayIcon::isSystemTrayAvailable();
        QCOMPARE(ZQNotifyTrayQt::tray_available(), hasTray);
        if (hasTray) {
            // QSKIP leaves the function at once, so the switches have to be back in place before
            // it.
            ZQNotifyScheme::set_tray_messages_check(&messages_answer);
            ZQNotifyTrayQt::set_tray_check(&tray_answer);
            QSKIP("This desktop has a tray.");
        }
        QVERIFY(!ZQNotifyTrayQt::supports_messages());
        ZQNotifyScheme withList(1, "Overdue", 80, "", true, ZQColour(100, 0, 0));
        ZQNotifyScheme withoutList(2, "Errors", 20, "", false, ZQColour(100, 0, 0));
        // Asks for a tray message where there is none. A scheme with a list falls back to 40, the
        // list entry; this one has no list and falls back to 20, no warning.
        withoutList.set_response(80);
        QCOMPARE(withList.response(), 40);
        QCOMPARE(withoutList.response(), 20);
        // The choices come as a pointer that the caller has to delete, which the unique_ptr does
        // even when a check in the loop returns early.
        const std::unique_ptr<ZQIdString> choices(withList.response_choices());
        for (int i = 0; i < choices->count(); ++i)
            QVERIFY(choices->name_at(i) != "Pop up a warning message");
        // With a tray, Qt's own answer counts.
        ZQNotifyTrayQt::set_tray_check(&tray_answer);
        s_tray = true;
        // The switch only claims that there is a tray. Whether it can show messages is still Qt's
        // decision, so the expected value is asked for and not written as true.
        QCOMPARE(ZQNotifyTrayQt::supports_messages(), QSystemTrayIcon::supportsMessages());
        // Replaces the check left by install(), so that s_messages decides again.
        ZQNotifyScheme::set_tray_messages_check(&messages_answer);
    }
};

QTEST_MAIN(TestNotifySettingsQt)
#include "tst_notifysettingsqt.moc"
