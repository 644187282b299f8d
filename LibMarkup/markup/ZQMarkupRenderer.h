#pragma once
// Walks a markup page and writes it to a stream. The walk is fixed here; what
// is written for each piece is virtual, and this class's own forms are plain text.
#include <ostream>

namespace ZQTarvel {

class ZQErrDetails;
class ZQMarkupElement;
class ZQMarkupImage;
class ZQMarkupPage;
class ZQMarkupParagraph;
class ZQMarkupTable;
class ZQMarkupTextElement;

class ZQMarkupRenderer
{
public:
    // The page is neither copied nor owned; it must outlive the renderer.
    explicit ZQMarkupRenderer(const ZQMarkupPage& page);
    virtual ~ZQMarkupRenderer();
    ZQMarkupRenderer(const ZQMarkupRenderer&) = delete;
    ZQMarkupRenderer& operator=(const ZQMarkupRenderer&) = delete;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    virtual int begin_page(const ZQMarkupPage& page, std::ostream& stream);
    virtual int end_page(const ZQMarkupPage& page, std::ostream& stream);
    virtual int begin_paragraph(const ZQMarkupParagraph& paragraph, std::ostream& stream);
    virtual int end_paragraph(const ZQMarkupParagraph& paragraph, std::ostream& stream);
    virtual int render_text(const ZQMarkupTextElement& text, std::ostream& stream);
    [[nodiscard]] virtual int render_table(const ZQMarkupTable& table, std::ostream& stream);
    virtual int render_image(const ZQMarkupImage& image, std::ostream& stream);
    // Renders a page holding the report's user message.
    [[nodiscard]] virtual int render_error(const ZQErrDetails& report, std::ostream& stream);

    [[nodiscard]] int render(std::ostream& stream);
    [[nodiscard]] int render_page(const ZQMarkupPage& page, std::ostream& stream);
    [[nodiscard]] int render_paragraph(const ZQMarkupParagraph& paragraph, std::ostream& stream);
    // Text, image and table elements; anything else (and null) is skipped.
    [[nodiscard]] int render_element(const ZQMarkupElement* element, std::ostream& stream);

    // Bytes of the paragraph's texts and image names.
    static int paragraph_width(const ZQMarkupParagraph& paragraph);

protected:
    // A newline, then a flush.
    static void line_end(std::ostream& stream);

    const ZQMarkupPage& m_page;
};

} // namespace ZQTarvel
