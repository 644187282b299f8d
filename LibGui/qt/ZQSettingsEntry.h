#pragma once
// One typed setting of the preferences dialog: a user setting (System
// parameter) edited as one form item. The value is text throughout: the
// stored one at first, then whatever the form reported last.
#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQFormItemQt;

class ZQSettingsEntry
{
public:
    // The types map onto the form item kinds; others make no item.
    enum Type {
        TextType = 0,
        PlainTextType = 1,
        BoolType = 2,
        IntegerType = 3,
        NumberFlagType = 4,
        DateType = 5,
        DurationType = 6,
        LocationType = 7,
        PathType = 8,
        ChoiceType = 9
    };

    ZQSettingsEntry(const std::string& key, const std::string& label, const std::string& value, int type);
    virtual ~ZQSettingsEntry();
    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // A new item (the caller owns it) showing the value; null for an unknown type.
    ZQFormItemQt* make_item() const;
    // The text to store: an integer as plain digits whatever the locale
    // shows, every other type as it stands.
    std::string stored_value() const;

    std::string m_key;
    std::string m_label;
    std::string m_value;
    int m_type;
    std::vector<std::string> m_choices;
};

} // namespace ZQTarvel
