/*
 * Checks the text that says how fast a logger fills up, from the plain functions that build it to
 * the editor that shows it. A logger type, a byte rate and a block size go in and a sentence comes
 * out, whose wording the table in the first test fixes. The editor tests then mostly compare the
 * status bar with the editor's own loggingRateText(), so they check that the bar is refreshed
 * rather than how the text is spelled.
 */
#include "setup_editor_fixture.h"
#include "setup_editorstatusbar.h"
#include "setup_ratetext.h"

#include "log_durationtext.h"

#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"

#include <gtest/gtest.h>

#include <limits>

namespace ryn::testing
{
namespace
{

constexpr std::uint16_t kRk1 = 25;
constexpr std::uint16_t kRk3 = 30;
constexpr std::uint16_t kPx10 = 23;
constexpr std::uint16_t kKps = 33;

TEST(LoggingRateText, FollowsTheKindRateAndBlock)
{
    // At 1024 B/s, 32 MiB last 33554432 / 1024 = 32768 s, which is 9h06m08s. A rate of exactly
    // 1048576 B/s still reads in KiB/s, one byte more switches to MiB/s. A block of 4096 bytes
    // takes 40.96 s at 100 B/s, shown as 41s, and 409.6 s at 10 B/s, shown as 6.8mins. Exactly 60
    // s stays in seconds, while 60.1 s becomes 1mins with no decimal.
    const struct
    {
        std::uint16_t kind;
        double rate;
        std::uint32_t block;
        const char* text;
    } cases[] = {
        {kRk1, 1024, 0, "Logging Rate: 1.00 KiB/s, Max Run Time (32MB): 9h06m08s, (64MB): 18h12m16s"},
        {29, 1048576, 0, "Logging Rate: 1024.00 KiB/s"},
        {29, 1048577, 0, "Logging Rate: 1.00 MiB/s"},
        {kRk3, 100, 4096, "Logging Rate: 0.10 KiB/s, Min log time: 41s"},
        {kRk3, 10, 4096, "Logging Rate: 0.01 KiB/s, Min log time: 6.8mins"},
        {kRk3, 4096.0 / 60, 4096, "Logging Rate: 0.07 KiB/s, Min log time: 60s"},
        {kRk3, 4096.0 / 60.1, 4096, "Logging Rate: 0.07 KiB/s, Min log time: 1mins"},
        {kPx10, 500, 0, ""},
        {kKps, 0, 1, "No Logged Data"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(loggingRateText(c.kind, c.rate, c.block), c.text) << c.kind << " at " << c.rate;
}

// 64 MiB at 0.001 B/s lasts longer than 64 bits of nanoseconds hold.
TEST(LoggingRateText, RunTimesOfAVerySlowRateSaturate)
{
    // The 32 MiB time overflows as well: about 3.4e10 s are 3.4e19 ns, above the limit of 9.2e18,
    // so both sizes show the same longest duration.
    ulvo::String longest;
    durationText(std::numeric_limits<std::int64_t>::max(), longest);
    const ulvo::String text = loggingRateText(kRk1, 0.001, 0);
    EXPECT_EQ(text, ulvo::String("Logging Rate: 0.00 KiB/s, Max Run Time (32MB): ") + longest +
                        ", (64MB): " + longest);
    EXPECT_EQ(saturatedNanoseconds(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(saturatedNanoseconds(-1e300), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(saturatedNanoseconds(1.5), 1500000000);
}

TEST(LoggingRateText, TheLowRateWarningCountsSecondsThenMinutes)
{
    EXPECT_EQ(lowLoggingRateText(100, 4096),
              "Due to low logging rates, it will take 41 seconds\r\nbefore the "
              "logger has acquired enough data to download.\n\n");
    EXPECT_EQ(lowLoggingRateText(10, 4096),
              "Due to low logging rates, it will take 6.8 minutes\r\nbefore the "
              "logger has acquired enough data to download.\n\n");
    // 4096 bytes at 1000 B/s take about 4 s, too short to warn about. A zero rate or a zero block
    // gives no text either.
    EXPECT_EQ(lowLoggingRateText(1000, 4096), "");
    EXPECT_EQ(lowLoggingRateText(0, 4096), "");
    EXPECT_EQ(lowLoggingRateText(10, 0), "");
}

// Returns the object the setup holds, so that a test can read its rate after the editor has
// changed it.
LogChannelInfo::Ptr addOutput(LoggerSetupKvt& setup, std::int64_t ms)
{
    auto made = LogChannelInfo::create();
    made->name = setup.uniqueOutputName(L"Out");
    made->logRate = LogRate::fromMilliseconds(ms);
    setup.addOutput(made);
    return made;
}

TEST_F(SetupEditorTest, AttachingOffersToRaiseRatesTheLoggerCannotRecord)
{
    for (const int answer : {wxID_NO, wxID_YES})
    {
        auto setup = kvtSetup(kRk3);
        addOutput(*setup, 1);
        const LogChannelInfo::Ptr slow = addOutput(*setup, 100000);
        // The question comes while the setup is attached, so the answer must be in place before
        // shown().
        ScriptedAnswers answers({answer});
        SetupEditor& editor = shown(std::move(setup));
        ASSERT_EQ(answers.titles.size(), 1u);
        EXPECT_EQ(editor.isModified(), answer == wxID_YES);
        EXPECT_EQ(slow->logRate.periodNs() < 100000000000LL, answer == wxID_YES);
    }
}

TEST_F(SetupEditorTest, TheStatusLineShowsTheRateOrTheSetupsError)
{
    SetupEditor& kps = shown(kpsSetup());
    EXPECT_EQ(kps.statusBar()->GetStatusText(0), "No Logged Data");
    SetupEditor& px10 = shown(kvtSetup(kPx10));
    EXPECT_EQ(px10.statusBar()->GetStatusText(0), "");
    SetupEditor& rk3 = shown(kvtSetup(kRk3));
    EXPECT_EQ(rk3.statusBar()->GetStatusText(0), rk3.loggingRateText());
    EXPECT_EQ(rk3.statusBar()->label()->GetLabel(), rk3.statusBar()->GetStatusText(0));
}

// An import adds logged outputs to the shown setup, as the DBC import does; a page edit changes
// a rate in place: the status line follows each change at once.
TEST_F(SetupEditorTest, TheStatusLineFollowsEveryChangeOfTheSetup)
{
    SetupEditor& editor = shown(kvtSetup(kRk1));
    EXPECT_EQ(editor.statusBar()->GetStatusText(0), "No Logged Data");
    LoggerSetupKvt& setup = *editor.kvtSetup();
    const LogChannelInfo::Ptr input = setup.inputAt(0);
    LogChannelInfo::Ptr output;
    for (int i = 0; i < 21; ++i)
    {
        output = LogChannelInfo::createDerived(input);
        output->name = setup.uniqueOutputName(L"Imported");
        output->logRate = LogRate::fromMilliseconds(10);
        setup.addOutput(output);
    }
    settle();
    const ulvo::String imported = editor.statusBar()->GetStatusText(0);
    EXPECT_EQ(imported, editor.loggingRateText());
    EXPECT_TRUE(imported.StartsWith(L"Logging Rate: ")) << imported.utf8_string();

    output->logRate = LogRate::fromMilliseconds(1);
    // Changing the rate in place goes through the output alone. The bar is read with no settle()
    // in between, so setModified() has to refresh it directly.
    editor.setModified(true);
    EXPECT_EQ(editor.statusBar()->GetStatusText(0), editor.loggingRateText());
    EXPECT_NE(editor.statusBar()->GetStatusText(0), imported);
}

} // namespace
} // namespace ryn::testing
