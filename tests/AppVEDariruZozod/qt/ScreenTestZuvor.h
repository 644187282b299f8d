#pragma once
// A zuvor for the planner's screen tests, under the display tests' fixed
// clock (Wednesday 2026-06-10 12:00 UTC): two people, Ann (the user) and
// Bob, and entries of every kind. "Project Alpha" groups a task of Ann's, a
// finished task, an appointment of Bob's and the sub-project "Later", whose
// only task cannot start before July.
#include "tests/AppVEDariruZozod/zuvor/DisplayTestZuvor.h"
#include "AppVEDariruZozod/zuvor/EntryBaseline.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"

#include "tests/support/screen/ZQScreenShot.h"

#include <QIcon>

namespace ZQTarvel {

struct ScreenTestZuvor : DisplayTestZuvor
{
    explicit ScreenTestZuvor(bool withEntries = true)
    {
        ann = person("Ann");
        bob = person("Bob");
        if (withEntries)
            build();
    }

    ZuvorEntry* task(const std::string& title, Resource* who, ZuvorEntry* parent = nullptr, double hours = 2)
    {
        ZuvorEntry* e = entry(title, ZQKindTask, parent, who ? who->id() : -1);
        e->duration_pair().orig.set_duration(ZQDuration(static_cast<int>(hours * 3600)));
        e->get_due().set_due(day2026(6, 19, 17));
        return e;
    }

    void build()
    {
        project = entry("Project Alpha", ZQKindObject);
        design = task("Design the hull", ann, project, 6);
        built = task("Order the timber", ann, project, 1);
        review = entry("Review with the yard", ZQKindEvent, project, bob->id());
        review->get_time().set_time_slot(ZQDateSlot(day2026(6, 11, 14), day2026(6, 11, 15), false));
        later = entry("Later", ZQKindObject, project);
        ship = task("Launch", ann, later, 3);
        ship->get_due().set_start_after(day2026(7, 1, 9));
        diary = entry("Diary", ZQKindJournal);
        carol = entry("Carol Vance", ZQKindPerson);
        office = entry("Yard office", ZQKindAddress);
        harbour = entry("Harbour", ZQKindPlace);
        call = task("Call the surveyor", bob, nullptr, 11);
        complete(*built);
        QVERIFY(recalculate());
        ship->start_pair().calc = day2026(7, 1, 9);
        // What the recalculation judges, set as the tests want it.
        call->set_alert_state(4, false);
        call->get_baseline().set_duration(ZQDuration(10 * 3600));
        QCOMPARE(call->get_baseline().evaluate(ZQDuration(11 * 3600), ZQDuration(), ZQDate(ZQDate::EndOfTime),
                                               ZQDuration(), ZQDateSlot()),
                 0);
        QCOMPARE(call->get_baseline().overall_state(), 4);
    }

    Resource* ann = nullptr;
    Resource* bob = nullptr;
    ZuvorEntry* project = nullptr;
    ZuvorEntry* design = nullptr;
    ZuvorEntry* built = nullptr;
    ZuvorEntry* review = nullptr;
    ZuvorEntry* later = nullptr;
    ZuvorEntry* ship = nullptr;
    ZuvorEntry* diary = nullptr;
    ZuvorEntry* carol = nullptr;
    ZuvorEntry* office = nullptr;
    ZuvorEntry* harbour = nullptr;
    ZuvorEntry* call = nullptr;
};

// Icons loaded once and handed out by copy share their key.
inline bool same_icon(const QIcon& a, const QIcon& b)
{
    return a.cacheKey() == b.cacheKey();
}

// The screens/ picture of the widget; under a scale factor the name says which.
inline bool save_screen(QWidget* widget, const QString& name)
{
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR");
    return zq_save_screen(widget, scale.isEmpty() ? name : name + "_x" + QString(scale).replace('.', '_'));
}

} // namespace ZQTarvel
