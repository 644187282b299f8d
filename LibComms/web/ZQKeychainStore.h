#pragma once
#include "LibComms/web/ZQSecretStore.h"

#include <ostream>
#include <string>

namespace ZQTarvel {

extern int ZQErrC_SecretStore;

// The desktop's secret store (the keyring, through QtKeychain) under one
// service name. There is no fallback to a plain file: without a keyring the
// operations fail and say so.
class ZQKeychainStore : public ZQSecretStore
{
public:
    explicit ZQKeychainStore(const std::string& service);
    std::ostream& dump(std::ostream& stream, int indent) const override;

    [[nodiscard]] int read_secret(const std::string& key, std::string& value) override;
    [[nodiscard]] int write_secret(const std::string& key, const std::string& value) override;

    const std::string& service() const { return m_service; }

private:
    std::string m_service;
};

} // namespace ZQTarvel
