/*
 * Tests the dialog that offers a menu as a list of buttons, one row for each entry that can be
 * chosen. Rows carry the index of their action in the menu, and that number leads from a pressed
 * button back to the action. The modal tests queue a step with a zero timer and then call
 * show_menu_list, whose own event loop runs the step, so the step has to be queued first. A
 * submenu repeats this one level deeper, with a second step queued from inside the first. Counting
 * the list widgets still alive afterwards shows that none is left behind.
 */
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQButtonQt.h"
#include "LibGui/qt/ZQMenuListQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest/QtTest>
#include <functional>

using namespace ZQTarvel;

namespace {

// The row buttons in list order: "text=ID".
QStringList rows_of(const ZQMenuListQt& list)
{
    QStringList out;
    ZQTreeWidgetQt* tree = list.list();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = tree->topLevelItem(i);
        ZQButtonQt* button = qobject_cast<ZQButtonQt*>(tree->itemWidget(row, 0));
        if (!button) {
            // Rows without a button are written into the result, so a comparison shows them as a
            // difference instead of passing over them.
            out << "(no button)";
            continue;
        }
        out << QString("%1=%2").arg(button->text()).arg(button->property("ID").toInt());
        // The row's id is the action's index too.
        if (ZQTreeWidgetQt::item_id(row).m_id != button->property("ID").toInt())
            out << "(id differs)";
    }
    return out;
}

// The text is compared without its ampersand: the entry "Delete &all" is found as "Delete all".
// The first match is returned, or null when no row has the text.
ZQButtonQt* row_button(const ZQMenuListQt& list, const QString& text)
{
    ZQTreeWidgetQt* tree = list.list();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        ZQButtonQt* button = qobject_cast<ZQButtonQt*>(tree->itemWidget(tree->topLevelItem(i), 0));
        if (button && button->text() == text)
            return button;
    }
    return nullptr;
}

QPushButton* close_button(const ZQMenuListQt& list)
{
    for (QPushButton* b : list.button_box()->findChildren<QPushButton*>())
        if (b->text() == "Close")
            return b;
    return nullptr;
}

ZQMenuListQt* open_list()
{
    // Null when no modal widget is open or when it is of another class, which is why the steps
    // check the pointer before using it.
    return qobject_cast<ZQMenuListQt*>(QApplication::activeModalWidget());
}

// Runs the step once the list (or a nested one) is open.
void when_open(std::function<void(ZQMenuListQt*)> step)
{
    // The timer fires in the next event loop to run, which is the one inside show_menu_list. The
    // step is copied into the timer because this function has returned by then.
    QTimer::singleShot(0, [step]() { step(open_list()); });
}

int menu_lists_alive()
{
    // Closed lists may only be waiting for deletion. Delivering that first means that what is
    // counted below has really been left over.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int n = 0;
    for (QWidget* w : QApplication::allWidgets())
        if (qobject_cast<ZQMenuListQt*>(w))
            ++n;
    return n;
}

} // namespace

class TestMenuListQt : public QObject
{
    Q_OBJECT
    TestHome m_home;

private Q_SLOTS:
    void initTestCase()
    {
        new ZQApplicationQt(0, nullptr, "demo", "", "", "", "", "", "", "", "", "", "", "", "", "", "");
        QVERIFY(test_install_settings_store("tst_menulistqt") != nullptr);
    }

