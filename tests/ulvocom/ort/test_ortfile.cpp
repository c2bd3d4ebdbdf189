// Whole definition files: the definitions of make_ort.py in six versions against their manifest,
// the round trip of every writable version, the gates of the top level, and every prefix of a
// file failing cleanly.
#include "ulvocom_category.h"
#include "ulvocom_datastream.h"
#include "ulvocom_ecustring.h"
#include "ulvocom_enumeration.h"
#include "ulvocom_logmap.h"
#include "ulvocom_map.h"
#include "ulvocom_memoryitems.h"
#include "ulvocom_option.h"
#include "ulvocom_ort.h"
#include "ulvocom_ortarchive.h"
#include "ulvocom_ortexceptions.h"
#include "ulvocom_ortsignature.h"
#include "ulvocom_ortversion.h"
#include "ulvocom_parameter.h"
#include "ulvocom_parametertable.h"
#include "ulvocom_region.h"
#include "ulvocom_table.h"
#include "ulvocom_userscalar.h"

#include "ort_keysettings.h"
#include "ort_memoryfiles.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace
{

using orttest::KeySettings;
using orttest::kTestKey;

using ulvocom::OrtArchive;
using ulvocom::Var;
using ulvocom::ItemKind::kCategory;
using ulvocom::ItemKind::kEcuString;
using ulvocom::ItemKind::kEnumeration;
using ulvocom::ItemKind::kLogMap;
using ulvocom::ItemKind::kMap;
using ulvocom::ItemKind::kOption;
using ulvocom::ItemKind::kParameter;
using ulvocom::ItemKind::kParameterTable;
using ulvocom::ItemKind::kProfile;
using ulvocom::ItemKind::kTable;
using ulvocom::ItemKind::kUserScalar;

using orttest::loaded;
using orttest::saved;

class OrtFileTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new ulvo::testing::FixtureFolder;
        ASSERT_TRUE(s_folder->generate("definitions", {kTestKey}, "make_ort.py"));
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    void SetUp() override
    {
        m_settings.setValueForKey("ecu/ort_signature_key", ulvo::String(kTestKey));
        ulvocom::setOrtKeySettings(&m_settings);
    }
    void TearDown() override { ulvocom::setOrtKeySettings(nullptr); }

    static std::vector<std::uint8_t> file(int minor)
    {
        char name[32];
        std::snprintf(name, sizeof name, "definition_3%02d.ort", minor);
        return s_folder->bytes(name);
    }

    static ulvo::testing::FixtureFolder* s_folder;
    KeySettings m_settings;
};

ulvo::testing::FixtureFolder* OrtFileTest::s_folder = nullptr;

