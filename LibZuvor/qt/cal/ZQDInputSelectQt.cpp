/*
 * Lets the user pick a food or exercise and closes with its id, negated for a plan, or with 0 when
 * nothing was picked. fill_list shows the user's own items or, when a food search finds none or an
 * existing food is to be updated, the loaded food database. A choice among the own items goes
 * straight to ok_pressed. One from the database passes through choose_from_food_database and
 * take_external, which bring it into the user's own data first, because its id is valid only in
 * the database. New items made in the editor come back through new_input_edit.
 */
#include "LibZuvor/qt/cal/ZQDInputSelectQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibZuvor/qt/cal/ZQCalDialogOpen.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/maths/ZQRecentSet.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibCore/param/ZQParam.h"
#include "LibCore/textstr/ZQText.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/base/ZQUrlOpener.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQDetailsEditQt.h"
#include "LibGui/qt/ZQGuideFormQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/cal/ZQCalUnitText.h"
#include "LibZuvor/qt/cal/ZQDInputEditQt.h"
#include "LibZuvor/qt/cal/ZQDServeSizeQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDRecord.h"
#include "LibZuvor/zuvor/cal/ZQNuttab.h"
#include "ui_ZQDInputSelectQt.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QInputMethod>
#include <QScrollBar>
#include <QUrl>

#include <cstdio>
#include <limits>

namespace ZQTarvel {

// The two keys name system settings: one holds the address of the web search, the other, when "1",
// makes take_external open the editor on a newly imported food. AddFoodOperation labels the
// session written for such an import.
const char* const ZQDInputSelectQt::WebSearchKey = "WebSearch";
const char* const ZQDInputSelectQt::EditTransferredKey = "EditTransferredFood";
const char* const ZQDInputSelectQt::AddFoodOperation = "Add Food";

namespace {

const char* const WebPrompt = "You don't have a web search URL set up yet.\n1. Open your web browser.\n2. Go to "
                              "whichever online food database you use.\n3. Go to the search function in that "
                              "database.\n4. Copy the URL from the address field of your browser.\n5. Paste it "
                              "into the field below...";
// The same constant is handed to the question box and compared with its answer in confirm_open, so
// the button text and the test cannot drift apart.
const char* const OpenYes = "Yes#Default#Shortcut:y";
const char* const OpenNo = "No#Escape#Shortcut:n";

// The background of a rating: 1 and 3 are good, 2 and 4 bad, the higher the stronger.
bool rating_colour(int rating, QColor& colour)
{
    // On false the colour is not written, so a caller must leave the background alone then.
    switch (rating) {
    case 1: colour = QColor(200, 255, 200); return true;
    case 2: colour = QColor(255, 200, 200); return true;
    case 3: colour = QColor(100, 255, 100); return true;
    case 4: colour = QColor(255, 100, 100); return true;
    default: return false;
    }
}

std::string listed_size_text(double size)
{
    // The largest double stands for a size that is not to be listed; printed, it would run to over
    // 300 digits. Other sizes get one decimal, so 62.46 reads 62.5.
    if (size == std::numeric_limits<double>::max())
        return std::string();
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", size);
    return text;
}

} // namespace

// The item to update is kept by id, with -1 for none. From here on m_updateId tells the two modes
// apart: adding an item or refreshing an existing one.
ZQDInputSelectQt::ZQDInputSelectQt(ZQZuvor* zuvor, ZQFlags<ZQInputPick> pick, const std::string& categories,
                                   const std::string& search, ZQDInput* update, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDInputSelectQt), m_zuvor(zuvor), m_food(pick.has(ZQInputPick::Food)),
      m_planned(pick.has(ZQInputPick::Planned)), m_hidePlan(pick.has(ZQInputPick::HidePlan)), m_categories(categories),
      m_search(search), m_updateId(update ? update->id() : -1)
{
    m_ui->setupUi(this);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_ok_cancel(this, &ZQDInputSelectQt::ok_pressed, this, &ZQDInputSelectQt::cancel_pressed);
    // Updating changes an item that already exists, so the buttons that make new ones are left
    // out.
    if (!update) {
        bar->add_button(":/LibGui/images/32/Web.png", "Add a new food from the web.",
                        ZQButton::AtStart | ZQButton::Separate, this, &ZQDInputSelectQt::web_pressed);
        bar->add_button(":/LibGui/images/32/Add.png", m_food ? "Add a new food." : "Add a new exercise.",
                        ZQButton::AtStart, this, &ZQDInputSelectQt::add_pressed, "Ctrl+I");
    }
    bar->set_help(this, "cal_inputselect.html",
                  "This main window lets select the food or exercise to add to the zuvor.");
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDInputSelectQt::cancel_pressed);
    connect(this, &ZQDialogQt::accept_dialog, this, &ZQDInputSelectQt::ok_pressed);
    connect(this, &ZQDialogQt::finish_opening100, this, &ZQDInputSelectQt::dialog_shown);
    connect(m_ui->inputList, &ZQTreeWidgetQt::idSelected, this, &ZQDInputSelectQt::list_selected);
}

