#include "AppVEDariruZozod/qt/DayTypeEntryQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibCore/textstr/ZQText.h"
#include "ui_DayTypeEntryQt.h"
#include "AppVEDariruZozod/zuvor/DayType.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace ZQTarvel {

DayTypeEntryQt::DayTypeEntryQt(Zuvor* zuvor, DayType* dayType, int index, QWidget* parent)
    : OkCancelDialogQt(parent), m_ui(new Ui::DayTypeEntryQt), m_zuvor(zuvor), m_dayType(dayType), m_index(index)
{
    m_ui->setupUi(this);
    setup_ok_cancel(m_ui->buttonBox, m_ui->mButtonBox);
    m_ui->buttonBox->set_help(this, "zuvor_workhours.html",
                              "This dialog lets you add or edit a new time slice for a day type for your calendar.");
    m_ui->commentField->set_select_on_focus(true);
    m_ui->startField->set_select_on_focus(true);
    m_ui->endField->set_select_on_focus(true);
    if (m_dayType && m_index >= 0 && m_index < m_dayType->entry_count())
        m_slice = *m_dayType->get_entry(m_index);
    else
        m_index = -1;
}

DayTypeEntryQt::~DayTypeEntryQt() {}

std::ostream& DayTypeEntryQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("DayTypeEntryQt", stream, indent);
    d.add("m_index", std::to_string(m_index));
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int DayTypeEntryQt::open_dialog(Zuvor* zuvor, DayType* dayType, int index, QWidget* parent)
{
    DayTypeEntryQt* dialog = new DayTypeEntryQt(zuvor, dayType, index, parent);
    dialog->m_ui->commentField->setFocus();
    ZQ_CHECK(ZQDialogQt::open_dialog(dialog));
    return ZQErrC_ok;
}

int DayTypeEntryQt::do_update_display()
{
    zq_line_edit_set_text(m_ui->startField, DayTypeEntry::time_text(m_slice.start()));
    zq_line_edit_set_text(m_ui->endField, DayTypeEntry::time_text(m_slice.end()));
    zq_line_edit_set_text(m_ui->commentField, m_slice.comment());

    ZQComboBoxQt* combo = m_ui->timeTypeCombo;
    combo->clear();
    std::vector<std::pair<std::string, int>> types;
    for (int i = 0; m_zuvor && i < m_zuvor->time_type_count(); ++i)
        if (const TimeType* t = m_zuvor->get_time_type(i))
            types.emplace_back(t->name(), t->id());
    std::sort(types.begin(), types.end());
    for (const auto& t : types)
        combo->add_item(ZQId(t.second, -1, -1), t.first);
    int selected = 0;
    for (int i = 0; i < static_cast<int>(types.size()); ++i)
        if (types[i].second == m_slice.time_type()) {
            selected = i;
            break;
        }
    if (!types.empty())
        combo->setCurrentIndex(selected);
    return ZQErrC_ok;
}

int DayTypeEntryQt::save_changes(bool closing)
{
    const std::string startText = m_ui->startField->text().toStdString();
    const std::string endText = m_ui->endField->text().toStdString();
    const int start = DayTypeEntry::parse_time(startText);
    const int end = DayTypeEntry::parse_time(endText);
    m_slice.set_time_type(m_ui->timeTypeCombo->current_id().m_id);
    m_slice.set_comment(m_ui->commentField->text().toStdString());
    // An unreadable text is no time of day: refused rather than taken as one.
    if (start < 0 || end < 0) {
        if (!closing)
            return ZQErrC_ok;
        const std::string& bad = start < 0 ? startText : endText;
        ZQMessageBoxQt::show_message("Invalid Time", text_format("\"%s\" is not a time of day.", bad.c_str()), this);
        return ZQErrC_okCancel;
    }
    m_slice.set_start(start);
    m_slice.set_end(end);
    if (!closing)
        return ZQErrC_ok;
    if (m_slice.start() >= m_slice.end()) {
        do_update_display();
        ZQMessageBoxQt::show_message("Time Range", "The start time is equal to or after the end time.", this);
        return ZQErrC_okCancel;
    }
    if (!m_dayType)
        return ZQErrC_ok;
    if (m_index < 0)
        ZQ_CHECK(m_dayType->add_entry(new DayTypeEntry(m_slice)));
    else
        *m_dayType->get_entry(m_index) = m_slice;
    return m_dayType->sort_entries();
}

} // namespace ZQTarvel
