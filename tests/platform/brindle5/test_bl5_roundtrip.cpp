#include "bl5_test_support.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using bl5test::appendChild;
using bl5test::ScopedSession;

std::string bl5TextOf(size_t length)
{
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text += static_cast<char>('a' + i % 26);
    return text;
}

std::string bl5DataOf(size_t length)
{
    std::string data(length, '\0');
    for (size_t i = 0; i < length; ++i)
        data[i] = static_cast<char>((i * 131) >> 3);
    return data;
}

// A tree with a value of every type class, texts at the narrow limits and data of 0 B to 3 MiB.
void buildFixtureTree(BL5_Item root)
{
    bl5test::setNumber<uint8_t>(root, 1113, 1);
    bl5test::setNumber<int8_t>(root, 6000, -5);
    bl5test::setNumber<uint16_t>(root, 8000, 0xBEEF);
    bl5test::setNumber<uint32_t>(root, 10000, 0xDEADBEEF);
    bl5test::setNumber<double>(root, 12000, 3.25);
    bl5test::setNumber<double>(root, 1500, -1e300);
    bl5test::setNumber<uint64_t>(root, 13500, 0x0123456789ABCDEFull);
    EXPECT_EQ(BL5_setValue(root, 1028, "abc", 3), BL5_OK);
    EXPECT_EQ(BL5_setValue(root, 1003, "1.0.0", 5), BL5_OK);
    EXPECT_EQ(BL5_setUtf8(root, 1002, "Grüße, 東京"), BL5_OK);
    EXPECT_EQ(BL5_setUtf16(root, 4000, u"wide ✓ text"), BL5_OK);
    const size_t lengths[] = {0, 1, 253, 254};
    for (size_t length : lengths)
    {
        BL5_Item text = appendChild(root, 20);
        EXPECT_EQ(BL5_setUtf8(text, 2000, bl5TextOf(length).c_str()), BL5_OK) << length;
    }
    const size_t sizes[] = {0, 1, 3u << 20};
    for (size_t size : sizes)
    {
        BL5_Item data = appendChild(root, 30);
        const std::string bytes = bl5DataOf(size);
        BL5_Location location{};
        location.kind = BL5_LOCATION_MEMORY;
        location.size = size;
        location.data = const_cast<char*>(bytes.data());
        EXPECT_EQ(BL5_insertData(data, &location, 0), BL5_OK);
        bl5test::setNumber<uint16_t>(data, 8001, static_cast<uint16_t>(size));
    }
    BL5_Item deep = root;
    for (int level = 0; level < 50; ++level)
        deep = appendChild(deep, static_cast<uint16_t>(1 + level % 3));
    bl5test::setNumber<uint32_t>(deep, 10001, 42);
}

class Bl5RoundTrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        buildFixtureTree(m_source.root());
        m_folder = std::filesystem::temp_directory_path() / ("bl5_roundtrip_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    ScopedSession m_source;
    std::filesystem::path m_folder;
};

TEST_F(Bl5RoundTrip, MemoryImageReopensEqualAndSaveSizeIsExact)
{
    BL5_Location query{};
    const uint64_t size = BL5_saveSize(m_source.get(), &query);
    const std::vector<unsigned char> image = bl5test::saveToMemory(m_source.get());
    EXPECT_EQ(image.size(), size);
    EXPECT_EQ(std::string(image.begin(), image.begin() + 19), std::string("BRINDLE v1.00 file\x1A"));

    std::vector<unsigned char> shortBuffer(size - 1);
    BL5_Location tooSmall{};
    tooSmall.kind = BL5_LOCATION_MEMORY;
    tooSmall.size = shortBuffer.size();
    tooSmall.data = shortBuffer.data();
    EXPECT_EQ(BL5_save(m_source.get(), &tooSmall), BL5_ERR_BUFFER_TOO_SMALL);

    ScopedSession copy;
    ASSERT_EQ(bl5test::openMemory(copy.get(), image), BL5_OK);
    EXPECT_FALSE(BL5_isStreamed(copy.get()));
    bl5test::expectSameTree(m_source.root(), copy.root());
}

