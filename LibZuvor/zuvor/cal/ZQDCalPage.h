#pragma once
// The computed picture of one calendar day: the day's energies, one column
// per target with its total, bounds and what remains, the day's meal and
// exercise slots with their record lines, and the day's measurements. It is
// rebuilt on demand and never stored.
#include "LibGui/base/ZQTableEntry.h"
#include "LibDate/date/ZQDate.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibZuvor/zuvor/cal/ZQDCalPageGroup.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"

#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQDMeasurement;
class ZQZuvor;

class ZQDCalPage
{
public:
    ZQDCalPage();
    ZQDCalPage(const ZQDCalPage&) = delete;
    // Takes the other page's date only: what it computed refers to its own
    // zuvor's objects, so this page stays empty until it is built again.
    ZQDCalPage& operator=(const ZQDCalPage& other);
    virtual ~ZQDCalPage();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // Noon today, and nothing computed.
    void reset();
    // Nothing is rebuilt.
    void set_date(const ZQDate& date) { m_date = date; }
    // Everything again for the date, from the targets' day figures (worked out
    // before for that date) and the zuvor's records and measurements.
    [[nodiscard]] int build(ZQZuvor& zuvor);

    const ZQDate& date() const { return m_date; }
    double exercise_energy() const { return m_exerciseEnergy; }
    double measured_energy() const { return m_measuredEnergy; }
    double active_energy() const { return m_activeEnergy; }
    double resting_energy() const { return m_restingEnergy; }
    double bmr_energy() const { return m_bmrEnergy; }
    double total_energy() const { return m_totalEnergy; }
    const std::vector<std::string>& heading() const { return m_heading; }
    const std::vector<ZQTableEntry>& total() const { return m_total; }
    const std::vector<std::string>& active() const { return m_active; }
    const std::vector<std::string>& resting() const { return m_resting; }
    const std::vector<std::string>& minimum() const { return m_minimum; }
    const std::vector<std::string>& maximum() const { return m_maximum; }
    const std::vector<ZQTableEntry>& remaining() const { return m_remaining; }
    const ZQPtrArray<ZQDCalPageGroup>& food() const { return m_food; }
    const std::vector<double>& food_total() const { return m_foodTotal; }
    const std::vector<std::string>& food_total_text() const { return m_foodTotalText; }
    const ZQPtrArray<ZQDCalPageGroup>& exercise() const { return m_exercise; }
    const std::vector<double>& exercise_total() const { return m_exerciseTotal; }
    const std::vector<std::string>& exercise_total_text() const { return m_exerciseTotalText; }
    // The stored measurements of the day; the page does not own them.
    const ZQPtrArray<ZQDMeasurement>& measurement() const { return m_measurement; }

private:
    void clear_content();
    void build_target_row(ZQZuvor& zuvor, const ZQDCalTarget& target);
    // One side's groups per call; neither side reads the day's measurements.
    [[nodiscard]] int build_groups(ZQZuvor& zuvor, const ZQDate& date, const ZQPtrArray<ZQDCalTarget>& targets,
                                   ZQFlags<ZQCalSide> side);

    ZQDate m_date;
    double m_exerciseEnergy;
    double m_measuredEnergy;
    double m_activeEnergy;
    double m_restingEnergy;
    double m_bmrEnergy;
    double m_totalEnergy;
    std::vector<std::string> m_heading;
    std::vector<ZQTableEntry> m_total;
    std::vector<std::string> m_active;
    std::vector<std::string> m_resting;
    std::vector<std::string> m_minimum;
    std::vector<std::string> m_maximum;
    std::vector<ZQTableEntry> m_remaining;
    ZQPtrArray<ZQDCalPageGroup> m_food;
    std::vector<double> m_foodTotal;
    std::vector<std::string> m_foodTotalText;
    ZQPtrArray<ZQDCalPageGroup> m_exercise;
    std::vector<double> m_exerciseTotal;
    std::vector<std::string> m_exerciseTotalText;
    ZQPtrArray<ZQDMeasurement> m_measurement;
};

} // namespace ZQTarvel
