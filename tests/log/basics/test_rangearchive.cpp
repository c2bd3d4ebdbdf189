/*
 * Checks the helpers that store time ranges and lap-or-mode codes in an archive. savedRangeArchive
 * runs a callback against a saving archive and returns the text, and loadRangeArchive runs one
 * against that text, both inside a config element. The same helper function saves or loads
 * depending on the archive it is given, so each test calls it once in each direction.
 */
#include "log_rangearchive.h"

#include "ulvo_archivexml.h"

#include <gtest/gtest.h>

namespace
{

ulvo::String savedRangeArchive(const std::function<void(ulvo::Archive&)>& write)
{
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"config");
    write(out);
    out.leaveChild();
    ulvo::String text;
    out.toString(text, false);
    return text;
}

void loadRangeArchive(const ulvo::String& text, const std::function<void(ulvo::Archive&)>& read)
{
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(text);
    // Must name the same element as the saving side, or the callback would look for its values in
    // the wrong place.
    in.enterChild(L"config");
    read(in);
    in.leaveChild();
}

TEST(RangeArchiveTest, TimeRangesAsChildElements)
{
    // The bounds are reversed on purpose. 2000 ns is written as 2 microseconds, while 1500 ns is
    // not a whole number of them and keeps the ns suffix.
    ryn::TRange<ryn::TimeValue> range{ryn::TimeValue(2000), ryn::TimeValue(1500)};
    const ulvo::String text = savedRangeArchive([&](ulvo::Archive& archive)
                                                { ryn::childTimeRange(archive, L"view_range", range); });
    EXPECT_NE(text.find(L"min=\"2\""), ulvo::String::npos) << text;
    EXPECT_NE(text.find(L"max=\"1500ns\""), ulvo::String::npos) << text;

    ryn::TRange<ryn::TimeValue> back;
    loadRangeArchive(text, [&](ulvo::Archive& archive)
                     { EXPECT_TRUE(ryn::childTimeRange(archive, L"view_range", back)); });
    EXPECT_EQ(back, range) << "kept as stored, not reordered";

    // A missing child element returns false and must leave the caller's range as it was, so
    // existing values serve as defaults.
    ryn::TRange<ryn::TimeValue> untouched{ryn::TimeValue(1), ryn::TimeValue(2)};
    loadRangeArchive(text, [&](ulvo::Archive& archive)
                     { EXPECT_FALSE(ryn::childTimeRange(archive, L"selected_range", untouched)); });
    EXPECT_EQ(untouched, (ryn::TRange<ryn::TimeValue>{ryn::TimeValue(1), ryn::TimeValue(2)}));
}

TEST(RangeArchiveTest, LapOrModeTexts)
{
    const struct
    {
        std::int32_t code;
        const wchar_t* text;
    } written[] = {{0, L"0"},          {12, L"12"},        {-1, L"All"},  {-2, L"Time"},
                   {-3, L"Selection"}, {-4, L"MainLayer"}, {-5, L"View"}, {-6, L"Undefined"}};
    for (const auto& row : written)
    {
        // A copy is needed because the helper takes a value it can also load into, and the table
        // row is const.
        std::int32_t code = row.code;
        const ulvo::String text = savedRangeArchive(
            [&](ulvo::Archive& archive) { ryn::lapOrModeArchive(archive, L"lap_or_mode", code); });
        EXPECT_NE(text.find(ulvo::String(L"lap_or_mode=\"") + row.text + L"\""), ulvo::String::npos) << text;
        // 99 matches no row, so a load that did nothing would fail the comparison.
        std::int32_t back = 99;
        loadRangeArchive(text, [&](ulvo::Archive& archive)
                         { ryn::lapOrModeArchive(archive, L"lap_or_mode", back); });
        EXPECT_EQ(back, row.code) << row.text;
    }

    const struct
    {
        const wchar_t* text;
        std::int32_t code;
    } read[] = {{L"All", -1}, {L"-4", -6},        {L"-5", -6}, {L"-3", -3},
                {L"-1", -1},  {L"MainLayer", -4}, {L"x", 0},   {L"7", 7}};
    for (const auto& row : read)
    {
        std::int32_t code = 99;
        const ulvo::String text = savedRangeArchive(
            [&](ulvo::Archive& archive)
            {
                // The text is written directly, not through lapOrModeArchive, which would save -4
                // as "MainLayer"; this way the reader also meets forms that helper does not write.
                ulvo::String value = row.text;
                archive.namedValue(L"lap_or_mode", value);
            });
        loadRangeArchive(text, [&](ulvo::Archive& archive)
                         { ryn::lapOrModeArchive(archive, L"lap_or_mode", code); });
        EXPECT_EQ(code, row.code) << row.text;
    }
    // With no attribute at all the code stays as it was, unlike unreadable text, which sets it to
    // 0.
    std::int32_t absent = 5;
    loadRangeArchive(savedRangeArchive([](ulvo::Archive&) {}), [&](ulvo::Archive& archive)
                     { EXPECT_FALSE(ryn::lapOrModeArchive(archive, L"lap_or_mode", absent)); });
    EXPECT_EQ(absent, 5);
}

} // namespace
