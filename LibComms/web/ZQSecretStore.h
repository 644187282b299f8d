#pragma once
#include <ostream>
#include <string>

namespace ZQTarvel {

// Where the web clients keep their tokens: never the configuration file.
// Values never appear in a dump, a log or a report.
class ZQSecretStore
{
public:
    virtual ~ZQSecretStore() {}
    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // An absent key reads as an empty value and succeeds.
    virtual int read_secret(const std::string& key, std::string& value) = 0;
    // An empty value removes the key.
    virtual int write_secret(const std::string& key, const std::string& value) = 0;
};

} // namespace ZQTarvel
