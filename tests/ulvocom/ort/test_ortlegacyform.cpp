// Definition files 2.00 and 3.00 to 3.12 of make_ort.py: each older version reads as the same
// definition as its 3.13 file, as far as the version holds it; the writable ones (3.06, 3.09 to
// 3.12) write back the bytes they were read from and keep what a newer definition gives them;
// every prefix and a bad count fail cleanly.
#include "ulvocom_datastream.h"
#include "ulvocom_ecustring.h"
#include "ulvocom_enumeration.h"
#include "ulvocom_logmap.h"
#include "ulvocom_map.h"
#include "ulvocom_memoryitems.h"
#include "ulvocom_option.h"
#include "ulvocom_ort.h"
#include "ulvocom_ortexceptions.h"
#include "ulvocom_ortsignature.h"
#include "ulvocom_ortversion.h"
#include "ulvocom_parameter.h"
#include "ulvocom_region.h"
#include "ulvocom_table.h"
#include "ulvocom_userscalar.h"

#include "ulvo_storageerror.h"

#include "ort_keysettings.h"
#include "ort_memoryfiles.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace ortlegacyfiletest
{

using ulvocom::OrtArchive;
using ulvocom::ortV3;
using ulvocom::ItemKind::kEcuString;
using ulvocom::ItemKind::kEnumeration;
using ulvocom::ItemKind::kLogMap;
using ulvocom::ItemKind::kMap;
using ulvocom::ItemKind::kOption;
using ulvocom::ItemKind::kParameter;
using ulvocom::ItemKind::kTable;
using ulvocom::ItemKind::kUserScalar;

using orttest::loaded;
using orttest::saved;

class OrtLegacyFileTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new ulvo::testing::FixtureFolder;
        ASSERT_TRUE(s_folder->generate("old-definitions", {}, "make_ort.py"));
        ASSERT_TRUE(s_folder->generate("definitions", {orttest::kTestKey}, "make_ort.py"));
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    void SetUp() override
    {
        m_settings.setValueForKey("ecu/ort_signature_key", ulvo::String(orttest::kTestKey));
        ulvocom::setOrtKeySettings(&m_settings);
    }
    void TearDown() override { ulvocom::setOrtKeySettings(nullptr); }

    static std::vector<std::uint8_t> file(int minor)
    {
        char name[32];
        std::snprintf(name, sizeof name, "definition_3%02d.ort", minor);
        return s_folder->bytes(name);
    }
    static std::vector<std::uint8_t> file200() { return s_folder->bytes("definition_200.ort"); }

    static ulvo::testing::FixtureFolder* s_folder;
    orttest::KeySettings m_settings;
};

ulvo::testing::FixtureFolder* OrtLegacyFileTest::s_folder = nullptr;

void expectSameValueItem(const ulvocom::ComType& old, const ulvocom::ComType& current, int minor)
{
    SCOPED_TRACE(old.name().ToStdString());
    EXPECT_EQ(old.name(), current.name());
    EXPECT_EQ(old.units().unit, current.units().unit);
    EXPECT_EQ(old.storedDataRef(), current.storedDataRef());
    EXPECT_DOUBLE_EQ(old.gain().toDouble(), current.gain().toDouble());
    EXPECT_DOUBLE_EQ(old.offset().toDouble(), current.offset().toDouble());
    EXPECT_EQ(old.isSigned(), current.isSigned());
    // 3.00 and 3.01 keep no function tables.
    EXPECT_EQ(old.functionTable() != nullptr, minor >= 2 && current.functionTable() != nullptr);
}

void expectSameAxis(const ulvocom::Axis& old, const ulvocom::Axis& current)
{
    EXPECT_EQ(old.pointCount(), current.pointCount());
    EXPECT_EQ(old.flags(), current.flags());
    EXPECT_EQ(old.fixedStart().toDouble(), current.fixedStart().toDouble());
    EXPECT_EQ(old.fixedStep().toDouble(), current.fixedStep().toDouble());
    EXPECT_EQ(old.sourceIndex(), current.sourceIndex());
}

