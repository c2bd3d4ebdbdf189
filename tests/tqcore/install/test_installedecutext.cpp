// The texts the definition windows show for one installed definition, and the order of versions.
#include "install_installedecutext.h"

#include <gtest/gtest.h>

namespace
{

ulvocom::InstalledEcu rowWith(const std::string& identityJson)
{
    ulvocom::InstalledEcu row;
    EXPECT_TRUE(row.identity.parse(identityJson));
    row.filename = L"/defs/engine-3fa9.ort";
    return row;
}

TEST(InstalledEcuText, StripHexSuffix)
{
    const struct
    {
        const wchar_t* stem;
        const wchar_t* expected;
    } cases[] = {
        {L"engine-3fa9", L"engine"}, {L"engine-x1", L"engine-x1"}, {L"engine-", L"engine-"},
        {L"engine", L"engine"},      {L"a-b-C0fF", L"a-b"},        {L"-abc", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tqcore::StripHexSuffix(c.stem), ulvo::String(c.expected)) << ulvo::toUtf8(c.stem);
}

TEST(InstalledEcuText, FileTextPrefersOriginalName)
{
    ulvocom::InstalledEcu row = rowWith(R"({"Name":"E"})");
    EXPECT_EQ(tqcore::InstalledEcuFileText(row), ulvo::String(L"engine.ort"));
    row.original_path = L"/home/u/in/Engine V2.ort";
    EXPECT_EQ(tqcore::InstalledEcuFileText(row), ulvo::String(L"Engine V2.ort"));
}

TEST(InstalledEcuText, DateTextEmptyWhenUnknown)
{
    ulvocom::InstalledEcu row = rowWith(R"({"Name":"E"})");
    EXPECT_TRUE(tqcore::InstalledEcuDateText(row).empty());
    EXPECT_EQ(tqcore::InstalledEcuInfoText(row).Find(L"Modified date"), wxNOT_FOUND);
    row.file_time = 133000000000000000ULL;
    EXPECT_FALSE(tqcore::InstalledEcuDateText(row).empty());
    EXPECT_NE(tqcore::InstalledEcuInfoText(row).Find(L"\nModified date: " +
                                                     tqcore::InstalledEcuDateText(row) + L"\n"),
              wxNOT_FOUND);
}

TEST(InstalledEcuText, InfoTextLines)
{
    ulvocom::InstalledEcu full = rowWith(
        R"({"Name":"M1","Version":"2","DefinitionType":"ORT","EPK":"E-9","ModelBuildID":"77",)"
        R"("ModelVersion":[{"n":"zeta","v":"1"},{"n":"alpha","v":"3"},{"n":"zeta","v":"2"},{"n":5}]})");
    full.original_path = L"/in/m1.ort";
    const ulvo::String text = tqcore::InstalledEcuInfoText(full);
    const ulvo::String expectedTail =
        L"Type: ORT\nEPK: E-9\nBuildID: 77\nalpha: 3\nzeta: 2\n\n"
        L"Original Path:\n/in/m1.ort\n\nInstalled Path:\n/defs/engine-3fa9.ort\n";
    EXPECT_EQ(text, full.identity.toString() + L"\n\n" + expectedTail);

    // Nothing between the display text and the paths, and an empty original path stays a line.
    const ulvocom::InstalledEcu bare = rowWith(R"({"Name":"M1"})");
    EXPECT_EQ(tqcore::InstalledEcuInfoText(bare),
              bare.identity.toString() + L"\n\nOriginal Path:\n\n\nInstalled Path:\n/defs/engine-3fa9.ort\n");
    EXPECT_TRUE(tqcore::InstalledEcuInfoText(rowWith("{}")).StartsWith(L"Unknown\n\n"));
}

TEST(InstalledEcuText, VersionsByteOrder)
{
    const auto v = [](const char* version)
    { return rowWith(std::string(R"({"Name":"E","Version":")") + version + R"("})"); };
    EXPECT_TRUE(tqcore::InstalledEcuVersionLess(v("1.0"), v("1.0a")));
    EXPECT_FALSE(tqcore::InstalledEcuVersionLess(v("1.0a"), v("1.0")));
    EXPECT_TRUE(tqcore::InstalledEcuVersionLess(v("B"), v("a")));
    EXPECT_TRUE(tqcore::InstalledEcuVersionLess(v("z"), v("\xc3\xa9")));
    EXPECT_FALSE(tqcore::InstalledEcuVersionLess(v("2"), v("2")));
}

} // namespace
