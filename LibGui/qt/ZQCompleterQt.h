#pragma once
// The completion list of a line edit: texts that contain the typed text
// anywhere, ignoring case. The texts may come from a source read when they
// are first needed, so that a list that scans a large store costs a form
// nothing until someone types into its field.
#include <QCompleter>
#include <functional>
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

    using Source = std::function<std::vector<std::string>()>;

    void set_choices(const std::vector<std::string>& choices);
    // The choices become what the source answers at the first need of them;
    // a copy of the list made before then reads the source itself.
    void set_choice_source(Source source);
    // Reads a pending source now (a field does so before the first key it takes).
    void fetch_choices() const;
    bool has_pending_source() const { return static_cast<bool>(m_source); }
    const std::vector<std::string>& choices() const
    {
        fetch_choices();
        return m_choice;
    }
    // Puts the choices into the model when it is a string-list model.
    void load_model();
    void reset();
    // The choices, in order, that contain the text ignoring case; all of
    // them for an empty text.
    std::vector<std::string> matching(const std::string& text) const;
    int size() const { return static_cast<int>(choices().size()); }
    bool show_all() const { return m_showAll; }
    void set_show_all(bool on) { m_showAll = on; }

private:
    void fill_model() const;

    // Both filled in by fetch_choices, which answers for a const list too.
    mutable std::vector<std::string> m_choice;
    mutable Source m_source;
    bool m_showAll = false;
};

} // namespace ZQTarvel
