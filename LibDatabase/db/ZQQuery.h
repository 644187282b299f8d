#pragma once
// A stored query as the store holds it in its container "QU": a stored object
// with a name and its query text. Conditions, fields and evaluation belong to
// the query classes built on it.
#include "db/ZQDBObject.h"

#include <string>

namespace ZQTarvel {

class ZQQuery : public ZQDBObject
{
public:
    ZQQuery();
    ZQQuery(const ZQQuery& other);
    ~ZQQuery() override;

    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);
    bool uses_specs() const override { return false; }
    bool runs_trigger_scripts() const override { return false; }

    const std::string& name() const { return m_name; }
    void set_name(const std::string& name) { m_name = name; }
    const std::string& text() const { return m_text; }
    void set_text(const std::string& text) { m_text = text; }

private:
    std::string m_name;
    std::string m_text;
};

} // namespace ZQTarvel
