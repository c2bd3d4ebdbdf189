#pragma once
// The rate at which a channel, input or record is logged: a kind and an exact period in seconds.
#include "log_timevalue.h"

#include "brindle5/brindle5.h"
#include "ulvo_rational.h"
#include "ulvo_string.h"

#include <cstdint>

namespace ryn
{

class LogRate
{
public:
    enum class Kind : std::int8_t
    {
        Off = 0,
        Fixed = 1,
        Variable = -1,
        Undefined = -2,
        Constant = -3,
        Periodic = -4,
        Burst = -5,
    };

    // Undefined, period 1/1.
    LogRate() = default;
    explicit LogRate(Kind kind) : m_kind(kind) {}
    LogRate(Kind kind, const ulvo::Rational& period) : m_kind(kind), m_period(period) {}

    // A zero count or numerator gives kind Off with the period as built.
    static LogRate fromMicroseconds(std::int64_t count);
    static LogRate fromMilliseconds(std::int64_t count);
    static LogRate fromNanoseconds(std::int64_t count);
    static LogRate periodic(std::int64_t nanoseconds);
    static LogRate burst(std::int64_t nanoseconds);
    static LogRate fixed(const ulvo::Rational& period);

    Kind kind() const { return m_kind; }
    const ulvo::Rational& period() const { return m_period; }
    static bool isTimedKind(Kind kind);
    // A timed kind with a non-zero numerator.
    bool isTimed() const;

    // The period in nanoseconds for a timed rate, truncated; 0 for every other rate.
    std::int64_t periodNs() const;
    // 0 for Off, -1 for kinds other than Fixed; std::domain_error for a Fixed period not above 0.
    double frequencyHz() const;
    ulvo::String describe() const;
    static ulvo::String formatPeriod(const ulvo::Rational& period);

    friend bool operator==(const LogRate& a, const LogRate& b);
    // Timed rates from the fastest up, then Variable, Constant, Off, and the rest.
    friend bool operator<(const LogRate& a, const LogRate& b);
    friend bool operator>(const LogRate& a, const LogRate& b) { return b < a; }
    static const LogRate& faster(const LogRate& a, const LogRate& b) { return a < b ? a : b; }

private:
    Kind m_kind = Kind::Undefined;
    ulvo::Rational m_period{1, 1};
};

// Rational seconds as nanoseconds; ulvo::narrow_cast_error when they are not a whole number.
TimeValue ToTimestampChecked(const ulvo::Rational& period);

namespace kps
{

// Time base of a log source item: its scale and offset as fractions.
struct TimeBase
{
    std::int64_t scaleNumerator = 1;
    std::int64_t scaleDenominator = 1;
    std::int64_t offsetNumerator = 0;
    std::int64_t offsetDenominator = 1;

    struct Nanoseconds
    {
        ulvo::Rational scale;
        ulvo::Rational offset;
    };
    // Scale and offset each multiplied by 1000000000/1.
    Nanoseconds toNanoseconds() const;
    // A value counts only when it is stored with exactly 8 bytes; otherwise its default stays.
    void read(BL5_Item item);
    void write(BL5_Item item) const;
};

} // namespace kps

} // namespace ryn
