/*
 * Checks that quoted channel and unit names parse back unchanged, and that a name containing its
 * own closing character throws.
 */
#include "math_recording_builder.h"
#include "maths_mathparser.h"
#include "maths_mathquote.h"
#include "ulvo_exception.h"

#include <gtest/gtest.h>

namespace
{

TEST(MathQuote, QuotedNamesParseBackToThemselvesAndATerminatorIsRefused)
{
    const ulvo::String channel = L"Oil # Temp [\u00e9] \"front\"";
    const ulvo::String units = L"km/h 'x' #";
    ryn::test::MathRecordingBuilder builder;
    ASSERT_TRUE(ryn::parseMathText(ryn::quoteMathChannel(channel) + ryn::quoteMathUnits(units), builder,
                                   nullptr, nullptr)
                    .ok);
    // Positions count from the script's start: the name begins at 1, after its quote. Its 22
    // characters, two quotes and `[` put the units at 25.
    EXPECT_EQ(builder.trace, "chan'" + ulvo::toUtf8(channel) + "'@1 units[" + ulvo::toUtf8(units) + "]@" +
                                 std::to_string(channel.length() + 3) + " op53");
    EXPECT_THROW(ryn::quoteMathChannel(L"Driver's speed"), ulvo::Exception);
    EXPECT_THROW(ryn::quoteMathUnits(L"m]"), ulvo::Exception);
}

} // namespace
