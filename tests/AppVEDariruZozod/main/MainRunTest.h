#pragma once
// The whole program in the test's process, as a user drives it: its start,
// modal dialogs answered from timers, the editor's fields typed over, and
// what the main window's tree shows beside what a tree filled afresh from
// the data shows.
#include "tests/support/ZQTestHome.h"
#include "AppVEDariruZozod/main/AppZuvor.h"
#include "AppVEDariruZozod/qt/CreateEntryQt.h"
#include "AppVEDariruZozod/qt/WelcomeQt.h"
#include "AppVEDariruZozod/qt/ZuvorEntryQt.h"
#include "AppVEDariruZozod/qt/ZuvorMainQt.h"
#include "AppVEDariruZozod/qt/ZuvorTreeQt.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntryPasses.h"
#include "LibGui/qt/ZQFormItemQt.h"
#include "LibGui/qt/ZQFormQt.h"
#include "LibGui/qt/ZQPremiumLoadQt.h"
#include "LibGui/qt/ZQQtApp.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTextBrowser>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QtTest>
#include <functional>
#include <memory>

namespace ZQTarvel {
namespace mainrun {

// Runs step once the condition holds, looking every 10 ms; after 60 s it
// runs anyway, so that the checks after it fail rather than the run hang.
inline void when(std::function<bool()> ready, std::function<void()> step, int tries = 6000)
{
    QTimer::singleShot(10, [ready, step, tries] {
        if (ready() || tries == 0)
            step();
        else
            when(ready, step, tries - 1);
    });
}

template <class Dialog>
Dialog* shown_modal()
{
    Dialog* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

inline ZuvorMainQt* loaded_window(AppZuvor* app)
{
    ZuvorMainQt* window = app->main_window();
    return window && window->zuvor().is_loaded() && window->started() ? window : nullptr;
}

inline bool click_text(QWidget* in, const QString& text)
{
    for (QPushButton* b : in->findChildren<QPushButton*>())
        if (b->text().remove('&') == text && b->isVisible()) {
            QTest::mouseClick(b, Qt::LeftButton);
            return true;
        }
    return false;
}

// The program's own start with the arguments; inLoop runs once its loop does.
[[nodiscard]] inline int run_program(std::function<void(AppZuvor*)> inLoop,
                                     const QStringList& args = {"vedariruzozod"})
{
    TestArgs a(args);
    int argc = a.argc();
    return ZQQtApp::run_program(argc, a.argv(), [inLoop](int& count, char** argv, ZQQtApp& qtApp) {
        AppZuvor* app = new AppZuvor(count, argv, qtApp);
        QTimer::singleShot(0, [app, inLoop] { inLoop(app); });
        return std::unique_ptr<ZQApplicationQt>(app);
    });
}

// The first start in a fresh home: a new file from the set-up wizard, the welcome closed.
inline void answer_first_start()
{
    when([] { return shown_modal<ZQPremiumLoadQt>() != nullptr; },
         [] {
             ZQPremiumLoadQt* wizard = shown_modal<ZQPremiumLoadQt>();
             QTest::mouseClick(wizard->findChild<QPushButton*>("initNewButton"), Qt::LeftButton);
             when([] { return shown_modal<WelcomeQt>() != nullptr; },
                  [] { (void)click_text(shown_modal<WelcomeQt>(), "Start"); });
         });
}

// Types over a field of the editor's details form.
inline bool type_over(ZuvorEntryQt* editor, const char* item, const QString& text)
{
    ZQFormQt* form = editor->findChild<ZQFormQt*>("variableForm");
    ZQFormItemQt* formItem = form ? form->find_item(item) : nullptr;
    QLineEdit* edit = formItem ? qobject_cast<QLineEdit*>(formItem->field_widget()) : nullptr;
    if (!edit)
        return false;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
    return true;
}

// The action that opens the entry editor (through the create-entry list
// when it asks, its first kind taken), the fields given typed and Ok
// pressed; returns once the dialogs are gone. False when a field was missing.
inline bool add_in_editor(QAction* action, const QString& title, const QString& duration, const QString& due)
{
    auto typed = std::make_shared<bool>(false);
    when([] { return shown_modal<CreateEntryQt>() || shown_modal<ZuvorEntryQt>(); },
         [=] {
             if (CreateEntryQt* create = shown_modal<CreateEntryQt>()) {
                 ZQTreeWidgetQt* list = create->findChild<ZQTreeWidgetQt*>("createList");
                 if (QTreeWidgetItem* first = list ? list->topLevelItem(0) : nullptr)
                     QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                       list->visualItemRect(first).center());
             }
             when([] { return shown_modal<ZuvorEntryQt>() != nullptr; },
                  [=] {
                      ZuvorEntryQt* editor = shown_modal<ZuvorEntryQt>();
                      if (!editor)
                          return;
                      *typed = type_over(editor, "Title", title) &&
                               (duration.isEmpty() || type_over(editor, "Duration", duration)) &&
                               (due.isEmpty() || type_over(editor, "Due_Date", due));
                      if (!click_text(editor, "Ok"))
                          editor->close();
                  });
         });
    action->trigger();
    (void)QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 60000);
    return *typed;
}

// The action, with every question it asks answered by the button of that
// text; returns once the dialogs are gone. True when it asked.
inline bool trigger_answered(QAction* action, const QString& answer)
{
    auto asked = std::make_shared<bool>(false);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [asked, answer] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            if (!box->isVisible())
                return;
            const bool answered = click_text(box, answer);
            *asked = *asked || answered;
            if (!answered)
                box->close();
        }
    });
    watch.start(20);
    action->trigger();
    (void)QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 60000);
    return *asked;
}

