/*
 * Builds RK99 card images byte by byte, converts them with RK99CardReader and checks channel data,
 * times and markers in the output. Card holds the parts of an image and assembles them with the
 * header pointers that lead to each section; frame and lmark append samples and markers to its
 * data. A test fills in the Card, takes its image and hands it to runRk99, which writes card.img
 * and converts it. Because the pointers are computed on assembly, tests of bad headers patch the
 * finished image instead.
 */
#include "legacy_fixtures.h"
#include "legacy_rk99cardreader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace
{

using legacyfix::Bytes;
using rawlog::Readback;

// Channels 0 (1-byte), 1 and 2 (2-byte); slots 0, 1 | 2 | (two ticks); frame size 5.
struct Card
{
    // 255 ends a tick; other values are channel numbers and index widths, where 1 means one byte
    // and 0 two. The frame size must be the sum over the slots, here 1 + 2 + 2 = 5, so a test that
    // changes the slots has to set it too.
    Bytes slots{0, 1, 255, 2, 255};
    std::vector<std::uint8_t> widths{1, 0, 0};
    std::uint8_t multiplier = 0;
    std::uint16_t frameSize = 5;
    bool layout43 = true;
    bool compress = true;
    Bytes data;

    Bytes image() const { return image(legacyfix::setupDocument(3, {{"c0", 0}, {"c1", 0}, {"c2", 0}})); }
    Bytes image(const Bytes& document) const
    {
        Bytes out;
        rawlog::putText(out, "RK99 CARD IMAGE 001");
        out.resize(45, 0);
        // This character selects the layout: with '3' the data pointer is at byte 43, with '1' at
        // byte 41.
        out[6] = layout43 ? 0x33 : 0x31;
        // Header pointers are 16-bit and big-endian. Each is written just before its section is
        // appended, when the size of the image is the section's start.
        const auto be = [&](std::size_t at, std::size_t value)
        {
            out[at] = static_cast<std::uint8_t>(value >> 8);
            out[at + 1] = static_cast<std::uint8_t>(value);
        };
        be(21, frameSize);
        // The channel count comes directly after the 45 header bytes, and the width flags follow
        // it.
        be(29, 45);
        out.push_back(static_cast<std::uint8_t>(widths.size()));
        be(33, out.size());
        out.insert(out.end(), widths.begin(), widths.end());
        be(35, out.size());
        out.push_back(multiplier);
        be(37, out.size());
        out.insert(out.end(), slots.begin(), slots.end());
        be(39, out.size());
        legacyfix::append(out, compress ? legacyfix::compressed(document) : document);
        be(layout43 ? 43 : 41, out.size());
        legacyfix::append(out, data);
        return out;
    }
};

struct Rk99Run
{
    bool ok = false;
    std::vector<std::string> messages;
    bool has(const std::string& text) const
    {
        return std::any_of(messages.begin(), messages.end(),
                           [&](const std::string& m) { return m.find(text) != std::string::npos; });
    }
};

Rk99Run runRk99(const rawlog::Scratch& scratch, const Bytes& image)
{
    scratch.write("card.img", image);
    ryn::legacy::RK99CardReader reader;
    Rk99Run run;
    reader.statusSignal.connect([&](const ulvo::String& m) { run.messages.push_back(ulvo::toUtf8(m)); });
    run.ok = reader.convert(scratch.wide("card.img"), scratch.wide("out.vmf"));
    return run;
}

// Matches the default Card only: one byte and two two-byte samples. The tag after the frame is
// left to the caller.
void frame(Bytes& data, std::uint8_t c0, std::uint16_t c1, std::uint16_t c2)
{
    data.push_back(c0);
    rawlog::putBe(data, c1, 2);
    rawlog::putBe(data, c2, 2);
}

// Five letters and eight bytes: the type, then date and time as decimal digits packed two to a
// byte. 0x24 means 24, not 36, and the last byte, 0x99, is 99 hundredths of a second.
Bytes lmark(std::uint8_t type)
{
    Bytes out;
    rawlog::putText(out, "LMARK");
    legacyfix::append(out, {type, 0x24, 0x12, 0x31, 0x23, 0x59, 0x58, 0x99});
    return out;
}

TEST(RK99CardReader, DecodesFramesMarkersAndHeldBackBytes)
{
    for (const bool compress : {false, true})
    {
        SCOPED_TRACE(compress);
        Card card;
        // Both variations change together: a plain document with the data pointer at 41, then a
        // compressed one with the pointer at 43.
        card.compress = compress;
        card.layout43 = compress;
        // The data opens with a tag of its own; after that one follows each frame. The change to
        // 0x0FFF is no wrap, as no type-4 marker has come before it.
        rawlog::putBe(card.data, 0x1000, 2);
        frame(card.data, 1, 0x0102, 0x0103);
        rawlog::putBe(card.data, 0x0FFF, 2);
        // "LMA" and another byte: samples, not a marker.
        legacyfix::append(card.data, {'L', 'M', 'A', 'x', 'y'});
        rawlog::putBe(card.data, 0x0FFF, 2);
        card.data.push_back(3);
        // The marker splits frame 2 after its first sample. The frame must go on with channel 1
        // afterwards, without a byte lost or shifted.
        legacyfix::append(card.data, lmark(7));
        rawlog::putBe(card.data, 0x0302, 2);
        rawlog::putBe(card.data, 0x0303, 2);
        rawlog::putBe(card.data, 0x0FFF, 2);
        frame(card.data, 4, 0x0402, 0x0403);
        rawlog::putBe(card.data, 0x0FFF, 2);
        // This byte is a whole sample of channel 0 and is kept. The next one is half a sample of
        // channel 1 and is dropped.
        card.data.push_back(5); // a frame cut off by the end
        card.data.push_back(0x05);
        rawlog::Scratch scratch;
        const Rk99Run run = runRk99(scratch, card.image());
        ASSERT_TRUE(run.ok) << run.messages.back();
        Readback back(scratch.wide("out.vmf"));
        ASSERT_TRUE(back.ok());
        BL5_Item logger = BL5_getItem(back.root(), 3, 0);
        EXPECT_EQ(Readback::dataOf(Readback::child(logger, 135, "c0")), (Bytes{1, 'L', 3, 4, 5}));
        EXPECT_EQ(Readback::dataOf(Readback::child(logger, 135, "c1")), (Bytes{1, 2, 'M', 'A', 3, 2, 4, 2}));
        EXPECT_EQ(Readback::dataOf(Readback::child(logger, 135, "c2")), (Bytes{1, 3, 'x', 'y', 3, 3, 4, 3}));
        // Four complete frames at 100 each put the last at 300; the frame that was cut off does
        // not count.
        EXPECT_EQ(Readback::value<std::uint32_t>(logger, 1018), 300u);
        ASSERT_EQ(BL5_getItemCount(logger, 137), 1);
        BL5_Item marker = BL5_getItem(logger, 137, 0);
        EXPECT_EQ(Readback::value<std::uint8_t>(marker, 1074), 7);
        // The year stays 24 here, without the 2000 that the RK2 conversion adds.
        EXPECT_EQ(Readback::value<std::uint16_t>(marker, 1073), 24);
        EXPECT_EQ(Readback::value<std::uint8_t>(marker, 1072), 12);
        EXPECT_EQ(Readback::value<std::uint16_t>(marker, 1067), 990);
        // Frame 2, in the first tick (slot 1 is before the first separator at 2).
        EXPECT_EQ(Readback::value<std::uint32_t>(marker, 1018), 200u);
        const Bytes header = Readback::dataOf(BL5_getItem(logger, 147, 0));
        EXPECT_EQ(header.back(), 0);
        EXPECT_EQ(header[0], 'R');
        EXPECT_EQ(scratch.fileCount(), 2u);
    }
}

// A type-4 marker enables the wrap; the next tag change is the wrap and the data after it (the
// older part) is stored first, byte for byte.
TEST(RK99CardReader, WrapRotatesEveryChannelWithoutLosingBytes)
{
    Card card;
    card.slots = {1, 255};
    card.widths = {0, 0};
    card.frameSize = 2;
    rawlog::putBe(card.data, 0x2000, 2);
    std::uint16_t value = 1;
    const auto frames = [&](int count, std::uint16_t tag)
    {
        for (int i = 0; i < count; ++i)
        {
            rawlog::putBe(card.data, value++, 2);
            rawlog::putBe(card.data, tag, 2);
        }
    };
    // Values 1 and 2 come before the marker, 3 after it, 4 carries the changed tag, and 5 to 7
    // follow the wrap. Value 4 still belongs to the newer part, so the stored order is 5, 6, 7, 1,
    // 2, 3, 4.
    frames(2, 0x1FFF);
    legacyfix::append(card.data, lmark(4));
    frames(1, 0x1FFF);
    frames(1, 0x5555); // the wrap
    // The tag changes once more here, but this must not count as a second wrap.
    frames(3, 0x1FFE);
    rawlog::Scratch scratch;
    const Rk99Run run = runRk99(scratch, card.image());
    ASSERT_TRUE(run.ok) << run.messages.back();
    Readback back(scratch.wide("out.vmf"));
    BL5_Item logger = BL5_getItem(back.root(), 3, 0);
    EXPECT_EQ(Readback::dataOf(Readback::child(logger, 135, "c1")),
              (Bytes{0, 5, 0, 6, 0, 7, 0, 1, 0, 2, 0, 3, 0, 4}));
    // Marker at frame 2 before the wrap at 3 frames: shifted by 300.
    EXPECT_EQ(Readback::value<std::uint32_t>(BL5_getItem(logger, 137, 0), 1018), 500u);
}

// Sixteen channels over a 28-byte frame: eight two-byte slots filling the first 16 bytes, two-byte
// slots at even and odd offsets after them, one-byte slots and a channel of two slots; runs of
// frames of every length between markers and marker-like sample bytes.
TEST(RK99CardReader, WideFramesGiveEveryChannelItsBytesInOrder)
{
    Card card;
    // The widths add up to 28: channels 2 to 10 take 18 bytes, channel 0 one, 11 two, 12 one, 13
    // two and both slots of 14 four. Channel 11 starts at the odd offset 19.
    card.slots = {2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 11, 12, 13, 14, 14, 255};
    card.widths = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    card.frameSize = 28;
    // The slot list without its separators, which take no bytes in a frame; channel 14 appears
    // twice, so both its slots go to the same expected list.
    std::vector<std::pair<std::size_t, std::size_t>> slotBytes; // channel, width
    for (const std::uint8_t channel : card.slots)
        if (channel != 255)
            slotBytes.emplace_back(channel, card.widths[channel] ? 1 : 2);
    std::vector<Bytes> expected(card.widths.size());
    rawlog::putBe(card.data, 0x2001, 2);
    std::size_t frames = 0;
    // Writes each byte to the card and to its channel's expected list at once. The default
    // SIZE_MAX matches no offset, so then no 'L' is placed.
    const auto addFrames = [&](std::size_t count, std::size_t lByteAt = SIZE_MAX)
    {
        for (std::size_t i = 0; i < count; ++i, ++frames)
        {
            std::size_t offset = 0;
            for (const auto& [channel, width] : slotBytes)
                for (std::size_t b = 0; b < width; ++b, ++offset)
                {
                    // Never 'L', but where a marker-like byte is asked for.
                    const std::uint8_t byte =
                        i == 0 && offset == lByteAt
                            ? 'L'
                            : static_cast<std::uint8_t>(0x80 | ((frames * 7 + offset * 3) & 0x7F));
                    card.data.push_back(byte);
                    expected[channel].push_back(byte);
                }
            rawlog::putBe(card.data, 0x2000, 2);
        }
    };
    // The run lengths lie around 8 and 16 as well as far above them. The 'L' in the first frame of
    // a run falls on offset 5, the second byte of a sample of channel 4, or on offset 22, the
    // first byte of one of channel 13.
    for (const std::size_t run : {1, 7, 8, 9, 15, 16, 17, 64, 3, 200})
    {
        addFrames(run, run % 2 ? 5 : 22);
        legacyfix::append(card.data, lmark(7));
    }
    addFrames(41);
    std::vector<legacyfix::Source> sources;
    for (std::size_t c = 0; c < card.widths.size(); ++c)
        sources.push_back({"c" + std::to_string(c), 0});
    rawlog::Scratch scratch;
    scratch.write("card.img", card.image(legacyfix::setupDocument(3, sources)));
    ryn::legacy::RK99CardReader reader;
    ASSERT_TRUE(reader.convert(scratch.wide("card.img"), scratch.wide("out.vmf")));
    Readback back(scratch.wide("out.vmf"));
    BL5_Item logger = BL5_getItem(back.root(), 3, 0);
    // The runs make 340 frames and the last call 41 more, so the 381st frame is at 380 * 100 =
    // 38000.
    EXPECT_EQ(Readback::value<std::uint32_t>(logger, 1018), 100u * static_cast<std::uint32_t>(frames - 1));
    // Channels 1 and 15 have no slot and so nothing to compare.
    for (std::size_t c = 0; c < expected.size(); ++c)
        if (!expected[c].empty())
        {
            EXPECT_EQ(Readback::dataOf(Readback::child(logger, 135, "c" + std::to_string(c))), expected[c])
                << c;
        }
}

TEST(RK99CardReader, RefusesInconsistentHeaders)
{
    struct Case
    {
        const char* name;
        std::function<void(Card&)> change;
        std::function<void(Bytes&)> patch;
    };
    // The patches write to bytes 43 and 44 and so rely on the default layout. In the case of too
    // many ticks the frame size is set to 1, to fit the single one-byte slot, so that the 101
    // separators are the fault that remains. The last patch leaves 10 bytes between the start of
    // the document and the data.
    const std::vector<Case> cases{
        {"slot channel beyond widths",
         [](Card& c) {
             c.slots = {0, 3, 255};
         },
         nullptr},
        {"frame size", [](Card& c) { c.frameSize = 6; }, nullptr},
        {"empty slot list", [](Card& c) { c.slots = {255}; }, nullptr},
        {"too many ticks",
         [](Card& c) { c.slots.assign(101, 255), c.slots.insert(c.slots.begin(), 0), c.frameSize = 1; },
         nullptr},
        {"no width flags", [](Card& c) { c.widths.clear(); }, nullptr},
        {"brindle after data", nullptr,
         [](Bytes& b) { b[39] = b[43], b[40] = static_cast<std::uint8_t>(b[44] + 1); }},
        {"pointer beyond file", nullptr, [](Bytes& b) { b[35] = 0xFF; }},
        {"compressed section too short", nullptr,
         [](Bytes& b)
         {
             const std::size_t t = b[39] << 8 | b[40];
             b[43] = static_cast<std::uint8_t>((t + 10) >> 8), b[44] = static_cast<std::uint8_t>(t + 10);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Card card;
        rawlog::putBe(card.data, 0x1000, 2);
        frame(card.data, 1, 2, 3);
        // A change acts before the image is assembled, so the pointers still fit; a patch acts
        // afterwards and can make them contradict each other.
        if (c.change)
            c.change(card);
        Bytes image = card.image();
        if (c.patch)
            c.patch(image);
        rawlog::Scratch scratch;
        const Rk99Run run = runRk99(scratch, image);
        EXPECT_FALSE(run.ok);
        EXPECT_TRUE(run.has("Error reading data from card."))
            << (run.messages.empty() ? "" : run.messages.back());
        // Only card.img itself remains.
        EXPECT_EQ(scratch.fileCount(), 1u);
    }
    rawlog::Scratch scratch;
    // A file that starts with rk97 is taken as another format and fails with a message of its own.
    Bytes rk97;
    rawlog::putText(rk97, "rk97 not a document at all");
    EXPECT_FALSE(runRk99(scratch, rk97).ok);
    EXPECT_TRUE(runRk99(scratch, rk97).has("Error opening RK97 file."));
    EXPECT_EQ(scratch.fileCount(), 1u);
}

} // namespace

namespace
{

TEST(RK99CardReader, DamagedCardsEndCleanly)
{
    Card card;
    // Left uncompressed, so that damage reaches the document's own bytes and not just the
    // compressed stream.
    card.compress = false;
    rawlog::putBe(card.data, 0x1000, 2);
    frame(card.data, 1, 2, 3);
    rawlog::putBe(card.data, 0x0FFF, 2);
    legacyfix::append(card.data, lmark(4));
    // The bytes are L, M, A, 1, 2: the start of a marker that breaks off, right after a real one.
    // The tag 0x0EEE that follows the type-4 marker is the wrap, so the sweep covers that path as
    // well.
    frame(card.data, 'L', 'M' << 8 | 'A', 0x0102);
    rawlog::putBe(card.data, 0x0EEE, 2);
    frame(card.data, 7, 8, 9);
    rawlog::putBe(card.data, 0x0FFE, 2);
    EXPECT_EXIT(legacyfix::sweepInChild(2, card.image()), ::testing::ExitedWithCode(0), "");
}

} // namespace
