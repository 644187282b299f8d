#pragma once
// "Note Details": the text of one or more new quick notes. Every finished
// text (Ok, Cancel, or the add-another button, which keeps the dialog open
// for the next note) goes out through details_finished.
#include "LibGui/qt/ZQDialogQt.h"

#include <memory>
#include <string>

namespace Ui {
class ZQNoteEntryQt;
}

namespace ZQTarvel {

class ZQNoteEntryQt : public ZQDialogQt
{
    Q_OBJECT
public:
    // The short name lets Qt's string form "1add_completed( string )" find the slot.
    using string = std::string;

    ZQNoteEntryQt(const std::string& text, const std::string& prompt, QWidget* parent);
    ~ZQNoteEntryQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int do_update_display() override;

    // The receiver's slot (Qt's string form, taking one string) gets every
    // finished text; modal here, so it returns once the dialog has closed.
    [[nodiscard]] static int open_dialog(const std::string& text, const std::string& prompt, QWidget* parent,
                                         const std::string& slot, QObject* receiver);

    void setup_buttons();
    const std::string& original() const { return m_original; }
    const std::string& modified() const { return m_modified; }

Q_SIGNALS:
    void details_finished(string text);

public Q_SLOTS:
    void ok_pressed();
    void cancel_pressed();
    void another_pressed();

private:
    std::unique_ptr<Ui::ZQNoteEntryQt> m_ui;
    std::string m_original;
    std::string m_modified;
    std::string m_prompt;
};

} // namespace ZQTarvel
