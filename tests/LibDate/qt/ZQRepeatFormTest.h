#pragma once
// Shared by the repeat form, repeat dialog and slot editor tests: owners of
// each kind, rules made the way their owners make them, and typing.
#include "ZQCalendarViewTest.h"
#include "container/ZQIdString.h"
#include "date/ZQDateRepeat.h"
#include "date/ZQRepeatConfig.h"

#include <QLineEdit>
#include <QtTest/QtTest>

namespace ZQTarvel {

// An owner with a work mode (1 one date, 2 start and end, 3 start-after and
// due), whether it takes times of day, and whether it offers work-day rules.
class TestRepeatOwner : public ZQRepeatConfig
{
public:
    TestRepeatOwner(int mode, bool times, bool workDays) : m_caps(mode + (times ? 0 : 8)), m_workDays(workDays) {}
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
    static const TestRepeatOwner owner(3, true, true);
    return owner;
}
inline const TestRepeatOwner& test_appointment_owner()
{
    static const TestRepeatOwner owner(2, true, true);
    return owner;
}
inline const TestRepeatOwner& test_single_owner()
{
    static const TestRepeatOwner owner(1, true, false);
    return owner;
}
inline const TestRepeatOwner& test_timeless_owner()
{
    static const TestRepeatOwner owner(1, false, false);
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
    rule.set_config(owner);
    return rule;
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

} // namespace ZQTarvel
