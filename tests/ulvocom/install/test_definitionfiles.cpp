// Kinds and identities of definition files over the ORT and A2L fixture writers' files and
// archives written here.
#include "fixture_folder.h"
#include "ulvo_memorystream.h"
#include "ulvocom_definitionfiles.h"
#include "ulvocom_installedecu.h"
#include "ulvocom_ort.h"
#include "ulvocom_ortarchive.h"
#include "ulvocom_ortversion.h"
#include "ulvocom_parameter.h"
#include "ulvocom_zorazaarchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

using ulvocom::EcuIdentity;
namespace EcuInstall = ulvocom::EcuInstall;

ulvo::String wideText(const std::string& text)
{
    return ulvo::fromUtf8(text.c_str());
}

EcuIdentity identityOf(const std::string& json)
{
    EcuIdentity identity;
    identity.parse(json);
    return identity;
}

class DefinitionFilesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<ulvo::testing::FixtureFolder>();
        ASSERT_TRUE(s_folder->generate("definitions", {std::string(32, 'a')}, "make_ort.py"));
        ASSERT_TRUE(s_folder->generate("clean", {"7"}, "make_a2l.py"));
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    static ulvo::String path(const std::string& name) { return wideText(s_folder->path(name)); }

    static std::unique_ptr<ulvo::testing::FixtureFolder> s_folder;
};

std::unique_ptr<ulvo::testing::FixtureFolder> DefinitionFilesTest::s_folder;

TEST_F(DefinitionFilesTest, KindsFollowTheNameAlone)
{
    const struct
    {
        const wchar_t* path;
        bool archive, ort, a2l;
    } cases[] = {
        {L"/d/Engine.ZORAZA", true, false, false}, {L"/d/e.AemZoraza", true, false, false},
        {L"/d/e.kmszoraza", true, false, false},   {L"/d/Engine.OrT", false, true, false},
        {L"/d/e.A2L", false, false, true},         {L"/d/a2l", false, false, false},
        {L"/d/e.zoraza.bak", false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(ulvo::toUtf8(c.path));
        EXPECT_EQ(EcuInstall::isArchiveFile(c.path), c.archive);
        EXPECT_EQ(EcuInstall::isOrtFile(c.path), c.ort);
        EXPECT_EQ(EcuInstall::isA2lFile(c.path), c.a2l);
    }
}

TEST_F(DefinitionFilesTest, IdentitiesComeFromEachKind)
{
    EXPECT_EQ(EcuInstall::readIdentity(path("identity_334.ort")).getUtf8("KpsVersion"), "5");
    EXPECT_EQ(EcuInstall::readIdentity(path("definition_334.ort")).getUtf8("Name"), "QZ80TEST");
    // Anything unreadable as a definition has no identity.
    EXPECT_TRUE(EcuInstall::readIdentity(path("ecu.json")).empty());

    const EcuIdentity header = identityOf(R"({"Name":"ARC","Version":"2"})");
    const std::string body = "body";
    ulvo::TConstMemRefStream source(body.data(), 4);
    ulvocom::writeDefinitionArchive(path("a.zoraza"), header, source);
    EXPECT_EQ(EcuInstall::readIdentity(path("a.zoraza")), header);
    EXPECT_TRUE(EcuInstall::matchesDefinitionFile(path("a.zoraza"), header));

    const EcuIdentity a2l = EcuInstall::readIdentity(path("ecu.a2l"));
    EXPECT_FALSE(a2l.has("Error")) << a2l.toJson();
    EXPECT_FALSE(a2l.getUtf8("ProjectName").empty());
    EXPECT_EQ(a2l.getUtf8("FileName"), "ecu");
    EXPECT_EQ(a2l.getUtf8("FileSha1"), EcuInstall::sha1OfFile(path("ecu.a2l")));
    EXPECT_TRUE(a2l.isA2l());

    std::ofstream(s_folder->path("broken.a2l")) << "/begin PROJECT";
    EXPECT_TRUE(EcuInstall::readIdentity(path("broken.a2l")).has("Error"));
}

// The identity names the first module, else the project, else the file, with the keys in the
// order they are read.
TEST_F(DefinitionFilesTest, A2lIdentitiesTakeTheProjectAndTheFirstModule)
{
    struct Case
    {
        const char* text;
        const char* json;
    };
    const Case cases[] = {
        {R"(/begin PROJECT P "Project long" /begin HEADER "c" VERSION "1.2" /end HEADER
            /begin MODULE M "Module long" /begin MOD_PAR "c" ADDR_EPK 0x1234 ADDR_EPK 8 ECU "E1" EPK "EPK 7"
            VERSION "mv" /end MOD_PAR /end MODULE /begin MODULE N "" /end MODULE /end PROJECT)",
         R"("ProjectName":"P","ProjectLongID":"Project long","ProjectVersion":"1.2","ModuleName":"M",)"
         R"("ModuleLongID":"Module long","EPK":"EPK 7","ADDR_EPK":4660,"ECU":"E1","ModuleVersion":"mv","Name":"M"})"},
        {R"(/begin PROJECT P "" /end PROJECT)", R"("ProjectName":"P","ProjectLongID":"","Name":"P"})"},
        {"", R"("Name":"id"})"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::ofstream(s_folder->path("id.a2l")) << c.text;
        const ulvo::String file = path("id.a2l");
        const std::string head = R"({"Path":")" + s_folder->path("id.a2l") +
                                 R"(","FileName":"id","DefinitionType":"A2L","FileSha1":")" +
                                 EcuInstall::sha1OfFile(file) + "\"";
        EXPECT_EQ(EcuInstall::readIdentity(file).toJson(), head + (c.json[0] == '"' ? "," : "") + c.json);
    }
}