    void rows_skip_hidden_entries_but_keep_their_indexes()
    {
        QMenu menu("&Plan");
        // Every entry takes an index, with or without a row: New task 0, separator 1, Hidden 2,
        // Disabled 3, Open 4, Delete all 5. The rows are therefore numbered 0, 4 and 5.
        menu.addAction("&New task");
        menu.addSeparator();
        menu.addAction("Hidden")->setVisible(false);
        menu.addAction("Dis&abled")->setEnabled(false);
        menu.addAction("&Open");
        menu.addAction(QIcon(":/LibGui/images/32/Delete.png"), "Delete &all");
        ZQMenuListQt list(&menu, nullptr);
        QVERIFY(list.fill_menu() == ZQErrC_ok);
        QCOMPARE(list.windowTitle(), QString("Plan"));
        QCOMPARE(rows_of(list), QStringList() << "New task=0" << "Open=4" << "Delete all=5");
        QVERIFY(row_button(list, "Delete all")->icon().isNull() == false);
        QVERIFY(row_button(list, "New task")->icon().isNull());
        // A later fill shows the menu as it is then.
        menu.actions().at(3)->setEnabled(true);
        QVERIFY(list.fill_menu() == ZQErrC_ok);
        // Filling replaces the old rows instead of adding to them, otherwise seven rows would
        // stand here. The newly enabled entry comes in at its menu position with index 3.
        QCOMPARE(rows_of(list), QStringList() << "New task=0" << "Disabled=3" << "Open=4" << "Delete all=5");
    }

