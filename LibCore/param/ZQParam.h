#pragma once
// The parameter store's user settings: the values of the parameter "System",
// kept in the per-user configuration file as lines "System=key=value".
#include "ptrarray/ZQSingleton.h"

#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace ZQTarvel {

class ZQParam : public ZQSingleton<ZQParam>
{
public:
    ZQParam();
    ~ZQParam() override;
    ZQParam(const ZQParam&) = delete;
    ZQParam& operator=(const ZQParam&) = delete;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // The stored value; "" when user settings exist without the key, the
    // default when there are none at all.
    std::string get_system(const std::string& key, const std::string& defaultValue);
    // Stores the value and rewrites the configuration file at once.
    int set_system(const std::string& key, const std::string& value);

    // The per-user configuration file; empty when the platform gives no folder.
    static std::string user_config_path();

private:
    void load_locked();
    int save_locked();

    mutable std::mutex m_mutex;
    bool m_loaded = false;
    bool m_hasSettings = false;
    std::string m_path;
    // Lines of the file that are not System values, kept in their order.
    std::vector<std::string> m_otherLines;
    std::vector<std::pair<std::string, std::string>> m_system;
};

} // namespace ZQTarvel
