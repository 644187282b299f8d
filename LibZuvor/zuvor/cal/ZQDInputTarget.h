#pragma once
// A food's or exercise's amount of one target per serving. The total with the
// recipe's ingredients and the rating of a serving are worked out by the
// manager's refresh and never stored. Not a stored object: its input owns it
// and stamps itself for its changes.
#include "LibObject/object/ZQObject.h"

#include <ostream>
#include <string>

namespace ZQTarvel {

// The day's figures of one target that a serving is rated against (see ZQDInputTarget::rate).
struct ZQTargetRating {
    int target;
    double minimum;
    double smallShare;
    double maximum;
    double largePortion;
    double soFar;
};

class ZQDInputTarget : public ZQObject
{
public:
    explicit ZQDInputTarget(int target = 0);
    ZQDInputTarget(const ZQDInputTarget& other);
    ZQDInputTarget& operator=(const ZQDInputTarget& other);
    ~ZQDInputTarget() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;

    static int create(ZQObject** out, const ZQObject* source);

    // The computed figures count too.
    bool operator==(const ZQDInputTarget& other) const;
    bool operator!=(const ZQDInputTarget& other) const { return !(*this == other); }

    int target() const { return m_target; }
    void set_target(int id) { m_target = id; }
    // Below 0: missing.
    double amount() const { return m_amount; }
    void set_amount(double amount) { m_amount = amount; }
    double total() const { return m_total; }
    int rating() const { return m_rating; }

    // The total back to the entry's own amount (0 when missing); answers the amount.
    double reset_total();
    // An ingredient's share; a missing (negative) one adds nothing.
    void add_to_total(double value);
    // Rates one serving 0 to 4 against the day's figures of the target: the
    // minimum, a small share of it, the maximum (below 0: none), a large
    // portion and the total so far.
    void rate(double minimum, double smallShare, double maximum, double largePortion, double soFar);
    void rate(const ZQTargetRating& r) { rate(r.minimum, r.smallShare, r.maximum, r.largePortion, r.soFar); }

private:
    int m_target;
    double m_amount;
    double m_total;
    int m_rating;
};

} // namespace ZQTarvel
