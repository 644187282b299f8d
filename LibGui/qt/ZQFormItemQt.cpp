/*
 * Runs one labelled form entry whose value is held as text in m_value, whatever its kind. A kind's
 * setter records kind, label and value without touching widgets; build then creates or reuses the
 * widget the kind needs and shows the value. Accepted edits go through the on_ slots into report,
 * which stores the text and emits the signals. A refresh may run the same slots, but with the
 * item's own signals blocked. With the final-edit flag set, a line edit holds changes back until
 * editing ends, and unreadable dates, durations and numbers are refused and replaced by the last
 * value.
 */
#include "LibGui/qt/ZQFormItemQt.h"

#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDate/date/ZQReadWhole.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/maths/ZQGeoPoint.h"
#include "LibGui/qt/ZQCompleterQt.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibGui/qt/ZQIconQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQLocationQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibCore/textstr/ZQText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <cstdlib>

namespace ZQTarvel {

// The settings are usable from construction on, while the widget pointers stay null until build.
// After a build at most one of line edit, combo box, check box and display label exists, the one
// that fits m_dataType.
struct ZQFormItemQt::Impl {
    int m_dataType = TextType;
    std::string m_label;
    std::string m_value;
    // Items that no screen numbered carry -1.
    int m_id = -1;
    ZQCompleterQt m_completer;
    bool m_isFile = true;
    std::string m_pathFilter;
    std::string m_pathStartDir;
    std::vector<std::string> m_choice;
    int m_fieldWidth = 100;
    int m_fieldHeight = -1;
    // Decides when a line edit reports. Off: at every change, and again when editing ends. On:
    // only when editing ends or a picker has answered.
    bool m_signalFinalEdit = false;
    // A refusal is on screen: the field's focus-out while it shows is no end of editing.
    bool m_refusing = false;
    // Kept for the field of a later build; the kinds' setters may replace the field.
    std::string m_toolTip;
    // Guarded: the form may go before the item, taking its children with it.
    QPointer<QLabel> m_labelWidget;
    QPointer<ZQLineEditQt> m_lineEdit;
    QPointer<QComboBox> m_comboBox;
    QPointer<QCheckBox> m_checkBox;
    QPointer<QPushButton> m_browseButton;
    QPointer<QLabel> m_displayLabel;
    // Parent for the pickers and message boxes, set by build. When it is null, refuse falls back
    // to the field's window.
    QPointer<QWidget> m_owner;
};

namespace {

QString form_qs(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// Stated by exclusion: a new kind gets a line edit unless it is added here and to the switch in
// build.
bool wants_line_edit(int dataType)
{
    return dataType != ZQFormItemQt::ReadOnlyType && dataType != ZQFormItemQt::BoolType &&
           dataType != ZQFormItemQt::ChoiceType;
}

bool wants_browse_button(int dataType)
{
    return dataType == ZQFormItemQt::DateType || dataType == ZQFormItemQt::LocationType ||
           dataType == ZQFormItemQt::PathType;
}

// A field widget under the parent, at its cell when a grid is given.
template <class W>
W* make_field(QPointer<W>& slot, QWidget* parent, QGridLayout* grid, int row, int column, int minimumWidth)
{
    // The parent owns the widget; the slot is a guarded pointer that turns null when the parent
    // deletes it. A negative width leaves the widget's own minimum, as the check box asks for with
    // -1.
    W* widget = new W(parent);
    slot = widget;
    if (minimumWidth >= 0)
        widget->setMinimumWidth(minimumWidth);
    if (grid)
        grid->addWidget(widget, row, column);
    return widget;
}

template <class W>
void delete_widget(QPointer<W>& widget)
{
    // Deleting null does nothing, so this also serves widgets that were not built or have already
    // gone with the form.
    delete widget.data();
    widget = nullptr;
}

} // namespace

// The constructors start from reset, and those with arguments then call the setter of one kind. No
// widget is made before build.
ZQFormItemQt::ZQFormItemQt() : impl(new Impl)
{
    reset();
}

ZQFormItemQt::ZQFormItemQt(const std::string& label, const std::string& value,
                           const std::vector<std::string>& completions)
    : impl(new Impl)
{
    reset();
    set_text_choices(label, value, completions);
}

// Choices sets this constructor apart from the one that takes completions: here the user picks
// from a fixed list, there the text is free and the list only suggests.
ZQFormItemQt::ZQFormItemQt(const std::string& label, const std::string& value, const Choices& choices)
    : impl(new Impl)
{
    reset();
    set_choice(label, value, choices.entries);
}

ZQFormItemQt::ZQFormItemQt(const std::string& label, const std::string& value, bool isFile,
                           const std::string& filter, const std::string& startDir)
    : impl(new Impl)
{
    reset();
    set_path(label, value, isFile, filter, startDir);
}

ZQFormItemQt::ZQFormItemQt(const std::string& label, const std::string& value, bool readOnly) : impl(new Impl)
{
    reset();
    if (readOnly)
        set_read_only_text(label, value);
    else
        set_text(label, value);
}

ZQFormItemQt::ZQFormItemQt(const std::string& label, const ZQDate& date) : impl(new Impl)
{
    reset();
    set_date_text(label, date.format(std::string()));
}

ZQFormItemQt::ZQFormItemQt(const std::string& label, const ZQDuration& duration) : impl(new Impl)
{
    reset();
    set_duration(label, duration);
}

ZQFormItemQt::ZQFormItemQt(const std::string& label, const ZQGeoPoint& point) : impl(new Impl)
{
    reset();
    set_location(label, point);
}

ZQFormItemQt::ZQFormItemQt(const std::string& label, int value, const std::string& pattern) : impl(new Impl)
{
    reset();
    set_integer(label, value, pattern);
}

ZQFormItemQt::ZQFormItemQt(const std::string& label, bool value) : impl(new Impl)
{
    reset();
    set_bool(label, value);
}

// The widgets belong to the form, so an item that goes first must remove them or they would stay
// on screen. When the form went first, the guarded pointers are null and nothing is left to
// delete.
ZQFormItemQt::~ZQFormItemQt()
{
    delete_widgets();
}

void ZQFormItemQt::delete_widgets()
{
    delete_widget(impl->m_labelWidget);
    delete_widget(impl->m_browseButton);
    delete_widget(impl->m_lineEdit);
    delete_widget(impl->m_comboBox);
    delete_widget(impl->m_checkBox);
    delete_widget(impl->m_displayLabel);
}

std::ostream& ZQFormItemQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQFormItemQt", stream, indent);
    d.add_value("impl->m_dataType", impl->m_dataType);
    d.add("impl->m_label", impl->m_label);
    d.add("impl->m_value", impl->m_value);
    d.section("impl->m_completer");
    impl->m_completer.dump(d.stream(), d.indent() + 1);
    d.add_value("impl->m_isFile", impl->m_isFile);
    d.add("impl->m_pathFilter", impl->m_pathFilter);
    d.add("impl->m_pathStartDir", impl->m_pathStartDir);
    for (size_t i = 0; i < impl->m_choice.size(); ++i)
        d.add("impl->m_choice", impl->m_choice[i], static_cast<int>(i));
    d.add_value("impl->m_fieldWidth", impl->m_fieldWidth);
    d.add_value("impl->m_fieldHeight", impl->m_fieldHeight);
    d.add_value("impl->m_signalFinalEdit", impl->m_signalFinalEdit);
    return stream;
}

// Makes the item an empty text item without widgets. The id and the tool tip are not touched, so
// an item that is filled anew keeps both.
void ZQFormItemQt::reset()
{
    impl->m_dataType = TextType;
    impl->m_label.clear();
    impl->m_value.clear();
    impl->m_completer.reset();
    impl->m_isFile = true;
    impl->m_pathFilter.clear();
    impl->m_pathStartDir.clear();
    impl->m_choice.clear();
    impl->m_fieldWidth = 100;
    impl->m_fieldHeight = -1;
    impl->m_signalFinalEdit = false;
    // Widgets already built would stay in the form's grid beneath the next ones.
    delete_widgets();
    impl->m_owner = nullptr;
}

// Changes only these three. Widgets of an earlier build stay until the next build, which drops
// those the new kind does not use.
void ZQFormItemQt::set_kind(int dataType, const std::string& label, const std::string& value)
{
    impl->m_dataType = dataType;
    impl->m_label = label;
    impl->m_value = value;
}

void ZQFormItemQt::set_read_only_text(const std::string& label, const std::string& value)
{
    set_kind(ReadOnlyType, label, value);
}

void ZQFormItemQt::set_text(const std::string& label, const std::string& value)
{
    set_kind(TextType, label, value);
}

void ZQFormItemQt::set_text_choices(const std::string& label, const std::string& value,
                                    const std::vector<std::string>& completions)
{
    set_kind(TextType, label, value);
    impl->m_completer.set_choices(completions);
}

void ZQFormItemQt::set_text_choices(const std::string& label, const std::string& value,
                                    std::function<std::vector<std::string>()> source)
{
    set_kind(TextType, label, value);
    impl->m_completer.set_choice_source(std::move(source));
}

void ZQFormItemQt::set_bool(const std::string& label, bool value)
{
    set_kind(BoolType, label, text_bool(value));
}

void ZQFormItemQt::set_integer(const std::string& label, int value, const std::string& pattern)
{
    // The locale formats the number once, here; the item keeps the text and not the number. The
    // other kinds' setters likewise store text.
    set_kind(IntegerType, label, ZQLocale::instance()->format_integer(value, pattern));
}

void ZQFormItemQt::set_number(const std::string& label, double value, const std::string& pattern)
{
    set_kind(NumberType, label, ZQLocale::instance()->format_number(value, pattern));
}

void ZQFormItemQt::set_date_text(const std::string& label, const std::string& text)
{
    set_kind(DateType, label, text);
}

void ZQFormItemQt::set_duration(const std::string& label, const ZQDuration& duration)
{
    set_kind(DurationType, label, duration.to_hms_text(false));
}

void ZQFormItemQt::set_location(const std::string& label, const ZQGeoPoint& point)
{
    set_kind(LocationType, label, point.to_text());
}

void ZQFormItemQt::set_path(const std::string& label, const std::string& value, bool isFile,
                            const std::string& filter, const std::string& startDir)
{
    set_kind(PathType, label, value);
    impl->m_isFile = isFile;
    impl->m_pathFilter = filter;
    impl->m_pathStartDir = startDir;
}

void ZQFormItemQt::set_choice(const std::string& label, const std::string& value,
                              const std::vector<std::string>& choices)
{
    set_kind(ChoiceType, label, value);
    impl->m_choice = choices;
}

// Neither changes a field on screen nor emits a signal; the new text shows at the next build.
void ZQFormItemQt::set_value(const std::string& value)
{
    impl->m_value = value;
}

void ZQFormItemQt::set_id(int id)
{
    impl->m_id = id;
}

int ZQFormItemQt::id() const
{
    return impl->m_id;
}

const std::string& ZQFormItemQt::label() const
{
    return impl->m_label;
}

const std::vector<std::string>& ZQFormItemQt::choices() const
{
    return impl->m_choice;
}

// Read when a field is created; a field already built keeps its width.
void ZQFormItemQt::set_field_width(int width)
{
    impl->m_fieldWidth = width;
}

void ZQFormItemQt::set_signal_final_edit(bool on)
{
    impl->m_signalFinalEdit = on;
}

// Applied at once when a widget is there, the read-only label included, and kept for the fields of
// later builds.
void ZQFormItemQt::set_tool_tip(const std::string& tip)
{
    impl->m_toolTip = tip;
    if (QWidget* w = shown_field())
        w->setToolTip(form_qs(tip));
}

// The widget the user can edit: null for a read-only item and before build. shown_field adds the
// display label, for callers that need whatever is on screen.
QWidget* ZQFormItemQt::field_widget() const
{
    if (impl->m_lineEdit)
        return impl->m_lineEdit;
    if (impl->m_comboBox)
        return impl->m_comboBox;
    if (impl->m_checkBox)
        return impl->m_checkBox;
    return nullptr;
}

QLabel* ZQFormItemQt::label_widget() const
{
    return impl->m_labelWidget;
}

QWidget* ZQFormItemQt::shown_field() const
{
    if (QWidget* w = field_widget())
        return w;
    return impl->m_displayLabel;
}

// False means that nothing here can take the focus: the item is read-only or not built yet. A line
// edit also has its text selected, so that typing replaces it.
bool ZQFormItemQt::take_focus()
{
    if (impl->m_lineEdit) {
        impl->m_lineEdit->setFocus(Qt::OtherFocusReason);
        impl->m_lineEdit->selectAll();
        return true;
    }
    if (impl->m_comboBox) {
        impl->m_comboBox->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (impl->m_checkBox) {
        impl->m_checkBox->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

// The two size hints added, without any spacing between them; a part that is not built counts as
// 0.
int ZQFormItemQt::preferred_width() const
{
    int width = impl->m_labelWidget ? impl->m_labelWidget->sizeHint().width() : 0;
    if (QWidget* field = shown_field())
        width += field->sizeHint().width();
    return width;
}

int ZQFormItemQt::row_height(int columns, int spacing) const
{
    const int h = impl->m_labelWidget ? impl->m_labelWidget->sizeHint().height() : 0;
    QWidget* field = shown_field();
    const int fieldHeight = field ? field->sizeHint().height() : 0;
    // In one column the label stands above the field and both heights count; otherwise they share
    // a row and the taller one decides. With a label of 15, a field of 22 and a spacing of 6 that
    // is 15 + 22 + 12 = 49 against 22 + 6 = 28.
    if (columns == 1)
        return h + fieldHeight + 2 * spacing;
    return std::max(h, fieldHeight) + spacing;
}

// Serves as first build and as refresh: a widget that fits the kind is kept, with its focus and
// connections, and only shows the value anew. The widgets are created under parent; owner is only
// remembered for dialogs opened later.
int ZQFormItemQt::build(QWidget* parent, QWidget* owner, QGridLayout* grid, int row, int columns)
{
    const bool oneColumn = columns == 1;
    // One column needs two grid rows per item: item 3 has its label in row 6 and its field in row
    // 7, both in column 0. Otherwise both are in row 3, the label in column 0 and the field in
    // column 1.
    const int labelRow = oneColumn ? 2 * row : row;
    const int fieldRow = oneColumn ? 2 * row + 1 : row;
    const int fieldColumn = oneColumn ? 0 : 1;

    QString labelText = form_qs(impl->m_label);
    // For display only: report still emits the label with its underscores.
    labelText.replace('_', ' ');
    if (impl->m_labelWidget) {
        if (impl->m_labelWidget->text() != labelText)
            impl->m_labelWidget->setText(labelText);
    } else {
        impl->m_labelWidget = new QLabel(labelText, parent);
        if (grid)
            grid->addWidget(impl->m_labelWidget, labelRow, 0);
    }

    // Widgets of a former kind must go before the new one is made, since both would take the same
    // grid cell.
    const int kind = impl->m_dataType;
    // Deleting the line edit takes its browse button along.
    if (!wants_line_edit(kind))
        delete_widget(impl->m_lineEdit);
    if (kind != ChoiceType)
        delete_widget(impl->m_comboBox);
    if (kind != BoolType)
        delete_widget(impl->m_checkBox);
    if (kind != ReadOnlyType)
        delete_widget(impl->m_displayLabel);
    // A text item that once was a date keeps its field but loses the button.
    if (!wants_browse_button(kind) && impl->m_lineEdit && impl->m_browseButton) {
        impl->m_lineEdit->set_icon_button(nullptr);
        impl->m_browseButton = nullptr;
        impl->m_lineEdit->update_buttons();
    }

    switch (kind) {
    case ReadOnlyType:
        build_display_label(parent, grid, fieldRow, fieldColumn);
        break;
    case BoolType:
        build_check_box(parent, grid, fieldRow, fieldColumn);
        break;
    case ChoiceType:
        ZQ_CHECK(build_combo(parent, grid, fieldRow, fieldColumn));
        break;
    default:
        ZQ_CHECK(build_line_edit(parent, grid, fieldRow, fieldColumn));
        break;
    }
    // Only after the switch, because the button sits inside the line edit, which must exist by
    // then.
    if (wants_browse_button(kind))
        build_browse_button();
    // Comes after the value is shown: setting a text can write a reading tip through
    // on_field_modified, and the item's own tip then takes its place.
    if (!impl->m_toolTip.empty())
        if (QWidget* w = shown_field())
            w->setToolTip(form_qs(impl->m_toolTip));
    impl->m_owner = owner;
    return ZQErrC_ok;
}

int ZQFormItemQt::build_line_edit(QWidget* parent, QGridLayout* grid, int row, int column)
{
    if (!impl->m_lineEdit) {
        ZQLineEditQt* edit = make_field(impl->m_lineEdit, parent, grid, row, column, impl->m_fieldWidth);
        connect(edit, &QLineEdit::textChanged, this, &ZQFormItemQt::on_field_modified);
        connect(edit, &QLineEdit::editingFinished, this, &ZQFormItemQt::on_field_finished);
        // Copied once: completions given later do not reach this field.
        edit->completer_list() = impl->m_completer;
        edit->set_select_on_focus(true);
    }
    // Never over a text being typed; a field that only holds the focus (one
    // reached by Tab as the last one's editing ended) shows the new value.
    const bool typing = impl->m_lineEdit->hasFocus() && impl->m_lineEdit->isModified();
    if (!typing && impl->m_lineEdit->text() != form_qs(impl->m_value)) {
        // This blocks the item's signals, not those of the edit: textChanged still runs
        // on_field_modified, which may store the text or renew the tip, but value_changed and
        // id_changed are not sent.
        const QSignalBlocker blocker(this);
        impl->m_lineEdit->setText(form_qs(impl->m_value));
    }
    impl->m_lineEdit->update_buttons();
    return ZQErrC_ok;
}

int ZQFormItemQt::build_combo(QWidget* parent, QGridLayout* grid, int row, int column)
{
    if (!impl->m_comboBox) {
        QComboBox* combo = make_field(impl->m_comboBox, parent, grid, row, column, impl->m_fieldWidth);
        // The entries are filled in only when the box is made; a box that is kept over a refresh
        // keeps its entries.
        for (const std::string& choice : impl->m_choice)
            combo->addItem(form_qs(choice));
        combo->setEditable(false);
        // Connected after filling: the first entry becoming current is no pick.
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &ZQFormItemQt::on_combo_modified);
    }
    // While the box has the focus a refresh leaves it alone, so the entry does not change under
    // the user's hands. The check box follows the same rule.
    if (!impl->m_comboBox->hasFocus()) {
        const QSignalBlocker blocker(this);
        // A copy, since selecting an entry runs report, which writes m_value during the loop. A
        // value that is none of the entries leaves the current one as it is.
        const QString value = form_qs(impl->m_value);
        for (int i = 0; i < impl->m_comboBox->count(); ++i)
            if (impl->m_comboBox->itemText(i) == value)
                impl->m_comboBox->setCurrentIndex(i);
    }
    return ZQErrC_ok;
}

void ZQFormItemQt::build_check_box(QWidget* parent, QGridLayout* grid, int row, int column)
{
    if (!impl->m_checkBox) {
        QCheckBox* check = make_field(impl->m_checkBox, parent, grid, row, column, -1);
        connect(check, &QCheckBox::stateChanged, this, &ZQFormItemQt::on_check_modified);
    }
    if (!impl->m_checkBox->hasFocus()) {
        const QSignalBlocker blocker(this);
        // A leading number other than 0 checks the box: "1" and "2" do, while "0", an empty text
        // and "yes" do not. on_check_modified stores "1" or "0", which read back correctly here.
        impl->m_checkBox->setCheckState(std::atoi(impl->m_value.c_str()) != 0 ? Qt::Checked : Qt::Unchecked);
    }
}

void ZQFormItemQt::build_display_label(QWidget* parent, QGridLayout* grid, int row, int column)
{
    if (!impl->m_displayLabel) {
        QLabel* label = make_field(impl->m_displayLabel, parent, grid, row, column, impl->m_fieldWidth);
        label->setStyleSheet("background: white;");
    }
    // Needs no look at the focus and no blocker: the label cannot be edited and is not connected
    // to any slot of the item.
    impl->m_displayLabel->setText(form_qs(impl->m_value));
}

void ZQFormItemQt::build_browse_button()
{
    // A button already there is kept by repeated builds. Connecting it a second time would open
    // the picker twice for one click.
    if (impl->m_browseButton || !impl->m_lineEdit)
        return;
    QPushButton* button = impl->m_lineEdit->make_inline_button();
    button->setObjectName("browseButton");
    button->setIcon(ZQIconQt::icon(std::string(":/LibGui/images/32/Expand.png")));
    impl->m_lineEdit->set_icon_button(button);
    impl->m_browseButton = button;
    connect(button, &QPushButton::clicked, this, &ZQFormItemQt::on_browse);
    // Placed now: a field already on screen gets no show event for it.
    impl->m_lineEdit->update_buttons();
}

// The one place where a field's text becomes the item's value. m_value is set before the signals
// go out, so a receiver that rebuilds the form from its slot gets the new value and not the old
// one.
void ZQFormItemQt::report(const QString& text)
{
    impl->m_value = text.toStdString();
    emit value_changed(form_qs(impl->m_label), text);
    emit id_changed(impl->m_id, text);
}

namespace {

// Kinds whose text is a value that must be read whole: where the final edit
// is flagged they report only a text that reads, once editing ends, never a
// part of one while typing.
bool reads_whole(int dataType)
{
    return dataType == ZQFormItemQt::DateType || dataType == ZQFormItemQt::DurationType ||
           dataType == ZQFormItemQt::IntegerType || dataType == ZQFormItemQt::NumberType;
}

// The default stands for NumberType: the calls made here come after checks_typed has admitted only
// the four kinds.
const char* kind_noun(int dataType)
{
    switch (dataType) {
    case ZQFormItemQt::DateType:
        return "a date";
    case ZQFormItemQt::DurationType:
        return "a duration";
    case ZQFormItemQt::IntegerType:
        return "a whole number";
    default:
        return "a number";
    }
}

// Whether the text reads whole as the kind's value; what it reads as, or why not.
bool read_typed(int dataType, const std::string& text, std::string& shown, std::string& why)
{
    switch (dataType) {
    case ZQFormItemQt::DateType: {
        ZQDate date;
        if (!date_read_whole(text, nullptr, date, why))
            return false;
        // A text can be accepted and still give no valid date; the tip then says so instead of
        // showing a formatted one.
        shown = date.is_valid() ? date.format(std::string()) : std::string("no date");
        return true;
    }
    case ZQFormItemQt::DurationType: {
        ZQDuration duration;
        if (!duration_read_whole(text, duration, why))
            return false;
        shown = text.empty() ? std::string("no duration") : duration.to_hms_text(true);
        return true;
    }
    default: {
        // Both number kinds share one reader; the flag tells it whether a whole number is asked
        // for.
        double value = 0;
        if (!number_read_whole(text, dataType == ZQFormItemQt::IntegerType, value, why))
            return false;
        shown = text.empty() ? std::string("no number") : ZQLocale::instance()->format_number(value, "%g");
        return true;
    }
    }
}

} // namespace

// The item's own tip comes first and the reading on the next line, so neither hides the other.
QString ZQFormItemQt::reading_tip(const QString& text) const
{
    std::string shown;
    std::string why;
    const QString reading = read_typed(impl->m_dataType, text.toStdString(), shown, why)
                                ? "Reads as: " + form_qs(shown)
                                : "Cannot be read as " + QString(kind_noun(impl->m_dataType)) + ": " + form_qs(why);
    return impl->m_toolTip.empty() ? reading : form_qs(impl->m_toolTip) + "\n" + reading;
}

// Needs both the flag and one of the four kinds that are read whole. A flagged text, location or
// path is also held back until editing ends, but is then reported without being read.
bool ZQFormItemQt::checks_typed() const
{
    return impl->m_signalFinalEdit && reads_whole(impl->m_dataType);
}

void ZQFormItemQt::on_field_modified(const QString& text)
{
    // Unflagged, every change is told as typed: its screen reads and refuses it.
    if (!impl->m_signalFinalEdit) {
        report(text);
        return;
    }
    // Held back for the end of editing: a stored value never takes a half-typed
    // text. What a typed value reads as so far shows in the field's tip.
    if (checks_typed())
        if (ZQLineEditQt* edit = impl->m_lineEdit)
            edit->setToolTip(reading_tip(text));
}

// Qt emits editingFinished on Return and when the field loses the focus, so one edit can arrive
// here more than once. The message box of refuse takes the focus too; m_refusing keeps that from
// starting a second refusal inside the first.
void ZQFormItemQt::on_field_finished()
{
    if (!impl->m_lineEdit || impl->m_refusing)
        return;
    // Kept as a copy, since refuse puts another text into the field and still quotes what was
    // typed.
    const QString text = impl->m_lineEdit->text();
    // Its editing has ended: a refresh may show the value again.
    impl->m_lineEdit->setModified(false);
    if (!checks_typed()) {
        report(text);
        return;
    }
    std::string shown;
    std::string why;
    // An accepted text is reported as it was typed, not in the form it reads as; shown serves only
    // the tip.
    if (read_typed(impl->m_dataType, text.toStdString(), shown, why)) {
        report(text);
        return;
    }
    refuse(text, why);
}

// Completes an edit for which editingFinished has not come yet. The comparison with m_value skips
// a field whose text has already been taken, so that it is not reported again.
void ZQFormItemQt::finish_editing()
{
    if (impl->m_lineEdit && !impl->m_lineEdit->isReadOnly() &&
        impl->m_lineEdit->text().toStdString() != impl->m_value)
        on_field_finished();
}

void ZQFormItemQt::refuse(const QString& text, const std::string& why)
{
    ZQLineEditQt* edit = impl->m_lineEdit;
    QString name = form_qs(impl->m_label);
    name.replace('_', ' ');
    // The last value that was read whole stays, in the field as in the data.
    {
        const QSignalBlocker blocker(this);
        edit->setText(form_qs(impl->m_value));
    }
    // Until now the tip described the refused text; it is written again for the one put back.
    edit->setToolTip(reading_tip(edit->text()));
    // Typing 12x into the whole number Crew_size that holds 4 gives: "12x" cannot be read as a
    // whole number, the reason, and then "Crew size keeps 4." Without an earlier value the last
    // part is "Crew size stays empty."
    const QString kept = impl->m_value.empty() ? QString("stays empty") : "keeps " + form_qs(impl->m_value);
    // One paragraph: the box shows three lines of message.
    const QString message = "\"" + text + "\" cannot be read as " + kind_noun(impl->m_dataType) + ": " + form_qs(why) +
                            ". " + name + " " + kept + ".";
    QWidget* parent = impl->m_owner ? impl->m_owner.data() : edit->window();
    impl->m_refusing = true;
    // The item may be deleted while the message is shown, for instance with its screen; impl must
    // not be touched then.
    QPointer<ZQFormItemQt> self(this);
    ZQMessageBoxQt::show_message(name.toStdString(), message.toStdString(), parent);
    if (self)
        impl->m_refusing = false;
}

void ZQFormItemQt::on_combo_modified(int selectedIndex)
{
    // Qt sends index -1 when a box has no current entry any more, which is no pick to report.
    if (!impl->m_comboBox || selectedIndex < 0 || selectedIndex >= impl->m_comboBox->count())
        return;
    report(impl->m_comboBox->itemText(selectedIndex));
}

void ZQFormItemQt::on_check_modified(int state)
{
    if (!impl->m_checkBox)
        return;
    report(state == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
}

// Opens the picker that fits the kind. Date and location start from the field's present text, a
// path from its start folder. The answer does not come back as a result but through a slot:
// browse_finished for date and location, confirm_filename for a path.
void ZQFormItemQt::on_browse()
{
    if (!impl->m_lineEdit)
        return;
    int status = ZQErrC_ok;
    // A report thrown while the picker is prepared is turned into a status, so that both ways of
    // failing end in the one error_show below.
    try {
        switch (impl->m_dataType) {
        case DateType:
            // The answer comes queued, once the picker has closed.
            status = ZQDateTimeSelectQt::select_date_string(
                this, QOverload<const string&>::of(&ZQFormItemQt::browse_finished), true,
                date_from_text(zq_line_edit_text(impl->m_lineEdit)), impl->m_owner.data());
            break;
        case LocationType:
            // The leading 1 is the code that Qt's SLOT macro puts before a signature. The text is
            // matched at run time, so renaming the slot would break the link without a compile
            // error.
            status = ZQLocationQt::select_location(ZQSlotQt(this, "1browse_finished( const QString& )"),
                                                   ZQGeoPoint(zq_line_edit_text(impl->m_lineEdit)), impl->m_owner);
            break;
        case PathType:
            status = ZQFileSelectQt::select_file(impl->m_label, impl->m_pathStartDir, std::string(),
                                                 zq_flag_if(!impl->m_isFile, ZQFilePick::Folder),
                                                 ZQSlotQt(this, "1confirm_filename( string )"), impl->m_owner);
            break;
        default:
            return;
        }
    } catch (const ZQErrDetails&) {
        status = error_current_code();
    }
    if (error_is_failure(status))
        error_show(error_add_context(ZQ_HERE), ZQSevSerious);
}

// The location picker names this overload in its signature string, while the date picker is given
// the one for string; both end there.
void ZQFormItemQt::browse_finished(const QString& result)
{
    browse_finished(result.toStdString());
}

void ZQFormItemQt::browse_finished(const string& result)
{
    if (!impl->m_lineEdit)
        return;
    // Signals are left open here: for an unflagged item this call itself reports the value, as
    // textChanged runs on_field_modified when the text differs.
    impl->m_lineEdit->setText(form_qs(result));
    // A picked value is whole at once: no end of editing follows it, and a
    // flagged field held back the text change.
    if (impl->m_signalFinalEdit)
        on_field_finished();
}

void ZQFormItemQt::confirm_filename(const string& fileName)
{
    if (fileName.empty() || !impl->m_lineEdit)
        return;
    zq_line_edit_set_text(impl->m_lineEdit, fileName);
    // Reported directly: a path is not read for its form, and a flagged item would hold back the
    // change of text. An empty name has already returned above and leaves the value as it was.
    report(impl->m_lineEdit->text());
}

} // namespace ZQTarvel
