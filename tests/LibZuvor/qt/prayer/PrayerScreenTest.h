#pragma once
// Fixtures of the prayer screens' tests: a zuvor with prayer types,
// shortcuts, groups and people.
#include "tests/LibZuvor/qt/ZuvorScreenTest.h"
#include "LibZuvor/zuvor/ZQDGroup.h"
#include "LibZuvor/zuvor/ZQDPerson.h"
#include "LibZuvor/zuvor/ZQPersonMgr.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerShortcut.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerType.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerData.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerMgr.h"
#include "LibDatabase/db/ZQDBIndex.h"
#include "LibDatabase/db/ZQDBTransaction.h"
#include "LibGui/qt/ZQAnimatedQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQMainWindowQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QtTest/QtTest>

#include <string>
#include <vector>

namespace ZQTarvel {

struct PrayerZuvor : ScreenZuvor {
    ZQPrayerMgr& prayers() const { return db->prayer_mgr(); }
    ZQDPrayerType* add_type(const std::string& name)
    {
        ZQDPrayerType* type = nullptr;
        if (error_is_failure(prayers().new_prayer_type(type)))
            return nullptr;
        type->set_name(name);
        // The first type is the default one, as the manager's refresh makes it.
        if (!prayers().find_prayer_type(prayers().prayer_data().default_type()))
            prayers().prayer_data().set_default_type(type->id());
        return type;
    }
    ZQDPrayerShortcut* add_shortcut(const std::string& name, ZQDPrayerType* listedBy = nullptr)
    {
        ZQDPrayerShortcut* s = nullptr;
        if (error_is_failure(prayers().new_shortcut(s)))
            return nullptr;
        s->set_name(name);
        if (listedBy)
            listedBy->add_shortcut(s->id());
        return s;
    }
    // Not deleted: a deleted object keeps its place until the next save.
    bool live_shortcut(int id) const
    {
        const ZQDPrayerShortcut* s = prayers().find_shortcut(id);
        return s && s->state() != 'D';
    }
    ZQDGroup* add_group(const std::string& name)
    {
        std::unique_ptr<ZQDBObject> g(new ZQDGroup());
        ZQDGroup* added = static_cast<ZQDGroup*>(g.get());
        added->set_summary(name);
        return db->add_object(g, db.get(), "g", "g", -1, std::string()) == ZQErrC_ok ? added : nullptr;
    }
    ZQDPerson* add_person(const std::string& name)
    {
        ZQDPerson* p = nullptr;
        return db->person_mgr().add_person(p, name) == ZQErrC_ok ? p : nullptr;
    }
    int shortcut_count() const { return prayers().prayer_data().shortcuts().count(); }
    bool commit() { return db->write_session("Fixture") == ZQErrC_ok; }
    // The names of the transactions after the first ones, oldest first.
    QStringList operations_after(int first) const
    {
        QStringList out;
        const ZQDBIndex& journal = db->journal();
        for (int i = first; i < journal.count(); ++i)
            out << QString::fromStdString(journal.transaction_at(i)->operation());
        return out;
    }
    int operation_count() const { return db->journal().count(); }
};

// A window with a page stack, as the planner's: the pages opened from it
// stand side by side and close with their child when marked so.
class StackWindow : public ZQMainWindowQt
{
public:
    ZQWidgetMgrQt* stack;
    StackWindow()
    {
        stack = new ZQWidgetMgrQt;
        QHBoxLayout* layout = new QHBoxLayout(stack);
        layout->setContentsMargins(0, 0, 0, 0);
        ZQWidgetQt* main = new ZQWidgetQt(stack);
        main->setObjectName("mainPage");
        layout->addWidget(main);
        setCentralWidget(stack);
    }
    QWidget* top() const { return stack->top_page(); }
    // No page sliding: the stack holds mouse clicks back while one slides.
    bool settled() const
    {
        for (int i = 0; i < stack->page_count(); ++i)
            if (stack->animated_at(i)->m_animation.state() == QAbstractAnimation::Running)
                return false;
        return true;
    }
};

// What the prayer screens' tests do on a form as the user does; a test
// takes them in with "using namespace ZQTarvel::PrayerTest".
namespace PrayerTest {

inline QLineEdit* field(QWidget* d, const char* name)
{
    return d->findChild<QLineEdit*>(name);
}
inline QLabel* label(QWidget* d, const char* name)
{
    return d->findChild<QLabel*>(name);
}
// The bar button whose tool tip begins with the text.
inline void press(QWidget* d, const char* tipStart)
{
    QPushButton* b = bar_button(d, tipStart);
    QVERIFY2(b, tipStart);
    QTest::mouseClick(b, Qt::LeftButton);
}
inline void ok(QWidget* d)
{
    press(d, "Save your");
}
inline void cancel(QWidget* d)
{
    press(d, "Throw away");
}
// Picks the entry as the user does: the arrow keys on the closed box.
inline void pick(ZQComboBoxQt* box, const QString& text)
{
    box->setFocus();
    const int target = box->findText(text);
    QVERIFY(target >= 0);
    while (box->currentIndex() < target)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > target)
        QTest::keyClick(box, Qt::Key_Up);
}
inline void click_row(ZQTreeWidgetQt* list, int row)
{
    QTreeWidgetItem* item = list->topLevelItem(row);
    QVERIFY(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
}

} // namespace PrayerTest

} // namespace ZQTarvel
