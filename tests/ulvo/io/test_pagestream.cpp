#include "ulvo_pagestream.h"

#include "ulvo_filestream.h"
#include "ulvo_memorystream.h"

#include "../../fixtures/fixture_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace ulvo;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{

constexpr std::uint32_t kData = 2048;
constexpr std::uint32_t kEcc = 64;
constexpr std::uint32_t kPage = kData + kEcc;
constexpr std::uint32_t kPages = 6;
constexpr std::uint32_t kChunks = kData / 256;

class Messages : public ECCStreamMessage
{
public:
    void message(const String& text) override { texts.push_back(toUtf8(text)); }
    std::vector<std::string> texts;
};

// Logger pages with their codes from the independent writer, and the clean data alone.
class EccPageStreamTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new ulvo::testing::FixtureFolder;
        ASSERT_TRUE(
            folder->generate("ecc", {std::to_string(kData), std::to_string(kEcc), std::to_string(kPages)}));
        cleanRaw = folder->bytes("pages.bin");
        data = folder->bytes("pages.data");
    }
    static void TearDownTestSuite() { delete folder; }

    void SetUp() override { ASSERT_EQ(raw.size(), std::size_t(kPage) * kPages); }

    void flipData(std::vector<std::uint8_t>& image, std::uint32_t page, std::uint32_t chunk,
                  unsigned bit) const
    {
        image[std::size_t(page) * kPage + chunk * 256 + bit / 8] ^=
            static_cast<std::uint8_t>(1u << (bit % 8));
    }
    void flipCode(std::vector<std::uint8_t>& image, std::uint32_t page, std::uint32_t chunk,
                  unsigned bit) const
    {
        image[std::size_t(page) * kPage + kData + chunk * 3 + bit / 8] ^=
            static_cast<std::uint8_t>(1u << (bit % 8));
    }

    // Everything the stream delivers, or what it delivered before a read failed.
    static std::vector<std::uint8_t> readAll(EccPageStream& stream, bool& ok)
    {
        std::vector<std::uint8_t> out(stream.dataSize());
        ok = stream.read(out.data(), out.size());
        return out;
    }

    static ulvo::testing::FixtureFolder* folder;
    static std::vector<std::uint8_t> cleanRaw;
    static std::vector<std::uint8_t> data;
    // This test's copy of the pages, to damage at will.
    std::vector<std::uint8_t> raw = cleanRaw;
    Messages messages;
};

ulvo::testing::FixtureFolder* EccPageStreamTest::folder = nullptr;
std::vector<std::uint8_t> EccPageStreamTest::cleanRaw;
std::vector<std::uint8_t> EccPageStreamTest::data;

TEST_F(EccPageStreamTest, CleanPagesFromAFileAreServedWithoutTheirCodes)
{
    TFileStream source(folder->path("pages.bin"), 21);
    EccPageStream stream(source, kData, kEcc, 0, &messages);
    EXPECT_EQ(stream.dataSize(), std::uint64_t(kData) * kPages);
    bool ok = false;
    EXPECT_EQ(readAll(stream, ok), data);
    EXPECT_TRUE(ok);
    EXPECT_THAT(messages.texts, IsEmpty());
}

// Each page carries one flipped bit in every one of its chunks, at a different bit each time.
TEST_F(EccPageStreamTest, SingleBitErrorsInEveryChunkAreRepaired)
{
    for (std::uint32_t page = 0; page < kPages; ++page)
    {
        for (std::uint32_t chunk = 0; chunk < kChunks; ++chunk)
            flipData(raw, page, chunk, (page * 331 + chunk * 257) % 2048);
    }
    TConstMemRefStream source(raw.data(), static_cast<std::int64_t>(raw.size()));
    EccPageStream stream(source, kData, kEcc, raw.size(), &messages);
    bool ok = false;
    EXPECT_EQ(readAll(stream, ok), data);
    EXPECT_TRUE(ok);
    ASSERT_EQ(messages.texts.size(), kPages);
    EXPECT_EQ(messages.texts[3], "Page 3: recovered single bit corruption.");
}

