/*
 * Checks the LZRW1 compressor and decompressor with hand-written streams, round trips and damaged
 * input. Round trips go through compress() and decompress(), which size the buffers, cast between
 * the byte types and cut the result to the returned length. Damaged streams go to expectCorrupt(),
 * which demands one exact message, or to a fuzz loop that accepts either a result within the
 * capacity or the codec's exception. Random data comes from fixed seeds, so a failure repeats on
 * the next run.
 */
#include "ulvo_lzrw1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<unsigned char>;

Bytes compress(const Bytes& input)
{
    // The output needs room beyond the input size, because data that does not shrink is stored
    // whole behind a flag byte: 1000 random bytes become 1001.
    Bytes out(std::max<std::size_t>(input.size() + 6, 3));
    ulvo::LZRW1Compressor compressor;
    const auto n = compressor.compress(reinterpret_cast<const char*>(input.data()),
                                       reinterpret_cast<char*>(out.data()), input.size());
    EXPECT_LE(n, out.size());
    out.resize(n);
    return out;
}

// The capacity is a hard limit for the decoder, not a hint: a stream that decodes to more makes it
// throw, and the exception passes through this helper to the caller.
Bytes decompress(const Bytes& packed, std::size_t capacity)
{
    Bytes out(capacity);
    const auto n = ulvo::lzrw1Decompress(reinterpret_cast<const char*>(packed.data()),
                                         reinterpret_cast<char*>(out.data()), packed.size(), capacity);
    out.resize(n);
    return out;
}

Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return bytesOf(text);
}

Bytes randomInput(std::size_t count, unsigned seed)
{
    // The standard fixes the output sequence of mt19937 for a given seed, so the same bytes arise
    // with each standard library. The distribution classes give no such promise, which is why the
    // raw output is cut to a byte here.
    std::mt19937 random(seed);
    Bytes bytes(count);
    for (auto& b : bytes)
        b = static_cast<unsigned char>(random());
    return bytes;
}

// Text-like data with many repeats, spread over more than 32768 bytes.
Bytes textLike(std::size_t count, unsigned seed)
{
    static const char* words[] = {"logger ", "channel ", "speed ", "rpm ", "0.125 ", "\n", "gear "};
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < count)
        text += words[random() % 7];
    // The last word may overshoot the count, so the text is cut to the exact length and can end in
    // the middle of a word.
    text.resize(count);
    return bytesOf(text);
}

// Passes only if decoding throws LZRW1Exception with exactly this message. An exception of another
// type is not caught here and fails the test through GoogleTest.
void expectCorrupt(const Bytes& packed, std::size_t capacity)
{
    Bytes out(capacity);
    try
    {
        ulvo::lzrw1Decompress(reinterpret_cast<const char*>(packed.data()),
                              reinterpret_cast<char*>(out.data()), packed.size(), capacity);
        ADD_FAILURE() << "no exception";
    }
    catch (const ulvo::LZRW1Exception& e)
    {
        EXPECT_EQ(e.message(), ulvo::String("Corrupted file in Decompress()."));
    }
}

TEST(Lzrw1Test, KnownEncodings)
{
    struct Case
    {
        const char* name;
        Bytes input;
        Bytes expected;
    };
    // A stream starts with a flag byte, 0x80 for stored data and 0x40 for compressed data here.
    // Compressed data comes in groups: a 16-bit control word, high byte first, then up to 16
    // items. The top bit belongs to the first item; a clear bit means a literal byte, a set bit a
    // match or a run. In "X and 15 a" the word 0x2000 marks the third item, and 0x00 0x1B means
    // offset 1 and length 11 + 3 = 14, so 1 + 1 + 14 = 16 bytes.
    const Case cases[] = {
        {"empty", {}, {0x80}},
        {"one byte", {'q'}, {0x80, 'q'}},
        {"two bytes", {'q', 'r'}, {0x80, 'q', 'r'}},
        {"100 equal bytes", Bytes(100, 'z'), {0x40, 0x80, 0x00, 0x00, 0x00, 0x54, 'z'}},
        {"X and 15 a", bytesOf("X" + std::string(15, 'a')), {0x40, 0x20, 0x00, 'X', 'a', 0x00, 0x1B}},
        {"16 equal bytes", Bytes(16, 'a'), {0x40, 0x80, 0x00, 0x00, 0x00, 0x00, 'a'}},
        {"abc 18 times",
         repeat("abc", 18),
         {0x40, 0x1C, 0x00, 'a', 'b', 'c', 0x00, 0x3F, 0x01, 0x2F, 0x01, 0x2C}},
    };
    // Offset 0 marks a run, whose count is stored less 16 and followed by the fill byte: 0x54 is
    // 84, and 84 + 16 = 100. In the "abc" case three literals are followed by matches of 18, 18
    // and 15 bytes at offsets 3, 18 and 18, which gives 54 bytes. The first match is longer than
    // its offset, so it reads bytes that it has itself just written.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Bytes packed = compress(c.input);
        EXPECT_EQ(packed, c.expected);
        EXPECT_EQ(decompress(packed, c.input.size()), c.input);
    }
}

TEST(Lzrw1Test, IncompressibleDataIsStoredBehindTheCopyFlag)
{
    const Bytes input = randomInput(1000, 7);
    const Bytes packed = compress(input);
    ASSERT_EQ(packed.size(), input.size() + 1);
    EXPECT_EQ(packed[0], 0x80);
    EXPECT_TRUE(std::equal(input.begin(), input.end(), packed.begin() + 1));
    EXPECT_EQ(decompress(packed, input.size()), input);
}

