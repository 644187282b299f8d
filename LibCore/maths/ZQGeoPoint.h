#pragma once
// A position on the earth (decimal degrees, altitude in metres), or a blank
// point. Read from and written as one line: "lat, lon[, altitude unit]".
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQIdString;

class ZQGeoPoint
{
public:
    ZQGeoPoint();
    explicit ZQGeoPoint(const std::string& text);
    ZQGeoPoint(const ZQGeoPoint& other) = default;
    ZQGeoPoint& operator=(const ZQGeoPoint& other) = default;
    virtual ~ZQGeoPoint();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    void set_text(const std::string& text);
    void set_latitude(double value);
    void set_longitude(double value);
    void set_altitude(double metres);

    double latitude() const { return m_latitude; }
    double longitude() const { return m_longitude; }
    double altitude() const { return m_altitude; }
    bool is_blank() const { return m_blank; }

    // The stored and shown form; empty for a blank point. Coordinates follow
    // the locale's notation; the altitude is written with a decimal point
    // and no grouping in the locale's altitude unit, so it reads back.
    std::string to_text() const;

    // One coordinate in the locale's notation, or in the given one (0 to 5;
    // any other value writes 5).
    static std::string coordinate_text(double value, bool isLatitude);
    static std::string coordinate_text(double value, bool isLatitude, int notation);
    // The number by a printf pattern, point as decimal, trailing zeros cut.
    static std::string number_text(double value, const char* pattern);
    // Signed decimal degrees from any of the notations.
    static double parse_coordinate(const std::string& text);
    // A new list (the caller owns it) of the six notations.
    static ZQIdString* notation_names();

private:
    void read_text(const std::string& text);

    double m_latitude;
    double m_longitude;
    double m_altitude;
    bool m_blank;
};

} // namespace ZQTarvel
