/*
 * Moves the fixed-size item records of the older file versions, with one field order for both
 * directions. When saving, legacyHeadOf flattens a value item into a LegacyComTypeHead and
 * serializeLegacyComTypeHead writes it; when loading, the same bytes fill a head that
 * assignLegacyHead puts into the item. Parameter, option, table and map records then add their own
 * fields, with the user scalar indexes at the place layoutOf picks from the archive version, and
 * close with the scaling tail, which needs the function-table flag from the head. No field carries
 * a label, so the order and width of the io calls are the format.
 */
#include "ulvocom_ortlegacyrecords.h"

#include "ulvocom_datastream.h"
#include "ulvocom_ecustring.h"
#include "ulvocom_map.h"
#include "ulvocom_option.h"
#include "ulvocom_ortrecords.h"
#include "ulvocom_ortversion.h"
#include "ulvocom_parameter.h"
#include "ulvocom_region.h"
#include "ulvocom_table.h"
#include "ulvocom_userscalar.h"

namespace ulvocom
{

namespace
{

// The i32 range, equal to the limits a default LegacyComTypeHead starts with. It replaces the
// limits read from versions before 3.04.
constexpr double kNoMinimum = -2147483648.0;
constexpr double kNoMaximum = 2147483647.0;

// Where a version keeps the user scalar indexes: none up to 3.04, four bytes after the record
// in 3.05 and 3.06, the reserved bytes from 3.07.
enum class Layout
{
    kPlain,
    kTrailingScalars,
    kInlineScalars
};

Layout layoutOf(const OrtArchive& archive)
{
    if (archive.version() <= ortV3(4))
        return Layout::kPlain;
    return archive.version() <= ortV3(6) ? Layout::kTrailingScalars : Layout::kInlineScalars;
}

// OEM text in `width` bytes whose last byte is always NUL.
void ioTerminated(OrtArchive& archive, ulvo::String& text, int width)
{
    // Loading takes the whole width in one read, last byte included; saving splits it into text
    // and one padding byte. Both move exactly `width` bytes.
    if (archive.isLoading())
    {
        archive.ioFixedText(text, width);
        return;
    }
    // A 25-character name for a 20-byte field is cut to 19 characters, which leaves the 20th byte
    // for the NUL. The cut is a copy, so the caller's text stays whole.
    ulvo::String cut = text.Left(static_cast<std::size_t>(width - 1));
    archive.ioFixedText(cut, width - 1);
    archive.ioPadding(1);
}

// Saves as 1 or 0; on loading, a byte other than 0 counts as true.
void ioFlagByte(OrtArchive& archive, bool& value)
{
    std::uint8_t byte = value ? 1 : 0;
    archive.io(byte);
    value = byte != 0;
}

// The three bytes after the head: reserved, or from 3.07 the i16 user scalar index and the
// offset-first flag (kept by no item, written 0).
void ioReservedOrScalar(OrtArchive& archive, ComType& item)
{
    if (layoutOf(archive) != Layout::kInlineScalars)
    {
        archive.ioPadding(3);
        return;
    }
    // The i16 and the flag byte take 2 + 1 bytes, the same three as the padding above, so later
    // fields keep their offsets in both layouts.
    std::int16_t scalar = static_cast<std::int16_t>(item.userScalarIndex());
    std::uint8_t offsetFirst = 0;
    archive.io(scalar);
    archive.io(offsetFirst);
    if (archive.isLoading())
        item.setUserScalarIndex(scalar);
}

// Sets `value` to the item's index before the io call, so a save writes it and a load overwrites
// it. The caller hands the result to the right setter, which may belong to an axis.
void ioTrailingScalar(OrtArchive& archive, std::int32_t current, std::int32_t& value)
{
    value = current;
    archive.io(value);
}

// The head of a value item; returns its function-table flag.
bool ioHead(OrtArchive& archive, ComType& item)
{
    // The head reaches the item as soon as it is read, before the rest of the record. The table
    // flag can only be returned, since the table itself comes at the end of the record.
    LegacyComTypeHead head;
    if (archive.isSaving())
        head = legacyHeadOf(item);
    serializeLegacyComTypeHead(archive, head);
    if (archive.isLoading())
        assignLegacyHead(item, head);
    return head.hasTable;
}

} // namespace

// Without the com code the fields make 65 bytes: 26 of text, 8 of gain and offset, 4 flags, 2 of
// radix mode, 4 of mask, 4 of padding, 1 table flag and 16 of limits. The 75 bytes of the whole
// head leave 10 for the com code.
void serializeLegacyComTypeHead(OrtArchive& archive, LegacyComTypeHead& head)
{
    const std::int32_t version = archive.version();
    ioTerminated(archive, head.name, 20);
    ioTerminated(archive, head.units, 6);
    archive.ioOldComCode(head.ref);
    archive.io(head.gain);
    archive.io(head.offset);
    ioFlagByte(archive, head.readOnly);
    ioFlagByte(archive, head.bitMaskFlag);
    ioFlagByte(archive, head.isSigned);
    ioFlagByte(archive, head.isReal);
    archive.io(head.radixMode);
    archive.io(head.bitMask);
    archive.ioPadding(4);
    ioFlagByte(archive, head.hasTable);
    archive.io(head.minimum);
    archive.io(head.maximum);
    if (archive.isSaving())
        return;
    // The oldest readers took neither the function-table flag nor the limits from the record.
    if (version < ortV3(2))
        head.hasTable = false;
    // The two cut-offs differ: a 3.02 or 3.03 file keeps its table flag but gets the i32 range as
    // limits. The stored limits are read first and then replaced, so the archive position stays
    // right.
    if (version < ortV3(4))
    {
        head.minimum = kNoMinimum;
        head.maximum = kNoMaximum;
    }
}

LegacyComTypeHead legacyHeadOf(const ComType& item)
{
    LegacyComTypeHead head;
    head.name = item.name();
    head.units = item.units().unit;
    head.ref = item.storedDataRef();
    // The record has room for one f32 gain and no divisor, so the item's scaling goes out as a
    // single number in float precision.
    head.gain = toFloat32(item.gain().toDouble());
    head.offset = toFloat32(item.offset().toDouble());
    head.readOnly = item.isReadOnly();
    head.bitMaskFlag = item.isBitField();
    head.isSigned = item.isSigned();
    head.isReal = item.isRealFlag();
    head.radixMode = static_cast<std::int16_t>(item.radixMode());
    head.bitMask = static_cast<std::uint32_t>(item.bitMask());
    // Only the presence of a table is noted here; its entries follow in the scaling tail.
    head.hasTable = item.functionTable() != nullptr;
    head.minimum = item.storedMinimum().toDouble();
    head.maximum = item.storedMaximum().toDouble();
    return head;
}

// The table flag is not passed on, because the table is attached later by the scaling tail. The
// record takes only the address of the reference; the rest of it reaches the item through
// setDataRef.
void assignLegacyHead(ComType& item, const LegacyComTypeHead& head)
{
    LegacyComTypeRecord record;
    record.gain = head.gain;
    record.offset = head.offset;
    record.bitMaskFlag = head.bitMaskFlag;
    record.isReal = head.isReal;
    record.radixMode = head.radixMode;
    record.bitMask = head.bitMask;
    record.minimum = head.minimum;
    record.maximum = head.maximum;
    record.address = head.ref.address;
    record.isSigned = head.isSigned;
    record.isReadOnly = head.readOnly;
    record.name = head.name;
    record.units = head.units;
    // The width first: the limits are clamped to the raw range.
    item.setDataRef(head.ref);
    item.assignLegacy(record);
}

void serializeLegacyParameterRecord(OrtArchive& archive, Parameter& parameter)
{
    const bool hasTable = ioHead(archive, parameter);
    ioReservedOrScalar(archive, parameter);
    std::uint16_t map = parameter.mapNumber();
    archive.io(map);
    // A start value only: ioTrailingScalar replaces it in 3.05 and 3.06, and the other layouts do
    // not use it.
    std::int32_t scalar = -1;
    if (layoutOf(archive) == Layout::kTrailingScalars)
        ioTrailingScalar(archive, parameter.userScalarIndex(), scalar);
    if (archive.isLoading())
    {
        parameter.setMapNumber(map);
        // Outside this layout the index was either set by ioReservedOrScalar or is not in the
        // file, so the -1 above must not reach the item.
        if (layoutOf(archive) == Layout::kTrailingScalars)
            parameter.setUserScalarIndex(scalar);
    }
    serializeScalingTail(archive, parameter, hasTable);
}

void serializeLegacyOptionRecord(OrtArchive& archive, Option& option)
{
    const bool hasTable = ioHead(archive, option);
    ioReservedOrScalar(archive, option);
    if (layoutOf(archive) == Layout::kTrailingScalars)
    {
        std::int32_t scalar = -1;
        ioTrailingScalar(archive, option.userScalarIndex(), scalar);
        if (archive.isLoading())
            option.setUserScalarIndex(scalar);
    }
    serializeScalingTail(archive, option, hasTable);
}

void serializeLegacyTableRecord(OrtArchive& archive, Table& table)
{
    const bool hasTable = ioHead(archive, table);
    ioReservedOrScalar(archive, table);
    Axis& axis = table.tableAxis();
    // `false` selects the narrow form, with 16-bit point count and flags; the map axes below pass
    // `true` for 32 bits.
    serializeAxisBlock(archive, axis, false);
    const Layout layout = layoutOf(archive);
    if (layout == Layout::kTrailingScalars)
    {
        std::int32_t scalar = -1, axisScalar = -1;
        // The table's own index comes before the axis index. From 3.07 the table's index is in the
        // reserved bytes, so only the i16 of the axis remains at this place: 2 bytes instead of 8.
        ioTrailingScalar(archive, table.userScalarIndex(), scalar);
        ioTrailingScalar(archive, axis.userScalarIndex(), axisScalar);
        if (archive.isLoading())
        {
            table.setUserScalarIndex(scalar);
            axis.setUserScalarIndex(axisScalar);
        }
    }
    else if (layout == Layout::kInlineScalars)
    {
        std::int16_t axisScalar = static_cast<std::int16_t>(axis.userScalarIndex());
        archive.io(axisScalar);
        if (archive.isLoading())
            axis.setUserScalarIndex(axisScalar);
    }
    serializeScalingTail(archive, table, hasTable);
}

void serializeLegacyMapRecord(OrtArchive& archive, Map& map)
{
    const bool hasTable = ioHead(archive, map);
    ioReservedOrScalar(archive, map);
    serializeAxisBlock(archive, map.xAxis(), true);
    serializeAxisBlock(archive, map.yAxis(), true);
    // io works on copies of the words and the byte; they go back to the map only when loading.
    std::array<std::uint32_t, 3> words = map.mapWords();
    for (std::uint32_t& word : words)
        archive.io(word);
    std::uint8_t byte = map.mapByte();
    archive.io(byte);
    if (archive.isLoading())
    {
        map.setMapWords(words[0], words[1], words[2]);
        map.setMapByte(byte);
    }
    const Layout layout = layoutOf(archive);
    if (layout == Layout::kTrailingScalars)
    {
        // Item, x axis, y axis, four bytes each: 12 bytes here against the 4 of the inline form,
        // where the map's own index is already in the reserved bytes.
        std::int32_t scalars[3] = {};
        ioTrailingScalar(archive, map.userScalarIndex(), scalars[0]);
        ioTrailingScalar(archive, map.xAxis().userScalarIndex(), scalars[1]);
        ioTrailingScalar(archive, map.yAxis().userScalarIndex(), scalars[2]);
        if (archive.isLoading())
        {
            map.setUserScalarIndex(scalars[0]);
            map.xAxis().setUserScalarIndex(scalars[1]);
            map.yAxis().setUserScalarIndex(scalars[2]);
        }
    }
    else if (layout == Layout::kInlineScalars)
    {
        std::int16_t x = static_cast<std::int16_t>(map.xAxis().userScalarIndex());
        std::int16_t y = static_cast<std::int16_t>(map.yAxis().userScalarIndex());
        archive.io(x);
        archive.io(y);
        if (archive.isLoading())
        {
            map.xAxis().setUserScalarIndex(x);
            map.yAxis().setUserScalarIndex(y);
        }
    }
    serializeScalingTail(archive, map, hasTable);
}

// Fills only name, reference and two flags of the head; the remaining fields are saved with fixed
// values, and on loading they are read past and dropped.
void serializeLegacyStringRecord(OrtArchive& archive, EcuString& text)
{
    LegacyComTypeHead head;
    head.name = text.name();
    head.ref = text.storedDataRef();
    head.readOnly = text.isReadOnly();
    head.isSigned = text.isSigned();
    // The limits of a value item that was never given any, as the longer string form has them.
    head.minimum = 0.0;
    head.maximum = 1.0;
    serializeLegacyComTypeHead(archive, head);
    archive.ioPadding(3);
    std::uint16_t length = text.length();
    archive.io(length);
    if (archive.isSaving())
        return;
    text.setName(head.name);
    text.setDataRef(head.ref);
    // Only the signed and read-only bits are replaced; the string's other flag bits survive the
    // load.
    const std::uint32_t bits =
        (head.isSigned ? EcuObject::kFlagSigned : 0) | (head.readOnly ? EcuObject::kFlagReadOnly : 0);
    text.setFlags((text.flags() & ~(EcuObject::kFlagSigned | EcuObject::kFlagReadOnly)) | bits);
    text.setLength(length);
}

void serializeLegacyDataStreamRecord(OrtArchive& archive, DataStream& stream)
{
    LegacyComTypeHead head;
    if (archive.isSaving())
    {
        head = legacyHeadOf(stream);
        // No table follows this record, so the flag must not announce one.
        head.hasTable = false;
    }
    serializeLegacyComTypeHead(archive, head);
    archive.ioPadding(3);
    std::uint16_t word = stream.streamWord();
    archive.io(word);
    if (archive.isSaving())
        return;
    // Gain 1, offset 0 and the other defaults of a new head replace what the file held; only name,
    // reference and read-only flag are carried over. Equal limits of 0 stand for none.
    LegacyComTypeHead plain;
    plain.name = head.name;
    plain.ref = head.ref;
    plain.ref.byteCount = 2;
    plain.readOnly = head.readOnly;
    plain.minimum = plain.maximum = 0.0;
    assignLegacyHead(stream, plain);
    stream.setStreamWord(word);
}

void serializeLegacyUserScalarRecord(OrtArchive& archive, UserScalar& scalar)
{
    ulvo::String name = scalar.name(), units = scalar.unitId().unit;
    float gain = toFloat32(scalar.fixedGain().toDouble());
    float offset = toFloat32(scalar.fixedOffset().toDouble());
    bool enabled = scalar.isEnabled(), isReal = scalar.isRealFlag();
    // The flag is written only when a table is really there, since it makes the reader expect one
    // and guards the dereference below.
    bool hasTable = scalar.hasTable() && scalar.table();
    ioTerminated(archive, name, 20);
    ioTerminated(archive, units, 6);
    archive.io(gain);
    archive.io(offset);
    ioFlagByte(archive, enabled);
    ioFlagByte(archive, isReal);
    ioFlagByte(archive, hasTable);
    if (archive.isSaving())
    {
        if (hasTable)
            writeFunctionTableLegacy(archive, *scalar.table());
        return;
    }
    scalar.assign(name, units, gain, offset, isReal, hasTable);
    scalar.setEnabled(enabled);
    if (hasTable)
    {
        const ulvo::RCPtr<FunctionTable> table = readFunctionTableLegacy(archive);
        scalar.setTable(table.get());
    }
}

// The copies are needed because io takes modifiable references for both directions, while this
// method is const.
void Region::writeOrtLegacy(OrtArchive& archive) const
{
    std::uint16_t size = static_cast<std::uint16_t>(m_size);
    ulvo::String name = this->name();
    EcuDataRef start = m_start, source = m_checksumSource;
    std::uint8_t type = static_cast<std::uint8_t>(m_memoryType);
    archive.io(size);
    ioTerminated(archive, name, 20);
    archive.ioOldComCode(start);
    archive.ioOldComCode(source);
    archive.io(type);
}

void UserScalar::writeOrtV306(OrtArchive& archive)
{
    serializeLegacyUserScalarRecord(archive, *this);
}

void Map::writeLegacyOrt(OrtArchive& archive)
{
    serializeLegacyMapRecord(archive, *this);
}

void ComType::writeOrt(OrtArchive& archive)
{
    // The inner call is an argument, so the whole record is written before the tail starts, and
    // its result is the table flag the tail takes.
    serializeScalingTail(archive, *this, serializeComTypeRecord(archive, *this));
}

void ComType::writeLegacyOrt(OrtArchive& archive)
{
    // Writes the head alone, without the reserved bytes and tail that the record routines add.
    LegacyComTypeHead head = legacyHeadOf(*this);
    serializeLegacyComTypeHead(archive, head);
}

} // namespace ulvocom
