/*
 * Feeds sample texts to the integer, unsigned and floating-point validators and checks whether
 * they are judged finished (Acceptable), unfinished but typable (Intermediate) or beyond repair
 * (Invalid). The tests build a validator, set its limits and hand a table of texts and expected
 * states to one shared helper, which runs them in order. The validator is reused from row to row
 * and between tables, so a setting changed in between applies to the rows after it.
 */
#include "ulvo_gui_wx_validator.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;
using State = uw::Validator::State;

// The text is only pointed to, so rows must use strings that outlive the table; the literals used
// here do.
struct ValidatorCase
{
    const char* text;
    State expected;
};

// Takes the validator by non-const reference, so the caller's own object is exercised with
// whatever limits it has at that moment.
void expectStates(uw::Validator& validator, const std::vector<ValidatorCase>& cases)
{
    for (const ValidatorCase& c : cases)
    {
        // A new string and cursor per row keep anything validate() might do to its arguments from
        // reaching the next row.
        ulvo::String text(c.text);
        int cursor = 0;
        // A failed EXPECT lets the loop go on, so one run reports the wrong rows together; the
        // quoted text tells them apart.
        EXPECT_EQ(validator.validate(text, cursor), c.expected) << "text \"" << c.text << "\"";
    }
}

TEST(IntValidatorTest, DefaultBoundsAreAByte)
{
    uw::IntValidator validator;
    // 300 is past the upper bound 255 and further digits only enlarge it, so it is Invalid. A
    // stray letter at the end leaves the text Intermediate, whereas a space inside it is Invalid.
    expectStates(validator, {{"5", uw::Validator::Acceptable},
                             {"255", uw::Validator::Acceptable},
                             {"300", uw::Validator::Invalid},
                             {"-5", uw::Validator::Invalid},
                             {"1 2", uw::Validator::Invalid},
                             {"12a", uw::Validator::Intermediate},
                             {"", uw::Validator::Intermediate}});
    // Only the verdict on the empty text is tested again: Intermediate by default, Acceptable once
    // the flag is set.
    validator.allowEmpty = true;
    expectStates(validator, {{"", uw::Validator::Acceptable}});
}

TEST(IntValidatorTest, SignedDecimalAndHexadecimal)
{
    uw::IntValidator decimal(10);
    // -2147483648 is the lowest 32-bit signed value and 2147483648 is one more than the highest,
    // so the pair pins both edges. A lone sign may still become a number.
    expectStates(decimal, {{"-", uw::Validator::Intermediate},
                           {"+", uw::Validator::Intermediate},
                           {"-2147483648", uw::Validator::Acceptable},
                           {"2147483648", uw::Validator::Invalid},
                           {"1.5", uw::Validator::Invalid}});
    uw::IntValidator hex(16);
    // The 0x prefix is optional, and 7FFFFFFF is the 32-bit maximum, 2147483647. A minus sign is
    // refused in base 16 although base 10 takes it.
    expectStates(hex, {{"0x1f", uw::Validator::Acceptable},
                       {"7FFFFFFF", uw::Validator::Acceptable},
                       {"-1", uw::Validator::Invalid}});

    // Below a minimum that more digits may still reach, the text is unfinished, not wrong.
    uw::IntValidator bounded(10);
    bounded.minimum = 100;
    bounded.maximum = 500;
    // 4 is below 100 but can grow into 400, which lies within 100 to 500; 600 is already too large
    // and can only grow.
    expectStates(bounded, {{"4", uw::Validator::Intermediate}, {"600", uw::Validator::Invalid}});
}