// A damaged code byte in the first chunk does not stop the repair of the chunks after it.
TEST_F(EccPageStreamTest, ADamagedCodeIsReportedAndThePageAccepted)
{
    flipCode(raw, 0, 0, 9);
    flipCode(raw, 2, 3, 23);
    flipData(raw, 2, kChunks - 1, 100);
    TConstMemRefStream source(raw.data(), static_cast<std::int64_t>(raw.size()));
    EccPageStream stream(source, kData, kEcc, 0, &messages);
    bool ok = false;
    EXPECT_EQ(readAll(stream, ok), data);
    EXPECT_TRUE(ok);
    EXPECT_THAT(messages.texts, ElementsAre("Page 0: error-correction bytes damaged, data intact.",
                                            "Page 2: recovered single bit corruption.",
                                            "Page 2: error-correction bytes damaged, data intact."));
}

TEST_F(EccPageStreamTest, AnUncorrectableFirstPageStopsTheStream)
{
    flipData(raw, 0, 4, 10);
    flipData(raw, 0, 4, 11);
    TConstMemRefStream source(raw.data(), static_cast<std::int64_t>(raw.size()));
    EccPageStream stream(source, kData, kEcc, 0, &messages);
    std::uint8_t byte;
    EXPECT_FALSE(stream.read(&byte, 0));
    EXPECT_FALSE(stream.read(&byte, 1));
    EXPECT_EQ(toUtf8(stream.lastError()), "Page 0 corrupted.");
    EXPECT_THAT(messages.texts, ElementsAre("Page 0 corrupted."));
}

// Views hand out repaired page data in place; one across a page boundary is refused without
// losing the position, and reads go on from where the views left off.
TEST_F(EccPageStreamTest, ViewsAndReadsServeTheSameStream)
{
    flipData(raw, 1, 2, 77);
    TConstMemRefStream source(raw.data(), static_cast<std::int64_t>(raw.size()));
    EccPageStream stream(source, kData, kEcc, 0, &messages);
    std::vector<std::uint8_t> out;
    const auto take = [&](const std::uint8_t* view, std::size_t length)
    {
        ASSERT_NE(view, nullptr);
        out.insert(out.end(), view, view + length);
    };
    take(stream.view(kData), kData);
    take(stream.view(100), 100);
    EXPECT_EQ(stream.view(kData), nullptr);
    std::vector<std::uint8_t> rest(kData);
    ASSERT_TRUE(stream.read(rest.data(), rest.size()));
    out.insert(out.end(), rest.begin(), rest.end());
    take(stream.view(kData - 100), kData - 100);
    EXPECT_EQ(out, std::vector<std::uint8_t>(data.begin(), data.begin() + 3 * kData));
    EXPECT_THAT(messages.texts, ElementsAre("Page 1: recovered single bit corruption."));

    flipData(raw, 0, 4, 10);
    flipData(raw, 0, 4, 11);
    TConstMemRefStream refused(raw.data(), static_cast<std::int64_t>(raw.size()));
    EccPageStream broken(refused, kData, kEcc, 0, nullptr);
    EXPECT_EQ(broken.view(1), nullptr);
    std::uint8_t byte;
    EXPECT_FALSE(broken.read(&byte, 1));
}

// The damaged page is delivered as read, except for the chunks that could be repaired.
TEST_F(EccPageStreamTest, AnUncorrectableLaterPageIsReportedAndDelivered)
{
    flipData(raw, 5, 1, 10);
    flipData(raw, 5, 1, 900);
    flipData(raw, 5, 6, 42);
    std::vector<std::uint8_t> expected = data;
    expected[5 * kData + 256 + 1] ^= 1 << 2;
    expected[5 * kData + 256 + 112] ^= 1 << 4;
    TConstMemRefStream source(raw.data(), static_cast<std::int64_t>(raw.size()));
    EccPageStream stream(source, kData, kEcc, 0, &messages);
    bool ok = false;
    EXPECT_EQ(readAll(stream, ok), expected);
    EXPECT_TRUE(ok);
    EXPECT_THAT(messages.texts, ElementsAre("Page 5: multiple bits corrupted, continuing."));
    EXPECT_THAT(toUtf8(stream.lastError()), IsEmpty());
}

