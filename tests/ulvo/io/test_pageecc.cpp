#include "ulvo_pageecc.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace ulvo;

namespace
{

using Block = std::array<std::uint8_t, kEccBlockSize>;
using Code = std::array<std::uint8_t, kEccCodeSize>;

Code codeOf(const Block& block)
{
    Code code;
    computeBlockEcc(block.data(), code.data());
    return code;
}

// Bytes that look like logger records rather than a regular pattern.
Block recordBlock()
{
    Block block;
    std::uint32_t state = 12345;
    for (auto& byte : block)
    {
        state = state * 1103515245 + 12345;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    return block;
}

void flip(std::uint8_t* bytes, unsigned bit)
{
    bytes[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
}

TEST(PageEccTest, CodesOfKnownBlocks)
{
    struct Case
    {
        int index;
        std::uint8_t value;
        Code code;
    };
    const Case cases[] = {
        {0, 0x00, {0xFF, 0xFF, 0xFF}},
        {0, 0x01, {0xAA, 0xAA, 0xAB}},
        {0, 0x80, {0xAA, 0xAA, 0x57}},
        {255, 0x80, {0x55, 0x55, 0x57}},
    };
    for (const Case& c : cases)
    {
        Block block{};
        block[c.index] = c.value;
        EXPECT_EQ(codeOf(block), c.code) << c.index << " " << int(c.value);
    }
    EXPECT_EQ(eccBitCount(Code{0xFF, 0xFF, 0xFF}.data()), 24);
    EXPECT_EQ(bitCount(0xA5), 4);
}

// Codes written by the independent writer for logger-like pages agree with ours block by block.
TEST(PageEccTest, CodesMatchTheIndependentWriter)
{
    const ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("ecc", {"2048", "64", "5"}));
    const std::vector<std::uint8_t> raw = folder.bytes("pages.bin");
    ASSERT_EQ(raw.size(), 5u * (2048 + 64));
    for (std::size_t page = 0; page < 5; ++page)
    {
        const std::uint8_t* data = raw.data() + page * (2048 + 64);
        for (std::size_t block = 0; block < 8; ++block)
        {
            Code code;
            computeBlockEcc(data + block * kEccBlockSize, code.data());
            EXPECT_EQ(0, std::memcmp(code.data(), data + 2048 + block * kEccCodeSize, kEccCodeSize))
                << "page " << page << " block " << block;
        }
    }
}

TEST(PageEccTest, EverySingleDataBitIsRepaired)
{
    const Block original = recordBlock();
    const Code code = codeOf(original);
    for (unsigned bit = 0; bit < kEccBlockSize * 8; ++bit)
    {
        Block damaged = original;
        flip(damaged.data(), bit);
        ASSERT_EQ(correctBlock(damaged.data(), code.data()), kEccCorrected) << bit;
        ASSERT_EQ(damaged, original) << bit;
    }
}

TEST(PageEccTest, EverySingleCodeBitLeavesTheDataAlone)
{
    const Block original = recordBlock();
    for (unsigned bit = 0; bit < kEccCodeSize * 8; ++bit)
    {
        Code code = codeOf(original);
        flip(code.data(), bit);
        Block block = original;
        EXPECT_EQ(correctBlock(block.data(), code.data()), kEccCodeDamaged) << bit;
        EXPECT_EQ(block, original) << bit;
    }
}

TEST(PageEccTest, EveryTwoDataBitsAreUncorrectable)
{
    const Block original = recordBlock();
    const Code code = codeOf(original);
    Block damaged = original;
    for (unsigned first = 0; first < kEccBlockSize * 8; ++first)
    {
        flip(damaged.data(), first);
        for (unsigned second = first + 1; second < kEccBlockSize * 8; ++second)
        {
            flip(damaged.data(), second);
            const Block seen = damaged;
            ASSERT_EQ(correctBlock(damaged.data(), code.data()), kEccUncorrectable) << first << " " << second;
            ASSERT_EQ(damaged, seen);
            flip(damaged.data(), second);
        }
        flip(damaged.data(), first);
    }
}

// One data bit plus two code bits can leave eleven differing bits that are not one per parity
// pair; decoding them would flip an arbitrary bit.
TEST(PageEccTest, ElevenBitsThatNoSingleErrorMakesAreUncorrectable)
{
    const Block original = recordBlock();
    Block block = original;
    flip(block.data(), 0);
    Code code = codeOf(original);
    const Code single = codeOf(block);
    // Byte 0, bit 0 changes LA/LB so that every pair of code byte 0 differs in exactly one bit;
    // clear one pair's differing bit and set both bits of the next pair.
    const std::uint8_t x0 = code[0] ^ single[0];
    ASSERT_EQ(bitCount(x0), 4);
    const std::uint8_t lowPair = x0 & 0x03;
    code[0] ^= lowPair;
    code[0] ^= static_cast<std::uint8_t>((~x0) & 0x0C);
    const Block seen = block;
    EXPECT_EQ(correctBlock(block.data(), code.data()), kEccUncorrectable);
    EXPECT_EQ(block, seen);
}

TEST(PageEccTest, PagesReportTheFirstBadBlockAndStopThere)
{
    const Block clean = recordBlock();
    const Code code = codeOf(clean);
    struct Case
    {
        std::vector<int> flippedBits; // per block: -1 clean, -2 two bits, else the bit
        std::uint8_t result;
        std::vector<bool> repaired;
    };
    const Case cases[] = {
        {{-1, -1}, kEccClean, {true, true}},
        {{-1, 77}, kEccCorrected, {true, true}},
        {{5, 1000}, kEccCorrected, {true, true}},
        {{-2, 77}, kEccUncorrectable, {false, false}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::uint8_t> page;
        std::vector<std::uint8_t> codes;
        for (const int bit : c.flippedBits)
        {
            Block block = clean;
            if (bit == -2)
            {
                flip(block.data(), 3);
                flip(block.data(), 4);
            }
            else if (bit >= 0)
                flip(block.data(), static_cast<unsigned>(bit));
            page.insert(page.end(), block.begin(), block.end());
            codes.insert(codes.end(), code.begin(), code.end());
        }
        // The older name answers and repairs alike.
        std::vector<std::uint8_t> twin = page;
        EXPECT_EQ(pageEccCheck(twin.data(), static_cast<std::uint32_t>(twin.size()), codes.data()), c.result);
        EXPECT_EQ(correctPage(page.data(), static_cast<std::uint32_t>(page.size()), codes.data()), c.result);
        EXPECT_EQ(twin, page);
        for (std::size_t i = 0; i < c.repaired.size(); ++i)
        {
            const bool same = std::equal(clean.begin(), clean.end(), page.begin() + i * kEccBlockSize);
            EXPECT_EQ(same, c.repaired[i] || c.flippedBits[i] == -1) << i;
        }
    }
}

TEST(PageEccTest, DamagedCodeStopsThePageBeforeLaterBlocks)
{
    const Block clean = recordBlock();
    const Code code = codeOf(clean);
    std::vector<std::uint8_t> page(clean.begin(), clean.end());
    page.insert(page.end(), clean.begin(), clean.end());
    flip(page.data() + kEccBlockSize, 9);
    std::vector<std::uint8_t> codes(code.begin(), code.end());
    codes.insert(codes.end(), code.begin(), code.end());
    codes[1] ^= 0x04;
    EXPECT_EQ(correctPage(page.data(), static_cast<std::uint32_t>(page.size()), codes.data()),
              kEccCodeDamaged);
    EXPECT_FALSE(std::equal(clean.begin(), clean.end(), page.begin() + kEccBlockSize));
}

TEST(PageEccTest, OnlyWholeBlocksAreChecked)
{
    std::vector<std::uint8_t> page(300, 0x5A);
    const Code code = codeOf(Block{});
    EXPECT_EQ(correctPage(page.data(), 0, code.data()), kEccClean);
    // The 44 bytes past the block are no block of their own and carry no code.
    Block block;
    std::copy_n(page.begin(), kEccBlockSize, block.begin());
    const Code first = codeOf(block);
    EXPECT_EQ(correctPage(page.data(), 300, first.data()), kEccClean);
}

} // namespace
