#pragma once
// How the raw words of a channel become typed values: the compiled bit program of a definition
// chain (at most a few steps, root first) and the raw form the block decoder switches on.
#include "ulvocom_var.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ryn
{

struct DecodeStep
{
    static constexpr std::uint64_t kIdentityShuffle = 0x0706050403020100;

    // Output byte k = input byte (control k); a control with its top bit set gives 0.
    std::uint64_t shuffle = kIdentityShuffle;
    std::uint64_t mask = ~std::uint64_t(0);
    // The field's top bit after shifting, for sign extension; 0 for an unsigned field.
    std::uint64_t signBit = 0;
    std::uint8_t shiftLeft = 0;
    std::uint8_t shiftRight = 0;
    std::uint8_t emptyField = 0;

    bool isIdentity() const;
    std::uint64_t apply(std::uint64_t word) const;

    friend bool operator==(const DecodeStep&, const DecodeStep&) = default;
};

// The steps of a chain: four fit without allocation, deeper chains spill to the heap.
class DecodeSteps
{
public:
    static constexpr std::size_t kInline = 4;

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const DecodeStep& operator[](std::size_t i) const
    {
        return i < kInline ? m_inline[i] : m_spill[i - kInline];
    }
    void push_back(const DecodeStep& step);
    void clear();

    friend bool operator==(const DecodeSteps& a, const DecodeSteps& b);

private:
    std::array<DecodeStep, kInline> m_inline{};
    std::vector<DecodeStep> m_spill;
    std::size_t m_count = 0;
};

struct RawSampleLayout
{
    // Raw types of a block's stored samples beyond the ulvocom::Var codes.
    static constexpr std::int32_t kRecordField = 0x8000;
    static constexpr std::int32_t kRawWord1 = 0x8001;
    static constexpr std::int32_t kRawWord8 = 0x8008;

    // The steps applied in order to each raw word.
    std::uint64_t applySteps(std::uint64_t word) const;
    // The final interpretation of a decoded word by `arithmetic`.
    ulvocom::Var castByArithmetic(const ulvocom::Var& value) const;
    // A layout without a raw type and without an output type has no readable samples.
    bool hasSamples() const { return decodeRawType != 0 || outputType != 0; }

    friend bool operator==(const RawSampleLayout&, const RawSampleLayout&) = default;

    DecodeSteps steps;
    // Raw type the block decoder switches on; 0 = samples arrive as typed values.
    std::int32_t decodeRawType = 0;
    std::int32_t outputType = 0;
    // A ulvo::Arithmetic value.
    std::int32_t arithmetic = 0;
    std::uint32_t bitSize = 0;
    std::uint8_t emptyField = 0;
    // Bytes per stored sample (the record size for a record field).
    std::uint32_t recordSize = 0;
    std::uint32_t byteOffset = 0;
    std::uint8_t byteCount = 0;
};

// The decode description of a definition chain is the layout a sample block reads with.
using RawDecode = RawSampleLayout;

// Three little-endian bytes sign-extended from bit 23.
std::int32_t readSigned24(const std::uint8_t* bytes);

} // namespace ryn
