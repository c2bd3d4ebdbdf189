/*
 * Checks how channel enums travel through XML as text and how their labels are listed. Loading
 * goes through a helper that writes a name with one archive and reads it with another, while the
 * saving test looks at the XML text itself. Both directions use archiveEnumName.
 */
#include "log_channelenums.h"

#include "ulvo_archivexml.h"

#include <gtest/gtest.h>

namespace
{

using ryn::LCInterpolation;
using ryn::LogChannelDeclickType;
using ryn::LogChannelFilterType;

// The name is written as plain text, not through the enum, so spellings that no enum value has can
// be loaded too. The success check also holds for those: an unknown name is no failure but gives
// the fallback value.
template<class E>
E loadedChannelEnum(const ulvo::String& name)
{
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"adjustment");
    ulvo::String text = name;
    out.namedValue(L"kind", text);
    out.leaveChild();
    ulvo::String xml;
    out.toString(xml, false);
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(xml);
    in.enterChild(L"adjustment");
    E value{};
    EXPECT_TRUE(ryn::archiveEnumName(in, L"kind", value));
    in.leaveChild();
    return value;
}

TEST(ChannelEnumsTest, NamesReadWithoutRegardToCase)
{
    // The spelling Guassian is the name the table knows, with value 6. The usual spelling is
    // unknown to it and loads as None, so renaming the label would change how stored names are
    // read.
    EXPECT_EQ(loadedChannelEnum<LogChannelFilterType>(L"Guassian"), LogChannelFilterType::Guassian);
    EXPECT_EQ(loadedChannelEnum<LogChannelFilterType>(L"guassian"), LogChannelFilterType::Guassian);
    EXPECT_EQ(static_cast<int>(loadedChannelEnum<LogChannelFilterType>(L"GUASSIAN")), 6);
    EXPECT_EQ(loadedChannelEnum<LogChannelFilterType>(L"Gaussian"), LogChannelFilterType::None);
    EXPECT_EQ(loadedChannelEnum<LogChannelDeclickType>(L"declick"), LogChannelDeclickType::Declick);
    EXPECT_EQ(loadedChannelEnum<LCInterpolation>(L"cubic"), LCInterpolation::Cubic);
    EXPECT_EQ(loadedChannelEnum<LCInterpolation>(L"Smooth"), LCInterpolation::Default);
}

TEST(ChannelEnumsTest, LabelsAndListOrder)
{
    const auto& interpolations = ulvo::EnumLabelTable<LCInterpolation>::instance();
    EXPECT_EQ(interpolations.label(LCInterpolation::MultiSelect), L"MultiSelect");
    EXPECT_EQ(interpolations.label(LCInterpolation::Undefined), L"Undefined");
    // 4 belongs to no named value and gives empty text instead of an error.
    EXPECT_EQ(ryn::interpolationName(static_cast<LCInterpolation>(4)), L"");
    EXPECT_EQ(ryn::interpolationName(LCInterpolation::Cosine), L"Cosine");

    // The entries come sorted by label, which puts None last although it is the fallback.
    std::vector<ulvo::String> filters;
    for (const auto& [label, value] : ulvo::EnumLabelTable<LogChannelFilterType>::instance().labelEntries())
        filters.push_back(label);
    EXPECT_EQ(filters, (std::vector<ulvo::String>{L"Average", L"Bandpass", L"Bandstop", L"Guassian",
                                                  L"Highpass", L"Lowpass", L"None"}));
    EXPECT_EQ(ulvo::EnumLabelTable<LogChannelFilterType>::instance().fallback(), LogChannelFilterType::None);
    EXPECT_EQ(ulvo::EnumLabelTable<LogChannelDeclickType>::instance().labelEntries().front().first,
              L"Declick");
}

TEST(ChannelEnumsTest, WrittenAsNamesOrNumbers)
{
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"adjustment");
    auto filter = LogChannelFilterType::Bandstop;
    ryn::archiveEnumName(out, L"filter", filter);
    // 9 has no label, so the number is written in its place and the value is not lost.
    auto odd = static_cast<LogChannelFilterType>(9);
    ryn::archiveEnumName(out, L"odd", odd);
    out.leaveChild();
    ulvo::String xml;
    out.toString(xml, false);
    EXPECT_NE(xml.find(L"filter=\"Bandstop\""), ulvo::String::npos) << xml;
    EXPECT_NE(xml.find(L"odd=\"9\""), ulvo::String::npos) << xml;
}

} // namespace
