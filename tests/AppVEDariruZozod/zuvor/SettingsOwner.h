#pragma once
// A stored object that keeps settings in its own block, as the zuvor does,
// for the settings tests.
#include "LibDatabase/db/ZQDBObject.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQObject.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <istream>
#include <ostream>
#include <string>

namespace ZQTarvel {

class SettingsOwner : public ZQDBObject
{
public:
    // With fixed user values the recalculation limits come from here, not
    // from a parameter store.
    explicit SettingsOwner(bool fixedUserValues = false)
    {
        m_settings.set_parent(this, nullptr);
        if (fixedUserValues)
            m_settings.use_fixed_user_values(ZuvorSettings::UserValues());
        register_class();
    }
    SettingsOwner(const SettingsOwner& other) : ZQDBObject(other), m_settings(other.m_settings)
    {
        m_settings.set_parent(this, nullptr);
    }
    void register_class() override { ZQObject::register_class("SettingsOwner", &SettingsOwner::create); }
    static int create(ZQObject** out, const ZQObject* source)
    {
        return zq_create_as<SettingsOwner>(out, source, "SettingsOwner");
    }
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override
    {
        ZQ_CHECK(m_settings.serialise(in, out, prefix, flags));
        ZQ_CHECK(ZQDBObject::serialise(in, out, "D", flags));
        return ZQErrC_ok;
    }
    ZuvorSettings m_settings;
};

} // namespace ZQTarvel
