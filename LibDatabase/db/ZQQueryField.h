#pragma once
// One column of a query result: its title and where its value comes from (read
// as a condition reads it), or a series of columns, one per date range between
// two date expressions, whose titles come from the title used as a date pattern.
#include "LibDate/date/ZQDateSlot.h"
#include "LibDatabase/db/ZQQueryCond.h"

#include <string>
#include <vector>

namespace ZQTarvel {

class ZQQueryField : public ZQQueryCond
{
public:
    // A series never makes more ranges than this, whatever its texts say.
    static constexpr int MaxExpansionSlots = 10000;

    ZQQueryField();
    ZQQueryField(const std::string& title, const std::string& fromText, const std::string& field,
                 const std::string& qualifierText);
    ZQQueryField(const std::string& title, const std::string& fromText, const std::string& field,
                 const std::string& qualifierText, int fieldType, const std::string& expStart,
                 const std::string& expEnd, const std::string& expDivision);
    // One column of a series: covers the range and passes it on as "Start" and "End".
    ZQQueryField(const std::string& title, const std::string& fromText, const std::string& field,
                 const std::string& qualifierText, const ZQDateSlot& range);
    ZQQueryField(const ZQQueryField& other);
    ZQQueryField& operator=(const ZQQueryField& other);
    ~ZQQueryField() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);
    bool test(const std::string& value, const ZQDatabase* db) const override;

    bool is_expanded() const { return !m_expDivision.empty(); }
    int kind() const { return m_fieldType == 1 || m_fieldType == 2 ? m_fieldType : 0; }
    std::vector<ZQDateSlot> expansion_slots() const;

    const std::string& title() const { return m_title; }
    void set_title(const std::string& title) { m_title = title; }
    int field_type() const { return m_fieldType; }
    const ZQDateSlot& date_range() const { return m_dateRange; }
    const std::string& exp_division() const { return m_expDivision; }

private:
    void copy_members(const ZQQueryField& other);

    std::string m_title;
    int m_fieldType = 0;
    ZQDateSlot m_dateRange{ZQDate::StartOfTime};
    std::string m_expStart;
    std::string m_expEnd;
    std::string m_expDivision;
};

} // namespace ZQTarvel