ZQDInputSelectQt::~ZQDInputSelectQt() {}

std::ostream& ZQDInputSelectQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("InputSelectQt", stream, indent);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

// Null until the database has loaded. The load can finish while the dialog is open, so callers ask
// again each time and have to test the result.
ZQZuvor* ZQDInputSelectQt::food_database()
{
    ZQNuttab* nuttab = ZQNuttab::instance();
    // Its foods are read only once the loader is done with them.
    return nuttab && nuttab->load_status() == ZQErrC_ok ? nuttab : nullptr;
}

// Looked up at each call instead of held as a pointer, so an item that has been removed meanwhile
// gives null and not a dangling pointer.
ZQDInput* ZQDInputSelectQt::update_item() const
{
    return m_updateId >= 0 ? m_zuvor->cal_mgr().find_input(m_updateId) : nullptr;
}

int ZQDInputSelectQt::open_dialog(ZQZuvor* zuvor, ZQFlags<ZQInputPick> pick, const std::string& categories,
                                  const std::string& search, ZQDInput* update, const ZQSlotQt& receiver,
                                  QWidget* parent)
{
    if (!zuvor)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No zuvor to pick a food of.");
    ZQDInputSelectQt* dialog = new ZQDInputSelectQt(zuvor, pick, categories, search, update, parent);
    {
        // Setting the text would emit textChanged and run a search before the dialog is opened.
        // m_search already holds the text from the constructor.
        const QSignalBlocker blocker(dialog->m_ui->searchField);
        dialog->m_ui->searchField->setText(QString::fromStdString(search));
    }
    // Preselects the database entry the item came from, matched by its external id; fill_list
    // keeps that choice ahead of its own ranking. If the database is not loaded or has no match,
    // nothing is preselected.
    if (update)
        if (ZQZuvor* external = food_database())
            if (const ZQDInput* entry = external->cal_mgr().find_input_by_ext_id(update->ext_id()))
                dialog->m_ui->inputList->m_selected.add_id(entry->id(), -1, -1);
    return zq_cal_open_dialog(dialog, receiver, ZQ_HERE);
}

// Chooses the source of the list. Exercises come from m_zuvor; foods come from the database in
// update or fallback mode, otherwise from m_zuvor too.
int ZQDInputSelectQt::do_update_display()
{
    // The guide stays up only until there is a first record.
    if (m_zuvor->cal_mgr().last_record_date(-1).is_valid()) {
        m_ui->guideForm->hide();
    } else {
        ZQ_CHECK(m_ui->guideForm->show_guide("guide_select.html", true));
    }
    m_ui->planFrame->setVisible(!m_hidePlan);
    if (m_planned)
        m_ui->planRadio->setChecked(true);
    else
        m_ui->actualRadio->setChecked(true);
    if (!m_food)
        return fill_list(*m_zuvor);
    if (m_fallback || m_updateId >= 0) {
        ZQZuvor* external = food_database();
        if (!external) {
            // Not loaded (yet): nothing to list from it.
            const QSignalBlocker blocker(m_ui->inputList);
            m_ui->inputList->clear();
            return ZQErrC_ok;
        }
        return fill_list(*external);
    }
    ZQ_CHECK(fill_list(*m_zuvor));
    // fill_list drops empty categories, so a tree without top-level rows means no match.
    // m_fallback is set before the repeated call, which therefore takes the database branch and
    // cannot arrive here again.
    if (m_ui->inputList->topLevelItemCount() == 0 && !m_search.empty()) {
        // A search for "quin" without a match stores 4. Longer texts then stay with the database,
        // while a text of 3 bytes goes back to the user's own foods.
        m_fallbackLength = int(m_search.size());
        m_fallback = true;
        return do_update_display();
    }
    return ZQErrC_ok;
}

