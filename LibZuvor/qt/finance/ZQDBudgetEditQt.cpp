/*
 * Edits one budget through the shared ZQDFinObjectEditQt dialog: name, start date, repeat interval
 * and limit. As in the account's dialog, the budget is looked up by id whenever it is needed. The
 * start field holds free text, which fields_acceptable checks and save_fields converts with the
 * same cleaning and the same date parser. A date from the picker goes into that field first and is
 * then saved from there.
 */
#include "LibZuvor/qt/finance/ZQDBudgetEditQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/textstr/ZQText.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibObject/container/ZQIdString.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/finance/ZQDBudget.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"
#include "ui_ZQDBudgetEditQt.h"

#include <QSpinBox>

namespace ZQTarvel {

const char* const ZQDBudgetEditQt::EditOperation = "Edit Budget";
const char* const ZQDBudgetEditQt::CreateOperation = "Open Budget";
const char* const ZQDBudgetEditQt::DeleteOperation = "Delete a budget.";

namespace {

const ZQDFinObjectEditQt::Words& budget_edit_words()
{
    static const ZQDFinObjectEditQt::Words words{ZQDBudgetEditQt::EditOperation,
                                                 ZQDBudgetEditQt::DeleteOperation,
                                                 "Delete Budget",
                                                 "Delete this budget",
                                                 "Close this budget.",
                                                 "fin_budgets.html",
                                                 "Edit the settings for a budget."};
    return words;
}

// Trims the start text so that a field with nothing but blanks counts as empty. The check, the
// save and the date picker all read the field through this function and so agree on what was
// typed.
std::string budget_edit_start_text(const QLineEdit* field)
{
    return text_clean_whitespace(zq_line_edit_text(field),
                                 ZQTrim::Tabs | ZQTrim::LineEnds | ZQTrim::Leading | ZQTrim::Trailing);
}

} // namespace

// Reads the id through the pointer before the body runs, so the budget must exist; open_dialog has
// checked that.
ZQDBudgetEditQt::ZQDBudgetEditQt(ZQZuvor* zuvor, ZQDBudget* budget, bool creating, QWidget* parent)
    : ZQDFinObjectEditQt(zuvor, budget->id(), creating, budget_edit_words(), parent),
      m_ui(new Ui::ZQDBudgetEditQt)
{
    m_ui->setupUi(this);
    setup_bar(m_ui->buttonBox, m_ui->mButtonBox);
    ZQLineEditQt::add_browse_button(m_ui->startField, this, &ZQDBudgetEditQt::date_browse);
}

// Needs the complete Ui class, which the header only forward declares.
ZQDBudgetEditQt::~ZQDBudgetEditQt() {}

std::ostream& ZQDBudgetEditQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("BudgetEditQt", stream, indent);
    ZQDialogQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

// The lookup comes before any dialog is made, so a null zuvor or an unknown id is reported with
// nothing to clean up.
int ZQDBudgetEditQt::open_dialog(ZQZuvor* zuvor, int id, bool creating, ZQSlotQt slot, QWidget* parent)
{
    ZQDBudget* budget = zuvor ? zuvor->finance_mgr().find_budget(id) : nullptr;
    if (!budget)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Could not find entry %d", id);
    ZQ_CHECK(open_editor(zuvor, id, creating, slot,
                         [&] { return new ZQDBudgetEditQt(zuvor, budget, creating, parent); }));
    return ZQErrC_ok;
}

int ZQDBudgetEditQt::create_budget(ZQZuvor* zuvor, ZQSlotQt slot, QWidget* parent)
{
    if (!zuvor)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Assertion Failed: zuvor != nullptr");
    ZQDBudget* budget = nullptr;
    ZQ_CHECK(zuvor->finance_mgr().new_budget(budget));
    ZQ_CHECK(open_dialog(zuvor, budget->id(), true, slot, parent));
    return ZQErrC_ok;
}

// May return null, which the callers here test for before they use it.
ZQDBudget* ZQDBudgetEditQt::budget() const
{
    return m_zuvor->finance_mgr().find_budget(m_id);
}

std::string ZQDBudgetEditQt::object_name() const
{
    const ZQDBudget* b = budget();
    return b ? b->name() : std::string();
}

bool ZQDBudgetEditQt::object_closed() const
{
    const ZQDBudget* b = budget();
    return b && b->is_closed();
}

void ZQDBudgetEditQt::set_object_closed(bool closed)
{
    if (ZQDBudget* b = budget())
        b->set_closed(closed);
}

bool ZQDBudgetEditQt::object_can_close() const
{
    return m_zuvor->finance_mgr().budget_can_close(m_id);
}

bool ZQDBudgetEditQt::object_unused() const
{
    return m_zuvor->finance_mgr().budget_unused(m_id);
}

// Leaves the form untouched and reports ok when the budget is gone.
int ZQDBudgetEditQt::fill_fields()
{
    const ZQDBudget* b = budget();
    if (!b)
        return ZQErrC_ok;
    zq_line_edit_set_text(m_ui->nameField, b->name());
    int unit = 0, count = 0;
    // The budget stores its interval as one value. It is split here into a unit, used as the id to
    // select in the combo, and a count for the spin box; save_fields joins the two again with
    // encode_interval.
    ZQDBudget::decode_interval(b->interval(), unit, count);
    ZQ_CHECK(m_ui->intervalCombo->fill(ZQDBudget::interval_names(), ZQId(unit, -1, -1)));
    m_ui->countBox->setValue(count);
    // Both an invalid start and the end-of-time marker appear as an empty field. save_fields turns
    // an empty field into end of time, so a budget without a start keeps having none.
    const ZQDate& start = b->start();
    zq_line_edit_set_text(m_ui->startField,
                          start.is_valid() && !start.is_end_of_time() ? start.format("%D") : std::string());
    zq_line_edit_set_text(m_ui->limitField,
                          ZQLocale::instance()->format_money(b->limit(), std::string(), std::string()));
    return ZQErrC_ok;
}

// Passes an empty start or one that date_from_text understands; otherwise the user gets a message
// quoting the cleaned text, and false is returned.
bool ZQDBudgetEditQt::fields_acceptable()
{
    const std::string text = budget_edit_start_text(m_ui->startField);
    if (text.empty() || date_from_text(text).is_valid())
        return true;
    ZQMessageBoxQt::show_message("Edit Budget",
                                 "The start \"" + text + "\" is not a date. Type a date, or leave it empty.", this);
    return false;
}

int ZQDBudgetEditQt::save_fields()
{
    ZQDBudget* b = budget();
    if (!b)
        return ZQErrC_ok;
    b->set_name(zq_line_edit_text(m_ui->nameField));
    b->set_interval(ZQDBudget::encode_interval(m_ui->intervalCombo->current_id().m_id, m_ui->countBox->value()));
    // An empty start is no start; a text that names no date keeps the one there.
    const std::string text = budget_edit_start_text(m_ui->startField);
    // A field holding two spaces, for example, is cleaned to an empty text and sets the start to
    // end of time.
    if (text.empty())
        b->set_start(ZQDate(ZQDate::EndOfTime));
    else if (const ZQDate start = date_from_text(text); start.is_valid())
        b->set_start(start);
    b->set_limit(ZQLocale::instance()->parse_double(zq_line_edit_text(m_ui->limitField)));
    return ZQErrC_ok;
}

// Starts the picker from the date typed so far. The lambda holds the local date by reference, so
// it has to run before this method returns.
void ZQDBudgetEditQt::date_browse()
{
    const ZQDate date = date_from_text(budget_edit_start_text(m_ui->startField));
    zq_show_failure(
        [this, &date] {
            return ZQDateTimeSelectQt::select_date_string(this, &ZQDBudgetEditQt::date_set, false, date, this);
        },
        ZQ_HERE);
}

void ZQDBudgetEditQt::date_set(string date)
{
    // The field must be set before the save, because save_fields takes the start from the field's
    // text.
    zq_line_edit_set_text(m_ui->startField, date);
    zq_show_failure([this] { return save_changes(false); }, ZQ_HERE);
}

} // namespace ZQTarvel
