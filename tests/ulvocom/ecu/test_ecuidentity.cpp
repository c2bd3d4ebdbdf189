// The identity of an ECU or a definition: its JSON form, the text shown for it, its version and
// whether two identities designate the same definition.
#include "ulvocom_ecuidentity.h"

#include <gtest/gtest.h>

namespace
{

using ulvocom::EcuIdentity;

EcuIdentity parsed(const char* json)
{
    EcuIdentity identity;
    EXPECT_TRUE(identity.parse(std::string(json))) << json;
    return identity;
}

TEST(EcuIdentityText, ShowsNameVersionAccessLevelAndModelVersions)
{
    struct Case
    {
        const char* json;
        const wchar_t* text;
    };
    const Case cases[] = {
        {R"({"Name":"ECU1","Version":"1.2"})", L"ECU1-1.2"},
        {R"({"Name":"ECU1","Version":"1.2","AccessLevel":"Tuner"})", L"ECU1-1.2 - Tuner"},
        {R"({"Name":"ECU1","AccessLevel":"Tuner"})", L"ECU1- - Tuner"},
        {R"({"Name":"ECU1","ModelVersion":[{"n":"b","v":"2"},{"n":"a","v":"1"},7]})", L"ECU1- SL-1/2"},
        {R"({"Name":"ECU1","DisplayName":"  Box  ","VirtualVersion":"3"})", L"Box-3"},
        {R"({"ECU":"X"})", L"X"},
        {R"({"Name":" ECU1 ","Version":" 1.2  "})", L"ECU1-1.2"},
        {R"({})", L"Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, parsed(c.json).toString()) << c.json;
    EXPECT_TRUE(EcuIdentity().text().empty());
}

TEST(EcuIdentityText, VersionsComeFromTheFirstVersionKeyOrTheProjectName)
{
    EXPECT_EQ("v1_2", parsed(R"({"ProjectName":"Engine_v1_2"})").version());
    EXPECT_EQ("7", parsed(R"({"ProjectName":"Mod_7","ModuleName":"Mod"})").version());
    EXPECT_EQ("", parsed(R"({"Version":"","ModuleVersion":"3"})").version());
    EXPECT_TRUE(parsed(R"({"Name":"A","Version":"1"})").isOrt());
    EXPECT_FALSE(parsed(R"({"Name":"A"})").isOrt());
    EXPECT_TRUE(parsed(R"({"Path":"/x/a.A2L"})").isA2l());
}

TEST(EcuIdentityMatch, OrtIdentitiesMatchByNameAndVersion)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool match;
    };
    const Case cases[] = {
        {R"({"Name":"E1 ","Version":"1.2"})", R"({"Name":"E1","Version":"1.2"})", true},
        {R"({"Name":"E1","Version":"1.2"})", R"({"Name":"E1","Version":"1.3"})", false},
        {R"({"Name":"E1","Version":"1","ModelBuildID":"a"})",
         R"({"Name":"E1","Version":"1","ModelBuildID":"b"})", false},
        {R"({"Name":"E1","Version":"1","ModelBuildID":"a","LegacyIdentity":true})",
         R"({"Name":"E1","Version":"1","ModelBuildID":"b"})", true},
        {R"({"Name":"E1","Version":"1","ModelBuildID":"a"})",
         R"({"Name":"E2","Version":"2","ModelBuildID":"a"})", true},
        {R"({"Name":"E1","Version":"1"})", R"({"Name":"E1","Version":"1","DefinitionType":"A2L"})", false},
        {R"({"DefinitionType":"A2L","FileSha1":"","ProjectName":"P"})",
         R"({"DefinitionType":"A2L","FileSha1":"","ProjectName":"P"})", true},
        {R"({"DefinitionType":"A2L","ProjectName":"P","EPK":"1"})",
         R"({"DefinitionType":"A2L","ProjectName":"P","EPK":"2"})", false},
        {R"({"DefinitionType":"A2L","FileName":"cal"})",
         R"({"IsXcpConnect":1,"EPK":"cal","ProjectName":"Q"})", true},
        {R"({"DefinitionType":"A2L","ForceMatch":1})", R"({"DefinitionType":"A2L","ProjectName":"Z"})", true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.match, EcuIdentity::matches(parsed(c.a), parsed(c.b))) << c.a << " / " << c.b;
        EXPECT_EQ(c.match, EcuIdentity::matches(parsed(c.b), parsed(c.a))) << c.b << " / " << c.a;
    }
}

TEST(EcuIdentityJson, KeysAreSetReplacedAndWrittenBackInOrder)
{
    EcuIdentity identity;
    EXPECT_FALSE(identity.parse(std::string("[1, 2]")));
    EXPECT_TRUE(identity.empty());
    identity.setString("Name", L"\u00c4CU");
    identity.setUtf8("Version", "1");
    identity.setBool("LegacyIdentity", true);
    identity.setUtf8("Name", "ECU");
    EXPECT_EQ(R"({"Name":"ECU","Version":"1","LegacyIdentity":true})", identity.toJson());
    EXPECT_TRUE(identity.getBool("LegacyIdentity"));
    EXPECT_TRUE(identity.getString("LegacyIdentity").empty());
    const auto entries = identity.entries();
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ(L"true", entries[2].second);
    identity.removeKey("Version");
    EXPECT_FALSE(identity.has("Version"));
    EXPECT_EQ(identity, parsed(identity.toJson().c_str()));
}

} // namespace
