/*
 * Turns a setting's stored text into a form item of the right kind and back into the text to
 * store. make_item parses m_value by m_type, the form's later reports overwrite m_value as text,
 * and stored_value undoes the locale's number format when the setting is saved.
 */
#include "LibGui/qt/ZQSettingsEntry.h"

#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/maths/ZQGeoPoint.h"
#include "LibGui/qt/ZQFormItemQt.h"
#include "LibCore/textstr/ZQText.h"

namespace ZQTarvel {

ZQSettingsEntry::ZQSettingsEntry(const std::string& key, const std::string& label, const std::string& value,
                                 int type)
    : m_key(key), m_label(label), m_value(value), m_type(type)
{
}

ZQSettingsEntry::~ZQSettingsEntry() {}

std::ostream& ZQSettingsEntry::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQSettingsEntry", stream, indent);
    d.add("m_key", m_key);
    d.add("m_label", m_label);
    d.add("m_value", m_value);
    d.add_value("m_type", m_type);
    for (size_t i = 0; i < m_choices.size(); ++i)
        d.add("m_choices", m_choices[i], static_cast<int>(i));
    return stream;
}

ZQFormItemQt* ZQSettingsEntry::make_item() const
{
    // m_type is a plain int, so a value outside the enum can arrive; it ends in the default branch
    // and gives null, which the caller must test for.
    switch (m_type) {
    case TextType:
    case PlainTextType:
        return new ZQFormItemQt(m_label, m_value, false);
    case BoolType:
        return new ZQFormItemQt(m_label, text_to_bool(m_value, false));
    case IntegerType:
        return new ZQFormItemQt(m_label, text_to_int(m_value, 0), "%d");
    // A flag stored as a number: "1" and "0.5" show as ticked, "0" as clear.
    case NumberFlagType:
        // Read as stored, never by the desktop's decimal point.
        return new ZQFormItemQt(m_label, text_to_double(m_value, 0.0) != 0);
    case DateType:
        return new ZQFormItemQt(m_label, date_from_text(m_value));
    case DurationType:
        return new ZQFormItemQt(m_label, duration_from_text(m_value));
    case LocationType:
        return new ZQFormItemQt(m_label, ZQGeoPoint(m_value));
    case PathType:
        return new ZQFormItemQt(m_label, m_value, true, std::string(), std::string());
    case ChoiceType:
        // m_choices is read at this moment, so the choices have to be set before the item is made.
        return new ZQFormItemQt(m_label, m_value, ZQFormItemQt::Choices(m_choices));
    default:
        return nullptr;
    }
}

// An empty integer skips the parsing and is stored empty.
std::string ZQSettingsEntry::stored_value() const
{
    // The integer field shows the locale's grouping ("15,000") and reports
    // what it shows; read as it stands, a later atoi would keep only "15".
    if (m_type == IntegerType && !m_value.empty())
        return text_format_int(ZQLocale::instance()->parse_int(m_value), "%d");
    return m_value;
}

} // namespace ZQTarvel
