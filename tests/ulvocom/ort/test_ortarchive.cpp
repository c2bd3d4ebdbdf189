// The definition-file archive over files of make_ort.py: headers, signatures, texts, records.
#include "ulvocom_ortarchive.h"
#include "ulvocom_ortexceptions.h"
#include "ulvocom_ortsignature.h"
#include "ulvocom_ortversion.h"
#include "ulvocom_varrecord.h"

#include "ort_keysettings.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace
{

using orttest::KeySettings;
using orttest::kOtherKey;
using orttest::kTestKey;

using ulvocom::OrtArchive;

class OrtHeaderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new ulvo::testing::FixtureFolder;
        ASSERT_TRUE(s_folder->generate("headers", {kTestKey, kOtherKey}, "make_ort.py"));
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

    static std::vector<std::uint8_t> bytes(const char* name) { return s_folder->bytes(name); }
    // The header of the bytes read from memory; the version read.
    static std::int32_t readHeader(const std::vector<std::uint8_t>& data,
                                   std::uint32_t flags = OrtArchive::kReading)
    {
        OrtArchive archive;
        archive.openMemory(data.data(), data.size());
        archive.setFlags(flags);
        archive.readHeader();
        EXPECT_EQ(archive.position(), 64u);
        return archive.version();
    }

    static ulvo::testing::FixtureFolder* s_folder;
    KeySettings m_settings;
};

ulvo::testing::FixtureFolder* OrtHeaderTest::s_folder = nullptr;

