#pragma once
// Commands for the entries of the screen test zuvor: items of the command
// text as "title,command", the first `run` of them marked as run.
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <string>

namespace ZQTarvel {

inline void give_commands(ZuvorEntry& entry, int count, int run)
{
    std::string text, done;
    for (int i = 0; i < count; ++i) {
        text += (i ? ";" : "") + std::string("Step ") + std::to_string(i + 1) + ",https://example.org/step/"
                + std::to_string(i + 1);
        if (i < run)
            done += (i ? ";" : "") + std::to_string(i);
    }
    EntryCommand& commands = entry.get_command();
    commands.set_commands(text);
    commands.set_executed_text(done);
    commands.parse();
}

} // namespace ZQTarvel