TEST(UIntValidatorTest, WholeUnsignedRangeInBothBases)
{
    uw::UIntValidator decimal(10);
    // The first text is 2^64 - 1 and the second one more. 9223372036854775808 is 2^63, which a
    // conversion through a signed 64-bit integer could not hold.
    expectStates(decimal, {{"18446744073709551615", uw::Validator::Acceptable},
                           {"18446744073709551616", uw::Validator::Invalid},
                           {"9223372036854775808", uw::Validator::Acceptable},
                           {"-1", uw::Validator::Invalid},
                           {"1A", uw::Validator::Intermediate}});
    uw::UIntValidator hex(16);
    // Sixteen hexadecimal digits fill 64 bits, and the prefix does not count towards them. The
    // 17-digit text is 2^64 and no longer fits.
    expectStates(hex, {{"8000000000000000", uw::Validator::Acceptable},
                       {"FFFFFFFFFFFFFFFF", uw::Validator::Acceptable},
                       {"0xFFFFFFFFFFFFFFFF", uw::Validator::Acceptable},
                       {"10000000000000000", uw::Validator::Invalid},
                       {"1a", uw::Validator::Acceptable}});
}

TEST(UIntValidatorTest, DigitCountIsCompletedByFixup)
{
    uw::UIntValidator validator(16);
    // With four digits required, "FF" is two short and therefore Intermediate, even though its
    // value is valid.
    validator.setDigits(4);
    ulvo::String text("FF");
    int cursor = 0;
    EXPECT_EQ(validator.validate(text, cursor), uw::Validator::Intermediate);
    // fixup() edits the string in place, padding with leading zeros, so the same variable can be
    // validated again below.
    validator.fixup(text);
    EXPECT_EQ(text, ulvo::String("00FF"));
    EXPECT_EQ(validator.validate(text, cursor), uw::Validator::Acceptable);

    // In this form the first argument is the lower limit, not the base as in the one-argument
    // form: 5 is below 10 but can still become 50, while 201 exceeds 200.
    uw::UIntValidator bounded(10, 200, 0);
    expectStates(bounded, {{"5", uw::Validator::Intermediate},
                           {"50", uw::Validator::Acceptable},
                           {"201", uw::Validator::Invalid}});
}

TEST(DoubleValidatorTest, RealNumberTexts)
{
    uw::DoubleValidator validator;
    // A trailing point or exponent mark waits for more digits. A second point, a comma or an inner
    // space cannot be mended by typing on, so those texts are Invalid.
    expectStates(validator, {{"1.", uw::Validator::Intermediate},
                             {"1e", uw::Validator::Intermediate},
                             {"1.5e-3", uw::Validator::Acceptable},
                             {".5", uw::Validator::Acceptable},
                             {"-.5", uw::Validator::Acceptable},
                             {"1.2.3", uw::Validator::Invalid},
                             {"1,5", uw::Validator::Invalid},
                             {"1 5", uw::Validator::Invalid},
                             // No mantissa digit: still typable, never acceptable.
                             {"-", uw::Validator::Intermediate},
                             {"+", uw::Validator::Intermediate},
                             {"e5", uw::Validator::Intermediate},
                             {".", uw::Validator::Intermediate},
                             {"-e5", uw::Validator::Intermediate}});
}

TEST(DoubleValidatorTest, RangeChecks)
{
    uw::DoubleValidator positive(0, 10);
    expectStates(
        positive,
        {{"11", uw::Validator::Invalid}, {"-1", uw::Validator::Invalid}, {"9.5", uw::Validator::Acceptable}});
    uw::DoubleValidator negative(-10, -5);
    // With both limits negative, -3 is above the maximum yet counts as unfinished, while -12 is
    // already too far from zero and is Invalid.
    expectStates(negative, {{"-3", uw::Validator::Intermediate},
                            {"-12", uw::Validator::Invalid},
                            {"-", uw::Validator::Intermediate},
                            {"-7", uw::Validator::Acceptable}});
}

TEST(DoubleValidatorTest, GermanLocaleChangesNothing)
{
    // Declared before the validator, so construction and checks both run while it is in force.
    // German writes a decimal comma.
    ulvo::testing::GermanGlobalLocale german;
    uw::DoubleValidator validator(0, 10);
    // Reading the point as a group separator would turn 2.5 into 25 and reject it; stopping at the
    // point would turn 10.5 into 10 and accept it. The expected states rule out both.
    expectStates(validator, {{"2.5", uw::Validator::Acceptable},
                             {"2,5", uw::Validator::Invalid},
                             {"10.5", uw::Validator::Invalid}});
}

} // namespace
