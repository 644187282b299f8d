/*
 * Edits one food or exercise together with the components it is made of, in a table with the
 * entry's own values in column 0, one column per component and a total. open_dialog starts an edit
 * on the stored input, the widgets write into that input as the user types, and Ok commits the
 * edit or Cancel drops it. read_table takes typed cells into the input; fill_table and
 * fill_components rebuild the cells from it with table signals blocked, so a rebuild does not
 * count as typing. A change of serving units also opens the recipes that use the input, and these
 * end the same way as the input's own edit.
 */
#include "LibZuvor/qt/cal/ZQDInputEditQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQGuideFormQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQNumberEditQt.h"
#include "LibGui/qt/ZQSelectBoxQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTableWidgetQt.h"
#include "LibZuvor/qt/cal/ZQCalUnitText.h"
#include "LibZuvor/qt/cal/ZQDInputSelectQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDInputLink.h"
#include "LibZuvor/zuvor/cal/ZQDInputTarget.h"
#include "ui_ZQDInputEditQt.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <cstdio>

namespace ZQTarvel {

const char* const ZQDInputEditQt::EditOperation = "Edit Input";

namespace {

const QColor FixedGrey(220, 220, 220);
const QColor LinkMismatch(255, 0, 0);
const QColor TotalLight(220, 255, 255);
constexpr int MinimumColumnWidth = 120;
// Shared by the recalculation of totals and by contains_edited, so both look equally far down a
// chain of recipes.
constexpr int RecalculationDepth = 50;

const char* const SizeQuestion = "Do you want to automatically change the calorie (and other) values.";
// These texts both define the buttons and come back as the answer: confirm_update compares the
// answer with the whole Yes text, shortcut included.
const char* const InputYesSpec = "Yes#Default#Shortcut:y";
const char* const InputNoSpec = "No#Escape#Shortcut:n";

// The units chosen in a change of units, until their size is confirmed.
std::string& chosen_units()
{
    static std::string units;
    return units;
}

// A serving size as the table shows and reads it: up to 6 significant digits.
std::string size_text(double size)
{
    return ZQLocale::instance()->format_number(size, "%.6g");
}

double read_number(const std::string& text)
{
    return ZQLocale::instance()->parse_double(text);
}

// A typed serving size keeps what the table can show of it.
double read_size(const std::string& text)
{
    // Typing 0.33333333 stores 0.333333, the number its own text stands for, so the next
    // comparison in read_table sees no change.
    return read_number(size_text(read_number(text)));
}

std::string printf_text(const char* pattern, double size, const std::string& a, const std::string& b)
{
    // The pattern must take one double and then two strings, in that order; longer results are cut
    // to fit the buffer.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern, size, a.c_str(), b.c_str());
    return buffer;
}

// The totals of the input with its components', depth levels down; a
// component already on the path (a recipe that holds itself) adds nothing
// and is not descended into, so a loop ends at once.
[[nodiscard]] int recalculate_guarded(ZQDInput& in, ZQCalMgr& mgr, int depth, std::vector<int>& path)
{
    // Targets that do not apply to this side or category lose their amount first, so that a value
    // left from an earlier category does not enter the totals.
    for (int i = 0; i < mgr.target_count(); ++i) {
        const ZQDCalTarget* target = mgr.target_at(i);
        if (target && !target->applies_to(zq_cal_side(in.food()), in.category()))
            in.set_target_amount(target->id(), -1.0, mgr, false);
    }
    for (int i = 0; i < in.target_count(); ++i)
        if (ZQDInputTarget* t = in.target_entry_at(i))
            t->reset_total();
    path.push_back(in.id());
    // Runs from the last link to the first because a link whose input no longer exists is removed
    // on the way, and removal shifts the links behind it.
    for (int i = in.link_count() - 1; i >= 0; --i) {
        const ZQDInputLink* l = in.link_at(i);
        ZQDInput* part = l ? mgr.find_input(l->id()) : nullptr;
        if (!part) {
            in.remove_link(i);
            in.mark_modified(ZQ_HERE, true);
            continue;
        }
        if (std::find(path.begin(), path.end(), part->id()) != path.end())
            continue;
        // Components are brought up to date before their totals are used. At depth 0 the totals
        // they already hold are taken as they stand.
        if (depth > 0 && error_is_failure(recalculate_guarded(*part, mgr, depth - 1, path))) {
            path.pop_back();
            return error_add_context(ZQ_HERE);
        }
        // The link's amount as a part of the component's serving: 50 of a component with serving
        // size 200 gives 0.25, so a total of 400 there adds 100 here. A serving size of 0 or less
        // counts the component once.
        const double share = part->serving_size() > 0 ? l->amount() / part->serving_size() : 1.0;
        for (int k = 0; k < in.target_count(); ++k)
            if (ZQDInputTarget* t = in.target_entry_at(k))
                if (const ZQDInputTarget* from = part->target_entry(t->target()))
                    t->add_to_total(from->total() * share);
    }
    // The path holds just the inputs above the current one, so a component used twice side by side
    // counts twice; only a real loop is skipped.
    path.pop_back();
    return ZQErrC_ok;
}

// Mass (1) and volume (2) units convert into each other through the
// specific weight; any unit code above 0 converts within its own kind.
int unit_code(const std::string& name) { return ZQUnits::units_parse(name); }

} // namespace

ZQDInputEditQt::ZQDInputEditQt(ZQZuvor* zuvor, ZQDInput* input, ZQFlags<ZQInputEdit> how, QWidget* parent)
    : ZQDialogQt(parent, Qt::WindowFlags()), m_ui(new Ui::ZQDInputEditQt), m_zuvor(zuvor),
      m_id(input ? input->id() : -1), m_food(how.has(ZQInputEdit::Food)), m_new(how.has(ZQInputEdit::New)),
      m_compact(how.has(ZQInputEdit::Compact)), m_web(how.has(ZQInputEdit::Web)),
      m_focusValues(how.has(ZQInputEdit::FocusValues))
{
    // A record's one-off copy is no stored object: the editor works on it directly.
    if (input && zuvor && zuvor->cal_mgr().find_input(input->id()) != input)
        m_external = input;
    m_ui->setupUi(this);
    init_dialog();
    setWindowTitle(m_food ? "Edit Food" : "Edit Exercise");
    if (m_compact)
        for (QWidget* w : std::initializer_list<QWidget*>{m_ui->editCombo, m_ui->editLabel, m_ui->servingNameField,
                                                         m_ui->servingNameLabel, m_ui->categoryField,
                                                         m_ui->categoryLabel})
            w->hide();
    // Whether the METs field shows depends on input(), so this has to wait until m_external is
    // settled.
    show_mets();
}

ZQDInputEditQt::~ZQDInputEditQt()
{
    // A window closed some other way throws the edit away.
    if (m_editing && m_zuvor) {
        // A committed save or a cancel clears m_editing, so this runs for edits still open. The
        // recipes go back first and then the input, in the order cancel_pressed uses. An exception
        // leaving a destructor would end the program.
        try {
            (void)end_held_recipes(false); // A destructor has no caller to tell.
            if (ZQDInput* in = input())
                if (in->is_locked())
                    (void)m_zuvor->cancel_edit(
                        m_id); // A destructor has no caller to tell; the edit is thrown away all the same.
        } catch (const ZQErrDetails&) {
            // Reported where it happened; a destructor passes nothing on.
        }
    }
}

std::ostream& ZQDInputEditQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("InputEditQt", stream, indent);
    d.add("m_id", std::to_string(m_id));
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

// A stored input is looked up by id at each call and no pointer to it is kept in the dialog. The
// result can be null, for instance when the input is gone, so callers test it before use.
ZQDInput* ZQDInputEditQt::input() const
{
    if (m_external)
        return m_external;
    return m_zuvor ? m_zuvor->cal_mgr().find_input(m_id) : nullptr;
}

ZQCalMgr& ZQDInputEditQt::mgr() const { return m_zuvor->cal_mgr(); }

// An id below 0 adds a new input and marks it as new whatever the flags say. For an existing one
// its own kind replaces the Food flag, and FocusValues holds only if values are missing. The edit
// is begun before the dialog exists, so each failure after that has to end it.
int ZQDInputEditQt::open_dialog(ZQZuvor* zuvor, int inputId, ZQFlags<ZQInputEdit> how, const ZQSlotQt& receiver,
                                QWidget* parent)
{
    bool isNew = how.has(ZQInputEdit::New);
    bool food = how.has(ZQInputEdit::Food);
    bool focusValues = how.has(ZQInputEdit::FocusValues);
    if (!zuvor)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: input != nullptr");
    ZQCalMgr& mgr = zuvor->cal_mgr();
    ZQDInput* input = nullptr;
    if (inputId < 0) {
        ZQ_CHECK(mgr.add_input(input, food));
        isNew = true;
        focusValues = false;
    } else {
        input = mgr.find_input(inputId);
        focusValues = focusValues && input && input->has_missing_values(mgr);
    }
    if (!input)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: input != nullptr");
    if (inputId >= 0)
        food = input->food();
    ZQ_CHECK(zuvor->begin_edit(input->id(), isNew, -1));
    ZQDInputEditQt* dialog = new ZQDInputEditQt(
        zuvor, input,
        zq_flag_if(food, ZQInputEdit::Food) | zq_flag_if(isNew, ZQInputEdit::New) |
            zq_flag_if(how.has(ZQInputEdit::Compact), ZQInputEdit::Compact) |
            zq_flag_if(how.has(ZQInputEdit::Web), ZQInputEdit::Web) | zq_flag_if(focusValues, ZQInputEdit::FocusValues),
        parent);
    dialog->m_editing = true;
    if (error_is_failure(receiver.connect(dialog, SIGNAL(finished_closing(int))))) {
        // Cleared so that the destructor run by delete does not cancel a second time. The status
        // is taken before cancel_edit, whose own outcome must not replace it.
        dialog->m_editing = false;
        const int status = error_add_context(ZQ_HERE);
        (void)zuvor->cancel_edit(input->id()); // Already failing: the first failure is the one returned.
        delete dialog;
        return status;
    }
    dialog->m_mode = 0;
    ZQ_CHECK(ZQDialogQt::open_dialog(dialog));
    return ZQErrC_ok;
}

void ZQDInputEditQt::init_dialog()
{
    m_ui->mButtonBox->hide();
    m_ui->categoryField->add_completer_button();
    m_ui->categoryField->completer_list().set_show_all(true);
    m_ui->categoryField->add_clear_button();
    m_ui->nameField->add_clear_button();
    m_ui->servingNameField->add_clear_button();
    m_ui->table->set_pass_return(false);
    m_ui->table->setColumnCount(1);

    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_ok_cancel(this, &ZQDInputEditQt::ok_pressed, this, &ZQDInputEditQt::cancel_pressed);
    bar->add_button(":/LibGui/images/32/Merge.png", "Merge another food/exercise into this one.", ZQFlags<ZQButton>(),
                    this, &ZQDInputEditQt::merge_pressed);
    if (m_food)
        bar->add_button(":/LibGui/images/32/DB.png", "Update this food from the food DB.", ZQFlags<ZQButton>(), this,
                        &ZQDInputEditQt::update_fooddb);
    if (!m_compact)
        bar->add_button(":/LibGui/images/32/Add.png",
                        m_food ? "Add another food to this recipe." : "Add another exercise to this session",
                        ZQFlags<ZQButton>(), this, &ZQDInputEditQt::add_recipe, "Ctrl+I");
    bar->set_help(this, "cal_inputedit.html", "This main window lets edit the details of a food or exercise.");

    // The table is filled through refresh_pressed once the dialog has opened; with no cells yet,
    // its reading step finds nothing to take over.
    connect(this, &ZQDialogQt::finish_opening, this, &ZQDInputEditQt::refresh_pressed);
    connect(m_ui->table, &ZQTableWidgetQt::enterPressed, this, &ZQDInputEditQt::enter_pressed);
    connect(m_ui->table, &ZQTableWidgetQt::text_changed, this, &ZQDInputEditQt::table_text_changed);
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDInputEditQt::cancel_pressed);
    connect(this, &ZQDialogQt::accept_dialog, this, &ZQDInputEditQt::ok_pressed);
}

