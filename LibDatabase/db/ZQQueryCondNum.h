#pragma once
// Compares the number that starts the value text with its bounds, widened by
// epsilon; a value that reads as not-a-number passes.
#include "LibDatabase/db/ZQQueryCond.h"

namespace ZQTarvel {

class ZQQueryCondNum : public ZQQueryCond
{
public:
    enum ConditionType { None = 0, GreaterThan = 1, LessThan = 2, Between = 3, Equal = 4, NotEqual = 5 };

    ZQQueryCondNum();
    ZQQueryCondNum(const std::string& fromText, const std::string& field, const std::string& qualifierText, int type,
                   double minimum, double maximum);
    ZQQueryCondNum(const ZQQueryCondNum& other);
    ZQQueryCondNum& operator=(const ZQQueryCondNum& other);
    ~ZQQueryCondNum() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);
    bool test(const std::string& value, const ZQDatabase* db) const override;

    int condition_type() const { return m_conditionType; }
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    double epsilon() const { return m_epsilon; }

    // The number at the start of a text, read as the C library's atof reads
    // it (in the C notation, whatever the locale); 0 when the text starts with none.
    static double leading_number(const std::string& text);

private:
    int m_conditionType = 0;
    double m_minimum = 0;
    double m_maximum = 0;
    double m_epsilon = 1e-10;
};

} // namespace ZQTarvel
