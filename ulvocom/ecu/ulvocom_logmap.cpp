/*
 * Presents values learned from a logged parameter as a grid shaped like a target map. The values
 * themselves lie in a calibration, reached by log map and cell; the object holds the settings and
 * the indices of its map and parameters in the owning definition. Those indices are looked up at
 * each use, so cell counts and axes come from the map, and scaling, text and limits from the
 * logged parameter, with plain fallbacks where there is none. `archive` stores names in place of
 * indices and searches for them again on loading.
 */
#include "ulvocom_logmap.h"

#include "ulvocom_icalibration.h"
#include "ulvocom_logmaptarget.h"
#include "ulvocom_map.h"
#include "ulvocom_ort.h"
#include "ulvocom_parameter.h"

#include "ulvo_archive.h"
#include "ulvo_uuid.h"

#include <stdexcept>

namespace ulvocom
{

namespace
{

// Float is the fallback because `readValue` builds its values as floats.
std::uint32_t logMapTypeOf(const MetaObject* item)
{
    return item ? item->valueType() : Var::kFloat;
}

// Learned values arrive as floats, while the parameter's own conversions expect its raw type. The
// value is a copy, so the caller's keeps its type.
Var logMapAsType(Var value, const MetaObject& item)
{
    value.convertTo(item.valueType());
    return value;
}

// A cell with fewer than two indices is filled up with 0: {5} addresses entry (5, 0).
std::uint32_t logMapCell(const Dimensions& cell, std::uint32_t index)
{
    return index < cell.count() ? cell[index] : 0;
}

// Old names count as well, so a name stored before an item was renamed still finds it. Case is
// ignored.
bool logMapNameMatches(const OrtItem& item, const ulvo::String& name)
{
    if (item.displayName().CmpNoCase(name) == 0)
        return true;
    for (const ulvo::String& old : item.oldNames())
        if (old.CmpNoCase(name) == 0)
            return true;
    return false;
}

} // namespace

// `archive` writes these names in its text form and finds the code by them, so a changed spelling
// would no longer be recognised in settings already stored.
LogMapFilterTypes::LogMapFilterTypes() : m_list{{0, L"Proportional"}, {1, L"Bell Shaped"}} {}

ulvo::String LogMapFilterTypes::name(std::int32_t code) const
{
    for (const auto& [known, name] : m_list)
        if (known == code)
            return name;
    return {};
}

// An unknown name falls back to code 0, the first entry of the list.
std::int32_t LogMapFilterTypes::code(const ulvo::String& name) const
{
    for (const auto& [code, known] : m_list)
        if (known.CmpNoCase(name) == 0)
            return code;
    return 0;
}

// Built at the first call and shared from then on.
const LogMapFilterTypes& logMapFilterTypes()
{
    static const LogMapFilterTypes types;
    return types;
}

LogMap::LogMap(Ort* owner, const ulvo::String& name)
    : OrtItem(owner, name), m_uuid(ulvo::uuidToString(ulvo::Uuid(true)))
{
}

// Written out by hand, so a new setting has to be added here, in `sameSettings` and in `archive`.
// The uuid is taken over as well. `m_target` is left out because it is built around the log map it
// belongs to; the copy makes its own when `target` is first called.
LogMap::LogMap(const LogMap& other)
    : OrtItem(other), m_targetMap(other.m_targetMap), m_logParam(other.m_logParam),
      m_removeTimeMs(other.m_removeTimeMs), m_weightTimeMs(other.m_weightTimeMs),
      m_hasSecondary(other.m_hasSecondary), m_secondaryParam(other.m_secondaryParam),
      m_secondaryMin(other.m_secondaryMin), m_secondaryMax(other.m_secondaryMax),
      m_hasTertiary(other.m_hasTertiary), m_tertiaryParam(other.m_tertiaryParam),
      m_tertiaryMin(other.m_tertiaryMin), m_tertiaryMax(other.m_tertiaryMax),
      m_siteAccuracy(other.m_siteAccuracy), m_weight100(other.m_weight100), m_filterType(other.m_filterType),
      m_filterLimit(other.m_filterLimit), m_useModMap(other.m_useModMap), m_maxAbsolute(other.m_maxAbsolute),
      m_maxPercent(other.m_maxPercent), m_maxAbsoluteNeg(other.m_maxAbsoluteNeg),
      m_maxPercentNeg(other.m_maxPercentNeg), m_uuid(other.m_uuid)
{
}

LogMap::~LogMap() = default;

// A visitor that does not take a `LogMap` gets it as a plain item through the base class.
void LogMap::accept(ulvo::Visitor& visitor)
{
    if (!ulvo::visitAs<LogMap>(visitor, *this))
        OrtItem::accept(visitor);
}

ulvo::String LogMap::text(int kind, ICalibration* calibration) const
{
    return kind == 3 ? m_uuid : OrtItem::text(kind, calibration);
}

Parameter* LogMap::parameterAt(std::int32_t index) const
{
    return owner() ? owner()->parameter(index) : nullptr;
}

Map* LogMap::targetMap() const
{
    return owner() ? owner()->map(m_targetMap) : nullptr;
}

Parameter* LogMap::parameter() const
{
    return parameterAt(m_logParam);
}

// The flag decides, not the index, so an unset parameter gives null without a lookup.
Parameter* LogMap::secondaryParameter() const
{
    return m_hasSecondary ? parameterAt(m_secondaryParam) : nullptr;
}

Parameter* LogMap::tertiaryParameter() const
{
    return m_hasTertiary ? parameterAt(m_tertiaryParam) : nullptr;
}

// Made on first use and kept, which lets a const log map hand it out. The cast is needed because
// the target is built from a non-const log map.
LogMapTarget& LogMap::target() const
{
    if (!m_target)
        m_target = std::make_unique<LogMapTarget>(const_cast<LogMap&>(*this));
    return *m_target;
}

// Without a target map there are no cells, and `dimension` has no axes to give.
std::uint32_t LogMap::cellCount(ICalibration* calibration) const
{
    const Map* map = targetMap();
    return map ? map->cellCount(calibration) : 0;
}

MetaObject* LogMap::dimension(std::uint32_t index, ICalibration* calibration) const
{
    const Map* map = targetMap();
    return map ? map->axis(index, calibration) : nullptr;
}

// An empty value, which the conversions below recognise by type 0, stands for a cell without data:
// no parameter or calibration, no entry, or an entry whose second number is 0 or less. In these
// cases `*state` is left as it was, so a caller must set it beforehand.
Var LogMap::readValue(const Dimensions& cell, std::uint8_t* state, ICalibration* calibration) const
{
    ICalibration* at = context(calibration);
    if (!parameter() || !at)
        return {};
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::uint8_t flag = 0;
    if (!at->getLogMapEntry(*this, static_cast<int>(logMapCell(cell, 0)),
                            static_cast<int>(logMapCell(cell, 1)), first, second, flag) ||
        second <= 0)
        return {};
    if (state)
        *state = flag;
    return Var::fromFloat(static_cast<float>(first));
}

bool LogMap::writeValue(const Var& value, const Dimensions& cell, std::uint8_t state,
                        ICalibration* calibration)
{
    ICalibration* at = context(calibration);
    if (!at)
        return false;
    // The fraction is cut off towards zero: 12.9 is stored as 12 and -12.9 as -12.
    const auto learned = static_cast<std::int32_t>(value.toDouble());
    return at->setLogMapEntry(*this, static_cast<int>(logMapCell(cell, 0)),
                              static_cast<int>(logMapCell(cell, 1)), learned, 0, state);
}

// The cell belongs to the log map and means nothing to the parameter, hence the empty cell passed
// on here and in the conversions below.
Var LogMap::stepRaw(const Var& raw, int steps, const Dimensions&, ICalibration* calibration) const
{
    const Parameter* source = parameter();
    return source ? source->stepRaw(logMapAsType(raw, *source), steps, {}, calibration) : raw;
}

Var LogMap::toReal(const Var& raw, const Dimensions&, ICalibration* calibration) const
{
    const Parameter* source = parameter();
    // An empty cell stays empty instead of being converted to the parameter's type and scaled as a
    // number.
    if (raw.type() == 0 || !source)
        return raw;
    return source->toReal(logMapAsType(raw, *source), {}, calibration);
}

Var LogMap::toRaw(const Var& real, const Dimensions&, ICalibration* calibration) const
{
    const Parameter* source = parameter();
    if (real.type() == 0 || !source)
        return real;
    // No `logMapAsType` here: the input is a real value, and the parameter derives the raw one
    // from it.
    return source->toRaw(real, {}, calibration);
}

void LogMap::toText(ulvo::String& out, const Var& raw, const Dimensions&, int precision,
                    ICalibration* calibration) const
{
    // Cleared first, so an empty cell or a missing parameter leaves no text from an earlier call.
    out.clear();
    if (const Parameter* source = parameter(); source && raw.type() != 0)
        source->toText(out, logMapAsType(raw, *source), {}, precision, calibration);
}

Var LogMap::fromText(const ulvo::String& text, const Dimensions&, bool* ok, ICalibration* calibration) const
{
    // Empty text is accepted and gives an empty value, the counterpart of `toText` for an empty
    // cell. Other text without a parameter to read it is refused through `ok`, which may be null.
    if (text.empty())
    {
        if (ok)
            *ok = true;
        return {};
    }
    if (const Parameter* source = parameter())
        return source->fromText(text, {}, ok, calibration);
    if (ok)
        *ok = false;
    return {};
}

void LogMap::rawRange(Var* minimum, Var* maximum, ICalibration* calibration) const
{
    if (const Parameter* source = parameter())
        return source->rawRange(minimum, maximum, calibration);
    // Without a parameter the raw limits are those of an unsigned byte. Either pointer may be null
    // on this path.
    if (minimum)
        *minimum = Var::fromUnsigned(0, Var::kU8);
    if (maximum)
        *maximum = Var::fromUnsigned(255, Var::kU8);
}

void LogMap::range(Var* minimum, Var* maximum, const Dimensions&, bool useCache,
                   ICalibration* calibration) const
{
    if (const Parameter* source = parameter())
        return source->range(minimum, maximum, {}, useCache, calibration);
    if (minimum)
        *minimum = Var::fromDouble(0.0);
    if (maximum)
        *maximum = Var::fromDouble(1.0);
}

// Null for 1 to 4 means that this reference is unset, not that the list has ended: a log map
// without a secondary parameter can still have a tertiary one at 4.
OrtItem* LogMap::getDependency(int index, ICalibration* calibration) const
{
    switch (index)
    {
    case 0:
        return OrtItem::getDependency(0, calibration);
    case 1:
        return targetMap();
    case 2:
        return parameter();
    case 3:
        return secondaryParameter();
    case 4:
        return tertiaryParameter();
    default:
        if (index < 0)
            return nullptr;
        // A caller walking the dependencies must stop after 4, as 5 already throws.
        throw std::out_of_range("LogMap::getDependency");
    }
}

std::uint32_t LogMap::valueType(ICalibration*) const
{
    return logMapTypeOf(parameter());
}

Var LogMap::readReal(const Dimensions& cell, ICalibration* calibration) const
{
    const Var raw = readValue(cell, nullptr, calibration);
    const Parameter* source = parameter();
    // The type is tested before the conversion, so an empty cell is returned as it is.
    return raw.type() != 0 && source ? source->toReal(logMapAsType(raw, *source), {}, calibration) : raw;
}

int LogMap::decimals(ICalibration* calibration) const
{
    const Parameter* source = parameter();
    return source ? source->decimals(calibration) : OrtItem::decimals(calibration);
}

// A target not yet made is left unmade.
void LogMap::notifyChanged()
{
    if (m_target)
        m_target->resolveTargetMap();
}

void LogMap::renumberParameter(std::int32_t from, std::int32_t to)
{
    if (m_logParam == from)
        m_logParam = to;
    if (m_secondaryParam == from)
        m_secondaryParam = to;
}

// Both numbers are positions in the owner's list of maps, the same numbering `targetMap` looks up.
// A log map on another map is left alone.
void LogMap::renumberMap(std::int32_t from, std::int32_t to)
{
    if (m_targetMap == from)
        m_targetMap = to;
}

// -1 unsets the parameter, and the result tells whether one is now set. Index 0 is a real
// parameter. The minimum and maximum keep their values.
bool LogMap::setSecondaryParameter(std::int32_t index)
{
    m_secondaryParam = index;
    m_hasSecondary = index != -1;
    return m_hasSecondary;
}

bool LogMap::setTertiaryParameter(std::int32_t index)
{
    m_tertiaryParam = index;
    m_hasTertiary = index != -1;
    return m_hasTertiary;
}

// The first match in list order wins, be it by present or old name: if parameter 0 was once called
// "Boost" and parameter 1 is now, "Boost" gives 0. Without a match the result is -1.
std::int32_t LogMap::findParameterIndex(const ulvo::String& name, const Ort& ort)
{
    for (std::uint32_t i = 0; i < ort.itemCount(ItemKind::kParameter); ++i)
        if (logMapNameMatches(*ort.itemAt(ItemKind::kParameter, static_cast<std::int32_t>(i)), name))
            return static_cast<std::int32_t>(i);
    return -1;
}

// Name and uuid are not compared, so a renamed copy still has the same settings.
bool LogMap::sameSettings(const LogMap& o) const
{
    return m_targetMap == o.m_targetMap && m_logParam == o.m_logParam && m_removeTimeMs == o.m_removeTimeMs &&
           m_weightTimeMs == o.m_weightTimeMs && m_hasSecondary == o.m_hasSecondary &&
           m_secondaryParam == o.m_secondaryParam && m_secondaryMin == o.m_secondaryMin &&
           m_secondaryMax == o.m_secondaryMax && m_hasTertiary == o.m_hasTertiary &&
           m_tertiaryParam == o.m_tertiaryParam && m_tertiaryMin == o.m_tertiaryMin &&
           m_tertiaryMax == o.m_tertiaryMax && m_siteAccuracy == o.m_siteAccuracy &&
           m_weight100 == o.m_weight100 && m_filterType == o.m_filterType &&
           m_filterLimit == o.m_filterLimit && m_useModMap == o.m_useModMap &&
           m_maxAbsolute == o.m_maxAbsolute && m_maxPercent == o.m_maxPercent &&
           m_maxAbsoluteNeg == o.m_maxAbsoluteNeg && m_maxPercentNeg == o.m_maxPercentNeg;
}

// One run of calls serves both directions: `namedValue` takes a variable to write out or to fill.
// What needs a check or a lookup goes through locals and reaches the members after the early
// return for saving.
void LogMap::archive(ulvo::Archive& ar)
{
    const bool loading = ar.isLoading();
    ulvo::String name = OrtItem::name();
    ar.namedValue(L"name", name);
    ar.namedValue(L"uuidstr", m_uuid);
    ar.namedValue(L"remove_time_ms", m_removeTimeMs);
    ar.namedValue(L"weight_time_ms", m_weightTimeMs);
    ar.namedValue(L"secondary_param_min", m_secondaryMin);
    ar.namedValue(L"secondary_param_max", m_secondaryMax);
    ar.namedValue(L"tertiary_param_min", m_tertiaryMin);
    ar.namedValue(L"tertiary_param_max", m_tertiaryMax);
    // Held in locals so that loaded figures pass through `clampPercent` before they are kept.
    unsigned int site = m_siteAccuracy;
    unsigned int weight = m_weight100;
    unsigned int limit = m_filterLimit;
    ar.namedValue(L"site_accuracy_percent", site);
    ar.namedValue(L"weight_100_percent", weight);
    ar.namedValue(L"filter_limit", limit);
    // The binary form holds the filter's code, the text form its name.
    if (ar.isBinary())
    {
        int type = m_filterType;
        ar.namedValue(L"filter_type", type);
        m_filterType = type;
    }
    else
    {
        ulvo::String type = logMapFilterTypes().name(m_filterType);
        ar.namedValue(L"filter_type", type);
        // Without this test saving could change the setting: a code missing from the list, say 7,
        // has no name to be found by and would come back as 0.
        if (loading)
            m_filterType = logMapFilterTypes().code(type);
    }
    ar.namedValue(L"use_mod_map", m_useModMap);
    ar.namedValue(L"max_absolute_change", m_maxAbsolute);
    ar.namedValue(L"max_percent_change", m_maxPercent);
    ar.namedValue(L"max_absolute_change_neg", m_maxAbsoluteNeg);
    ar.namedValue(L"max_percent_change_neg", m_maxPercentNeg);
    // References are stored by display name, since an index holds only for the list it was taken
    // from. An unset reference gives an empty name.
    const auto nameOf = [](const MetaObject* item) { return item ? item->displayName() : ulvo::String(); };
    ulvo::String mapName = nameOf(targetMap());
    ulvo::String logName = nameOf(parameter());
    ulvo::String secondaryName = nameOf(secondaryParameter());
    ulvo::String tertiaryName = nameOf(tertiaryParameter());
    ar.namedValue(L"map_base", mapName);
    ar.namedValue(L"log_param", logName);
    ar.namedValue(L"secondary_param", secondaryName);
    ar.namedValue(L"tertiary_param", tertiaryName);
    if (!loading)
        return;
    setName(name);
    m_siteAccuracy = clampPercent(site);
    m_weight100 = clampPercent(weight);
    m_filterLimit = clampPercent(limit);
    // Names can be resolved only against an owner; without one the indices and flags stay as they
    // were.
    if (const Ort* ort = owner())
    {
        m_logParam = findParameterIndex(logName, *ort);
        m_secondaryParam = findParameterIndex(secondaryName, *ort);
        // The flag follows the search, so a parameter unknown to this definition counts as unset,
        // while index 0 counts as found.
        m_hasSecondary = m_secondaryParam >= 0;
        m_tertiaryParam = findParameterIndex(tertiaryName, *ort);
        m_hasTertiary = m_tertiaryParam >= 0;
        // Reset first, so that a map name without a match leaves no target instead of the previous
        // one.
        m_targetMap = -1;
        for (std::uint32_t i = 0; i < ort->itemCount(ItemKind::kMap); ++i)
            if (logMapNameMatches(*ort->itemAt(ItemKind::kMap, static_cast<std::int32_t>(i)), mapName))
            {
                m_targetMap = static_cast<std::int32_t>(i);
                break;
            }
    }
}

} // namespace ulvocom