void ZQDInputEditQt::show_mets()
{
    ZQDInput* in = input();
    const bool shown = !m_compact && in && in->can_use_mets(mgr());
    m_ui->metsField->setVisible(shown);
    m_ui->metsLabel->setVisible(shown);
}

int ZQDInputEditQt::do_update_display()
{
    ZQDInput* in = input();
    if (!in)
        return ZQErrC_ok;
    ZQCalMgr& cal = mgr();
    // The guide is for newcomers: it shows as long as the manager knows no last record date.
    if (cal.last_record_date(-1).is_valid()) {
        m_ui->guideForm->hide();
    } else {
        ZQ_CHECK(m_ui->guideForm->show_guide("guide_foodedit.html", false));
        m_ui->guideForm->show();
    }
    zq_line_edit_set_text(m_ui->nameField, in->name(), ZQLineSet::BlockSignals);
    {
        const QSignalBlocker blocker(m_ui->categoryField);
        m_ui->categoryField->completer_list().set_choices(cal.input_categories(m_food));
        zq_line_edit_set_text(m_ui->categoryField, in->category(), ZQLineSet::BlockSignals);
    }
    if (!m_web || width() < 800) {
        m_ui->webTextField->setMaximumWidth(1);
        m_ui->webTextField->hide();
    } else {
        m_ui->webTextField->setMaximumWidth(QWIDGETSIZE_MAX);
        m_ui->webTextField->show();
    }
    zq_line_edit_set_text(m_ui->servingNameField, in->serving_name(), ZQLineSet::BlockSignals);
    m_ui->servingNameLabel->setText(m_food ? "&Serving Name" : "&Session Name");
    m_ui->editCombo->fill(ZQDInput::edit_mode_names(), ZQId(in->edit_mode(), -1, -1));
    show_mets();
    char mets[64];
    std::snprintf(mets, sizeof mets, "%.1f", in->mets());
    // METs of 0 show as an empty field, other values with one decimal.
    zq_line_edit_set_text(m_ui->metsField, in->mets() == 0 ? std::string() : std::string(mets),
                          ZQLineSet::BlockSignals);
    m_ui->bmrCheckbox->setVisible(!m_food);
    m_ui->bmrCheckbox->setChecked(in->include_bmr());
    ZQ_CHECK(fill_table());
    if (m_focusValues) {
        focus_targets();
    } else {
        m_ui->nameField->setFocus();
        m_ui->nameField->selectAll();
    }
    m_ui->favouriteButton->setChecked(in->favourite());
    return ZQErrC_ok;
}

