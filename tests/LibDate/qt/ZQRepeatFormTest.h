#pragma once
// Shared by the repeat form, repeat dialog and slot editor tests: owners of
// each kind, rules made the way their owners make them, and typing.
#include "tests/LibDate/qt/ZQCalendarViewTest.h"
#include "LibObject/container/ZQIdString.h"
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQRepeatConfig.h"

#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibDate/qt/ZQDateRepeatFormQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QtTest/QtTest>

#include <memory>

namespace ZQTarvel {

// Whether an owner takes times of day, and whether it offers work-day rules.
enum class RepeatOwner { Times = 1, WorkDays = 2 };
ZQ_FLAGS(RepeatOwner)

// An owner with a work mode (1 one date, 2 start and end, 3 start-after and
// due), whether it takes times of day, and whether it offers work-day rules.
class TestRepeatOwner : public ZQRepeatConfig
{
public:
    TestRepeatOwner(int mode, ZQFlags<RepeatOwner> use)
        : m_caps(mode + (use.has(RepeatOwner::Times) ? 0 : 8)), m_workDays(use.has(RepeatOwner::WorkDays))
    {}
    int capabilities() const override { return m_caps; }
    bool offers_work_days() const override { return m_workDays; }
    ZQIdString calendar_names() const override
    {
        ZQIdString names;
        if (m_workDays) {
            names.add(ZQId(-1), "<Default> (Own Work Time)");
            names.add(ZQId(7), "Office");
            names.add(ZQId(12), "Weekends");
        }
        return names;
    }

private:
    int m_caps;
    bool m_workDays;
};

inline const TestRepeatOwner& test_task_owner()
{
    static const TestRepeatOwner owner(3, RepeatOwner::Times | RepeatOwner::WorkDays);
    return owner;
}
inline const TestRepeatOwner& test_appointment_owner()
{
    static const TestRepeatOwner owner(2, RepeatOwner::Times | RepeatOwner::WorkDays);
    return owner;
}
inline const TestRepeatOwner& test_single_owner()
{
    static const TestRepeatOwner owner(1, RepeatOwner::Times);
    return owner;
}
inline const TestRepeatOwner& test_timeless_owner()
{
    static const TestRepeatOwner owner(1, ZQFlags<RepeatOwner>());
    return owner;
}

// "task", "appointment", "single", "timeless" or "none".
inline const ZQRepeatConfig* test_owner(const QString& name)
{
    if (name == "task")
        return &test_task_owner();
    if (name == "appointment")
        return &test_appointment_owner();
    if (name == "single")
        return &test_single_owner();
    if (name == "timeless")
        return &test_timeless_owner();
    return nullptr;
}

// A rule of the type, fitted to the owner as the owner's editor hands it in.
inline ZQDateRepeat test_rule(int type, const ZQRepeatConfig* owner, int interval = 1)
{
    ZQDateRepeat rule;
    rule.set_type(type);
    if (rule.has_interval() && type != ZQDateRepeat::HMS)
        rule.set_interval(interval);
    // An empty rule always prepares.
    (void)rule.set_config(owner);
    return rule;
}

// A task due on Friday 18 December 2026 at 17:00, to start after 9:00 that day.
inline ZQDateSlot test_task_slot()
{
    return ZQDateSlot(test_day(2026, 12, 18, 9), test_day(2026, 12, 18, 17), true);
}

inline ZQDuration test_hm(int hour, int minute = 0)
{
    return ZQDuration(hour * 3600 + minute * 60);
}

// What a user does to replace a field's text: select it all, type over it.
inline void test_type_over(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

// A repeat form of its designed size, shown, found into by object name.
struct TestRepeatForm {
    std::unique_ptr<ZQDateRepeatFormQt> form{new ZQDateRepeatFormQt};

    TestRepeatForm()
    {
        form->resize(468, 504);
        form->show();
    }
    template <class T = QWidget>
    T* find(const char* name) const
    {
        T* w = form->findChild<T*>(name);
        if (!w)
            qWarning("no widget %s", name);
        return w;
    }
    ZQLineEditQt* field(const char* name) const { return find<ZQLineEditQt>(name); }
    QString text(const char* name) const { return field(name)->text(); }
    // The labels of the summary rows that show, top to bottom.
    QString rows() const
    {
        static const char* const labels[] = {"repeatLabel", "everyLabel",    "onLabel",       "atLabel",
                                             "forLabel",    "openLabel",     "repStartLabel", "repDueLabel",
                                             "startRepLabel", "endRepLabel", "excludeLabel"};
        QStringList shown;
        for (const char* name : labels)
            if (find<QLabel>(name)->isVisibleTo(form.get()))
                shown << find<QLabel>(name)->text();
        return shown.join("|");
    }
    // The type chosen as a user chooses it in the list.
    void choose_type(const QString& name)
    {
        ZQComboBoxQt* combo = find<ZQComboBoxQt>("repeatCombo");
        const int index = combo->findText(name);
        QVERIFY2(index >= 0, qPrintable(name));
        combo->setCurrentIndex(index);
    }
    QWidget* page() const { return find<QStackedWidget>("stackedWidget")->currentWidget(); }
    // Presses the inline button of a summary field, as a user does.
    void press_inline(const char* name) const
    {
        ZQLineEditQt* edit = field(name);
        QVERIFY2(edit->icon_button() && edit->icon_button()->isVisibleTo(form.get()), name);
        QTest::mouseClick(edit->icon_button(), Qt::LeftButton);
    }
    void click(const char* name) const
    {
        QAbstractButton* b = find<QAbstractButton>(name);
        QVERIFY2(b && b->isVisibleTo(form.get()), name);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void load(const ZQDateRepeat& rule, const ZQRepeatConfig* owner, const ZQDateSlot& slot = ZQDateSlot(),
              bool sequence = true)
    {
        QCOMPARE(form->set_repeat(rule, owner, slot, sequence), int(ZQErrC_ok));
    }
};

// The row of the tree whose last column reads the text, or null.
inline QTreeWidgetItem* test_row(QTreeWidget* tree, const QString& text)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(tree->columnCount() - 1) == text)
            return tree->topLevelItem(i);
    return nullptr;
}

// A press on the row's tick (column 0), or on its text.
inline void test_press_row(QTreeWidget* tree, QTreeWidgetItem* row, int column = 0)
{
    QVERIFY(row);
    tree->scrollToItem(row);
    const QRect r = tree->visualItemRect(row);
    const int x = tree->header()->sectionViewportPosition(column) + 4;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, r.center().y()));
}

// The last column's texts of the tree's rows.
inline QStringList test_rows(const QTreeWidget* tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(tree->columnCount() - 1);
    return out;
}

} // namespace ZQTarvel
