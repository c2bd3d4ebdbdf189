// The HV99 setup binary of display setups built here: the one-screen file byte for byte, texts
// through and without a code page table, colours and identifiers, and a setup with buses,
// sensor objects, links and blobs checked by walking the file.
#include "hv99_setupwriter.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace
{

using Bytes = std::vector<std::uint8_t>;

class Hv99Writer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session.create();
        display = Brindle5::Item::appendItem(session.root(), 23);
    }

    BL5_Item add(BL5_Item parent, std::uint16_t type, const char* name = nullptr)
    {
        BL5_Item item = Brindle5::Item::appendItem(parent, type);
        if (name)
            BL5_setUtf8(item, 1002, name);
        return item;
    }
    template<class T>
    static void set(BL5_Item item, std::uint16_t vid, T value)
    {
        BL5_setValue(item, vid, &value, sizeof value);
    }
    // A link item of `owner` numbered `number` to `target` (keyed by its identifier), declaring
    // `type`, named when `name` is given.
    BL5_Item link(BL5_Item owner, std::uint16_t number, BL5_Item target, std::uint16_t type,
                  const char* name = nullptr)
    {
        BL5_Item reference = BL5_createReference(owner, number, 2005, target);
        set<std::uint16_t>(reference, 1024, type);
        if (name)
            BL5_setUtf8(reference, 1002, name);
        return reference;
    }
    BL5_Item identified(BL5_Item item)
    {
        char text[40];
        std::snprintf(text, sizeof text, "%032X", ++identifiers);
        BL5_setUtf8(item, 2005, text);
        return item;
    }

    ulvo::String path() const { return ulvo::String::FromUTF8(folder.path("setup.hv99").c_str()); }
    Bytes write()
    {
        EXPECT_TRUE(ryn::writeHv99Setup(path(), session));
        std::ifstream in(folder.path("setup.hv99"), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    std::size_t filesInFolder() const
    {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path("")))
            ++count;
        return count;
    }

    static std::uint16_t le16(const Bytes& b, std::size_t at)
    {
        return std::uint16_t(b[at] | b[at + 1] << 8);
    }
    static std::uint32_t le32(const Bytes& b, std::size_t at)
    {
        return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
               std::uint32_t(b[at + 3]) << 24;
    }
    static std::size_t find(const Bytes& file, const Bytes& what, std::size_t from = 0)
    {
        const auto found = std::search(file.begin() + static_cast<std::ptrdiff_t>(from), file.end(),
                                       what.begin(), what.end());
        return found == file.end() ? std::string::npos : static_cast<std::size_t>(found - file.begin());
    }
    // The link word written after the link name `name`.
    static std::optional<std::uint16_t> linkWord(const Bytes& file, const std::string& name)
    {
        Bytes field{0x0F, 0x04, static_cast<std::uint8_t>(name.size() + 1)};
        field.insert(field.end(), name.begin(), name.end());
        field.insert(field.end(), {0x00, 0x40, 0x1F});
        const std::size_t at = find(file, field);
        if (at == std::string::npos)
            return std::nullopt;
        return le16(file, at + field.size());
    }

    ulvo::testing::FixtureFolder folder;
    Brindle5::LegacySession session;
    BL5_Item display = nullptr;
    int identifiers = 0;
};

TEST_F(Hv99Writer, OneScreenGivesTheSmallestFile)
{
    add(display, 105);
    const Bytes expected{
        'H',  'V',  '9', '9', ' ',  'v',  '3', '.', '0',  '0', ' ', 'f', 'i', 'l',
        'e',  0x1A, 37,  0,   0,    0,                                            // outer length
        0x8F, 0,    1,   0,   0x69, 0,    1,   0,   0x6B, 0,   0,   0,   0,   0,  // 143, 105, 107, end
        5,    0,    0,   0,   0x43, 0x04, 3,   0,   0,                            // default bus record
        10,   0,    0,   0,   0x6D, 0,    0,   0,   0x98, 0,   0,   0,   0,   0}; // screen: 109, 152, end
    EXPECT_EQ(write(), expected);
    EXPECT_EQ(filesInFolder(), 1u) << "no work file left";
}