// The order of these ids is the order of the table rows from FirstTargetRow on. fill_table and
// fill_components both take it from here, which keeps component and total cells beside the right
// label. As the result depends on the category, a new category needs a full fill_table.
std::vector<int> ZQDInputEditQt::row_targets() const
{
    std::vector<int> ids;
    ZQDInput* in = input();
    if (!in)
        return ids;
    ZQPtrArray<ZQDCalTarget> sorted;
    mgr().sorted_targets(sorted);
    for (int i = 0; i < sorted.count(); ++i) {
        const ZQDCalTarget* t = sorted.get(i);
        if (t && t->state() != 'D' && !ZQDCalTarget::is_energy_kind(t->value_kind()) &&
            t->applies_to(zq_cal_side(m_food), in->category()))
            ids.push_back(t->id());
    }
    return ids;
}

// For an existing input, amount and units cannot be typed into the table; the button starts the
// dialogs that also deal with the other values. The cell id tells the two rows apart: -2 for the
// amount, -1 for the units.
void ZQDInputEditQt::add_fixed_cell(int row, const std::string& text, const char* tip,
                                    void (ZQDInputEditQt::*slot)())
{
    ZQTableWidgetQt* table = m_ui->table;
    QTableWidgetItem* item =
        table->add_item(row, 0, ZQId(row == AmountRow ? -2 : -1, -1, -1), text, ZQCell::ReadOnly | ZQCell::Selectable);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    item->setBackground(FixedGrey);
    // The button stands at the left of the cell; the text shows to its right.
    QWidget* holder = new QWidget;
    QHBoxLayout* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    QPushButton* button = new QPushButton(QIcon(":images/16/Edit.png"), QString(), holder);
    button->setFixedWidth(30);
    button->setToolTip(tip);
    // Push buttons in a dialog are auto-default in Qt, so without this Return could press the
    // button.
    button->setAutoDefault(false);
    layout->addWidget(button);
    layout->addStretch(1);
    connect(button, &QPushButton::clicked, this, slot);
    table->setCellWidget(row, 0, holder);
}