TEST_F(EccPageStreamTest, WithoutAListenerDamageAfterTheFirstPageIsAcceptedSilently)
{
    flipData(raw, 1, 0, 3);
    flipData(raw, 2, 0, 3);
    flipData(raw, 2, 0, 4);
    TConstMemRefStream source(raw.data(), static_cast<std::int64_t>(raw.size()));
    EccPageStream stream(source, kData, kEcc, 0, nullptr);
    bool ok = false;
    readAll(stream, ok);
    EXPECT_TRUE(ok);
}

TEST_F(EccPageStreamTest, ReadingOnePageOfDataLeavesTheNextPageUnread)
{
    TConstMemRefStream source(raw.data(), static_cast<std::int64_t>(raw.size()));
    EccPageStream stream(source, kData, kEcc, 0, &messages);
    std::vector<std::uint8_t> first(kData);
    ASSERT_TRUE(stream.read(first.data(), first.size()));
    EXPECT_TRUE(std::equal(first.begin(), first.end(), data.begin()));
    EXPECT_EQ(source.position(), std::int64_t(kPage));
    std::uint8_t next;
    ASSERT_TRUE(stream.read(&next, 1));
    EXPECT_EQ(next, data[kData]);
    EXPECT_EQ(source.position(), std::int64_t(2 * kPage));
}

TEST_F(EccPageStreamTest, WithoutCodesPagesPassUnchecked)
{
    // The same bytes read as pages of 1000 without codes; the last partial page does not count.
    TConstMemRefStream source(raw.data(), static_cast<std::int64_t>(raw.size()));
    EccPageStream stream(source, 1000, 0, 0, &messages);
    EXPECT_EQ(stream.dataSize(), 1000u * (raw.size() / 1000));
    std::vector<std::uint8_t> out(stream.dataSize());
    ASSERT_TRUE(stream.read(out.data(), out.size()));
    EXPECT_TRUE(std::equal(out.begin(), out.end(), raw.begin()));
    std::uint8_t byte;
    EXPECT_THROW(stream.read(&byte, 1), EReadError);
}

TEST_F(EccPageStreamTest, ASourceEndingInsideAPageRaisesItsReadError)
{
    TConstMemRefStream source(raw.data(), kPage + 100);
    EccPageStream stream(source, kData, kEcc, 3 * kPage, &messages);
    EXPECT_EQ(stream.dataSize(), 3u * kData);
    std::vector<std::uint8_t> out(2 * kData);
    EXPECT_THROW(stream.read(out.data(), out.size()), EReadError);
}

TEST(EccPageGeometryTest, PagesThatCannotHoldTheirCodesAreRefused)
{
    TConstMemRefStream source("", 0);
    struct Case
    {
        std::uint32_t data;
        std::uint32_t ecc;
        bool valid;
    };
    const Case cases[] = {
        {0, 0, false},  {0, 3, false},  {300, 6, false}, {512, 5, false},
        {512, 6, true}, {300, 0, true}, {256, 3, true},  {2048, 64, true},
    };
    for (const Case& c : cases)
    {
        if (c.valid)
            EXPECT_NO_THROW(EccPageStream(source, c.data, c.ecc, 0, nullptr)) << c.data << "+" << c.ecc;
        else
            EXPECT_THROW(EccPageStream(source, c.data, c.ecc, 0, nullptr), Exception)
                << c.data << "+" << c.ecc;
    }
}

// What a reader of the stream saw: the bytes, the messages, and how it ended.
struct PageStreamTranscript
{
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> messages;
    std::string end;

    bool operator==(const PageStreamTranscript&) const = default;
};

// Reads views and reads of changing lengths, some across page boundaries, to the end.
PageStreamTranscript readMixed(const std::vector<std::uint8_t>& raw, std::size_t sourceSize, bool ahead)
{
    PageStreamTranscript seen;
    Messages listener;
    TConstMemRefStream source(raw.data(), static_cast<std::int64_t>(sourceSize));
    EccPageStream stream(source, kData, kEcc, raw.size(), &listener);
    if (ahead)
        stream.readAhead();
    const std::size_t lengths[] = {kData, 1000, 3000, 48, kData};
    std::vector<std::uint8_t> buffer(3000);
    std::uint64_t left = stream.dataSize();
    try
    {
        for (std::size_t step = 0; left > 0; ++step)
        {
            const std::size_t length = std::min<std::uint64_t>(lengths[step % 5], left);
            if (step % 5 == 0)
            {
                if (const std::uint8_t* view = stream.view(length))
                {
                    seen.bytes.insert(seen.bytes.end(), view, view + length);
                    left -= length;
                    continue;
                }
            }
            if (!stream.read(buffer.data(), length))
            {
                seen.end = "refused: " + toUtf8(stream.lastError());
                break;
            }
            seen.bytes.insert(seen.bytes.end(), buffer.begin(), buffer.begin() + length);
            left -= length;
        }
    }
    catch (const EReadError& error)
    {
        seen.end = std::string("read error: ") + error.what();
    }
    seen.messages = listener.texts;
    return seen;
}

