/*
 * Runs the ryn::kps image reader, builder and setup file checks against the BL5 library and
 * against hand-made bytes. An image saved by a session is read back item by item, and one put
 * together by the builder is opened in a session and saved again. StorageImageItem works as a
 * cursor, values first and then the child groups, so the calls follow the order of the image.
 * kpsSetupFile wraps an image with header, length and CRC, and the defect test then damages single
 * fields.
 */
#include "bl5_test_support.h"
#include "brindle5/bl5_storageimage.h"

namespace
{

using bl5test::appendChild;
using bl5test::ScopedSession;

TEST(Bl5StorageImage, LibraryImagesReadFrontToBack)
{
    ScopedSession session;
    BL5_Item root = session.root();
    bl5test::setNumber<uint16_t>(root, 8036, 0);
    BL5_setUtf8(root, 2032, "Logger ü");
    for (int run = 0; run < 3; ++run)
    {
        BL5_Item item = appendChild(root, 110);
        bl5test::setNumber<uint16_t>(item, 1041, static_cast<uint16_t>(run + 1));
        bl5test::setNumber<uint64_t>(item, 13524, 1000u * run);
    }
    BL5_Item data = appendChild(root, 111);
    BL5_allocData(data, 5);
    const std::vector<unsigned char> image = bl5test::saveToMemory(session.get());

    ryn::kps::StorageImage reader;
    ASSERT_EQ(reader.open(image.data(), image.size()), 0);
    ryn::kps::StorageImageItem top;
    ASSERT_TRUE(reader.rootItem(top));
    ryn::kps::StorageValue value;
    ASSERT_TRUE(top.nextValue(value)) << "values come in the order they were set";
    EXPECT_EQ(value.vid, 8036);
    EXPECT_EQ(value.u32(), 0u) << "typed views check the size";
    ASSERT_TRUE(top.nextValue(value));
    char text[64];
    // The stored text carries its terminating zero and the count includes it: 6 letters, a space
    // and two bytes for the ü make 9, so 10 is expected.
    EXPECT_EQ(ryn::kps::readText(value, text), strlen("Logger ü") + 1);
    EXPECT_STREQ(text, "Logger ü");
    EXPECT_FALSE(top.nextValue(value));
    for (uint16_t run = 0; run < 3; ++run)
    {
        ryn::kps::StorageImageItem child;
        ASSERT_TRUE(top.nextChild(110, child));
        EXPECT_EQ(child.index(), run);
        ASSERT_TRUE(child.nextValue(value));
        EXPECT_EQ(value.u16(), run + 1);
        ASSERT_TRUE(child.nextValue(value));
        EXPECT_EQ(value.u64(), 1000u * run);
    }
    ryn::kps::StorageImageItem dataItem;
    ASSERT_TRUE(top.nextChild(111, dataItem));
    ASSERT_TRUE(dataItem.nextValue(value));
    // 1066 has to come before 1063, because the reader takes the size of the data from it. Here
    // that is the 5 given to BL5_allocData.
    EXPECT_EQ(value.vid, 1066);
    ASSERT_TRUE(dataItem.nextValue(value));
    EXPECT_EQ(value.vid, 1063);
    EXPECT_EQ(value.size, 5u);
    EXPECT_EQ(reader.error(), 0);
}

TEST(Bl5StorageImage, BuilderImagesOpenInTheLibrary)
{
    std::vector<unsigned char> nested(4096);
    ryn::kps::StorageImageBuilder builder(nested.data(), nested.size());
    const uint16_t zero = 0;
    ASSERT_TRUE(builder.beginItem(272));
    ASSERT_TRUE(builder.addText(2032, "Logger"));
    ASSERT_TRUE(builder.addValue(8036, &zero, 2));
    for (uint16_t run = 1; run <= 2; ++run)
    {
        // The types go in alternately as 110, 5, 110, 5. The finished image still has to hold them
        // as two groups, since the session counts two of each and saves the same bytes.
        ASSERT_TRUE(builder.beginItem(110));
        ASSERT_TRUE(builder.addValue(1041, &run, 2));
        ASSERT_TRUE(builder.endItem());
        ASSERT_TRUE(builder.beginItem(5));
        ASSERT_TRUE(builder.endItem());
    }
    EXPECT_FALSE(ryn::kps::StorageImageBuilder(nested.data(), 16).addValue(8036, &zero, 4));
    ASSERT_TRUE(builder.endItem());
    std::vector<unsigned char> image(4096);
    size_t length = 0;
    ASSERT_TRUE(ryn::kps::finishImage(builder, image.data(), image.size(), length));
    image.resize(length);

    ScopedSession session;
    ASSERT_EQ(bl5test::openMemory(session.get(), image), BL5_OK);
    BL5_Item list = BL5_getItem(session.root(), 272, 0);
    ASSERT_NE(list, nullptr);
    char text[16];
    BL5_getUtf8(list, 2032, text, sizeof text);
    EXPECT_STREQ(text, "Logger");
    EXPECT_EQ(BL5_getItemCount(list, 110), 2);
    EXPECT_EQ(BL5_getItemCount(list, 5), 2);
    EXPECT_EQ(BL5_getTypeListItem(list, 0), 110);
    EXPECT_EQ(bl5test::getNumber<uint16_t>(BL5_getItem(list, 110, 1), 1041), 2);
    EXPECT_EQ(bl5test::saveToMemory(session.get()), image) << "the library writes the same layout";

    std::vector<unsigned char> small(40);
    EXPECT_FALSE(ryn::kps::finishImage(builder, small.data(), small.size(), length));
}

TEST(Bl5StorageImage, EdgeCasesOfTheReader)
{
    const std::string magic("BRINDLE v1.00 file\x1A", 19);
    ryn::kps::StorageImage reader;
    // The 18 characters and the closing 0x1A make 19 bytes. With one missing the answer is 16,
    // with a wrong one it is 2.
    EXPECT_EQ(reader.open(reinterpret_cast<const unsigned char*>(magic.data()), 18), 16);
    std::string bad = magic + "xxxx";
    bad[3] = 'X';
    EXPECT_EQ(reader.open(reinterpret_cast<const unsigned char*>(bad.data()), bad.size()), 2);
    // The signature alone is enough to open; the absent root record shows up only when rootItem
    // wants it, as error 24.
    ASSERT_EQ(reader.open(reinterpret_cast<const unsigned char*>(magic.data()), 19), 0);
    ryn::kps::StorageImageItem top;
    EXPECT_FALSE(reader.rootItem(top));
    EXPECT_EQ(reader.error(), 24);

    // Without values the cursor starts at the first child group; 1063 without 1066 is empty.
    std::string image = magic;
    const unsigned char rootRecord[] = {16, 0, 0, 0, 7, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0x27, 4, 0, 0, 0, 0};
    image.append(reinterpret_cast<const char*>(rootRecord), sizeof rootRecord);
    ASSERT_EQ(reader.open(reinterpret_cast<const unsigned char*>(image.data()), image.size()), 0);
    ASSERT_TRUE(reader.rootItem(top));
    EXPECT_EQ(top.currentId(), 7);
    ryn::kps::StorageImageItem child;
    ASSERT_TRUE(top.nextChild(7, child));
    ryn::kps::StorageValue value;
    ASSERT_TRUE(child.nextValue(value));
    EXPECT_EQ(value.vid, 1063);
    EXPECT_EQ(value.size, 0u);

    std::string marked(100, 'm');
    marked += std::string("\0\3", 2);
    std::string stored = std::string(1, static_cast<char>(marked.size())) + marked;
    value = {2000, reinterpret_cast<const unsigned char*>(stored.data()),
             static_cast<uint32_t>(stored.size())};
    char text[64];
    // The stored text is longer than the buffer, so all 64 bytes are filled with text and no
    // terminating zero fits. The comparison therefore passes the length.
    EXPECT_EQ(ryn::kps::readText(value, text), 64u);
    EXPECT_EQ(std::string(text, 64), std::string(64, 'm'));
    // The literal is split because a hex escape takes every hex digit that follows, so \x04 would
    // swallow the c, a and f.
    stored = std::string("\x04"
                         "caf\xE9",
                         5);
    value = {2000, reinterpret_cast<const unsigned char*>(stored.data()), 5};
    // No zero is stored this time: c, a, f and the two bytes that E9 becomes make 5. The buffer
    // was full of m before, so the zero ending the text comes from readText.
    EXPECT_EQ(ryn::kps::readText(value, text), 5u);
    EXPECT_STREQ(text, "café");
}

} // namespace