int ZQDInputEditQt::fill_table()
{
    ZQDInput* in = input();
    if (!in)
        return ZQErrC_ok;
    ZQCalMgr& cal = mgr();
    ZQTableWidgetQt* table = m_ui->table;
    const std::vector<int> targets = row_targets();
    {
        // Without the blocker each added item would raise itemChanged and reread a table that is
        // half built. The scope ends before fill_components, which sets its own.
        const QSignalBlocker blocker(table);
        table->clear();
        table->setRowCount(0);
        table->setColumnCount(1);
        table->setRowCount(FirstTargetRow + int(targets.size()));
        table->add_item(AmountRow, -1, ZQId(-2, -1, -1), "Amount", ZQCell::ReadOnly | ZQCell::Selectable);
        table->add_item(UnitsRow, -1, ZQId(-1, -1, -1), "Units", ZQCell::ReadOnly | ZQCell::Selectable);
        // A new input has nothing to convert, so its size and units are typed directly; an
        // existing one gets fixed cells with buttons.
        if (m_new) {
            table->add_item(AmountRow, 0, ZQId(-2, -1, -1), size_text(in->serving_size()), ZQCell::Selectable);
            QTableWidgetItem* item =
                table->add_item(UnitsRow, 0, ZQId(-1, -1, -1), std::string(), ZQCell::ReadOnly | ZQCell::Selectable);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            QComboBox* units = new QComboBox;
            units->setEditable(true);
            for (const std::string& u : cal.serving_units_list())
                units->addItem(QString::fromStdString(u));
            units->setEditText(QString::fromStdString(in->serving_units()));
            units->lineEdit()->selectAll();
            // Connected after the list and text are set, so that filling the box does not reach
            // set_units.
            connect(units, &QComboBox::editTextChanged, this, &ZQDInputEditQt::set_units);
            table->setCellWidget(UnitsRow, 0, units);
        } else {
            add_fixed_cell(AmountRow, size_text(in->serving_size()),
                           "Adjust the serving size and other values at the same time.", &ZQDInputEditQt::change_size);
            add_fixed_cell(UnitsRow, in->serving_units(), "Adjust the serving units without changing the actual value.",
                           &ZQDInputEditQt::change_units);
        }
        int row = FirstTargetRow;
        for (int id : targets) {
            const ZQDCalTarget* t = cal.find_target(id);
            table->add_item(row, -1, ZQId(id, -1, -1), t->name() + " (" + cal_unit_label(t->units()) + ")",
                            ZQCell::ReadOnly | ZQCell::Selectable);
            table->add_line_edit(row, 0, ZQId(id, -1, -1), in->amount_text(id, t->units(), 1, 0), false);
            ++row;
        }
    }
    ZQ_CHECK(fill_components());
    table->resizeColumnsToContents();
    for (int c = 0; c < table->columnCount(); ++c)
        table->setColumnWidth(c, std::max(MinimumColumnWidth, table->columnWidth(c)));
    return ZQErrC_ok;
}

// Copies the edits in the table into the input and leaves the display alone. It runs on each
// change and again before saving, so a second run with nothing new typed should find nothing to
// store.
int ZQDInputEditQt::read_table()
{
    ZQDInput* in = input();
    if (!in)
        return ZQErrC_ok;
    ZQCalMgr& cal = mgr();
    ZQTableWidgetQt* table = m_ui->table;
    // Only what the user changed is read: a text that shows the stored value
    // as the table formats it would put back a rounded copy of it, and a
    // stale energy cell would undo the energy worked out from the time.
    if (const QTableWidgetItem* size = table->item(AmountRow, 0)) {
        const std::string text = size->text().toStdString();
        if (text != size_text(in->serving_size()))
            in->set_serving_size(read_size(text), false);
    }
    // Collected first and stored afterwards, so that each row is compared with the amounts as they
    // stood before this reading.
    std::vector<std::pair<int, std::string>> typed;
    for (int row = FirstTargetRow; row < table->rowCount(); ++row) {
        const int id = table->cell_id(row, 0).m_id;
        if (!cal.find_target(id))
            continue;
        const std::string text = table->cell_text(row, 0);
        // The row being edited is taken even if its text equals the stored one, so it counts as
        // typed by the user.
        const QWidget* editor = table->cellWidget(row, 0);
        if (text != in->amount_text(id, cal.target_units(id), 1, 0) || (editor && editor->hasFocus()))
            typed.emplace_back(id, text);
    }
    // An empty cell is read as -1, which the table shows as blank; a typed 0 stays a real value.
    for (const auto& t : typed)
        in->set_target_amount(t.first,
                              ZQUnits::units_parse_value(t.second, cal.target_units(t.first), ZQParse::EmptyIsMinusOne),
                              cal, true);
    bool linksChanged = false;
    // Column i + 1 belongs to link i. This holds because fill_components first lets
    // recalculate_guarded remove links without an input, so no link is passed over when the
    // columns are laid out.
    for (int i = 0; i < in->link_count(); ++i) {
        ZQDInputLink* link = in->link_at(i);
        const QTableWidgetItem* cell = table->item(AmountRow, i + 1);
        if (!link || !cell)
            continue;
        const double amount = read_number(cell->text().toStdString());
        if (amount != link->amount()) {
            link->set_amount(amount);
            linksChanged = true;
        }
    }
    // The links are no stored objects: their input carries the change.
    if (linksChanged)
        in->mark_modified(ZQ_HERE, true);
    return ZQErrC_ok;
}

