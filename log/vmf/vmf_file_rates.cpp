#include "vmf_file.h"

#include "vmf_ids.h"
#include "vmf_values.h"

#include "ulvo_exception.h"
#include "ulvo_narrowcast.h"
#include "ulvo_stringarg.h"

#include <array>

namespace ryn::vmf
{

namespace
{

constexpr std::array<std::int64_t, 17> kRatePeriodsMs = {
    1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 30000, 60000, 120000, 300000};

bool isDefaultTimeBase(const ulvo::Rational& base)
{
    return base.numerator() == 1 && base.denominator() == 1000;
}

} // namespace

LogRate File::readRate(BL5_Item item, const ulvo::Rational& timeBase)
{
    if (const auto ticks = readValue<std::int64_t>(item, kVidTicks))
    {
        const ulvo::Rational period = ulvo::Rational::multiply(ulvo::Rational(*ticks, 1), timeBase);
        return LogRate(*ticks == 0 ? LogRate::Kind::Off : LogRate::Kind::Fixed, period);
    }
    const std::int32_t micro = valueOr<std::int32_t>(item, kVidMicroseconds, 0);
    if (micro < 0)
    {
        switch (micro)
        {
        case -1:
            return LogRate(LogRate::Kind::Variable);
        case -2:
            return LogRate(LogRate::Kind::Undefined);
        case -3:
            return LogRate(LogRate::Kind::Constant);
        default:
            throw ulvo::Exception(ulvo::translate("Unknown log rate %0").arg(static_cast<long long>(micro)));
        }
    }
    if (micro > 0)
        return LogRate(LogRate::Kind::Fixed, ulvo::Rational(micro, 1000000).normalized());
    const std::uint8_t index = valueOr<std::uint8_t>(item, kVidTableIndex, 255);
    if (index < kRatePeriodsMs.size())
        return LogRate(LogRate::Kind::Fixed, ulvo::Rational(kRatePeriodsMs[index], 1000).normalized());
    return LogRate(LogRate::Kind::Off, ulvo::Rational(1, 1));
}

std::uint8_t File::rateTableIndex(const LogRate& rate)
{
    if (rate.kind() != LogRate::Kind::Fixed)
        return 255;
    const ulvo::Rational& period = rate.period();
    if (period.denominator() == 0)
        return 255;
    const __int128 thousand = static_cast<__int128>(period.numerator()) * 1000;
    if (thousand % period.denominator() != 0)
        return 255;
    const auto ms =
        ulvo::narrow_cast<std::int32_t>(static_cast<std::int64_t>(thousand / period.denominator()));
    for (std::size_t i = 0; i < kRatePeriodsMs.size(); ++i)
        if (kRatePeriodsMs[i] == ms)
            return static_cast<std::uint8_t>(i);
    return 255;
}

void File::writeRate(BL5_Item item, const LogRate& rate, const ulvo::Rational& timeBase)
{
    // Ticks always read back as a fixed rate, so only a fixed rate may keep them.
    const bool fixed = rate.kind() == LogRate::Kind::Fixed;
    if (fixed && (hasValue(item, kVidTicks) || (!isDefaultTimeBase(timeBase) && timeBase.denominator() != 0)))
    {
        const __int128 numerator = static_cast<__int128>(rate.period().numerator()) * timeBase.denominator();
        const __int128 denominator =
            static_cast<__int128>(rate.period().denominator()) * timeBase.numerator();
        writeValue<std::int64_t>(item, kVidTicks,
                                 denominator ? static_cast<std::int64_t>(numerator / denominator) : 0);
    }
    else
        BL5_deleteValue(item, kVidTicks);
    switch (rate.kind())
    {
    case LogRate::Kind::Constant:
    case LogRate::Kind::Undefined:
    case LogRate::Kind::Variable:
        BL5_deleteValue(item, kVidTableIndex);
        writeValue<std::int32_t>(item, kVidMicroseconds, static_cast<std::int32_t>(rate.kind()));
        return;
    case LogRate::Kind::Off:
        BL5_deleteValue(item, kVidTableIndex);
        BL5_deleteValue(item, kVidMicroseconds);
        return;
    case LogRate::Kind::Fixed:
    {
        const std::uint8_t index = rateTableIndex(rate);
        if (index == 255)
            BL5_deleteValue(item, kVidTableIndex);
        else
            writeValue<std::uint8_t>(item, kVidTableIndex, index);
        writeValue<std::uint32_t>(item, kVidMicroseconds, static_cast<std::uint32_t>(rate.periodNs() / 1000));
        return;
    }
    default:
        throw ulvo::Exception(ulvo::translate("vmf::File::writeRate: Log rate type not handled."));
    }
}

} // namespace ryn::vmf