// Two objects carrying one identifier: the storage library's nearest scope decides, not the
// writer's own index.
TEST_F(Hv99Writer, AnIdentifierTwoObjectsCarryResolvesToTheNearest)
{
    BL5_Item scale = identified(add(display, 101, "scale"));
    BL5_Item screen = add(display, 105);
    BL5_Item near = add(screen, 107, "near");
    BL5_Item far = add(display, 107, "far");
    for (BL5_Item sensor : {far, near})
    {
        BL5_setUtf8(sensor, 2005, "SHARED");
        link(sensor, 65, scale, 101);
    }
    link(add(screen, 109), 1, near, 107, "s");
    const Bytes file = write();
    EXPECT_NE(find(file, {'n', 'e', 'a', 'r'}), std::string::npos);
    EXPECT_EQ(find(file, {'f', 'a', 'r'}), std::string::npos);
}

TEST_F(Hv99Writer, WithoutDisplayItemOrScreenNothingIsWritten)
{
    EXPECT_FALSE(ryn::writeHv99Setup(path(), session)) << "a display item without screen";
    BL5_deleteItem(display);
    EXPECT_FALSE(ryn::writeHv99Setup(path(), session)) << "no display item";
    EXPECT_EQ(filesInFolder(), 0u);
}

TEST_F(Hv99Writer, TextsColoursAndIdentifiers)
{
    BL5_Item screen = add(display, 105);
    const char marked[] = "abc\0\3";
    BL5_setValue(screen, 2001, marked, sizeof marked - 1);
    BL5_setUtf8(screen, 2002, "\xC3\xA9");
    BL5_setValue(screen, 2003, "x\xE9\0\7", 4);
    set<std::uint32_t>(screen, 10001, 0x00FF8040);
    BL5_Item element = add(screen, 109);
    BL5_Item sensor = identified(add(display, 107, "S"));
    set<std::uint32_t>(sensor, 1144, 0x04030201);
    link(sensor, 65, identified(add(display, 101, "Scale")), 101);
    link(element, 1, sensor, 107, "s");
    BL5_Item plain = identified(add(display, 107));
    BL5_setUtf8(plain, 1064, "Pic");
    const Bytes picture{7, 7};
    Brindle5::Item(plain).insertData(2, picture.data());
    link(element, 2, plain, 107, "p");
    BL5_Item unscaled = identified(add(display, 107, "U"));
    set<std::uint32_t>(unscaled, 1018, 0x5A5A5A5A);
    link(unscaled, 1, plain, 107);
    link(element, 3, unscaled, 107, "u");
    const Bytes file = write();
    const Bytes own{0xFA, 0x03, 0x5A, 0x5A, 0x5A, 0x5A};
    const std::size_t first = find(file, own);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(find(file, own, first + 1), std::string::npos) << "its values again as its own definition's";
    EXPECT_NE(find(file, {0x10, 0x04, 0, 0, 0xEA, 0x03, 2, 'U', 0}), std::string::npos) << "device type 0";
    EXPECT_NE(find(file, {0x10, 0x04, 17, 0, 0xEA, 0x03, 4,    'P',  'i', 'c', 0,
                          0x2A, 0x04, 2,  0, 0,    0,    0x27, 0x04, 7,   7}),
              std::string::npos)
        << "an object without links: type 17, its 1064 under 1002, its blob";
    EXPECT_NE(find(file, {0xD1, 0x07, 4, 'a', 'b', 'c', 0}), std::string::npos) << "marker dropped";
    EXPECT_NE(find(file, {0xD2, 0x07, 2, 0xE9, 0}), std::string::npos) << "UTF-8 to Windows-1252";
    EXPECT_NE(find(file, {0xD3, 0x07, 4, 'x', 0xE9, 0, 7}), std::string::npos)
        << "an unmarked text as stored";
    EXPECT_NE(find(file, {0x13, 0x04, 0x1F, 0x44}), std::string::npos) << "red 8, green 32, blue 31";
    EXPECT_NE(find(file, {0x77, 0x04, 2, 1, 4, 3}), std::string::npos) << "long identifier b1 b0 b3 b2";
}

