#pragma once
// A picture named by its file or resource name (":image..." is a compiled-in one).
#include "LibMarkup/markup/ZQMarkupElement.h"

namespace ZQTarvel {

class ZQMarkupImage : public ZQMarkupElement
{
public:
    explicit ZQMarkupImage(const std::string& imageName);
    ZQMarkupImage(const ZQMarkupImage& other) = default;
    ZQMarkupImage& operator=(const ZQMarkupImage& other) = default;

    ZQMarkupElement* clone() const override;
    std::ostream& dump(std::ostream& stream, int indent) const override;

    const std::string& image_name() const { return m_imageName; }

private:
    std::string m_imageName;
};

} // namespace ZQTarvel
