/*
 * Completes a loaded Ort with state derived from its items. prepareAfterLoad fills in missing
 * input data for two ECU types, builds the unit system and identity, numbers the items, and then
 * walks them once for region flags, naming marks and axis sources. The tables are marked only
 * after that walk, when the set of sources is complete. deriveMapRelations is a separate step that
 * classifies parameters by the name of the map they refer to.
 */
#include "ulvocom_datastream.h"
#include "ulvocom_logmap.h"
#include "ulvocom_map.h"
#include "ulvocom_option.h"
#include "ulvocom_ort.h"
#include "ulvocom_parameter.h"
#include "ulvocom_region.h"
#include "ulvocom_table.h"

#include "ulvo_stringarg.h"

#include <cstdio>
#include <optional>
#include <set>
#include <string_view>

namespace ulvocom
{

namespace
{

// An empty name means that no input_name is set for the input; a pull-up of 0 is still written, as
// the text "0".
struct AnalogInput
{
    const char* name;
    int pullUp;
};

// Inputs 1 to 19 of the two outside-maker definition types.
constexpr AnalogInput kAnalogInputs[] = {
    {"Knock 2", 0},
    {"Knock", 0},
    {"Oxygen 2", 47000},
    {"Oxygen 1", 47000},
    {"MAP", 47000},
    {"Pedal 2", 47000},
    {"Pedal 1", 47000},
    {"Air Intake Temperature", 4700},
    {"Active Throttle 2", 47000},
    {"Active Throttle 1", 47000},
    {"Coolant Temperature", 2200},
    {"MAF", 47000},
    {"IGSWT", 0},
    {"PWR", 0},
    {"", 4700},
    {"", 4700},
    {"", 4700},
    {"Active Throttle 3", 47000},
    {"Active Throttle 4", 47000},
};

// The option is found by its name, and the selection becomes its default bytes in the option's own
// width.
struct SourceOption
{
    const wchar_t* name;
    std::uint16_t selection;
};

constexpr SourceOption kSourceOptions[] = {
    {L"AIT source", 8}, {L"Coolant source", 11}, {L"MAP source", 5}, {L"MAP2 source", 5}};

bool isDezDefinition(const Ort& ort)
{
    if (ort.isFromA2l())
        return false;
    // Trailing spaces are dropped before the exact comparison, so "DEZ94  " matches while a
    // leading space does not.
    ulvo::String type = ort.ecuType();
    while (!type.empty() && type.Last() == L' ')
        type.RemoveLast();
    return type == L"DEZ94" || type == L"DEZ-MA-9";
}

void fixDezInputs(Ort& ort)
{
    // The target map is set whatever the map held before; the input and option steps below only
    // fill gaps.
    if (LogMap* lambda = ort.findLogMap(L"Lambda", {true, true}))
        lambda->setAttribute(L"target_map", L"Lambda Target");
    for (int n = 1; n <= 19; ++n)
    {
        char name[24];
        std::snprintf(name, sizeof name, "Analog %02d", n);
        Parameter* input = ort.findParameter(ulvo::String(name));
        if (!input)
            continue;
        // The inputs count from 1 and the array from 0: "Analog 08" takes entry 7, "Air Intake
        // Temperature" with 4700. The loop bound must match the array's 19 entries.
        const AnalogInput& known = kAnalogInputs[n - 1];
        if (!input->hasAttribute(L"input_name") && known.name[0] != '\0')
            input->setAttribute(L"input_name", known.name);
        if (!input->hasAttribute(L"pullup"))
            input->setAttribute(L"pullup", ulvo::String::Format("%d", known.pullUp));
    }
    for (const SourceOption& source : kSourceOptions)
    {
        Option* option = ort.findOption(source.name);
        if (!option || option->isComCode() || !option->defaultBytes().empty())
            continue;
        const std::uint32_t width = option->storedDataRef().byteCount;
        const std::uint8_t low = static_cast<std::uint8_t>(source.selection & 0xFF);
        const std::uint8_t high = static_cast<std::uint8_t>(source.selection >> 8);
        // Selection 8 gives {8} in one byte, {8, 0} in two, or {0, 8} when the endian mode is 2.
        // For other widths no default is set.
        if (width == 1)
            option->setDefaultBytes({low});
        else if (width == 2)
            option->setDefaultBytes(option->endianMode() == 2 ? std::vector<std::uint8_t>{high, low}
                                                              : std::vector<std::uint8_t>{low, high});
    }
    // A loop of its own, because the one above skips options that already have a default, and
    // those need this attribute too.
    for (const SourceOption& source : kSourceOptions)
        if (Option* option = ort.findOption(source.name);
            option && !option->isComCode() && !option->hasAttribute(L"a2d_in"))
            option->setAttribute(L"a2d_in", L"1");
}

// True for enabled regions of memory types 0 to 4, 6 and 7.
bool regionMarksItems(const Region& region)
{
    const std::uint32_t type = region.memoryType();
    return region.isEnabled() && type <= 7 && type != 5;
}

// The tables that the table-driven axes of an item take their points from.
void addAxisSources(const EcuObject& object, std::set<const Table*>& sources)
{
    // A table whose own axis is the one being looked at does not count as its source.
    for (std::uint32_t i = 0; i < object.dimensionCount(); ++i)
        if (const MetaObject* axis = object.axis(i))
            if (const Axis* points = const_cast<MetaObject*>(axis)->asAxis();
                points && points->isTableDriven())
                if (const Table* source = points->sourceTable(); source && &source->tableAxis() != points)
                    sources.insert(source);
}

// The tables that turn out to be inverse lookups take their limits again.
void markAxisSourceTables(Ort& ort, const std::set<const Table*>& sources)
{
    for (std::uint32_t i = 0; i < ort.itemCount(ItemKind::kTable); ++i)
    {
        Table* table = ort.table(static_cast<std::int32_t>(i));
        // Also clears the mark on tables that are not in the set.
        table->setUsedAsAxis(sources.count(table) != 0);
        // Dropped after the mark changes and before isInverseLookup is asked, so that the answer
        // does not rest on older cached state.
        table->invalidateCaches();
        if (table->isInverseLookup())
            table->afterLoad();
    }
}

bool isLogCodeOption(const Option& option)
{
    // The final space belongs to the prefix: "log code 3" matches, "log codes" does not.
    constexpr std::wstring_view prefix = L"log code ";
    if (const std::optional<std::wstring_view> plain = option.plainDisplayName())
        return plain->starts_with(prefix);
    // The text must stay in a variable, because the view below points into it.
    const ulvo::String shown = option.displayName();
    return std::wstring_view(shown.wx_str(), shown.length()).starts_with(prefix);
}

} // namespace

void Ort::prepareAfterLoad()
{
    if (isDezDefinition(*this))
        fixDezInputs(*this);
    buildUnitSystem();
    buildIdentity();
    for (int kind = 0; kind < ItemKind::kTableCount; ++kind)
        for (std::uint32_t i = 0; i < itemCount(kind); ++i)
            itemAt(kind, static_cast<std::int32_t>(i))->setPosition(static_cast<std::int32_t>(i));
    updateUnsecurePages();
    setUserScalarsEnabled(true);
    // Axis sources, region flags, naming marks and the layouts of binding no calibration touch
    // apart state, none of it what the tables' limits or another item's layout depend on: one
    // walk over the items for all four. The regions' layouts come first, as binding has them.
    for (const auto& region : m_regions)
        region->onCalibrationBound(nullptr);
    std::set<const Table*> sources;
    forEachItem(
        [&](OrtItem& item)
        {
            if (Option* naming = item.namingOption())
                naming->markAsNamingOption(true);
            EcuObject* object = item.asEcuObject();
            // Items that are no EcuObject have no address or axes here, so they only get their
            // naming mark.
            if (!object)
                return;
            addAxisSources(*object, sources);
            const Region* region = findRegionForAddress(object->storedDataRef());
            const bool marked = region && regionMarksItems(*region);
            const std::uint32_t flags = object->flags();
            object->setFlags(marked ? flags | EcuObject::kFlagRegion : flags & ~EcuObject::kFlagRegion);
            object->onCalibrationBound(nullptr);
        });
    // Needs the finished set: a table may come before the item whose axis uses it.
    markAxisSourceTables(*this, sources);
    for (std::uint32_t i = 0; i < itemCount(ItemKind::kMap); ++i)
        map(static_cast<std::int32_t>(i))->invalidateCaches();
    // Reset first, so a result from before does not remain; one matching option is enough to set
    // it.
    setHasLogCodes(false);
    for (std::uint32_t i = 0; i < itemCount(ItemKind::kOption); ++i)
        if (isLogCodeOption(*option(static_cast<std::int32_t>(i))))
        {
            setHasLogCodes(true);
            break;
        }
}

void Ort::deriveMapRelations()
{
    if (!marksFuelMapLinks())
        return;
    for (std::uint32_t i = 0; i < itemCount(ItemKind::kParameter); ++i)
    {
        Parameter* p = parameter(static_cast<std::int32_t>(i));
        const std::uint16_t number = p->mapNumber();
        // Map numbers count from 1 and 0 means no map: number 3 reads map(2). With a number past
        // the last map the parameter keeps its flag.
        if (number == 0 || number > itemCount(ItemKind::kMap))
            continue;
        const ulvo::String name = map(number - 1)->displayName();
        // 1 marks the two fuel map names, compared exactly; a link to another map gets 2.
        p->setParameterFlag(name == L"Fuel" || name == L"Fuel throttle" ? 1 : 2);
    }
}

} // namespace ulvocom
