/*
 * Gives a data range its display text, archives it and converts it to and from a single legacy
 * integer. In that integer, zero or more is a lap number and the remaining modes use lapormode
 * constants. serialize handles the current keys, while readLegacy takes the old ones and passes
 * the integer to setLegacyCode.
 */
#include "views_datarange.h"

#include "log_rangearchive.h"

#include "ulvo_archive.h"
#include "ulvo_stringarg.h"

namespace ryn
{

ulvo::String DataRange::modeName() const
{
    switch (mode)
    {
    case DataRangeMode::EntireLog:
        return ulvo::translate(L"Entire Log");
    case DataRangeMode::Lap:
        return ulvo::translate(L"Lap");
    case DataRangeMode::LapRange:
        return ulvo::translate(L"Lap Range");
    case DataRangeMode::MainLayer:
        return ulvo::translate(L"Main Layer");
    case DataRangeMode::Layer:
        return ulvo::translate(L"Layer");
    case DataRangeMode::Selection:
        return ulvo::translate(L"Selection");
    case DataRangeMode::ViewRange:
        return ulvo::translate(L"View Range");
    case DataRangeMode::FixedTimeRange:
        return ulvo::translate(L"Fixed Time Range");
    }
    // Reached when the mode matches no case, as after loading an unknown "mode_id"; the name is
    // then empty.
    return {};
}

ulvo::String DataRange::description() const
{
    const ulvo::String name = modeName();
    switch (mode)
    {
    case DataRangeMode::Lap:
        // The placeholder takes the number, so lap 3 adds " 3" to the translated name.
        return name + ulvo::String(ulvo::String(L" %0").arg(lap));
    case DataRangeMode::LapRange:
        return name + ulvo::String(ulvo::String(L" %0 to %1").arg(lap).arg(lapEnd));
    case DataRangeMode::Layer:
        return name + ulvo::String(ulvo::String(L" %0").arg(layer));
    default:
        return name;
    }
}

void DataRange::serialize(ulvo::Archive& archive)
{
    auto modeId = static_cast<int>(mode);
    // The mode travels as an int and is written back only when loading found the key; otherwise it
    // keeps its value.
    if (archive.namedValue(L"mode_id", modeId) && archive.isLoading())
        mode = static_cast<DataRangeMode>(modeId);
    childTimeRange(archive, L"time_range", timeRange);
    archive.namedValue(L"layer", layer);
    archive.namedValue(L"lap", lap);
    archive.namedValue(L"lap_end", lapEnd);
    archive.namedValue(L"source", source);
}

bool DataRange::readLegacy(ulvo::Archive& archive)
{
    std::int32_t code = 0;
    // Without the old key nothing is changed, and the caller learns so from the result.
    if (!lapOrModeArchive(archive, L"lap_or_mode", code))
        return false;
    childTimeRange(archive, L"range", timeRange);
    setLegacyCode(code);
    return true;
}

std::int32_t DataRange::legacyCode() const
{
    switch (mode)
    {
    case DataRangeMode::EntireLog:
        return lapormode::kAll;
    case DataRangeMode::Lap:
        // A negative lap cannot be stored as it is, because it would be read back as a mode code.
        return lap < 0 ? lapormode::kAll : lap;
    case DataRangeMode::MainLayer:
        return lapormode::kMainLayer;
    case DataRangeMode::Selection:
        return lapormode::kSelection;
    case DataRangeMode::ViewRange:
        return lapormode::kView;
    case DataRangeMode::FixedTimeRange:
        return lapormode::kTime;
    // Lap ranges and layers have no legacy form, so their details are lost here.
    default:
        return lapormode::kUndefined;
    }
}

// Code 5 becomes mode Lap with lap 5. An unlisted negative code leaves the mode as it was, and
// only lap codes touch the lap field.
void DataRange::setLegacyCode(std::int32_t code)
{
    if (code >= 0)
    {
        mode = DataRangeMode::Lap;
        lap = code;
        return;
    }
    switch (code)
    {
    case lapormode::kView:
        mode = DataRangeMode::ViewRange;
        break;
    case lapormode::kMainLayer:
        mode = DataRangeMode::MainLayer;
        break;
    case lapormode::kSelection:
        mode = DataRangeMode::Selection;
        break;
    case lapormode::kTime:
        mode = DataRangeMode::FixedTimeRange;
        break;
    case lapormode::kAll:
        mode = DataRangeMode::EntireLog;
        break;
    default:
        break;
    }
}

} // namespace ryn