TEST_F(Hv99Writer, ACodePageTableMapsEveryText)
{
    Bytes table(648);
    table[0] = 128;
    for (int i = 0; i < 128; ++i)
    {
        const std::uint32_t point = 0x80 + i;
        std::memcpy(&table[8 + 4 * i], &point, 4);
        table[520 + i] = static_cast<std::uint8_t>(point == 0xE9 ? 0x42 : point);
    }
    Brindle5::Item(add(display, 258)).insertData(static_cast<std::uint32_t>(table.size()), table.data());
    BL5_Item screen = add(display, 105);
    BL5_setUtf8(screen, 2001, "\xC3\xA9\xE2\x82\xACx");
    const char broken[] = "a\xC3(b\0\3";
    BL5_setValue(screen, 2002, broken, sizeof broken - 1);
    BL5_setValue(screen, 2003, "\xE9", 2);
    const Bytes file = write();
    EXPECT_NE(find(file, {0xD1, 0x07, 4, 0x42, 0x20, 'x', 0}), std::string::npos)
        << "unknown code point: space";
    EXPECT_NE(find(file, {0xD2, 0x07, 2, 'a', 0}), std::string::npos) << "a broken sequence ends the text";
    EXPECT_NE(find(file, {0xD3, 0x07, 2, 0x42, 0}), std::string::npos)
        << "unmarked text read as Windows-1252";

    table[0] = 127;
    BL5_Item wrong = BL5_getItem(display, 258, 0);
    BL5_deleteValue(wrong, 1063);
    Brindle5::Item(wrong).insertData(static_cast<std::uint32_t>(table.size()), table.data());
    std::filesystem::remove(folder.path("setup.hv99"));
    EXPECT_THROW(ryn::writeHv99Setup(path(), session), std::runtime_error);
    EXPECT_EQ(filesInFolder(), 0u) << "the table is read before the file exists";
}

TEST_F(Hv99Writer, ObjectsLinksAndBlobs)
{
    BL5_Item can = add(display, 143, "Bus0");
    set<std::uint8_t>(can, 1091, 4);
    BL5_Item wide = add(display, 143, "Bus1");
    set<std::uint8_t>(wide, 1091, 255);
    BL5_Item source = identified(add(can, 100, "Src"));
    set<std::uint16_t>(source, 1124, 0x1234);
    BL5_Item other = identified(add(wide, 100, "Src255"));
    set<std::uint16_t>(other, 1029, 7);
    BL5_Item scale = identified(add(display, 101, "Scale"));
    BL5_Item a = identified(add(display, 107, "SensorA"));
    link(a, 65, scale, 101);
    link(a, 1, source, 100, "src");
    BL5_Item b = identified(add(display, 107, "SensorB"));
    link(b, 65, scale, 101);
    link(b, 2, a, 107, "toA");
    BL5_Item doomed = identified(add(display, 101, "Doomed"));
    link(b, 3, doomed, 101, "gone");
    BL5_deleteItem(doomed);
    link(b, 4, other, 100, "to255");

    BL5_Item screen = add(display, 105);
    BL5_Item element = add(screen, 109);
    set<std::uint32_t>(element, 10012, 1);
    link(element, 1, b, 107, "elemB");
    BL5_Item lost = identified(add(display, 107, "Lost"));
    link(element, 2, lost, 107, "elemNone");
    BL5_deleteItem(lost);
    BL5_Item second = add(screen, 109);
    set<std::uint32_t>(second, 10012, 7);
    set<std::uint32_t>(add(screen, 152), 1018, 0x51515151);
    set<std::uint16_t>(BL5_getItem(screen, 152, 0), 1054, 5);
    set<std::uint32_t>(add(screen, 152), 1018, 0x52525252);
    set<std::uint16_t>(BL5_getItem(screen, 152, 1), 1054, 1);
    const Bytes blob0{1, 2, 3};
    const Bytes blob1{9, 8, 7, 6, 5};
    Brindle5::Item(add(display, 199)).insertData(3, blob0.data());
    Brindle5::Item(add(display, 199)).insertData(5, blob1.data());

    const Bytes file = write();
    // Records follow each other and the lengths add up to the outer length.
    ASSERT_EQ(le16(file, 20), 143);
    ASSERT_EQ(le16(file, 22), 2);
    ASSERT_EQ(le16(file, 24), 105);
    ASSERT_EQ(le16(file, 28), 107);
    const std::uint16_t objects = le16(file, 30);
    EXPECT_EQ(objects, 4) << "two bus sources and two sensor objects";
    std::size_t at = 34;
    for (int record = 0; record < 2 + 1 + objects; ++record)
        at += 4 + le32(file, at);
    EXPECT_EQ(at, 20 + le32(file, 16));

    // B: Src 0, Src255 1; A: SensorA 2 (SensorB links to it), SensorB 3.
    EXPECT_EQ(linkWord(file, "elemB"), 3);
    EXPECT_EQ(linkWord(file, "elemNone"), 0x7FFF) << "a placeholder without target";
    EXPECT_EQ(linkWord(file, "src"), 0);
    EXPECT_EQ(linkWord(file, "toA"), 2);
    EXPECT_EQ(linkWord(file, "gone"), 0xFFFF) << "a missing target";
    EXPECT_EQ(linkWord(file, "to255"), 1);

    const std::size_t canObject = find(file, {0x10, 0x04, 19, 0});
    ASSERT_NE(canObject, std::string::npos);
    EXPECT_EQ(find(file, {0x23, 0x04, 0x12, 0x34, 0x65, 0x04, 1}, canObject), canObject + 4 + 7)
        << "short identifier big-endian, bus number 1";
    EXPECT_NE(find(file, {0x10, 0x04, 51, 0}), std::string::npos) << "a source on a bus of kind 255";

    EXPECT_LT(find(file, {0x52, 0x52, 0x52, 0x52}), find(file, {0x51, 0x51, 0x51, 0x51}))
        << "type-152 records by value 1054";

    const std::size_t patched = find(file, {0x1C, 0x27});
    ASSERT_NE(patched, std::string::npos);
    const std::uint32_t offset = le32(file, patched + 2);
    EXPECT_EQ(offset % 4, 0u);
    ASSERT_LE(offset + blob1.size(), file.size());
    EXPECT_EQ(Bytes(file.begin() + offset, file.begin() + offset + 5), blob1);
    EXPECT_EQ(le32(file, find(file, {0x1C, 0x27}, patched + 1) + 2), 7u) << "an index of no blob stays";
}

