/*
 * Turns a logger item into an HTML table inside a themed page. Rows with a fixed place fall back
 * to a default when the value is missing, while the optional rows and the log run count appear
 * only if their data is found. Small helpers read and format the values, addLoggerSummary puts the
 * rows in order, and loggerSummaryHtml wraps them in a complete page.
 */
#include "kpspages_loggersummary.h"

#include "setup_item.h"
#include "setup_kpsids.h"
#include "setup_lograte.h"

#include "ulvo_brindleitem.h"
#include "ulvo_stringarg.h"

#include <optional>

namespace ryn
{
namespace
{

constexpr std::uint16_t kVidVendor = 2020;
constexpr std::uint16_t kVidKpdMajor = 8036;
constexpr std::uint16_t kVidKpdMinor = 8037;
constexpr std::uint16_t kVidTicksPerSecond = 13514;
constexpr std::uint16_t kVidLogMemory = 13519;
constexpr std::uint16_t kVidBlockSize = 10059;
constexpr std::uint16_t kVidEccPageSize = 10060;
constexpr std::uint16_t kVidEccSize = 8042;
constexpr std::uint16_t kVidLittleEndian = 6055;
constexpr std::uint16_t kTidLogRun = 272;

// A value of exactly the width asked for; anything else is absent.
template<class T>
std::optional<T> present(BL5_Item item, std::uint16_t vid)
{
    T value{};
    if (!kps::Item::readValue(item, vid, value))
        return std::nullopt;
    return value;
}

// A detached item or a missing text gives an empty string, so the row stays with an empty value.
ulvo::String wideText(BL5_Item item, std::uint16_t vid)
{
    std::u16string text;
    if (!kps::Item::isAttached(item) || !Brindle5::Item::getUtf16(item, vid, text))
        return {};
    return Brindle5::fromUtf16(text);
}

// The cast makes the argument match %llu on platforms where the 64-bit type is unsigned long.
ulvo::String decimal(std::uint64_t value)
{
    return ulvo::String::Format("%llu", static_cast<unsigned long long>(value));
}

// The period is one over the tick rate: 1000000 ticks per second give 1/1000000. A missing rate
// reads as 1.
ulvo::String resolutionText(BL5_Item logger)
{
    const std::int64_t ticks = kps::Item::valueOr<std::int64_t>(logger, kVidTicksPerSecond, 1);
    return LogRate::formatPeriod(ulvo::Rational(1, ticks));
}

// Tests whether a value is present, not whether it is non-zero, so a stored 0 still gets its row.
void addOptionalRows(ThemedHtmlPage& page, BL5_Item logger)
{
    if (const auto memory = present<std::uint64_t>(logger, kVidLogMemory))
        page.addRow({ulvo::translate("Log Memory Size"), formatByteSize(*memory)});
    if (const auto block = present<std::uint32_t>(logger, kVidBlockSize))
        page.addRow({ulvo::translate("Block Size"), decimal(*block)});
    if (const auto eccPage = present<std::uint32_t>(logger, kVidEccPageSize))
        page.addRow({ulvo::translate("ECC Page Size"), decimal(*eccPage)});
    if (const auto ecc = present<std::uint16_t>(logger, kVidEccSize))
        page.addRow({ulvo::translate("ECC Size"), decimal(*ecc)});
}

} // namespace

void addLoggerSummary(ThemedHtmlPage& page, BL5_Item logger)
{
    page.body += L"<table>\n";
    page.addRow({ulvo::translate("Name"), page.format.escapeText(wideText(logger, kps::VID_NAME))});
    page.addRow({ulvo::translate("Vendor"), wideText(logger, kVidVendor)});
    // Major 3 and minor 7 give "3.7"; with both missing the row shows "0.0".
    page.addRow({ulvo::translate("KPD Version"),
                 ulvo::String("%0.%1")
                     .arg(decimal(kps::Item::valueOr<std::uint16_t>(logger, kVidKpdMajor, 0)))
                     .arg(decimal(kps::Item::valueOr<std::uint16_t>(logger, kVidKpdMinor, 0)))});
    page.addRow({ulvo::translate("Timestamp Resolution"), resolutionText(logger)});
    addOptionalRows(page, logger);
    // A missing value reads as 1, little endian.
    const bool little = kps::Item::valueOr<std::uint8_t>(logger, kVidLittleEndian, 1) != 0;
    page.addRow({ulvo::translate("Byte Order"), little
                                                    ? ulvo::translate("Little Endian (Intel) - LSB First")
                                                    : ulvo::translate("Big Endian (Motorola) - MSB First")});
    // Log runs are counted at the root of the logger's session, not below the logger item. The
    // attached test comes first because the session is taken from the item; without a group there
    // is no row.
    if (kps::Item::isAttached(logger))
        if (BL5_Group runs = BL5_getGroup(BL5_getRoot(BL5_getItemSession(logger)), kTidLogRun))
            page.addRow(
                {ulvo::translate("Log Runs"), decimal(static_cast<std::uint64_t>(BL5_groupItemCount(runs)))});
    page.body += L"</table>";
}

ulvo::String loggerSummaryHtml(BL5_Item logger)
{
    ThemedHtmlPage page = themedHtmlColours();
    addLoggerSummary(page, logger);
    return page.html();
}

} // namespace ryn
