#include "ulvocom_ortlegacyrecords.h"

#include "ulvocom_map.h"
#include "ulvocom_option.h"
#include "ulvocom_ortrecords.h"
#include "ulvocom_parameter.h"
#include "ulvocom_table.h"

namespace ulvocom
{

namespace
{

// A fixed OEM text whose last byte is always NUL.
void writeTerminated(OrtArchive& archive, const ulvo::String& text, int width)
{
    ulvo::String cut = text.Left(static_cast<std::size_t>(width - 1));
    archive.ioFixedText(cut, width - 1);
    archive.ioPadding(1);
}

template<class T>
void put(OrtArchive& archive, T value)
{
    archive.write(&value, sizeof value);
}

void writeTable(OrtArchive& archive, const ComType& item)
{
    if (const FunctionTable* table = item.functionTable())
        writeFunctionTableLegacy(archive, *table);
}

// Count, flags, start, step and source of an axis.
void writeLegacyAxis(OrtArchive& archive, const Axis& axis, bool mapWidth)
{
    if (mapWidth)
    {
        put<std::uint32_t>(archive, axis.pointCount());
        put<std::uint32_t>(archive, axis.flags());
    }
    else
    {
        put(archive, static_cast<std::uint16_t>(axis.pointCount()));
        put(archive, static_cast<std::uint16_t>(axis.flags()));
    }
    put(archive, axis.startFromOption() ? static_cast<float>(axis.startOptionIndex())
                                        : toFloat32(axis.fixedStart().toDouble()));
    put(archive, axis.stepFromOption() ? static_cast<float>(axis.stepOptionIndex())
                                       : toFloat32(axis.fixedStep().toDouble()));
    put(archive, static_cast<std::uint16_t>(axis.sourceIndex()));
}

} // namespace

void writeLegacyComTypeRecord(OrtArchive& archive, const ComType& item)
{
    writeTerminated(archive, item.name(), 20);
    writeTerminated(archive, item.units().unit, 6);
    EcuDataRef ref = item.storedDataRef();
    archive.ioOldComCode(ref);
    put(archive, toFloat32(item.gain().toDouble()));
    put(archive, toFloat32(item.offset().toDouble()));
    put<std::uint8_t>(archive, item.isReadOnly() ? 1 : 0);
    put<std::uint8_t>(archive, item.isBitField() ? 1 : 0);
    put<std::uint8_t>(archive, item.isSigned() ? 1 : 0);
    put<std::uint8_t>(archive, item.isRealFlag() ? 1 : 0);
    put(archive, static_cast<std::int16_t>(item.radixMode()));
    put<std::uint64_t>(archive, item.bitMask());
    put<std::uint32_t>(archive, 0);
    put<std::uint8_t>(archive, item.functionTable() ? 1 : 0);
    put<std::uint64_t>(archive, item.storedMinimum().payload());
    put<std::uint64_t>(archive, item.storedMaximum().payload());
}

void writeLegacyParameterRecord(OrtArchive& archive, const Parameter& parameter)
{
    writeLegacyComTypeRecord(archive, parameter);
    archive.ioPadding(3);
    put(archive, parameter.mapNumber());
    put<std::int32_t>(archive, parameter.userScalarIndex());
    writeTable(archive, parameter);
}

void writeLegacyOptionRecord(OrtArchive& archive, const Option& option)
{
    writeLegacyComTypeRecord(archive, option);
    archive.ioPadding(3);
    put<std::int32_t>(archive, option.userScalarIndex());
    writeTable(archive, option);
}

void writeLegacyTableRecord(OrtArchive& archive, const Table& table)
{
    writeLegacyComTypeRecord(archive, table);
    archive.ioPadding(3);
    writeLegacyAxis(archive, table.tableAxis(), false);
    put<std::int32_t>(archive, table.tableAxis().userScalarIndex());
    put<std::int32_t>(archive, table.tableAxis().userScalarIndex());
}

void writeLegacyMapRecord(OrtArchive& archive, const Map& map)
{
    writeLegacyComTypeRecord(archive, map);
    archive.ioPadding(3);
    writeLegacyAxis(archive, map.xAxis(), true);
    writeLegacyAxis(archive, map.yAxis(), true);
    for (std::uint32_t word : map.mapWords())
        put(archive, word);
    put(archive, map.mapByte());
    put<std::int32_t>(archive, map.userScalarIndex());
    put<std::int32_t>(archive, map.xAxis().userScalarIndex());
    put<std::int32_t>(archive, map.yAxis().userScalarIndex());
}

void ComType::writeOrt(OrtArchive& archive)
{
    serializeScalingTail(archive, *this, serializeComTypeRecord(archive, *this));
}

void ComType::writeLegacyOrt(OrtArchive& archive)
{
    writeLegacyComTypeRecord(archive, *this);
}

} // namespace ulvocom
