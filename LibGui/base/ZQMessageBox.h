#pragma once
// The toolkit-neutral side of a message box; the toolkit's message-box dialog
// derives from it beside its dialog base.
//
// A button is described by a spec: its label, then options each after a "#":
// "Default" (Return presses it), "Escape" (its key is Escape), "Tooltip:"
// and a text, "Shortcut:" and a key sequence. Of several key options the last
// one wins. An empty label hides the button. The answer to a question is the
// pressed button's whole spec, so askers compare it with the specs below.
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQMessageBox
{
public:
    ZQMessageBox();
    virtual ~ZQMessageBox();
    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    static const std::string OK;
    static const std::string CANCEL;
    static const std::string YES;
    // Its shortcut option comes last, so N replaces Escape.
    static const std::string NO;
    static const std::string ONE;
    static const std::string ALL;
    static const std::string DELETE;
    static const std::string SAVE;
    static const std::string QUIT;
    // The label of the button that shows and hides the details text.
    static const std::string DETAILS;

    static const std::string DEFAULT;
    static const std::string ESCAPE;
    static const std::string TOOLTIP;
    static const std::string SHORTCUT;
};

} // namespace ZQTarvel
