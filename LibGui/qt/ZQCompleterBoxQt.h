#pragma once
// A small box to pick one entry of a completion list for a text: a text
// field, the entries that hold the typed text, "Ok" and "Cancel". It is shown
// without a modal run, answers once through selected(string) (a picked entry,
// the typed text on "Ok", or the opening text on "Cancel") and is deleted once
// closed.
#include "LibGui/qt/ZQCompleterQt.h"
#include "LibGui/qt/ZQDialogQt.h"

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class ZQCompleterBoxQt;
}

namespace ZQTarvel {

class ZQLabelQt;
class ZQLineEditQt;
class ZQTreeWidgetQt;

class ZQCompleterBoxQt : public ZQDialogQt
{
    Q_OBJECT
public:
    // The short name lets Qt's string form "2selected( const string& )" find the signal.
    using string = std::string;

    // The slot is in Qt's string form ("1completer_chosen( const string& )");
    // the box's parent is the receiver's dialog.
    ZQCompleterBoxQt(const std::string& title, const std::string& text, const ZQCompleterQt& completer,
                     const std::string& slot, QObject* receiver);
    ~ZQCompleterBoxQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // Shows the box at once, as a window of its own, and returns.
    [[nodiscard]] static int select_completion(const std::string& title, const std::string& text,
                                               const ZQCompleterQt& completer, const std::string& slot,
                                               QObject* receiver);
    [[nodiscard]] int do_update_display() override;

    const std::vector<std::string>& matches() const { return m_matches; }
    ZQLineEditQt* text_field() const;
    ZQTreeWidgetQt* list() const;
    ZQLabelQt* title_label() const;

Q_SIGNALS:
    void selected(const string& result);

public Q_SLOTS:
    void list_selected();
    void ok_pressed();
    void cancel_pressed();
    void text_changed(const QString& text);

private:
    std::unique_ptr<Ui::ZQCompleterBoxQt> m_ui;
    std::string m_text;
    ZQCompleterQt m_completer;
    std::vector<std::string> m_matches;
};

} // namespace ZQTarvel
