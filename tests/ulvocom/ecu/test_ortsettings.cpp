// What a definition keeps beside its items: connection protocols, access lists, extension
// sources, the file signature, its own units and the marks of naming Options; in code, through
// a copy and through the definition files.
#include "ort_fixture.h"

#include "ulvocom_ortarchive.h"
#include "ulvocom_ortsignature.h"
#include "ulvocom_ortversion.h"

#include "../../fixtures/fixture_folder.h"
#include "../ort/ort_keysettings.h"

#include "ulvo_storageerror.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace ortsettingstest
{

using ulvocom::OrtConnectionProtocol;
using ulvocom::OrtProtocolReference;

ulvocom::OrtPtr loadedFrom(const std::vector<std::uint8_t>& file)
{
    ulvocom::OrtPtr ort{new ulvocom::Ort};
    ulvocom::OrtArchive archive;
    archive.openMemory(file.data(), file.size());
    archive.setFlags(ulvocom::OrtArchive::kReading);
    ort->serialize(archive);
    return ort;
}

std::vector<std::uint8_t> savedAs(ulvocom::Ort& ort, int minor, std::vector<ulvo::String>* warnings = nullptr)
{
    ulvocom::OrtArchive archive;
    archive.setVersion(ulvocom::ortV3(minor));
    ort.serialize(archive);
    if (warnings)
        *warnings = archive.warnings();
    return {archive.data().begin(), archive.data().end()};
}

// The document example of the units format, written by hand: a relative unit of the predefined
// quantity "speed".
constexpr const char* kUserUnits =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<units><quantity id=\"speed\" name=\"Speed\" override=\"0\">"
    "<unit id=\"speed:m/min\" name=\"Metres / Minute\" unit=\"m/min\" m=\"60\" c=\"0\"/>"
    "<unit id=\"speed:m/h\" name=\"Metres / Hour\" unit=\"m/h\" rel_m=\"60\" rel_c=\"0\" rel=\"m/min\"/>"
    "</quantity></units>";

class DefinitionFileSettings : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new ulvo::testing::FixtureFolder;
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

    // The 3.34 fixture, unsigned, with `units` in place of its empty units text at the end.
    static std::vector<std::uint8_t> withUserUnits(const std::string& units)
    {
        std::vector<std::uint8_t> data = file(34);
        std::fill(data.begin() + 64, data.begin() + 96, 0);
        data.erase(data.end() - 4, data.end());
        const auto length = static_cast<std::uint32_t>(units.size());
        for (int shift = 0; shift < 32; shift += 8)
            data.push_back(static_cast<std::uint8_t>(length >> shift));
        data.insert(data.end(), units.begin(), units.end());
        return data;
    }

    static ulvo::testing::FixtureFolder* s_folder;
    orttest::KeySettings m_settings;
};

ulvo::testing::FixtureFolder* DefinitionFileSettings::s_folder = nullptr;

TEST(EcuDefinitionProtocols, NamedProtocolsAreFoundByExactNameAndFallBackToTheDefinitionsOwn)
{
    ulvocom::Ort ort;
    EXPECT_EQ((OrtProtocolReference{0, 0, 1}), ort.protocol());
    EXPECT_EQ(-1, ort.connectionProtocolIndex(L"CAN"));
    EXPECT_TRUE(ort.connectionProtocol(0).empty());

    ort.setProtocol({1, 64, 2});
    ort.addConnectionProtocol({L"CAN", 3, {L"500k"}, {2, 7, 1}});
    ort.addConnectionProtocol({L"can", 4, {}, {}});
    ort.addConnectionProtocol({L"CAN", 5, {}, {0, 0, 2}});
    struct Case
    {
        const wchar_t* name;
        std::int32_t index;
        OrtProtocolReference reference;
    };
    const Case cases[] = {
        {L"CAN", 0, {2, 7, 1}},
        // An entry without a protocol gives the definition's own.
        {L"can", 1, {1, 64, 2}},
        {L"Can", -1, {1, 64, 2}},
        {L"", -1, {1, 64, 2}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.index, ort.connectionProtocolIndex(c.name)) << c.name;
        EXPECT_EQ(c.reference, ort.protocolReferenceFor(c.name)) << c.name;
    }
    EXPECT_EQ((OrtProtocolReference{0, 0, 2}), ort.connectionProtocol(2));
    EXPECT_TRUE(ort.connectionProtocol(1).empty());
    EXPECT_TRUE(ort.connectionProtocol(-1).empty());
    EXPECT_TRUE(ort.connectionProtocol(3).empty());
    EXPECT_EQ(2, ulvocom::Ort::protocolKind(ort.connectionProtocol(0)));
}

