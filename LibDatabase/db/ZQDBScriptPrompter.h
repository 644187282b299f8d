#pragma once
// What the prompt functions of scripts ask of the user interface. The Qt
// layer installs the dialogs at start-up; prompts are refused while none is
// installed, and on any thread but the GUI thread.
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQDBScriptPrompter
{
public:
    virtual ~ZQDBScriptPrompter() {}
    // A modal text prompt; answers the text as the dialog gives it.
    virtual std::string prompt_text(const std::string& title, const std::string& label,
                                    const std::string& initial) = 0;
    // A modal choice among the items with the one at current selected.
    virtual std::string prompt_item(const std::string& title, const std::string& label,
                                    const std::vector<std::string>& items, int current, bool editable) = 0;

    // Not owned; null removes it.
    static void install(ZQDBScriptPrompter* prompter);
    static ZQDBScriptPrompter* installed();
};

} // namespace ZQTarvel
