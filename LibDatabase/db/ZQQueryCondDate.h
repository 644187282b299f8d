#pragma once
// Passes a value text whose date expression gives a valid date on or after
// (MinDate) or on or before (MaxDate) the bound; the bound is fixed when built.
#include "LibDatabase/db/ZQQueryCond.h"
#include "LibDate/date/ZQDate.h"

namespace ZQTarvel {

class ZQQueryCondDate : public ZQQueryCond
{
public:
    ZQQueryCondDate();
    ZQQueryCondDate(const std::string& fromText, const std::string& field, const std::string& dateText, bool min,
                    const std::string& qualifierText);
    ZQQueryCondDate(const ZQQueryCondDate& other);
    ZQQueryCondDate& operator=(const ZQQueryCondDate& other);
    ~ZQQueryCondDate() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);
    bool test(const std::string& value, const ZQDatabase* db) const override;

    const ZQDate& date() const { return m_date; }
    bool is_min() const { return m_min; }

private:
    ZQDate m_date;
    bool m_min = false;
};

} // namespace ZQTarvel