// What version 3.minor holds of the definition, against the same definition read from 3.13.
void expectSameDefinition(const ulvocom::Ort& old, const ulvocom::Ort& current, int minor)
{
    SCOPED_TRACE(minor);
    const auto since = [&](int version) { return minor >= version; };
    EXPECT_EQ(old.ecuType(), current.ecuType());
    EXPECT_EQ(old.version(), current.version());
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(old.ecuRegister(i).storedDataRef(), current.ecuRegister(i).storedDataRef());
    EXPECT_EQ(old.logBuffer().storedDataRef(), current.logBuffer().storedDataRef());
    EXPECT_EQ(old.logBuffer().bufferWord(), current.logBuffer().bufferWord());
    EXPECT_EQ(old.fixedString(0).storedDataRef(), current.fixedString(0).storedDataRef());
    for (std::uint32_t i = 1; i < 4; ++i)
        EXPECT_EQ(old.fixedString(i).storedDataRef().hasAddress(), since(1)) << i;
    if (since(1))
    {
        EXPECT_EQ(old.fixedString(1).storedDataRef(), current.fixedString(1).storedDataRef());
        EXPECT_EQ(old.fixedString(3).storedDataRef(), current.fixedString(3).storedDataRef());
        EXPECT_EQ(old.fixedString(1).length(), current.fixedString(1).length());
    }
    EXPECT_EQ(old.marksFuelMapLinks(), since(2));
    ASSERT_EQ(old.regionCount(), current.regionCount());
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(old.regionCount()); ++i)
    {
        EXPECT_EQ(old.region(i)->name(), current.region(i)->name());
        EXPECT_EQ(old.region(i)->start(), current.region(i)->start());
        EXPECT_EQ(old.region(i)->size(), current.region(i)->size());
        EXPECT_EQ(old.region(i)->memoryType(), current.region(i)->memoryType());
    }
    ASSERT_EQ(old.itemCount(kUserScalar), since(5) ? 1u : 0u);
    if (since(5))
    {
        const auto& scalar = static_cast<const ulvocom::UserScalar&>(*old.itemAt(kUserScalar, 0));
        const auto& reference = static_cast<const ulvocom::UserScalar&>(*current.itemAt(kUserScalar, 0));
        EXPECT_EQ(scalar.name(), reference.name());
        EXPECT_EQ(scalar.unitId().unit, reference.unitId().unit);
        EXPECT_DOUBLE_EQ(scalar.fixedGain().toDouble(), reference.fixedGain().toDouble());
        EXPECT_EQ(scalar.isEnabled(), reference.isEnabled());
    }
    ASSERT_EQ(old.itemCount(kEnumeration), since(9) ? 1u : 0u);
    if (since(9))
    {
        EXPECT_EQ(static_cast<const ulvocom::Enumeration&>(*old.itemAt(kEnumeration, 0)).entries()[1].text,
                  ulvo::String("On"));
    }
    ASSERT_EQ(old.itemCount(kEcuString), since(6) ? 1u : 0u);
    if (since(6))
    {
        EXPECT_EQ(old.string(0)->name(), current.string(0)->name());
        EXPECT_EQ(old.string(0)->storedDataRef(), current.string(0)->storedDataRef());
        EXPECT_EQ(old.string(0)->length(), current.string(0)->length());
    }
    ASSERT_EQ(old.itemCount(kParameter), 1u);
    expectSameValueItem(*old.parameter(0), *current.parameter(0), minor);
    EXPECT_EQ(old.parameter(0)->mapNumber(), current.parameter(0)->mapNumber());
    // Derived from the map's name "Fuel" for 3.06 to 3.11, stored from 3.12, else left unset.
    EXPECT_EQ(old.parameter(0)->parameterFlag(), since(12) ? 0 : since(6) ? 1 : 0);
    ASSERT_EQ(old.itemCount(kOption), 1u);
    expectSameValueItem(*old.option(0), *current.option(0), minor);
    EXPECT_EQ(old.option(0)->enumerationIndex(), since(9) ? 0 : -1);
    ASSERT_EQ(old.itemCount(kTable), 1u);
    expectSameValueItem(*old.table(0), *current.table(0), minor);
    expectSameAxis(old.table(0)->tableAxis(), current.table(0)->tableAxis());
    ASSERT_EQ(old.itemCount(kMap), 1u);
    expectSameValueItem(*old.map(0), *current.map(0), minor);
    expectSameAxis(old.map(0)->xAxis(), current.map(0)->xAxis());
    expectSameAxis(old.map(0)->yAxis(), current.map(0)->yAxis());
    EXPECT_EQ(old.map(0)->yAxis().userScalarIndex(), -1);
    ASSERT_EQ(old.dataStream() != nullptr, since(3));
    if (since(3))
    {
        EXPECT_EQ(old.dataStream()->name(), current.dataStream()->name());
        EXPECT_EQ(old.dataStream()->streamWord(), 7);
        EXPECT_EQ(old.dataStream()->storedDataRef().address, current.dataStream()->storedDataRef().address);
    }
    EXPECT_EQ(old.security().enabled(), since(8));
    if (since(8))
    {
        EXPECT_EQ(old.security().at(5).storedDataRef(), current.security().at(5).storedDataRef());
    }
    ASSERT_EQ(old.itemCount(kLogMap), since(8) ? 1u : 0u);
    if (since(8))
    {
        EXPECT_EQ(old.logMap(0)->name(), current.logMap(0)->name());
        EXPECT_EQ(old.logMap(0)->removeTimeMs(), current.logMap(0)->removeTimeMs());
        EXPECT_EQ(old.logMap(0)->maxPercentChange(), current.logMap(0)->maxPercentChange());
    }
}

