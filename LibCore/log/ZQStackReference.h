#pragma once
#include <cstdint>
#include <ostream>
#include <string>

namespace ZQTarvel {

// A profiler frame's reference to another frame: calls and time spent in them.
class ZQStackReference
{
public:
    explicit ZQStackReference(const std::string& name = std::string()) : m_name(name) {}
    virtual ~ZQStackReference() {}
    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    void add(const ZQStackReference& other);

    const std::string& name() const { return m_name; }
    std::int32_t calls() const { return m_calls; }
    double spent() const { return m_spent; }
    void set_calls(std::int32_t calls) { m_calls = calls; }
    void set_spent(double seconds) { m_spent = seconds; }

private:
    std::string m_name;
    std::int32_t m_calls = 0;
    double m_spent = 0.0;
};

} // namespace ZQTarvel
