// Firmware packages and images written by make_ecu_archive.py with Python's zipfile, and the
// identification of firmware files against a stand-in for the installed definitions.
#include "fixture_folder.h"
#include "ulvo_exception.h"
#include "ulvocom_firmwarefile.h"
#include "ulvocom_firmwareimage.h"
#include "ulvocom_ort.h"
#include "ulvocom_pgmfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

namespace
{

using ulvocom::FirmwareFileInfo;
using ulvocom::FirmwareImageInfo;
using ulvocom::PgmFile;

class FirmwareFilesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<ulvo::testing::FixtureFolder>();
        ASSERT_TRUE(s_folder->generate("firmware", {}, "make_ecu_archive.py"));
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    void SetUp() override { ulvocom::EcuInstall::setInstalledPathHook(&isInstalled, &m_installed); }
    void TearDown() override { ulvocom::EcuInstall::setInstalledPathHook(nullptr, nullptr); }

    static bool isInstalled(void* context, const ulvocom::EcuIdentity& identity)
    {
        const auto& installed = *static_cast<std::set<std::string>*>(context);
        return installed.count(identity.getUtf8("Name") + "|" + identity.getUtf8("Version")) != 0;
    }

    static ulvo::String path(const std::string& name) { return ulvo::fromUtf8(s_folder->path(name).c_str()); }

    static std::string packageError(const std::string& name)
    {
        try
        {
            PgmFile package(path(name));
        }
        catch (const std::exception& error)
        {
            return error.what();
        }
        return {};
    }

    std::set<std::string> m_installed;
    static std::unique_ptr<ulvo::testing::FixtureFolder> s_folder;
};

std::unique_ptr<ulvo::testing::FixtureFolder> FirmwareFilesTest::s_folder;

TEST_F(FirmwareFilesTest, PackagesReadTheirDescriptionAndKeepThePayloads)
{
    const PgmFile empty(path("empty.finx"));
    EXPECT_TRUE(empty.firmware.empty() && empty.loader.empty() && empty.verify.empty());
    EXPECT_FALSE(empty.autoClearsCal || empty.programsCalFile);
    EXPECT_TRUE(empty.identity.empty());

    PgmFile full(path("full.finx"));
    EXPECT_TRUE(full.autoClearsCal);
    EXPECT_TRUE(full.programsCalFile);
    ASSERT_EQ(full.firmware.size(), 2u);
    const ulvocom::PgmFirmwareEntry& main = full.firmware[0];
    EXPECT_EQ(main.name, ulvo::String(L"Main"));
    EXPECT_TRUE(main.ignore);
    EXPECT_EQ(main.address, 4096u);
    EXPECT_EQ(main.sectorNumber, 12u);
    EXPECT_EQ(main.clearSize, 256u);
    EXPECT_EQ(main.programMethod, 2u);
    EXPECT_FALSE(main.entryPoint.has_value());
    EXPECT_FALSE(main.reserved.has_value());
    EXPECT_EQ(main.fileSize, 200u);
    EXPECT_GE(main.fileIndex, 0);
    EXPECT_EQ(full.firmware[1].compressionMethod, 1u);
    ASSERT_EQ(full.loader.size(), 1u);
    // A text that does not read as a number leaves the value absent.
    EXPECT_FALSE(full.loader[0].address.has_value());
    ASSERT_EQ(full.verify.size(), 1u);
    EXPECT_EQ(full.verify[0].verifyValue, 4000000000u);
    EXPECT_EQ(full.identity.getUtf8("Name"), "QZ80TEST");
    std::ostringstream payload;
    ASSERT_TRUE(full.extractPayload(main, payload));
    EXPECT_EQ(payload.str().size(), 200u);
}

TEST_F(FirmwareFilesTest, BrokenPackagesNameTheirFault)
{
    EXPECT_EQ(packageError("missing.finx"), "Failed to find file absent.bin in PGM file");
    EXPECT_EQ(packageError("sector.finx"), "JsonInvalidNumber");
    EXPECT_EQ(packageError("broken.finx").rfind("Failed to parse firmware.json in PGM file ", 0), 0u);
    EXPECT_EQ(packageError("huge.finx"),
              "Failed to find firmware.json in PGM file " + s_folder->path("huge.finx"));
    EXPECT_EQ(packageError("marker.bin"), "Failed to open PGM file " + s_folder->path("marker.bin"));
}

