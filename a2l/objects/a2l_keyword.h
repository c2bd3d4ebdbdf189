#pragma once
// Type codes of the A2L model and the keyword table that names them. A keyword's code and text
// both come from a2l_keywords.def.
#include <cstdint>
#include <span>
#include <string_view>

// glibc's <endian.h> names the host's byte order BYTE_ORDER, which is also an A2L keyword.
#include <endian.h>
#undef BYTE_ORDER

namespace A2L
{
namespace Code
{

// Low halves of the type field; holders carry their element's code in the high half.
enum : std::uint16_t
{
    Identifier = 0x0001,
    String = 0x0002,
    SignedInteger = 0x1000,   // + width in bytes
    UnsignedInteger = 0x1200, // + width in bytes
    Real = 0x1400,            // + width in bytes
    Enum = 0x2000,
    File = 0x3001,
    COMPU_TAB_VAL = 0x3002,
    COMPU_VTAB_RANGE_VAL = 0x3003,
    COMPU_VTAB_VAL = 0x3004,
    VAR_FORBIDDEN_COMB_CRITERION = 0x3005,
    ArrayHolder = 0x6001,
    ListHolder = 0x6002,
    PtrHolder = 0x6003,
    AmlInstance = 0x7001,
    AmlClass = 0x7002,
    NoElement = 0xFFFF,
};

enum : std::uint16_t
{
    SimpleKeywordsBefore = 0x4000,
#define A2L_SIMPLE_KEYWORD(name) name,
#define A2L_BLOCK_KEYWORD(name)
#include "a2l_keywords.def"
#undef A2L_SIMPLE_KEYWORD
#undef A2L_BLOCK_KEYWORD
    SimpleKeywordsEnd,
};

// The block keywords follow the code of the IF_DATA content block.
enum : std::uint16_t
{
    DynamicBlock = 0x5000,
#define A2L_SIMPLE_KEYWORD(name)
#define A2L_BLOCK_KEYWORD(name) name,
#include "a2l_keywords.def"
#undef A2L_SIMPLE_KEYWORD
#undef A2L_BLOCK_KEYWORD
    BlockKeywordsEnd,
};

} // namespace Code

// The own code in the low half, the element's code (holders) or 0xFFFF (all else) in the high.
constexpr std::uint32_t typeField(std::uint16_t own, std::uint16_t element = Code::NoElement)
{
    return std::uint32_t(element) << 16 | own;
}

constexpr std::uint16_t ownCode(std::uint32_t type)
{
    return static_cast<std::uint16_t>(type & 0xFFFF);
}

// The keyword text of a code's low half; empty outside the keyword table.
std::string_view keywordText(std::uint32_t code);

// The index of the text in a table sorted byte-wise (the shorter first on a common prefix),
// -1 when absent.
std::int32_t findKeyword(std::span<const std::string_view> table, std::string_view text);

} // namespace A2L
