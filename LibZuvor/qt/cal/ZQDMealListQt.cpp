/*
 * Lists the meal slots held by the calorie manager and starts adding, editing and deleting them.
 * The dialog keeps no copy of the slots: each row carries a slot id, and do_update_display
 * rebuilds the rows from the manager after an operation. Adding and editing go through
 * ZQDMealEditQt. Deleting takes two steps: delete_pressed asks delete_refusal whether the slot may
 * go and then puts a question, and delete_complete receives the answer with the slot's id.
 */
#include "LibZuvor/qt/cal/ZQDMealListQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/cal/ZQDMealEditQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"
#include "ui_ZQDMealListQt.h"

#include <QFontMetrics>
#include <QHeaderView>

#include <cstdio>

namespace ZQTarvel {

namespace {

// delete_complete compares the answer with this entire string, options after the # included, so
// the question and the comparison must go on using the same constant.
const char* const DeleteYes = "Yes#Default#Shortcut:y";
const char* const DeleteNo = "No#Escape#Shortcut:n";

// The usual time as a time of day.
std::string time_of_day(const ZQDuration& time)
{
    // The remainder of a negative number is negative in C++, hence the added day and second
    // remainder: -3600 gives 82800, shown as 23:00, and 90000 gives 3600, shown as 01:00. Leftover
    // seconds are dropped, so 5430 shows as 01:30. A time of zero appears as 00:00 here, although
    // the edit dialog shows it blank.
    const int seconds = ((time.total_seconds() % 86400) + 86400) % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 3600, seconds / 60 % 60);
    return text;
}

} // namespace

ZQDMealListQt::ZQDMealListQt(ZQZuvor* zuvor, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDMealListQt), m_zuvor(zuvor)
{
    m_ui->setupUi(this);
    ZQTreeWidgetQt* list = m_ui->mealList;
    // Column 1 holds the time; its two-digit hours make text order agree with time order, 09:00
    // coming before 10:00.
    list->sortByColumn(1, Qt::AscendingOrder);
    list->m_colSpec.set_mode(1);
    // Each column at least as wide as its header with the sort arrow; the last takes what is left.
    const QFontMetrics metrics(list->header()->font());
    for (int c = 0; c < list->columnCount(); ++c)
        list->m_colSpec.add_column(ZQColumn::Resize | zq_flag_if(c == list->columnCount() - 1, ZQColumn::Fill),
                                   metrics.horizontalAdvance(list->headerItem()->text(c)) + 30, 10000);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_delete_button(SLOT(delete_pressed()), "Delete this meal", true, this);
    bar->add_edit_button(SLOT(edit_pressed()), "Edit this meal", false, this);
    bar->add_add_button(SLOT(add_pressed()), "Add a new meal/exercise session.", false, this);
    bar->add_close_button(this, &ZQDMealListQt::close_pressed, "Close this dialog.");
    bar->set_help(this, "cal_meals.html", "This lets you add or edit meals.");
    connect(list, &ZQTreeWidgetQt::idActivated, this, &ZQDMealListQt::id_activated);
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDMealListQt::close_pressed);
}

ZQDMealListQt::~ZQDMealListQt() {}

std::ostream& ZQDMealListQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("MealListQt", stream, indent);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int ZQDMealListQt::open_dialog(ZQZuvor* zuvor, QWidget* parent)
{
    if (!zuvor)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No zuvor for the meals.");
    ZQ_CHECK(ZQDialogQt::open_dialog(new ZQDMealListQt(zuvor, parent)));
    return ZQErrC_ok;
}

int ZQDMealListQt::do_update_display()
{
    ZQTreeWidgetQt* list = m_ui->mealList;
    ZQCalMgr& mgr = m_zuvor->cal_mgr();
    ZQ_CHECK(list->begin_refill());
    for (int i = 0; i < mgr.meal_count(); ++i) {
        const ZQDMeal* m = mgr.meal_at(i);
        // Slots in state 'D' get no row. delete_refusal skips them by the same test, so its counts
        // match the rows the user sees; change both together.
        if (!m || m->state() == 'D')
            continue;
        list->add_item(ZQId(m->id(), -1, m_zuvor->group_number()), m->name(), time_of_day(m->time()),
                       ZQDMeal::slot_kind_name(*m_zuvor, m->measurement_id()),
                       m->check() ? ":/LibGui/images/16/Tick.png" : std::string());
    }
    ZQ_CHECK(list->end_refill());
    return ZQErrC_ok;
}