TEST_F(Bl5RoundTrip, FileReopensStreamedAndAfterMoveToRam)
{
    const std::string path = (m_folder / "doc.bl5").string();
    ASSERT_EQ(bl5test::savePath(m_source.get(), path), BL5_OK);
    ScopedSession streamed;
    ASSERT_EQ(bl5test::openPath(streamed.get(), path), BL5_OK);
    EXPECT_TRUE(BL5_isStreamed(streamed.get()));
    EXPECT_EQ(BL5_fileType(streamed.get()), BL5_FILE_TYPE_PLAIN);
    bl5test::expectSameTree(m_source.root(), streamed.root());
    ASSERT_EQ(BL5_moveToRam(streamed.get()), BL5_OK);
    EXPECT_FALSE(BL5_isStreamed(streamed.get()));
    std::filesystem::remove(path);
    bl5test::expectSameTree(m_source.root(), streamed.root());
}

TEST_F(Bl5RoundTrip, OpenThroughAnOpenDescriptor)
{
    const std::string path = (m_folder / "fd.bl5").string();
    ASSERT_EQ(bl5test::savePath(m_source.get(), path), BL5_OK);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    BL5_Location location{};
    location.kind = BL5_LOCATION_OPEN_HANDLE;
    location.data = reinterpret_cast<void*>(static_cast<intptr_t>(::fileno(file)));
    ScopedSession copy;
    ASSERT_EQ(BL5_open(copy.get(), &location), BL5_OK);
    std::fclose(file);
    bl5test::expectSameTree(m_source.root(), copy.root());
}

TEST_F(Bl5RoundTrip, TextsKeepTheirFormAndTheNarrowLimitIsEnforced)
{
    BL5_Item root = m_source.root();
    char text[64] = {};
    ASSERT_EQ(BL5_getUtf8(root, 1002, text, sizeof text), static_cast<int>(strlen("Grüße, 東京") + 1));
    EXPECT_STREQ(text, "Grüße, 東京");
    // Marked as UTF-8 after its terminator; plain ASCII needs no mark.
    EXPECT_EQ(BL5_getValueSize(root, 1002), strlen("Grüße, 東京") + 2);
    BL5_Item longest = BL5_getItem(root, 20, 3);
    EXPECT_EQ(BL5_getValueSize(longest, 2000), 255u);
    EXPECT_EQ(BL5_setUtf8(longest, 2000, bl5TextOf(255).c_str()), BL5_ERR_VALUE_TOO_WIDE);
    EXPECT_EQ(BL5_getValueSize(longest, 2000), 255u);
    // Unmarked narrow text reads as Windows-1252.
    ASSERT_EQ(BL5_setValue(root, 2001, "caf\xE9\x80", 6), BL5_OK);
    ASSERT_EQ(BL5_getUtf8(root, 2001, text, sizeof text), 9);
    EXPECT_STREQ(text, "café€");
    char16_t wide[8] = {};
    EXPECT_EQ(BL5_getUtf16(root, 2001, wide, 2), 6);
    EXPECT_EQ(wide[0], 0) << "a short buffer is left alone";
    EXPECT_EQ(BL5_getUtf16(root, 2001, wide, 8), 6);
    EXPECT_EQ(std::u16string(wide), u"café€");
    // A byte the code page leaves undefined must not end the text early.
    ASSERT_EQ(BL5_setValue(root, 2001, "a\x81z", 4), BL5_OK);
    ASSERT_EQ(BL5_getUtf8(root, 2001, text, sizeof text), 5);
    EXPECT_STREQ(text, "a\xC2\x81z");
    EXPECT_EQ(BL5_getUtf8(root, 2999, text, sizeof text), 0);
}

struct TextCase
{
    const char* name;
    std::u16string written;
    // As read back: a lone surrogate cannot be kept and reads as U+FFFD.
    std::u16string read;
    const char* utf8;
};

