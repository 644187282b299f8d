#pragma once
// Fixtures of the finance window's tests: the window on the finance screens'
// zuvor, shown at a width and started, its actions and list by name, and
// the journal's last operations.
#include "tests/LibZuvor/qt/ModuleMainTest.h"
#include "tests/LibZuvor/qt/finance/FinanceScreenTest.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "LibCore/param/ZQParam.h"
#include "LibDatabase/db/ZQDBIndex.h"
#include "LibDatabase/db/ZQDBTransaction.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/finance/ZQFinanceMainQt.h"

#include <QAction>
#include <QtTest/QtTest>

#include <algorithm>
#include <memory>

namespace ZQTarvel {

struct FinanceMainRun : FinanceScreenRun {
    std::unique_ptr<ZQFinanceMainQt> window;

    // The window on the zuvor, shown at the size and started.
    bool open_window(int width = 1200, int height = 760)
    {
        return open_module_window(window, db(), "ZQFinanceMainQt", width, height) && window->width() == width;
    }
    void close_window() { window.reset(); }
    // Begun with a groceries expense from Bank to Food, uncommitted; its id.
    bool begin_with_groceries(int& groceries)
    {
        if (!begin())
            return false;
        ZQDTransaction* t =
            zuvor.transaction('E', "Groceries", 42.5, screen_test_at(9), bank->id(), food->id(), "Market");
        groceries = t ? t->id() : -1;
        return t != nullptr;
    }

    QAction* act(const char* name) const { return window->findChild<QAction*>(name); }
    ZQTreeWidgetQt* list() const { return window->account_list(); }
    // A click on the list's row of the id, as the user selects.
    bool select(int id) const
    {
        ZQTreeWidgetQt* tree = list();
        QTreeWidgetItem* row = tree->find_item(ZQId(id, -1, -1));
        if (!row)
            return false;
        tree->scrollToItem(row);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(row).center());
        return window->selection() == id;
    }
    // Nothing selected, through the list's own selection.
    void select_none() const
    {
        list()->clearSelection();
        QCoreApplication::processEvents();
    }
    int journal_count() const { return db()->journal().count(); }
    QStringList operations(int last) const
    {
        QStringList out;
        const ZQDBIndex& journal = db()->journal();
        for (int i = std::max(0, journal.count() - last); i < journal.count(); ++i)
            out << QString::fromStdString(journal.transaction_at(i)->operation());
        return out;
    }
    // Nothing changed is left out of a commit: a probe commit writes nothing.
    bool nothing_pending() const
    {
        const int before = journal_count();
        return db()->write_session("Probe") == ZQErrC_ok && journal_count() == before;
    }
};

// A picture of the widget; under a scale factor the name says which.
inline bool finance_picture(QWidget* widget, QString name)
{
    name.replace(", ", "-").replace(' ', '_');
    const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
    return zq_save_screen(widget, scale.isEmpty() ? name : name + "-" + QString::fromLatin1(scale));
}

// An action's enabled state and its two tips, as one text for a comparison.
inline QString action_state(const QAction* a)
{
    return QString(a->isEnabled() ? "on" : "off") + "|" + a->text() + "|" + a->toolTip() + "|" + a->statusTip();
}

} // namespace ZQTarvel