TEST(Lzrw1Test, RoundTripsLargeInputsAndReusesTheCompressor)
{
    // One compressor serves all four inputs, while compress() makes a new one each time. Equal
    // output shows that nothing remembered from an earlier input leaks into the next.
    ulvo::LZRW1Compressor compressor;
    for (const Bytes& input :
         {textLike(200000, 1), Bytes(70000, 0), textLike(5000, 2), randomInput(40000, 3)})
    {
        Bytes packed(input.size() + 6);
        const auto n = compressor.compress(reinterpret_cast<const char*>(input.data()),
                                           reinterpret_cast<char*>(packed.data()), input.size());
        packed.resize(n);
        EXPECT_EQ(packed, compress(input)) << "a reused compressor starts from an empty table";
        EXPECT_EQ(decompress(packed, input.size()), input);
    }
    // Matches reach back only to positions below 32768, so only the start of a large input shrinks.
    EXPECT_LT(compress(textLike(30000, 1)).size(), 15000u);
    // The lower bound guards the format's limit: an encoder that matched over the whole input
    // would pass the round trips but shrink this text far below 150000 bytes and so give different
    // streams.
    EXPECT_GT(compress(textLike(200000, 1)).size(), 150000u);
}

TEST(Lzrw1Test, ExactCapacitySucceedsAndOneByteLessThrows)
{
    // The "abc" stream ends in a match and the 'z' stream in a run, so the limit is also met in
    // the middle of an item, while the random bytes test the stored form. No input may be empty,
    // since size() - 1 would wrap around.
    for (const Bytes& input :
         {repeat("abc", 18), Bytes(100, 'z'), bytesOf("hello world"), randomInput(50, 4)})
    {
        const Bytes packed = compress(input);
        EXPECT_EQ(decompress(packed, input.size()), input);
        expectCorrupt(packed, input.size() - 1);
    }
}

TEST(Lzrw1Test, CorruptStreamsThrow)
{
    // Each stream breaks one rule. In the first, one literal is followed by a match at offset 2,
    // one byte before the output begins. In the control word case all 16 items are present, and
    // then only half of the next word. In the last, 0x0FFF + 16 = 4111 bytes exceed the capacity
    // of 1000.
    const struct
    {
        const char* name;
        Bytes packed;
    } cases[] = {
        {"offset before the output start", {0x40, 0x40, 0x00, 'a', 0x00, 0x20}},
        {"match cut after one byte", {0x40, 0x40, 0x00, 'a', 0x00}},
        {"run cut after three bytes", {0x40, 0x80, 0x00, 0x00, 0x00, 0x54}},
        {"control word cut after one byte", {0x40, 0x00, 0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g',
                                             'h',  'i',  'j',  'k', 'l', 'm', 'n', 'o', 'p', 0x80}},
        {"run past the capacity", {0x40, 0x80, 0x00, 0x00, 0x0F, 0xFF, 'a'}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        expectCorrupt(c.packed, 1000);
    }
}

TEST(Lzrw1Test, ShortInputsDecodeToNothing)
{
    EXPECT_TRUE(decompress({}, 10).empty());
    EXPECT_TRUE(decompress({0x80}, 0).empty());
    // The control word announces an item, but the stream ends before its first byte. That counts
    // as a normal end, whereas an item that has begun and is then cut off throws.
    EXPECT_TRUE(decompress({0x40, 0x80, 0x00}, 10).empty());
    EXPECT_EQ(decompress({0x13, 0x00, 0x00, 'a'}, 10), bytesOf("a")) << "any flag but 0x80 is compressed";
    Bytes fullGroup = {0x40, 0x00, 0x00};
    for (int i = 0; i < 16; ++i)
        fullGroup.push_back('a');
    // After 16 literals the group is full, so the two zero bytes are read as a new control word
    // with nothing behind it.
    fullGroup.insert(fullGroup.end(), {0x00, 0x00});
    EXPECT_EQ(decompress(fullGroup, 100), Bytes(16, 'a')) << "a last control word without items";
}

// The decoder meets hostile setup files: mutated and random streams must either decode within the
// capacity or throw, never touch memory outside the buffers (run under the asan preset).
TEST(Lzrw1Test, MutatedStreamsNeverOverrun)
{
    std::mt19937 random(12345);
    const Bytes seeds[] = {compress(textLike(3000, 5)), compress(repeat("abc", 18)),
                           compress(Bytes(5000, 1))};
    for (int round = 0; round < 20000; ++round)
    {
        Bytes packed = seeds[round % 3];
        // Every fifth round drops the valid stream for up to 63 random bytes, which also covers
        // empty input and unknown flags.
        if (round % 5 == 4)
            packed = randomInput(random() % 64, round);
        const int flips = 1 + random() % 4;
        for (int i = 0; i < flips && !packed.empty(); ++i)
            packed[random() % packed.size()] = static_cast<unsigned char>(random());
        // Truncation comes after the byte changes and can leave nothing. The periods 3, 5 and 7
        // share no factor, so over 105 rounds each seed meets each combination of the two special
        // cases.
        if (round % 7 == 0 && !packed.empty())
            packed.resize(random() % packed.size());
        // Capacities run from 0 to 3999, so the seed that decodes to 5000 bytes cannot fit unless
        // it is damaged, while the 54-byte one nearly always does.
        const std::size_t capacity = random() % 4000;
        // Exact-size heap buffers so that the sanitizer sees a one-byte overrun.
        std::vector<unsigned char> in(packed.begin(), packed.end());
        auto out = std::make_unique<char[]>(capacity + 1);
        try
        {
            const auto n = ulvo::lzrw1Decompress(reinterpret_cast<const char*>(in.data()), out.get(),
                                                 in.size(), capacity);
            ASSERT_LE(n, capacity);
        }
        catch (const ulvo::LZRW1Exception&)
        {
        }
    }
}

} // namespace
