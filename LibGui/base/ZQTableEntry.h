#pragma once
// One cell or header of a table: its text, the object it stands for, its
// background colour and the unit of its value.
#include "LibMarkup/markup/ZQColour.h"
#include "LibObject/object/ZQId.h"

#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQTableEntry
{
public:
    // The defaults make the blank cell a growing table adds: white, no object, no unit.
    explicit ZQTableEntry(const std::string& text = std::string(), const ZQId& id = ZQId(),
                          const ZQColour& colour = ZQColour(100, 100, 100, 100), int unit = -1);
    ZQTableEntry(const ZQTableEntry& other);
    ZQTableEntry& operator=(const ZQTableEntry& other);
    virtual ~ZQTableEntry();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    void set_text(const std::string& text) { m_text = text; }
    void set_colour(const ZQColour& colour);
    void set_id(const ZQId& id);
    void set_unit(int unit) { m_unit = unit; }
    // Empty text, no object, opaque black, no unit.
    void clear();

    // The text as one CSV field (quoted, inner quotes doubled).
    int write_csv(std::ostream& stream) const;

    const std::string& text() const { return m_text; }
    const ZQId& id() const { return m_id; }
    const ZQColour& colour() const { return m_colour; }
    int unit() const { return m_unit; }

private:
    std::string m_text;
    ZQId m_id;
    ZQColour m_colour;
    int m_unit;
};

} // namespace ZQTarvel
