/*
 * Checks the application's main window with Qt Test: its widget tree, tabs, menus, actions,
 * shortcuts, slots bound by name and translated texts. One Zuvor and one ZuvorMainQt are made in
 * initTestCase and shared by the test methods, which Qt Test runs in the order of their
 * declaration, so a method that changes the shown tab or the texts puts them back. Table-driven
 * checks pair a _data method that fills rows with a method of the same base name that runs once
 * per row, often using the row's tag as the object name to look up. Binding by name is tried on a
 * separate SlotHost, where triggering an action does no more than log a call.
 */
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "AppVEDariruZozod/qt/DayViewQt.h"
#include "AppVEDariruZozod/qt/EntryDetailsQt.h"
#include "AppVEDariruZozod/qt/ProjectViewQt.h"
#include "AppVEDariruZozod/qt/SummaryPageQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "AppVEDariruZozod/qt/ZQDPlanningPageQt.h"
#include "LibDate/qt/ZQDayViewQt.h"
#include "LibGui/qt/ZQGuideFormQt.h"
#include "LibDate/qt/ZQMonthViewQt.h"
#include "LibDatabase/qt/ZQNotesToolbarQt.h"
#include "LibGui/qt/ZQNotifyBarQt.h"
#include "LibDatabase/qt/ZQSearchFieldQt.h"
#include "LibDate/qt/ZQWeekViewQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "AppVEDariruZozod/qt/ZuvorMainQt.h"
#include "AppVEDariruZozod/qt/ZuvorTreeQt.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include <QAction>
#include <QHash>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTranslator>
#include <QSet>
#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// The result has one text per column, left to right, so comparing it with a whole list also
// catches a missing, extra or swapped column.
QStringList header_texts(QTreeWidget* tree)
{
    QStringList texts;
    for (int i = 0; i < tree->columnCount(); ++i)
        texts << tree->headerItem()->text(i);
    return texts;
}

// A menu's entries by object name: "-" for a separator, a submenu by its own name.
QStringList entries_of(QMenu* menu)
{
    // The order of the tests matters: a submenu is represented by an action too, and it is the
    // menu, not that action, that carries the name from the form. A plain action without an object
    // name gives an empty string, which is how the three "" entries expected for menuHelp come
    // about.
    QStringList names;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            names << "-";
        else if (a->menu())
            names << a->menu()->objectName();
        else
            names << a->objectName();
    }
    return names;
}

// A main window that records the slots the form binds by name.
class SlotHost : public QMainWindow
{
    Q_OBJECT
public:
    // Grows by one text per slot call, in call order, so comparing the whole list shows missing
    // calls, repeated calls and a wrong order alike.
    QStringList calls;
public Q_SLOTS:
// Each use makes a slot that logs its own name, since #name turns the identifier into a string of
// the same spelling. The uses must stay under Q_SLOTS, because binding by name searches the
// meta-object that moc builds from that section.
#define ZQ_SLOT(name)                                                                                                  \
    void name() { calls << #name; }
    // Qt reads such a name as "on", the object name and the signal name, joined by underscores, so
    // this slot answers triggered() of the object actionCut. The 35 slots made here match the 35
    // names listed in slots_bind_by_name; a name added there needs its slot here, or the log comes
    // out one entry short.
    ZQ_SLOT(on_actionCut_triggered)
    ZQ_SLOT(on_actionCopy_triggered)
    ZQ_SLOT(on_actionPaste_triggered)
    ZQ_SLOT(on_actionPasteAs_triggered)
    ZQ_SLOT(on_actionDelete_triggered)
    ZQ_SLOT(on_actionCreateChild_triggered)
    ZQ_SLOT(on_actionCreateSibling_triggered)
    ZQ_SLOT(on_actionEdit_triggered)
    ZQ_SLOT(on_actionEditEntry_triggered)
    ZQ_SLOT(on_actionComplete_triggered)
    ZQ_SLOT(on_actionStartSession_triggered)
    ZQ_SLOT(on_actionMovePlanDown_triggered)
    ZQ_SLOT(on_actionCommandRun_triggered)
    ZQ_SLOT(on_actionCommandRunAll_triggered)
    ZQ_SLOT(on_actionCommandSkip_triggered)
    ZQ_SLOT(on_actionCommandClear_triggered)
    ZQ_SLOT(on_actionApplication_triggered)
    ZQ_SLOT(on_actionAlphabetical_triggered)
    ZQ_SLOT(on_actionChronological_triggered)
    ZQ_SLOT(on_actionDue_triggered)
    ZQ_SLOT(on_actionPriority_triggered)
    ZQ_SLOT(on_actionSortDayTime_triggered)
    ZQ_SLOT(on_actionSortDayType_triggered)
    ZQ_SLOT(on_actionSummaryDue_triggered)
    ZQ_SLOT(on_actionSummaryApplication_triggered)
    ZQ_SLOT(on_actionSummaryPriority_triggered)
    ZQ_SLOT(on_actionPostpone_triggered)
    ZQ_SLOT(on_actionPlanMenu_triggered)
    ZQ_SLOT(on_actionObjectSpecs_triggered)
    ZQ_SLOT(on_actionGlobalScripts_triggered)
    ZQ_SLOT(on_actionOwnerDetails_triggered)
    ZQ_SLOT(on_actionResources_triggered)
    ZQ_SLOT(on_actionChangeUser_triggered)
    ZQ_SLOT(on_actionToolsWorkHours_triggered)
    ZQ_SLOT(on_actionTimesheet_triggered)
#undef ZQ_SLOT
    void on_mainTab_currentChanged(int index) { calls << QString("on_mainTab_currentChanged %1").arg(index); }
    // The parameter type belongs to the binding: the slot is connected when its arguments fit
    // those of the signal customContextMenuRequested, which hands over a QPoint.
    void on_treeView_customContextMenuRequested(QPoint pos)
    {
        // The first arg() fills %1 with x and the second fills %2 with y, so QPoint(4, 5) is
        // logged with "4,5" at the end.
        calls << QString("on_treeView_customContextMenuRequested %1,%2").arg(pos.x()).arg(pos.y());
    }
    void on_dayViewTree_customContextMenuRequested(QPoint pos)
    {
        calls << QString("on_dayViewTree_customContextMenuRequested %1,%2").arg(pos.x()).arg(pos.y());
    }
};

// Answers one text of the window's context and notes every context asked.
class OneEntryTranslator : public QTranslator
{
public:
    // Source text to the contexts it was asked in.
    mutable QHash<QString, QSet<QString>> asked;
    // A QTranslator that has loaded no file reports itself as empty, and installTranslator returns
    // false for an empty one. Without this override the QVERIFY around the installation would
    // fail.
    bool isEmpty() const override { return false; }
    // Qt calls this for each text looked up while the translator is installed. The signature must
    // match the base class exactly, default arguments aside, for the override to take effect; the
    // disambiguation and the plural number play no part in the answer.
    QString translate(const char* context, const char* source, const char* disambiguation = nullptr,
                      int n = -1) const override
    {
        // The note is taken before the answer is chosen, so texts that stay untranslated are
        // recorded as well. translate() is const, which is why the hash is mutable. Asking for one
        // text in two contexts leaves two entries in its set.
        asked[QString(source)].insert(QString(context));
        if (QString(context) == "ZuvorMainQt" && QString(source) == "Next Day")
            return "Naechster Tag";
        // A null string means "no translation here", and Qt then falls back to the source text.
        // That is what lets "Previous Day" stay as it is while "Next Day" changes.
        return QString();
    }
};

// One key press with the modifiers held down. A chord such as "Shift+N, T" takes two of these: N
// with Shift, then T with no modifier.
struct Stroke {
    int key;
    Qt::KeyboardModifiers modifiers;
};

} // namespace

// Lets a list of strokes travel through the QVariant-like storage behind addColumn and QFETCH. The
// macro specialises a template of the global namespace, so it has to stand outside the unnamed
// namespace that holds Stroke.
Q_DECLARE_METATYPE(QList<Stroke>)

class TestZuvorMainForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<Zuvor> m_zuvor;
    // Built on the raw pointer from m_zuvor, so it must go first. Declaring it second gives that
    // order even when cleanupTestCase does not reset the two, because members are destroyed in
    // reverse order of declaration.
    std::unique_ptr<ZuvorMainQt> m_window;

    // Searches the whole tree below the window, not just its direct children, and gives null when
    // no action has the name. Callers that take the name from a table check the result before
    // using it.
    QAction* action(const QString& name) const { return m_window->findChild<QAction*>(name); }
    // The actions the form made, with the window as their parent.
    QList<QAction*> form_actions() const
    {
        // Two filters work together. FindDirectChildrenOnly drops actions owned by inner widgets
        // and menus, and the name prefix drops unnamed or differently named actions that the
        // window itself may own. The counts of 120 actions and 81 shortcuts checked further down
        // rest on both.
        QList<QAction*> list;
        for (QAction* a : m_window->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
            if (a->objectName().startsWith("action"))
                list << a;
        return list;
    }
    // Notes the name of every form action that fires, until the links are cut.
    QList<QMetaObject::Connection> record_triggers(QStringList& fired)
    {
        // The lambdas hold a reference to the caller's list, so the list must outlive the
        // connections. Both callers disconnect the returned links before their first check after
        // the key presses, since a failing check returns at once and would leave connections
        // pointing at a destroyed list.
        QList<QMetaObject::Connection> links;
        for (QAction* a : form_actions())
            links << connect(a, &QAction::triggered, this, [&fired, a] { fired << a->objectName(); });
        return links;
    }
    // The form's table of action texts, tips and shortcuts.
    static void row(const char* name, const char* text, const char* iconText, const char* shortcut,
                    const char* icon, const char* toolTip, const char* statusTip, const char* whatsThis)
    {
        // The values must go in the same order as the columns added in action_texts_data. All
        // seven are QStrings, so Qt Test's type check could not tell two swapped ones apart. An
        // empty string says that the action is expected to have no such value.
        QTest::newRow(name) << QString(text) << QString(iconText) << QString(shortcut) << QString(icon)
                            << QString(toolTip) << QString(statusTip) << QString(whatsThis);
    }

private Q_SLOTS:
    // Qt Test runs this before any other test method, and also before the _data methods, which is
    // why widget_tree_data can already read pointers from m_window. If a check fails here, none of
    // the tests are run.
    void initTestCase()
    {
        QVERIFY(zq_start_dialog_tests("tst_zuvormainform"));
        // The Zuvor has to exist before the window, whose constructor receives a pointer to it.
        m_zuvor.reset(new Zuvor);
        m_window.reset(new ZuvorMainQt(m_zuvor.get()));
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        // Keyboard focus and shortcuts depend on the window being the active one, and activation
        // is granted by the window system some time after show(). Waiting here spares the later
        // methods from racing against it.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    // The reverse of the set-up order: the window still holds a pointer to the Zuvor while it is
    // being destroyed.
    void cleanupTestCase()
    {
        m_window.reset();
        m_zuvor.reset();
    }

    void window_title_size_and_icon()
    {
        QCOMPARE(m_window->objectName(), QString("ZuvorMainQt"));
        QCOMPARE(m_window->windowTitle(), QString("ZQZuvor"));
        // The form's size, before showing lets the views' minimum sizes grow it.
        Zuvor zuvor;
        // A second window that is never shown, so its size is still the one set during
        // construction. The local Zuvor is declared first and is therefore destroyed after the
        // window that points to it.
        ZuvorMainQt fresh(&zuvor);
        QCOMPARE(fresh.size(), QSize(1431, 743));
        QVERIFY(!m_window->windowIcon().isNull());
        QVERIFY(!m_window->unifiedTitleAndToolBarOnMac());
        // QCOMPARE needs both sides to have the same type, hence the cast to QWidget*. The check
        // ties the form's own centralwidget pointer to the widget the QMainWindow actually uses.
        QCOMPARE(m_window->centralWidget(), static_cast<QWidget*>(m_window->centralwidget));
        // No tool bar of the form's own.
        QVERIFY(m_window->findChildren<QToolBar*>().isEmpty());
    }

    // Each row's tag doubles as the expected object name, followed by the widget itself, its
    // parent's object name and its exact class name. Since the pointers come from the form's
    // members, a row also proves that the member and the named object are the same widget.
    void widget_tree_data()
    {
        QTest::addColumn<QObject*>("member");
        QTest::addColumn<QString>("parentName");
        QTest::addColumn<QString>("className");
        ZuvorMainQt* w = m_window.get();
        QTest::newRow("mainWidget") << static_cast<QObject*>(w->mainWidget) << "centralwidget" << "ZQTarvel::ZQWidgetQt";
        QTest::newRow("guideForm") << static_cast<QObject*>(w->guideForm) << "mainWidget" << "ZQTarvel::ZQGuideFormQt";
        QTest::newRow("notifyBar") << static_cast<QObject*>(w->notifyBar) << "mainWidget" << "ZQTarvel::ZQNotifyBarQt";
        QTest::newRow("splitter") << static_cast<QObject*>(w->splitter) << "mainWidget" << "QSplitter";
        // The splitter is the direct parent of the two panes, tabFrame and itemFrame; the rows
        // after these hang the bars and the tab widget below tabFrame, and the details display
        // below itemFrame.
        QTest::newRow("tabFrame") << static_cast<QObject*>(w->tabFrame) << "splitter" << "QFrame";
        QTest::newRow("itemFrame") << static_cast<QObject*>(w->itemFrame) << "splitter" << "QFrame";
        QTest::newRow("buttonBox") << static_cast<QObject*>(w->buttonBox) << "tabFrame" << "ZQTarvel::ZQButtonBoxQt";
        QTest::newRow("notesBar") << static_cast<QObject*>(w->notesBar) << "tabFrame" << "ZQTarvel::ZQNotesToolbarQt";
        QTest::newRow("mainTab") << static_cast<QObject*>(w->mainTab) << "tabFrame" << "QTabWidget";
        QTest::newRow("searchField") << static_cast<QObject*>(w->searchField) << "tabFrame" << "ZQTarvel::ZQSearchFieldQt";
        QTest::newRow("macroBox") << static_cast<QObject*>(w->macroBox) << "tabFrame" << "ZQTarvel::ZQButtonBoxQt";
        QTest::newRow("activeBox") << static_cast<QObject*>(w->activeBox) << "tabFrame" << "ZQTarvel::ZQButtonBoxQt";
        QTest::newRow("mButtonBox") << static_cast<QObject*>(w->mButtonBox) << "tabFrame" << "ZQTarvel::ZQButtonBoxQt";
        QTest::newRow("entryDisplay") << static_cast<QObject*>(w->entryDisplay) << "itemFrame" << "ZQTarvel::EntryDetailsQt";
        // The views inside the tab pages have a page as their parent, so these parent names are
        // the same page names that tabs_show_icons_only_in_order expects.
        QTest::newRow("projectPage") << static_cast<QObject*>(w->projectPage) << "projectTab" << "ZQTarvel::ProjectViewQt";
        QTest::newRow("summaryPage") << static_cast<QObject*>(w->summaryPage) << "summaryTab" << "ZQTarvel::SummaryPageQt";
        QTest::newRow("planningPage") << static_cast<QObject*>(w->planningPage) << "planningTab" << "ZQTarvel::ZQDPlanningPageQt";
        QTest::newRow("treeView") << static_cast<QObject*>(w->treeView) << "treeTab" << "ZQTarvel::ZuvorTreeQt";
        QTest::newRow("dayViewTree") << static_cast<QObject*>(w->dayViewTree) << "dayTab" << "ZQTarvel::DayViewQt";
        QTest::newRow("focusFrame") << static_cast<QObject*>(w->focusFrame) << "focusTab" << "QFrame";
        // The member has to be written with its class, because QWidget already has a function
        // called focusWidget() and a bare name would be ambiguous between the two base classes.
        QTest::newRow("focusWidget") << static_cast<QObject*>(w->Ui::ZuvorMainQt::focusWidget) << "focusFrame" << "ZQTarvel::EntryDetailsQt";
        QTest::newRow("focusButtonBox") << static_cast<QObject*>(w->focusButtonBox) << "focusFrame" << "ZQTarvel::ZQButtonBoxQt";
        QTest::newRow("dayView") << static_cast<QObject*>(w->dayView) << "journalTab" << "ZQTarvel::ZQDayViewQt";
        QTest::newRow("weekView") << static_cast<QObject*>(w->weekView) << "weekTab" << "ZQTarvel::ZQWeekViewQt";
        QTest::newRow("monthView") << static_cast<QObject*>(w->monthView) << "monthTab" << "ZQTarvel::ZQMonthViewQt";
    }

    void widget_tree()
    {
        // The fetched names and types must agree with the columns added in widget_tree_data, or Qt
        // Test aborts the run.
        QFETCH(QObject*, member);
        QFETCH(QString, parentName);
        QFETCH(QString, className);
        QWidget* w = qobject_cast<QWidget*>(member);
        QVERIFY(w);
        QCOMPARE(w->objectName(), QString(QTest::currentDataTag()));
        // The meta-object gives the class name with its namespace and without regard to base
        // classes, so "ZQTarvel::DayViewQt" does not match a plain QTreeWidget put in its place,
        // nor a class derived from DayViewQt.
        QCOMPARE(QString(w->metaObject()->className()), className);
        QVERIFY(w->parentWidget());
        QCOMPARE(w->parentWidget()->objectName(), parentName);
        // Every layout of the form is tight.
        QLayout* layout = w->parentWidget()->layout();
        // The layout measured belongs to the parent, the one that places this widget; for treeView
        // that is the layout of treeTab. A parent without a layout is passed over, and so is the
        // splitter, which arranges its panes by itself. QMargins() stands for zero on all four
        // sides.
        if (layout && !qobject_cast<QSplitter*>(w->parentWidget())) {
            QCOMPARE(layout->spacing(), 0);
            QCOMPARE(layout->contentsMargins(), QMargins());
        }
    }

    void layout_details()
    {
        // Horizontal means the panes stand side by side, with the tabs as pane 0 on the left in a
        // left-to-right layout and the item frame as the other of the two.
        QCOMPARE(m_window->splitter->orientation(), Qt::Horizontal);
        QCOMPARE(m_window->splitter->count(), 2);
        QCOMPARE(m_window->splitter->widget(0), static_cast<QWidget*>(m_window->tabFrame));
        // Limits the width alone: the item frame can be dragged down to 200 pixels, while a
        // minimum height of 0 sets no limit.
        QCOMPARE(m_window->itemFrame->minimumSize(), QSize(200, 0));
        // A stretch of 1 lets the widget take the spare height while the bars around it keep to
        // their own. indexOf gives -1 for a widget that is not in the layout, and no stretch of 1
        // exists at that index, so a misplaced widget fails here too.
        QCOMPARE(m_window->verticalLayout_3->stretch(m_window->verticalLayout_3->indexOf(m_window->splitter)), 1);
        QCOMPARE(m_window->verticalLayout_2->stretch(m_window->verticalLayout_2->indexOf(m_window->mainTab)), 1);
        QCOMPARE(m_window->verticalLayout_9->stretch(m_window->verticalLayout_9->indexOf(m_window->Ui::ZuvorMainQt::focusWidget)), 1);
        // With a fixed vertical policy the two bars stay at their size hint when the window grows,
        // leaving the extra height to the splitter.
        QCOMPARE(m_window->guideForm->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(m_window->notifyBar->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        // The bars sit top to bottom in the order of the form.
        const QList<QWidget*> column = {m_window->buttonBox,   m_window->notesBar, m_window->mainTab,
                                        m_window->searchField, m_window->macroBox, m_window->activeBox,
                                        m_window->mButtonBox};
        // The position in the list must equal the index in the layout, so nothing may sit in front
        // of or between these bars: mainTab has to be item 2 and mButtonBox item 6. A spacer
        // placed among them would shift the later ones and fail the check.
        for (int i = 0; i < column.size(); ++i)
            QCOMPARE(m_window->verticalLayout_2->indexOf(column[i]), i);
        QCOMPARE(m_window->buttonBox->frameShape(), QFrame::Box);
        QCOMPARE(m_window->mButtonBox->frameShape(), QFrame::StyledPanel);
        QCOMPARE(m_window->summaryTab->layout(), static_cast<QLayout*>(m_window->gridLayout));
        // The page is found by its cell rather than by an index, which fixes it to row 0, column 0
        // of the grid.
        QCOMPARE(m_window->gridLayout->itemAtPosition(0, 0)->widget(), static_cast<QWidget*>(m_window->summaryPage));
    }

    void tabs_show_icons_only_in_order()
    {
        // The two lists below run in parallel: entry i of each describes tab i. A new or moved tab
        // has to be changed in both, and in the count.
        QTabWidget* tabs = m_window->mainTab;
        const QStringList names = {"projectTab", "summaryTab", "planningTab", "treeTab",  "dayTab",
                                   "focusTab",   "journalTab", "weekTab",     "monthTab"};
        const QStringList icons = {":/LibGui/images/32/Group.png",  ":/LibGui/images/32/Person.png",
                                   ":/images/32/Planning.png",      ":/images/32/Tree.png",
                                   ":/images/32/TimePredicted.png", ":/ZQZuvorImages/images/32/Focus.png",
                                   ":/images/32/Day.png",           ":/images/32/Week.png",
                                   ":/images/32/Month.png"};
        // Checked ahead of the loop so that widget(i) is not asked for a page that does not exist.
        QCOMPARE(tabs->count(), 9);
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(tabs->widget(i)->objectName(), names[i]);
            // The tabs carry icons and no text, so an empty string is the expected value here and
            // not a missing one.
            QCOMPARE(tabs->tabText(i), QString());
            QVERIFY2(!tabs->tabIcon(i).isNull(), qPrintable(names[i]));
            // An icon can be non-null although its file does not exist, as Qt notes the file name
            // without reading it. Loading the picture proves that the path leads to a readable
            // image in the resources linked into the test.
            QVERIFY(!QImageReader(icons[i]).read().isNull());
        }
        // The last of the nine tabs is the one the window starts on. This holds because no earlier
        // method switches tabs, and keys_reach_actions, which runs later, goes back to this tab at
        // its end.
        QCOMPARE(tabs->currentWidget(), static_cast<QWidget*>(m_window->monthTab));
        zq_save_screen(m_window.get(), "zuvormain_window");
    }

    void list_headers()
    {
        // The inner parentheses keep the commas of the braced list from being read as further
        // arguments of the macro.
        QCOMPARE(header_texts(m_window->treeView), (QStringList{"Title", "Start", "End", "Completion", "Duration",
                                                                "Spent", "Remain", "Priority", "Due"}));
        QCOMPARE(header_texts(m_window->dayViewTree), (QStringList{"Time", "Details"}));
        QTreeWidget* tree = m_window->treeView;
        // With this policy a right click makes the tree emit customContextMenuRequested instead of
        // opening a menu by itself. That is the signal the name-bound slot for treeView listens
        // to.
        QCOMPARE(tree->contextMenuPolicy(), Qt::CustomContextMenu);
        QVERIFY(!tree->hasAutoScroll());
        // Extended selection allows several entries at once, with Shift for ranges and Ctrl for
        // single additions.
        QCOMPARE(tree->selectionMode(), QAbstractItemView::ExtendedSelection);
        QVERIFY(tree->rootIsDecorated());
        QVERIFY(tree->itemsExpandable());
        QVERIFY(tree->allColumnsShowFocus());
        QTreeWidget* day = m_window->dayViewTree;
        QCOMPARE(day->selectionMode(), QAbstractItemView::ExtendedSelection);
        // The day list is flat, in contrast to the entry tree above: no branch marks at the top
        // level and no items that the user can expand.
        QVERIFY(!day->rootIsDecorated());
        QVERIFY(!day->itemsExpandable());
        QVERIFY(day->allColumnsShowFocus());
    }

    void menu_bar_in_order()
    {
        // Names and titles are gathered in one pass, so position i in both lists belongs to the
        // same menu.
        QStringList names, titles;
        for (QAction* a : m_window->menubar->actions()) {
            // An action placed straight on the menu bar has no menu, and the next line would then
            // go through a null pointer.
            QVERIFY(a->menu());
            names << a->menu()->objectName();
            titles << a->text();
        }
        // These are object names and need not resemble what the user reads: menuTas_k, the eighth
        // here, is shown as "&Go" in the list of titles below. Code and slots go by these names,
        // so changing a title leaves them alone.
        QCOMPARE(names, (QStringList{"menuFile", "menuEdit", "menuView", "menu_Calendar", "menuAdd", "menuEntry",
                                     "menuPlanning", "menuTas_k", "menuScript", "menuQuery", "menuTools",
                                     "menuHelp"}));
        QCOMPARE(titles, (QStringList{"&File", "&Edit", "&View", "&Calendar", "Add", "E&ntry", "Planning", "&Go",
                                      "Script", "Query", "&Tools", "&Help"}));
        QCOMPARE(m_window->menuBar(), static_cast<QMenuBar*>(m_window->menubar));
        // These two menus have no row in menu_entries_data; being empty is all that is expected of
        // them.
        QVERIFY(m_window->menuScript->actions().isEmpty());
        QVERIFY(m_window->menuQuery->actions().isEmpty());
        // With no recent files the submenu holds a lone separator, so one action does not mean one
        // file.
        QCOMPARE(m_window->menuRecentFiles->actions().size(), 1);
        QVERIFY(m_window->menuRecentFiles->actions().first()->isSeparator());
        QCOMPARE(m_window->menuRecentFiles->title(), QString("&Recent Files"));
    }

    // The tag is the menu's object name, and the entries are in the notation of entries_of: "-"
    // for a separator and a menu's own name for a submenu. The order counts, so moving an entry
    // within its menu means moving it here.
    void menu_entries_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("menuFile") << "&File" << QStringList{"actionNew", "actionOpen", "menuRecentFiles", "actionClose", "-", "actionSave", "actionSaveAs", "-", "menuExport", "menuImport", "-", "actionQuit"};
        QTest::newRow("menuExport") << "Export" << QStringList{"actionExportQuery", "actionExportTreeView", "-", "actionExportEntries", "actionExportBuffer", "-", "actionVEDariruZozod", "actionVEDariruZozodApp"};
        QTest::newRow("menuImport") << "Import" << QStringList{"actionImportTasks", "-", "actionImportZuvor", "actionImportBuffer"};
        QTest::newRow("menuEdit") << "&Edit" << QStringList{"actionCreateEntry", "actionEdit", "actionEditEntry", "actionDelete", "-", "actionCut", "actionCopy", "actionPaste", "actionPasteAs", "-", "actionUndo", "actionRedo", "-", "actionFind", "actionAppMenu"};
        // The three sort submenus appear here by name only. Their own entries are listed in the
        // three rows that follow, since entries_of does not descend into submenus.
        QTest::newRow("menuView") << "&View" << QStringList{"actionViewProject", "actionViewSummary", "actionViewPlanning", "actionViewTree", "actionViewDay", "actionViewFocus", "actionViewJournal", "actionViewWeek", "actionViewMonth", "actionDetails", "-", "menu_Sort_By", "menuSort_Day_By", "menuSort_Summary_By", "-", "actionRefresh", "actionRecalculate", "actionCloseTab", "-", "actionCollapseTree", "actionExpandTree"};
        QTest::newRow("menu_Sort_By") << "&Sort Tree By" << QStringList{"actionApplication", "actionAlphabetical", "actionChronological", "actionDue", "actionPriority"};
        QTest::newRow("menuSort_Day_By") << "Sort Day By" << QStringList{"actionSortDayTime", "actionSortDayType"};
        QTest::newRow("menuSort_Summary_By") << "Sort Summary By" << QStringList{"actionSummaryDue", "actionSummaryApplication", "actionSummaryPriority"};
        QTest::newRow("menuPlanning") << "Planning" << QStringList{"actionPlanTime", "-", "actionMovePlanUp", "actionMovePlanDown", "-", "actionLockSession", "actionLockTask", "actionLockTaskAll", "actionLockDay", "actionLockAll", "-", "actionClearTask", "actionClearTaskAll", "actionClearDay", "actionClearAll"};
        QTest::newRow("menuEntry") << "E&ntry" << QStringList{"actionCreateChild", "actionCreateSibling", "-", "actionPostpone", "actionPostponeDay", "actionAdjustComplete", "actionComplete", "actionCompact", "actionLink", "actionRepeatToInstance", "actionBaselineHours", "actionBaselineHoursDate", "-", "actionStartSession", "actionStopSession", "actionCompleteSession", "-", "actionCommandRun", "actionCommandRunAll", "actionCommandSkip", "actionCommandClear"};
        QTest::newRow("menuTools") << "&Tools" << QStringList{"actionObjectSpecs", "actionGlobalScripts", "-", "actionResources", "actionOwnerDetails", "actionChangeUser", "-", "actionToolsWorkHours", "actionTimesheet", "-", "actionPreferences"};
        // The window adds the data file's help entries after the form's own.
        QTest::newRow("menuHelp") << "&Help" << QStringList{"actionAbout", "-", "", "", ""};
        // The three empty strings in the row above stand for actions without an object name, so
        // that row fixes their number and place but not their texts.
        QTest::newRow("menuTas_k") << "&Go" << QStringList{"actionFirstTask", "actionFirstPlan", "actionNextTask", "actionNextPlan", "actionPreviousTask", "actionPreviousPlan", "-", "actionGoToSession"};
        QTest::newRow("menu_Calendar") << "&Calendar" << QStringList{"actionCalNextDay", "actionCalPrevDay", "actionCalNextWeek", "actionCalPrevWeek", "actionCalNextMonth", "actionCalPrevMonth", "actionCalNextYear", "actionCalPrevYear", "actionCalGoDate", "actionCalToday"};
        QTest::newRow("menuAdd") << "Add" << QStringList{"actionAddTask", "actionAddAppointment", "actionAddJournal", "actionAddPerson", "actionAddAddress", "actionAddPlace", "-", "actionAddNote"};
    }

    void menu_entries()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, entries);
        // Finds submenus as well as the menus on the bar, because the search goes through all
        // levels below the window.
        QMenu* menu = m_window->findChild<QMenu*>(QTest::currentDataTag());
        QVERIFY(menu);
        QCOMPARE(menu->title(), title);
        QCOMPARE(entries_of(menu), entries);
    }

    void action_flags()
    {
        // The ten sort orders, five for the tree, two for the day list and three for the summary,
        // are expected to be the only form actions with a check mark.
        const QStringList sorts = {"actionApplication", "actionAlphabetical",       "actionChronological",
                                   "actionDue",         "actionPriority",           "actionSortDayTime",
                                   "actionSortDayType", "actionSummaryDue",         "actionSummaryApplication",
                                   "actionSummaryPriority"};
        const QList<QAction*> actions = form_actions();
        // The table in action_texts_data has 120 rows too, one for each form action. Adding an
        // action to the form therefore means raising this number and adding a row, and with a
        // shortcut also raising the count in no_shortcut_shared.
        QCOMPARE(actions.size(), 120);
        QStringList checkable;
        for (QAction* a : actions)
            if (a->isCheckable())
                checkable << a->objectName();
        // Both lists are sorted because form_actions returns the actions in the order they were
        // made, which need not be the order written above.
        checkable.sort();
        QStringList expected = sorts;
        expected.sort();
        QCOMPARE(checkable, expected);
        QVERIFY(action("actionCut")->isVisible());
        // isVisible() on an action is the action's own flag and says nothing of being on screen.
        // This action is in none of the menus listed in menu_entries_data and still counts as
        // visible.
        QVERIFY(action("actionStopSessionDetails")->isVisible());
        QVERIFY(!action("actionAppMenu")->isVisible());
        // In the Edit menu, but never shown there.
        QVERIFY(m_window->menuEdit->actions().contains(action("actionAppMenu")));
        // popup() returns at once, unlike exec(), so the test can go on to examine the open menu.
        // Opening it makes the menu lay out its entries.
        m_window->menuEdit->popup(m_window->mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitForWindowExposed(m_window->menuEdit));
        // An entry left out of the layout has an empty rectangle. Looking at actionFind as well
        // shows that the layout was really done, as otherwise an empty rectangle would prove
        // nothing.
        QVERIFY(m_window->menuEdit->actionGeometry(action("actionAppMenu")).isEmpty());
        QVERIFY(!m_window->menuEdit->actionGeometry(action("actionFind")).isEmpty());
        // An open popup takes the keyboard and mouse input, so it has to be gone before later
        // methods use the window.
        m_window->menuEdit->hide();
    }

    void action_texts_data()
    {
        // The sequence of columns is the sequence of arguments in row(), with the tag in front.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("iconText");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QString>("statusTip");
        QTest::addColumn<QString>("whatsThis");
        // Where the form sets no icon text, Qt derives it from the text by dropping the mnemonic
        // mark, so "&New" gives "New". Rows in which the two differ otherwise, such as "Add" with
        // "Create Entry", expect an icon text set on its own.
        row("actionNew", "&New", "New", "Ctrl+N", "",
            "Create a new zuvor.", "Create a new zuvor.", "");
        row("actionOpen", "&Open", "Open", "Ctrl+O", "",
            "Open an existing zuvor.", "Open an existing zuvor.", "");
        row("actionClose", "&Close", "Close", "Ctrl+W", "",
            "Close this zuvor.", "Close this zuvor.", "");
        row("actionSave", "&Save", "Save", "Ctrl+S", "",
            "Save the zuvor file.", "Save the zuvor file.", "");
        row("actionSaveAs", "Save As", "Save As", "", "",
            "", "", "");
        row("actionQuit", "&Quit", "Quit", "Ctrl+Q", ":/images/32/Exit.png",
            "Quit the application.", "Quit the application.", "");
        row("actionExportQuery", "Query", "Export Query", "", "",
            "Export the selected query to a CSV file.", "Export the selected query to a CSV file.", "");
        row("actionExportTreeView", "Tree View", "Tree View", "", "",
            "", "", "");
        row("actionExportEntries", "Data File", "Data File", "", "",
            "", "", "");
        row("actionExportBuffer", "Data Buffer", "Data Buffer", "", "",
            "", "", "");
        row("actionVEDariruZozod", "To ZQTarvel Zuvor", "To ZQTarvel Zuvor", "", "",
            "", "", "");
        row("actionVEDariruZozodApp", "To ZQTarvel Zuvor Buffer", "To ZQTarvel Zuvor Buffer", "", "",
            "", "", "");
        row("actionImportTasks", "Entries (CSV)", "Entries (CSV)", "", "",
            "", "", "");
        row("actionImportZuvor", "Data File", "Data File", "", "",
            "", "", "");
        row("actionImportBuffer", "Data Buffer", "Data Buffer", "", "",
            "", "", "");
        // One of the rows that expect a "What's This" text; it repeats the tool tip here, while
        // most rows leave the last column empty.
        row("actionCreateEntry", "Add", "Create Entry", "Ctrl+I", ":/LibGui/images/32/Add.png",
            "Create a new top level Entry", "Create a new top level Entry", "Create a new top level Entry");
        row("actionEdit", "&Edit", "Edit", "Ctrl+E", ":/images/32/Edit.png",
            "Edit this entry", "Edit this entry", "");
        row("actionEditEntry", "Edit Entry", "Edit Entry", "Ctrl+Shift+E", ":/LibGui/images/32/EditEntry.png",
            "", "", "");
        row("actionDelete", "&Delete", "Delete", "Del", ":/images/32/Delete.png",
            "Delete the current item.", "Delete the current item.", "");
        row("actionCut", "Cu&t", "Cut", "Ctrl+X", ":/images/32/Cut.png",
            "Cut out an entry and save it to the clipboard.", "Cut out an entry and save it to the clipboard.", "");
        row("actionCopy", "&Copy", "Copy", "Ctrl+C", ":/images/32/Copy.png",
            "Copy the selected item to the clipboard.", "Copy the selected item to the clipboard.", "");
        row("actionPaste", "&Paste", "Paste", "Ctrl+V", ":/images/32/Paste.png",
            "Paste the item from the clipboard as a child entry.", "Paste the item from the clipboard as a child entry.", "");
        row("actionPasteAs", "Paste &As", "Paste As", "Ctrl+Shift+V", ":/images/32/PasteAs.png",
            "Paste the clipboard item and change its type.", "Paste the clipboard item and change its type.", "");
        row("actionUndo", "&Undo", "Undo", "Ctrl+Z", ":/images/32/Undo.png",
            "Undoes the last action.", "Undoes the last action.", "");
        row("actionRedo", "Redo", "Redo", "Ctrl+Y", ":/images/32/Redo.png",
            "Redoes the last action.", "Redoes the last action.", "");
        row("actionFind", "Find", "Find", "Ctrl+F", ":/images/32/Find.png",
            "Find text within the zuvor.", "Find text within the zuvor.", "");
        row("actionAppMenu", "Application", "Application", "", ":/LibGui/images/32/Settings.png",
            "", "", "");
        // A comma separates the strokes of a chord: press Shift+V, let go, then press O. The
        // chords that start with Shift+V lead to the tabs, the details and folding of the tree.
        row("actionViewProject", "Project", "Project", "Shift+V, O", ":/LibGui/images/32/Group.png",
            "", "", "");
        row("actionViewSummary", "Summary", "Summary", "Shift+V, S", ":/LibGui/images/32/Person.png",
            "", "", "");
        row("actionViewPlanning", "Planning", "Planning", "Shift+V, P", ":/images/32/Planning.png",
            "", "", "");
        row("actionViewTree", "&Tree", "Tree", "Shift+V, T", ":/images/32/Tree.png",
            "Switch to the zuvor tree view.", "Switch to the zuvor tree view.", "");
        row("actionViewDay", "&Plan", "Plan", "Shift+V, D", ":/images/32/TimePredicted.png",
            "Switch to the day view.", "Switch to the day view.", "");
        row("actionViewFocus", "Focus", "Focus", "Shift+V, F", ":/ZQZuvorImages/images/32/Focus.png",
            "", "", "");
        row("actionViewJournal", "Day", "Day", "Shift+V, J", ":/images/32/Day.png",
            "", "", "");
        row("actionViewWeek", "&Week", "Week", "Shift+V, W", ":/images/32/Week.png",
            "Switch to the week view.", "Switch to the week view.", "");
        row("actionViewMonth", "&Month", "Month", "Shift+V, M", ":/images/32/Month.png",
            "Switch to the month view.", "Switch to the month view.", "");
        row("actionDetails", "Details", "Details", "Shift+V, E", ":/LibGui/images/32/Forward.png",
            "", "", "");
        row("actionRefresh", "Refresh", "Refresh", "F5", ":/images/32/Refresh.png",
            "Refresh the view.", "Refresh the view.", "");
        row("actionRecalculate", "Recalculate", "Recalculate", "F7", ":/images/32/Calculate.png",
            "Redo all calculations.", "Redo all calculations.", "");
        row("actionCloseTab", "Close Tab", "Close Tab", "Ctrl+Shift+W", ":/LibGui/images/32/Close.png",
            "", "", "");
        row("actionCollapseTree", "Collapse &Tree", "Collapse Tree", "Shift+V, X", ":/images/32/Collapse.png",
            "Collapse the tree view.", "Collapse the tree view.", "");
        // Differs from the row before it by the Shift on the second stroke alone: X collapses and
        // Shift+X expands.
        row("actionExpandTree", "Expand Tree", "Expand Tree", "Shift+V, Shift+X", "",
            "", "", "");
        row("actionApplication", "Application", "Application Order", "", "",
            "Sort the tree by the type of entry.", "Sort the tree by the type of entry.", "");
        row("actionAlphabetical", "Alpha&betical", "Alphabetical Order", "", "",
            "Sort the tree alphabetically.", "Sort the tree alphabetically.", "");
        row("actionChronological", "&Chronological", "Date Order", "", "",
            "Sort the tree by date.", "Sort the tree by date.", "");
        row("actionDue", "&Due", "Due Order", "", "",
            "Sort the tree by due date.", "Sort the tree by due date.", "");
        row("actionPriority", "&Priority", "Priority Order", "", "",
            "Sort the tree by priority.", "Sort the tree by priority.", "");
        row("actionSortDayTime", "Time", "Time Order", "", ":/images/32/SortTime.png",
            "Sort the day view by time.", "Sort the day view by time.", "");
        row("actionSortDayType", "Type", "Type Order", "", ":/images/32/SortApplication.png",
            "Sort the day view by entry type.", "Sort the day view by entry type.", "");
        row("actionSummaryDue", "Due", "Due", "", "",
            "", "", "");
        row("actionSummaryApplication", "Application", "Application", "", "",
            "", "", "");
        row("actionSummaryPriority", "Priority", "Priority", "", "",
            "", "", "");
        // F6 by itself plans time, and with Shift it locks a session. They are two separate key
        // sequences, so both may be in use.
        row("actionPlanTime", "Plan Time", "Plan Time", "F6", ":/images/32/Plan.png",
            "Plan Time for this task", "Plan Time for this task", "");
        row("actionMovePlanUp", "Move Plan Up", "Move Plan Up", "Shift+W, U", ":/images/32/MovePlanUp.png",
            "Move this plan up", "Move this plan up", "");
        row("actionMovePlanDown", "Move Plan Down", "Move Plan Down", "Shift+W, D", ":/images/32/MovePlanDown.png",
            "Move this plan down", "Move this plan down", "");
        row("actionLockSession", "Lock Session", "Lock Session", "Shift+F6", ":/images/32/LockSession.png",
            "Locks a predicted session", "Locks a predicted session", "");
        row("actionLockTask", "Lock Task for Day", "Lock Task for Day", "Shift+W, T", ":/images/32/LockTaskDay.png",
            "Lock all plans for this task for today.", "Lock all plans for this task for today.", "");
        row("actionLockTaskAll", "Lock Task All", "Lock Task All", "Shift+W, A", ":/images/32/LockTaskAll.png",
            "Lock all plans for this task.", "Lock all plans for this task.", "");
        row("actionLockDay", "Lock Everything for Day", "Lock Everything for Day", "Shift+W, Y", ":/images/32/LockDay.png",
            "Lock all plans for this day", "Lock all plans for this day", "");
        row("actionLockAll", "Lock Everything", "Lock Everything", "Shift+W, E", ":/images/32/LockAll.png",
            "Lock all plans.", "Lock all plans.", "");
        // The clear actions mirror the lock actions: the same letter after Shift+W, now with Shift
        // held. T locks the task for the day and Shift+T clears it, and the same goes for A, Y and
        // E.
        row("actionClearTask", "Clear Task for Day", "Clear Task for Day", "Shift+W, Shift+T", ":/images/32/UnlockTaskDay.png",
            "Clear all plans for this task for today.", "Clear all plans for this task for today.", "");
        row("actionClearTaskAll", "Clear Task All", "Clear Task All", "Shift+W, Shift+A", ":/images/32/UnlockTaskAll.png",
            "Clear all plans for this task.", "Clear all plans for this task.", "");
        row("actionClearDay", "Clear Everything for Day", "Clear Everything for Day", "Shift+W, Shift+Y", ":/images/32/UnlockDay.png",
            "Clear all plans for this day", "Clear all plans for this day", "");
        row("actionClearAll", "Clear Everything", "Clear Everything", "Shift+W, Shift+E", ":/images/32/UnlockAll.png",
            "Clear all plans.", "Clear all plans.", "");
        row("actionCreateChild", "Create Chi&ld", "Create Child", "Ctrl+L", ":/images/32/NewChild.png",
            "Create a new child of this entry.", "Create a new child of this entry.", "");
        row("actionCreateSibling", "Create &Sibling", "Create Sibling", "Ctrl+B", ":/images/32/NewSibling.png",
            "Create a new sibling of this entry.", "Create a new sibling of this entry.", "");
        // A single stroke, not the start of a chord. The letters used this way with Shift (P, D,
        // A, C, S, T, R and K) begin none of the chords in this table, whose first strokes use V,
        // W, U, N, L, G and I. A new shortcut should keep the two sets apart.
        row("actionPostpone", "Postpone", "Postpone", "Shift+P", ":/images/32/Postpone.png",
            "Postpone the entry", "Postpone the entry", "");
        row("actionPostponeDay", "Postpone Day", "Postpone Day", "Shift+D", ":/images/32/PostponeDay.png",
            "Postpone the entry by one day", "Postpone the entry by one day", "");
        row("actionAdjustComplete", "% Complete", "% Complete", "Shift+A", ":/images/32/AdjustComplete.png",
            "Adjust the % Complete", "Adjust the % Complete", "");
        row("actionComplete", "Complete", "Complete", "Shift+C", ":/images/32/TodoComplete.png",
            "Complete the task", "Complete the task", "");
        row("actionCompact", "Compact", "Compact", "", ":/images/32/Compact.png",
            "", "", "");
        // A bare letter as a shortcut works while the tree has the focus, but must not be taken
        // from someone typing; line_edit_keeps_its_letters watches over that. The status tip is
        // empty although there is a tool tip, so one does not follow from the other.
        row("actionLink", "Link", "Link", "L", ":/LibGui/images/32/Link.png",
            "Link entries so that they depend on each other", "", "");
        row("actionRepeatToInstance", "Repeat to Instance", "Repeat to Instance", "", ":/LibGui/images/32/RepeatInstance.png",
            "This converts an instance of the repeating task or event into a single one.", "", "");
        row("actionBaselineHours", "Baseline Hours", "Baseline Hours", "", ":/images/32/BaselineGood.png",
            "Save Baseline Hours for a Task", "Save Baseline Hours for a Task", "");
        row("actionBaselineHoursDate", "Baseline Hours Date", "Baseline Hours Date", "", ":/images/32/BaselineDate.png",
            "Save Baseline Hours and Date for a Task", "Save Baseline Hours and Date for a Task", "");
        row("actionStartSession", "Start Session", "Start Session", "Shift+S", ":/images/32/StartSession.png",
            "Start a session for this task.", "Start a session for this task.", "");
        row("actionStopSession", "Stop Session", "Stop Session", "Shift+T", ":/images/32/StopSession.png",
            "Stop the current session", "Stop the current session", "");
        row("actionCompleteSession", "Complete Session", "Complete Session", "Ctrl+Shift+C", ":/images/32/CompleteRunning.png",
            "Mark the running task as comolete.", "Mark the running task as comolete.", "Mark the running task as comolete.");
        // Text, icon text and status tip differ on purpose in the four command rows: the menu
        // speaks of URLs and the other two of commands. The tool tip is rich text and is compared
        // as raw markup, tags included.
        row("actionCommandRun", "URL Open", "Command Run", "Shift+R", ":/images/32/CommandRun.png",
            "<html><head/><body><p>Open the selected URL</p></body></html>", "Run the selected command", "");
        row("actionCommandRunAll", "URL Open All", "Command Run All", "Shift+U, A", ":/images/32/CommandRunAll.png",
            "Open all URLs.", "Run all commands.", "");
        row("actionCommandSkip", "URL Skip", "Command Skip", "Shift+K", ":/images/32/CommandSkip.png",
            "Skip this URL.", "Skip this command.", "");
        row("actionCommandClear", "URL Clear", "Command Clear", "Shift+U, L", ":/images/32/CommandClear.png",
            "Clear this URL to allow it to be re-opened.", "Clear this command.", "");
        row("actionObjectSpecs", "DB Schema", "DB Schema", "", "",
            "Change the database schema.", "Change the database schema.", "");
        row("actionGlobalScripts", "Global Scripts", "Global Scripts", "", "",
            "", "", "");
        row("actionResources", "&Resources", "Resources", "", "",
            "Manage resources for the zuvor.", "Manage resources for the zuvor.", "");
        row("actionOwnerDetails", "&Owner Details", "Owner", "", "",
            "Change the details for the owner.", "Change the details for the owner.", "");
        row("actionChangeUser", "Change &User", "Change User", "", ":/images/32/ChangeUser.png",
            "Switch to a different user.", "Switch to a different user.", "");
        row("actionToolsWorkHours", "&Work Hours", "Work Hours", "", "",
            "Set available work hours.", "Set available work hours.", "");
        row("actionTimesheet", "Timesheet", "Timesheet", "", "",
            "Enter a timesheet for a person.", "Enter a timesheet for a person.", "");
        row("actionPreferences", "&Preferences", "Preferences", "", ":/LibGui/images/32/Settings.png",
            "Preferences for the overall application.", "Preferences for the overall application.", "");
        row("actionAbout", "&About", "About", "", "",
            "About this application.", "About this application.", "");
        // The space bar alone is the shortcut. Qt writes it as the word "Space" in a key sequence,
        // which is the spelling the table needs.
        row("actionFirstTask", "&First Task", "First Task", "Space", ":/images/32/First.png",
            "Go to the first task.", "Go to the first task.", "");
        row("actionFirstPlan", "First Plan", "First Plan", "F4", ":/images/32/FirstPlan.png",
            "Go to the first plan.", "Go to the first plan.", "");
        // Shift+N begins the "next" chords and Shift+L the "previous" ones, with the same second
        // letter for the same kind of step: T for task, P for plan, and D, W, M and Y for the
        // calendar.
        row("actionNextTask", "&Next Task", "Next Task", "Shift+N, T", ":/images/32/Next.png",
            "Go to the next task.", "Go to the next task.", "");
        row("actionNextPlan", "Next Plan", "Next Plan", "Shift+N, P", ":/images/32/NextPlan.png",
            "Go to the next plan.", "Go to the next plan.", "");
        row("actionPreviousTask", "P&revious Task", "Previous Task", "Shift+L, T", ":/images/32/Last.png",
            "Go to the previous task.", "Go to the previous task.", "");
        row("actionPreviousPlan", "Previous Plan", "Previous Plan", "Shift+L, P", ":/images/32/LastPlan.png",
            "Go to the previous plan.", "Go to the previous plan.", "");
        row("actionGoToSession", "Current &Session", "Current Session", "Shift+G, S", ":/images/32/GoSession.png",
            "Go to the running session.", "Go to the running session.", "");
        row("actionCalNextDay", "Next Day", "Next Day", "Shift+N, D", ":/images/32/CalNextDay.png",
            "Go to the next day.", "Go to the next day.", "");
        row("actionCalPrevDay", "Previous Day", "Previous Day", "Shift+L, D", ":/images/32/CalLastDay.png",
            "Go to the last day.", "Go to the last day.", "");
        row("actionCalNextWeek", "Next Week", "Next Week", "Shift+N, W", ":/images/32/CalNextWeek.png",
            "Go to the next week.", "Go to the next week.", "");
        row("actionCalPrevWeek", "Previous Week", "Previous Week", "Shift+L, W", ":/images/32/CalLastWeek.png",
            "Go to the last week.", "Go to the last week.", "");
        row("actionCalNextMonth", "Next Month", "Next Month", "Shift+N, M", ":/images/32/CalNextMonth.png",
            "Go to the next month.", "Go to the next month.", "");
        row("actionCalPrevMonth", "Previous Month", "Previous Month", "Shift+L, M", ":/images/32/CalLastMonth.png",
            "Go to the last month.", "Go to the last month.", "");
        row("actionCalNextYear", "Next Year", "Next Year", "Shift+N, Y", ":/images/32/CalNextYear.png",
            "Go to the next year.", "Go to the next year.", "");
        row("actionCalPrevYear", "Previous Year", "Previous Year", "Shift+L, Y", ":/images/32/CalLastYear.png",
            "Go to the last year.", "Go to the last year.", "");
        row("actionCalGoDate", "Go To Date", "Go To Date", "Shift+G, D", ":/images/32/CalGoDate.png",
            "Go to a specific date.", "Go to a specific date.", "");
        row("actionCalToday", "Today", "Today", "Shift+G, T", ":/images/32/CalGoToday.png",
            "Go to Today", "Go to Today", "");
        row("actionAddTask", "Add Task", "Add Task", "Shift+I, T", ":/images/32/AddTodo.png",
            "Add a new task (to a bookmark).", "Add a new task (to a bookmark).", "Add a new task (to a bookmark).");
        row("actionAddAppointment", "Add Event", "Add Event", "Shift+I, E", ":/images/32/AddAppointment.png",
            "Add a new appointment (to a bookmark).", "Add a new appointment (to a bookmark).", "Add a new appointment (to a bookmark).");
        row("actionAddJournal", "Add Journal", "Add Journal", "Shift+I, J", ":/images/32/AddJournal.png",
            "Add a new jounal entry (to a bookmark).", "Add a new jounal entry (to a bookmark).", "Add a new jounal entry (to a bookmark).");
        row("actionAddPerson", "Add Person", "Add Person", "Shift+I, P", ":/images/32/AddPerson.png",
            "Add a new person (to a bookmark).", "Add a new person (to a bookmark).", "Add a new person (to a bookmark).");
        row("actionAddAddress", "Add Address", "Add Address", "Shift+I, G", ":/images/32/AddAddress.png",
            "Add a new address (to a bookmark).", "Add a new address (to a bookmark).", "Add a new address (to a bookmark).");
        // No tips are given, so action_texts expects the tool tip "Add Place", taken from the
        // text.
        row("actionAddPlace", "Add Place", "Add Place", "Shift+I, L", ":/images/32/AddPlace.png",
            "", "", "");
        row("actionAddNote", "Add Note", "Add Note", "J", ":/LibGui/images/32/Jot.png",
            "Jot down a quick note.", "", "");
        // This action and the four after it are in none of the menus listed in menu_entries_data,
        // so a change to them does not show up in the menu checks.
        row("actionManual", "Manual", "Manual", "", "",
            "Open the user manual.", "Open the user manual.", "");
        row("actionDay_View_Mode", "Day View Text", "Day View Text", "", ":/LibGui/images/32/Grow.png",
            "", "", "");
        row("actionStopSessionDetails", "Stop Session Details", "Stop Session Details", "", ":/images/32/StopSession.png",
            "", "", "");
        row("actionPlanMenu", "Plan Menu", "Plan Menu", "", ":/images/32/PlanMenu.png",
            "", "", "");
        row("actionShowHTML", "Show HTML", "Show HTML", "", ":/LibGui/images/32/Web.png",
            "", "", "");
    }

    void action_texts()
    {
        QFETCH(QString, text);
        QFETCH(QString, iconText);
        QFETCH(QString, shortcut);
        QFETCH(QString, icon);
        QFETCH(QString, toolTip);
        QFETCH(QString, statusTip);
        QFETCH(QString, whatsThis);
        QAction* a = action(QTest::currentDataTag());
        QVERIFY(a);
        // Ownership by the window is what makes form_actions find the action among its direct
        // children.
        QCOMPARE(a->parent(), static_cast<QObject*>(m_window.get()));
        // Texts are compared character by character, with the mnemonic mark, the case and the
        // final full stop.
        QCOMPARE(a->text(), text);
        QCOMPARE(a->iconText(), iconText);
        // Equal key sequences alone would accept different spellings of the same keys. The next
        // line also demands the exact portable text, so a table entry has to be written as Qt
        // writes it: "Shift+W, Shift+T", for example.
        QCOMPARE(a->shortcut(), QKeySequence(shortcut));
        QCOMPARE(a->shortcut().toString(QKeySequence::PortableText), shortcut);
        QCOMPARE(a->statusTip(), statusTip);
        QCOMPARE(a->whatsThis(), whatsThis);
        // Without a tip of its own an action shows its text as the tip.
        QCOMPARE(a->toolTip(), toolTip.isEmpty() ? QString(text).remove('&') : toolTip);
        // Every picture path gives a picture, and the action shows one.
        QCOMPARE(a->icon().isNull(), icon.isEmpty());
        if (!icon.isEmpty())
            QVERIFY2(!QImageReader(icon).read().isNull(), qPrintable(icon));
    }

    void no_shortcut_shared()
    {
        // Maps each key sequence to the action that had it first, so that a clash can be reported
        // with both names.
        QHash<QKeySequence, QString> seen;
        int count = 0;
        for (QAction* a : form_actions()) {
            // Goes through the full list of an action's shortcuts, as shortcut() would show just
            // the first. Whole sequences are compared: "Shift+W, T" and "Shift+W, Shift+T" share a
            // first stroke and still count as two.
            for (const QKeySequence& key : a->shortcuts()) {
                QVERIFY2(!seen.contains(key), qPrintable(a->objectName() + " and " + seen.value(key)));
                seen.insert(key, a->objectName());
                ++count;
            }
        }
        // Equals the number of rows with a shortcut in action_texts_data. Without the count the
        // loop would also pass on a form whose shortcuts had been lost.
        QCOMPARE(count, 81);
    }

    void keys_reach_actions_data()
    {
        // The expected value is the object name of the one action that should fire, or an empty
        // string for none.
        QTest::addColumn<QList<Stroke>>("strokes");
        QTest::addColumn<QString>("expected");
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
        // The first half of a chord has to wait for the second and fire nothing on its own.
        QTest::newRow("Shift+N alone") << QList<Stroke>{{Qt::Key_N, shift}} << "";
        QTest::newRow("Shift+N, T") << QList<Stroke>{{Qt::Key_N, shift}, {Qt::Key_T, none}} << "actionNextTask";
        QTest::newRow("Shift+N, D") << QList<Stroke>{{Qt::Key_N, shift}, {Qt::Key_D, none}} << "actionCalNextDay";
        // With Shift on the second stroke this must reach actionClearTask; without it the same
        // letters belong to actionLockTask. It shows that the modifiers of the later stroke are
        // taken into account.
        QTest::newRow("Shift+W, Shift+T")
            << QList<Stroke>{{Qt::Key_W, shift}, {Qt::Key_T, shift}} << "actionClearTask";
        QTest::newRow("Shift+V, Shift+X")
            << QList<Stroke>{{Qt::Key_V, shift}, {Qt::Key_X, shift}} << "actionExpandTree";
        // The same letter as the second stroke of "Shift+N, D", here pressed first and with Shift,
        // which makes it a complete shortcut of its own.
        QTest::newRow("Shift+D") << QList<Stroke>{{Qt::Key_D, shift}} << "actionPostponeDay";
        QTest::newRow("Space") << QList<Stroke>{{Qt::Key_Space, none}} << "actionFirstTask";
        QTest::newRow("L") << QList<Stroke>{{Qt::Key_L, none}} << "actionLink";
        QTest::newRow("J") << QList<Stroke>{{Qt::Key_J, none}} << "actionAddNote";
        QTest::newRow("F4") << QList<Stroke>{{Qt::Key_F4, none}} << "actionFirstPlan";
        QTest::newRow("F5") << QList<Stroke>{{Qt::Key_F5, none}} << "actionRefresh";
        QTest::newRow("F6") << QList<Stroke>{{Qt::Key_F6, none}} << "actionPlanTime";
        QTest::newRow("F7") << QList<Stroke>{{Qt::Key_F7, none}} << "actionRecalculate";
        QTest::newRow("Shift+F6") << QList<Stroke>{{Qt::Key_F6, shift}} << "actionLockSession";
        QTest::newRow("Del") << QList<Stroke>{{Qt::Key_Delete, none}} << "actionDelete";
    }

    // The keys as the user presses them, with the entry tree focused.
    void keys_reach_actions()
    {
        QFETCH(QList<Stroke>, strokes);
        QFETCH(QString, expected);
        // A widget on a hidden tab page cannot take the focus, so the page has to be brought up
        // before setFocus().
        m_window->mainTab->setCurrentWidget(m_window->treeTab);
        m_window->treeView->setFocus();
        // Focus may arrive only after events have been processed, so the check is repeated for a
        // while instead of made once.
        QTRY_VERIFY(m_window->treeView->hasFocus());
        QStringList fired;
        // Recording starts after the focus is settled, with no check that could return early until
        // the links are cut again. The actions also do their normal work in the window while being
        // recorded.
        const QList<QMetaObject::Connection> links = record_triggers(fired);
        // Add Note opens the notes bar's entry, which waits for its user.
        if (expected == "actionAddNote")
            zq_when_modal_shown<QDialog>([](QDialog* d) { d->reject(); });
        // The strokes go to the tree one after the other, as a chord needs. A dialog may keep the
        // key press from returning until it is closed, which is why the rejection has to be
        // arranged before this loop.
        for (const Stroke& s : strokes)
            QTest::keyClick(m_window->treeView, static_cast<Qt::Key>(s.key), s.modifiers);
        for (const auto& link : links)
            disconnect(link);
        // Once the dialog is gone the main window must become active again, or the keys of the
        // following rows would miss its shortcuts.
        if (expected == "actionAddNote") {
            QTRY_VERIFY(!QApplication::activeModalWidget());
            m_window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        }
        // The whole list is compared, so the expected action must have fired exactly once and no
        // other form action with it. The row with an empty name expects an empty list.
        QCOMPARE(fired, expected.isEmpty() ? QStringList() : QStringList{expected});
        // A pending first stroke would swallow the next row's keys.
        QTest::keyClick(m_window->treeView, Qt::Key_Escape);
        // Back to the tab the window started on, which is also the one seen in the later menu
        // pictures.
        m_window->mainTab->setCurrentWidget(m_window->monthTab);
    }

    void line_edit_keeps_its_letters()
    {
        // The field has to be visible to accept the focus, so it is shown here whatever its state
        // was before.
        m_window->searchField->show();
        // The search field is a composite widget; the keys must go to the line edit inside it,
        // which does the typing.
        QLineEdit* field = m_window->searchField->findChild<QLineEdit*>();
        QVERIFY(field);
        QVERIFY(field->isVisible());
        field->clear();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QStringList fired;
        const QList<QMetaObject::Connection> links = record_triggers(fired);
        // L, Space and J are complete shortcuts of actionLink, actionFirstTask and actionAddNote.
        // A focused line edit claims printable keys before the shortcuts are tried, so they should
        // end up as text. Without Shift the letters come out in lower case, hence "l j".
        QTest::keyClick(field, Qt::Key_L);
        QTest::keyClick(field, Qt::Key_Space);
        QTest::keyClick(field, Qt::Key_J);
        for (const auto& link : links)
            disconnect(link);
        QCOMPARE(field->text(), QString("l j"));
        // The text alone would not be enough, since an action could have fired as well; an empty
        // record rules that out.
        QCOMPARE(fired, QStringList());
        field->clear();
    }

    void slots_bind_by_name()
    {
        // A plain window with logging slots takes the place of ZuvorMainQt, so that triggering
        // actions such as Delete or Change User does not start the real work. Declared before the
        // form, it owns the widgets that setupUi creates; the form merely holds pointers to them.
        SlotHost host;
        Ui::ZuvorMainQt form;
        form.setupUi(&host);
        // Setting the form up chooses a tab and fills in properties, and none of that may reach
        // the slots before anyone has acted.
        QCOMPARE(host.calls, QStringList());
        const QStringList triggered = {
            "actionCut",           "actionCopy",          "actionPaste",           "actionPasteAs",
            "actionDelete",        "actionCreateChild",   "actionCreateSibling",   "actionEdit",
            "actionEditEntry",     "actionComplete",      "actionStartSession",    "actionMovePlanDown",
            "actionCommandRun",    "actionCommandRunAll", "actionCommandSkip",     "actionCommandClear",
            "actionApplication",   "actionAlphabetical",  "actionChronological",   "actionDue",
            "actionPriority",      "actionSortDayTime",   "actionSortDayType",     "actionSummaryDue",
            "actionSummaryApplication", "actionSummaryPriority", "actionPostpone", "actionPlanMenu",
            "actionObjectSpecs",   "actionGlobalScripts", "actionOwnerDetails",    "actionResources",
            "actionChangeUser",    "actionToolsWorkHours", "actionTimesheet"};
        QStringList expected;
        for (const QString& name : triggered) {
            QAction* a = host.findChild<QAction*>(name);
            QVERIFY2(a, qPrintable(name));
            // trigger() fires the action as a menu click would, provided the action is enabled.
            // The expected text is put together from the same name: actionCut gives
            // "on_actionCut_triggered".
            a->trigger();
            expected << "on_" + name + "_triggered";
        }
        // An action without a slot of that name reaches nothing.
        host.findChild<QAction*>("actionNextTask")->trigger();
        // One entry per triggered action, in order. A slot connected twice would log its name
        // twice and fail, and so would an action that reached the slot of another.
        QCOMPARE(host.calls, expected);
        host.calls.clear();
        // currentChanged is emitted when the index really changes, so the number chosen must
        // differ from the tab that setupUi leaves current. The two context menu signals are
        // emitted by hand, with different points, so that the log tells the two trees apart.
        form.mainTab->setCurrentIndex(3);
        emit form.treeView->customContextMenuRequested(QPoint(4, 5));
        emit form.dayViewTree->customContextMenuRequested(QPoint(6, 7));
        QCOMPARE(host.calls, (QStringList{"on_mainTab_currentChanged 3", "on_treeView_customContextMenuRequested 4,5",
                                          "on_dayViewTree_customContextMenuRequested 6,7"}));
    }

    // The texts come through the window's context; a missing entry keeps the table's text.
    void translation_context()
    {
        OneEntryTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        // The texts were stored in the widgets when they were set, so installing a translator is
        // not enough by itself; they have to be looked up and set again.
        m_window->retranslate_ui(m_window.get());
        // Removed before the second retranslation below, so that lookup finds no translation and
        // brings the source texts back.
        QCoreApplication::removeTranslator(&translator);
        // The results are copied and judged after the window has been restored. A failing check
        // returns from the method at once, and would otherwise leave the shared window with the
        // translated text for the methods that follow.
        const QString translated = action("actionCalNextDay")->text();
        const QString kept = action("actionCalPrevDay")->text();
        const QString title = m_window->windowTitle();
        m_window->retranslate_ui(m_window.get());
        QCOMPARE(translated, QString("Naechster Tag"));
        QCOMPARE(kept, QString("Previous Day"));
        QCOMPARE(title, QString("ZQZuvor"));
        // Title, action, shortcut, header, tip and menu texts alike.
        for (const char* source : {"ZQZuvor", "Next Day", "Shift+N, D", "Title", "Details", "&File",
                                      "Go to the next day.", "Sort Summary By"})
            QCOMPARE(translator.asked.value(source), QSet<QString>{"ZuvorMainQt"});
        // Shows that the second pass undid the first, and that the shortcut, which goes through
        // translation too, came out unchanged.
        QCOMPARE(action("actionCalNextDay")->text(), QString("Next Day"));
        QCOMPARE(action("actionCalNextDay")->shortcut(), QKeySequence("Shift+N, D"));
    }

    void pictures_of_the_open_menus_data()
    {
        // The tag becomes part of the picture's file name, and the column holds the object name of
        // the menu to open.
        QTest::addColumn<QString>("menuName");
        QTest::newRow("edit") << "menuEdit";
        QTest::newRow("view") << "menuView";
        QTest::newRow("entry") << "menuEntry";
        QTest::newRow("planning") << "menuPlanning";
    }

    // The window with one menu open, as one picture.
    void pictures_of_the_open_menus()
    {
        QFETCH(QString, menuName);
        QMenu* menu = m_window->findChild<QMenu*>(menuName);
        QVERIFY(menu);
        // The place of the title in the menu bar, in the bar's own coordinates. The menu is opened
        // at the lower left corner of that rectangle, where a click would put it.
        const QRect title = m_window->menubar->actionGeometry(menu->menuAction());
        QVERIFY(title.isValid());
        menu->popup(m_window->menubar->mapToGlobal(title.bottomLeft()));
        // The menu is drawn by grab() below, so it must be laid out and on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QVERIFY(menu->isVisible());
        // grab() renders the window and its child widgets. An open menu is a window of its own and
        // would be absent from the picture, which is why it is grabbed separately and painted on
        // top.
        QPixmap picture = m_window->grab();
        {
            // The inner block ends the painter before the picture is saved; a pixmap should not be
            // in use by a painter at that time.
            QPainter painter(&picture);
            // Takes the menu's top left corner to screen coordinates and from there to the
            // window's, so the menu lands where the user sees it. Any part that reaches beyond the
            // window is cut off.
            painter.drawPixmap(m_window->mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))), menu->grab());
        }
        // Hidden before the save is checked, so that a failed save does not leave the popup open.
        menu->hide();
        // The path starts from the folder of the test program, not the working directory. save()
        // creates no folders, so a "screens" folder beside the program's own folder must already
        // exist. The row "edit" gives zuvormain_menu_edit.png.
        QVERIFY(picture.save(QCoreApplication::applicationDirPath() + "/../screens/zuvormain_menu_"
                             + QTest::currentDataTag() + ".png"));
    }
};

// Supplies main() with a QApplication and runs the test class. The .moc file included after it
// holds the meta-object code for SlotHost and the test class, whose Q_OBJECT macros stand in a
// source file and not in a header.
QTEST_MAIN(TestZuvorMainForm)
#include "tst_zuvormainform.moc"
