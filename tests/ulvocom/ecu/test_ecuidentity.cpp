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

namespace
{

using ulvocom::EcuIdentity;

EcuIdentity identityOf(const char* json)
{
    EcuIdentity identity;
    EXPECT_TRUE(identity.parse(std::string(json))) << json;
    return identity;
}

TEST(EcuIdentityKeys, ShortcutsReadTheirKeys)
{
    const EcuIdentity identity = identityOf(
        R"({"Name":" \u0000E1\t","EPK":"epk","Version":"1.0","VirtualVersion":"v","ModelBuildID":"b",)"
        R"("HasCalBlockTransfer":true,"Path":"C:\\defs.d\\E1.Ort","ADDR_EPK":4096,"Big":18446744073709551615,)"
        R"("Neg":-5,"Text":"7"})");
    EXPECT_EQ(identityOf(R"({"Name":"E1"})").name(), L"E1");
    EXPECT_EQ(identity.trimmedName(), L"E1");
    EXPECT_EQ(identity.epk(), L"epk");
    EXPECT_EQ(identity.versionField(), L"1.0");
    EXPECT_EQ(identity.virtualVersion(), L"v");
    EXPECT_TRUE(identity.hasModelBuildId());
    EXPECT_TRUE(identity.hasCalBlockTransfer());
    EXPECT_EQ(identity.pathExtension(), "ort");
    EXPECT_EQ(identity.versionId(), "b");
    EXPECT_EQ(identity.getNumber("ADDR_EPK"), 4096.0);
    EXPECT_EQ(identity.getNumber("Neg"), -5.0);
    EXPECT_EQ(identity.getNumber("Text", 3), 3.0);
    EXPECT_EQ(identity.getNumber("Missing", -1), -1.0);
    // 2^64 - 1 has no exact double.
    EXPECT_THROW(identity.getNumber("Big"), ulvo::narrow_cast_error);
    ASSERT_NE(identity.findString("EPK"), nullptr);
    EXPECT_EQ(identity.findString("ADDR_EPK"), nullptr);

    EcuIdentity edited;
    edited.setHasCalBlockTransfer(false);
    edited.setNumber("ADDR_EPK", 12.5);
    EXPECT_EQ(edited.toJson(), R"({"HasCalBlockTransfer":false,"ADDR_EPK":12.5})");
    EXPECT_FALSE(edited.hasCalBlockTransfer());
}

TEST(EcuIdentityKeys, VersionIdsSingleKeysAndStrippedCopies)
{
    EXPECT_EQ(identityOf(R"({"Version":"2","EPK":"e"})").versionId(), "2");
    EXPECT_EQ(identityOf(R"({"EPK":"e","FileSha1":"ab"})").versionId(), "e");
    EXPECT_EQ(identityOf(R"({"FileSha1":"ab"})").versionId(), "ab");
    EXPECT_TRUE(identityOf(R"({"Name":"x"})").isNameOnly());
    EXPECT_FALSE(identityOf(R"({"Name":"x","Version":"1"})").isNameOnly());
    EXPECT_TRUE(identityOf(R"({"Path":"a.ort"})").isPathOnly());
    EXPECT_FALSE(EcuIdentity().isPathOnly());
    EXPECT_EQ(identityOf(R"({"Path":"dir.v2/file"})").pathExtension(), "");

    EXPECT_EQ(
        identityOf(R"({"Name":"E","ModelBuildID":"b","ModelVersion":[],"VirtualVersion":"3","Version":"1"})")
            .strippedCopy()
            .toJson(),
        R"({"Name":"E","Version":"1"})");
    EXPECT_EQ(identityOf(R"({"Name":"E","ModelVersion":[{"n":"a","v":"1"}]})").strippedCopy().toJson(),
              R"({"Name":"E","ModelVersion":[{"n":"a","v":"1"}]})");
}

TEST(EcuIdentityMatch, MatrixOfOrtA2lAndXcpIdentities)
{
    const char* ort = R"({"Name":"E1","Version":"1.2","DefinitionType":"ort"})";
    const char* a2l =
        R"({"DefinitionType":"A2L","FileName":"cal","FileSha1":"f1","ProjectName":"P","EPK":"K1"})";
    const char* xcp = R"({"IsXcpConnect":true,"XcpStationID":"S","EPK":"K1"})";
    struct Case
    {
        const char* a;
        const char* b;
        bool match;
    };
    const Case cases[] = {
        {ort, ort, true},
        {ort, a2l, false},
        {ort, xcp, false},
        {a2l, a2l, true},
        {a2l, xcp, true},
        // Same digest wins over everything after it, conflicting EPKs included.
        {R"({"DefinitionType":"A2L","FileSha1":"f","EPK":"1"})",
         R"({"DefinitionType":"A2L","FileSha1":"f","EPK":"2"})", true},
        {R"({"DefinitionType":"A2L","FileSha1":"f","EPK":"1"})",
         R"({"DefinitionType":"A2L","FileSha1":"g","EPK":"2"})", false},
        {R"({"DefinitionType":"A2L","EPK":"1","ForceMatch":null})", R"({"DefinitionType":"A2L","EPK":"2"})",
         true},
        // XCP: its station id against the other's project name; or its EPK against the ECU name.
        {R"({"IsXcpConnect":1,"XcpStationID":"P"})", R"({"DefinitionType":"A2L","ProjectName":"P"})", true},
        {R"({"IsXcpConnect":1,"EPK":"Box"})", R"({"DefinitionType":"A2L","ECU":"Box"})", true},
        {R"({"IsXcpConnect":1,"XcpStationID":"Q"})", R"({"DefinitionType":"A2L","ProjectName":"P"})", false},
        // Project and module keys: one conflict ends it, one equal key is enough.
        {R"({"DefinitionType":"A2L","ModuleName":"M","ProjectVersion":"1"})",
         R"({"DefinitionType":"A2L","ModuleName":"M","ProjectVersion":"2"})", false},
        {R"({"DefinitionType":"A2L","ModuleName":"M"})",
         R"({"DefinitionType":"A2L","ModuleName":"M","EPK":"x"})", true},
        {R"({"DefinitionType":"A2L","FileName":"f"})", R"({"DefinitionType":"A2L","FileName":"f"})", true},
        {R"({"DefinitionType":"A2L","FileName":""})", R"({"DefinitionType":"A2L","FileName":""})", false},
        // ModelBuildID on one side only: no match without a legacy flag.
        {R"({"Name":"E","Version":"1","ModelBuildID":"b"})", R"({"Name":"E","Version":"1"})", false},
        {R"({"Name":"E","Version":"1","ModelBuildID":"b"})",
         R"({"Name":"E","Version":"1","LegacyIdentity":true})", true},
        {R"({"Name":"E","Version":"1","ModelBuildID":"b","LegacyIdentity":false})",
         R"({"Name":"E","Version":"2","ModelBuildID":"b"})", true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(EcuIdentity::matches(identityOf(c.a), identityOf(c.b)), c.match) << c.a << " / " << c.b;
        EXPECT_EQ(EcuIdentity::matches(identityOf(c.b), identityOf(c.a)), c.match) << c.b << " / " << c.a;
    }
}

TEST(EcuIdentityJson, RoundTripsAndRefusesMalformedTextWithoutThrowing)
{
    const std::string json =
        R"({"Name":"E\u00c41","Version":"1.2","ModelVersion":[{"n":"a","v":"1"}],"ADDR_EPK":4096,)"
        R"("LegacyIdentity":true,"Nested":{"x":[1,2,{"y":null}]}})";
    const EcuIdentity identity = identityOf(json.c_str());
    EcuIdentity again;
    ASSERT_TRUE(again.parse(identity.toJson()));
    EXPECT_EQ(again, identity);
    EXPECT_EQ(again.toJson(), identity.toJson());

    // Every cut of the text either parses or leaves an empty identity, never throws.
    for (std::size_t cut = 0; cut < json.size(); ++cut)
    {
        EcuIdentity part;
        part.setUtf8("Name", "old");
        bool parsedCut = false;
        EXPECT_NO_THROW(parsedCut = part.parse(json.substr(0, cut))) << cut;
        EXPECT_FALSE(parsedCut) << cut;
        EXPECT_TRUE(part.empty()) << cut;
    }

    const std::string deep = R"({"a":)" + std::string(64, '[') + std::string(64, ']') + "}";
    EcuIdentity nested;
    EXPECT_FALSE(nested.parse(deep));
    EXPECT_TRUE(nested.empty());
    const std::string fits = R"({"a":)" + std::string(63, '[') + std::string(63, ']') + "}";
    EXPECT_TRUE(nested.parse(fits));
    // Brackets inside strings do not count.
    EXPECT_TRUE(nested.parse(R"({"a":")" + std::string(100, '[') + R"("})"));

    std::string huge = R"({"Name":")" + std::string(EcuIdentity::kMaxTextBytes, 'x') + R"("})";
    EXPECT_FALSE(nested.parse(huge));
    EXPECT_TRUE(nested.empty());
}

} // namespace