void ZQDMealListQt::edit_meal(int id)
{
    // Needed because ZQDMealEditQt::open_dialog takes a negative id as a request to create a slot,
    // so an edit without a valid row would add one.
    if (id < 0)
        return;
    if (zq_show_failure([&] { return ZQDMealEditQt::open_dialog(m_zuvor, id, this); }, ZQ_HERE) >= ZQSevSerious)
        return;
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

void ZQDMealListQt::add_pressed()
{
    // The id -1 makes the edit dialog create the slot itself.
    if (zq_show_failure([this] { return ZQDMealEditQt::open_dialog(m_zuvor, -1, this); }, ZQ_HERE) >= ZQSevSerious)
        return;
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

void ZQDMealListQt::edit_pressed() { edit_meal(m_ui->mealList->m_selected.first_id()); }

void ZQDMealListQt::id_activated(ZQId id) { edit_meal(id.m_id); }

// Returns true with a title and text when the slot must stay. Title is overwritten along the way,
// even when the result is false, so it means something only after true. The order of the tests
// decides which message appears: the last ordinary meal or exercise comes first, then the
// whole-day slots, then the lack of a slot of the same kind.
bool ZQDMealListQt::delete_refusal(const ZQDMeal& meal, std::string& title, std::string& text) const
{
    ZQCalMgr& mgr = m_zuvor->cal_mgr();
    const bool dailyUsed = mgr.has_daily_exercise_target();
    const bool dayUsed = mgr.has_day_so_far_exercise_target();
    // The whole-day slots in use are no ordinary exercise slots.
    auto special = [&](const ZQDMeal& m) {
        // A whole-day slot counts as special only while its target exists; without the target it
        // is judged like any other slot.
        return (dailyUsed && m.id() == mgr.daily_meal_id()) || (dayUsed && m.id() == mgr.day_meal_id());
    };
    int meals = 0, exercises = 0;
    bool replaceable = false;
    for (int i = 0; i < mgr.meal_count(); ++i) {
        const ZQDMeal* m = mgr.meal_at(i);
        if (!m || m->state() == 'D')
            continue;
        meals += m->is_meal_slot();
        // Special slots are left out of the count. With one ordinary exercise slot and the daily
        // slot in use, exercises is 1, so the ordinary one is refused here and the daily one by
        // its own test further down.
        exercises += m->is_exercise_slot() && !special(*m);
        // Compares addresses, so meal must be the manager's own object; a copy would be taken for
        // its own replacement. Two slots for the same target make each other replaceable, while a
        // single one is refused.
        replaceable = replaceable || (m != &meal && m->measurement_id() == meal.measurement_id());
    }
    title = "Delete Meal";
    if (meal.is_meal_slot() && meals <= 1) {
        text = "You need at least 1 meal";
        return true;
    }
    title = "Delete Exercise";
    if (meal.is_exercise_slot() && exercises <= 1 && !special(meal)) {
        text = "You need at least 1 exercise";
        return true;
    }
    if (dailyUsed && meal.id() == mgr.daily_meal_id()) {
        text = "You cannot delete the daily record";
        return true;
    }
    if (dayUsed && meal.id() == mgr.day_meal_id()) {
        text = "You cannot delete the ongoing day record";
        return true;
    }
    // Its records need another slot of the same kind to go to.
    if (!replaceable) {
        title = "Delete Meal";
        text = "No other slot records what " + meal.name() + " records, so its records would have nowhere to go.";
        return true;
    }
    return false;
}

void ZQDMealListQt::delete_pressed()
{
    const ZQDMeal* meal = m_zuvor->cal_mgr().find_meal(m_ui->mealList->m_selected.first_id());
    if (!meal)
        return;
    std::string title, text;
    if (delete_refusal(*meal, title, text)) {
        ZQMessageBoxQt::show_message(title, text, this);
        return;
    }
    // The id is handed on instead of the pointer, so the answer does not depend on the slot object
    // still being there.
    ZQMessageBoxQt::show_question_box(ZQId(meal->id(), -1, -1), this, &ZQDMealListQt::delete_complete, "Delete Meal",
                                      "Are you sure you want to delete " + meal->name() + "?", std::string(),
                                      DeleteYes, DeleteNo, std::string(), std::string(),
                                      ZQMessageBoxQt::standard_icon(QStyle::SP_MessageBoxQuestion, this), this);
}

void ZQDMealListQt::delete_complete(const std::string& option, const ZQId& mealId)
{
    // An answer other than DeleteYes skips the deletion but still refreshes the list. A serious
    // failure to delete returns early and leaves the rows as they were.
    if (option == DeleteYes &&
        zq_show_failure([&] { return m_zuvor->cal_mgr().delete_meal_slot(mealId.m_id); }, ZQ_HERE) >= ZQSevSerious)
        return;
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

void ZQDMealListQt::close_pressed()
{
    // The Close button and a reject request both end here; a second one during closing is ignored.
    if (!m_closing)
        close_dialog(ZQErrC_ok);
}

} // namespace ZQTarvel