namespace
{

// Lays out 12 header bytes, the image length, the image and its CRC, both numbers with the lowest
// byte first. The CRC covers the image alone, so header and length can be damaged without
// upsetting it. An image of 19 bytes gives 12 + 4 + 19 + 4 = 39.
std::vector<unsigned char> kpsSetupFile(const std::string& image)
{
    std::vector<unsigned char> file(ryn::kps::kSetupFileHeader, ryn::kps::kSetupFileHeader + 12);
    const auto length = static_cast<uint32_t>(image.size());
    for (int i = 0; i < 4; ++i)
        file.push_back(static_cast<unsigned char>(length >> (8 * i)));
    file.insert(file.end(), image.begin(), image.end());
    const uint32_t crc =
        ryn::kps::crc32Final(ryn::kps::crc32Update(ryn::kps::crc32Initial(), image.data(), image.size()));
    for (int i = 0; i < 4; ++i)
        file.push_back(static_cast<unsigned char>(crc >> (8 * i)));
    return file;
}

TEST(Bl5SetupImage, CrcHelpersGiveTheStandardCheckValue)
{
    const char digits[] = "123456789";
    EXPECT_EQ(ryn::kps::crc32Final(ryn::kps::crc32Update(ryn::kps::crc32Initial(), digits, 9)), 0xCBF43926u);
    uint32_t crc = ryn::kps::crc32Initial();
    for (int i = 0; i < 9; ++i)
        crc = ryn::kps::crc32Byte(crc, static_cast<unsigned char>(digits[i]));
    EXPECT_EQ(ryn::kps::crc32Final(crc), 0xCBF43926u) << "byte steps agree with blocks";
}

TEST(Bl5SetupImage, CodesForEveryDefect)
{
    const std::vector<unsigned char> good = kpsSetupFile("BRINDLE image bytes");
    ryn::kps::ImageSpan span;
    ASSERT_EQ(ryn::kps::checkSetupImage(good.data(), good.size(), span), 0);
    EXPECT_EQ(span.offset, 16u);
    EXPECT_EQ(span.length, 19u);

    std::vector<unsigned char> badHeader = good;
    badHeader[11] = '1';
    std::vector<unsigned char> badCrc = good;
    badCrc.back() ^= 0x01;
    std::vector<unsigned char> badLength = good;
    badLength[12] = 20;
    const std::vector<unsigned char> empty = kpsSetupFile("");
    struct Case
    {
        const std::vector<unsigned char>* file;
        std::size_t size;
        int code;
    };
    // An empty image makes the shortest file, 12 + 4 + 0 + 4 = 20 bytes, so 19 is too short. A
    // length of 20 over 19 image bytes and a file cut by one byte both answer 3, not the 4 of a
    // wrong CRC.
    const Case cases[] = {{&good, 19, 1},
                          {&empty, empty.size(), 0},
                          {&badHeader, badHeader.size(), 2},
                          {&badLength, good.size(), 3},
                          {&good, good.size() - 1, 3},
                          {&badCrc, badCrc.size(), 4}};
    for (const Case& c : cases)
        EXPECT_EQ(ryn::kps::checkSetupImage(c.file->data(), c.size, span), c.code) << c.size;
}

} // namespace
