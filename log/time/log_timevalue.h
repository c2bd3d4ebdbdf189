#pragma once
// Times of logs: signed 64-bit counts of nanoseconds, and their archive text form.
#include <compare>
#include <cstdint>

namespace ulvo
{
class Archive;
}

namespace ryn
{

enum class SIPrefix : std::int8_t
{
    Femto = -15,
    Pico = -12,
    Nano = -9,
    Micro = -6,
    Milli = -3,
    None = 0,
};

// A count of units of 10^Prefix.
template<class Rep, SIPrefix Prefix>
class SIValue
{
public:
    constexpr SIValue() = default;
    constexpr explicit SIValue(Rep count) : m_count(count) {}

    constexpr Rep count() const { return m_count; }

    friend constexpr auto operator<=>(const SIValue&, const SIValue&) = default;
    friend constexpr SIValue operator+(SIValue a, SIValue b) { return SIValue(a.m_count + b.m_count); }
    friend constexpr SIValue operator-(SIValue a, SIValue b) { return SIValue(a.m_count - b.m_count); }
    constexpr SIValue operator-() const { return SIValue(-m_count); }
    constexpr SIValue& operator+=(SIValue other)
    {
        m_count += other.m_count;
        return *this;
    }
    constexpr SIValue& operator-=(SIValue other)
    {
        m_count -= other.m_count;
        return *this;
    }

private:
    Rep m_count{};
};

using TimeValue = SIValue<std::int64_t, SIPrefix::Nano>;

// The named time in the archive's text form: whole microseconds as a plain number, other times
// as nanoseconds followed by "ns". Reading takes a plain number (decimal, or hexadecimal after
// "0x") as microseconds, or a number followed by "ns", "us", "ms", "ps" or "fs". False, the time
// untouched, when the name is absent on reading. Binary archives and other suffixes throw
// ulvo::Exception.
bool serializeTimeValue(ulvo::Archive& archive, const wchar_t* name, TimeValue& time);

} // namespace ryn