TEST_F(OrtLegacyFileTest, EveryOlderVersionReadsAsItsCurrentForm)
{
    const ulvocom::OrtPtr current = loaded(file(13));
    for (int minor = 0; minor <= 12; ++minor)
    {
        const ulvocom::OrtPtr old = loaded(file(minor));
        expectSameDefinition(*old, *current, minor);
        // The record says 3, the enumeration of 3.09 and later makes it 1; 3.00 to 3.03 keep no
        // limits, so the one-byte raw range stands.
        EXPECT_DOUBLE_EQ(old->option(0)->storedMaximum().toDouble(), minor >= 9   ? 1.0
                                                                     : minor >= 4 ? 3.0
                                                                                  : 255.0)
            << minor;
    }
}

TEST_F(OrtLegacyFileTest, FixedRecordsPlaceUserScalarsByVersion)
{
    // The independent writer gives the map and its X axis user scalar 0 where a version keeps
    // them: after the record in 3.05 and 3.06, in its reserved bytes and after the map byte in
    // 3.07 and 3.08.
    for (int minor : {4, 5, 6, 7, 8})
    {
        const ulvocom::OrtPtr ort = loaded(file(minor));
        const std::int32_t expected = minor >= 5 ? 0 : -1;
        EXPECT_EQ(ort->map(0)->userScalarIndex(), expected) << minor;
        EXPECT_EQ(ort->map(0)->xAxis().userScalarIndex(), expected) << minor;
        EXPECT_EQ(ort->map(0)->yAxis().userScalarIndex(), -1) << minor;
        EXPECT_EQ(ort->table(0)->userScalarIndex(), -1) << minor;
    }
}

