#include "ulvocom_var.h"

#include <algorithm>

namespace ulvocom
{
namespace
{

struct KindCodeRow
{
    std::uint32_t type;
    std::uint8_t flagClear;
    std::uint8_t flagSet;
};

constexpr KindCodeRow kKindCodes[] = {
    {Var::kDouble, 0, 33},     {Var::kFloat, 1, 34},      {Var::kU32, 3, 2},         {Var::kI32, 5, 4},
    {Var::kU16, 7, 6},         {Var::kI16, 9, 8},         {Var::kI8, 10, 10},        {Var::kU8, 11, 11},
    {Var::kU64, 20, 19},       {Var::kI64, 22, 21},       {Var::kU24, 24, 23},       {Var::kI24, 26, 25},
    {Var::kComCode16, 27, 30}, {Var::kComCode24, 28, 31}, {Var::kComCode32, 29, 32}, {Var::kBool, 35, 35},
};

} // namespace

std::uint8_t mapKindCode(std::uint32_t type, bool byteOrderFlag)
{
    for (const KindCodeRow& row : kKindCodes)
        if (row.type == type)
            return byteOrderFlag ? row.flagSet : row.flagClear;
    return 255;
}

std::uint8_t mapKindCode(const Var& value)
{
    return mapKindCode(value.type());
}

std::uint32_t typeCodeOfKind(std::uint8_t kind, bool* byteOrderFlag)
{
    for (const KindCodeRow& row : kKindCodes)
    {
        if (row.flagClear == kind || row.flagSet == kind)
        {
            if (byteOrderFlag)
                *byteOrderFlag = row.flagClear != kind;
            return row.type;
        }
    }
    if (byteOrderFlag)
        *byteOrderFlag = false;
    return Var::kUndefined;
}

std::array<std::uint8_t, 8> endianByteOrder(int mode, int size)
{
    const int n = std::clamp(size, 0, 8);
    const auto shiftedDown = [n](std::uint64_t order) { return n == 0 ? 0 : order >> (64 - 8 * n); };
    std::uint64_t order = 0x0706050403020100ull;
    if (mode == 2)
        order = shiftedDown(0x0001020304050607ull);
    else if (mode == 3)
        order = 0x0607040502030001ull;
    else if (mode == 4)
        order = shiftedDown(0x0100030205040706ull);
    std::array<std::uint8_t, 8> table{};
    for (int i = 0; i < 8; ++i)
        table[static_cast<std::size_t>(i)] = i < n ? static_cast<std::uint8_t>(order >> (8 * i)) : 0xFF;
    return table;
}

} // namespace ulvocom
