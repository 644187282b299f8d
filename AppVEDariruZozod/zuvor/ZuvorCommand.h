#pragma once
// One command of an entry's command list: what is run (a web address,
// "macro:" and a script name, or "reminder:" and a text), its title, its tag
// in the list of commands that have run, and its run and chain marks.
#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZuvorCommand
{
public:
    // From one item of the command text, after its references were expanded.
    ZuvorCommand(const std::string& item, const std::string& defaultTag, const std::string& executed,
                 bool autoStart, bool autoEnd);
    ZuvorCommand(const ZuvorCommand& other) = default;
    ZuvorCommand& operator=(const ZuvorCommand& other) = default;
    virtual ~ZuvorCommand() {}

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    const std::string& get_command() const { return m_command; }
    const std::string& get_title() const { return m_title; }
    const std::string& get_tag() const { return m_tag; }
    bool is_executed() const { return m_executed; }
    bool is_auto_start() const { return m_autoStart; }
    bool is_auto_end() const { return m_autoEnd; }

private:
    std::string m_command;
    std::string m_title;
    std::string m_tag;
    bool m_executed;
    bool m_autoStart;
    bool m_autoEnd;
};

// Cuts the text at every c: each piece before a c (empty ones too), and the
// piece after the last c only when it is not empty.
std::vector<std::string> zuvor_command_split(const std::string& text, char c);

} // namespace ZQTarvel