// Pages loaded ahead on the stream's own thread give what loading them on demand gives: the
// same bytes, messages in the same order, and a refusal or the source's error at the same place.
TEST_F(EccPageStreamTest, ReadingAheadServesWhatReadingOnDemandServes)
{
    // Enough pages for the loading thread to go round its ring several times.
    std::vector<std::uint8_t> tiled;
    for (int copy = 0; copy < 400; ++copy)
        tiled.insert(tiled.end(), raw.begin(), raw.end());
    const std::uint32_t pages = 400 * kPages;
    const auto flip = [&](std::vector<std::uint8_t>& image, std::uint32_t page, std::uint32_t chunk,
                          unsigned bit) {
        image[std::size_t(page) * kPage + chunk * 256 + bit / 8] ^=
            static_cast<std::uint8_t>(1u << (bit % 8));
    };
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::uint32_t, unsigned>> flips;
        std::size_t sourceSize;
        const char* end;
    };
    const Case cases[] = {
        {"clean", {}, tiled.size(), ""},
        {"single flips across groups",
         {{0, 5}, {123, 77}, {124, 1000}, {991, 3}, {992, 2040}, {pages - 1, 9}},
         tiled.size(),
         ""},
        {"damaged later page", {{700, 10}, {700, 11}, {701, 4}}, tiled.size(), ""},
        {"damaged first page", {{0, 10}, {0, 11}}, tiled.size(), "refused: Page 0 corrupted."},
        {"source ends inside a page", {{5, 6}}, std::size_t(kPage) * 1500 + 700, "read error: "},
        {"source ends at a page", {}, std::size_t(kPage) * 1000, "read error: "},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        std::vector<std::uint8_t> image = tiled;
        for (const auto& [page, bit] : test.flips)
            flip(image, page, 1, bit);
        const PageStreamTranscript onDemand = readMixed(image, test.sourceSize, false);
        const PageStreamTranscript ahead = readMixed(image, test.sourceSize, true);
        EXPECT_EQ(ahead.bytes.size(), onDemand.bytes.size());
        EXPECT_EQ(ahead.messages, onDemand.messages);
        EXPECT_EQ(ahead.end, onDemand.end);
        EXPECT_TRUE(ahead == onDemand);
        EXPECT_TRUE(ahead.end.starts_with(test.end)) << ahead.end;
        EXPECT_EQ(ahead.end.empty(), *test.end == 0);
    }
}

// A reader that stops early (a cancel) ends the loading thread, wherever it waits.
TEST_F(EccPageStreamTest, AStreamReadingAheadCanBeDroppedAtAnyPoint)
{
    std::vector<std::uint8_t> tiled;
    for (int copy = 0; copy < 400; ++copy)
        tiled.insert(tiled.end(), raw.begin(), raw.end());
    for (const std::size_t pagesRead : {std::size_t{0}, std::size_t{1}, std::size_t{1500}})
    {
        TConstMemRefStream source(tiled.data(), static_cast<std::int64_t>(tiled.size()));
        EccPageStream stream(source, kData, kEcc, 0, nullptr);
        stream.readAhead();
        std::vector<std::uint8_t> page(kData);
        for (std::size_t i = 0; i < pagesRead; ++i)
            ASSERT_TRUE(stream.read(page.data(), page.size()));
        if (pagesRead > 0)
        {
            EXPECT_TRUE(
                std::equal(page.begin(), page.end(), data.begin() + ((pagesRead - 1) % kPages) * kData));
        }
    }
}

} // namespace
