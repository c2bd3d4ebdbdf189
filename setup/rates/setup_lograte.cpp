/*
 * Keeps a logging rate as a kind and a rational period in seconds, and turns it into nanoseconds,
 * hertz, display text and a sort order. The factories bring integer counts into that form, with
 * zero becoming Off. periodToNanoseconds() does the integer conversion for both LogRate and
 * ToTimestampChecked(). The time base at the end is a scale and an offset, also rational, stored
 * as four 64-bit values of a BL5 item.
 */
#include "setup_lograte.h"

#include "ulvo_narrowcast.h"
#include "ulvo_stringarg.h"

#include <limits>
#include <stdexcept>

namespace ryn
{
namespace
{

constexpr std::int64_t kNanosPerSecond = 1000000000;

// The count over its units per second is the period in seconds: 20 ms becomes 20/1000, which is 50
// Hz. A count of zero gives Off whatever kind was asked for.
LogRate timedOrOff(LogRate::Kind kind, std::int64_t count, std::int64_t perSecond)
{
    return LogRate(count == 0 ? LogRate::Kind::Off : kind, ulvo::Rational(count, perSecond));
}

// The three cases of the nanosecond conversion, in 128 bits; false when the denominator is not
// positive or the count does not fit 64 bits.
bool periodToNanoseconds(const ulvo::Rational& period, std::int64_t& nanoseconds)
{
    const std::int64_t den = period.denominator();
    if (den <= 0)
        return false;
    __int128 result = 0;
    // Denominators that divide 1000000000 convert exactly: 1/1000 gives 1000000. Others are cut to
    // whole numbers: 1/3 gives 333333333, and 3/2000000000 gives 3 / 2 = 1.
    if (den == kNanosPerSecond)
        result = period.numerator();
    else if (den > kNanosPerSecond - 1)
        result = period.numerator() / (den / kNanosPerSecond);
    else
        result = static_cast<__int128>(period.numerator()) * (kNanosPerSecond / den);
    // The wide result makes the overflow visible: a period of 10000000000 s would be 10^19 ns,
    // above the 64-bit limit of about 9.22 * 10^18.
    if (result < std::numeric_limits<std::int64_t>::min() ||
        result > std::numeric_limits<std::int64_t>::max())
        return false;
    nanoseconds = static_cast<std::int64_t>(result);
    return true;
}

// The shortest general text with six significant digits.
ulvo::String rateNumberText(double value)
{
    return ulvo::toString(value);
}

} // namespace

LogRate LogRate::fromMicroseconds(std::int64_t count)
{
    return timedOrOff(Kind::Fixed, count, 1000000);
}

LogRate LogRate::fromMilliseconds(std::int64_t count)
{
    return timedOrOff(Kind::Fixed, count, 1000);
}

LogRate LogRate::fromNanoseconds(std::int64_t count)
{
    return timedOrOff(Kind::Fixed, count, kNanosPerSecond);
}

LogRate LogRate::periodic(std::int64_t nanoseconds)
{
    return timedOrOff(Kind::Periodic, nanoseconds, kNanosPerSecond);
}

LogRate LogRate::burst(std::int64_t nanoseconds)
{
    return timedOrOff(Kind::Burst, nanoseconds, kNanosPerSecond);
}

LogRate LogRate::fixed(const ulvo::Rational& period)
{
    return LogRate(period.numerator() == 0 ? Kind::Off : Kind::Fixed, period);
}

bool LogRate::isTimedKind(Kind kind)
{
    return kind == Kind::Fixed || kind == Kind::Periodic || kind == Kind::Burst;
}

// A timed kind with a zero period counts as untimed, which also decides its place in the sort
// order.
bool LogRate::isTimed() const
{
    return isTimedKind(m_kind) && m_period.numerator() != 0;
}

// Zero is returned for an untimed rate as well as for a period that cannot be converted, so a
// caller cannot tell the two apart by it.
std::int64_t LogRate::periodNs() const
{
    std::int64_t nanoseconds = 0;
    if (!isTimed() || !periodToNanoseconds(m_period, nanoseconds))
        return 0;
    return nanoseconds;
}

// Off gives 0, and -1 says that the kind has no fixed frequency, which includes Periodic and
// Burst. A fixed rate of 20/1000 s is reduced to 1/50 and gives 50.
double LogRate::frequencyHz() const
{
    if (m_kind == Kind::Off)
        return 0.0;
    if (m_kind != Kind::Fixed)
        return -1.0;
    // The zero denominator is tested first, so that compare() is not given one. A fixed rate must
    // have a positive period, or this throws.
    if (m_period.denominator() == 0 || ulvo::Rational::compare(m_period, ulvo::Rational(0)) <= 0)
        throw std::domain_error("Invalid rational for fixed rate type");
    const ulvo::Rational reduced = m_period.normalized();
    return 1.0 / (static_cast<double>(reduced.numerator()) / static_cast<double>(reduced.denominator()));
}

// From one second upwards the text is a duration, below that a frequency: 90 s reads 1.5 min, 1/50
// s reads 50 Hz and 1/2000 s reads 2 KHz.
ulvo::String LogRate::formatPeriod(const ulvo::Rational& period)
{
    if (period.denominator() <= 0 || period.numerator() < 0)
        return ulvo::translate("Invalid Rate");
    if (period.numerator() == 0)
        return L"0 Hz";
    const ulvo::Rational reduced = period.normalized();
    const double seconds =
        static_cast<double>(reduced.numerator()) / static_cast<double>(reduced.denominator());
    if (seconds >= 1)
        return seconds >= 60 ? rateNumberText(seconds / 60) + L" min" : rateNumberText(seconds) + L" s";
    std::int64_t multiplier = 1;
    const wchar_t* unit = L" Hz";
    // The limits go from the shortest period up, and the first match wins. In the opposite order a
    // period of a microsecond would already match the KHz limit.
    if (seconds <= 0.000000001)
    {
        multiplier = 1000000000;
        unit = L" GHz";
    }
    else if (seconds <= 0.000001)
    {
        multiplier = 1000000;
        unit = L" MHz";
    }
    else if (seconds <= 0.001)
    {
        multiplier = 1000;
        unit = L" KHz";
    }
    const __int128 divisor = static_cast<__int128>(reduced.numerator()) * multiplier;
    const long double frequency =
        static_cast<long double>(reduced.denominator()) / static_cast<long double>(divisor);
    return rateNumberText(static_cast<double>(frequency)) + unit;
}

ulvo::String LogRate::describe() const
{
    switch (m_kind)
    {
    case Kind::Off:
        return ulvo::translate("OFF");
    case Kind::Variable:
        return ulvo::translate("Variable");
    case Kind::Undefined:
        return ulvo::translate("Undefined");
    case Kind::Constant:
        return ulvo::translate("Constant");
    case Kind::Burst:
        return ulvo::translate("Burst: ") + formatPeriod(m_period);
    case Kind::Fixed:
    case Kind::Periodic:
        return formatPeriod(m_period);
    }
    return ulvo::translate("Invalid");
}

bool operator==(const LogRate& a, const LogRate& b)
{
    return a.m_kind == b.m_kind && a.m_period == b.m_period;
}

// Timed rates come first, the shortest period leading, then Variable, Constant, Off and the rest.
// Timed rates of different kinds but equal periods are not ordered against each other, so a
// std::set using this order would keep only one of them.
bool operator<(const LogRate& a, const LogRate& b)
{
    using Kind = LogRate::Kind;
    if (a == b)
        return false;
    if (a.isTimed())
    {
        if (!b.isTimed())
            return true;
        if (a.m_period.denominator() == b.m_period.denominator())
            return a.m_period.numerator() < b.m_period.numerator();
        return ulvo::Rational::compare(a.m_period, b.m_period) < 0;
    }
    // Untimed rates of one kind are equivalent whatever their periods, so that sorting sees a
    // strict order.
    if (b.isTimed() || a.m_kind == b.m_kind)
        return false;
    if (a.m_kind == Kind::Variable)
        return true;
    if (b.m_kind == Kind::Variable)
        return false;
    if (a.m_kind == Kind::Constant)
        return true;
    if (b.m_kind == Kind::Constant)
        return false;
    return a.m_kind == Kind::Off;
}

// Converts without loss or throws: the nanoseconds are turned back into a rational and must equal
// the period. 1/1000 s passes as 1000000 ns, while 1/3 s comes back as 333333333/1000000000 and is
// refused.
TimeValue ToTimestampChecked(const ulvo::Rational& period)
{
    std::int64_t nanoseconds = 0;
    if (!periodToNanoseconds(period, nanoseconds) ||
        !(ulvo::Rational(nanoseconds, kNanosPerSecond) == period))
        throw ulvo::narrow_cast_error("ryn::TimeValue", "ulvo::Rational");
    return TimeValue(nanoseconds);
}

// Multiplies scale and offset by 1000000000, still as rationals, so no fraction is rounded away
// here: a scale of 1/1000 becomes 1000000.
kps::TimeBase::Nanoseconds kps::TimeBase::toNanoseconds() const
{
    const ulvo::Rational perSecond(kNanosPerSecond, 1);
    return {ulvo::Rational::multiply(ulvo::Rational(scaleNumerator, scaleDenominator), perSecond),
            ulvo::Rational::multiply(ulvo::Rational(offsetNumerator, offsetDenominator), perSecond)};
}

namespace
{

constexpr std::uint16_t kVidTimeScaleNum = 13508;
constexpr std::uint16_t kVidTimeScaleDen = 13509;
constexpr std::uint16_t kVidTimeOffsetNum = 13510;
constexpr std::uint16_t kVidTimeOffsetDen = 13511;

void readTimeBaseValue(BL5_Item item, std::uint16_t vid, std::int64_t& value)
{
    std::int64_t stored = 0;
    // The value is replaced only when all eight bytes were read; otherwise the caller's default
    // stays.
    if (BL5_getValue(item, vid, &stored, sizeof stored) == static_cast<int>(sizeof stored))
        value = stored;
}

} // namespace

// Starts from the defaults, so that a value the item lacks does not keep the number of an earlier
// read.
void kps::TimeBase::read(BL5_Item item)
{
    *this = TimeBase();
    readTimeBaseValue(item, kVidTimeScaleNum, scaleNumerator);
    readTimeBaseValue(item, kVidTimeScaleDen, scaleDenominator);
    readTimeBaseValue(item, kVidTimeOffsetNum, offsetNumerator);
    readTimeBaseValue(item, kVidTimeOffsetDen, offsetDenominator);
}

// Each field goes out at its full 64-bit size, the only size readTimeBaseValue() accepts, so both
// sides must change together.
void kps::TimeBase::write(BL5_Item item) const
{
    BL5_setValue(item, kVidTimeScaleNum, &scaleNumerator, sizeof scaleNumerator);
    BL5_setValue(item, kVidTimeScaleDen, &scaleDenominator, sizeof scaleDenominator);
    BL5_setValue(item, kVidTimeOffsetNum, &offsetNumerator, sizeof offsetNumerator);
    BL5_setValue(item, kVidTimeOffsetDen, &offsetDenominator, sizeof offsetDenominator);
}

} // namespace ryn
