/*
 * Fills a zuvor in dependency order: the time type, then a resource, then the calendar defaults
 * that refer to the time type. Entries made afterwards take their calculated person and time type
 * ids from that same resource and time type, so no recalculation is run here to fill them in.
 * Objects reach the store through a unique_ptr, while raw pointers to them are kept for later use.
 */
#pragma once
// A planner zuvor for the planning tests, on the test's own ZQTestClock: the
// time type "Work", one resource and the default calendar (Monday to Friday,
// 09:00-17:00 Work); tasks and appointments made by title.
#include "tests/support/ZQTestSupport.h"
#include "tests/AppVEDariruZozod/zuvor/EntryTestDb.h"
#include "tests/AppVEDariruZozod/zuvor/PlanTestTime.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibObject/object/ZQSerialisation.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPriority.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QtTest/QtTest>
#include <cstdint>
#include <memory>
#include <string>

namespace ZQTarvel {

class PlanZuvor
{
public:
    // Without the time type m_work stays null: the calendar defaults are created with a null type
    // and entries get -1 as their time type id.
    explicit PlanZuvor(bool withTimeType = true)
    {
        if (withTimeType) {
            std::unique_ptr<ZQDBObject> type(new TimeType);
            m_work = static_cast<TimeType*>(type.get());
            m_work->set_name("Work");
            add(type, ZuvorTimeTypeTag);
        }
        m_resource = add_resource();
        ZQ_EXPECT_OK(zuvor.edit_calendar().create_defaults(CalendarDefaults::ZuvorCalendar, m_work));
    }

    Resource* add_resource()
    {
        std::unique_ptr<ZQDBObject> person(new Resource);
        // Taken before the add, which receives the unique_ptr by reference and may leave it empty.
        Resource* resource = static_cast<Resource*>(person.get());
        add(person, ZuvorResourceTag);
        return resource;
    }

    // A task (or another kind) under parent, the top level for null.
    ZuvorEntry* entry(const std::string& title, char kind = ZQKindTask, ZuvorEntry* parent = nullptr)
    {
        ZuvorEntry* e = add_test_entry(zuvor, parent ? static_cast<ZQDBObject*>(parent) : &zuvor, title, kind);
        if (!e)
            return nullptr;
        e->person_pair().calc = m_resource->id();
        e->time_type_pair().calc = m_work ? m_work->id() : -1;
        return e;
    }
    ZuvorEntry* task(const std::string& title, int hours, const ZQDate& startAfter, const ZQDate& due,
                     double priority = 0.0, ZuvorEntry* parent = nullptr)
    {
        ZuvorEntry* e = entry(title, ZQKindTask, parent);
        // Durations count seconds, so 2 hours are stored as 2 * 3600 = 7200.
        e->duration_pair().orig.set_duration(ZQDuration(hours * PlanHour));
        e->get_due().set_start_after(startAfter);
        e->get_due().set_due(due);
        set_priority(e, priority);
        return e;
    }
    ZuvorEntry* appointment(const std::string& title, const ZQDate& start, const ZQDate& end)
    {
        ZuvorEntry* e = entry(title, ZQKindEvent);
        e->get_time().set_time_slot(ZQDateSlot(start, end, false));
        return e;
    }
    // A task of an hour from Monday 1 June 09:00, due Wednesdays at 17:00
    // every week.
    ZuvorEntry* weekly_task(const std::string& title)
    {
        // 3 June 2026 is a Wednesday, so the first due date already matches the rule set below:
        // day 3, at 17 * 3600 = 61200 seconds into the day.
        ZuvorEntry* e = task(title, 1, june(1, 9), june(3, 17));
        ZQDateRepeat& rule = e->repeat();
        // An empty rule always prepares.
        (void)rule.set_config(e);
        rule.set_type(ZQDateRepeat::Weeks);
        rule.set_interval(1);
        rule.set_days({3});
        rule.set_times({ZQDuration(17 * PlanHour)});
        return e;
    }
    void set_priority(ZuvorEntry* e, double priority)
    {
        // The calculated value must be in place before finish_priority runs on the entry.
        e->priority_pair().calc = priority;
        QCOMPARE(e->get_priority().finish_priority(zuvor), ZQErrC_ok);
    }

    Zuvor zuvor;
    TimeType* m_work = nullptr;
    Resource* m_resource = nullptr;

private:
    // On failure QVERIFY returns from this function only; the caller carries on with the test
    // already marked as failed.
    void add(std::unique_ptr<ZQDBObject>& object, const char* tag)
    {
        QVERIFY(!error_is_failure(zuvor.add_object(object, &zuvor, tag, "", -1, "")));
    }
};

} // namespace ZQTarvel
