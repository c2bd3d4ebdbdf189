#pragma once
// The fixed-size records of files 3.00 to 3.08, read in every one of these versions and written
// in 3.06. Each routine serves both directions by the archive's reading flag. Reading follows
// what each version stored: 3.00 and 3.01 keep no function tables or limits, 3.05 and 3.06 add
// the user scalar indexes, 3.07 and 3.08 move them into the reserved bytes.
#include "ulvocom_ortarchive.h"

namespace ulvocom
{

class ComType;
class DataStream;
class EcuString;
class Map;
class Option;
class Parameter;
class Table;
class UserScalar;

// The 75-byte head of value records: OEM name and units with a final NUL, old com code, f32
// gain and offset, the flag bytes, a u32 mask, the function-table flag and two double limits.
struct LegacyComTypeHead
{
    ulvo::String name;
    ulvo::String units;
    EcuDataRef ref;
    float gain = 1.0f;
    float offset = 0.0f;
    bool readOnly = false;
    bool bitMaskFlag = false;
    bool isSigned = false;
    bool isReal = false;
    std::int16_t radixMode = 0;
    std::uint32_t bitMask = 0;
    bool hasTable = false;
    double minimum = -2147483648.0;
    double maximum = 2147483647.0;
};

void serializeLegacyComTypeHead(OrtArchive& archive, LegacyComTypeHead& head);
LegacyComTypeHead legacyHeadOf(const ComType& item);
// The head's fields through the item's legacy assignment, with the whole data reference.
void assignLegacyHead(ComType& item, const LegacyComTypeHead& head);

void serializeLegacyParameterRecord(OrtArchive& archive, Parameter& parameter);
void serializeLegacyOptionRecord(OrtArchive& archive, Option& option);
void serializeLegacyTableRecord(OrtArchive& archive, Table& table);
void serializeLegacyMapRecord(OrtArchive& archive, Map& map);
// Name, address and flag bits of the string, then its length (3.06 to 3.08).
void serializeLegacyStringRecord(OrtArchive& archive, EcuString& text);
// Read with unit scaling and no limits; the address is two bytes wide. No function table.
void serializeLegacyDataStreamRecord(OrtArchive& archive, DataStream& stream);
// The 37-byte scalar of 3.05 to 3.07: OEM name and units, f32 gain and offset, enabled, real and
// function-table flags, then the function table when the flag is set.
void serializeLegacyUserScalarRecord(OrtArchive& archive, UserScalar& scalar);

} // namespace ulvocom