TEST_F(OrtLegacyFileTest, Version306WritesBackTheBytesItRead)
{
    const std::vector<std::uint8_t> original = file(6);
    const std::vector<std::uint8_t> written = saved(*loaded(original), ortV3(6));
    ASSERT_EQ(written.size(), original.size());
    // The version text comes back padded with a blank where the writer left a NUL.
    constexpr std::ptrdiff_t kAfterIdentity = 64 + 13;
    const auto at =
        std::mismatch(written.begin() + kAfterIdentity, written.end(), original.begin() + kAfterIdentity)
            .first;
    EXPECT_EQ(at, written.end()) << "differs at " << (at - written.begin());
}

TEST_F(OrtLegacyFileTest, WritableOlderVersionsAreStableAcrossSaves)
{
    // From 3.09 the value records take the natural limits of their items on reading, so the
    // first save may differ from the fixture; saving what it reads back must not.
    for (int minor : {6, 9, 10, 11, 12})
    {
        const std::vector<std::uint8_t> first = saved(*loaded(file(minor)), ortV3(minor));
        EXPECT_EQ(saved(*loaded(first), ortV3(minor)), first) << minor;
    }
}

TEST_F(OrtLegacyFileTest, ANewerDefinitionSavedInAnOlderVersionReadsBackWhatItHolds)
{
    const ulvocom::OrtPtr current = loaded(file(13));
    const ulvocom::OrtPtr source = loaded(file(34));
    for (int minor : {6, 9, 10, 11, 12})
    {
        std::vector<ulvo::String> warnings;
        expectSameDefinition(*loaded(saved(*source, ortV3(minor), &warnings)), *current, minor);
        const auto warned = [&](const char* text)
        { return std::find(warnings.begin(), warnings.end(), ulvo::String(text)) != warnings.end(); };
        // The longer records keep their own gates; the top level of these versions has none.
        EXPECT_EQ(warned("Engine speed: Old names cannot be stored in Ort file versions < 3.17"), minor >= 9)
            << minor;
        EXPECT_FALSE(warned("ProdID cannot be saved in ort files before version 3.26")) << minor;
    }
}

template<class T>
void put(std::vector<std::uint8_t>& data, std::ptrdiff_t at, T value)
{
    std::memcpy(data.data() + at, &value, sizeof value);
}

std::ptrdiff_t find(const std::vector<std::uint8_t>& data, const std::string& text)
{
    return std::search(data.begin(), data.end(), text.begin(), text.end()) - data.begin();
}

TEST_F(OrtLegacyFileTest, LogMapValuesAreClampedOnReading)
{
    for (int minor : {8, 11, 13})
    {
        std::vector<std::uint8_t> data = file(minor);
        // The 20-byte name, five 32-bit fields, two doubles, then the percentages and the filter.
        const std::ptrdiff_t record = find(data, "Lambda");
        if (minor < 13)
            put<std::int32_t>(data, record + 28, -5);
        put<std::uint16_t>(data, record + 56, 250);
        put<std::uint32_t>(data, record + 60, 5);
        put<std::uint16_t>(data, record + 64, 300);
        const ulvocom::OrtPtr ort = loaded(data);
        const ulvocom::LogMap& map = *ort->logMap(0);
        EXPECT_EQ(map.siteAccuracyPercent(), 100u) << minor;
        EXPECT_EQ(map.filterType(), 1) << minor;
        EXPECT_EQ(map.filterLimit(), 100u) << minor;
        if (minor < 13)
        {
            EXPECT_EQ(map.removeTimeMs(), 0u) << minor;
        }
    }
}

TEST_F(OrtLegacyFileTest, MapRelationsFollowTheMapNameOnlyWhenLinksAreMarked)
{
    // 3.10: header, identity (13), four old com codes, the log buffer word, four old com codes,
    // the S2 length, the protocol flag and eight counts come before the map-link flag.
    constexpr std::ptrdiff_t kMapLink = 64 + 13 + 40 + 2 + 40 + 2 + 1 + 16;
    const std::vector<std::uint8_t> original = file(10);
    ASSERT_EQ(original[kMapLink], 1);
    std::vector<std::uint8_t> renamed = original;
    renamed[find(renamed, "Fuel") + 3] = 'x';
    std::vector<std::uint8_t> unmarked = original;
    unmarked[kMapLink] = 0;
    for (const auto& [data, relation] :
         {std::pair{original, 1}, std::pair{renamed, 2}, std::pair{unmarked, 0}})
        EXPECT_EQ(loaded(data)->parameter(0)->parameterFlag(), relation);
}

