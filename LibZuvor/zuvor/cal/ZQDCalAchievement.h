#pragma once
// A waiting instruction, read from a file, to give a target a ranking. The
// holder keeps them until the manager applies them; this program makes none.
#include "LibObject/object/ZQObject.h"

#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQDCalAchievement : public ZQObject
{
public:
    ZQDCalAchievement();
    ZQDCalAchievement(const ZQDCalAchievement& other);
    ZQDCalAchievement& operator=(const ZQDCalAchievement& other);
    ~ZQDCalAchievement() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;

    static int create(ZQObject** out, const ZQObject* source);

    int rank_target() const { return m_rankTarget; }
    void set_rank_target(int id) { m_rankTarget = id; }
    // Kept and written back as read.
    int i_value() const { return m_iValue; }
    void set_i_value(int value) { m_iValue = value; }
    // Only rankings above 0 are applied.
    int rank_value() const { return m_rankValue; }
    void set_rank_value(int ranking) { m_rankValue = ranking; }

private:
    int m_rankTarget;
    int m_iValue;
    int m_rankValue;
};

} // namespace ZQTarvel