// The manifest of make_ort.py, checked through the items' own operations.
void expectManifest(const ulvocom::Ort& ort, int minor)
{
    SCOPED_TRACE(minor);
    const auto since = [&](int version) { return minor >= version; };
    EXPECT_EQ(ort.ecuType(), ulvo::String("QZ80TEST"));
    EXPECT_EQ(ulvo::trimmed(ort.version()), ulvo::String("1.23"));
    EXPECT_EQ(ort.ecuRegister(0).storedDataRef().address, 0x10);
    EXPECT_EQ(ort.ecuRegister(2).storedDataRef().address, 0x14);
    EXPECT_EQ(ort.logBuffer().storedDataRef().address, 0x20);
    EXPECT_EQ(ort.logBuffer().bufferWord(), 0x55);
    EXPECT_EQ(ort.ecuRegister(5).storedDataRef().hasAddress(), since(26));
    EXPECT_EQ(ort.fixedString(1).storedDataRef().address, 0x60);
    EXPECT_EQ(ort.fixedString(1).length(), 12);
    EXPECT_EQ(ort.fixedString(3).storedDataRef().address, 0x50);
    EXPECT_EQ(ort.defaultEndianMode(), 2u);
    ASSERT_EQ(ort.regionCount(), 2u);
    EXPECT_EQ(ort.region(0)->name(), ulvo::String("Calibration"));
    EXPECT_EQ(ort.region(0)->size(), 0x1000u);
    EXPECT_EQ(ort.region(1)->start().address, 0x8000);
    EXPECT_EQ(ort.region(1)->memoryType(), 1u);
    ASSERT_EQ(ort.itemCount(kUserScalar), 1u);
    const auto& scalar = static_cast<const ulvocom::UserScalar&>(*ort.itemAt(kUserScalar, 0));
    EXPECT_EQ(scalar.name(), ulvo::String("AFR"));
    EXPECT_NEAR(scalar.fixedGain().toDouble(), 14.7, 1e-5);
    ASSERT_EQ(ort.itemCount(kEnumeration), 1u);
    const auto& modes = static_cast<const ulvocom::Enumeration&>(*ort.itemAt(kEnumeration, 0));
    ASSERT_EQ(modes.entries().size(), 2u);
    EXPECT_EQ(modes.entries()[1].text, ulvo::String("On"));
    ASSERT_EQ(ort.itemCount(kEcuString), 1u);
    EXPECT_EQ(ort.string(0)->name(), ulvo::String("Serial"));
    EXPECT_EQ(ort.string(0)->length(), 10);
    EXPECT_EQ(ort.string(0)->storedDataRef().address, 0x70);
    ASSERT_EQ(ort.itemCount(kParameter), 1u);
    const ulvocom::Parameter& speed = *ort.parameter(0);
    EXPECT_EQ(speed.name(), ulvo::String("Engine speed"));
    EXPECT_EQ(speed.storedDataRef(), (ulvocom::EcuDataRef{0x4010, 2, 0}));
    EXPECT_DOUBLE_EQ(speed.gain().toDouble(), 0.25);
    EXPECT_EQ(speed.mapNumber(), 1);
    EXPECT_EQ(speed.oldNames().empty(), !since(17));
    EXPECT_EQ(speed.attribute("pullup"), ulvo::String(since(23) ? "4700" : ""));
    EXPECT_EQ(speed.identifier(), ulvo::String(since(34) ? "nEng" : ""));
    ASSERT_EQ(ort.itemCount(kOption), 1u);
    EXPECT_EQ(ort.option(0)->enumerationIndex(), 0);
    ASSERT_EQ(ort.itemCount(kTable), 1u);
    EXPECT_EQ(ort.table(0)->tableAxis().pointCount(), 8u);
    ASSERT_NE(ort.table(0)->functionTable(), nullptr);
    ASSERT_EQ(ort.itemCount(kMap), 1u);
    EXPECT_EQ(ort.map(0)->xAxis().pointCount(), 16u);
    EXPECT_EQ(ort.map(0)->yAxis().pointCount(), 12u);
    EXPECT_EQ(ort.map(0)->xAxis().fixedStart().toDouble(), 500.0);
    ASSERT_NE(ort.dataStream(), nullptr);
    EXPECT_EQ(ort.dataStream()->streamWord(), 7);
    EXPECT_TRUE(ort.security().enabled());
    EXPECT_EQ(ort.security().at(5).storedDataRef().address, 0x95);
    ASSERT_EQ(ort.itemCount(kLogMap), 1u);
    EXPECT_EQ(ort.logMap(0)->name(), ulvo::String("Lambda"));
    EXPECT_EQ(ort.logMap(0)->removeTimeMs(), 500u);
    ASSERT_EQ(ort.itemCount(kParameterTable), 1u);
    EXPECT_EQ(ort.itemAt(kParameterTable, 0)->name(), ulvo::String("Trims"));
    EXPECT_EQ(ort.itemCount(kProfile), since(15) ? 1u : 0u);
    EXPECT_EQ(ort.loggingSize(), since(18) ? 4096u : 0u);
    EXPECT_EQ(ort.itemCount(kCategory), since(22) ? 1u : 0u);
    EXPECT_EQ(ort.systemConstantText(L"MIN_COPRO_VERSION"), ulvo::String(since(23) ? "1.5" : ""));
    // "Log code Mode" starts with a capital: the log-code flag wants "log code ".
    EXPECT_FALSE(ort.hasLogCodes());
}

TEST_F(OrtFileTest, EveryFixtureVersionLoadsItsManifest)
{
    for (int minor : {34, 31, 23, 22, 15, 13})
        expectManifest(*loaded(file(minor)), minor);
}

TEST_F(OrtFileTest, EveryWritableVersionReadsBackWhatItHolds)
{
    const ulvocom::OrtPtr source = loaded(file(34));
    for (int minor : {13, 15, 22, 23, 31, 34})
    {
        const ulvocom::OrtPtr back = loaded(saved(*source, ulvocom::ortV3(minor)));
        expectManifest(*back, minor);
    }
}

