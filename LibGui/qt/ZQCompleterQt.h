#pragma once
// The completion list of a line edit: texts that contain the typed text
// anywhere, ignoring case.
#include <QCompleter>
#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQCompleterQt : public QCompleter
{
    Q_OBJECT
public:
    // Over an empty string-list model.
    explicit ZQCompleterQt(QObject* parent = nullptr);
    // The choices and show-all flag only: no model, no parent.
    ZQCompleterQt(const ZQCompleterQt& other);
    ZQCompleterQt& operator=(const ZQCompleterQt& other);
    ~ZQCompleterQt() override;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    void set_choices(const std::vector<std::string>& choices);
    const std::vector<std::string>& choices() const { return m_choice; }
    // Puts the choices into the model when it is a string-list model.
    void load_model();
    void reset();
    // The choices, in order, that contain the text ignoring case; all of
    // them for an empty text.
    std::vector<std::string> matching(const std::string& text) const;
    int size() const { return static_cast<int>(m_choice.size()); }
    bool show_all() const { return m_showAll; }
    void set_show_all(bool on) { m_showAll = on; }

private:
    std::vector<std::string> m_choice;
    bool m_showAll = false;
};

} // namespace ZQTarvel
