/*
 * Checks how channel layouts are cut into slots and frames, and how logged bytes become stored
 * samples. A layout comes either as a table of codes with marker entries or as pairs of rate code
 * and channel code; both fill a ChannelRecordMap that the test owns and the decoder writes
 * through. The first tests look at the layout alone, later ones push bytes through decode or
 * decodeAhead and then call discardPartialCycle before comparing. The last test rebuilds the
 * expected samples from the decoder's own slots, so it covers how bytes are split, ordered and
 * stored, while the layout tests cover the slots themselves.
 */
#include "process_sequencedecoder.h"

#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <map>
#include <memory>

namespace
{

using ryn::logger::ChannelRecordMap;
using ryn::logger::ChannelSequenceDecoderCompact;
using ryn::logger::ChannelSequenceDecoderTable;
using ryn::logger::CompactEntry;
using ryn::logger::DataReader;

// The reader points straight into the vector, which for most callers is a temporary that dies
// after the call. Whatever the decoder needs of a sample cut at the end must therefore be kept by
// the decoder itself.
void feed(ryn::logger::ChannelSequenceDecoder& decoder, const std::vector<std::uint8_t>& bytes)
{
    DataReader reader(bytes.data(), bytes.data() + bytes.size());
    decoder.decode(reader);
}

TEST(SequenceDecoderTable, FramesSlotsAndOffsetsFollowTheTable)
{
    ChannelRecordMap records;
    // 0x00FF closes a frame and 0xFFFF ends the table; neither takes a slot. The two channels left
    // have two bytes each, so slot 1 starts at byte 2, in frame 1, and byte 1 still belongs to
    // frame 0.
    ChannelSequenceDecoderTable two({0x0101, 0x00FF, 0x0102, 0xFFFF}, records);
    EXPECT_EQ(two.slotCount(), 2u);
    EXPECT_EQ(two.framesPerCycle(), 2u);
    EXPECT_EQ(two.bytesPerCycle(), 4);
    EXPECT_EQ(two.slotFrame(0), 0u);
    EXPECT_EQ(two.slotFrame(1), 1u);
    EXPECT_EQ(two.slotOffset(1), 2u);
    EXPECT_EQ(two.frameAtOffset(2), 1u);
    EXPECT_EQ(two.frameAtOffset(1), 0u);

    // A separator directly before the end opens no further frame, so this stays at one.
    ChannelSequenceDecoderTable separatorThenEnd({0x0101, 0x00FF, 0xFFFF}, records);
    EXPECT_EQ(separatorThenEnd.framesPerCycle(), 1u);
    // Without 0xFFFF the frame count stays at one too, although an entry follows the separator.
    ChannelSequenceDecoderTable noTerminator({0x0101, 0x00FF, 0x0102}, records);
    EXPECT_EQ(noTerminator.framesPerCycle(), 1u);
    // Sized kinds take their length from the kind.
    ChannelSequenceDecoderTable sized({0x1301, 0x1700, 0xFFFF}, records);
    EXPECT_EQ(sized.bytesPerCycle(), 4 + 8);
}

TEST(SequenceDecoderTable, RefusesCodesThatNameNoChannel)
{
    // The refusal comes from the constructor, with the bad code placed between a valid channel and
    // the end marker. 0xFF00 resembles the two markers but is neither of them.
    for (const std::uint16_t code : {0x0A00, 0x4001, 0xFF00})
    {
        ChannelRecordMap records;
        EXPECT_THROW(ChannelSequenceDecoderTable({0x0101, code, 0xFFFF}, records), ulvo::Exception) << code;
    }
}

TEST(SequenceDecoderCompact, RateCodesGiveSlotsInTheirFrames)
{
    ChannelRecordMap records;
    // The rate code sets how many of the 1000 frames in a cycle carry the channel: code 15 gives
    // one slot, code 0 gives one in each frame, and code 16 gives none without being an error.
    ChannelSequenceDecoderCompact slowest({{15, 0x1000}}, records);
    EXPECT_EQ(slowest.slotCount(), 1u);
    EXPECT_EQ(slowest.framesPerCycle(), 1000u);
    ChannelSequenceDecoderCompact fastest({{0, 0x1000}}, records);
    EXPECT_EQ(fastest.slotCount(), 1000u);
    ChannelSequenceDecoderCompact off({{16, 0x1000}}, records);
    EXPECT_EQ(off.slotCount(), 0u);

    // Code 3 comes every 5 frames and code 5 every 10. Where both fall into one frame, as in 0 and
    // 10, the slots follow the order of the entries.
    ChannelSequenceDecoderCompact pair({{3, 0x1000}, {5, 0x1101}}, records);
    std::vector<std::pair<std::uint32_t, std::uint16_t>> early;
    // Stopping at the first slot past frame 10 works because slots are sorted by frame.
    for (std::size_t i = 0; i < pair.slotCount() && pair.slotFrame(i) <= 10; ++i)
        early.emplace_back(pair.slotFrame(i), pair.slotRecord(i)->code);
    const std::vector<std::pair<std::uint32_t, std::uint16_t>> expected = {
        {0, 0x1000}, {0, 0x1101}, {5, 0x1000}, {10, 0x1000}, {10, 0x1101}};
    EXPECT_EQ(early, expected);
}

TEST(SequenceDecoder, SamplesSpanBlocksAndPartialPassesUnwind)
{
    ChannelRecordMap records;
    // Two channels of two bytes make a pass of 4 bytes, so the 10 bytes below are two passes and
    // one sample of the third.
    ChannelSequenceDecoderTable decoder({0x0101, 0x0102, 0xFFFF}, records);
    // 2.5 passes, the middle sample split over two blocks.
    feed(decoder, {0x00, 0x01, 0x00, 0x02, 0x00});
    // The first byte here completes the 0x00 that ended the previous block, giving 00 03 for
    // channel 0x0101 in pass 2.
    feed(decoder, {0x03, 0x00, 0x04, 0x00, 0x05});
    EXPECT_EQ(decoder.cycleCount(), 2);
    // The sample 00 05 of the unfinished pass is already stored and counted. Discarding takes it
    // back, which leaves both channels with one sample for each whole pass.
    EXPECT_EQ(records.get(0x0101).sampleCount(), 3u);
    decoder.discardPartialCycle();
    EXPECT_EQ(records.get(0x0101).sampleCount(), 2u);
    EXPECT_EQ(records.get(0x0102).sampleCount(), 2u);
    EXPECT_EQ(decoder.currentFrame(), 0u);
    // The value now last is the one of pass 2, swapped to little-endian.
    EXPECT_EQ(records.get(0x0101).current[0], 0x03);
}

// Each channel's stored bytes as the slots order them, whole passes only, swapped where the
// channel swaps; each part ends with its partial pass discarded.
std::map<std::uint16_t, std::vector<std::uint8_t>>
expectedSamples(const ryn::logger::ChannelSequenceDecoder& decoder,
                const std::vector<std::vector<std::uint8_t>>& parts)
{
    std::map<std::uint16_t, std::vector<std::uint8_t>> expected;
    for (const std::vector<std::uint8_t>& part : parts)
    {
        // Integer division leaves the partial pass out, just as discardPartialCycle does in the
        // decoder.
        const auto passes = static_cast<std::size_t>(part.size() / decoder.bytesPerCycle());
        std::size_t at = 0;
        for (std::size_t pass = 0; pass < passes; ++pass)
            for (std::size_t slot = 0; slot < decoder.slotCount(); ++slot)
            {
                const ryn::logger::ChannelRecord* record = decoder.slotRecord(slot);
                const auto length = static_cast<std::size_t>(record->sampleLength);
                std::vector<std::uint8_t> sample(part.begin() + at, part.begin() + at + length);
                // Reversing the whole sample turns 00 03 into 03 00; a one-byte sample stays as it
                // is. The record itself is asked, so the decoder and this expectation follow the
                // same setting.
                if (record->swapsSamples())
                    std::reverse(sample.begin(), sample.end());
                // Slots that share a code append to the same bytes. A channel listed twice in a
                // table thus gets two samples for each pass, in slot order.
                auto& bytes = expected[record->code];
                bytes.insert(bytes.end(), sample.begin(), sample.end());
                at += length;
            }
    }
    return expected;
}

// Blocks decoded ahead, as a run's gathered samples are: what a block leaves of a sample begins
// the next one, and each block stays until the decoder settled.
class AheadFeed
{
public:
    explicit AheadFeed(ryn::logger::ChannelSequenceDecoder& decoder) : m_decoder(decoder) {}

