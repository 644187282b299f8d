/*
 * Walks a page in order and writes each piece through virtual methods, whose forms here are plain
 * text. render() starts at render_page(), which sends paragraphs to render_paragraph() and other
 * elements to render_element(), where the type decides between text, image and table. Each step
 * returns an error code that ZQ_CHECK hands up, so a failure ends the walk and what was already
 * written stays in the stream. Table columns are lined up with widths measured before the first
 * row is written.
 */
#include "LibMarkup/markup/ZQMarkupRenderer.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibMarkup/markup/ZQMarkupImage.h"
#include "LibMarkup/markup/ZQMarkupPage.h"
#include "LibMarkup/markup/ZQMarkupParagraph.h"
#include "LibMarkup/markup/ZQMarkupTable.h"
#include "LibMarkup/markup/ZQMarkupTextElement.h"

#include <string>
#include <vector>

namespace ZQTarvel {

ZQMarkupRenderer::ZQMarkupRenderer(const ZQMarkupPage& page) : m_page(page) {}

ZQMarkupRenderer::~ZQMarkupRenderer() {}

std::ostream& ZQMarkupRenderer::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQMarkupRenderer", stream, indent);
    m_page.dump(d.section("m_page"), indent + 1);
    return stream;
}

void ZQMarkupRenderer::line_end(std::ostream& stream)
{
    stream << '\n' << std::flush;
}

int ZQMarkupRenderer::begin_page(const ZQMarkupPage&, std::ostream&)
{
    return ZQErrC_ok;
}

// The last paragraph has already ended its own line, so in the plain form a page closes with an
// empty line: one paragraph "a" gives "a\n\n".
int ZQMarkupRenderer::end_page(const ZQMarkupPage&, std::ostream& stream)
{
    line_end(stream);
    return ZQErrC_ok;
}

int ZQMarkupRenderer::begin_paragraph(const ZQMarkupParagraph&, std::ostream&)
{
    return ZQErrC_ok;
}

int ZQMarkupRenderer::end_paragraph(const ZQMarkupParagraph&, std::ostream& stream)
{
    line_end(stream);
    return ZQErrC_ok;
}

int ZQMarkupRenderer::render_text(const ZQMarkupTextElement& text, std::ostream& stream)
{
    stream << text.text();
    return ZQErrC_ok;
}

int ZQMarkupRenderer::render_image(const ZQMarkupImage& image, std::ostream& stream)
{
    stream << image.image_name();
    return ZQErrC_ok;
}

// Two passes over the cells: the first finds each column's width, the second writes and pads. A
// header "Name" over a cell "Al" gives width 4 and the lines "|Name|" and "|Al  |".
int ZQMarkupRenderer::render_table(const ZQMarkupTable& table, std::ostream& stream)
{
    const int columns = table.column_count();
    const bool header = table.has_header();
    std::vector<int> width(static_cast<size_t>(columns), 0);
    for (int c = 0; c < columns; ++c) {
        // The cell pointers can be used without a null test because the table answers a gap with
        // its blank cell.
        int w = header ? paragraph_width(table.header_cell(c)->paragraph()) : 0;
        for (int r = 0; r < table.row_count(); ++r)
            w = std::max(w, paragraph_width(table.cell(c, r)->paragraph()));
        width[static_cast<size_t>(c)] = w;
    }

    auto write_cell = [&](const ZQMarkupTableCell& cell, int c) -> int {
        const ZQMarkupParagraph& p = cell.paragraph();
        // Elements are rendered directly and not through render_paragraph(), whose end_paragraph()
        // would write a newline in the middle of the row.
        for (int i = 0; i < p.element_count(); ++i)
            ZQ_CHECK(render_element(p.element(i), stream));
        // Uses the same measure as the first pass, so the widest cell gets no padding. The measure
        // counts bytes: a UTF-8 character of two bytes takes up two places here.
        int pad = width[static_cast<size_t>(c)] - paragraph_width(p);
        if (pad > 0)
            stream << std::string(static_cast<size_t>(pad), ' ');
        stream << '|';
        return ZQErrC_ok;
    };

    // A table whose headers are all empty gets no header line, rather than a row of blanks.
    if (header) {
        stream << '|';
        for (int c = 0; c < columns; ++c)
            ZQ_CHECK(write_cell(*table.header_cell(c), c));
        line_end(stream);
    }
    for (int r = 0; r < table.row_count(); ++r) {
        stream << '|';
        for (int c = 0; c < columns; ++c)
            ZQ_CHECK(write_cell(*table.cell(c, r), c));
        line_end(stream);
    }
    return ZQErrC_ok;
}