TEST_F(FirmwareFilesTest, ImagesTakeTheNameAfterTheirMarker)
{
    const struct
    {
        const char* file;
        std::wstring name;
        std::wstring versionText;
        int major, minor;
        bool coProcessor;
    } cases[] = {
        {"marker.bin", L"Engine X 01v23", L"01v23", 1, 23, false},
        {"four.bin", L"ABCD", L"", -1, -1, false},
        {"long.bin", std::wstring(64, L'N'), L"", -1, -1, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const FirmwareImageInfo image(path(c.file));
        EXPECT_EQ(image.name, ulvo::String(c.name));
        EXPECT_EQ(image.versionText, ulvo::String(c.versionText));
        EXPECT_EQ(image.version.major, c.major);
        EXPECT_EQ(image.version.minor, c.minor);
        EXPECT_EQ(image.coProcessor, c.coProcessor);
    }
    EXPECT_EQ(FirmwareImageInfo(path("marker.bin")).version.separator, 'v');

    m_installed.insert("QZ80TEST|1.23");
    const FirmwareImageInfo copro(path("copro.bin"));
    EXPECT_TRUE(copro.coProcessor);
    EXPECT_TRUE(copro.definitionInstalled);
    EXPECT_EQ(copro.identity.getUtf8("Name"), "QZ80TEST");
    EXPECT_EQ(copro.name, copro.identity.text() + L" (Copro 02.07)");
    EXPECT_TRUE(FirmwareImageInfo(path("ini.fin")).name.empty());
}

TEST_F(FirmwareFilesTest, FirmwareFilesAreIdentifiedByKindAndContent)
{
    FirmwareFileInfo info;
    ulvocom::identifyFirmwareFile(path("ini.fin"), info);
    EXPECT_EQ(info.kind, FirmwareFileInfo::kOther);
    EXPECT_FALSE(info.identityFound);

    m_installed.insert("QZ80TEST|1.23");
    ulvocom::identifyFirmwareFile(path("json.fin"), info);
    EXPECT_EQ(info.kind, FirmwareFileInfo::kRawImage);
    EXPECT_TRUE(info.identityFound);
    EXPECT_TRUE(info.definitionInstalled);

    m_installed.insert("ENGINEAB|01v23");
    ulvocom::identifyFirmwareFile(path("offset.fin"), info);
    EXPECT_EQ(info.nameText, "ENGINEAB");
    EXPECT_EQ(info.version.major, 1);
    EXPECT_TRUE(info.definitionInstalled);

    ulvocom::identifyFirmwareFile(path("full.finx"), info);
    EXPECT_EQ(info.kind, FirmwareFileInfo::kPackage);
    EXPECT_TRUE(info.identityFound && info.definitionInstalled && info.autoClearsCal);
    ulvocom::identifyFirmwareFile(path("broken.finx"), info);
    EXPECT_FALSE(info.identityFound);

    ulvocom::identifyFirmwareFile(path("copro.bin"), info);
    EXPECT_EQ(info.kind, FirmwareFileInfo::kImage);
    EXPECT_TRUE(info.packageFlag);

    EXPECT_THROW(ulvocom::identifyFirmwareFile(path("absent.fin"), info), ulvo::Exception);
}

TEST_F(FirmwareFilesTest, RawImageCandidatesPreferTheFileNameUnlessAnotherIsInstalled)
{
    const std::string named = s_folder->path("pairtest.fin");
    std::filesystem::copy_file(s_folder->path("pair.fin"), named,
                               std::filesystem::copy_options::overwrite_existing);
    ulvocom::EcuIdentity identity;
    EXPECT_FALSE(ulvocom::identifyRawFirmware(ulvo::fromUtf8(named.c_str()), identity));
    EXPECT_EQ(identity.getUtf8("Name"), "PAIRTEST");
    m_installed.insert("OTHERONE|03v04");
    EXPECT_TRUE(ulvocom::identifyRawFirmware(ulvo::fromUtf8(named.c_str()), identity));
    EXPECT_EQ(identity.getUtf8("Name"), "OTHERONE");
}

} // namespace
