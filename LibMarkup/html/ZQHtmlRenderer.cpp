#include "LibMarkup/html/ZQHtmlRenderer.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibMarkup/markup/ZQMarkupImage.h"
#include "LibMarkup/markup/ZQMarkupPage.h"
#include "LibMarkup/markup/ZQMarkupParagraph.h"
#include "LibMarkup/markup/ZQMarkupTable.h"
#include "LibMarkup/markup/ZQMarkupTextElement.h"

#include <algorithm>
#include <sstream>

namespace ZQTarvel {

namespace {

const char Esc = 27;

std::string quoted(const std::string& value)
{
    return "\"" + ZQHtmlRenderer::escape_attribute(value) + "\"";
}

bool is_heading(int level)
{
    return level >= 1 && level <= 7;
}

} // namespace

ZQHtmlRenderer::ZQHtmlRenderer(const ZQMarkupPage& page) : ZQMarkupRenderer(page) {}

ZQHtmlRenderer::~ZQHtmlRenderer() {}

std::ostream& ZQHtmlRenderer::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQHtmlRenderer", stream, indent);
    ZQMarkupRenderer::dump(d.section("Base Class"), indent + 1);
    return stream;
}

std::string ZQHtmlRenderer::escape_text(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    bool literal = false;
    for (char ch : text) {
        if (literal) {
            out += ch;
            literal = false;
        } else if (ch == Esc) {
            literal = true;
        } else if (ch == '\n') {
            out += "<br>";
        } else if (ch == '>') {
            out += "&gt;";
        } else if (ch == '<') {
            out += "&lt;";
        } else if (ch == '&') {
            out += "&amp;";
        } else {
            out += ch;
        }
    }
    return out;
}

std::string ZQHtmlRenderer::page_text(const std::string& text)
{
    std::string out = text;
    out.erase(std::remove(out.begin(), out.end(), Esc), out.end());
    return out;
}

std::string ZQHtmlRenderer::escape_attribute(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
        case Esc:
            break;
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += ch;
        }
    }
    return out;
}

int ZQHtmlRenderer::open_style(const ZQMarkupElement& element, std::ostream& stream)
{
    if (!element.link().empty())
        stream << "<a href=" << quoted(element.link()) << ">";
    const std::string& fg = element.foreground_colour();
    const std::string& bg = element.background_colour();
    if (!fg.empty() || !bg.empty()) {
        stream << "<font ";
        if (!fg.empty())
            stream << " color=" << quoted(fg);
        if (!bg.empty())
            stream << " bgcolor=" << quoted(bg);
        stream << ">";
    }
    if (element.bold())
        stream << "<b>";
    if (element.italics())
        stream << "<i>";
    return ZQErrC_ok;
}

int ZQHtmlRenderer::close_style(const ZQMarkupElement& element, std::ostream& stream)
{
    if (element.italics())
        stream << "</i>";
    if (element.bold())
        stream << "</b>";
    if (!element.foreground_colour().empty() || !element.background_colour().empty())
        stream << "</font>";
    if (!element.link().empty())
        stream << "</a>";
    return ZQErrC_ok;
}

int ZQHtmlRenderer::begin_page(const ZQMarkupPage& page, std::ostream& stream)
{
    stream << "<html lang=\"en\">";
    line_end(stream);
    stream << "<head>";
    line_end(stream);
    stream << "<title>" << escape_attribute(page.title()) << "</title>";
    line_end(stream);
    stream << "</head>";
    line_end(stream);
    stream << "<body";
    if (!page.background_colour().empty())
        stream << " bgcolor=" << quoted(page.background_colour());
    if (!page.foreground_colour().empty())
        stream << " text=" << quoted(page.foreground_colour());
    stream << ">";
    line_end(stream);
    return ZQErrC_ok;
}

int ZQHtmlRenderer::end_page(const ZQMarkupPage&, std::ostream& stream)
{
    stream << "</body>";
    line_end(stream);
    stream << "</html>";
    line_end(stream);
    return ZQErrC_ok;
}

