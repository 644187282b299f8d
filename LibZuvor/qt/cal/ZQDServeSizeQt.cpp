/*
 * Runs a dialog that takes the name, size and unit of one serve and turns them into a weight. The
 * answer lives in static fields, so the program holds one result and a new dialog overwrites it:
 * construction resets it, open_dialog puts in the caller's values, and Ok replaces them with what
 * the fields say. A click on a row of the built-in list fills the fields and goes straight on
 * through ok_pressed, the same path as typing and pressing Ok. Callers read the static getters
 * once the dialog has reported its result.
 */
#include "LibZuvor/qt/cal/ZQDServeSizeQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibZuvor/qt/cal/ZQCalDialogOpen.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQGuideFormQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibObject/container/ZQIdString.h"
#include "ui_ZQDServeSizeQt.h"

#include <memory>

namespace ZQTarvel {

// Set back to 1 when a dialog is constructed and computed in save_changes, so after Cancel it is
// not the weight of the serve that was passed in.
double ZQDServeSizeQt::s_weight = 1.0;
double ZQDServeSizeQt::s_serving = 1.0;
std::string ZQDServeSizeQt::s_servingName = "Serve";
// -1 stands for no unit chosen.
int ZQDServeSizeQt::s_units = -1;

namespace {

const char* const GuidePage = "guide_serve_size.html";

// One row of the list, in column order. The click handler reads columns 0, 2 and 3 back by number,
// so the order in add_item and in that handler must agree. The size is text because it is copied
// into the size field as it stands and parsed on Ok.
struct CommonServe {
    const char* serve;
    const char* comment;
    const char* size;
    const char* units;
};

// A click looks the unit up by exact match, so its text must equal a name in the units combo. Rows
// may share a serve name, like the Bowls of 30, 80 and 120 g; the comment tells them apart but is
// not part of the result.
const CommonServe CommonServes[] = {
    {"Biscuit", "Biscuit (medium)", "15", "g"},
    {"Bowl", "Bowl (1 cup of cereal)", "30", "g"},
    {"Bowl", "Bowl (1/2 cup of rice)", "80", "g"},
    {"Bowl", "Bowl (pasta)", "120", "g"},
    {"Slice", "Bread (slice)", "35", "g"},
    {"Roll", "Bread (roll)", "65", "g"},
    {"Bucket", "Bucket (chips)", "150", "g"},
    {"Piece", "Fruit (small)", "100", "g"},
    {"Piece", "Fruit (medium)", "150", "g"},
    {"Piece", "Fruit (large)", "220", "g"},
    {"Steak", "Meat (steak medium)", "150", "g"},
    {"Patty", "Meat (burger patty)", "85", "g"},
    {"Slice", "Meat (thin slice)", "50", "g"},
    {"Teaspoon", "Teaspoon (level)", "5", "g"},
    {"Tablespoon", "Table Spoon (level)", "20", "g"},
    {"Can", "Can (beer/soft drink)", "375", "ml"},
    {"Cup", "Cup", "250", "ml"},
    {"Glass", "Glass (average)", "200", "ml"},
    {"Glass", "Glass (small wine)", "120", "ml"},
    {"Glass", "Glass (large wine)", "160", "ml"},
};

} // namespace

ZQDServeSizeQt::ZQDServeSizeQt(QWidget* parent) : ZQDialogQt(parent), m_ui(new Ui::ZQDServeSizeQt)
{
    m_ui->setupUi(this);
    init_dialog();
}

// Defined here, where the Ui class is complete, because the unique_ptr to it cannot be destroyed
// with the header's forward declaration alone.
ZQDServeSizeQt::~ZQDServeSizeQt() {}

void ZQDServeSizeQt::init_dialog()
{
    s_weight = 1;
    s_serving = 1;
    s_units = -1;
    m_specificGravity = 0;
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_ok_cancel(this, &ZQDServeSizeQt::ok_pressed, this, &ZQDServeSizeQt::cancel_pressed);
    bar->set_help(this, "cal_serve.html", "This lets you edit a food serving size.");
    m_ui->serveList->m_colSpec.set_mode(1);
    // The dialog's own accept and reject signals end in the same slots as the buttons, which
    // return at once when m_closing is set.
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDServeSizeQt::cancel_pressed);
    connect(this, &ZQDialogQt::accept_dialog, this, &ZQDServeSizeQt::ok_pressed);
}

