/*
 * Words a logger's data rate, in bytes per second, as status text: the rate itself, how long given
 * memory sizes last, and how long a block takes to fill. Both public text functions check that the
 * rate is above zero before anything is divided by it, and the helpers rely on that. Run times
 * pass through saturatedNanoseconds, since at a tiny rate they can exceed 64 bits.
 */
#include "setup_ratetext.h"

#include "log_durationtext.h"
#include "vmf_kvt_loggertypes.h"

#include "ulvo_stringarg.h"

#include <cmath>
#include <limits>

namespace ryn
{

namespace
{

using kvt::kPx10;
using kvt::kRk1;
using kvt::kRk2;

ulvo::String runTimeText(double bytes, double rate)
{
    ulvo::String text;
    durationText(saturatedNanoseconds(bytes / rate), text);
    return text;
}

ulvo::String minimumLogTimeText(double rate, std::uint32_t block)
{
    // Rounded to tenths before the unit is chosen: 4096 bytes at 50 per second give 819 tenths, so
    // 81.9 s, over 60, shown as 1.4mins.
    const double tenths = std::round(block / rate * 10);
    if (tenths / 10 > 60)
    {
        const double minuteTenths = std::round(tenths / 10 / 6);
        return ulvo::String(ulvo::translate(", Min log time: %0mins")).arg(minuteTenths / 10).toString();
    }
    return ulvo::String(ulvo::translate(", Min log time: %0s")).arg(tenths / 10).toString();
}

} // namespace

std::int64_t saturatedNanoseconds(double seconds)
{
    const double nanoseconds = seconds * 1e9;
    // 2^63 is exact as a double; anything from it up is out of range.
    constexpr double limit = 9223372036854775808.0;
    // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(nanoseconds))
        return 0;
    if (nanoseconds >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (nanoseconds <= -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(nanoseconds);
}

ulvo::String loggingRateText(std::uint16_t loggerType, double rate, std::uint32_t block)
{
    if (loggerType == kPx10)
        return ulvo::String();
    // Written as a negation so that NaN is caught along with zero and negative rates.
    if (!(rate > 0))
        return ulvo::translate("No Logged Data");
    double value = rate / 1024;
    const char* unit = "KiB";
    // Exactly 1048576 bytes per second still reads 1024.00 KiB; 1572864 reads 1.50 MiB.
    if (value / 1024 > 1)
    {
        value = rate / 1048576;
        unit = "MiB";
    }
    ulvo::String text;
    // For kRk2 the byte counts lie below the sizes named in the text: 263292928 against 268435456
    // for 256MiB.
    if (loggerType == kRk1)
        text = ulvo::String(ulvo::translate("Logging Rate: %0 %1/s, Max Run Time (32MB): %2, (64MB): %3"))
                   .arg(value, 'f', 2)
                   .arg(unit)
                   .arg(runTimeText(33554432.0, rate))
                   .arg(runTimeText(67108864.0, rate))
                   .toString();
    else if (loggerType == kRk2)
        text = ulvo::String(ulvo::translate("Logging Rate: %0 %1/s, Max Run Time (256MiB): %2, (2GiB): %3"))
                   .arg(value, 'f', 2)
                   .arg(unit)
                   .arg(runTimeText(263292928.0, rate))
                   .arg(runTimeText(2118516736.0, rate))
                   .toString();
    else
        text = ulvo::String(ulvo::translate("Logging Rate: %0 %1/s")).arg(value, 'f', 2).arg(unit).toString();
    if (block != 0)
        text += minimumLogTimeText(rate, block);
    return text;
}

ulvo::String lowLoggingRateText(double rate, std::uint32_t block)
{
    if (!(rate > 0) || block == 0)
        return ulvo::String();
    const double seconds = block / rate;
    if (seconds < 30)
        return ulvo::String();
    // 90 seconds become 15 tenths, shown as 1.5 minutes; exactly 60 stays in seconds.
    if (seconds > 60)
        return ulvo::String(ulvo::translate("Due to low logging rates, it will take %0 minutes\r\nbefore the "
                                            "logger has acquired enough data to download.\n\n"))
            .arg(std::round(seconds / 6) / 10)
            .toString();
    const double tenths = std::round(seconds * 10);
    return ulvo::String(ulvo::translate("Due to low logging rates, it will take %0 seconds\r\nbefore the "
                                        "logger has acquired enough data to download.\n\n"))
        .arg(std::round(tenths / 10))
        .toString();
}

} // namespace ryn