int ZQDInputEditQt::fill_components()
{
    ZQDInput* in = input();
    ZQTableWidgetQt* table = m_ui->table;
    if (!in || table->rowCount() < 3 || table->columnCount() < 1)
        return ZQErrC_ok;
    ZQCalMgr& cal = mgr();
    std::vector<int> path;
    // Has to come before the columns are built: it refreshes the totals shown below and drops
    // links whose input is gone, which keeps link index and column in step.
    ZQ_CHECK(recalculate_guarded(*in, cal, RecalculationDepth, path));
    const std::vector<int> targets = row_targets();
    const QSignalBlocker blocker(table);
    // Drops the component and total columns with their buttons; column 0 with the user's own cells
    // stays, so the cell being edited is not rebuilt.
    table->setColumnCount(1);
    table->add_item(-1, 0, ZQId(m_id, -1, -1), in->name(), ZQCell::ReadOnly | ZQCell::Selectable);
    int column = 1;
    for (int i = 0; i < in->link_count(); ++i) {
        const ZQDInputLink* link = in->link_at(i);
        const ZQDInput* part = link ? cal.find_input(link->id()) : nullptr;
        if (!part)
            continue;
        table->setColumnCount(column + 1);
        table->add_item(-1, column, ZQId(i, -1, -1), part->name(), ZQCell::ReadOnly | ZQCell::Selectable);
        QTableWidgetItem* amount =
            table->add_item(AmountRow, column, ZQId(i, -1, -1), size_text(link->amount()), ZQCell::Selectable);
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The component's units may have changed since it was linked. A link in g to a component
        // now in ml shows as "g/ml" on red.
        const bool mismatch = link->units() != part->serving_units();
        QTableWidgetItem* units =
            table->add_item(UnitsRow, column, ZQId(i, -1, -1),
                            mismatch ? link->units() + "/" + part->serving_units() : link->units(), ZQCell::ReadOnly);
        units->setFlags(Qt::NoItemFlags);
        // Readable although disabled.
        units->setForeground(QColor(Qt::black));
        units->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        units->setBackground(mismatch ? LinkMismatch : FixedGrey);
        QPushButton* remove = new QPushButton(QIcon(":/LibGui/images/32/Delete.png"), QString());
        remove->setFixedWidth(30);
        remove->setAutoDefault(false);
        remove->setToolTip(m_food ? "Remove this food from the recipe" : "Remove this exercise from the session");
        // The button's index, as the remove reads it back.
        remove->setMinimumHeight(i);
        connect(remove, &QPushButton::clicked, this, &ZQDInputEditQt::delete_recipe);
        QWidget* holder = new QWidget;
        QHBoxLayout* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(remove);
        layout->addStretch(1);
        table->setCellWidget(UnitsRow, column, holder);
        // The same share as in recalculate_guarded, so the component cells show what each one adds
        // to the total.
        const double share = part->serving_size() > 0 ? link->amount() / part->serving_size() : 1.0;
        int row = FirstTargetRow;
        for (int id : targets) {
            // A total below 0 stands for no value and stays blank, while 0 is shown.
            const double total = part->target_total(id);
            const std::string text = total >= 0 ? ZQUnits::units_format_value(total * share, cal.target_units(id), -1,
                                                                              ZQUnitText::BlankNegative)
                                                : std::string();
            QTableWidgetItem* cell = table->add_item(row++, column, ZQId(id, -1, -1), text, ZQCell::ReadOnly);
            cell->setFlags(Qt::ItemIsEnabled);
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            cell->setBackground(FixedGrey);
        }
        ++column;
    }
    // Without components the total would merely repeat column 0, so it is left out. With two
    // components column ends at 3: the table gets 4 columns and the total stands in the last.
    if (column > 1) {
        table->setColumnCount(column + 1);
        table->add_item(-1, column, ZQId(), "Total", ZQCell::ReadOnly | ZQCell::Selectable);
        auto total_cell = [&](int row, const ZQId& id, const std::string& text) {
            QTableWidgetItem* cell = table->add_item(row, column, id, text, ZQCell::ReadOnly);
            cell->setFlags(Qt::ItemIsEnabled);
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            cell->setBackground(TotalLight);
        };
        // The serving size of the whole entry, not the sum of the amounts in this row.
        total_cell(AmountRow, ZQId(-2, -1, -1), size_text(in->serving_size()));
        total_cell(UnitsRow, ZQId(-1, -1, -1), in->serving_units());
        int row = FirstTargetRow;
        for (int id : targets)
            total_cell(row++, ZQId(id, -1, -1), in->total_text(id, cal.target_units(id)));
    }
    return ZQErrC_ok;
}

// The name goes into the input at each key, which is why save_changes does not read it. The
// rebuild renews the heading of column 0.
void ZQDInputEditQt::on_nameField_textChanged(const QString& text)
{
    if (ZQDInput* in = input()) {
        in->set_name(text.toStdString());
        zq_show_failure([this] { return fill_components(); }, ZQ_HERE);
    }
}

void ZQDInputEditQt::on_categoryField_textChanged(const QString& text)
{
    ZQDInput* in = input();
    if (!in)
        return;
    if (in->category() != text.toStdString()) {
        in->set_category(text.toStdString());
        in->mark_modified(ZQ_HERE, true);
    }
    // The category decides which targets apply, so the rows themselves may change and the whole
    // table is built anew; the METs field may come or go for the same reason.
    if (zq_show_failure([this] { return fill_table(); }, ZQ_HERE) >= ZQSevSerious)
        return;
    show_mets();
}

void ZQDInputEditQt::on_table_itemChanged(QTableWidgetItem*) { reread(); }

void ZQDInputEditQt::text_changed(int) { reread(); }

void ZQDInputEditQt::table_text_changed(int, int, ZQId, string) { reread(); }

// Reads the typed values, then writes column 0 back from the input, because storing one amount or
// size may alter other amounts, and last renews the components and totals. The blocker around the
// rewriting keeps it from starting another reread through itemChanged.
void ZQDInputEditQt::reread()
{
    ZQDInput* in = input();
    if (!in)
        return;
    if (zq_show_failure([this] { return read_table(); }, ZQ_HERE) >= ZQSevSerious)
        return;
    ZQTableWidgetQt* table = m_ui->table;
    {
        const QSignalBlocker blocker(table);
        for (int row = FirstTargetRow; row < table->rowCount(); ++row) {
            const int id = table->cell_id(row, 0).m_id;
            const int units = mgr().target_units(id);
            if (units >= -1 && mgr().find_target(id))
                table->set_cell_text(row, 0, in->amount_text(id, units, 1, 0));
        }
    }
    zq_show_failure([this] { return fill_components(); }, ZQ_HERE);
}

void ZQDInputEditQt::enter_pressed(int row, int column)
{
    if (m_closing)
        return;
    // Takes over the text just typed before Ok can save and close.
    reread();
    // A field's editing also ends when it loses the focus (to Cancel, say):
    // only a Return typed in the table itself closes the dialog.
    QWidget* focus = QApplication::focusWidget();
    // Return closes the dialog from the last row of column 0 only, so that it works as the end of
    // a list; with a new input it does not close at all.
    const bool typed = focus && (focus == m_ui->table || m_ui->table->isAncestorOf(focus));
    if (typed && column == 0 && row == m_ui->table->rowCount() - 1 && !m_new)
        ok_pressed();
}