std::ostream& ZQDServeSizeQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ServeSizeQt", stream, indent);
    d.add_value("m_weight", s_weight);
    d.add_value("m_serving", s_serving);
    d.add("m_servingName", s_servingName);
    d.add_value("m_units", s_units);
    d.add_value("m_specificGravity", m_specificGravity);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int ZQDServeSizeQt::open_dialog(double size, const std::string& name, int units, double specificGravity,
                                const ZQSlotQt& receiver, QWidget* parent)
{
    ZQDServeSizeQt* dialog = new ZQDServeSizeQt(parent);
    // These must follow the construction: init_dialog resets the size and the unit, so values set
    // earlier would be lost.
    s_serving = size;
    s_servingName = name.empty() ? std::string("Serve") : name;
    s_units = units;
    dialog->m_specificGravity = specificGravity;
    return zq_cal_open_dialog(dialog, receiver, ZQ_HERE);
}

int ZQDServeSizeQt::do_update_display()
{
    if (m_ui->guideForm->is_closed(GuidePage)) {
        m_ui->guideForm->hide();
    } else {
        ZQ_CHECK(m_ui->guideForm->show_guide(GuidePage, true));
    }
    zq_line_edit_set_text(m_ui->sizeField, ZQLocale::instance()->format_number(s_serving, "%.6g"),
                          ZQLineSet::BlockSignals);
    zq_line_edit_set_text(m_ui->serveNameField, s_servingName, ZQLineSet::BlockSignals);
    // Volumes only for a food whose grams per millilitre are known.
    ZQIdString units;
    // Kind 1 is offered for any food, kind 2 (volumes) just with a positive specific gravity.
    // Written as a negated comparison, the test also leaves volumes out when the gravity is not a
    // number.
    for (int kind : {1, 2}) {
        if (kind == 2 && !(m_specificGravity > 0))
            break;
        std::unique_ptr<ZQIdString> names(ZQUnits::units_kind_names(kind));
        for (int i = 0; names && i < names->count(); ++i)
            units.add(names->id_at(i), names->name_at(i));
    }
    ZQ_CHECK(m_ui->unitsCombo->fill(units, ZQId(s_units, -1, -1)));
    ZQTreeWidgetQt* list = m_ui->serveList;
    ZQ_CHECK(list->begin_refill());
    for (const CommonServe& c : CommonServes)
        list->add_item(ZQId(), c.serve, c.comment, c.size, c.units);
    ZQ_CHECK(list->end_refill());
    return ZQErrC_ok;
}

void ZQDServeSizeQt::on_serveList_itemClicked(QTreeWidgetItem* item, int)
{
    if (!item || m_closing)
        return;
    zq_line_edit_set_text(m_ui->sizeField, item->text(2).toStdString(), ZQLineSet::BlockSignals);
    zq_line_edit_set_text(m_ui->serveNameField, item->text(0).toStdString(), ZQLineSet::BlockSignals);
    // Exactly as shown; a unit not offered leaves none chosen.
    m_ui->unitsCombo->setCurrentIndex(m_ui->unitsCombo->findText(item->text(3), Qt::MatchExactly));
    ok_pressed();
}

int ZQDServeSizeQt::save_changes(bool)
{
    s_serving = ZQLocale::instance()->parse_double(m_ui->sizeField->text().toStdString());
    // No unit chosen (a volume for a food without specific gravity): the size stands for itself.
    s_units = m_ui->unitsCombo->currentIndex() < 0 ? -1 : m_ui->unitsCombo->current_id().m_id;
    // The conversion runs after s_units is set, as it reads the new unit and not the one passed to
    // open_dialog.
    s_weight = ZQUnits::units_to_base(s_serving, s_units);
    s_servingName = m_ui->serveNameField->text().toStdString();
    // With the gravity in grams per millilitre, the factor 1000 gives grams for a volume in
    // litres: 250 ml is 0.25, and at 1.04 that makes 0.25 * 1000 * 1.04 = 260.
    if (ZQUnits::units_kind(s_units) == 2)
        s_weight *= 1000 * m_specificGravity;
    return ZQErrC_ok;
}

void ZQDServeSizeQt::ok_pressed()
{
    if (m_closing)
        return;
    // A serious failure leaves the dialog open, with the typed values still in the fields.
    if (zq_show_failure([this] { return save_changes(true); }, ZQ_HERE) >= ZQSevSerious)
        return;
    close_dialog(ZQErrC_ok);
}

void ZQDServeSizeQt::cancel_pressed()
{
    // Nothing is read from the fields here, so typed text does not reach the static values.
    if (!m_closing)
        close_dialog(ZQErrC_okCancel);
}

} // namespace ZQTarvel