int ZQHtmlRenderer::begin_paragraph(const ZQMarkupParagraph& paragraph, std::ostream& stream)
{
    const int level = paragraph.header_level();
    if (is_heading(level))
        stream << "<h" << level << ">";
    else
        stream << "<p>";
    for (int i = 0; i < paragraph.indent_level(); ++i)
        stream << "<UL>";
    ZQ_CHECK(open_style(paragraph, stream));
    return ZQErrC_ok;
}

int ZQHtmlRenderer::end_paragraph(const ZQMarkupParagraph& paragraph, std::ostream& stream)
{
    ZQ_CHECK(close_style(paragraph, stream));
    for (int i = 0; i < paragraph.indent_level(); ++i)
        stream << "</UL>";
    const int level = paragraph.header_level();
    if (is_heading(level))
        stream << "</h" << level << ">";
    else
        stream << "</p>";
    line_end(stream);
    return ZQErrC_ok;
}

int ZQHtmlRenderer::render_text(const ZQMarkupTextElement& text, std::ostream& stream)
{
    if (text.preformatted())
        stream << "<pre>";
    ZQ_CHECK(open_style(text, stream));
    stream << escape_text(text.text());
    ZQ_CHECK(close_style(text, stream));
    if (text.preformatted())
        stream << "</pre>";
    return ZQErrC_ok;
}

int ZQHtmlRenderer::render_image(const ZQMarkupImage& image, std::ostream& stream)
{
    std::string name = image.image_name();
    // A compiled-in picture is a Qt resource.
    if (name.compare(0, 6, ":image") == 0)
        name = "qrc" + name;
    if (name.empty())
        return ZQErrC_ok;
    if (!image.link().empty()) {
        stream << "<a href=" << quoted(image.link()) << ">";
        stream << "<img src=" << quoted(name) << ">";
        line_end(stream);
        stream << "</a>";
    } else {
        stream << "<img src=" << quoted(name) << ">";
        line_end(stream);
    }
    return ZQErrC_ok;
}

int ZQHtmlRenderer::render_table(const ZQMarkupTable& table, std::ostream& stream)
{
    stream << "<table border cellpadding=5>";
    line_end(stream);
    if (table.has_header()) {
        stream << "<tr>";
        line_end(stream);
        for (int c = 0; c < table.column_count(); ++c) {
            stream << "<th>";
            ZQ_CHECK(render_paragraph(table.header_cell(c)->paragraph(), stream));
            stream << "</th>";
            line_end(stream);
        }
        stream << "</tr>";
        line_end(stream);
    }
    for (int r = 0; r < table.row_count(); ++r) {
        stream << "<tr>";
        line_end(stream);
        for (int c = 0; c < table.column_count(); ++c) {
            const ZQMarkupTableCell& cell = *table.cell(c, r);
            const std::string& fg = cell.foreground_colour();
            const std::string& bg = cell.background_colour();
            if (!fg.empty() || !bg.empty()) {
                stream << "<td ";
                if (!fg.empty())
                    stream << " style=\"color:" << escape_attribute(fg) << "\"";
                if (!bg.empty())
                    stream << " bgcolor=" << quoted(bg);
                stream << ">";
            } else {
                stream << "<td>";
            }
            ZQ_CHECK(render_paragraph(cell.paragraph(), stream));
            stream << "</td>";
            line_end(stream);
        }
        stream << "</tr>";
        line_end(stream);
    }
    stream << "</table>";
    line_end(stream);
    return ZQErrC_ok;
}

std::string zq_render_html(const ZQMarkupPage& page)
{
    std::ostringstream out;
    ZQHtmlRenderer renderer(page);
    // A failing element is reported where it fails; the text rendered so far is the page.
    (void)renderer.render(out);
    return out.str();
}

} // namespace ZQTarvel