void ZQDInputEditQt::keyPressEvent(QKeyEvent* event)
{
    // Return in the table belongs to the table (enter_pressed), never to the default button.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget* focus = QApplication::focusWidget();
    // Return on the numeric keypad carries KeypadModifier, which is masked out so that both keys
    // act alike. Accepting the event ends it here, before the base class can press the default
    // button.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && focus &&
        (focus == m_ui->table || m_ui->table->isAncestorOf(focus))) {
        event->accept();
        return;
    }
    ZQDialogQt::keyPressEvent(event);
}

void ZQDInputEditQt::focus_targets()
{
    ZQTableWidgetQt* table = m_ui->table;
    ZQDInput* in = input();
    table->setFocus();
    if (!in || table->rowCount() <= FirstTargetRow)
        return;
    // Takes the first empty value. If none is empty it takes the first row whose amount is not
    // worked out from the METs, and failing that the first target row.
    for (int row = FirstTargetRow; row < table->rowCount(); ++row)
        if (table->cell_text(row, 0).empty()) {
            table->edit_cell(row, 0);
            return;
        }
    int chosen = FirstTargetRow;
    for (int row = FirstTargetRow; row < table->rowCount(); ++row)
        if (!in->is_mets_energy_target(table->cell_id(row, 0).m_id, mgr())) {
            chosen = row;
            break;
        }
    table->edit_cell(chosen, 0);
}

// The table is read first, since do_update_display rebuilds it from the input and unread text
// would be lost.
void ZQDInputEditQt::refresh_pressed()
{
    if (zq_show_failure([this] { return read_table(); }, ZQ_HERE) >= ZQSevSerious)
        return;
    if (zq_show_failure([this] { return do_update_display(); }, ZQ_HERE) >= ZQSevSerious)
        return;
    zq_show_failure([this] { return fill_components(); }, ZQ_HERE);
}

// With commit false the form is merely written into the input. With commit true the edit is ended
// as well, provided the input is locked; a one-off copy that is not locked just keeps the new
// values.
int ZQDInputEditQt::save_changes(bool commit)
{
    ZQDInput* in = input();
    if (!in)
        return ZQErrC_ok;
    ZQ_CHECK(read_table());
    const std::string category = m_ui->categoryField->text().toStdString();
    if (in->category() != category) {
        in->set_category(category);
        in->mark_modified(ZQ_HERE, true);
    }
    in->set_serving_name(m_ui->servingNameField->text().toStdString());
    in->set_edit_mode(m_ui->editCombo->current_id().m_id);
    in->set_mets(read_number(m_ui->metsField->text().toStdString()));
    in->set_include_bmr(m_ui->bmrCheckbox->isChecked());
    in->set_favourite(m_ui->favouriteButton->isChecked());
    if (commit && in->is_locked()) {
        // The recipes changed with the units finish first, the input last, under the operation's
        // name. m_editing is cleared after both succeed: if one fails, the destructor still has an
        // edit to cancel.
        ZQ_CHECK(end_held_recipes(true));
        ZQ_CHECK(m_zuvor->finish_edit(m_id, EditOperation));
        m_editing = false;
    }
    return ZQErrC_ok;
}

void ZQDInputEditQt::ok_pressed()
{
    if (m_closing)
        return;
    if (zq_show_failure([this] { return save_changes(true); }, ZQ_HERE) >= ZQSevSerious)
        return;
    if (zq_show_failure([this] { return update_display(true); }, ZQ_HERE) >= ZQSevSerious)
        return;
    // Closes with the input's id. A negative id becomes 0, because -1 is what cancel_pressed
    // sends.
    close_dialog(m_id < 0 ? 0 : m_id);
}

void ZQDInputEditQt::cancel_pressed()
{
    if (m_closing)
        return;
    ZQDInput* in = input();
    if (m_editing && in && in->is_locked()) {
        // The recipes are put back before the input itself. If that fails seriously the dialog
        // stays open with m_editing still set, so cancelling can be tried again.
        const int shown = zq_show_failure(
            [this] {
                ZQ_CHECK(end_held_recipes(false));
                return m_zuvor->cancel_edit(m_id);
            },
            ZQ_HERE);
        if (shown >= ZQSevSerious)
            return;
    }
    m_editing = false;
    close_dialog(-1);
}

// Serving size.

void ZQDInputEditQt::change_size()
{
    // First of three steps: this question, then the new number asked for by confirm_update, then
    // change_size_to through one of two slots that differ in whether the other values are scaled.
    ZQMessageBoxQt::ask_question(this, &ZQDInputEditQt::confirm_update, "Change Serving Size", SizeQuestion, InputYesSpec,
                                 InputNoSpec, this);
}

void ZQDInputEditQt::confirm_update(const std::string& answer, const ZQId&)
{
    ZQDInput* in = input();
    if (!in)
        return;
    const char* title = "Change Serving Size";
    const char* prompt = "Adjust the serving size and all the other values.";
    // An answer other than Yes takes the second branch: it still asks for a size, but leaves the
    // other values as they are.
    if (answer == InputYesSpec)
        zq_show_failure(
            [&] {
                return ZQNumberEditQt::ask_number(this, &ZQDInputEditQt::change_size_all, title, prompt,
                                                  in->serving_size(), this);
            },
            ZQ_HERE);
    else
        zq_show_failure(
            [&] {
                return ZQNumberEditQt::ask_number(this, &ZQDInputEditQt::change_size_portion, title, prompt,
                                                  in->serving_size(), this);
            },
            ZQ_HERE);
}

