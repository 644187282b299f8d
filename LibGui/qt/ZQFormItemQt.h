#pragma once
// One labelled input of a form: a field name, a value held as text and a
// kind that decides the widget editing it and the picker its browse button
// opens. The item makes its widgets when the form lays it out and tells of
// every change through value_changed (the label as the field) and
// id_changed. Unflagged, every text typed is told unchanged and its screen
// reads it. With the final edit flagged (the stored-object screens), a field
// tells once editing ends; dates, durations and numbers only when they read
// whole: a text that does not is refused with a message and the field keeps
// its last value.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class QGridLayout;
class QLabel;
class QWidget;

namespace ZQTarvel {

class ZQDate;
class ZQDuration;
class ZQGeoPoint;

class ZQFormItemQt : public QObject
{
    Q_OBJECT
public:
    // The short name lets Qt's string form "1confirm_filename( string )" find the slot.
    using string = std::string;

    enum DataType {
        ReadOnlyType = 0,
        TextType = 1,
        BoolType = 2,
        IntegerType = 3,
        NumberType = 4,
        DateType = 5,
        DurationType = 6,
        LocationType = 7,
        PathType = 8,
        ChoiceType = 9
    };

    // The entries of a choice item; a plain list of texts is a text item's
    // completions, so the two constructors cannot be mixed up.
    struct Choices {
        std::vector<std::string> entries;
        explicit Choices(std::vector<std::string> list = {}) : entries(std::move(list)) {}
    };

    ZQFormItemQt();
    ZQFormItemQt(const std::string& label, const std::string& value, const std::vector<std::string>& completions);
    ZQFormItemQt(const std::string& label, const std::string& value, const Choices& choices);
    ZQFormItemQt(const std::string& label, const std::string& value, bool isFile, const std::string& filter,
                 const std::string& startDir);
    ZQFormItemQt(const std::string& label, const std::string& value, bool readOnly);
    ZQFormItemQt(const std::string& label, const ZQDate& date);
    ZQFormItemQt(const std::string& label, const ZQDuration& duration);
    ZQFormItemQt(const std::string& label, const ZQGeoPoint& point);
    ZQFormItemQt(const std::string& label, int value, const std::string& pattern);
    ZQFormItemQt(const std::string& label, bool value);
    // A text literal would silently pick the boolean kind.
    ZQFormItemQt(const std::string& label, const char* value) = delete;
    ~ZQFormItemQt() override;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    void reset();

    void set_read_only_text(const std::string& label, const std::string& value);
    void set_text(const std::string& label, const std::string& value);
    void set_text_choices(const std::string& label, const std::string& value,
                          const std::vector<std::string>& completions);
    // The completions are what the source answers when the field first needs them.
    void set_text_choices(const std::string& label, const std::string& value,
                          std::function<std::vector<std::string>()> source);
    void set_bool(const std::string& label, bool value);
    void set_integer(const std::string& label, int value, const std::string& pattern);
    void set_number(const std::string& label, double value, const std::string& pattern);
    void set_date_text(const std::string& label, const std::string& text);
    void set_duration(const std::string& label, const ZQDuration& duration);
    void set_location(const std::string& label, const ZQGeoPoint& point);
    void set_path(const std::string& label, const std::string& value, bool isFile, const std::string& filter,
                  const std::string& startDir);
    void set_choice(const std::string& label, const std::string& value, const std::vector<std::string>& choices);

    // The widgets show it at the next build.
    void set_value(const std::string& value);
    void set_id(int id);
    int id() const;
    const std::string& label() const;
    const std::vector<std::string>& choices() const;
    void set_field_width(int width);
    void set_signal_final_edit(bool on);
    void set_tool_tip(const std::string& tip);

    // The line edit, combo box or check box; the read-only label is no field.
    QWidget* field_widget() const;
    // The field as shown, the read-only label included; the label widget.
    QWidget* shown_field() const;
    QLabel* label_widget() const;
    bool take_focus();
    // A text typed and not yet reported is taken or refused, as leaving the field would.
    void finish_editing();
    int preferred_width() const;
    int row_height(int columns, int spacing) const;

    // Makes or updates the widgets under the parent; a widget made here goes
    // into the grid (when one is given) at the item's cells for the column
    // mode (1: label above field, otherwise beside it).
    [[nodiscard]] int build(QWidget* parent, QWidget* owner, QGridLayout* grid, int row, int columns);

Q_SIGNALS:
    void value_changed(const QString& field, const QString& value);
    void id_changed(int id, const QString& value);

public Q_SLOTS:
    void on_field_modified(const QString& text);
    void on_field_finished();
    void on_combo_modified(int selectedIndex);
    void on_check_modified(int state);
    // Opens the picker of the kind: the date picker, the location dialog or the file chooser.
    void on_browse();
    void browse_finished(const string& result);
    // The location dialog answers in Qt's text.
    void browse_finished(const QString& result);
    void confirm_filename(const string& fileName);

private:
    struct Impl;

    void delete_widgets();
    void set_kind(int dataType, const std::string& label, const std::string& value);
    void report(const QString& text);
    // A flagged date, duration or number: read whole when editing ends, or refused.
    bool checks_typed() const;
    // The field's tip while its text is typed: the item's tip and what the text reads as.
    QString reading_tip(const QString& text) const;
    // A text that does not read whole: the field goes back to the last value, and the user is told why.
    void refuse(const QString& text, const std::string& why);
    int build_line_edit(QWidget* parent, QGridLayout* grid, int row, int column);
    int build_combo(QWidget* parent, QGridLayout* grid, int row, int column);
    void build_check_box(QWidget* parent, QGridLayout* grid, int row, int column);
    void build_display_label(QWidget* parent, QGridLayout* grid, int row, int column);
    void build_browse_button();

    std::unique_ptr<Impl> impl;
};

} // namespace ZQTarvel
