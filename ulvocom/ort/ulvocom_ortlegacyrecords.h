#pragma once
// The fixed-size records of version 3.06 files, written only (the 3.06 reader takes them back).
#include "ulvocom_ortarchive.h"

namespace ulvocom
{

class ComType;
class Map;
class Option;
class Parameter;
class Table;

// Name and units as OEM texts with a final NUL, the old com code, f32 gain and offset, the
// flags, the 8-byte mask, the function-table flag and the payloads of the cached limits.
void writeLegacyComTypeRecord(OrtArchive& archive, const ComType& item);
void writeLegacyParameterRecord(OrtArchive& archive, const Parameter& parameter);
void writeLegacyOptionRecord(OrtArchive& archive, const Option& option);
void writeLegacyTableRecord(OrtArchive& archive, const Table& table);
void writeLegacyMapRecord(OrtArchive& archive, const Map& map);

} // namespace ulvocom
