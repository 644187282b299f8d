// The repeat editor form on the GUI thread, for every repeat type: the type
// switch (from a Weeks rule), the details page and Create Sequence, both at
// the 200-occurrence cap (a Repeat Until date decades away). Target 50 ms
// each. Run offscreen, ideally on a quiet core.
#include "bench/BenchTiming.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQRepeatConfig.h"
#include "LibObject/object/ZQId.h"
#include "LibDate/qt/ZQDateRepeatFormQt.h"

#include <QApplication>
#include <QTreeWidget>
#include <cstdio>
#include <functional>
#include <vector>

using namespace ZQTarvel;

namespace {

const int Rounds = 9;
const double TargetMs = 50;

class TaskOwner : public ZQRepeatConfig
{
public:
    int capabilities() const override { return 3; }
    bool offers_work_days() const override { return true; }
};

const TaskOwner owner;
const ZQDateSlot item(ZQDate(2026, 11, 17, 9, 0, 0, 0, 0), ZQDate(2026, 11, 17, 17, 0, 0, 0, 0), true);
const ZQDate farEnd(2090, 0, 0, 0, 0, 0, 0, 0);

ZQDateRepeat weeks_rule()
{
    ZQDateRepeat rule;
    rule.set_type(ZQDateRepeat::Weeks);
    // The bench times these steps; their results are checked by the tests.
    (void)rule.set_config(&owner);
    rule.set_days({1, 3, 5});
    rule.set_times({ZQDuration(9 * 3600), ZQDuration(17 * 3600)});
    rule.set_end(farEnd, false);
    return rule;
}

// A rule of the type with enough occurrences to reach the cap.
ZQDateRepeat rule_of(int type)
{
    ZQDateRepeatFormQt form;
    (void)form.set_repeat(weeks_rule(), &owner, item, true);
    form.type_changed(ZQId(type));
    ZQDateRepeat rule = form.get_repeat();
    if (type == ZQDateRepeat::SetDates) {
        std::vector<ZQDate> dates;
        for (int i = 0; i < 250; ++i)
            dates.push_back(item.end() + ZQDuration(i + 1, 0, 0));
        rule.set_dates(dates);
    }
    // Four days a year, so that the cap comes before the range's end.
    if (type == ZQDateRepeat::Years)
        rule.set_days({date_repeat_month_code(0, 0), date_repeat_month_code(0, 3), date_repeat_month_code(0, 6),
                       date_repeat_month_code(0, 9)});
    rule.set_end(farEnd, false);
    return rule;
}

// The step's result, to show that it reached the cap: the occurrences
// listed or counted (-1 for none).
int listed_rows(ZQDateRepeatFormQt& form)
{
    return form.findChild<QTreeWidget*>("slotList")->topLevelItemCount();
}

void measure(const char* what, int type, const std::function<void(ZQDateRepeatFormQt&)>& prepare,
             const std::function<void(ZQDateRepeatFormQt&)>& step)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    int result = -1;
    for (int r = 0; r < Rounds; ++r) {
        ZQDateRepeatFormQt form;
        form.resize(468, 504);
        form.show();
        QObject::connect(&form, &ZQDateRepeatFormQt::create_sequence_sig, [&result](int count) { result = count; });
        prepare(form);
        QCoreApplication::processEvents();
        const double c0 = bench_cpu_ms();
        const BenchClock::time_point t0 = BenchClock::now();
        step(form);
        QCoreApplication::processEvents();
        wall.push_back(bench_ms_since(t0));
        cpu.push_back(bench_cpu_ms() - c0);
        if (result < 0 && listed_rows(form) > 0)
            result = listed_rows(form);
    }
    double worst = 0;
    for (double w : wall)
        worst = std::max(worst, w);
    const double median = bench_median(wall);
    std::printf("%-16s %-14s median %7.1f ms (cpu %7.1f ms), worst %7.1f ms, %3d occurrences%s\n", what,
                ZQDateRepeat::type_name().name_at(type).c_str(), median, bench_median(cpu), worst, result,
                median > TargetMs ? "  OVER 50 ms" : "");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    for (int type = 0; type <= 8; ++type) {
        measure(
            "type switch", type, [](ZQDateRepeatFormQt& f) { (void)f.set_repeat(weeks_rule(), &owner, item, true); },
            [type](ZQDateRepeatFormQt& f) { f.type_changed(ZQId(type)); });
        const ZQDateRepeat rule = rule_of(type);
        measure(
            "details page", type, [&rule](ZQDateRepeatFormQt& f) { (void)f.set_repeat(rule, &owner, item, true); },
            [](ZQDateRepeatFormQt& f) { f.details_pressed(); });
        measure(
            "create sequence", type, [&rule](ZQDateRepeatFormQt& f) { (void)f.set_repeat(rule, &owner, item, true); },
            [](ZQDateRepeatFormQt& f) { f.create_sequence(); });
    }
    return 0;
}