// Targets, categories, items and records are all read from the given source, so the ids in the
// list are valid in that source only.
int ZQDInputSelectQt::fill_list(ZQZuvor& source)
{
    ZQTreeWidgetQt* list = m_ui->inputList;
    ZQCalMgr& mgr = source.cal_mgr();
    const ZQIdList kept = list->m_selected;
    // Held until the method returns. Otherwise preselecting a row would emit idSelected, and
    // list_selected would take it for the user's choice and could close the dialog.
    const QSignalBlocker blocker(list);
    const int scroll = list->verticalScrollBar() ? list->verticalScrollBar()->value() : 0;
    list->clear();

    ZQPtrArray<ZQDCalTarget> sorted;
    mgr.sorted_targets(sorted);
    std::vector<const ZQDCalTarget*> values;
    for (int i = 0; i < sorted.count(); ++i) {
        const ZQDCalTarget* t = sorted.get(i);
        if (t && t->state() != 'D' && !ZQDCalTarget::is_energy_kind(t->value_kind()) &&
            t->applies_to(zq_cal_side(m_food), std::string()))
            values.push_back(t);
    }
    // Four fixed columns, then one for each target in values: values[0] is in column 4, values[1]
    // in column 5. Headers and cells both rely on this order.
    list->setColumnCount(4 + int(values.size()));
    QStringList headers{m_food ? "Food" : "Exercise", m_food ? "Serve" : "Session", "Size", "Units"};
    for (const ZQDCalTarget* t : values)
        headers << QString::fromStdString(t->name() + ", " + cal_unit_label(t->units()));
    list->setHeaderLabels(headers);

    ZQRecentSet<int> recent(true);
    std::vector<std::string> categories = mgr.input_categories(m_food);
    // Categories given by the caller replace those of the source and keep the caller's order.
    // "Fruit, Nuts" gives Fruit and Nuts, with the blank before Nuts trimmed.
    if (!m_categories.empty()) {
        categories.clear();
        for (const std::string& part : text_split(m_categories, ','))
            categories.push_back(
                text_clean_whitespace(part, ZQTrim::Tabs | ZQTrim::LineEnds | ZQTrim::Leading | ZQTrim::Trailing));
    }
    // Rows built apart and added at once.
    QList<QTreeWidgetItem*> rows;
    for (const std::string& category : categories) {
        ZQPtrArray<ZQDInput> items;
        mgr.inputs_in_category(items, category, m_food, m_search, 31);
        // A category without matches gets no heading, which lets do_update_display take an empty
        // tree for a search without result.
        if (items.count() == 0)
            continue;
        QTreeWidgetItem* head = new QTreeWidgetItem(QStringList{QString::fromStdString(category)});
        // Headings carry -1, which list_selected and ok_pressed read as no choice.
        head->setData(0, Qt::UserRole, ZQId(-1, -1, -1).to_line());
        for (int i = 0; i < items.count(); ++i) {
            const ZQDInput* in = items.get(i);
            // Registering the listed ids first limits the ranking to them: uses of items outside
            // the list do not count.
            recent.add_value(in->id());
            QTreeWidgetItem* row = new QTreeWidgetItem(
                QStringList{QString::fromStdString(in->name()), QString::fromStdString(in->serving_name()),
                            QString::fromStdString(listed_size_text(in->serving_size())),
                            QString::fromStdString(in->serving_units())});
            row->setData(0, Qt::UserRole, ZQId(in->id(), -1, -1).to_line());
            if (in->favourite())
                row->setIcon(0, QIcon(":/LibGui/images/32/HeartFilled.png"));
            QColor colour;
            for (size_t v = 0; v < values.size(); ++v) {
                const int column = 4 + int(v);
                row->setText(column, QString::fromStdString(in->total_text(values[v]->id(), values[v]->units())));
                if (rating_colour(in->target_rating(values[v]->id()), colour))
                    row->setBackground(column, colour);
            }
            // The rating asked for with -1 belongs to no single target, so it colours the name
            // cell.
            if (rating_colour(in->target_rating(-1), colour))
                row->setBackground(0, colour);
            head->addChild(row);
        }
        rows << head;
    }
    // The tree takes ownership of the headings and, through them, of the rows below.
    list->addTopLevelItems(rows);
    for (QTreeWidgetItem* head : rows)
        head->setExpanded(true);
    // Comes after the expanding, since rows under a closed heading would not count towards the
    // width.
    for (int c = list->columnCount() - 1; c >= 0; --c)
        list->resizeColumnToContents(c);

    ZQPtrArray<ZQDRecord> records;
    mgr.records_in_range(records, ZQDateSlot(), -1);
    for (int i = 0; i < records.count(); ++i)
        if (const ZQDRecord* r = records.get(i))
            (void)recent.add_use(r->used_input_id(),
                                 r->time_slot().start()); // It cannot fail: a value it does not hold is skipped.
    // The front of this ranking is the row to preselect as long as the user has not chosen one.
    const std::vector<int> ranked = recent.ranked(100, 2);

    // An id without a row, such as one the current search leaves out, is ignored.
    auto select = [list](int id) {
        QTreeWidgetItem* row = list->find_item(ZQId(id, -1, -1));
        if (!row)
            return;
        list->setCurrentItem(row);
        row->setSelected(true);
        list->scrollToItem(row);
    };
    // A choice by the user is put back as it was. With nothing ranked, only the scroll position is
    // restored. Otherwise one row is preselected and scrolled to.
    if (m_userSelected) {
        list->m_selected = kept;
        select(kept.first_id());
    } else if (ranked.empty()) {
        if (list->verticalScrollBar())
            list->verticalScrollBar()->setValue(scroll);
    } else {
        list->m_selected.clear();
        // The entry of the item to update stays chosen in the food-database mode.
        const int first = m_updateId >= 0 && kept.first_id() >= 0 && list->find_item(ZQId(kept.first_id(), -1, -1))
                              ? kept.first_id()
                              : ranked.front();
        list->m_selected.add_id(first, -1, -1);
        select(first);
    }
    return ZQErrC_ok;
}