TEST_F(OrtLegacyFileTest, HeaderOnlyReadsStopAfterTheIdentity)
{
    for (const std::vector<std::uint8_t>& data : {file200(), file(0), file(8)})
    {
        const ulvocom::OrtPtr identity = loaded(data, OrtArchive::kReading | OrtArchive::kIdentityOnly);
        EXPECT_EQ(identity->ecuType(), ulvo::String("QZ80TEST"));
        EXPECT_EQ(identity->itemCount(kParameter), 0u);
        EXPECT_EQ(identity->regionCount(), 0u);
    }
}

TEST_F(OrtLegacyFileTest, Version200RecordsBecomeItems)
{
    const ulvocom::OrtPtr ort = loaded(file200());
    EXPECT_EQ(ort->ecuType(), ulvo::String("QZ80TEST"));
    EXPECT_EQ(ulvo::trimmed(ort->version()), ulvo::String("1.23"));
    EXPECT_EQ(ort->ecuRegister(1).storedDataRef(), (ulvocom::EcuDataRef{0x12, 2, 0}));
    EXPECT_EQ(ort->logBuffer().storedDataRef().address, 0x20);
    EXPECT_EQ(ort->logBuffer().bufferWord(), 8);
    EXPECT_EQ(ort->fixedString(1).storedDataRef().address, 0x60);
    EXPECT_EQ(ort->fixedString(1).length(), 8);
    EXPECT_EQ(ort->fixedString(0).storedDataRef().address, 0x40);
    EXPECT_TRUE(ort->marksFuelMapLinks());
    ASSERT_EQ(ort->regionCount(), 1u);
    EXPECT_EQ(ort->region(0)->name(), ulvo::String("Region 1"));
    EXPECT_EQ(ort->region(0)->start().address, 0x1000);
    EXPECT_EQ(ort->region(0)->size(), 0x800u);
    EXPECT_EQ(ort->region(0)->checksumSource().address, 0x17FE);

    ASSERT_EQ(ort->itemCount(kParameter), 1u);
    const ulvocom::Parameter& speed = *ort->parameter(0);
    EXPECT_EQ(speed.name(), ulvo::String("Engine speed"));
    EXPECT_EQ(speed.units().unit, ulvo::String("rpm"));
    EXPECT_EQ(speed.storedDataRef(), (ulvocom::EcuDataRef{0x810, 2, 0}));
    EXPECT_DOUBLE_EQ(speed.gain().toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(speed.offset().toDouble(), -40.0);
    EXPECT_TRUE(speed.isSigned());
    EXPECT_TRUE(speed.isBitField());
    EXPECT_EQ(speed.bitMask(), 0xF0u);
    EXPECT_EQ(speed.radixMode(), 1);
    EXPECT_EQ(speed.mapNumber(), 1);
    EXPECT_EQ(speed.parameterFlag(), 0);
    EXPECT_EQ(speed.userScalarIndex(), -1);
    EXPECT_EQ(speed.functionTable(), nullptr);

    ASSERT_EQ(ort->itemCount(kOption), 1u);
    // A zero gain field means unit gain.
    EXPECT_DOUBLE_EQ(ort->option(0)->gain().toDouble(), 1.0);
    EXPECT_TRUE(ort->option(0)->isReadOnly());

    ASSERT_EQ(ort->itemCount(kMap), 1u);
    const ulvocom::Map& fuel = *ort->map(0);
    EXPECT_EQ(fuel.name(), ulvo::String("Fuel"));
    EXPECT_DOUBLE_EQ(fuel.gain().toDouble(), 3.0 / 256);
    EXPECT_EQ(fuel.xAxis().pointCount(), 16u);
    EXPECT_EQ(fuel.yAxis().pointCount(), 12u);
    EXPECT_EQ(fuel.xAxis().fixedStart().toDouble(), 500.0);
    EXPECT_EQ(fuel.xAxis().fixedStep().toDouble(), 250.0);
    EXPECT_EQ(fuel.xAxis().word2(), 0x1111u);
    EXPECT_EQ(fuel.yAxis().word2(), 0x2222u);
    // Byte 105 = 3 makes both axes table-driven; byte 102 = 200 is no map byte.
    EXPECT_EQ(fuel.xAxis().flags() & 0xFF, 2u);
    EXPECT_EQ(fuel.yAxis().flags() & 0xFF, 2u);
    EXPECT_EQ(fuel.mapByte(), 0);
    EXPECT_EQ(fuel.mapWords()[0], 5u);
    EXPECT_EQ(fuel.mapWords()[1], 6u);

    ASSERT_EQ(ort->itemCount(kTable), 1u);
    const ulvocom::Table& warmUp = *ort->table(0);
    EXPECT_EQ(warmUp.name(), ulvo::String("Warm-up"));
    EXPECT_DOUBLE_EQ(warmUp.gain().toDouble(), 0.5);
    EXPECT_EQ(warmUp.tableAxis().pointCount(), 8u);
    EXPECT_EQ(warmUp.tableAxis().fixedStep().toDouble(), 10.0);
    EXPECT_EQ(warmUp.tableAxis().word2(), 0x1234u);
    EXPECT_EQ(warmUp.tableAxis().flags() & 0xFF, 0u);
    EXPECT_EQ(warmUp.tableAxis().sourceIndex(), -1);
}

TEST_F(OrtLegacyFileTest, Version200RefusesNegativeCountsAndBadRegions)
{
    // The counts lie 62 bytes after the header, the region length 6 bytes into them.
    constexpr std::size_t kCounts = 64 + 62;
    std::vector<std::uint8_t> negative = file200();
    negative[kCounts + 3] = 0x80;
    EXPECT_THROW(loaded(negative), ulvo::ArchiveReadFailException);
    std::vector<std::uint8_t> emptyRegion = file200();
    emptyRegion[kCounts + 6] = emptyRegion[kCounts + 7] = 0;
    EXPECT_THROW(loaded(emptyRegion), ulvocom::OrtArchiveCorruptedException);
}

TEST_F(OrtLegacyFileTest, OlderVersionsStillRefuseToBeWrittenWhereNoWriterExists)
{
    const ulvocom::OrtPtr source = loaded(file(34));
    for (std::int32_t version : {ulvocom::kOrtVersion200, ortV3(0), ortV3(5), ortV3(7), ortV3(8)})
    {
        OrtArchive archive;
        archive.setVersion(version);
        EXPECT_THROW(source->serialize(archive), ulvocom::OrtArchiveVersionNotSupportedException) << version;
    }
}

TEST_F(OrtLegacyFileTest, EveryPrefixOfAnOlderFileFailsCleanly)
{
    std::vector<std::vector<std::uint8_t>> files{file200()};
    for (int minor : {0, 3, 6, 8, 11})
        files.push_back(file(minor));
    for (const std::vector<std::uint8_t>& whole : files)
    {
        loaded(whole);
        for (std::size_t size = 0; size < whole.size(); ++size)
        {
            const std::vector<std::uint8_t> prefix(whole.begin(),
                                                   whole.begin() + static_cast<std::ptrdiff_t>(size));
            EXPECT_THROW(loaded(prefix), ulvo::ArchiveException) << whole.size() << " " << size;
        }
    }
}

} // namespace ortlegacyfiletest
