#include "ulvocom_ortv200.h"

#include "ulvocom_ecucomcode.h"
#include "ulvocom_ecustring.h"
#include "ulvocom_map.h"
#include "ulvocom_memoryitems.h"
#include "ulvocom_option.h"
#include "ulvocom_ort.h"
#include "ulvocom_ortexceptions.h"
#include "ulvocom_parameter.h"
#include "ulvocom_region.h"
#include "ulvocom_table.h"

#include "ulvo_storageerror.h"

namespace ulvocom
{

namespace
{

constexpr std::uint16_t kFixedLength = 8;

template<class T>
T takeValue(OrtArchive& archive)
{
    T value{};
    archive.io(value);
    return value;
}

EcuDataRef takeRef(OrtArchive& archive)
{
    return EcuComCode::fromCode(takeValue<std::uint16_t>(archive)).toDataRef();
}

void takeRef(OrtArchive& archive, EcuObject& item)
{
    item.setDataRef(takeRef(archive));
}

// The 34 bytes every record starts with, assigned to the item.
void readPrefix(OrtArchive& archive, ComType& item)
{
    LegacyComTypeRecord record;
    archive.ioFixedText(record.name, 20);
    const EcuDataRef ref = takeRef(archive);
    archive.ioFixedText(record.units, 5);
    record.gain = static_cast<float>(takeValue<std::int16_t>(archive)) / 256.0f;
    record.offset = static_cast<float>(takeValue<std::int16_t>(archive));
    record.isReadOnly = (takeValue<std::uint8_t>(archive) & 1) != 0;
    const std::uint8_t bits = takeValue<std::uint8_t>(archive);
    record.bitMaskFlag = (bits & 1) != 0;
    record.isSigned = (bits & 2) != 0;
    record.isReal = (bits & 4) != 0;
    record.radixMode = static_cast<std::int16_t>((bits >> 3) & 3);
    record.bitMask = takeValue<std::uint8_t>(archive);
    record.minimum = -2147483648.0;
    record.maximum = 2147483647.0;
    record.address = ref.address;
    // The width first: the limits are clamped to the raw range.
    item.setDataRef(ref);
    item.assignLegacy(record);
}

struct AxisFields
{
    std::uint8_t count = 0;
    std::int16_t minimum = 0;
    std::int16_t maximum = 0;
    std::uint16_t setting = 0;
};

// Count at 0, minimum at 1, maximum at 3 and the setting at 30 of a 32-byte span.
AxisFields readAxisFields(OrtArchive& archive)
{
    AxisFields fields;
    fields.count = takeValue<std::uint8_t>(archive);
    fields.minimum = takeValue<std::int16_t>(archive);
    fields.maximum = takeValue<std::int16_t>(archive);
    archive.ioPadding(25);
    fields.setting = takeValue<std::uint16_t>(archive);
    return fields;
}

void assignAxis(Axis& axis, const AxisFields& fields, std::uint8_t kind)
{
    axis.setPointCount(fields.count);
    axis.setFlags((axis.flags() & ~0xFFu) | kind);
    axis.setStartValue(Var::fromDouble(fields.minimum));
    axis.setStepValue(Var::fromDouble(fields.maximum));
    axis.setWord2(fields.setting);
    axis.setSourceIndex(-1);
}

void readParameter(OrtArchive& archive, Ort& ort)
{
    auto& parameter = static_cast<Parameter&>(ort.addItem(std::make_unique<Parameter>(&ort)));
    readPrefix(archive, parameter);
    parameter.setMapNumber(takeValue<std::uint8_t>(archive));
    parameter.setParameterFlag(0);
    archive.ioPadding(3);
}

void readOption(OrtArchive& archive, Ort& ort)
{
    auto& option = static_cast<Option&>(ort.addItem(std::make_unique<Option>(&ort)));
    readPrefix(archive, option);
    archive.ioPadding(4);
}

void readTable(OrtArchive& archive, Ort& ort)
{
    auto& table = static_cast<Table&>(ort.addItem(std::make_unique<Table>(&ort)));
    readPrefix(archive, table);
    archive.ioPadding(4);
    assignAxis(table.tableAxis(), readAxisFields(archive), 0);
    archive.ioPadding(6);
}

void readMap(OrtArchive& archive, Ort& ort)
{
    auto& map = static_cast<Map&>(ort.addItem(std::make_unique<Map>(&ort)));
    readPrefix(archive, map);
    archive.ioPadding(4);
    const AxisFields x = readAxisFields(archive);
    const AxisFields y = readAxisFields(archive);
    std::uint8_t settings[4] = {};
    archive.read(settings, sizeof settings);
    archive.ioPadding(5);
    // Kind 2 takes the points from a table.
    assignAxis(map.xAxis(), x, (settings[3] & 1) ? 2 : 0);
    assignAxis(map.yAxis(), y, (settings[3] & 2) ? 2 : 0);
    map.setMapByte(settings[0]);
    map.setMapWords(settings[1], settings[2], 0);
}

std::uint32_t checkedCount(std::int16_t count)
{
    if (count < 0)
        throw ulvo::ArchiveReadFailException();
    return static_cast<std::uint32_t>(count);
}

} // namespace

void readV200Form(OrtArchive& archive, Ort& ort)
{
    ulvo::String type, version;
    archive.ioFixedText(type, 8, OrtArchive::kAnsiCodePage);
    archive.ioFixedText(version, 5, OrtArchive::kAnsiCodePage);
    archive.ioPadding(7);
    ort.setTypeText(type);
    ort.setVersionText(version);
    ort.buildIdentity();
    if (archive.identityOnly())
        return;

    for (std::uint32_t i = 0; i < 3; ++i)
        takeRef(archive, ort.ecuRegister(i));
    takeRef(archive, ort.logBuffer());
    ort.logBuffer().setBufferWord(kFixedLength);
    const EcuDataRef regionEnd = takeRef(archive);
    archive.ioPadding(6);
    takeRef(archive, ort.fixedString(1));
    ort.fixedString(1).setLength(kFixedLength);
    const EcuDataRef regionStart = takeRef(archive);
    archive.ioPadding(20);
    takeRef(archive, ort.fixedString(0));

    const std::uint32_t maps = takeValue<std::uint8_t>(archive);
    const std::uint32_t tables = takeValue<std::uint8_t>(archive);
    const std::uint32_t parameters = checkedCount(takeValue<std::int16_t>(archive));
    const std::uint32_t options = checkedCount(takeValue<std::int16_t>(archive));
    const std::int16_t regionLength = takeValue<std::int16_t>(archive);

    Region& region = ort.addRegion(std::make_unique<Region>(&ort));
    region.assignLegacy(static_cast<std::uint32_t>(static_cast<std::int32_t>(regionLength)), regionStart,
                        regionEnd, L"Region 1", 0);
    if (regionLength <= 0 || !region.isWellFormed())
        throw OrtArchiveCorruptedException();

    std::uint8_t flags[8] = {};
    archive.read(flags, sizeof flags);
    ort.setMarksFuelMapLinks((flags[1] & 2) != 0);

    for (std::uint32_t i = 0; i < parameters; ++i)
        readParameter(archive, ort);
    for (std::uint32_t i = 0; i < options; ++i)
        readOption(archive, ort);
    for (std::uint32_t i = 0; i < maps; ++i)
        readMap(archive, ort);
    for (std::uint32_t i = 0; i < tables; ++i)
        readTable(archive, ort);
}

} // namespace ulvocom