void ZQDInputEditQt::change_size_to(double size, bool rescale)
{
    if (ZQDInput* in = input())
        in->set_serving_size(size, rescale);
    // Takes the focus out of the table before do_update_display throws its cells away and builds
    // new ones.
    m_ui->nameField->setFocus();
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

void ZQDInputEditQt::change_size_all(double size, bool ok)
{
    if (ok)
        change_size_to(size, true);
}

void ZQDInputEditQt::change_size_portion(double size, bool ok)
{
    if (ok)
        change_size_to(size, false);
}

// Serving units.

bool ZQDInputEditQt::convert_serving(double size, const std::string& oldUnits, const std::string& newUnits,
                                     double specificWeight, double& proposal)
{
    // Until a conversion succeeds the proposal is the old size, so a caller can offer it even when
    // the result is false. Codes of 0 or below are units the parser does not know, such as a free
    // name for a portion.
    proposal = size;
    const int from = unit_code(oldUnits);
    const int to = unit_code(newUnits);
    if (from <= 0 || to <= 0)
        return false;
    const bool fromVolume = ZQUnits::units_kind(from) == 2;
    const bool toVolume = ZQUnits::units_kind(to) == 2;
    // Through grams per millilitre: a weight of 0 (or less) converts nothing.
    if ((fromVolume != toVolume) && !(specificWeight > 0))
        return false;
    // Between volume and mass the base value goes through 1000 times the specific weight. At 0.5 a
    // base volume of 2 becomes a base mass of 2 * 1000 * 0.5 = 1000; the other way 1000 / 500
    // gives 2 again.
    double base = ZQUnits::units_to_base(size, from);
    if (fromVolume)
        base *= 1000 * specificWeight;
    if (toVolume)
        base /= 1000 * specificWeight;
    proposal = ZQUnits::units_from_base(base, to);
    return true;
}

void ZQDInputEditQt::change_units()
{
    zq_show_failure(
        [this] {
            return ZQSelectBoxQt::select_from_list(this, &ZQDInputEditQt::change_units_confirm, "Change Units",
                                                   "Select the new units", mgr().serving_units_list(), true, this);
        },
        ZQ_HERE);
}

void ZQDInputEditQt::change_units_confirm(const std::string& units)
{
    ZQDInput* in = input();
    if (units.empty() || !in)
        return;
    // Kept for confirm_unit_value, whose callback receives the number alone. The input is not
    // changed yet, so dropping the next question leaves it as it was.
    chosen_units() = units;
    double proposal = in->serving_size();
    const bool converts =
        convert_serving(in->serving_size(), in->serving_units(), units, in->specific_weight(), proposal);
    // Both wordings take the same values in the same order. The first offers the converted size,
    // the second asks for it with the old size as the starting number.
    const std::string prompt =
        printf_text(converts ? "Just to confirm: %f %s should convert to this number of %s"
                             : "I might need some help here: %f %s converts to how many %s?",
                    in->serving_size(), in->serving_units(), units);
    zq_show_failure(
        [&] {
            return ZQNumberEditQt::ask_number(this, &ZQDInputEditQt::confirm_unit_value, "Serving Size", prompt,
                                              proposal, this);
        },
        ZQ_HERE);
}

void ZQDInputEditQt::confirm_unit_value(double size, bool ok)
{
    ZQDInput* in = input();
    if (!ok || !in)
        return;
    // The links of the recipes would be scaled by it: a size of 0 would lose them.
    if (!(size > 0)) {
        ZQMessageBoxQt::show_message("Serving Size", "The serving size must be more than 0.", this);
        return;
    }
    const double oldSize = in->serving_size();
    // The recipes must be open for editing before change_serving alters their links, or a later
    // Cancel could not put them back. An old size of 0 or less opens none.
    if (oldSize > 0 && zq_show_failure([this] { return hold_recipes(); }, ZQ_HERE) >= ZQSevSerious)
        return;
    mgr().change_serving(*in, chosen_units(), oldSize, size);
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

// Begins an edit on each stored recipe that links to this input directly. Deleted recipes, the
// input itself and recipes already held are passed over, so a second change of units does not
// begin the same edit twice.
int ZQDInputEditQt::hold_recipes()
{
    // Stored recipes never hold a one-off copy.
    if (m_external)
        return ZQErrC_ok;
    const ZQDBContainer<ZQDInput>& inputs = mgr().cal_data().inputs();
    for (int i = 0; i < inputs.count(); ++i) {
        const ZQDInput* recipe = inputs.get(i);
        if (!recipe || recipe->state() == 'D' || recipe->id() == m_id)
            continue;
        bool uses = false;
        for (int k = 0; k < recipe->link_count() && !uses; ++k)
            uses = recipe->link_at(k) && recipe->link_at(k)->id() == m_id;
        if (!uses || std::find(m_heldRecipes.begin(), m_heldRecipes.end(), recipe->id()) != m_heldRecipes.end())
            continue;
        ZQ_CHECK(m_zuvor->begin_edit(recipe->id(), false, -1));
        // Noted only after begin_edit has succeeded. If a later recipe fails, those already in the
        // list are still ended by end_held_recipes.
        m_heldRecipes.push_back(recipe->id());
    }
    return ZQErrC_ok;
}

int ZQDInputEditQt::end_held_recipes(bool commit)
{
    // Committed with the input's own transaction, or put back.
    while (!m_heldRecipes.empty()) {
        const int id = m_heldRecipes.back();
        // Taken off the list before its edit is ended, so a recipe that fails is not tried again
        // by the next call.
        m_heldRecipes.pop_back();
        if (!m_zuvor->find_object(id))
            continue;
        // The recipes are finished with an empty operation name; the name comes from the input's
        // own finish_edit.
        ZQ_CHECK(commit ? m_zuvor->finish_edit(id, std::string()) : m_zuvor->cancel_edit(id));
    }
    return ZQErrC_ok;
}

void ZQDInputEditQt::delete_recipe()
{
    const QPushButton* button = qobject_cast<const QPushButton*>(sender());
    ZQDInput* in = input();
    if (button && in) {
        // The link index was stored in the button's minimum height by fill_components. It is
        // tested against the current links, as the number may be older than the list.
        const int index = button->minimumHeight();
        if (index >= 0 && index < in->link_count()) {
            in->remove_link(index);
            in->mark_modified(ZQ_HERE, true);
        }
    }
    // Deleted later: the button is the sender of this very call.
    QMetaObject::invokeMethod(this, [this] { zq_show_failure([this] { return fill_components(); }, ZQ_HERE); },
                              Qt::QueuedConnection);
}

// Follows the links downwards looking for the edited input. If this entry is B and A already holds
// B, adding A to B finds B one level down and is refused. The depth limit ends the search when
// other recipes form a loop.
bool ZQDInputEditQt::contains_edited(const ZQDInput& input, int depth) const
{
    if (input.id() == m_id)
        return true;
    if (depth <= 0)
        return false;
    for (int i = 0; i < input.link_count(); ++i)
        if (const ZQDInputLink* l = input.link_at(i))
            if (const ZQDInput* part = mgr().find_input(l->id()))
                if (contains_edited(*part, depth - 1))
                    return true;
    return false;
}

void ZQDInputEditQt::add_recipe()
{
    // One picker at a time: the flag is set before opening, and cleared when recipe_added reports
    // back or when opening fails.
    if (m_pickerOpen || m_closing)
        return;
    m_pickerOpen = true;
    const int shown = zq_show_failure(
        [this] {
            // The leading 1 in the slot text is what Qt's SLOT macro puts before a slot's
            // signature; the connection by text needs it.
            return ZQDInputSelectQt::open_dialog(m_zuvor, zq_flag_if(m_food, ZQInputPick::Food) | ZQInputPick::HidePlan,
                                                 std::string(), std::string(), nullptr,
                                                 ZQSlotQt(this, "1recipe_added(int)"), this);
        },
        ZQ_HERE);
    if (shown > ZQSevOutcome)
        m_pickerOpen = false;
}

void ZQDInputEditQt::recipe_added(int inputId)
{
    // Cleared before the tests, so that a picker closed without a choice does not block the next
    // one.
    m_pickerOpen = false;
    ZQDInput* in = input();
    const ZQDInput* part = inputId > 0 ? mgr().find_input(inputId) : nullptr;
    if (!in || !part)
        return;
    // A recipe cannot hold itself, not even through another recipe.
    if (contains_edited(*part, RecalculationDepth)) {
        ZQMessageBoxQt::show_message(m_food ? "Add Food" : "Add Exercise",
                                     part->name() + " holds " + in->name() + " (this entry), so it cannot be part of it.",
                                     this);
        return;
    }
    // The component is added after the loop test and the input marked as modified, since links are
    // no stored objects of their own.
    in->add_ingredient(*part);
    in->mark_modified(ZQ_HERE, true);
    zq_show_failure([this] { return fill_table(); }, ZQ_HERE);
}

// Merging takes three steps: the picker, the question in merge_selected and the merge itself in
// merge_complete. Nothing is changed before the last one.
void ZQDInputEditQt::merge_pressed()
{
    if (m_closing)
        return;
    zq_show_failure(
        [this] {
            return ZQDInputSelectQt::open_dialog(m_zuvor, zq_flag_if(m_food, ZQInputPick::Food) | ZQInputPick::HidePlan,
                                                 std::string(), std::string(), nullptr,
                                                 ZQSlotQt(this, "1merge_selected(int)"), this);
        },
        ZQ_HERE);
}

void ZQDInputEditQt::merge_selected(int inputId)
{
    ZQDInput* in = input();
    const ZQDInput* picked = inputId > 0 ? mgr().find_input(inputId) : nullptr;
    if (!in || !picked || m_closing)
        return;
    if (picked->id() == m_id) {
        ZQMessageBoxQt::show_message("Merge Food/Exercise", "A food or exercise cannot be merged into itself.", this);
        return;
    }
    ZQMessageBoxQt::show_question_box(
        ZQId(picked->id(), -1, -1), this, &ZQDInputEditQt::merge_complete, "Merge Food/Exercise",
        "Are you sure you want to merge " + picked->name() + " into " + in->name() + " (this entry)?", std::string(),
        "Ok#Default", "Cancel#Escape", std::string(), std::string(),
        ZQMessageBoxQt::standard_icon(QStyle::SP_MessageBoxQuestion, this), this);
}

void ZQDInputEditQt::merge_complete(const std::string& answer, const ZQId& id)
{
    ZQDInput* in = input();
    const ZQDInput* picked = mgr().find_input(id.m_id);
    // The answer is the full button text, so it must match the one given in merge_selected. This
    // entry is the one merged into, the picked one the source.
    if (answer != "Ok#Default" || !in || !picked || picked == in)
        return;
    zq_show_failure([&] { return mgr().merge_inputs(*in, *picked); }, ZQ_HERE);
}

// Unlike the other two pickers this one is handed the input itself and opens for foods whatever
// m_food says; its button exists for foods only.
void ZQDInputEditQt::update_fooddb()
{
    if (m_closing || !input())
        return;
    zq_show_failure(
        [this] {
            return ZQDInputSelectQt::open_dialog(m_zuvor, ZQInputPick::Food | ZQInputPick::HidePlan, std::string(),
                                                 std::string(), input(), ZQSlotQt(this, "1input_updated(int)"), this);
        },
        ZQ_HERE);
}

// The id is ignored: whatever was picked, the form is shown again from the current input.
void ZQDInputEditQt::input_updated(int)
{
    if (zq_show_failure([this] { return do_update_display(); }, ZQ_HERE) >= ZQSevSerious)
        return;
    zq_show_failure([this] { return fill_components(); }, ZQ_HERE);
}

// Runs at each key in the unit box of a new input. The text is stored as typed, with no conversion
// of size or values, unlike change_units for an existing input.
void ZQDInputEditQt::set_units(const QString& text)
{
    ZQDInput* in = input();
    if (!in)
        return;
    if (in->serving_units() != text.toStdString()) {
        in->set_serving_units(text.toStdString());
        in->mark_modified(ZQ_HERE, true);
    }
    zq_show_failure([this] { return fill_components(); }, ZQ_HERE);
}

} // namespace ZQTarvel
