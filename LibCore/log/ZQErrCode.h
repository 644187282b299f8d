/*
 * Holds the number, name and message of one error code, given at construction and read through
 * getters.
 */
#pragma once
#include <cstdio>
#include <string>

namespace ZQTarvel {

// A registered error code: number, name and message.
class ZQErrCode
{
public:
    ZQErrCode(int number, const std::string& name, const std::string& description);
    // Virtual, so a derived code can be deleted through a base pointer.
    virtual ~ZQErrCode() {}
    virtual void print(FILE* out, int indent) const;

    int code() const { return m_code; }
    const std::string& name() const { return m_name; }
    const std::string& description() const { return m_description; }

private:
    int m_code;
    std::string m_name;
    std::string m_description;
};

} // namespace ZQTarvel
