// The fixed-size records of version 3.06 and the carrier of old string records.
#include "ulvocom_legacycomstring.h"
#include "ulvocom_map.h"
#include "ulvocom_option.h"
#include "ulvocom_ort.h"
#include "ulvocom_ortlegacyrecords.h"
#include "ulvocom_parameter.h"
#include "ulvocom_region.h"
#include "ulvocom_table.h"
#include "ulvocom_userscalar.h"

#include "ulvo_storageerror.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using ulvocom::EcuDataRef;
using ulvocom::OrtArchive;
using ulvocom::Var;

std::vector<std::uint8_t> bytesOf(const OrtArchive& archive)
{
    return {archive.data().begin(), archive.data().end()};
}

TEST(OrtLegacyRecords, FixedRecordsOf306HaveTheirSizesAndTerminators)
{
    ulvocom::OrtPtr ort{new ulvocom::Ort};
    ulvocom::Parameter parameter(ort.get(), "Twenty characters ab", EcuDataRef{0x0102, 2, 0});
    parameter.setUnits({"degrees", ""});
    parameter.setMapNumber(9);
    parameter.setUserScalarIndex(2);
    parameter.setMultiplier(Var::fromSigned(1, Var::kI32));
    parameter.setDivisor(Var::fromSigned(4, Var::kI32));
    OrtArchive archive;
    archive.setVersion(7);
    ulvocom::serializeLegacyParameterRecord(archive, parameter);
    const std::vector<std::uint8_t> data = bytesOf(archive);
    ASSERT_EQ(data.size(), 84u);
    EXPECT_EQ(std::string(data.begin(), data.begin() + 19), "Twenty characters a");
    EXPECT_EQ(data[19], 0);
    EXPECT_EQ(std::string(data.begin() + 20, data.begin() + 25), "degre");
    EXPECT_EQ(data[25], 0);
    EXPECT_EQ(data[26], 0x01); // high byte of the address
    EXPECT_EQ(data[28], 0x02);
    float gain = 0;
    std::memcpy(&gain, data.data() + 36, 4);
    EXPECT_EQ(gain, 0.25f);
    EXPECT_EQ((std::vector<std::uint8_t>(data.begin() + 75, data.begin() + 84)),
              (std::vector<std::uint8_t>{0, 0, 0, 9, 0, 2, 0, 0, 0}));

    ulvocom::Table table(ort.get(), "t", EcuDataRef{0x10, 1, 0});
    OrtArchive tables;
    tables.setVersion(7);
    ulvocom::serializeLegacyTableRecord(tables, table);
    const std::vector<std::uint8_t> tableData = bytesOf(tables);
    ASSERT_EQ(tableData.size(), 100u);
    EXPECT_EQ((std::vector<std::uint8_t>(tableData.begin() + 75, tableData.begin() + 78)),
              (std::vector<std::uint8_t>{0, 0, 0}));

    ulvocom::Option wide(ort.get(), "w", EcuDataRef{0x10, 4, 0});
    OrtArchive refused;
    refused.setVersion(7);
    EXPECT_THROW(ulvocom::serializeLegacyOptionRecord(refused, wide), ulvo::ArchiveException);
}

TEST(OrtLegacyRecords, MembersWrite306RecordsOfTheirSizes)
{
    ulvocom::OrtPtr ort{new ulvocom::Ort};
    ulvocom::Map map(ort.get());
    ulvocom::UserScalar scalar(ort.get());
    ulvocom::Region region(ort.get());
    region.assignLegacy(0x100, EcuDataRef{0x4000, 1, 0}, EcuDataRef{0x40FE, 2, 0}, "Twenty characters ab", 2);
    const auto written = [](auto write)
    {
        OrtArchive archive;
        archive.setVersion(7);
        write(archive);
        return bytesOf(archive);
    };
    EXPECT_EQ(written([&](OrtArchive& a) { map.writeLegacyOrt(a); }).size(), 139u);
    EXPECT_EQ(written([&](OrtArchive& a) { scalar.writeOrtV306(a); }).size(), 37u);
    const std::vector<std::uint8_t> data = written([&](OrtArchive& a) { region.writeOrtLegacy(a); });
    ASSERT_EQ(data.size(), 43u);
    // The name keeps 19 characters and its terminator.
    EXPECT_EQ(std::string(data.begin() + 2, data.begin() + 21), "Twenty characters a");
    EXPECT_EQ(data[21], 0);
    EXPECT_EQ(data[42], 2);
}

TEST(OrtLegacyRecords, AComStringCopyKeepsItsLength)
{
    ulvocom::OrtPtr ort{new ulvocom::Ort};
    ulvocom::legacy::ComString text(ort.get(), "S2", EcuDataRef{0x40, 1, 0});
    text.setLength(16);
    const std::unique_ptr<ulvocom::MetaObject> copy = text.clone();
    auto* copied = dynamic_cast<ulvocom::legacy::ComString*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->length(), 16);
    EXPECT_EQ(copied->kind(), ulvocom::ItemKind::kUntabled);
}

} // namespace
