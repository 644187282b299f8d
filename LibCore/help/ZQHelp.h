#pragma once
// Opens pages of the user manual, the HTML files in the folder "Doc" beside
// the program, each in a viewer window of its own.
#include "LibCore/ptrarray/ZQSingleton.h"

#include <ostream>
#include <string>

class QWidget;

namespace ZQTarvel {

class ZQHelp : public ZQSingleton<ZQHelp>
{
public:
    ZQHelp();
    ~ZQHelp() override;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // The home page: the application's name with ".html" in the manual's folder.
    std::string home_path() const;
    // The home page for an empty name; whether the file exists is not asked.
    std::string page_path(const std::string& page) const;
    // A new viewer under the parent, deleted when it is closed.
    [[nodiscard]] int show_help(const std::string& page, QWidget* parent);
};

} // namespace ZQTarvel
