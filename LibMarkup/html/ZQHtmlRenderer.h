#pragma once
// Writes a markup page as simple HTML for rich-text views.
#include "LibMarkup/markup/ZQMarkupRenderer.h"

#include <string>

namespace ZQTarvel {

class ZQHtmlRenderer : public ZQMarkupRenderer
{
public:
    explicit ZQHtmlRenderer(const ZQMarkupPage& page);
    ~ZQHtmlRenderer() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int begin_page(const ZQMarkupPage& page, std::ostream& stream) override;
    int end_page(const ZQMarkupPage& page, std::ostream& stream) override;
    [[nodiscard]] int begin_paragraph(const ZQMarkupParagraph& paragraph, std::ostream& stream) override;
    [[nodiscard]] int end_paragraph(const ZQMarkupParagraph& paragraph, std::ostream& stream) override;
    [[nodiscard]] int render_text(const ZQMarkupTextElement& text, std::ostream& stream) override;
    [[nodiscard]] int render_table(const ZQMarkupTable& table, std::ostream& stream) override;
    int render_image(const ZQMarkupImage& image, std::ostream& stream) override;

    // Body text: newline, "<", ">" and "&" become markup; a byte after ESC (27)
    // passes unchanged, which is how page builders embed tags.
    static std::string escape_text(const std::string& text);
    // Attribute values and the title: "&", "<", ">" and '"' are escaped and ESC
    // is dropped, so that no stored text can close the attribute.
    static std::string escape_attribute(const std::string& text);
    // Stored text as pages show it: without ESC, so that text a user typed
    // or a file brought cannot embed markup or links in a page.
    static std::string page_text(const std::string& text);

    int open_style(const ZQMarkupElement& element, std::ostream& stream);
    int close_style(const ZQMarkupElement& element, std::ostream& stream);
};

// The page as one HTML text; after a failure (which stays reported) the text
// written up to it.
std::string zq_render_html(const ZQMarkupPage& page);

} // namespace ZQTarvel
