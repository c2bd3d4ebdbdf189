#include "process_sequencedecoder.h"

#include "ulvo_exception.h"

#include <gtest/gtest.h>

namespace
{

using ryn::logger::ChannelRecordMap;
using ryn::logger::ChannelSequenceDecoderCompact;
using ryn::logger::ChannelSequenceDecoderTable;
using ryn::logger::CompactEntry;
using ryn::logger::DataReader;

void feed(ryn::logger::ChannelSequenceDecoder& decoder, const std::vector<std::uint8_t>& bytes)
{
    DataReader reader(bytes.data(), bytes.data() + bytes.size());
    decoder.decode(reader);
}

TEST(SequenceDecoderTable, FramesSlotsAndOffsetsFollowTheTable)
{
    ChannelRecordMap records;
    ChannelSequenceDecoderTable two({0x0101, 0x00FF, 0x0102, 0xFFFF}, records);
    EXPECT_EQ(two.slotCount(), 2u);
    EXPECT_EQ(two.framesPerCycle(), 2u);
    EXPECT_EQ(two.bytesPerCycle(), 4);
    EXPECT_EQ(two.slotFrame(0), 0u);
    EXPECT_EQ(two.slotFrame(1), 1u);
    EXPECT_EQ(two.slotOffset(1), 2u);
    EXPECT_EQ(two.frameAtOffset(2), 1u);
    EXPECT_EQ(two.frameAtOffset(1), 0u);

    ChannelSequenceDecoderTable separatorThenEnd({0x0101, 0x00FF, 0xFFFF}, records);
    EXPECT_EQ(separatorThenEnd.framesPerCycle(), 1u);
    ChannelSequenceDecoderTable noTerminator({0x0101, 0x00FF, 0x0102}, records);
    EXPECT_EQ(noTerminator.framesPerCycle(), 1u);
    // Sized kinds take their length from the kind.
    ChannelSequenceDecoderTable sized({0x1301, 0x1700, 0xFFFF}, records);
    EXPECT_EQ(sized.bytesPerCycle(), 4 + 8);
}

TEST(SequenceDecoderTable, RefusesCodesThatNameNoChannel)
{
    for (const std::uint16_t code : {0x0A00, 0x4001, 0xFF00})
    {
        ChannelRecordMap records;
        EXPECT_THROW(ChannelSequenceDecoderTable({0x0101, code, 0xFFFF}, records), ulvo::Exception) << code;
    }
}

TEST(SequenceDecoderCompact, RateCodesGiveSlotsInTheirFrames)
{
    ChannelRecordMap records;
    ChannelSequenceDecoderCompact slowest({{15, 0x1000}}, records);
    EXPECT_EQ(slowest.slotCount(), 1u);
    EXPECT_EQ(slowest.framesPerCycle(), 1000u);
    ChannelSequenceDecoderCompact fastest({{0, 0x1000}}, records);
    EXPECT_EQ(fastest.slotCount(), 1000u);
    ChannelSequenceDecoderCompact off({{16, 0x1000}}, records);
    EXPECT_EQ(off.slotCount(), 0u);

    ChannelSequenceDecoderCompact pair({{3, 0x1000}, {5, 0x1101}}, records);
    std::vector<std::pair<std::uint32_t, std::uint16_t>> early;
    for (std::size_t i = 0; i < pair.slotCount() && pair.slotFrame(i) <= 10; ++i)
        early.emplace_back(pair.slotFrame(i), pair.slotRecord(i)->code);
    const std::vector<std::pair<std::uint32_t, std::uint16_t>> expected = {
        {0, 0x1000}, {0, 0x1101}, {5, 0x1000}, {10, 0x1000}, {10, 0x1101}};
    EXPECT_EQ(early, expected);
}

TEST(SequenceDecoder, SamplesSpanBlocksAndPartialPassesUnwind)
{
    ChannelRecordMap records;
    ChannelSequenceDecoderTable decoder({0x0101, 0x0102, 0xFFFF}, records);
    // 2.5 passes, the middle sample split over two blocks.
    feed(decoder, {0x00, 0x01, 0x00, 0x02, 0x00});
    feed(decoder, {0x03, 0x00, 0x04, 0x00, 0x05});
    EXPECT_EQ(decoder.cycleCount(), 2);
    EXPECT_EQ(records.get(0x0101).sampleCount(), 3u);
    decoder.discardPartialCycle();
    EXPECT_EQ(records.get(0x0101).sampleCount(), 2u);
    EXPECT_EQ(records.get(0x0102).sampleCount(), 2u);
    EXPECT_EQ(decoder.currentFrame(), 0u);
    // The value now last is the one of pass 2, swapped to little-endian.
    EXPECT_EQ(records.get(0x0101).current[0], 0x03);
}

} // namespace
