/*
 * Keeps a ';'-separated command text and a text of executed tags in step with a list of command
 * objects. parse() is the one place that builds the list: it empties it and creates the objects
 * anew, so pointers taken from the list do not outlive a parse. The methods that record or drop a
 * tag change the executed text first, then parse, then mark the entry modified. Completion and the
 * done share are read from the parsed list, not from the texts.
 */
#include "AppVEDariruZozod/zuvor/EntryCommand.h"

#include "LibDatabase/db/ZQTextExpansion.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <cstdlib>

namespace ZQTarvel {

namespace {

// Tabs to blanks, the ends cut, inner runs of blanks made one.
std::string normalise(const std::string& piece)
{
    std::string out;
    out.reserve(piece.size());
    bool blank = false;
    for (char c : piece) {
        if (c == ' ' || c == '\t') {
            blank = true;
            continue;
        }
        // A blank is written only once a further character follows, which drops leading and
        // trailing ones: "\t run   a " becomes "run a".
        if (blank && !out.empty())
            out.push_back(' ');
        blank = false;
        out.push_back(c);
    }
    return out;
}

// A mark's value switches on with a non-zero leading number.
bool mark_value(const std::string& value)
{
    // Text without a leading number counts as 0, so "=1" switches on while "=0", "=" and "=yes"
    // switch off.
    return std::atoi(value.c_str()) != 0;
}

} // namespace

EntryCommand::EntryCommand()
{
    reset();
}

EntryCommand::~EntryCommand() {}

EntryCommand& EntryCommand::operator=(const EntryCommand& other)
{
    // Assigning to itself would otherwise clear the list that is about to be copied.
    if (&other == this)
        return *this;
    m_commands = other.m_commands;
    m_executedCommands = other.m_executedCommands;
    m_commandList.clear();
    // Each command is cloned, so the two lists share no objects. Copying instead of parsing also
    // keeps the expanded texts as they were in the source.
    for (const ZuvorCommand* c : other.m_commandList)
        if (c)
            m_commandList.add(new ZuvorCommand(*c));
    return *this;
}

void EntryCommand::reset()
{
    m_commands.clear();
    m_executedCommands.clear();
    m_commandList.clear();
}

bool EntryCommand::is_derived() const
{
    return m_object && m_object->is_derived_variable("Command");
}

int EntryCommand::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    // Derived commands are not stored; the look-up is only worth making for a text to write.
    const bool stored = !in && !m_commands.empty() && !is_derived();
    // Reading takes the text whether it is derived or not; only writing is held back. The executed
    // tags below belong to the entry itself and are written either way.
    ZQ_CHECK(zq_srl_string(*entry, in, stored ? out : nullptr, prefix, "cd", m_commands, true));
    ZQ_CHECK(zq_srl_string(*entry, in, out, prefix, "ex", m_executedCommands, true));
    return ZQErrC_ok;
}

std::ostream& EntryCommand::dump(std::ostream& stream, int indent) const
{
    ZQDump d("EntryCommand", stream, indent);
    d.add("m_commands", m_commands);
    d.add("m_executedCommands", m_executedCommands);
    std::ostream& section = d.section("Command Status");
    for (const ZuvorCommand* c : m_commandList)
        if (c)
            c->dump(section, indent + 1);
    return stream;
}

int EntryCommand::parse()
{
    m_commandList.clear();
    // Both switches run on through the loop: a mark affects the commands after it until a later
    // mark changes it. In "a;@AUTOSTART;b;@AUTOSTART=0;c" only b gets auto-start.
    bool autoStart = false;
    bool autoEnd = false;
    const std::vector<std::string> pieces = zuvor_command_split(m_commands, ';');
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        std::string piece = normalise(pieces[index]);
        if (piece.empty())
            continue;
        if (piece[0] == '@') {
            const std::size_t eq = piece.find('=');
            std::string name;
            bool on = true;
            if (eq != std::string::npos) {
                name = piece.substr(1, eq - 1);
                on = mark_value(piece.substr(eq + 1));
            } else {
                // Without '=' the name ends at the first blank: "@AUTOEND now" has its blank at 8,
                // so seven characters from position 1 give "AUTOEND".
                name = piece.substr(1, piece.find(' ') == std::string::npos ? std::string::npos : piece.find(' ') - 1);
            }
            if (name == "AUTOSTART")
                autoStart = on;
            else if (name == "AUTOEND")
                autoEnd = on;
            continue;
        }
        if (m_object) {
            // A reference that does not resolve, or a script that fails, leaves its text.
            try {
                (void)zq_expand_text(*m_object, piece, false, nullptr); // A failed expansion leaves the text as it was.
            } catch (const ZQErrDetails&) {
            }
        }
        // The tag is the position among all pieces, with marks and empty ones counted: in
        // "a;@AUTOSTART;b" the commands get the tags "0" and "2". Adding or removing an earlier
        // piece therefore renumbers the later commands.
        m_commandList.add(new ZuvorCommand(piece, std::to_string(index), m_executedCommands, autoStart, autoEnd));
    }
    return ZQErrC_ok;
}