// Where the platform has an on-screen keyboard, this brings it up. The field gets the focus first,
// because the input method serves the focused widget.
void ZQDInputSelectQt::dialog_shown()
{
    m_ui->searchField->setFocus(Qt::OtherFocusReason);
    QGuiApplication::inputMethod()->setVisible(true);
}

// Wired by its name: setupUi connects slots that follow Qt's on_object_signal pattern. Renaming
// this slot or the field in the form would cut the search off.
int ZQDInputSelectQt::on_searchField_textChanged(const QString& text)
{
    // Both lengths count UTF-8 bytes. A text shorter than the one that started the fallback can
    // match the user's own foods again, so the fallback ends and the own list is searched first.
    if (m_fallback && (int(text.toStdString().size()) < m_fallbackLength || m_fallbackLength < 0)) {
        m_fallback = false;
        m_fallbackLength = -1;
    }
    m_search = text.toStdString();
    // Cleared before the refill, so that fill_list finds no choice from the old results to keep.
    m_ui->inputList->clear_selection();
    // do_update_display sets the radio buttons from m_planned. Without this line, typing would
    // undo a choice the user made there.
    m_planned = m_ui->planRadio->isChecked();
    const int status = zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
    return status == 0 ? ZQErrC_ok : error_current_code();
}

