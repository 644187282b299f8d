#pragma once
// A value a stored query asks for before it runs: its title (the name inside
// the marker "$<" title ">"), the default answer or the answer given, and
// whether an answer came in since a form last looked.
#include "LibObject/object/ZQObject.h"

#include <string>

namespace ZQTarvel {

class ZQQueryPrompt : public ZQObject
{
public:
    ZQQueryPrompt(const std::string& title = std::string(), const std::string& value = std::string());
    ZQQueryPrompt(const ZQQueryPrompt& other);
    ZQQueryPrompt& operator=(const ZQQueryPrompt& other);
    ~ZQQueryPrompt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);

    const std::string& title() const { return m_title; }
    const std::string& value() const { return m_value; }
    // An answer: sets the value and the supplied mark.
    void set_value(const std::string& value);
    // A value typed where the prompt is asked: the mark stays as it is.
    void set_value_only(const std::string& value) { m_value = value; }
    // Whether an answer was given since the last call; clears the mark.
    bool take_supplied();
    // The text the query's text uses for this prompt.
    std::string marker() const { return "$<" + m_title + ">"; }

private:
    std::string m_title;
    std::string m_value;
    bool m_supplied = false;
};

} // namespace ZQTarvel
