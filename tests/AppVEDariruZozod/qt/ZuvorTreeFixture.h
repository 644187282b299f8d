#pragma once
// The entry tree as the main window shows it, over the screen tests' zuvor.
#include "tests/AppVEDariruZozod/qt/ScreenTestZuvor.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "AppVEDariruZozod/qt/ZuvorTreeQt.h"

#include <QTreeWidgetItemIterator>
#include <QtTest/QtTest>
#include <string>

namespace ZQTarvel {

// The main window's columns, kinds 0 to 8.
inline void setup_main_tree(ZuvorTreeQt& tree)
{
    for (int kind = 0; kind <= 8; ++kind)
        tree.add_column(kind, kind == 0);
    tree.setup_columns();
    tree.resize(900, 400);
}

// The tree as the main window shows it: the nine columns, the user Ann.
struct TreeFixture
{
    explicit TreeFixture(bool withEntries = true) : t(withEntries), data(0)
    {
        data.set_user(t.ann->id());
        setup_main_tree(tree);
    }
    [[nodiscard]] int fill(const ZQIdList* select = nullptr) { return tree.fill(t.zuvor, data, select); }
    QTreeWidgetItem* row(const ZuvorEntry* e) const { return tree.find_item(ZQId(e->id())); }
    // The rows' titles in pre-order, children indented by two spaces.
    QStringList titles() const
    {
        QStringList out;
        for (QTreeWidgetItemIterator it(const_cast<ZuvorTreeQt*>(&tree)); *it; ++it)
            out << QString(2 * (ZQTreeWidgetQt::item_depth(*it) - 1), ' ') + (*it)->text(0);
        return out;
    }
    // Sixty more top-level tasks in a view of a few rows, shown and filled.
    void fill_past_the_view()
    {
        for (int i = 0; i < 60; ++i)
            t.task("Filler " + std::to_string(i), t.ann);
        tree.resize(600, 200);
        tree.show();
        QCOMPARE(fill(), ZQErrC_ok);
    }
    QTreeWidgetItem* last_top_row() const { return tree.topLevelItem(tree.topLevelItemCount() - 1); }
    void user_expands(const ZuvorEntry* e)
    {
        tree.setCurrentItem(row(e));
        QTest::keyClick(&tree, Qt::Key_Right);
    }

    ScreenTestZuvor t;
    ZuvorQtData data;
    ZuvorTreeQt tree;
};

} // namespace ZQTarvel
