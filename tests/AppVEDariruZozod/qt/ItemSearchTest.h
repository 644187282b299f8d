#pragma once
// Steps of the entry picker's tests: the picker found once it is the modal
// window, its rows clicked, its bar pressed, and its answers as a caller gets them.
#include "tests/support/screen/ZQModalStep.h"
#include "AppVEDariruZozod/qt/ItemSearchQt.h"
#include "LibGui/qt/ZQButtonQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "AppVEDariruZozod/qt/ZuvorTreeQt.h"

#include <QLabel>
#include <QtTest/QtTest>
#include <vector>

namespace ZQTarvel {

// A user's click on the entry's row; false when the tree has no such row.
inline bool click_entry_row(ZuvorTreeQt* tree, int id)
{
    QTreeWidgetItem* row = tree->find_item(ZQId(id));
    if (!row)
        return false;
    tree->scrollToItem(row);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(row).center());
    return true;
}

// The picker's bar button whose tool tip starts so.
inline ZQButtonQt* picker_button(ItemSearchQt* picker, const QString& tip)
{
    for (ZQButtonQt* b : picker->findChildren<ZQButtonQt*>())
        if (b->toolTip().startsWith(tip))
            return b;
    return nullptr;
}

inline void press_ok(ItemSearchQt* picker)
{
    QTest::mouseClick(zq_bar_button(picker, "Ok"), Qt::LeftButton);
}

// The next picker to show: its refused ids, then the entry picked (-1: Cancel).
inline void answer_next_picker(int id, std::vector<int>* excluded = nullptr)
{
    zq_when_modal_shown<ItemSearchQt>([id, excluded](ItemSearchQt* p) {
        if (excluded)
            *excluded = p->excluded();
        if (id < 0) {
            QTest::mouseClick(zq_bar_button(p, "Cancel"), Qt::LeftButton);
            return;
        }
        QVERIFY(click_entry_row(p->item_list(), id));
        press_ok(p);
        if (p->isVisible())
            p->close_dialog(-1, true);
    });
}

// The next message box's title and text, then it is closed.
struct MessageSeen
{
    QString title;
    QString text;
    int count = 0;
    void expect()
    {
        zq_when_modal_shown<ZQMessageBoxQt>([this](ZQMessageBoxQt* box) {
            title = box->windowTitle();
            if (QLabel* label = box->findChild<QLabel*>("messageField"))
                text = label->text();
            ++count;
            box->close();
        });
    }
};

} // namespace ZQTarvel
