/*
 * Defines the ready-made button specs and, apart from them, the option words; the specs spell
 * these words out again, so a changed word must be changed in both groups.
 */
#include "LibGui/base/ZQMessageBox.h"

#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

// Built during static initialisation: a static object in another source file cannot count on
// finding these filled.
const std::string ZQMessageBox::OK = "Ok#Default";
const std::string ZQMessageBox::CANCEL = "Cancel#Escape";
const std::string ZQMessageBox::YES = "Yes#Default#Shortcut:y";
const std::string ZQMessageBox::NO = "No#Escape#Shortcut:n";
const std::string ZQMessageBox::ONE = "One#Shortcut:o";
const std::string ZQMessageBox::ALL = "All#Shortcut:a";
const std::string ZQMessageBox::DELETE = "Delete#Shortcut:d";
const std::string ZQMessageBox::SAVE = "Save#Default#Shortcut:s";
const std::string ZQMessageBox::QUIT = "Quit#Shortcut:q";
const std::string ZQMessageBox::DETAILS = "Details";

const std::string ZQMessageBox::DEFAULT = "Default";
const std::string ZQMessageBox::ESCAPE = "Escape";
// Ends in a colon because its text follows directly.
const std::string ZQMessageBox::TOOLTIP = "Tooltip:";
const std::string ZQMessageBox::SHORTCUT = "Shortcut:";

ZQMessageBox::ZQMessageBox() {}

ZQMessageBox::~ZQMessageBox() {}

std::ostream& ZQMessageBox::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQMessageBox", stream, indent);
    return stream;
}

} // namespace ZQTarvel