inline ZuvorEntry* find_entry(Zuvor& zuvor, const QString& title)
{
    for (int i = 0; i < zuvor.object_count(); ++i)
        if (ZuvorEntry* e = dynamic_cast<ZuvorEntry*>(zuvor.object_at(i)))
            if (e->state() != 'D' && QString::fromStdString(e->summary()) == title)
                return e;
    return nullptr;
}

// A user's click on the entry's row in the main window's tree, once the
// tree shows it (a new entry's row comes with the next update).
inline bool click_row(ZuvorMainQt* window, const QString& title)
{
    QTreeWidgetItem* row = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            ZuvorEntry* e = find_entry(window->zuvor(), title);
            row = e ? window->treeView->find_item(e->make_id(-1)) : nullptr;
            return row != nullptr;
        },
        20000);
    if (!row)
        return false;
    window->treeView->scrollToItem(row);
    QTest::mouseClick(window->treeView->viewport(), Qt::LeftButton, Qt::NoModifier,
                      window->treeView->visualItemRect(row).center());
    return true;
}

// Nothing of the program's own is under way: no run of the passes, no
// refresh of the values, no recalculation nor its result waiting.
inline bool window_idle(ZuvorMainQt* window)
{
    Zuvor& zuvor = window->zuvor();
    RecalculateMgr& manager = zuvor.get_recalculate_mgr();
    return !manager.entry_passes().whole_under_way() && !zuvor.values_under_way() && manager.recalc_state() == 0 &&
           !manager.has_result() && !manager.is_adopting() && !QApplication::activeModalWidget();
}

// Each row of a tree: its depth, texts and colour.
inline QStringList tree_rows(QTreeWidget* tree)
{
    QStringList out;
    QTreeWidgetItemIterator it(tree);
    for (; *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            ++depth;
        QStringList cells;
        for (int c = 0; c < tree->columnCount(); ++c)
            cells << (*it)->text(c);
        out << QString(depth * 2, ' ') + cells.join(" | ") + " [" + (*it)->foreground(0).color().name() + "]";
    }
    return out;
}

// The rows a tree filled now from the window's data shows, with the same
// columns and rows opened.
inline QStringList fresh_rows(ZuvorMainQt* window)
{
    ZuvorTreeQt fresh;
    for (int kind : window->treeView->columns())
        fresh.add_column(kind, false);
    fresh.m_expanded = window->treeView->m_expanded;
    if (fresh.fill(window->zuvor(), window->qt_data()) != ZQErrC_ok)
        return {"(the fill failed)"};
    return tree_rows(&fresh);
}

// Every text the widget's pages and labels show.
inline QString shown_text(QWidget* widget)
{
    QStringList out;
    for (QTextBrowser* page : widget->findChildren<QTextBrowser*>())
        if (page->isVisibleTo(widget))
            out << page->toPlainText();
    for (QLabel* label : widget->findChildren<QLabel*>())
        if (label->isVisibleTo(widget) && !label->text().isEmpty())
            out << label->text();
    return out.join("\n");
}

} // namespace mainrun
} // namespace ZQTarvel
