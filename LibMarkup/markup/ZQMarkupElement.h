#pragma once
// Base of every markup element: the style that renderers read.
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQMarkupElement
{
public:
    // With use_settings the current base style of the markup settings is copied in.
    explicit ZQMarkupElement(bool use_settings);
    ZQMarkupElement(const ZQMarkupElement& other);
    ZQMarkupElement& operator=(const ZQMarkupElement& other);
    virtual ~ZQMarkupElement();

    // A new copy owned by the caller.
    virtual ZQMarkupElement* clone() const;
    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    // The element's text without markup.
    virtual std::string plain_text() const;

    void set_foreground_colour(const std::string& colour) { m_foregroundColour = colour; }
    void set_background_colour(const std::string& colour) { m_backgroundColour = colour; }
    void set_bold(bool bold) { m_bold = bold; }
    void set_italics(bool italics) { m_italics = italics; }
    void set_link(const std::string& target) { m_anchor = target; }

    const std::string& foreground_colour() const { return m_foregroundColour; }
    const std::string& background_colour() const { return m_backgroundColour; }
    bool bold() const { return m_bold; }
    bool italics() const { return m_italics; }
    const std::string& link() const { return m_anchor; }

    // Copies the five style members of the other element (the link included).
    void copy_style(const ZQMarkupElement& other);

private:
    std::string m_foregroundColour;
    std::string m_backgroundColour;
    bool m_bold = false;
    bool m_italics = false;
    std::string m_anchor;
};

// Writes the element's dump at indent level 0.
std::ostream& operator<<(std::ostream& stream, const ZQMarkupElement& element);

} // namespace ZQTarvel
