#include "views_timevalidator.h"

#include <gtest/gtest.h>

namespace
{

using State = ryn::TimeValidator::State;

struct ValidateCase
{
    const wchar_t* text;
    State state;
};

TEST(TimeValidator, StatesFollowTheTimeParser)
{
    const ValidateCase cases[] = {
        {L"12.5", State::Acceptable},
        {L"1:02:03.5", State::Acceptable},
        {L"1d02:03:04", State::Acceptable},
        {L"12x", State::Invalid},
        {L"abc", State::Invalid},
        {L"1.2.3", State::Intermediate},
        {L"1234567890", State::Intermediate},
        {L"", State::Intermediate},
    };
    for (const ValidateCase& c : cases)
    {
        ryn::TimeValidator validator;
        ulvo::String text(c.text);
        int cursor = 0;
        EXPECT_EQ(validator.validate(text, cursor), c.state) << text.utf8_string();
    }
}

TEST(TimeValidator, FixupWritesTheFractionInGroupsOfThree)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"12.5", L"00:12.500"},         {L"0.0000001", L"00:00.000000100"}, {L"12", L"00:12"},
        {L"1:02:03.25", L"1:02:03.250"}, {L"3.1234", L"00:03.123400"},
    };
    for (const auto& [typed, fixed] : cases)
    {
        ryn::TimeValidator validator;
        ulvo::String text(typed);
        validator.fixup(text);
        EXPECT_EQ(text.utf8_string(), ulvo::String(fixed).utf8_string()) << ulvo::String(typed).utf8_string();
    }
}

TEST(TimeValidator, DecimalsRoundUpToMultiplesOfThree)
{
    EXPECT_EQ(ryn::timeFixupDecimals(0), 0);
    EXPECT_EQ(ryn::timeFixupDecimals(500000000), 3);
    EXPECT_EQ(ryn::timeFixupDecimals(1000000), 3);
    EXPECT_EQ(ryn::timeFixupDecimals(100000), 6);
    EXPECT_EQ(ryn::timeFixupDecimals(100), 9);
    EXPECT_EQ(ryn::timeFixupDecimals(1), 9);
}

} // namespace