void ZQDInputSelectQt::list_selected()
{
    if (m_closing)
        return;
    const int id = m_ui->inputList->m_selected.first_id();
    if (id < 0)
        return;
    // From here on fill_list restores the selection instead of preselecting a ranked row.
    m_userSelected = true;
    // Among the own items one selection is enough, as the id is already valid in m_zuvor. A
    // database entry has to be copied over before ok_pressed can use it.
    if (!m_fallback && m_updateId < 0) {
        ok_pressed();
        return;
    }
    int status = ZQErrC_ok;
    const int shown = zq_show_failure(
        [&] {
            status = choose_from_food_database(id);
            return status;
        },
        ZQ_HERE);
    // A serious failure has been shown and leaves the dialog open for another try. A lesser status
    // other than ZQErrC_ok closes it with 0.
    if (shown < ZQSevSerious && status != ZQErrC_ok && !m_closing) {
        m_ui->inputList->m_selected.clear();
        close_dialog(0);
    }
}

int ZQDInputSelectQt::choose_from_food_database(int id)
{
    ZQZuvor* external = food_database();
    const ZQDInput* entry = external ? external->cal_mgr().find_input(id) : nullptr;
    if (!entry)
        return ZQErrC_okCancel;
    std::string units = entry->serving_units();
    double size = entry->serving_size();
    std::string name;
    // In update mode the serve-size dialog starts from the serving of the user's item, otherwise
    // from that of the database entry.
    if (const ZQDInput* item = update_item()) {
        units = item->serving_units();
        size = item->serving_size();
        name = item->serving_name();
    }
    const int code = ZQUnits::units_parse(units);
    // Without an external path the user is asked for a serving, and the result arrives later
    // through the slot; the leading 1 is what Qt's SLOT macro puts before a signature. With a
    // path, the entry's own serving is taken at once.
    if (external->cal_mgr().external_path().empty())
        return ZQDServeSizeQt::open_dialog(size, name, code, entry->specific_weight(),
                                           ZQSlotQt(this, "1external_serve_selected(int)"), this);
    external_serve_selected(ZQErrC_ok);
    return ZQErrC_ok;
}

// Called directly or when the serve-size dialog ends. By then this dialog may already be closing,
// and nothing must be imported any more.
void ZQDInputSelectQt::external_serve_selected(int result)
{
    if (m_closing)
        return;
    zq_show_failure([&] { return take_external(result); }, ZQ_HERE);
}

