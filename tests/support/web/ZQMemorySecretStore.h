#pragma once
// The secret store of the web tests: values in memory, shared with the test
// through a map it can read.
#include "LibCore/log/ZQError.h"
#include "LibComms/web/ZQSecretStore.h"

#include <map>
#include <memory>
#include <string>

namespace ZQTarvel {

class ZQMemorySecretStore : public ZQSecretStore
{
public:
    using Values = std::map<std::string, std::string>;
    explicit ZQMemorySecretStore(std::shared_ptr<Values> values) : m_values(std::move(values)) {}

    int read_secret(const std::string& key, std::string& value) override
    {
        auto it = m_values->find(key);
        value = it == m_values->end() ? std::string() : it->second;
        return ZQErrC_ok;
    }
    int write_secret(const std::string& key, const std::string& value) override
    {
        if (value.empty())
            m_values->erase(key);
        else
            (*m_values)[key] = value;
        return ZQErrC_ok;
    }

private:
    std::shared_ptr<Values> m_values;
};

} // namespace ZQTarvel