// Goes through render_page() with a temporary page, so m_page stays out of it and the message gets
// the same begin and end forms as any page of the derived renderer.
int ZQMarkupRenderer::render_error(const ZQErrDetails& report, std::ostream& stream)
{
    ZQMarkupPage page(true);
    page.add_element(new ZQMarkupParagraph(report.detail(1), 0, 0));
    ZQ_CHECK(render_page(page, stream));
    return ZQErrC_ok;
}

int ZQMarkupRenderer::render(std::ostream& stream)
{
    ZQ_CHECK(render_page(m_page, stream));
    return ZQErrC_ok;
}

int ZQMarkupRenderer::render_page(const ZQMarkupPage& page, std::ostream& stream)
{
    ZQ_CHECK(begin_page(page, stream));
    for (int i = 0; i < page.element_count(); ++i) {
        const ZQMarkupElement* e = page.element(i);
        // Paragraphs have to be picked out here because render_element() does not know them and
        // would skip them. For the same reason a paragraph placed inside another paragraph is not
        // written.
        if (const ZQMarkupParagraph* p = dynamic_cast<const ZQMarkupParagraph*>(e))
            ZQ_CHECK(render_paragraph(*p, stream));
        else
            ZQ_CHECK(render_element(e, stream));
    }
    ZQ_CHECK(end_page(page, stream));
    return ZQErrC_ok;
}

int ZQMarkupRenderer::render_paragraph(const ZQMarkupParagraph& paragraph, std::ostream& stream)
{
    ZQ_CHECK(begin_paragraph(paragraph, stream));
    for (int i = 0; i < paragraph.element_count(); ++i)
        ZQ_CHECK(render_element(paragraph.element(i), stream));
    ZQ_CHECK(end_paragraph(paragraph, stream));
    return ZQErrC_ok;
}

// A dynamic_cast of null gives null, so an empty slot falls through all three tests and counts as
// success.
int ZQMarkupRenderer::render_element(const ZQMarkupElement* element, std::ostream& stream)
{
    if (const ZQMarkupTextElement* t = dynamic_cast<const ZQMarkupTextElement*>(element))
        ZQ_CHECK(render_text(*t, stream));
    else if (const ZQMarkupImage* im = dynamic_cast<const ZQMarkupImage*>(element))
        ZQ_CHECK(render_image(*im, stream));
    else if (const ZQMarkupTable* tb = dynamic_cast<const ZQMarkupTable*>(element))
        ZQ_CHECK(render_table(*tb, stream));
    return ZQErrC_ok;
}

// Has to match what render_text() and render_image() write in plain form, or the padding goes
// wrong. A table nested in the paragraph adds nothing to the width.
int ZQMarkupRenderer::paragraph_width(const ZQMarkupParagraph& paragraph)
{
    size_t width = 0;
    for (int i = 0; i < paragraph.element_count(); ++i) {
        const ZQMarkupElement* e = paragraph.element(i);
        if (const ZQMarkupTextElement* t = dynamic_cast<const ZQMarkupTextElement*>(e))
            width += t->text().size();
        else if (const ZQMarkupImage* im = dynamic_cast<const ZQMarkupImage*>(e))
            width += im->image_name().size();
    }
    return static_cast<int>(width);
}

} // namespace ZQTarvel
