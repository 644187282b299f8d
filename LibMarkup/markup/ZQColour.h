#pragma once
// A colour in percent per component (not bytes), with an opacity in percent.
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQColour
{
public:
    // Values are kept as given; callers keep them within 0 to 100.
    explicit ZQColour(double red = 0, double green = 0, double blue = 0, double opacity = 100);
    ZQColour(const ZQColour& other) = default;
    ZQColour& operator=(const ZQColour& other);
    virtual ~ZQColour() {}
    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // Opaque black.
    void reset();
    void set(double red, double green, double blue, double opacity);

    double red() const { return m_red; }
    double green() const { return m_green; }
    double blue() const { return m_blue; }
    double opacity() const { return m_opacity; }

    // "#RRGGBB"; opacity plays no part.
    std::string to_hex() const;
    // Black or white, whichever reads on the background.
    static ZQColour contrast_colour(const ZQColour& background);

private:
    double m_red;
    double m_green;
    double m_blue;
    double m_opacity;
};

} // namespace ZQTarvel