TEST(EcuDefinitionSettings, ACopyKeepsWhatTheFileCarriedButNotItsSignature)
{
    ecutest::OrtFixture f;
    ulvocom::Ort& source = *f.ort;
    source.setProtocol({1, 64, 2});
    source.addConnectionProtocol({L"CAN", 3, {L"500k"}, {2, 7, 1}});
    source.setExtraId(1, 2);
    source.setExtraText(L"header");
    source.setProtocolText(L"second");
    source.setLayoutMode(1);
    source.setMarksFuelMapLinks(true);
    source.accessLists()[1].records().push_back({L"user", L"read"});
    source.addExtension(ulvocom::makeExtensionFileSource(L"/defs/pins.json", "{}"));
    source.units().fromXml(kUserUnits);
    source.buildUnitSystem();
    source.setFileSignature({0xAB});

    const ulvocom::OrtPtr copy(new ulvocom::Ort(source));
    EXPECT_EQ(source.protocol(), copy->protocol());
    EXPECT_EQ(source.connectionProtocols(), copy->connectionProtocols());
    EXPECT_EQ((std::array<std::uint64_t, 2>{1, 2}), copy->extraId());
    EXPECT_EQ(L"header", copy->extraText());
    EXPECT_EQ(L"second", copy->protocolText());
    EXPECT_EQ(1u, copy->layoutMode());
    EXPECT_TRUE(copy->marksFuelMapLinks());
    EXPECT_EQ(source.accessLists(), copy->accessLists());
    ASSERT_EQ(1u, copy->extensions().size());
    EXPECT_EQ(source.extensions()[0], copy->extensions()[0]);
    EXPECT_EQ(1, copy->units().quantityCount());
    EXPECT_EQ(source.sharedUnitSystem(), copy->sharedUnitSystem());
    EXPECT_EQ(0, copy->baseUnits().quantityCount());
    EXPECT_TRUE(source.fileSignature().has_value());
    EXPECT_FALSE(copy->fileSignature().has_value());
}

TEST(EcuDefinitionSettings, ExtensionSourcesAreIdentifiedByTheirPath)
{
    const auto source = ulvocom::makeExtensionFileSource(L"/defs/Z\u00fcndung.json", "{\"timers\":[]}");
    // SHA-256 of the path's UTF-8 bytes, from Python's hashlib.
    EXPECT_EQ("e8b71a7849fcde3a27d28aa53a586df3da5afc7c0d5ee267533a93ab627af425", source->identifier());
    EXPECT_EQ(L"Z\u00fcndung.json", source->fileName());
    EXPECT_EQ(L"/defs/Z\u00fcndung.json", source->displayPath());
    EXPECT_EQ("{\"timers\":[]}", source->content());
    const auto restored = ulvocom::makeExtensionFileSource("kept", L"/moved/pins.json", "{}");
    EXPECT_EQ("kept", restored->identifier());
}

TEST(EcuDefinitionSettings, OptionsThatNameItemsAreMarkedAfterLoadingAndCollectedInTableOrder)
{
    ecutest::OrtFixture f;
    // "boost mode" (index 1) names an earlier item of the walk than "Boost Mode" (index 0).
    f.speed->setNamingOption(1);
    f.boostTarget->setNamingOption(0);
    f.learn->setNamingOption(1);
    f.coolant->setNamingOption(7);
    std::vector<ulvocom::Option*> naming;
    f.ort->collectNamingOptions(naming);
    EXPECT_TRUE(naming.empty());

    f.ort->prepareAfterLoad();
    f.ort->prepareAfterLoad();
    f.ort->collectNamingOptions(naming);
    EXPECT_EQ((std::vector<ulvocom::Option*>{f.boostMode, f.boostModeLower}), naming);

    // An Option no item names stays unmarked.
    ecutest::OrtFixture other;
    other.speed->setNamingOption(1);
    other.ort->prepareAfterLoad();
    EXPECT_FALSE(other.boostMode->isNamingOption());
    EXPECT_TRUE(other.boostModeLower->isNamingOption());
}

