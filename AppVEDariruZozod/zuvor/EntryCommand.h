#pragma once
// The entry's commands: the command text (items separated by ';', with '@'
// marks that chain them), the tags of the commands that have run, and the
// list parsed from the two.
#include "db/ZQDBObjectChild.h"
#include "ptrarray/ZQPtrArray.h"
#include "zuvor/ZuvorCommand.h"

#include <string>

namespace ZQTarvel {

class ZuvorEntry;

class EntryCommand : public ZQDBObjectChild<ZuvorEntry>
{
public:
    EntryCommand();
    ~EntryCommand() override;
    EntryCommand& operator=(const EntryCommand& other);

    int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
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

private:
    // Whether the entry's spec derives the text, so that it is not the entry's own to store.
    bool is_derived() const;

    std::string m_commands;
    std::string m_executedCommands;
    ZQPtrArray<ZuvorCommand> m_commandList;
};

} // namespace ZQTarvel
