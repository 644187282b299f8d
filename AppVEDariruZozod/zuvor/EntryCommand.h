#pragma once
// The entry's commands: the command text (items separated by ';', with '@'
// marks that chain them), the tags of the commands that have run, and the
// list parsed from the two.
#include "LibDatabase/db/ZQDBObjectChild.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "AppVEDariruZozod/zuvor/ZuvorCommand.h"

#include <string>

namespace ZQTarvel {

class ZuvorEntry;

class EntryCommand : public ZQDBObjectChild<ZuvorEntry>
{
public:
    EntryCommand();
    ~EntryCommand() override;
    EntryCommand& operator=(const EntryCommand& other);

    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    std::ostream& dump(std::ostream& stream, int indent) const override;

    void reset();
    int replace_id(int oldId, int newId) { return 0; }
    // Rebuilds the command list from the texts and the entry's variables.
    int parse();

    const ZQPtrArray<ZuvorCommand>& get_commands() const { return m_commandList; }
    const std::string& get_command_text() const { return m_commands; }
    const std::string& get_executed_text() const { return m_executedCommands; }
    // Neither parses: the next parse picks the texts up.
    void set_commands(const std::string& text);
    void set_executed_text(const std::string& text);

    // The command text one item a line, for the editor, and back: a changed
    // text is stored and parsed.
    std::string command_lines() const;
    void set_command_lines(const std::string& lines);

    // Records the tag as run and parses; completes is set when every command
    // has now run and the last one carries the auto-end mark.
    [[nodiscard]] int mark_executed(const std::string& tag, bool& completes);
    // Drops every occurrence of the tag (and empty pieces) from the run list.
    [[nodiscard]] int unmark_executed(const std::string& tag);
    [[nodiscard]] int clear_executed();
    // The share of the commands that have run; 1.0 without commands.
    double done_fraction() const;

private:
    // Whether the entry's object spec derives the text, so that it is not the entry's own to store.
    bool is_derived() const;

    std::string m_commands;
    std::string m_executedCommands;
    ZQPtrArray<ZuvorCommand> m_commandList;
};

} // namespace ZQTarvel
