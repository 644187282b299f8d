#pragma once
// A whole document: a title and an owned body of paragraphs and tables.
#include "LibMarkup/markup/ZQMarkupElement.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

namespace ZQTarvel {

class ZQMarkupPage : public ZQMarkupElement
{
public:
    // Screens build their pages without the settings' base style.
    explicit ZQMarkupPage(bool use_settings = false);
    ZQMarkupPage(const ZQMarkupPage& other);
    ZQMarkupPage& operator=(const ZQMarkupPage& other) = delete;

    ZQMarkupElement* clone() const override;
    std::ostream& dump(std::ostream& stream, int indent) const override;

    void set_title(const std::string& title) { m_title = title; }
    const std::string& title() const { return m_title; }

    // The page takes ownership.
    void add_element(ZQMarkupElement* element);
    // One paragraph per line; only the newline character splits.
    int add_text(const std::string& text);

    // Null outside 0 to the count minus 1.
    ZQMarkupElement* element(int position) const { return m_body.get(position); }
    int element_count() const { return m_body.count(); }

private:
    std::string m_title;
    ZQPtrArray<ZQMarkupElement> m_body;
};

} // namespace ZQTarvel