TEST_F(Hv99Writer, ARingOfSensorObjectsIsRefused)
{
    BL5_Item screen = add(display, 105);
    BL5_Item first = identified(add(display, 107, "One"));
    BL5_Item second = identified(add(display, 107, "Two"));
    link(first, 2, second, 107);
    link(second, 2, first, 107);
    link(add(screen, 109), 1, first, 107, "one");
    try
    {
        ryn::writeHv99Setup(path(), session);
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "Cyclic sensor references in display setup");
    }
    EXPECT_EQ(filesInFolder(), 0u);
}

TEST_F(Hv99Writer, TheTrailerKeepsTheLengthOffMultiplesOf64)
{
    BL5_Item screen = add(display, 105);
    bool padded = false;
    for (int extra = 0; extra < 64; ++extra)
    {
        BL5_setUtf8(screen, 2001, std::string(static_cast<std::size_t>(extra), 'x').c_str());
        const std::uint32_t written = static_cast<std::uint32_t>(write().size());
        ryn::appendHv99Trailer(path(), session);
        std::ifstream in(folder.path("setup.hv99"), std::ios::binary);
        const Bytes file(std::istreambuf_iterator<char>(in), {});
        ASSERT_NE(file.size() % 64, 0u) << extra;
        EXPECT_EQ(le32(file, 11), written);
        const std::uint32_t image = le32(file, written);
        EXPECT_GE(file.size(), written + 4 + image);
        EXPECT_LE(file.size(), written + 4 + image + 1);
        padded = padded || file.size() == written + 4 + image + 1;
        EXPECT_EQ(std::memcmp(&file[written + 4], "BRINDLE", 7), 0) << "the document image follows";
    }
    EXPECT_TRUE(padded) << "one of the lengths needed the extra byte";
}

// The display logger's setup file: display file and trailer in one call, with its result codes.
TEST_F(Hv99Writer, TheDisplayLoggerFileIsTheDisplayFileWithItsTrailer)
{
    add(display, 105);
    const std::uint32_t written = static_cast<std::uint32_t>(write().size());
    ASSERT_EQ(ryn::writePx10SetupFile(session, path()), 0);
    const Bytes file = folder.bytes("setup.hv99");
    EXPECT_EQ(std::memcmp(file.data(), "HV99 v3.00 ", 11), 0) << "the length overwrites the rest";
    EXPECT_EQ(le32(file, 11), written);
    const std::uint32_t image = le32(file, written);
    EXPECT_EQ(std::memcmp(&file[written + 4], "BRINDLE", 7), 0);
    EXPECT_GE(file.size(), written + 4 + image);
    EXPECT_NE(file.size() % 64, 0u);

    Brindle5::LegacySession empty;
    empty.create();
    EXPECT_EQ(ryn::writePx10SetupFile(empty, ulvo::String::FromUTF8(folder.path("none.hv99").c_str())), 14);
    EXPECT_FALSE(std::filesystem::exists(folder.path("none.hv99")));
    EXPECT_EQ(
        ryn::writePx10SetupFile(session, ulvo::String::FromUTF8(folder.path("no/such/dir.hv99").c_str())), 1);
}

} // namespace
