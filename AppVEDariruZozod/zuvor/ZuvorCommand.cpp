/*
 * Turns one item of an entry's command text into a command with tag, title and command, and marks
 * it as executed when its tag is in the list of those that have run. The constructor cuts the item
 * at commas and the executed list at semicolons, both with zuvor_command_split.
 */
#include "AppVEDariruZozod/zuvor/ZuvorCommand.h"

#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

std::vector<std::string> zuvor_command_split(const std::string& text, char c)
{
    std::vector<std::string> pieces;
    std::size_t from = 0;
    // For "a,,b," this gives "a", an empty piece and "b"; the search resumes just after each
    // separator.
    for (std::size_t at = text.find(c); at != std::string::npos; at = text.find(c, from)) {
        pieces.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    if (from < text.size())
        pieces.push_back(text.substr(from));
    return pieces;
}

ZuvorCommand::ZuvorCommand(const std::string& item, const std::string& defaultTag, const std::string& executed,
                           bool autoStart, bool autoEnd)
    : m_executed(false), m_autoStart(autoStart), m_autoEnd(autoEnd)
{
    const std::vector<std::string> parts = zuvor_command_split(item, ',');
    // With fewer than three pieces the item names no tag, so the caller's default is used; a lone
    // piece is both title and command.
    if (parts.size() == 1) {
        m_tag = defaultTag;
        m_title = parts[0];
        m_command = parts[0];
    } else if (parts.size() == 2) {
        m_tag = defaultTag;
        m_title = parts[0];
        m_command = parts[1];
    } else if (parts.size() >= 3) {
        m_tag = parts[0];
        m_title = parts[1];
        m_command = parts[2];
    }
    // Runs after the tag is settled, and compares whole tags: "12" does not match "1".
    for (const std::string& done : zuvor_command_split(executed, ';'))
        if (done == m_tag) {
            m_executed = true;
            break;
        }
}

std::ostream& ZuvorCommand::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZuvorCommand", stream, indent);
    d.add("m_command", m_command);
    d.add("m_title", m_title);
    d.add("m_tag", m_tag);
    d.add_value("m_executed", m_executed ? 1 : 0);
    d.add_value("m_autoStart", m_autoStart ? 1 : 0);
    d.add_value("m_autoEnd", m_autoEnd ? 1 : 0);
    return stream;
}

} // namespace ZQTarvel