TEST_F(DefinitionFileSettings, ProtocolsAccessListsAndTheSignatureComeFromTheFile)
{
    const std::vector<std::uint8_t> signedFile = file(34);
    const ulvocom::OrtPtr current = loadedFrom(signedFile);
    EXPECT_EQ(0, current->connectionProtocolIndex(L"CAN"));
    EXPECT_EQ(3u, current->connectionProtocols()[0].number);
    EXPECT_TRUE(current->protocol().empty());
    ASSERT_EQ(1u, current->accessLists()[0].records().size());
    EXPECT_EQ((ulvocom::AccessControlRecord{L"opaque", L"kept"}), current->accessLists()[0].records()[0]);
    EXPECT_TRUE(current->accessLists()[1].empty());
    ASSERT_TRUE(current->fileSignature().has_value());
    EXPECT_TRUE(
        std::equal(signedFile.begin() + 64, signedFile.begin() + 96, current->fileSignature()->begin()));

    const ulvocom::OrtPtr back = loadedFrom(savedAs(*current, 31));
    EXPECT_EQ(current->accessLists(), back->accessLists());

    // Before 3.24 the file holds only the byte order of the 13-bit protocol, and before 3.31
    // neither access lists nor a signature.
    const ulvocom::OrtPtr old = loadedFrom(file(22));
    EXPECT_EQ((OrtProtocolReference{0, 0, 1}), old->protocol());
    EXPECT_EQ(-1, old->connectionProtocolIndex(L"CAN"));
    EXPECT_TRUE(old->accessLists()[0].empty());
    EXPECT_FALSE(old->fileSignature().has_value());
}

TEST_F(DefinitionFileSettings, TooManyAccessRecordsRefuseTheFile)
{
    std::vector<std::uint8_t> data = file(34);
    std::fill(data.begin() + 64, data.begin() + 96, 0);
    // The first list's count follows the name and the version.
    const std::uint32_t count = ulvocom::AccessControlList::kMaxRecords + 1;
    std::memcpy(data.data() + 96 + 8 + 5, &count, sizeof count);
    // Enough bytes for that many records, so only the cap can refuse them.
    data.resize(data.size() + std::size_t{count} * 8);
    try
    {
        loadedFrom(data);
        FAIL() << "loaded";
    }
    catch (const ulvo::ArchiveException& e)
    {
        EXPECT_EQ(ulvo::String(L"Corrupted access control list"), e.message());
    }
}

TEST_F(DefinitionFileSettings, UserUnitsAreReadIntoTheModelAndJoinTheUnitSystem)
{
    const ulvocom::OrtPtr ort = loadedFrom(withUserUnits(kUserUnits));
    ASSERT_EQ(1, ort->units().quantityCount());
    EXPECT_EQ(L"speed", ort->units().quantityAt(0).id);
    EXPECT_EQ(2, ort->units().quantityAt(0).unitCount());
    ulvo::units::LinearMap map;
    ASSERT_TRUE(ort->unitSystem().convert(ulvo::units::UnitID(L"speed:m/min"),
                                          ulvo::units::UnitID(L"speed:m/h"), map));
    EXPECT_DOUBLE_EQ(60.0, map.m);
    // The predefined units of the quantity stay beside the user's.
    ASSERT_TRUE(ort->unitSystem().convert(ulvo::units::UnitID(L"speed:m/min"),
                                          ulvo::units::UnitID(L"speed:km/h"), map));
    EXPECT_NEAR(0.06, map.m, 1e-12);

    const ulvocom::OrtPtr back = loadedFrom(savedAs(*ort, 34));
    ASSERT_EQ(1, back->units().quantityCount());
    EXPECT_EQ(2, back->units().quantityAt(0).unitCount());
    EXPECT_TRUE(back->unitSystem().findUnit(ulvo::units::UnitID(L"speed:m/h")));

    std::vector<ulvo::String> warnings;
    const ulvocom::OrtPtr dropped = loadedFrom(savedAs(*ort, 32, &warnings));
    EXPECT_EQ(0, dropped->units().quantityCount());
    EXPECT_NE(
        warnings.end(),
        std::find(warnings.begin(), warnings.end(),
                  ulvo::String(L"User defined units can't be stored in ORT file versions prior to 3.33")));
    EXPECT_FALSE(dropped->unitSystem().findUnit(ulvo::units::UnitID(L"speed:m/h")));

    // Without user units nothing is written, and the fixture's empty text stays empty.
    std::vector<std::uint8_t> plain = savedAs(*loadedFrom(file(34)), 34);
    EXPECT_EQ((std::vector<std::uint8_t>{0, 0, 0, 0}),
              std::vector<std::uint8_t>(plain.end() - 4, plain.end()));
}

} // namespace ortsettingstest
