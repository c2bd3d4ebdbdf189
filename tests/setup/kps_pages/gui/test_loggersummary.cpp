/*
 * Tests the text helpers behind the logger page without opening a window: byte sizes, the HTML
 * summary table and the logging mode text. The fixture owns a session with one bare logger item,
 * and each test sets just the values it needs. It then turns the generated table back into
 * "label=value" lines, so the expectations do not depend on the markup of each row.
 */
#include "kpspages_loggersummary.h"
#include "kpspages_loggingmode.h"
#include "kpspages_themedhtml.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace ryn::testing
{
namespace
{

TEST(FormatByteSize, UnitsStepAtEachPowerOf1024)
{
    // The unit is chosen from the exact size and the number is rounded afterwards: 1048575 bytes
    // are just under 1 MiB, so they print as 1024.00 KiB. TiB is the last unit, so the largest
    // 64-bit value gives 2 to the power 24 of them.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.00 KiB"},
        {1536, "1.50 KiB"},
        {1048575, "1024.00 KiB"},
        {1048576, "1.00 MiB"},
        {1073741824, "1.00 GiB"},
        {1099511627776ull, "1.00 TiB"},
        {18446744073709551615ull, "16777216.00 TiB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(formatByteSize(bytes).utf8_string(), text) << bytes;
}

// A logger item in a session of its own, values set one by one.
class LoggerSummary : public ::testing::Test
{
protected:
    LoggerSummary() : m_logger(Brindle5::Item::appendItem(BL5_getRoot(m_session.handle()), 33)) {}

    template<class T>
    void set(std::uint16_t vid, T value)
    {
        // The size of T becomes the stored width, so callers name T explicitly. A plain literal
        // would be stored as an int.
        BL5_setValue(m_logger, vid, &value, sizeof value);
    }
    // The table rows as "label=value" lines.
    std::string rows()
    {
        ThemedHtmlPage page;
        addLoggerSummary(page, m_logger);
        std::string body = page.body.utf8_string();
        std::string lines;
        for (std::size_t at = body.find("<tr>\n"); at != std::string::npos; at = body.find("<tr>\n", at + 1))
        {
            const std::size_t end = body.find("\n</tr>", at);
            std::string row = body.substr(at + 5, end - at - 5);
            const std::size_t split = row.find("</td><td>");
            // The label starts after the 4 characters of "<td>", and the separator takes 9. The
            // value length also drops the closing 5, hence 14. For "<td>Name</td><td></td>", 22
            // characters with the split at 8, that gives "Name" and a value of length 22 - 8 - 14
            // = 0.
            lines += row.substr(4, split - 4) + "=" + row.substr(split + 9, row.size() - split - 14) + "\n";
        }
        return lines;
    }
    // "(none)" means the row is missing, which keeps it apart from a row whose value is empty.
    std::string row(const std::string& label)
    {
        const std::string all = rows();
        const std::size_t at = all.find(label + "=");
        return at == std::string::npos
                   ? "(none)"
                   : all.substr(at + label.size() + 1, all.find('\n', at) - at - label.size() - 1);
    }

    // Must stay declared before m_logger. Members are initialised in declaration order, and the
    // logger item is appended to the root of this session.
    Brindle5::Session m_session;
    BL5_Item m_logger;
};

TEST_F(LoggerSummary, AnEmptyLoggerShowsTheDefaultsAndNoOptionalRows)
{
    EXPECT_EQ(rows(), "Name=\nVendor=\nKPD Version=0.0\nTimestamp Resolution=1 s\n"
                      "Byte Order=Little Endian (Intel) - LSB First\n");
}

TEST_F(LoggerSummary, FullLoggerInTableOrder)
{
    BL5_setUtf16(m_logger, 1002, u"RK <5> & co");
    BL5_setUtf16(m_logger, 2020, u"<b>Ulvo</b>");
    set<std::uint16_t>(8036, 1);
    set<std::uint16_t>(8037, 10);
    set<std::int64_t>(13514, 1000);
    // A stored 0 still gives the row "0 B". Only a missing value leaves the row out.
    set<std::uint64_t>(13519, 0);
    set<std::uint32_t>(10059, 4096);
    set<std::uint32_t>(10060, 512);
    set<std::uint16_t>(8042, 16);
    set<std::uint8_t>(6055, 0);
    // The log runs are counted from items at the root of the session, not from children of the
    // logger.
    Brindle5::Item::appendItem(BL5_getRoot(m_session.handle()), 272);
    Brindle5::Item::appendItem(BL5_getRoot(m_session.handle()), 272);
    EXPECT_EQ(rows(), "Name=RK &lt;5&gt; &amp; co\nVendor=<b>Ulvo</b>\nKPD Version=1.10\n"
                      "Timestamp Resolution=1 KHz\nLog Memory Size=0 B\nBlock Size=4096\nECC Page Size=512\n"
                      "ECC Size=16\nByte Order=Big Endian (Motorola) - MSB First\nLog Runs=2\n");
}

TEST_F(LoggerSummary, TimestampResolutionByTicksPerSecond)
{
    // The steps here are powers of 1000, unlike the byte sizes: 32768 ticks give 32.768 KHz. One
    // tick per second reads as a duration, and zero or negative rates are reported as invalid.
    const std::pair<std::int64_t, const char*> cases[] = {
        {1000, "1 KHz"}, {1000000, "1 MHz"},  {32768, "32.768 KHz"}, {100, "100 Hz"},
        {1, "1 s"},      {0, "Invalid Rate"}, {-5, "Invalid Rate"},
    };
    for (const auto& [ticks, text] : cases)
    {
        set<std::int64_t>(13514, ticks);
        EXPECT_EQ(row("Timestamp Resolution"), text) << ticks;
    }
}

TEST_F(LoggerSummary, ValuesOfTheWrongWidthReadAsAbsent)
{
    // Both values are written at half the width used in the full table, 4 bytes instead of 8 and 2
    // instead of 4. They are treated as missing, not converted.
    set<std::uint32_t>(13519, 5000);
    set<std::uint16_t>(10059, 7);
    EXPECT_EQ(row("Log Memory Size"), "(none)");
    EXPECT_EQ(row("Block Size"), "(none)");
}

TEST_F(LoggerSummary, ThePageWrapsTheTableInTheThemeColours)
{
    const std::string html = loggerSummaryHtml(m_logger).utf8_string();
    // rfind() with position 0 can match only at the start, so this is a prefix test. It stops at
    // "#" because the colour comes from the theme.
    EXPECT_EQ(html.rfind("<html><body bgcolor=\"#", 0), 0u) << html;
    EXPECT_NE(html.find("<table>\n<tr>\n<td>Name</td><td></td>\n</tr>\n"), std::string::npos) << html;
}

// The conditions of a logger: (enabled or -1 for no value 1097, kind or -1 for no value 8043).
class LoggingMode : public LoggerSummary
{
protected:
    // A negative argument leaves the value unset, which is not the same as storing 0.
    void condition(int enabled, int kind)
    {
        BL5_Item item = Brindle5::Item::appendItem(m_logger, 269);
        if (enabled >= 0)
        {
            const std::uint8_t flag = static_cast<std::uint8_t>(enabled);
            BL5_setValue(item, 1097, &flag, 1);
        }
        if (kind >= 0)
        {
            const std::uint16_t code = static_cast<std::uint16_t>(kind);
            BL5_setValue(item, 8043, &code, 2);
        }
    }
};

TEST_F(LoggingMode, TextByTheEnabledConditionsKinds)
{
    struct Case
    {
        std::vector<std::pair<int, int>> conditions;
        const char* text;
    };
    // Among enabled conditions, kind 0 starts, 1 stops and 2 does both, while 3 has no effect on
    // the text. A condition without the enabled value counts as disabled, so {-1, 0} leaves
    // logging always on.
    const Case cases[] = {
        {{}, "Logging always enabled"},
        {{{1, 0}, {0, 1}}, "Log until power-off when start condition is met"},
        {{{1, 2}}, "Logging enabled by start/stop conditions"},
        {{{1, 3}}, "Logging always enabled"},
        {{{1, 1}}, "Log from power-on until stop condition is met"},
        {{{-1, 0}}, "Logging always enabled"},
        {{{1, -1}, {1, 1}}, "Logging enabled by start/stop conditions"},
    };
    for (const Case& c : cases)
    {
        // The cases share one logger, so the conditions of the previous case go first. Detaching
        // from the last index down keeps the remaining indexes valid: with two items, 1 goes
        // before 0.
        for (int i = BL5_getItemCount(m_logger, 269); i > 0; --i)
            BL5_detachItem(BL5_getItem(m_logger, 269, i - 1));
        for (const auto& [enabled, kind] : c.conditions)
            condition(enabled, kind);
        EXPECT_EQ(loggingModeText(m_logger).utf8_string(), c.text) << c.text;
    }
    // A null logger is accepted and reads like one without conditions.
    EXPECT_EQ(loggingModeText(nullptr).utf8_string(), "Logging always enabled");
}

} // namespace
} // namespace ryn::testing
