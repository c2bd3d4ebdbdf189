/*
 * Maps a value id to its type code and from there to its stored size. Ids 1000 to 1168 are looked
 * up in an array built from a table of runs, and higher ids fall into ranges of one type, with
 * 13512 as an exception. Sizes follow the type code, but valueSizeOf and isNarrowTextValue treat
 * 1151 to 1154 as texts. The array is filled once and read afterwards, so the lookups share no
 * changing state.
 */
#include "bl5_vid.h"

#include <array>

namespace Brindle5
{
namespace
{

// Both ends belong to the run; a run of one id repeats it.
struct VidRun
{
    std::uint16_t first;
    std::uint16_t last;
    std::uint8_t type;
};

// Value ids 1000 to 1168 by type code; ids not listed are doubles.
constexpr VidRun vidTableRuns[] = {
    {1113, 1113, 1}, {1120, 1120, 1},  {1123, 1123, 1}, {1130, 1130, 1}, {1132, 1132, 1}, {1136, 1136, 1},
    {1164, 1164, 1}, {1008, 1010, 2},  {1014, 1014, 2}, {1017, 1017, 2}, {1050, 1050, 2}, {1057, 1058, 2},
    {1062, 1062, 2}, {1068, 1072, 2},  {1074, 1074, 2}, {1082, 1083, 2}, {1085, 1086, 2}, {1090, 1097, 2},
    {1104, 1107, 2}, {1110, 1112, 2},  {1116, 1117, 2}, {1125, 1125, 2}, {1138, 1139, 2}, {1141, 1142, 2},
    {1013, 1013, 3}, {1015, 1015, 3},  {1019, 1025, 3}, {1029, 1030, 3}, {1032, 1034, 3}, {1036, 1036, 3},
    {1038, 1038, 3}, {1040, 1044, 3},  {1048, 1049, 3}, {1051, 1055, 3}, {1059, 1061, 3}, {1067, 1067, 3},
    {1073, 1073, 3}, {1076, 1077, 3},  {1084, 1084, 3}, {1089, 1089, 3}, {1124, 1124, 3}, {1137, 1137, 3},
    {1018, 1018, 4}, {1065, 1066, 4},  {1075, 1075, 4}, {1108, 1109, 4}, {1131, 1131, 4}, {1133, 1134, 4},
    {1143, 1145, 4}, {1147, 1147, 4},  {1151, 1154, 4}, {1156, 1157, 4}, {1162, 1163, 4}, {1166, 1168, 4},
    {1000, 1001, 6}, {1002, 1002, 7},  {1004, 1004, 7}, {1007, 1007, 7}, {1016, 1016, 7}, {1027, 1027, 7},
    {1037, 1037, 7}, {1039, 1039, 7},  {1064, 1064, 7}, {1155, 1155, 7}, {1165, 1165, 7}, {1135, 1135, 8},
    {1063, 1063, 9}, {1028, 1028, 10}, {1003, 1003, 11}};

std::array<std::uint8_t, 169> buildFixedVidTypes()
{
    std::array<std::uint8_t, 169> types{};
    // The fill covers the ids that no run names, which is why the runs hold no code 5. Each run
    // must stay within 1000 to 1168, since vid - 1000 indexes the array unchecked.
    types.fill(TypeReal);
    for (const VidRun& run : vidTableRuns)
        for (int vid = run.first; vid <= run.last; ++vid)
            types[vid - 1000] = run.type;
    return types;
}

// Filled during static initialisation, so static initialisers in other sources must not call
// valueTypeOf.
const std::array<std::uint8_t, 169> fixedVidTypes = buildFixedVidTypes();

} // namespace

int valueTypeOf(std::uint16_t vid)
{
    if (vid >= 1000 && vid <= 1168)
        return fixedVidTypes[vid - 1000];
    if (vid >= 1500 && vid <= 1999)
        return TypeReal2;
    if (vid >= 2000 && vid <= 3999)
        return TypeNarrowText;
    if (vid >= 4000 && vid <= 5999)
        return TypeWideText;
    if (vid >= 6000 && vid <= 7999)
        return TypeInt8;
    if (vid >= 8000 && vid <= 9999)
        return TypeInt16;
    if (vid >= 10000 && vid <= 11999)
        return TypeInt32;
    if (vid >= 12000 && vid <= 13499)
        return TypeReal;
    if (vid >= 13500 && vid <= 13999)
        return vid == 13512 ? TypeReal : TypeUInt64;
    // Ids in the gaps end here too, such as 1169 to 1499 and 14000 upwards.
    return TypeUnknown;
}

std::uint32_t fixedWidthOfType(int type)
{
    switch (type)
    {
    case TypeBool:
    case TypeInt8:
        return 1;
    case TypeInt16:
        return 2;
    case TypeInt32:
        return 4;
    case TypeReal:
    case TypeReal2:
    case TypeUInt64:
        return 8;
    case TypeText3:
        return 3;
    case TypeVersion:
        return 5;
    default:
        return 0;
    }
}

std::uint32_t valueSizeForVid(std::uint16_t vid, std::uint32_t length)
{
    const int type = valueTypeOf(vid);
    switch (type)
    {
    case TypeNarrowText:
        return length + 1;
    case TypeWideText:
        // The length is in bytes already, so two UTF-16 units pass 4 and get 6.
        return length + 2;
    case TypeData:
        return length;
    default:
        return fixedWidthOfType(type);
    }
}

std::uint32_t valueSizeOf(std::uint16_t vid, std::uint32_t length)
{
    // With length 5 this answers 6 for id 1151, where valueSizeForVid answers 4.
    if (vid >= 1151 && vid <= 1154)
        return length + 1;
    return valueSizeForVid(vid, length);
}

bool isNarrowTextValue(std::uint16_t vid)
{
    // 1151 to 1154 are 32-bit ids whose logger records carry text.
    if (isValueIdInRange(vid, 1151, 1154) || isValueIdInRange(vid, 2000, 3999))
        return true;
    return vid >= 1000 && vid <= 1168 && fixedVidTypes[vid - 1000] == TypeNarrowText;
}

bool isWideTextValue(std::uint16_t vid)
{
    // 1135 is the one id below 4000 whose type is wide text.
    return vid == 1135 || isValueIdInRange(vid, 4000, 5999);
}

int valueTypeForVid(std::uint16_t vid)
{
    return valueTypeOf(vid);
}

} // namespace Brindle5
