#pragma once
// The calorie objects embedded in an input choose their keys by the format
// version as the input does: short keys for version 1 and from 13 on, the
// long ones for every other version.
namespace ZQTarvel {

inline bool cal_short_keys(int version)
{
    return version == 1 || version >= 13;
}

} // namespace ZQTarvel
