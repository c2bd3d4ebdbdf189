#pragma once
// A set of bit flags over a scoped enumeration, kept in the enumeration's own word.
#include <type_traits>

namespace ulvo
{

template<class E>
class Flags
{
public:
    using Word = std::underlying_type_t<E>;

    constexpr Flags() noexcept = default;
    constexpr Flags(E flag) noexcept : m_bits(static_cast<Word>(flag)) {}

    static constexpr Flags fromBits(Word bits) noexcept
    {
        Flags flags;
        flags.m_bits = bits;
        return flags;
    }

    constexpr Word bits() const noexcept { return m_bits; }
    constexpr bool empty() const noexcept { return m_bits == 0; }
    constexpr explicit operator bool() const noexcept { return m_bits != 0; }
    // Every bit of `flag` is set.
    constexpr bool has(E flag) const noexcept
    {
        return (m_bits & static_cast<Word>(flag)) == static_cast<Word>(flag);
    }

    constexpr Flags& operator|=(Flags other) noexcept
    {
        m_bits |= other.m_bits;
        return *this;
    }
    constexpr Flags& operator&=(Flags other) noexcept
    {
        m_bits &= other.m_bits;
        return *this;
    }
    constexpr Flags& remove(Flags other) noexcept
    {
        m_bits &= static_cast<Word>(~other.m_bits);
        return *this;
    }

    friend constexpr Flags operator|(Flags a, Flags b) noexcept { return a |= b; }
    friend constexpr Flags operator&(Flags a, Flags b) noexcept { return a &= b; }
    friend constexpr bool operator==(const Flags& a, const Flags& b) noexcept = default;

private:
    Word m_bits = 0;
};

} // namespace ulvo