// UTF-16 written to a wide and a narrow text value reads back the same through both calls.
TEST(Bl5Texts, Utf16TextsReadBackInBothFormsWhateverTheirUnits)
{
    const TextCase cases[] = {
        {"ascii", u"plain 'M0_1' > 100", u"plain 'M0_1' > 100", "plain 'M0_1' > 100"},
        {"latin and cjk", u"Grüße, 東京", u"Grüße, 東京", "Grüße, 東京"},
        {"surrogate pair", u"a\U0001F600b", u"a\U0001F600b",
         "a\xF0\x9F\x98\x80"
         "b"},
        {"lone high surrogate", std::u16string{u'a', char16_t(0xD800), u'b'}, u"a\uFFFDb",
         "a\xEF\xBF\xBD"
         "b"},
        {"lone low surrogate", std::u16string{char16_t(0xDC00), u'z'}, u"\uFFFDz", "\xEF\xBF\xBDz"},
    };
    ScopedSession session;
    const BL5_Item root = session.root();
    for (const TextCase& c : cases)
        for (const uint16_t vid : {uint16_t{4007}, uint16_t{2001}})
        {
            SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(vid));
            ASSERT_EQ(BL5_setUtf16(root, vid, c.written.c_str()), BL5_OK);
            char16_t wide[32] = {};
            ASSERT_EQ(BL5_getUtf16(root, vid, wide, 32), static_cast<int>(c.read.size() + 1));
            EXPECT_EQ(std::u16string(wide), c.read);
            char narrow[64] = {};
            ASSERT_GT(BL5_getUtf8(root, vid, narrow, 64), 0);
            EXPECT_STREQ(narrow, c.utf8);
        }
    // Wide values hold UTF-16LE with a terminator.
    ASSERT_EQ(BL5_setUtf16(root, 4007, u"a\U0001F600"), BL5_OK);
    EXPECT_EQ(bl5test::readAllValue(root, 4007), std::string("a\0\x3D\xD8\x00\xDE\0\0", 8));
    ASSERT_EQ(BL5_setUtf16(root, 4007, cases[3].written.c_str()), BL5_OK);
    EXPECT_EQ(bl5test::readAllValue(root, 4007), std::string("a\0\xFD\xFF"
                                                             "b\0\0\0",
                                                             8));
    // Stored as it came from a file, the lone surrogate is mended on reading.
    ASSERT_EQ(BL5_setValue(root, 4007, "a\0\x00\xD8\0\0", 6), BL5_OK);
    char16_t stored[4] = {};
    ASSERT_EQ(BL5_getUtf16(root, 4007, stored, 4), 3);
    EXPECT_EQ(std::u16string(stored), u"a\uFFFD");
}

struct WidthCase
{
    uint16_t vid;
    uint64_t written;
    uint32_t size;
    int result;
    uint32_t storedSize;
};

class Bl5ValueWidth : public ::testing::TestWithParam<WidthCase>
{
};

TEST_P(Bl5ValueWidth, WiderWritesAreNarrowedOnlyWhenTheValueFits)
{
    const WidthCase& c = GetParam();
    ScopedSession session;
    EXPECT_EQ(BL5_setValue(session.root(), c.vid, &c.written, c.size), c.result);
    EXPECT_EQ(BL5_getValueSize(session.root(), c.vid), c.storedSize);
}

INSTANTIATE_TEST_SUITE_P(Widths, Bl5ValueWidth,
                         ::testing::Values(WidthCase{9999, 1234, 4, BL5_OK, 2},
                                           WidthCase{9999, 0x12345, 4, BL5_ERR_VALUE_TOO_WIDE, 0},
                                           WidthCase{9999, 0xFFFFFFFFull, 4, BL5_OK, 2},
                                           WidthCase{6000, 0x7F, 8, BL5_OK, 1},
                                           WidthCase{6000, 1, 0, BL5_OK, 1},
                                           WidthCase{8000, 1, 1, BL5_ERR_INVALID_ARGUMENT, 0},
                                           WidthCase{12000, 1, 4, BL5_ERR_INVALID_ARGUMENT, 0},
                                           WidthCase{14000, 1, 1, BL5_ERR_UNKNOWN_VID, 0},
                                           WidthCase{999, 1, 1, BL5_ERR_UNKNOWN_VID, 0}));

// Writers that do not look at each answer are checked afterwards by the first failure.
TEST(Bl5Values, TheFirstFailureOfARunOfCallsIsKeptUntilTaken)
{
    ScopedSession session;
    BL5_Item root = session.root();
    EXPECT_EQ(BL5_takeFirstError(session.get()), BL5_OK);
    const std::uint32_t value = 1;
    EXPECT_EQ(BL5_setValue(root, 999, &value, sizeof value), BL5_ERR_UNKNOWN_VID);
    bl5test::setNumber<uint64_t>(root, 13500, 7);
    EXPECT_EQ(BL5_lastError(session.get()), BL5_OK) << "the last call succeeded";
    EXPECT_EQ(BL5_setValue(root, 14000, &value, sizeof value), BL5_ERR_UNKNOWN_VID);
    EXPECT_EQ(BL5_takeFirstError(session.get()), BL5_ERR_UNKNOWN_VID);
    EXPECT_EQ(BL5_takeFirstError(session.get()), BL5_OK) << "taken once";
}

