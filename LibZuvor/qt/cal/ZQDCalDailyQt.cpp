/*
 * Edits which targets belong to the exercise categories "Daily" and "Day so far" through two tick
 * lists. do_update_display fills both lists from the manager's targets and notes the ids in
 * m_listed. save_changes walks those same ids and rewrites the two categories from the ticks, so
 * it acts on what was last displayed. It then has the manager bring the inputs in line with the
 * changed targets.
 */
#include "LibZuvor/qt/cal/ZQDCalDailyQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQSelectListQt.h"
#include "LibZuvor/qt/cal/ZQCalCategoryEdit.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "ui_ZQDCalDailyQt.h"

#include <QHeaderView>

#include <algorithm>
#include <string>

namespace ZQTarvel {

namespace {

const char* const DailyCategory = "Daily";
const char* const DaySoFarCategory = "Day so far";

// The kinds a tracker records, listed whatever their categories say.
bool tracker_kind(int kind)
{
    static const int kinds[] = {180, 152, 151, 160, 170, 190, 200, 105, 107};
    return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

bool counts(const ZQDCalTarget& t, const char* category)
{
    return t.applies_to(ZQCalSide::Exercise, category);
}

} // namespace

ZQDCalDailyQt::ZQDCalDailyQt(QWidget* parent) : ZQWidgetQt(parent), m_ui(new Ui::ZQDCalDailyQt)
{
    m_ui->setupUi(this);
}

ZQDCalDailyQt::~ZQDCalDailyQt() {}

std::ostream& ZQDCalDailyQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("DailyQt", stream, indent);
    ZQWidgetQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

int ZQDCalDailyQt::set_zuvor(ZQZuvor* zuvor)
{
    m_db = zuvor;
    return ZQErrC_ok;
}

int ZQDCalDailyQt::do_update_display()
{
    if (!m_db)
        return ZQErrC_ok;
    const ZQCalMgr& mgr = m_db->cal_mgr();
    m_listed.clear();
    ZQSelectListQt* daily = m_ui->dailyList;
    ZQSelectListQt* day = m_ui->dayList;
    // Old ticks go before the refill, so the lists start from the targets' categories and not from
    // clicks that were never saved.
    daily->m_ticked.clear();
    day->m_ticked.clear();
    ZQ_CHECK(daily->begin_refill());
    ZQ_CHECK(day->begin_refill());
    for (int i = 0; i < mgr.target_count(); ++i) {
        const ZQDCalTarget* t = mgr.target_at(i);
        if (!t || t->state() == 'D')
            continue;
        const bool inDaily = counts(*t, DailyCategory);
        const bool inDay = counts(*t, DaySoFarCategory);
        // A target of another kind is listed only while it is in one of the categories: with both
        // ticks removed and saved, the next display leaves it out.
        if (!inDaily && !inDay && !tracker_kind(t->value_kind()))
            continue;
        // Ticks are kept by id number alone.
        const ZQId id(t->id(), -1, -1);
        daily->add_choice(id, t->name(), inDaily);
        day->add_choice(id, t->name(), inDay);
        m_listed.push_back(t->id());
    }
    ZQ_CHECK(daily->end_refill());
    ZQ_CHECK(day->end_refill());
    daily->resizeColumnToContents(0);
    day->resizeColumnToContents(0);
    // Each list shows its rows, up to six, before it scrolls.
    for (ZQSelectListQt* list : {daily, day}) {
        const int rows = std::min(6, list->topLevelItemCount());
        // Without rows the font height stands in for a row's, and room is kept for at least three.
        // With rows of 20 pixels, two rows reserve 60 and nine reserve 120, plus header and frame.
        const int row = rows > 0 ? list->sizeHintForRow(0) : list->fontMetrics().height();
        list->setMinimumHeight(list->header()->sizeHint().height() + row * std::max(rows, 3) + 2 * list->frameWidth() + 4);
        list->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    return ZQErrC_ok;
}

int ZQDCalDailyQt::save_changes(bool apply)
{
    if (!apply || !m_db)
        return ZQErrC_ok;
    ZQCalMgr& mgr = m_db->cal_mgr();
    const ZQIdList& daily = m_ui->dailyList->m_ticked;
    const ZQIdList& day = m_ui->dayList->m_ticked;
    for (int id : m_listed) {
        ZQDCalTarget* t = mgr.find_target(id);
        // A measurement counts whatever the category: a tick changes nothing.
        if (!t || t->kind() == 0)
            continue;
        const bool inDaily = daily.contains_id(id);
        const bool inDay = day.contains_id(id);
        // Both categories come out before the ticked ones go in, so the outcome depends on the
        // ticks alone: a target in "Day so far" with only "Daily" ticked ends in "Daily" and not
        // in the other.
        zq_cal_edit_categories(*t, [&](ZQDCalTarget& edited) {
            edited.exclude_category(DailyCategory);
            edited.exclude_category(DaySoFarCategory);
            if (inDaily)
                edited.include_category(DailyCategory);
            if (inDay)
                edited.include_category(DaySoFarCategory);
        });
    }
    // Run once after the loop, when the categories of all the listed targets are final.
    ZQ_CHECK(mgr.update_input_targets());
    ZQ_CHECK(mgr.tidy_input_amounts());
    return ZQErrC_ok;
}

} // namespace ZQTarvel
