#pragma once
// The entry editor's first page: a form with the entry's title, the key
// fields of its kind and its other visible variables, the person it is
// assigned to, and its details text. Every change is written into the entry
// at once, so the page has nothing left to save. The end of an appointment or
// journal entry follows its start; a new one gets a default time; before a
// repeating entry whose time changed is saved, the user is asked whether the
// future repeats take the new time.
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDuration.h"
#include "LibObject/object/ZQId.h"
#include "LibZuvor/qt/ZQDEntryEditPageQt.h"

#include <QString>
#include <memory>
#include <string>

namespace Ui {
class ZQDEntryEditDetailsQt;
}

namespace ZQTarvel {

class ZQDEntryEditDetailsQt : public ZQDEntryEditPageQt
{
    Q_OBJECT
public:
    // Below this screen width the labels go above their fields.
    static constexpr int NarrowScreen = 1000;
    static const char* const RepeatQuestion; // "Do you want to update the time of future repeats?"
    static const char* const YesOption;      // "Yes#Default#Shortcut:y"
    static const char* const NoOption;       // "No#Escape#Shortcut:n"

    // The prompt shows in the empty details box.
    ZQDEntryEditDetailsQt(ZQDatabase* database, ZQDEntry* object, bool isNew, const std::string& prompt,
                          QWidget* parent);
    ~ZQDEntryEditDetailsQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // Refills the whole page from the entry and settles the entry's time.
    [[nodiscard]] int reload();
    int focus_first_field();
    [[nodiscard]] int do_update_display() override;
    bool confirm_save() override;

    // The length that a moved start keeps.
    const ZQDuration& kept_duration() const { return m_duration; }

    // The primary screen's width, or the width a test stands in for it
    // (0 asks the screen again).
    static int screen_width();
    static void set_screen_width(int pixels);

Q_SIGNALS:
    // The entry's repeat rule took the entry's new time.
    void update_repeat();

public Q_SLOTS:
    void titleform_modified(QString field, QString value);
    void on_entryDetails_textChanged();
    void on_resourceCombo_idSelected(ZQId id);
    void confirm_repeat(std::string option, ZQTarvel::ZQId id = ZQTarvel::ZQId());

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit_to_screen();
    // The entry's new time for an entry created without one.
    void settle_time();
    // A typed value the entry does not take: the user is told why, the field shows what is kept.
    void refuse_value(const std::string& name, const std::string& why);

    std::unique_ptr<Ui::ZQDEntryEditDetailsQt> m_ui;
    ZQDuration m_duration;
    ZQDateRepeat m_initialRepeat;
    bool m_repeatAnswered = false;
    // A refusal is on screen: the field's focus-out under it reports its text once more.
    bool m_refusing = false;
};

} // namespace ZQTarvel
