/*
 * Represents a picture by name only; the image data is not loaded here. It starts with the current
 * base style, and its dump nests the inherited style under its own section.
 */
#include "LibMarkup/markup/ZQMarkupImage.h"

#include "LibCore/log/ZQDump.h"

namespace ZQTarvel {

ZQMarkupImage::ZQMarkupImage(const std::string& imageName) : ZQMarkupElement(true), m_imageName(imageName) {}

ZQMarkupElement* ZQMarkupImage::clone() const
{
    return new ZQMarkupImage(*this);
}

std::ostream& ZQMarkupImage::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQMarkupImage", stream, indent);
    d.add("m_imageName", m_imageName);
    ZQMarkupElement::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