// The entry is looked up again from the list's selection, since the serve-size dialog may have
// been open in between. Cancelling there, or an entry no longer found, closes this dialog with 0.
int ZQDInputSelectQt::take_external(int result)
{
    ZQTreeWidgetQt* list = m_ui->inputList;
    ZQZuvor* external = food_database();
    const ZQDInput* entry = external ? external->cal_mgr().find_input(list->m_selected.first_id()) : nullptr;
    if (result == ZQErrC_okCancel || !entry) {
        list->m_selected.clear();
        close_dialog(0);
        return ZQErrC_ok;
    }
    ZQCalMgr& mgr = m_zuvor->cal_mgr();
    ZQCalMgr& externalMgr = external->cal_mgr();
    ZQDInput copy(*entry);
    copy.set_suppress_mark(true); // a scratch copy: no stamp for either zuvor
    int code = ZQUnits::units_parse(entry->serving_units());
    double size = entry->serving_size();
    const std::string unitsText = entry->serving_units();
    // The serve-size dialog leaves its results in static accessors. They are read under the same
    // condition under which choose_from_food_database opened it; otherwise they would belong to
    // some earlier use.
    if (externalMgr.external_path().empty()) {
        if (!ZQDServeSizeQt::serving_name().empty())
            copy.set_serving_name(ZQDServeSizeQt::serving_name());
        copy.set_serving_size(ZQDServeSizeQt::weight(), true);
        code = ZQDServeSizeQt::units();
        size = ZQDServeSizeQt::serving();
    }
    // The units the serve is in: a known unit by its abbreviation, else as the entry names them.
    const std::string newUnits = code < 0 ? unitsText : ZQUnits::units_abbreviation(code);
    ZQDInput* item = update_item();
    if (item) {
        ZQ_CHECK(mgr.copy_amounts_from_external(*item, copy, externalMgr));
        const int own = ZQUnits::units_parse(item->serving_units());
        // How much of the new unit equals one of the item's own. From kilograms to grams this is
        // 1000. If either unit is unknown there is no conversion and the serving size stands in:
        // with own unit "slice" and a serving of 30 g, one slice counts as 30 g.
        const double newSize =
            own < 0 || code < 0 ? size : ZQUnits::units_from_base(ZQUnits::units_to_base(1, own), code);
        mgr.change_serving(*item, newUnits, 1, newSize);
    } else {
        // The import gives the food an id in m_zuvor; the entry's own id means nothing there.
        int id = -1;
        ZQ_CHECK(mgr.import_input(copy, externalMgr, id));
        item = mgr.find_input(id);
        if (!item)
            return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: input != nullptr");
    }
    item->set_serving_size(size, false);
    // Compared first, so that unchanged units do not mark the item as modified here.
    if (item->serving_units() != newUnits) {
        item->set_serving_units(newUnits);
        item->mark_modified(ZQ_HERE, true);
    }
    if (m_updateId < 0)
        ZQ_CHECK(m_zuvor->write_session(AddFoodOperation));
    // The editor finishes the job in this case: new_input_edit selects the id it reports and calls
    // ok_pressed.
    if (m_updateId < 0 && ZQParam::instance()->get_system(EditTransferredKey, std::string()) == "1")
        return ZQDInputEditQt::open_dialog(m_zuvor, item->id(), ZQInputEdit::New | ZQInputEdit::Food,
                                           ZQSlotQt(this, "1new_input_edit(int)"), this);
    // The selection still holds the database id, but ok_pressed looks ids up in m_zuvor, so it has
    // to be replaced by the id of the user's item.
    list->m_selected.clear();
    if (item->id() < 0) {
        close_dialog(0);
        return ZQErrC_ok;
    }
    list->m_selected.add_id(item->id(), -1, -1);
    ok_pressed();
    return ZQErrC_ok;
}

// Successful picks end here, whether by the button or from list_selected, take_external and
// new_input_edit. The selection must hold an id of m_zuvor by then.
void ZQDInputSelectQt::ok_pressed()
{
    if (m_closing)
        return;
    // Read before update_display, so a change that the update makes to the list's selection cannot
    // alter the result.
    const int id = m_ui->inputList->m_selected.first_id();
    const std::string kind = m_food ? "Food" : "Exercise";
    if (id < 0) {
        ZQMessageBoxQt::show_message("Select " + kind, "You need to select a " + kind + ".", this);
        return;
    }
    if (zq_show_failure([this] { return update_display(true); }, ZQ_HERE) >= ZQSevSerious)
        return;
    const ZQDInput* in = m_zuvor->cal_mgr().find_input(id);
    // The sign carries the kind of entry: item 12 closes with -12 as a plan and with 12 as an
    // actual entry. Cancelling gives 0.
    close_dialog(m_ui->planRadio->isChecked() ? -id : id, in && in->edit_mode() != 0);
}

void ZQDInputSelectQt::cancel_pressed()
{
    if (m_closing)
        return;
    m_ui->inputList->m_selected.clear();
    close_dialog(0);
}

// The id -1 asks the editor for a new item. Its result comes back later through new_input_edit.
int ZQDInputSelectQt::open_editor(bool web)
{
    return ZQDInputEditQt::open_dialog(m_zuvor, -1,
                                       zq_flag_if(m_food, ZQInputEdit::Food) | zq_flag_if(web, ZQInputEdit::Web),
                                       ZQSlotQt(this, "1new_input_edit(int)"), this);
}