    void rows_share_the_list_height_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("height");
        // An equal share would be 200 / 10 = 20 pixels, which is raised to the smallest row height
        // of 30. Four entries get 200 / 4 = 50 each.
        QTest::newRow("ten entries: at least 30") << 10 << 30;
        QTest::newRow("four entries") << 4 << 50;
        QTest::newRow("one entry") << 1 << 200;
        // With no rows the height loop never runs, so the -1 is not compared with anything.
        QTest::newRow("no entry that can be chosen") << 0 << -1;
    }
    void rows_share_the_list_height()
    {
        QFETCH(int, entries);
        QFETCH(int, height);
        QMenu menu("Plan");
        for (int i = 0; i < entries; ++i)
            menu.addAction(QString("Entry %1").arg(i));
        // Only entries that get no row: they must not count.
        menu.addSeparator();
        menu.addAction("Off")->setEnabled(false);
        ZQMenuListQt list(&menu, nullptr);
        // A fixed height makes each row's share predictable, whatever size the layout would give
        // the list.
        list.list()->setFixedHeight(200);
        QVERIFY(list.fill_menu() == ZQErrC_ok);
        QCOMPARE(list.list()->topLevelItemCount(), entries);
        for (int i = 0; i < entries; ++i)
            QCOMPARE(list.list()->itemWidget(list.list()->topLevelItem(i), 0)->height(), height);
    }

    void pressing_a_row_triggers_its_action()
    {
        QMenu menu("Plan");
        QAction* a = menu.addAction("A");
        menu.addSeparator();
        menu.addAction("B")->setVisible(false);
        QAction* c = menu.addAction("C");
        menu.addAction("D");
        QSignalSpy spyA(a, &QAction::triggered);
        QSignalSpy spyC(c, &QAction::triggered);
        QWidget parent;
        QStringList rows;
        bool modal = false;
        when_open([&](ZQMenuListQt* list) {
            // A failed QVERIFY leaves only this step, not the test function around it.
            QVERIFY(list);
            modal = list->isModal();
            rows = rows_of(*list);
            // The press also has to close the list, or show_menu_list below would never return.
            QTest::mouseClick(row_button(*list, "C"), Qt::LeftButton);
        });
        QCOMPARE(ZQMenuListQt::show_menu_list(&menu, &parent), ZQErrC_ok);
        QVERIFY(modal);
        // The separator holds index 1 and the hidden B index 2, so C is 3 and D is 4. The press on
        // C must therefore reach the fourth action, not the second.
        QCOMPARE(rows, QStringList() << "A=0" << "C=3" << "D=4");
        QCOMPARE(spyC.count(), 1);
        QCOMPARE(spyA.count(), 0);
        QCOMPARE(menu_lists_alive(), 0);
    }

    void close_button_triggers_nothing()
    {
        QMenu menu("Plan");
        QAction* a = menu.addAction("A");
        QSignalSpy spy(a, &QAction::triggered);
        QString tip;
        when_open([&](ZQMenuListQt* list) {
            QVERIFY(list);
            QPushButton* close = close_button(*list);
            QVERIFY(close);
            tip = close->toolTip();
            QTest::mouseClick(close, Qt::LeftButton);
        });
        // Closing without a choice has its own result, so a caller can tell it from the ZQErrC_ok
        // that follows a pressed row.
        QCOMPARE(ZQMenuListQt::show_menu_list(&menu, nullptr), ZQErrC_okCancel);
        QCOMPARE(spy.count(), 0);
        QVERIFY(tip.startsWith("Close this menu."));
        QCOMPARE(menu_lists_alive(), 0);
    }

    void a_submenu_opens_a_second_list_whose_closing_closes_both()
    {
        QMenu menu("&View");
        menu.addAction("&Day");
        menu.addAction("&Week");
        menu.addAction("&Month");
        menu.addSeparator();
        QMenu* more = menu.addMenu("&More views");
        QAction* deep = more->addAction("&Year");
        more->addAction("Decade");
        QSignalSpy spy(deep, &QAction::triggered);
        QWidget parent;
        QString nestedTitle;
        QStringList nestedRows;
        bool nestedParent = false;
        when_open([&](ZQMenuListQt* first) {
            QVERIFY(first);
            // As the delayed fill leaves it, with the list's real height.
            QVERIFY(first->fill_menu() == ZQErrC_ok);
            zq_save_screen(first, "menulist");
            // The nested list runs inside the press: look at it once it is open.
            when_open([&, first](ZQMenuListQt* second) {
                // The nested list is now the active modal widget, while the first one is still
                // waiting underneath.
                QVERIFY(second && second != first);
                nestedTitle = second->windowTitle();
                nestedRows = rows_of(*second);
                // The second list belongs to the caller's widget and not to the first list.
                nestedParent = second->parentWidget() == &parent;
                QVERIFY(second->fill_menu() == ZQErrC_ok);
                zq_save_screen(second, "menulist_submenu");
                QTest::mouseClick(close_button(*second), Qt::LeftButton);
            });
            // This click does not return until the nested list has closed, so the second step had
            // to be queued before it.
            QTest::mouseClick(row_button(*first, "More views"), Qt::LeftButton);
        });
        // Pressing the submenu row counts as a choice in the first list, so the result is ok
        // although the nested list was merely closed and no action was triggered.
        QCOMPARE(ZQMenuListQt::show_menu_list(&menu, &parent), ZQErrC_ok);
        QCOMPARE(nestedTitle, QString("More views"));
        // Indexes start again at 0, since they count within the submenu's own actions.
        QCOMPARE(nestedRows, QStringList() << "Year=0" << "Decade=1");
        QVERIFY(nestedParent);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(menu_lists_alive(), 0);
    }

    void presses_from_elsewhere_do_nothing()
    {
        QMenu menu("Plan");
        QAction* a = menu.addAction("A");
        QSignalSpy spy(a, &QAction::triggered);
        ZQMenuListQt list(&menu, nullptr);
        QSignalSpy closed(&list, &ZQDialogQt::finished_closing);
        QVERIFY(list.fill_menu() == ZQErrC_ok);
        ZQButtonQt stray("A", nullptr);
        // The right class of button, but index 7 does not exist in a menu with a single action.
        stray.setProperty("ID", 7);
        connect(&stray, &QPushButton::clicked, &list, &ZQMenuListQt::item_pressed);
        stray.click();
        QPushButton plain("A");
        // Here the index is valid but the sender is a plain QPushButton. Neither press may trigger
        // the action or close the list.
        plain.setProperty("ID", 0);
        connect(&plain, &QPushButton::clicked, &list, &ZQMenuListQt::item_pressed);
        plain.click();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(closed.count(), 0);
    }
};

QTEST_MAIN(TestMenuListQt)
#include "tst_menulistqt.moc"
