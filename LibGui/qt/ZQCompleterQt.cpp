/*
 * Holds completion texts that are either present in m_choice or still pending in m_source.
 * fetch_choices turns the second state into the first, and choices(), size() and matching() go
 * through it. Changes to the list are also written to the string-list model that Qt's popup reads,
 * while matching() searches m_choice itself and so works without a model.
 */
#include "LibGui/qt/ZQCompleterQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/textstr/ZQText.h"

#include <QStringList>
#include <QStringListModel>

namespace ZQTarvel {

ZQCompleterQt::ZQCompleterQt(QObject* parent) : QCompleter(parent)
{
    setModel(new QStringListModel(this));
    setCaseSensitivity(Qt::CaseInsensitive);
    setFilterMode(Qt::MatchContains);
}

ZQCompleterQt::ZQCompleterQt(const ZQCompleterQt& other)
    : QCompleter(static_cast<QObject*>(nullptr)), m_choice(other.m_choice), m_source(other.m_source),
      m_showAll(other.m_showAll)
{
    // The QCompleter base starts fresh in a copy, so its case and filter settings have to be made
    // again.
    setCaseSensitivity(Qt::CaseInsensitive);
    setFilterMode(Qt::MatchContains);
}

ZQCompleterQt& ZQCompleterQt::operator=(const ZQCompleterQt& other)
{
    if (this != &other) {
        m_choice = other.m_choice;
        m_source = other.m_source;
        m_showAll = other.m_showAll;
        // If the other list's source is still pending, m_choice is empty and so is the model until
        // fetch_choices runs.
        load_model();
    }
    return *this;
}

ZQCompleterQt::~ZQCompleterQt() {}

std::ostream& ZQCompleterQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQCompleterQt", stream, indent);
    for (size_t i = 0; i < m_choice.size(); ++i)
        d.add("m_choice", m_choice[i], static_cast<int>(i));
    d.add_value("m_source", has_pending_source());
    d.add_value("m_showAll", m_showAll);
    return stream;
}

void ZQCompleterQt::set_choices(const std::vector<std::string>& choices)
{
    // A source left pending would replace these choices at the next fetch.
    m_source = nullptr;
    m_choice = choices;
    load_model();
}

void ZQCompleterQt::set_choice_source(Source source)
{
    m_choice.clear();
    m_source = std::move(source);
    // Clears the old texts out of the model; fetch_choices fills it once the source has been read.
    load_model();
}

void ZQCompleterQt::fetch_choices() const
{
    if (!m_source)
        return;
    // Taken first: a source that asks for the choices again finds none pending.
    const Source source = std::move(m_source);
    // A moved-from std::function may still hold something, so only this assignment makes
    // has_pending_source() surely false.
    m_source = nullptr;
    m_choice = source();
    fill_model();
}

void ZQCompleterQt::load_model()
{
    fill_model();
}

void ZQCompleterQt::fill_model() const
{
    QStringListModel* list = qobject_cast<QStringListModel*>(model());
    if (!list)
        return;
    QStringList texts;
    texts.reserve(static_cast<int>(m_choice.size()));
    for (const std::string& c : m_choice)
        texts << QString::fromUtf8(c.data(), static_cast<int>(c.size()));
    list->setStringList(texts);
}

void ZQCompleterQt::reset()
{
    setCaseSensitivity(Qt::CaseInsensitive);
    setFilterMode(Qt::MatchContains);
    m_showAll = false;
    // This also drops a pending source without reading it.
    set_choices({});
}

std::vector<std::string> ZQCompleterQt::matching(const std::string& text) const
{
    fetch_choices();
    if (text.empty())
        return m_choice;
    std::vector<std::string> out;
    for (const std::string& c : m_choice)
        if (text_contains_nocase(text, c) >= 0)
            out.push_back(c);
    return out;
}

} // namespace ZQTarvel