TEST(OrtVersionTable, TextsWalkAndRecognition)
{
    EXPECT_STREQ(ulvocom::versionText(0), "ULVO INI File V2.00");
    EXPECT_STREQ(ulvocom::versionText(14), "ULVO INI File V3.13");
    EXPECT_STREQ(ulvocom::versionText(16), "ULVO INI File V3.15");
    EXPECT_STREQ(ulvocom::versionText(35), "ULVO INI File V3.34");
    EXPECT_STREQ(ulvocom::versionText(65536), "ULVO INI File V4.00");
    for (std::int32_t none : {15, -1, -2, 36, 65535, 65537})
        EXPECT_EQ(ulvocom::versionText(none), nullptr) << none;
    EXPECT_EQ(ulvocom::nextVersion(14), 16);
    EXPECT_EQ(ulvocom::nextVersion(15), 16);
    EXPECT_EQ(ulvocom::nextVersion(35), -1);
    EXPECT_EQ(ulvocom::nextVersion(65536), -1);
    int walked = 0;
    for (std::int32_t v = 0; v != -1; v = ulvocom::nextVersion(v))
    {
        const char* text = ulvocom::versionText(v);
        ASSERT_NE(text, nullptr) << v;
        EXPECT_EQ(ulvocom::versionFromHeader(reinterpret_cast<const std::uint8_t*>(text), 19), v);
        ++walked;
    }
    EXPECT_EQ(walked, 35);
    const struct
    {
        const char* header;
        std::int32_t version;
    } cases[] = {
        {"ULVO INI File V3.14", -1},      {"ULVO INI File V4.00", -1},
        {"BRINDLE whatever follows", -2}, {"ULVO INI File V3.07 and 45 other bytes", 8},
        {"ulvo ini file v3.07", -1},      {"ULVO INI File V3.2", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ulvocom::versionFromHeader(reinterpret_cast<const std::uint8_t*>(c.header),
                                             std::strlen(c.header)),
                  c.version)
            << c.header;
}

TEST_F(OrtHeaderTest, OnlyTheFirstNineteenBytesNameTheVersion)
{
    EXPECT_EQ(readHeader(bytes("v334_tail.ort")), 35);
    EXPECT_EQ(readHeader(bytes("v307_tail.ort")), 8);
}

TEST_F(OrtHeaderTest, RefusedHeadersRaiseTheirOwnExceptions)
{
    EXPECT_THROW(readHeader(bytes("brindle.ort")), ulvocom::OrtArchiveBrindleNotSupportedException);
    EXPECT_THROW(readHeader(bytes("short.ort")), ulvo::ArchiveReadFailException);
    EXPECT_THROW(readHeader(bytes("control.ort")), ulvocom::OrtArchiveNotDefinitionException);
    for (const auto& [name, quoted] :
         {std::pair{"v314.ort", "ULVO INI File V3.14"}, std::pair{"v400.ort", "ULVO INI File V4.00"}})
    {
        try
        {
            readHeader(bytes(name));
            ADD_FAILURE() << name;
        }
        catch (const ulvocom::OrtArchiveVersionNotSupportedException& e)
        {
            EXPECT_EQ(e.message(), ulvo::String("ORT file version not supported (") + quoted + ")") << name;
        }
    }
}

// A file that is no definition is not called one of another version, and failures name the file.
TEST_F(OrtHeaderTest, AFileThatIsNoDefinitionAndABadSignatureNameTheFile)
{
    // Bytes a damaged file begins with; the message once quoted them as a version.
    std::vector<std::uint8_t> damaged = {0x2d, 0x00, 0x3b, 0x9c, 0x20, 0x2f, 0x3c, 0x00, 0x30, 0xff};
    damaged.resize(200, 0x41);
    s_folder->write("random.ort", damaged);
    const struct
    {
        const char* name;
        std::string message;
    } cases[] = {
        {"random.ort", "\"" + s_folder->path("random.ort") + "\" is not an ECU definition file."},
        {"control.ort", "\"" + s_folder->path("control.ort") + "\" is not an ECU definition file."},
        {"v335_otherkey.ort", "ORT verification failed: the signature of \"" +
                                  s_folder->path("v335_otherkey.ort") + "\" does not match its contents."},
    };
    for (const auto& c : cases)
    {
        OrtArchive archive(ulvo::fromUtf8(s_folder->path(c.name).c_str()), OrtArchive::kReading);
        try
        {
            archive.readHeader();
            ADD_FAILURE() << c.name;
        }
        catch (const ulvo::ArchiveException& e)
        {
            EXPECT_EQ(e.message().utf8_string(), c.message);
        }
    }
}

TEST_F(OrtHeaderTest, SignedFilesPassAndEveryFlippedByteFails)
{
    EXPECT_EQ(readHeader(bytes("v335_signed.ort")), 35);
    EXPECT_EQ(readHeader(bytes("v331_signed.ort")), 32);
    const std::vector<std::uint8_t> good = bytes("v335_signed.ort");
    for (std::size_t at : {std::size_t{0}, std::size_t{30}, std::size_t{63}, std::size_t{64}, std::size_t{80},
                           std::size_t{95}, std::size_t{96}, good.size() - 1})
    {
        std::vector<std::uint8_t> bad = good;
        bad[at] ^= 0x20;
        if (at < 19)
            continue; // the version text itself: another header
        EXPECT_THROW(readHeader(bad), ulvocom::OrtArchiveSignatureException) << at;
        EXPECT_NO_THROW(readHeader(bad, OrtArchive::kReading | OrtArchive::kIdentityOnly)) << at;
    }
    EXPECT_THROW(readHeader(bytes("v335_otherkey.ort")), ulvocom::OrtArchiveSignatureException);
    m_settings.setValueForKey("ecu/ort_signature_key", ulvo::String(kOtherKey));
    EXPECT_EQ(readHeader(bytes("v335_otherkey.ort")), 35);
    EXPECT_THROW(readHeader(bytes("v335_signed.ort")), ulvocom::OrtArchiveSignatureException);
}

TEST_F(OrtHeaderTest, AZeroFieldLoadsUnsignedAndOlderVersionsAreNeverChecked)
{
    EXPECT_EQ(readHeader(bytes("v334_tail.ort")), 35);
    EXPECT_EQ(readHeader(bytes("v330_junk.ort")), 31);
}

TEST_F(OrtHeaderTest, TheKeyFallsBackToTheBuiltInOneForAnUnreadableSetting)
{
    m_settings.setValueForKey("ecu/ort_signature_key", ulvo::String("not hex"));
    EXPECT_EQ(ulvocom::ortSignatureKey(), ulvocom::defaultOrtSignatureKey());
    ulvocom::setOrtKeySettings(nullptr);
    EXPECT_EQ(ulvocom::ortSignatureKey(), ulvocom::defaultOrtSignatureKey());
}

TEST_F(OrtHeaderTest, FilesAreReadWholeAndWrittenOnClose)
{
    const std::string path = s_folder->path("written.ort");
    {
        OrtArchive archive(ulvo::String(path), OrtArchive::kWriteOnClose);
        archive.setVersion(35);
        archive.writeHeader();
        archive.writeSignatureField();
        std::uint32_t value = 0xA1B2C3D4;
        archive.io(value);
    }
    const std::vector<std::uint8_t> data = s_folder->bytes("written.ort");
    ASSERT_EQ(data.size(), 100u);
    EXPECT_EQ(std::string(data.begin(), data.begin() + 19), "ULVO INI File V3.34");
    EXPECT_EQ(data[19], ' ');
    EXPECT_EQ(data[63], ' ');
    EXPECT_EQ(data[96], 0xD4);
    OrtArchive reader(ulvo::String(path), OrtArchive::kReading);
    reader.readHeader();
    std::uint32_t value = 0;
    reader.setPosition(96);
    reader.io(value);
    EXPECT_EQ(value, 0xA1B2C3D4u);
    EXPECT_THROW(reader.io(value), ulvo::ArchiveReadFailException);

    // A discarded save leaves the old file.
    {
        OrtArchive archive(ulvo::String(path), OrtArchive::kWriteOnClose);
        archive.writeHeader();
        archive.discard();
    }
    EXPECT_EQ(s_folder->bytes("written.ort"), data);
}

TEST(OrtArchiveBytes, WritesBackInPlaceAndRawHeaderKeepsThePosition)
{
    OrtArchive archive;
    const std::uint8_t ten[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    archive.write(ten, 10);
    archive.setPosition(4);
    const std::uint8_t two[2] = {0xEE, 0xFF};
    archive.write(two, 2);
    const std::vector<std::uint8_t> expected{0, 1, 2, 3, 0xEE, 0xFF, 6, 7, 8, 9};
    EXPECT_EQ(std::vector<std::uint8_t>(archive.data().begin(), archive.data().end()), expected);
    EXPECT_EQ(archive.position(), 6u);
    // A jump past the end leaves zeros, not what the grown buffer held before.
    archive.setPosition(5000);
    archive.write(two, 1);
    ASSERT_EQ(archive.data().size(), 5001u);
    EXPECT_EQ(archive.data()[4], 0xEE);
    EXPECT_EQ(std::count(archive.data().begin() + 10, archive.data().begin() + 5000, 0), 4990);
    EXPECT_EQ(archive.data()[5000], 0xEE);
    archive.discard();
    archive.setPosition(0);
    archive.write(ten, 3);
    EXPECT_EQ(archive.data().size(), 3u);

    std::vector<std::uint8_t> file(70, 'x');
    OrtArchive reader;
    reader.openMemory(file.data(), file.size());
    reader.setPosition(66);
    std::vector<std::uint8_t> header;
    reader.rawHeader(header);
    EXPECT_EQ(header.size(), 64u);
    EXPECT_EQ(reader.position(), 66u);
}

class OrtTextTest : public ::testing::Test
{
protected:
    static std::vector<std::uint8_t> written(std::int32_t version,
                                             const std::function<void(OrtArchive&)>& records)
    {
        OrtArchive archive;
        archive.setVersion(version);
        records(archive);
        return {archive.data().begin(), archive.data().end()};
    }
    static void readBack(const std::vector<std::uint8_t>& data, std::int32_t version,
                         const std::function<void(OrtArchive&)>& records)
    {
        OrtArchive archive;
        archive.openMemory(data.data(), data.size());
        archive.setVersion(version);
        records(archive);
        EXPECT_EQ(archive.remaining(), 0u);
    }
};

TEST_F(OrtTextTest, TextFormsOfAnIndependentWriterRead)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("texts", {}, "make_ort.py"));
    const std::vector<std::uint8_t> data = folder.bytes("texts.bin");
    OrtArchive archive;
    archive.openMemory(data.data(), data.size());
    archive.setVersion(23);
    ulvo::String wide, narrow, oem, fixed, utf8;
    archive.io(wide);
    EXPECT_EQ(archive.position(), 5u + 6u);
    archive.io(narrow);
    archive.ioFixedText(oem, 20);
    archive.ioFixedText(fixed, 6);
    archive.setVersion(24);
    archive.io(utf8);
    ulvocom::Var a, b, c = ulvocom::Var::fromDouble(1);
    archive.ioVar(a);
    archive.ioVar(b);
    archive.ioVar(c);
    EXPECT_EQ(wide, ulvo::fromUtf8("A€z"));
    EXPECT_EQ(narrow, ulvo::fromUtf8("Grüße"));
    EXPECT_EQ(oem, ulvo::fromUtf8("Tür½"));
    EXPECT_EQ(fixed, ulvo::String("ABCDEF"));
    EXPECT_EQ(utf8, ulvo::fromUtf8("Ölstand 1 °C"));
    EXPECT_EQ(a.type(), 0x82u);
    EXPECT_EQ(a.signedPayload(), -2);
    EXPECT_EQ(b.type(), ulvocom::Var::kDouble);
    EXPECT_EQ(b.toDouble(), 2.5);
    EXPECT_EQ(c.type(), ulvocom::Var::kUndefined);
    EXPECT_EQ(archive.remaining(), 0u);
}