    void feed(const std::vector<std::uint8_t>& bytes)
    {
        // The new block begins with a copy of the bytes left over, so a sample cut by the block
        // border lies in one piece again.
        std::vector<std::uint8_t>& block = m_blocks.emplace_back(m_left);
        block.insert(block.end(), bytes.begin(), bytes.end());
        DataReader reader(block.data(), block.data() + block.size());
        m_decoder.decodeAhead(reader);
        // A longer rest would mean that a whole sample was left undecoded.
        ASSERT_LT(reader.remaining(), ryn::logger::ChannelRecord::kMaxSampleLength);
        // The source lies in the block and not in m_left, so assigning over m_left is sound.
        m_left.assign(reader.current(), reader.current() + reader.remaining());
    }
    // The rest as decode takes it, then the blocks can go.
    void finish()
    {
        DataReader reader(m_left.data(), m_left.data() + m_left.size());
        m_decoder.decode(reader);
        m_left.clear();
        m_blocks.clear();
    }

private:
    // Held by reference, so the decoder must outlive this object.
    ryn::logger::ChannelSequenceDecoder& m_decoder;
    std::vector<std::uint8_t> m_left;
    // A list, because adding a block never moves the earlier ones, whose bytes the decoder may
    // still be reading.
    std::list<std::vector<std::uint8_t>> m_blocks;
};

// Small blocks are stored channel after channel by the decoding thread; long stretches of wide
// layouts are shared out to helper threads by channel, also while the next blocks come. All
// give the same samples.
TEST(SequenceDecoder, BlockSizesDoNotChangeTheStoredSamples)
{
    const std::vector<std::uint16_t> table = {0x1000, 0x0101, 0x00FF, 0x1202, 0x1703, 0x0101,
                                              0x1404, 0x00FF, 0x1605, 0x0106, 0xFFFF};
    const std::vector<std::uint16_t> wideTable = {0x1000, 0x0101, 0x1202, 0x1703, 0x00FF, 0x1404,
                                                  0x1605, 0x0106, 0x0107, 0x00FF, 0x1308, 0x0109,
                                                  0x170A, 0x010B, 0x0101, 0x100C, 0x110D, 0xFFFF};
    const std::vector<CompactEntry> compact = {
        {0, 0x1000}, {3, 0x1301}, {1, 0x0102}, {15, 0x1702}, {16, 0x0103}};
    // The kind byte runs through 0x10, 0x11, 0x13 and 0x17 and the rate code through 0 to 4. For i
    // = 6 that gives rate code 1 and channel 0x1306.
    std::vector<CompactEntry> wideCompact;
    for (std::uint16_t i = 0; i < 14; ++i)
        wideCompact.push_back({static_cast<std::uint8_t>(i % 5),
                               static_cast<std::uint16_t>(((0x0F + (1 << (i % 4))) << 8) | i)});
    // Three record runs: the decoder drops each one's partial pass.
    std::vector<std::vector<std::uint8_t>> parts = {
        std::vector<std::uint8_t>(9000), std::vector<std::uint8_t>(5500), std::vector<std::uint8_t>(150001)};
    // A fixed seed gives the same bytes in each run. The unsigned product wraps at 32 bits by
    // definition, and the top byte is the one taken.
    std::uint32_t seed = 12345;
    for (auto& part : parts)
        for (std::uint8_t& byte : part)
            byte = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    // Block size 1 cuts every sample longer than a byte, while 1000000 exceeds the longest part
    // and hands each part over whole. A fresh map and decoder for each combination keep samples
    // from mixing.
    for (const int layout : {0, 1, 2, 3})
        for (const auto& [blockSize, ahead] : std::vector<std::pair<std::size_t, bool>>{{1, false},
                                                                                        {3, false},
                                                                                        {7, false},
                                                                                        {8, false},
                                                                                        {13, false},
                                                                                        {30, false},
                                                                                        {2044, false},
                                                                                        {100000, false},
                                                                                        {1000000, false},
                                                                                        {2044, true},
                                                                                        {33331, true},
                                                                                        {100000, true},
                                                                                        {1000000, true}})
        {
            ChannelRecordMap records;
            std::unique_ptr<ryn::logger::ChannelSequenceDecoder> decoder;
            if (layout == 0)
                decoder = std::make_unique<ChannelSequenceDecoderTable>(table, records);
            else if (layout == 1)
                decoder = std::make_unique<ChannelSequenceDecoderCompact>(compact, records);
            else if (layout == 2)
                decoder = std::make_unique<ChannelSequenceDecoderTable>(wideTable, records);
            else
                decoder = std::make_unique<ChannelSequenceDecoderCompact>(wideCompact, records);
            // One channel keeps its bytes as logged.
            records.get(layout % 2 ? 0x1301 : 0x1202).swap = false;
            decoder->reset();
            AheadFeed aheadFeed(*decoder);
            for (const std::vector<std::uint8_t>& part : parts)
            {
                for (std::size_t at = 0; at < part.size(); at += blockSize)
                {
                    const std::vector<std::uint8_t> block(
                        part.begin() + static_cast<std::ptrdiff_t>(at),
                        part.begin() + static_cast<std::ptrdiff_t>(std::min(at + blockSize, part.size())));
                    if (ahead)
                        aheadFeed.feed(block);
                    else
                        feed(*decoder, block);
                }
                // Must come before the discard below: it hands over the last bytes and lets the
                // decoder finish with the blocks it still reads.
                if (ahead)
                    aheadFeed.finish();
                decoder->discardPartialCycle();
            }
            // Passes are counted part by part, since the rest of one part never joins the next.
            // With 7 bytes a pass, 9000 and 5500 bytes give 1285 + 785 = 2070 passes, where 14500
            // / 7 would give 2071.
            std::int64_t passes = 0;
            for (const auto& part : parts)
                passes += static_cast<std::int64_t>(part.size()) / decoder->bytesPerCycle();
            EXPECT_EQ(decoder->cycleCount(), passes) << layout << " " << blockSize << " " << ahead;
            for (const auto& [code, bytes] : expectedSamples(*decoder, parts))
            {
                const ryn::logger::ChannelRecord& record = records.get(code);
                std::vector<std::uint8_t> stored(record.storedBytes());
                record.store().read(0, stored.data(), stored.size());
                EXPECT_EQ(stored, bytes) << layout << " " << blockSize << " " << ahead << " code " << code;
            }
        }
}

} // namespace