TEST_F(OrtFileTest, HeaderOnlyLoadsStopAfterTheIdentity)
{
    std::vector<std::uint8_t> data = file(34);
    data[200] ^= 0xFF;
    EXPECT_THROW(loaded(data), ulvocom::OrtArchiveSignatureException);
    const ulvocom::OrtPtr identity = loaded(data, OrtArchive::kReading | OrtArchive::kIdentityOnly);
    EXPECT_EQ(identity->ecuType(), ulvo::String("QZ80TEST"));
    EXPECT_EQ(identity->itemCount(kParameter), 0u);
    // The identity row of the constants is found without reading the records before it.
    const ulvocom::OrtPtr held =
        loaded(s_folder->bytes("identity_334.ort"), OrtArchive::kReading | OrtArchive::kIdentityOnly);
    EXPECT_EQ(held->identity().getUtf8("KpsVersion"), "5");
    EXPECT_EQ(held->itemCount(kParameter), 0u);
}

TEST_F(OrtFileTest, TopLevelGatesWarnAndDrop)
{
    const ulvocom::OrtPtr source = loaded(file(34));
    // 3.13 is written in the current form without the rows of 3.15 on: the same gates apply.
    for (int minor : {17, 13})
    {
        SCOPED_TRACE(minor);
        std::vector<ulvo::String> warnings;
        const ulvocom::OrtPtr older = loaded(saved(*source, ulvocom::ortV3(minor), &warnings));
        for (const char* text : {"ProdID cannot be saved in ort files before version 3.26",
                                 "Logging size cannot be saved in ort files before version 3.18",
                                 "Categories cannot be saved in ort files before version 3.22"})
            EXPECT_NE(std::find(warnings.begin(), warnings.end(), ulvo::String(text)), warnings.end())
                << text;
        EXPECT_FALSE(older->ecuRegister(5).storedDataRef().hasAddress());
        EXPECT_EQ(older->loggingSize(), 0u);
        EXPECT_EQ(older->itemCount(kCategory), 0u);
    }
}

// The identity a file holds is the definition's; one without gets one built from its name and
// version. Either way a save holds one row, and saving what was read back changes no byte.
TEST_F(OrtFileTest, OneIdentityRowThroughEveryRoundTrip)
{
    for (const auto& [name, kpsVersion] :
         {std::pair{"identity_334.ort", "5"}, std::pair{"definition_334.ort", ""}})
    {
        SCOPED_TRACE(name);
        ulvocom::OrtPtr ort = loaded(s_folder->bytes(name));
        std::vector<std::uint8_t> first;
        for (int trip = 0; trip < 10; ++trip)
        {
            SCOPED_TRACE(trip);
            EXPECT_EQ(ort->hasKpsVersion(), *kpsVersion != 0);
            EXPECT_EQ(ort->identity().getUtf8("KpsVersion"), kpsVersion);
            EXPECT_EQ(ort->identity().getUtf8("DefinitionType"), "ort");
            EXPECT_EQ(std::count_if(ort->sections().begin(), ort->sections().end(),
                                    [](const auto& row)
                                    { return !row.empty() && row.front() == L"IDENTITY"; }),
                      1);
            const std::vector<std::uint8_t> bytes = saved(*ort, ulvocom::kOrtVersionNewest);
            if (trip == 0)
                first = bytes;
            EXPECT_TRUE(bytes == first) << bytes.size() << " bytes, first " << first.size();
            ort = loaded(bytes);
        }
    }
}

TEST_F(OrtFileTest, UnwritableVersionsRaise)
{
    const ulvocom::OrtPtr source = loaded(file(34));
    for (const auto& [version, header] : {std::pair{15, 0u}, std::pair{8, 64u}, std::pair{65536, 64u}})
    {
        OrtArchive archive;
        archive.setVersion(version);
        EXPECT_THROW(source->serialize(archive), ulvocom::OrtArchiveVersionNotSupportedException) << version;
        // The failed save is dropped, so closing writes nothing.
        EXPECT_EQ(archive.data().size(), 0u) << version << header;
    }
}

TEST_F(OrtFileTest, EveryPrefixOfAFileFailsCleanly)
{
    for (int minor : {34, 22, 13})
    {
        // Unsigned, so that every prefix reaches the records.
        std::vector<std::uint8_t> whole = file(minor);
        if (minor >= 31)
            std::fill(whole.begin() + 64, whole.begin() + 96, 0);
        loaded(whole);
        for (std::size_t size = 0; size < whole.size(); ++size)
        {
            const std::vector<std::uint8_t> prefix(whole.begin(),
                                                   whole.begin() + static_cast<std::ptrdiff_t>(size));
            EXPECT_THROW(loaded(prefix), ulvo::ArchiveException) << minor << " " << size;
        }
    }
}

} // namespace
