#pragma once
// A set of the flags of one enumeration whose values are single bits, so that
// a call says what it asks for (db.save(ZQSave::Stamp | ZQSave::Verify))
// where a row of true and false said nothing. ZQ_FLAGS(E) next to the
// enumeration gives it the | of two flags.
#include <type_traits>

namespace ZQTarvel {

template <typename E>
class ZQFlags
{
public:
    using Bits = std::underlying_type_t<E>;

    constexpr ZQFlags() = default;
    constexpr ZQFlags(E flag) : m_bits(static_cast<Bits>(flag)) {}

    constexpr bool has(E flag) const { return (m_bits & static_cast<Bits>(flag)) != 0; }
    constexpr bool none() const { return m_bits == 0; }
    constexpr Bits bits() const { return m_bits; }

    friend constexpr ZQFlags operator|(ZQFlags a, ZQFlags b) { return from_bits(a.m_bits | b.m_bits); }
    ZQFlags& operator|=(ZQFlags other)
    {
        m_bits |= other.m_bits;
        return *this;
    }
    friend constexpr bool operator==(ZQFlags a, ZQFlags b) { return a.m_bits == b.m_bits; }
    friend constexpr bool operator!=(ZQFlags a, ZQFlags b) { return a.m_bits != b.m_bits; }

private:
    static constexpr ZQFlags from_bits(Bits bits)
    {
        ZQFlags f;
        f.m_bits = bits;
        return f;
    }
    Bits m_bits = 0;
};

// The flag when on holds, else none: for a flag the caller has as a bool.
template <typename E>
constexpr ZQFlags<E> zq_flag_if(bool on, E flag)
{
    return on ? ZQFlags<E>(flag) : ZQFlags<E>();
}

#define ZQ_FLAGS(E)                                                                                                    \
    constexpr ZQFlags<E> operator|(E a, E b)                                                                           \
    {                                                                                                                  \
        return ZQFlags<E>(a) | ZQFlags<E>(b);                                                                          \
    }

} // namespace ZQTarvel