void EntryCommand::set_commands(const std::string& text)
{
    if (text == m_commands)
        return;
    m_commands = text;
    // A derived text is not written by serialise(), so a change to it leaves nothing to save.
    if (!is_derived())
        mark_modified(ZQ_HERE);
}

void EntryCommand::set_executed_text(const std::string& text)
{
    if (text == m_executedCommands)
        return;
    m_executedCommands = text;
    mark_modified(ZQ_HERE);
}

std::string EntryCommand::command_lines() const
{
    std::string lines = m_commands;
    for (char& c : lines)
        if (c == ';')
            c = '\n';
    return lines;
}

void EntryCommand::set_command_lines(const std::string& lines)
{
    // CR LF from an editor is one line break, not two.
    std::string text;
    text.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const char c = lines[i];
        if (c == '\r' && i + 1 < lines.size() && lines[i + 1] == '\n')
            continue;
        // A lone CR or LF becomes one ';', and of a CR LF pair only the LF arrives here: "a\r\nb"
        // gives "a;b".
        text.push_back(c == '\n' || c == '\r' ? ';' : c);
    }
    if (text == m_commands)
        return;
    m_commands = text;
    parse();
    mark_modified(ZQ_HERE);
}

int EntryCommand::mark_executed(const std::string& tag, bool& completes)
{
    completes = false;
    bool present = false;
    for (const std::string& piece : zuvor_command_split(m_executedCommands, ';'))
        if (piece == tag) {
            present = true;
            break;
        }
    if (!present) {
        // A list set by name may lack its closing ';': the new tag must not fuse with the last one.
        if (!m_executedCommands.empty() && m_executedCommands.back() != ';')
            m_executedCommands += ';';
        m_executedCommands += tag + ";";
    }
    // The new objects are built with the executed text, so the tag has to be in it before this
    // call.
    ZQ_CHECK(parse());
    for (const ZuvorCommand* c : m_commandList) {
        // Reset on each round, so that only the last command's mark counts and a command that has
        // not run leaves false. An empty list also leaves false.
        completes = false;
        if (!c || !c->is_executed())
            break;
        if (c->is_auto_end())
            completes = true;
    }
    mark_modified(ZQ_HERE);
    return ZQErrC_ok;
}

int EntryCommand::unmark_executed(const std::string& tag)
{
    std::string kept;
    // Rebuilding the text closes every kept tag with ';': ";0;2" without "0" becomes "2;".
    for (const std::string& piece : zuvor_command_split(m_executedCommands, ';'))
        if (!piece.empty() && piece != tag)
            kept += piece + ";";
    m_executedCommands = kept;
    ZQ_CHECK(parse());
    mark_modified(ZQ_HERE);
    return ZQErrC_ok;
}

int EntryCommand::clear_executed()
{
    m_executedCommands.clear();
    ZQ_CHECK(parse());
    mark_modified(ZQ_HERE);
    return ZQErrC_ok;
}

double EntryCommand::done_fraction() const
{
    if (m_commandList.count() == 0)
        return 1.0;
    int done = 0;
    for (const ZuvorCommand* c : m_commandList)
        if (c && c->is_executed())
            ++done;
    // One executed command out of four gives 0.25; the return above keeps the divisor from being
    // zero.
    return double(done) / double(m_commandList.count());
}

} // namespace ZQTarvel
