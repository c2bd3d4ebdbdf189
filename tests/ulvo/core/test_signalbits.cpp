/*
 * Checks the bit arithmetic for signals packed into bytes: conversion between start bits,
 * extraction of a bit field, and moving selected bytes between a 64-bit value and a packed array.
 * The expected values are worked out by hand, and inverse pairs are also run against each other.
 */
#include "ulvo_signalbits.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

TEST(SignalBits, StartBitConversions)
{
    // Motorola: one byte, then signals running on into the next byte.
    EXPECT_EQ(0, ulvo::motorolaLsbFromMsb(7, 8, 1));
    EXPECT_EQ(7, ulvo::msbFromLsb(0, 8, 1));
    EXPECT_EQ(8, ulvo::motorolaLsbFromMsb(7, 16, 1));
    EXPECT_EQ(7, ulvo::msbFromLsb(8, 16, 1));
    // Four bits, 3 down to 0, lie in the first byte and the other eight, 15 down to 8, in the
    // second, so the lowest bit is 8.
    EXPECT_EQ(8, ulvo::motorolaLsbFromMsb(3, 12, 1));
    EXPECT_EQ(3, ulvo::motorolaMsbFromLsb(8, 12, 1));
    // Intel counts upwards; the Motorola conversions leave its start bit alone.
    EXPECT_EQ(7, ulvo::msbFromLsb(4, 4, 0));
    // Byte orders 0 and 2 both count upwards: start + length - 1.
    EXPECT_EQ(63, ulvo::msbFromLsb(0, 64, 2));
    EXPECT_EQ(4, ulvo::motorolaLsbFromMsb(4, 4, 0));
    EXPECT_EQ(4, ulvo::motorolaMsbFromLsb(4, 4, 2));
    // The two Motorola conversions undo each other.
    for (int start = 0; start < 64; ++start)
        for (const int length : {1, 5, 8, 13})
            EXPECT_EQ(start, ulvo::motorolaMsbFromLsb(ulvo::motorolaLsbFromMsb(start, length, 1), length, 1));
}

TEST(SignalBits, ExtractBits)
{
    const std::uint64_t value = 0xF123'4567'89AB'CDEFull;
    EXPECT_EQ(0xEu, ulvo::extractBits(value, 4, 4));
    EXPECT_EQ(value, ulvo::extractBits(value, 0, 64));
    // Only four bits remain above bit 60; a length beyond the value is cut, and a start of 64
    // below gives 0.
    EXPECT_EQ(0xFu, ulvo::extractBits(value, 60, 64));
    EXPECT_EQ(1u, ulvo::extractBits(value, 63, 1));
    EXPECT_EQ(0u, ulvo::extractBits(value, 64, 8));
}

TEST(SignalBits, ScatterAndGatherUnderAByteMask)
{
    const std::uint64_t value = 0x0807'0605'0403'0201ull;
    std::array<std::uint8_t, 8> out{};
    // Mask bits 0, 2 and 7 pick the bytes 1, 3 and 8, which are packed at the front of out.
    ulvo::scatterBytes(value, 0b1000'0101, out.data());
    EXPECT_EQ((std::array<std::uint8_t, 8>{1, 3, 8, 0, 0, 0, 0, 0}), out);
    EXPECT_EQ(0x0800'0000'0003'0001ull, ulvo::gatherBytesLittleEndian(0b1000'0101, out.data()));
    // Big-endian mirrors the places: mask bit n fills byte 7 - n, so the 1 lands in the top byte.
    EXPECT_EQ(0x0100'0300'0000'0008ull, ulvo::gatherBytesBigEndian(0b1000'0101, out.data()));

    // A non-zero pattern makes a stray write visible when the mask is empty.
    out.fill(0xAA);
    ulvo::scatterBytes(value, 0, out.data());
    EXPECT_EQ(0xAA, out[0]);
    EXPECT_EQ(0u, ulvo::gatherBytesLittleEndian(0, out.data()));
    EXPECT_EQ(0u, ulvo::gatherBytesBigEndian(0, out.data()));
    ulvo::scatterBytes(value, 0xFF, out.data());
    EXPECT_EQ(value, ulvo::gatherBytesLittleEndian(0xFF, out.data()));
}