TEST_F(OrtTextTest, WrittenTextsHoldExactlyTheirBytes)
{
    ulvo::String empty;
    EXPECT_EQ(written(35, [&](OrtArchive& a) { a.io(empty); }), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    ulvo::String text = ulvo::fromUtf8("ä€");
    EXPECT_EQ(written(20, [&](OrtArchive& a) { a.io(text); }),
              (std::vector<std::uint8_t>{2, 0, 0, 0, 0, 0xE4, 0x80}));
    EXPECT_EQ(written(35, [&](OrtArchive& a) { a.io(text); }),
              (std::vector<std::uint8_t>{5, 0, 0, 0, 0xC3, 0xA4, 0xE2, 0x82, 0xAC}));
    // A text that is not plain ASCII is written again over a first try; a surrogate pair makes
    // one Windows-1252 character, so the text ends shorter than its length and nothing of the
    // first try stays behind.
    const wchar_t pair[] = {L'a', wchar_t(0xD83D), wchar_t(0xDE00), L'b', L'c'};
    ulvo::String paired(pair, 5);
    ulvo::String tail("z");
    EXPECT_EQ(written(20, [&](OrtArchive& a) { a.io(paired); }),
              (std::vector<std::uint8_t>{4, 0, 0, 0, 0, 'a', '?', 'b', 'c'}));
    EXPECT_EQ(written(20,
                      [&](OrtArchive& a)
                      {
                          a.io(paired);
                          a.io(tail);
                      }),
              (std::vector<std::uint8_t>{4, 0, 0, 0, 0, 'a', '?', 'b', 'c', 1, 0, 0, 0, 0, 'z'}));
    ulvo::String longText("ABCDEFGHIJKL"), shortText("AB");
    EXPECT_EQ(written(20, [&](OrtArchive& a) { a.ioFixedText(longText, 6); }),
              (std::vector<std::uint8_t>{'A', 'B', 'C', 'D', 'E', 'F'}));
    const std::vector<std::uint8_t> ab = written(20, [&](OrtArchive& a) { a.ioFixedText(shortText, 6); });
    EXPECT_EQ(ab, (std::vector<std::uint8_t>{'A', 'B', 0, 0, 0, 0}));
    ulvo::String back("something");
    readBack(ab, 20, [&](OrtArchive& a) { a.ioFixedText(back, 6); });
    EXPECT_EQ(back, ulvo::String("AB"));
    EXPECT_EQ(written(20, [&](OrtArchive& a) { a.ioPadding(4); }), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST_F(OrtTextTest, ContainersRoundTripAndReplaceWhatTheyHeld)
{
    std::vector<std::uint32_t> three{7, 8, 9};
    std::map<ulvo::String, ulvo::String> noMap;
    std::vector<std::uint8_t> data = written(35, [&](OrtArchive& a) { a.io(three); });
    EXPECT_EQ(data.size(), 16u);
    std::vector<std::uint32_t> five{1, 2, 3, 4, 5};
    readBack(data, 35, [&](OrtArchive& a) { a.io(five); });
    EXPECT_EQ(five, three);
    EXPECT_EQ(written(35, [&](OrtArchive& a) { a.io(noMap); }), (std::vector<std::uint8_t>{0, 0, 0, 0}));

    std::map<ulvo::String, ulvo::String> map{{"b", "2"}, {"a", ulvo::fromUtf8("ü")}};
    std::vector<ulvo::String> names{"x", "", "yz"};
    std::vector<std::uint8_t> blob{1, 2, 3};
    std::pair<std::uint64_t, std::uint64_t> pair{1, ~std::uint64_t{0}};
    for (std::int32_t version : {20, 35})
    {
        data = written(version, [&](OrtArchive& a) { a.io(map), a.io(names), a.io(blob), a.io(pair); });
        std::map<ulvo::String, ulvo::String> mapBack{{"old", "x"}};
        std::vector<ulvo::String> namesBack;
        std::vector<std::uint8_t> blobBack;
        std::pair<std::uint64_t, std::uint64_t> pairBack;
        readBack(data, version,
                 [&](OrtArchive& a) { a.io(mapBack), a.io(namesBack), a.io(blobBack), a.io(pairBack); });
        EXPECT_EQ(mapBack, map);
        EXPECT_EQ(namesBack, names);
        EXPECT_EQ(blobBack, blob);
        EXPECT_EQ(pairBack, pair);
    }
}

TEST_F(OrtTextTest, InflatedCountsFailBeforeAllocating)
{
    const std::vector<std::uint8_t> huge{0xFF, 0xFF, 0xFF, 0xFF, 0, 'a', 'b'};
    for (std::int32_t version : {20, 35})
    {
        ulvo::String text;
        std::vector<ulvo::String> texts;
        std::vector<std::uint32_t> values;
        std::vector<std::uint8_t> bytes;
        std::map<ulvo::String, ulvo::String> map;
        std::vector<ulvocom::FunctionTable::Entry> entries;
        std::vector<ulvocom::Enumeration::Entry> labels;
        const std::vector<std::function<void(OrtArchive&)>> reads{
            [&](OrtArchive& a) { a.io(text); },   [&](OrtArchive& a) { a.io(texts); },
            [&](OrtArchive& a) { a.io(values); }, [&](OrtArchive& a) { a.io(bytes); },
            [&](OrtArchive& a) { a.io(map); },    [&](OrtArchive& a) { a.io(entries); },
            [&](OrtArchive& a) { a.io(labels); },
        };
        for (std::size_t i = 0; i < reads.size(); ++i)
        {
            OrtArchive archive;
            archive.openMemory(huge.data(), huge.size());
            archive.setVersion(version);
            try
            {
                reads[i](archive);
                ADD_FAILURE() << version << " " << i;
            }
            catch (const ulvocom::OrtArchiveCorruptedException& e)
            {
                EXPECT_EQ(e.message(), ulvo::String("Archive appears to be corrupted"));
            }
        }
    }
    // A wide older-form text counts two bytes a unit.
    const std::vector<std::uint8_t> wide{2, 0, 0, 0, 1, 'a', 0, 'b'};
    OrtArchive archive;
    archive.openMemory(wide.data(), wide.size());
    archive.setVersion(20);
    ulvo::String text;
    EXPECT_THROW(archive.io(text), ulvocom::OrtArchiveCorruptedException);
}

TEST_F(OrtTextTest, ComCodesByVersion)
{
    ulvocom::EcuDataRef ref{0x12345678, 4, 7};
    std::vector<std::uint8_t> data = written(35, [&](OrtArchive& a) { a.ioComCode(ref); });
    EXPECT_EQ(data.size(), 10u);
    ulvocom::EcuDataRef back;
    readBack(data, 35, [&](OrtArchive& a) { a.ioComCode(back); });
    EXPECT_EQ(back, ref);

    OrtArchive archive;
    archive.setVersion(32);
    archive.ioComCode(ref);
    EXPECT_EQ(archive.data().size(), 8u);
    ASSERT_EQ(archive.warnings().size(), 1u);
    EXPECT_EQ(archive.warnings()[0],
              ulvo::String("Address extension can't be stored in ORT versions prior to 3.32"));

    OrtArchive old;
    old.setVersion(16);
    EXPECT_THROW(old.ioComCode(ref), ulvo::ArchiveException);
    ulvocom::EcuDataRef twoBytes{0x1A2B, 2, 0};
    data = written(16, [&](OrtArchive& a) { a.ioComCode(twoBytes); });
    EXPECT_EQ(data, (std::vector<std::uint8_t>{0x1A, 0, 0x2B, 0, 1, 0, 1, 0, 1, 0}));
    readBack(data, 16, [&](OrtArchive& a) { a.ioComCode(back); });
    EXPECT_EQ(back, twoBytes);
}

TEST_F(OrtTextTest, RangeValuesBeforeTypedValuesUseMarkers)
{
    using ulvocom::Var;
    struct Case
    {
        std::int32_t version;
        Var value;
        bool maximum;
        Var expected;
    };
    const Case cases[] = {
        {30, Var(), true, Var()},
        {30, Var::fromSigned(0x7fffffff, Var::kI32), true, Var()},
        {30, Var::fromSigned(-2147483647 - 1, Var::kI32), false, Var()},
        {22, Var::fromSigned(-5, Var::kI32), false, Var()},
        {23, Var::fromSigned(-5, Var::kI32), false, Var::fromSigned(-5, Var::kI32)},
        {30, Var::fromDouble(12.9), false, Var::fromSigned(12, Var::kI32)},
        {30, Var::fromDouble(1e12), false, Var()},
        {31, Var::fromDouble(12.9), false, Var::fromDouble(12.9)},
        {31, Var(), true, Var()},
    };
    for (const Case& c : cases)
    {
        Var value = c.value;
        const std::vector<std::uint8_t> data =
            written(c.version, [&](OrtArchive& a) { a.ioRangeValue(value, c.maximum); });
        Var back = Var::fromDouble(99);
        readBack(data, c.version, [&](OrtArchive& a) { a.ioRangeValue(back, c.maximum); });
        EXPECT_EQ(back.type(), c.expected.type()) << c.version << " " << c.value.toDouble();
        EXPECT_EQ(back.payload(), c.expected.payload()) << c.version << " " << c.value.toDouble();
    }
    EXPECT_FLOAT_EQ(ulvocom::toReal4(Var::fromUnsigned(~std::uint64_t{0})), 1.8446744e19f);
    EXPECT_FLOAT_EQ(ulvocom::toReal4(Var::fromSigned(-3, Var::kI32)), -3.0f);
    EXPECT_FLOAT_EQ(ulvocom::toReal4(Var::fromDouble(0.1)), 0.1f);
}

TEST_F(OrtTextTest, EnumerationEntriesBefore332DropRangesWithAWarning)
{
    using ulvocom::Var;
    std::vector<ulvocom::Enumeration::Entry> entries{
        {"low", Var::fromDouble(-2.7), Var()},
        {"band", Var::fromSigned(5, Var::kI32), Var::fromSigned(9, Var::kI32)}};
    OrtArchive archive;
    archive.setVersion(32);
    archive.io(entries);
    ASSERT_EQ(archive.warnings().size(), 1u);
    EXPECT_EQ(archive.warnings()[0],
              ulvo::String("Range based enumerations not supported in ORT versions prior to 3.32"));
    const std::vector<std::uint8_t> data(archive.data().begin(), archive.data().end());
    std::vector<ulvocom::Enumeration::Entry> back;
    readBack(data, 32, [&](OrtArchive& a) { a.io(back); });
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].value.signedPayload(), -2);
    EXPECT_EQ(back[1].rangeEnd.type(), Var::kUndefined);

    const std::vector<std::uint8_t> typed = written(33, [&](OrtArchive& a) { a.io(entries); });
    readBack(typed, 33, [&](OrtArchive& a) { a.io(back); });
    EXPECT_EQ(back[1].rangeEnd.signedPayload(), 9);
    EXPECT_EQ(back[0].value.toDouble(), -2.7);
}

TEST_F(OrtTextTest, ValueRecordFormsAndMasks)
{
    using ulvocom::Var;
    Var i16 = Var::fromSigned(-2, Var::kI16);
    Var u32 = Var::fromUnsigned(7, Var::kU32);
    Var real = Var::fromDouble(-3.7);
    Var wide = Var::fromUnsigned(0x100000005ull);
    Var huge = Var::fromDouble(1e10);
    std::uint64_t mask = 0xFFFFFFFFull;
    const std::vector<std::uint8_t> data = written(35,
                                                   [&](OrtArchive& a)
                                                   {
                                                       i16.serializeRecord(a);
                                                       u32.serializeRecordDouble(a);
                                                       real.serializeRecordInt32(a);
                                                       wide.serializeRecordInt32(a);
                                                       huge.serializeRecordInt32(a);
                                                       ulvocom::serializeRecordMask32(a, mask);
                                                   });
    const std::vector<std::uint8_t> head{0x82, 0, 0xFE, 0xFF};
    ASSERT_EQ(data.size(), 4u + 8 + 4 * 4);
    EXPECT_EQ(std::vector<std::uint8_t>(data.begin(), data.begin() + 4), head);

    Var backI16(0xFFFFull, Var::kU8), backDouble, backReal, backWide, backHuge;
    std::uint64_t backMask = ~0ull;
    readBack(data, 35,
             [&](OrtArchive& a)
             {
                 backI16.serializeRecord(a);
                 backDouble.serializeRecordDouble(a);
                 backReal.serializeRecordInt32(a);
                 backWide.serializeRecordInt32(a);
                 backHuge.serializeRecordInt32(a);
                 ulvocom::serializeRecordMask32(a, backMask);
             });
    EXPECT_TRUE(backI16.type() == Var::kI16 && backI16.signedPayload() == -2);
    EXPECT_TRUE(backDouble.type() == Var::kDouble && backDouble.toDouble() == 7.0);
    EXPECT_TRUE(backReal.type() == Var::kI32 && backReal.signedPayload() == -3);
    EXPECT_EQ(backWide.signedPayload(), 5);
    EXPECT_EQ(backHuge.signedPayload(), -2147483648LL);
    EXPECT_EQ(backMask, 0xFFFFFFFFull);

    // A mask too wide for 32 bits warns only when the archive goes to a file, and is cut.
    std::uint64_t tooWide = 0x1000000FFull;
    EXPECT_TRUE(OrtArchive().warnings().empty());
    OrtArchive memory;
    ulvocom::serializeRecordMask32(memory, tooWide);
    EXPECT_TRUE(memory.warnings().empty());
    OrtArchive file;
    file.setFlags(OrtArchive::kWriteOnClose);
    ulvocom::serializeRecordMask32(file, tooWide);
    ASSERT_EQ(file.warnings().size(), 1u);
    EXPECT_EQ(file.warnings()[0], ulvo::String("bitmask value is to large to be stored in archive"));
    EXPECT_EQ(std::vector<std::uint8_t>(file.data().begin(), file.data().end()),
              (std::vector<std::uint8_t>{0xFF, 0, 0, 0}));
    file.discard();
}

} // namespace
