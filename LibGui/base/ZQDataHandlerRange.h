#pragma once
// Colours numeric cells by a target range (below, inside, above) and records
// the smallest and largest values seen.
#include "LibGui/base/ZQDataHandler.h"

namespace ZQTarvel {

class ZQDataHandlerRange : public ZQDataHandler
{
public:
    // A bound of NoBound leaves that side open.
    static constexpr double NoBound = -999999;

    ZQDataHandlerRange(double minimum, double maximum);
    ~ZQDataHandlerRange() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    void observe_entry(ZQTableEntry& entry) override;

    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    double recorded_min() const { return m_recordedMin; }
    double recorded_max() const { return m_recordedMax; }

private:
    double m_minimum;
    double m_maximum;
    double m_recordedMin;
    double m_recordedMax;
};

} // namespace ZQTarvel