int ZQDInputSelectQt::add_pressed()
{
    const int shown = zq_show_failure([this] { return open_editor(false); }, ZQ_HERE);
    return shown == ZQSevOutcome ? ZQErrC_ok : error_current_code();
}

// A negative id means that the editor left no item to use. This dialog then closes with 0 as well
// and does not return to the list.
void ZQDInputSelectQt::new_input_edit(int inputId)
{
    if (m_closing)
        return;
    m_ui->inputList->m_selected.clear();
    if (inputId < 0) {
        close_dialog(0);
        return;
    }
    m_ui->inputList->m_selected.add_id(inputId, -1, -1);
    ok_pressed();
}

// fromUserInput completes a host name typed without a scheme to http, so such an address opens
// without a question. Others, such as a file path, wait for confirmation: ZQErrC_okCancel tells
// web_pressed that the answer is still to come.
int ZQDInputSelectQt::open_web_site(const std::string& url)
{
    const QUrl parsed = QUrl::fromUserInput(QString::fromStdString(url));
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return ZQUrlOpener::open(url);
    m_pendingUrl = url;
    ZQMessageBoxQt::show_question_box(ZQId(), this, &ZQDInputSelectQt::confirm_open, "Open Web Search",
                                      "The web search address is no web page:\n" + url + "\nOpen it all the same?",
                                      std::string(), OpenYes, OpenNo, std::string(), std::string(),
                                      ZQMessageBoxQt::standard_icon(QStyle::SP_MessageBoxQuestion, this), this);
    return ZQErrC_okCancel;
}

void ZQDInputSelectQt::confirm_open(const std::string& answer, const ZQId&)
{
    // Taken and cleared before the answer is looked at, so that a refusal leaves no address
    // behind.
    const std::string url = m_pendingUrl;
    m_pendingUrl.clear();
    if (answer != OpenYes || url.empty() || m_closing)
        return;
    const ZQUrlOpener::Opener opener = ZQUrlOpener::installed();
    const std::string encoded =
        QUrl::fromUserInput(QString::fromStdString(url)).toString(QUrl::FullyEncoded).toStdString();
    // A failed opening is only reported: the editor opens all the same, so the food can still be
    // entered by hand.
    if (!opener || !opener(encoded))
        ZQMessageBoxQt::show_message("Open Web Search", "Could not open " + url + ".", this);
    zq_show_failure([this] { return open_editor(true); }, ZQ_HERE);
}

void ZQDInputSelectQt::web_pressed()
{
    const std::string url = ZQParam::instance()->get_system(WebSearchKey, std::string());
    // With no address stored, this asks for one and returns. confirm_web stores the answer and
    // calls this method again, which then goes on to open it.
    if (url.empty()) {
        zq_show_failure(
            [this] {
                return ZQDetailsEditQt::edit_details(this, &ZQDInputSelectQt::confirm_web, WebPrompt, std::string(),
                                                     this);
            },
            ZQ_HERE);
        return;
    }
    int opened = ZQErrC_ok;
    if (zq_show_failure(
            [&] {
                opened = open_web_site(url);
                // A pending question is not a failure, so it is passed on as ok and no message
                // appears. opened keeps the real status for the test below.
                return opened == ZQErrC_okCancel ? ZQErrC_ok : opened;
            },
            ZQ_HERE) >= ZQSevSerious)
        return;
    // A web page opens with the editor at once; any other address once confirmed.
    if (opened != ZQErrC_okCancel)
        zq_show_failure([this] { return open_editor(true); }, ZQ_HERE);
}

void ZQDInputSelectQt::confirm_web(const std::string& url)
{
    // An empty answer ends the attempt. Going on would find the setting still empty and ask again
    // at once.
    if (url.empty())
        return;
    // Stored before web_pressed runs, since that reads the address from the settings and not from
    // here.
    if (zq_show_failure([&] { return ZQParam::instance()->set_system(WebSearchKey, url); }, ZQ_HERE) >= ZQSevSerious)
        return;
    web_pressed();
}

} // namespace ZQTarvel