TEST_F(DefinitionFilesTest, OrtFilesMatchOnlyTheirNameAndVersion)
{
    const EcuIdentity own = EcuInstall::readIdentity(path("definition_334.ort"));
    EXPECT_TRUE(EcuInstall::matchesDefinitionFile(path("definition_334.ort"), own));
    EcuIdentity other = own;
    other.setUtf8("Version", "9.99");
    EXPECT_FALSE(EcuInstall::matchesDefinitionFile(path("definition_334.ort"), other));
    EXPECT_FALSE(EcuInstall::matchesDefinitionFile(path("ecu.json"), own));
}

TEST_F(DefinitionFilesTest, A2lFilesAreParsedOnlyWhenTheirPathOrTextHoldsAnExpectedValue)
{
    const EcuIdentity a2l = EcuInstall::readIdentity(path("ecu.a2l"));
    const std::string project = a2l.getUtf8("ProjectName");
    EXPECT_TRUE(EcuInstall::matchesDefinitionFile(path("ecu.a2l"),
                                                  identityOf(R"({"ProjectName":")" + project + "\"}")));
    EXPECT_FALSE(EcuInstall::matchesDefinitionFile(path("ecu.a2l"),
                                                   identityOf(R"({"ProjectName":"NOT-IN-THE-FILE"})")));
    // None of the scanned keys: no A2L file matches.
    EXPECT_FALSE(EcuInstall::matchesDefinitionFile(path("ecu.a2l"), identityOf(R"({"Name":"x"})")));
    // The expected file name in the path, in another case, decides by the parsed identity.
    EXPECT_TRUE(EcuInstall::matchesDefinitionFile(
        path("ecu.a2l"), identityOf(R"({"FileName":"ECU.A2L","ProjectName":")" + project + "\"}")));
    // A UTF-16 file is scanned after conversion, then parsed.
    const std::string utf8 = []
    {
        std::ifstream in(s_folder->path("ecu.a2l"), std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), {}};
    }();
    std::u16string utf16 = u"\ufeff";
    for (const char c : utf8)
        utf16.push_back(static_cast<unsigned char>(c));
    std::ofstream(s_folder->path("wide.a2l"), std::ios::binary)
        .write(reinterpret_cast<const char*>(utf16.data()), static_cast<std::streamsize>(utf16.size() * 2));
    EXPECT_TRUE(EcuInstall::matchesDefinitionFile(path("wide.a2l"),
                                                  identityOf(R"({"ProjectName":")" + project + "\"}")));
    // A file whose text holds a value but is no A2L description does not match.
    std::ofstream(s_folder->path("text.a2l")) << "NOT-IN-THE-FILE";
    EXPECT_FALSE(EcuInstall::matchesDefinitionFile(path("text.a2l"),
                                                   identityOf(R"({"ProjectName":"NOT-IN-THE-FILE"})")));
}

// Large files are read at both ends only; a row that is not in the last bytes, or not this
// file's, is still found the way a whole read finds it.
TEST_F(DefinitionFilesTest, LargeFileIdentitiesMatchAWholeRead)
{
    const auto write = [](const std::string& name, const char* rowName, const std::wstring& trailing)
    {
        ulvocom::OrtPtr ort{new ulvocom::Ort};
        ort->setTypeText("BIGFILE1");
        ort->setVersionText("2.00 ");
        ort->setIdentity(
            identityOf(std::string(R"({"Name":")") + rowName + R"(","Version":"2.00 ","KpsVersion":"7"})"));
        for (int i = 0; i < 400; ++i)
            ort->addItem(std::make_unique<ulvocom::Parameter>(ort.get(), L"Value " + std::to_wstring(i),
                                                              ulvocom::EcuDataRef{0x1000 + i * 4, 2, 0}));
        if (!trailing.empty())
            ort->addSection({L"NOTES", trailing});
        ulvocom::OrtArchive archive;
        archive.setVersion(ulvocom::kOrtVersionNewest);
        ort->serialize(archive);
        const std::string path = s_folder->path(name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(archive.data().data()),
                   static_cast<std::streamsize>(archive.data().size()));
        EXPECT_GT(std::filesystem::file_size(path), 16384u);
        return wideText(path);
    };
    EXPECT_EQ(EcuInstall::readIdentity(write("tail.ort", "BIGFILE1", L"")).getUtf8("KpsVersion"), "7");
    EXPECT_EQ(EcuInstall::readIdentity(write("far.ort", "BIGFILE1", std::wstring(6000, L'n')))
                  .getUtf8("KpsVersion"),
              "7");
    const EcuIdentity stale = EcuInstall::readIdentity(write("stale.ort", "OTHER", L""));
    EXPECT_FALSE(stale.has("KpsVersion")) << "a row naming another definition is not taken";
    EXPECT_EQ(stale.getUtf8("Name"), "BIGFILE1");
}

} // namespace