TEST(Bl5Values, ShortBuffersReadNothingAndDataLimitsAreChecked)
{
    ScopedSession session;
    BL5_Item root = session.root();
    bl5test::setNumber<uint64_t>(root, 13500, 0x1122334455667788ull);
    unsigned char buffer[8] = {};
    EXPECT_EQ(BL5_getValue(root, 13500, buffer, 4), 0);
    EXPECT_EQ(BL5_lastError(session.get()), BL5_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(BL5_getValue(root, 13500, buffer, 8), 8);
    EXPECT_EQ(BL5_allocData(root, 0x100000000ull), BL5_ERR_TOO_LARGE);
    EXPECT_EQ(BL5_valueHandle(root, 1063), nullptr);
    ASSERT_EQ(BL5_allocData(root, 16), BL5_OK);
    EXPECT_EQ(bl5test::getNumber<uint32_t>(root, 1066), 16u);
    BL5_Value data = BL5_valueHandle(root, 1063);
    EXPECT_EQ(BL5_writeValue(session.get(), data, 12, "abcd", 4), BL5_OK);
    EXPECT_EQ(BL5_writeValue(session.get(), data, 13, "abcd", 4), BL5_ERR_INVALID_ARGUMENT);
    char tail[4];
    EXPECT_EQ(BL5_readValue(session.get(), data, 12, tail, 4), BL5_OK);
    EXPECT_EQ(std::string(tail, 4), "abcd");
    EXPECT_NE(BL5_readValue(session.get(), data, 14, tail, 4), BL5_OK);
    EXPECT_EQ(BL5_deleteValue(root, 1063), BL5_OK);
    EXPECT_EQ(BL5_valueHandle(root, 1066), nullptr);
}

std::vector<uint16_t> bl5ValueIds(BL5_Item item)
{
    std::vector<uint16_t> vids(static_cast<size_t>(BL5_getValueList(item, nullptr, 0)));
    EXPECT_EQ(BL5_getValueList(item, vids.data(), static_cast<int>(vids.size())),
              static_cast<int>(vids.size()));
    return vids;
}

std::vector<unsigned char> bl5Bytes(const std::string& image)
{
    return std::vector<unsigned char>(image.begin(), image.end());
}

// Values keep the order they were stored in: as read from an image, or as first set. An image
// whose values are not in id order loads and saves unchanged.
TEST(Bl5Values, KeepTheirStoredOrder)
{
    using bl5test::bl5U16;
    using bl5test::bl5U32;
    struct OrderCase
    {
        const char* name;
        std::string content;
        std::vector<uint16_t> vids;
    };
    const OrderCase cases[] = {
        {"descending",
         bl5U16(13500) + std::string(8, '\1') + bl5U16(8000) + bl5U16(2) + bl5U16(1002) +
             std::string(1, '\2') + "a" + std::string(1, '\0') + bl5U16(0),
         {13500, 8000, 1002}},
        {"length apart from its data",
         bl5U16(1066) + bl5U32(3) + bl5U16(10000) + bl5U32(7) + bl5U16(1063) + "xyz" + bl5U16(8001) +
             bl5U16(5) + bl5U16(0),
         {1066, 10000, 1063, 8001}},
        {"data first",
         bl5U16(1066) + bl5U32(2) + bl5U16(1063) + "ab" + bl5U16(8000) + bl5U16(4) + bl5U16(0),
         {1066, 1063, 8000}},
    };
    for (const OrderCase& c : cases)
    {
        const std::vector<unsigned char> image =
            bl5Bytes(bl5test::bl5Image(bl5U16(4) + bl5U16(1) + bl5U16(0) + bl5test::bl5Record(c.content)));
        ScopedSession session;
        ASSERT_EQ(bl5test::openMemory(session.get(), image), BL5_OK) << c.name;
        BL5_Item item = BL5_getItem(session.root(), 4, 0);
        EXPECT_EQ(bl5ValueIds(item), c.vids) << c.name;
        for (size_t i = 0; i < c.vids.size(); ++i)
            EXPECT_EQ(BL5_getValueListItem(item, static_cast<int>(i)), c.vids[i]) << c.name;
        EXPECT_EQ(bl5test::saveToMemory(session.get()), image) << c.name << ": load then save";
    }
}

// Setting stores the caller's bytes as they are: they may be the item's own, in the room its values
// are about to leave.
TEST(Bl5Values, BytesTheItemHoldsCanBeSetAgain)
{
    ScopedSession session;
    BL5_Item item = appendChild(session.root(), 7);
    bl5test::setNumber<uint64_t>(item, 13500, 0x0102030405060708);
    bl5test::setNumber<uint32_t>(item, 10000, 2);
    bl5test::setNumber<uint16_t>(item, 8000, 1);
    BL5_setUtf8(item, 1002, "a name longer than the room of a short text");

    // A fifth value from the first one's bytes: the values move to make room for it.
    ASSERT_EQ(BL5_setValue(item, 12000, BL5_getValuePtr(item, 13500), 8), BL5_OK);
    uint64_t copied = 0;
    ASSERT_EQ(BL5_getValue(item, 12000, &copied, sizeof copied), 8);
    EXPECT_EQ(copied, 0x0102030405060708u);
    // Another value's bytes over an existing one, and a text from the middle of itself.
    ASSERT_EQ(BL5_setValue(item, 10000, BL5_getValuePtr(item, 8000), 2), BL5_ERR_INVALID_ARGUMENT);
    ASSERT_EQ(BL5_setValue(item, 8000, BL5_getValuePtr(item, 13500), 2), BL5_OK);
    uint16_t narrow = 0;
    ASSERT_EQ(BL5_getValue(item, 8000, &narrow, sizeof narrow), 2);
    EXPECT_EQ(narrow, 0x0708);
    const auto* name = static_cast<const char*>(BL5_getValuePtr(item, 1002));
    ASSERT_EQ(BL5_setValue(item, 1002, name + 2, 0), BL5_OK);
    char text[64] = {};
    BL5_getUtf8(item, 1002, text, sizeof text);
    EXPECT_STREQ(text, "name longer than the room of a short text");
}

TEST(Bl5Values, NewValuesGoLastAndEditsKeepThePlace)
{
    ScopedSession session;
    BL5_Item item = appendChild(session.root(), 7);
    bl5test::setNumber<uint64_t>(item, 13500, 3);
    bl5test::setNumber<uint32_t>(item, 10000, 2);
    BL5_allocData(item, 3);
    bl5test::setNumber<uint16_t>(item, 8000, 1);
    BL5_setUtf8(item, 1002, "name");
    const std::vector<uint16_t> stored = {13500, 10000, 1066, 1063, 8000, 1002};
    EXPECT_EQ(bl5ValueIds(item), stored);
    const std::vector<unsigned char> image = bl5test::saveToMemory(session.get());

    bl5test::setNumber<uint32_t>(item, 10000, 2);
    BL5_allocData(item, 3);
    EXPECT_EQ(bl5ValueIds(item), stored) << "a changed value keeps its place";
    // Deleted and set again, as an undo does: back in its place.
    BL5_deleteValue(item, 10000);
    BL5_deleteValue(item, 1063);
    EXPECT_EQ(bl5ValueIds(item), (std::vector<uint16_t>{13500, 8000, 1002}));
    BL5_allocData(item, 3);
    bl5test::setNumber<uint32_t>(item, 10000, 2);
    EXPECT_EQ(bl5test::saveToMemory(session.get()), image);

    BL5_Item copy = appendChild(session.root(), 8);
    bl5test::setNumber<uint16_t>(copy, 8001, 9);
    ASSERT_EQ(BL5_copyValues(item, copy), BL5_OK);
    std::vector<uint16_t> copied = {8001};
    copied.insert(copied.end(), stored.begin(), stored.end());
    EXPECT_EQ(bl5ValueIds(copy), copied);
    EXPECT_EQ(bl5ValueIds(BL5_copyItem(item, session.root())), stored);

    ScopedSession reopened;
    const std::vector<unsigned char> both = bl5test::saveToMemory(session.get());
    ASSERT_EQ(bl5test::openMemory(reopened.get(), both), BL5_OK);
    EXPECT_EQ(bl5ValueIds(BL5_getItem(reopened.root(), 8, 0)), copied);
    EXPECT_EQ(bl5test::saveToMemory(reopened.get()), both);
}

} // namespace
