/*
 * Checks how a time in nanoseconds is read from and written to an XML attribute. One helper loads
 * a one-element document, the other saves one and cuts the attribute's text out, and a round trip
 * joins the two.
 */
#include "log_timevalue.h"

#include "ulvo_archivexml.h"
#include "ulvo_exception.h"
#include "ulvo_stringconversion.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

ryn::TimeValue timeFromAttribute(const wchar_t* text)
{
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(ulvo::String(L"<v t=\"") + text + L"\"/>");
    in.enterChild(L"v");
    // No case expects -99, so a value left unread would show.
    ryn::TimeValue time(-99);
    ryn::serializeTimeValue(in, L"t", time);
    in.leaveChild();
    return time;
}

ulvo::String timeAttributeOf(ryn::TimeValue time)
{
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"v");
    ryn::serializeTimeValue(out, L"t", time);
    out.leaveChild();
    ulvo::String text;
    out.toString(text, false);
    // Skips the three characters of t=" to reach the value, which ends at the next quote.
    const size_t start = text.find(L"t=\"") + 3;
    return text.mid(start, text.find(L'"', start) - start);
}

} // namespace

TEST(TimeValueArchive, ReadsUnitsAndPlainMicroseconds)
{
    // A number without a unit counts microseconds, so 0x10 gives 16000 ns; fractions of a
    // nanosecond are cut toward zero.
    const std::pair<const wchar_t*, std::int64_t> cases[] = {
        {L"2500", 2500000}, {L"0x10", 16000},   {L"7ns", 7},       {L"3us", 3000},   {L"2ms", 2000000},
        {L"5000ps", 5},     {L"-4", -4000},     {L"1500ps", 1},    {L"-1500ps", -1}, {L"3", 3000},
        {L"+2", 2000},      {L"-0x10", -16000}, {L"7000000fs", 7}, {L"0xA", 10000},
    };
    for (const auto& [text, nanoseconds] : cases)
        EXPECT_EQ(timeFromAttribute(text).count(), nanoseconds) << text;
    for (const wchar_t* text : {L"5h", L"5 ms", L"5MS", L"0X10", L"", L" 12", L"ms", L"-", L"0x"})
        EXPECT_THROW(timeFromAttribute(text), ulvo::Exception) << text;
    // The last text fits 64 bits as a number but overflows once microseconds become nanoseconds.
    for (const wchar_t* text :
         {L"99999999999999999us", L"9223372036854775808ns", L"0x8000000000000000ns", L"9223372036854775807"})
        EXPECT_THROW(timeFromAttribute(text), ulvo::BadStringConversion) << text;
    // This magnitude is refused above without the minus sign.
    EXPECT_EQ(timeFromAttribute(L"-9223372036854775808ns").count(), INT64_MIN);
}

TEST(TimeValueArchive, WritesMicrosecondsWhenWhole)
{
    EXPECT_EQ(timeAttributeOf(ryn::TimeValue(2000)), L"2");
    EXPECT_EQ(timeAttributeOf(ryn::TimeValue(1500)), L"1500ns");
    EXPECT_EQ(timeAttributeOf(ryn::TimeValue(2001)), L"2001ns");
    EXPECT_EQ(timeAttributeOf(ryn::TimeValue(-3000)), L"-3");
    EXPECT_EQ(timeFromAttribute(timeAttributeOf(ryn::TimeValue(-2001)).wc_str()).count(), -2001);
}

TEST(TimeValueArchive, BinaryArchivesRefuse)
{
    ulvo::Archive binary(ulvo::Archive::kSaving);
    ryn::TimeValue time(1);
    EXPECT_THROW(ryn::serializeTimeValue(binary, L"t", time), ulvo::Exception);
}
