#pragma once
// The records of definition items in ".ort" files. Each routine serves both directions: the
// archive's reading flag decides. Saving to a version that cannot hold a field drops it and
// adds a warning text to the archive; reading leaves such members at their defaults.
#include "ulvocom_ortarchive.h"

#include "ulvo_refcount.h"
#include "ulvo_unitid.h"

namespace ulvocom
{

class Axis;
class Category;
class EcuObject;
class ComType;
class DataStream;
class Enumeration;
class Map;
class Option;
class OrtItem;
class Parameter;
class ParameterTable;
class Profile;
class Table;
class UserScalar;

// Categories, item text, naming option, identifiers and attributes, by version.
void serializeItemPart(OrtArchive& archive, OrtItem& item);

// The record of items in memory that are no value items (strings from 3.26, fixed strings).
void serializeObjectRecord(OrtArchive& archive, EcuObject& item);

// The record every value item starts with; returns its has-function-table flag.
bool serializeComTypeRecord(OrtArchive& archive, ComType& item);
// The item's function table in the legacy block when `hasTable` (read) or one is attached
// (write); reading attaches it and refreshes the cached limits.
void serializeScalingTail(OrtArchive& archive, ComType& item, bool hasTable);
void serializeOptionRecord(OrtArchive& archive, Option& option);
void serializeParameterRecord(OrtArchive& archive, Parameter& parameter);
void serializeTableRecord(OrtArchive& archive, Table& table);
// Common record, both axes in map width, the map words and byte, both axes' user scalars.
void serializeMapRecord(OrtArchive& archive, Map& map);
void serializeProfileRecord(OrtArchive& archive, Profile& profile);
// Item part, name, second text and parent.
void serializeCategoryRecord(OrtArchive& archive, Category& category);

// The axis block of tables (u16 count and flags) or of maps (u32).
void serializeAxisBlock(OrtArchive& archive, Axis& axis, bool mapWidth);

// Flags, count, start and step (option index or double), source, user scalar, then units,
// options, formatter and static count as the version holds them.
void serializeFullAxis(OrtArchive& archive, Axis& axis);
// Unit and quantity texts from 3.24, the unit text alone in 3.23, 6 OEM bytes before.
void serializeOrtUnits(OrtArchive& archive, ulvo::units::UnitID& units);
// Common record, the stream word and the scaling tail.
void serializeDataStreamRecord(OrtArchive& archive, DataStream& stream);
// Name, the axis as the version holds it, and the parameter indexes.
void serializeParameterTableRecord(OrtArchive& archive, ParameterTable& table);

// The scalar's record: before 3.30 with f32 and f64 numbers and the legacy scaling block, from
// 3.30 with typed values and the versioned block.
void serializeUserScalarRecord(OrtArchive& archive, UserScalar& scalar);

// The legacy block: u16 count, i32 minimum and maximum raw and the raws, f32 minimum and
// maximum real and the reals.
void writeFunctionTableLegacy(OrtArchive& archive, const FunctionTable& table);
ulvo::RCPtr<FunctionTable> readFunctionTableLegacy(OrtArchive& archive);
// The versioned block; reading makes a new table.
void serializeFunctionTable(OrtArchive& archive, ulvo::RCPtr<FunctionTable>& table);

// The entries alone, as files before 3.18 hold them: i16 values and OEM texts.
void serializeOldEnumerationRecord(OrtArchive& archive, Enumeration& enumeration);
// Name, entries, invalid text (3.32) and item part (3.33).
void serializeEnumerationRecord(OrtArchive& archive, Enumeration& enumeration);

} // namespace ulvocom
