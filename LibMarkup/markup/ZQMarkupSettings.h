#pragma once
// The named base styles and page templates; every new element takes on the
// current base style.
#include "LibMarkup/markup/ZQMarkupElement.h"
#include "LibMarkup/markup/ZQMarkupPage.h"
#include "LibCore/ptrarray/ZQPtrArrayIndex.h"
#include "LibCore/ptrarray/ZQSingleton.h"

#include <string>

namespace ZQTarvel {

class ZQMarkupSettings : public ZQSingleton<ZQMarkupSettings>
{
public:
    ZQMarkupSettings();
    ~ZQMarkupSettings() override;
    ZQMarkupSettings(const ZQMarkupSettings&) = delete;
    ZQMarkupSettings& operator=(const ZQMarkupSettings&) = delete;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // Back to one unstyled "SystemDefault" base style and page template.
    void reset();
    // Copies the current base style's five style members into the element.
    void apply_base_style(ZQMarkupElement& element) const;

    // The settings take ownership; a second entry under a name takes over the
    // name, and both stay in the list.
    void add_base_style(const std::string& name, ZQMarkupElement* style);

    ZQMarkupElement* find_base_style(const std::string& name) const { return _base.lookup(name); }
    ZQMarkupPage* find_page_template(const std::string& name) const { return _page.lookup(name); }
    ZQMarkupElement* current_base() const { return _current_base; }
    ZQMarkupPage* current_page() const { return _current_page; }
    int base_style_count() const { return _base.count(); }
    int page_template_count() const { return _page.count(); }

private:
    ZQPtrArrayIndex<ZQMarkupElement, std::string> _base;
    ZQMarkupElement* _current_base = nullptr;
    ZQPtrArrayIndex<ZQMarkupPage, std::string> _page;
    ZQMarkupPage* _current_page = nullptr;
};

} // namespace ZQTarvel
