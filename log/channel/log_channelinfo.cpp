/*
 * Implements how a channel definition is built, copied, linked into a base tree, and asked for its
 * rate, units and range. A parent owns its derived definitions, while the way up is weak and goes
 * through getBase, which switches from the stored base to the channel link once fixupSource has
 * bound one. Rate, root and raw size are looked up along that chain on request, whereas sample
 * count and the raw flag are stored and pushed down when set. Copying runs in two steps: the
 * constructor takes fields and links, then assignDerivedAndSensor fills in derived definitions and
 * sensor once a shared pointer holds the copy.
 */
#include "log_channelinfo.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>

namespace ryn
{

namespace
{

// 100-nanosecond ticks from 1601-01-01 to 1970-01-01.
constexpr std::uint64_t kInfoFileTimeEpoch = 116444736000000000ull;

std::uint64_t infoFileTimeNow()
{
    // system_clock counts from 1970, so nanoseconds divided by 100 give ticks to add to the
    // offset: one second after 1970 yields 116444736000000000 + 10000000 = 116444736010000000.
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return kInfoFileTimeEpoch +
           static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() /
                                      100);
}

[[noreturn]] void infoThrowCycle()
{
    throw ulvo::InternalException(ulvo::translate(L"Cyclic channel source graph detected."));
}

// Depth-first search by pointer identity. The one `seen` set is shared by the whole recursion, so
// a definition reachable twice is entered once and a looped list still ends. Null entries are
// skipped.
bool infoInDerivedTree(const std::vector<LogChannelInfo::Ptr>& derived, const LogChannelInfo* d,
                       std::unordered_set<const LogChannelInfo*>& seen)
{
    for (const LogChannelInfo::Ptr& child : derived)
    {
        if (!child || !seen.insert(child.get()).second)
            continue;
        if (child.get() == d || infoInDerivedTree(child->derived(), d, seen))
            return true;
    }
    return false;
}

} // namespace

// Copies do not pass through here: they keep the source's cacheTime, and likewise its GUID.
LogChannelInfo::LogChannelInfo()
{
    cacheTime = infoFileTimeNow();
}

LogChannelInfo::LogChannelInfo(const Ptr& base) : LogChannelInfo()
{
    setBase(base);
}

// The shared_from_this base is default-constructed because the copy has its own owner. That owner
// does not exist yet while the constructor runs, so derived definitions, which need a pointer back
// to it, are left for a later step.
LogChannelInfo::LogChannelInfo(const LogChannelInfo& other)
    : LogChannelInfoFields(other), std::enable_shared_from_this<LogChannelInfo>()
{
    copyShape(other);
    resetStorage();
    reserved64 = 0;
}

LogChannelInfo::LogChannelInfo(const LogChannelInfo& other, FullCopyTag)
    : LogChannelInfoFields(other), std::enable_shared_from_this<LogChannelInfo>()
{
    copyShape(other);
    m_derived = other.m_derived;
    m_sensor = other.m_sensor;
    m_cachedDecimalPlaces.store(other.m_cachedDecimalPlaces.load(std::memory_order_relaxed),
                                std::memory_order_relaxed);
}

LogChannelInfo::~LogChannelInfo()
{
    // The weak base would expire by itself, but a child that is bound answers from its channel
    // instead; detaching clears that binding too, for children that others still hold.
    for (const Ptr& child : m_derived)
    {
        if (child)
            child->detachFromBase();
    }
}

void LogChannelInfo::copyShape(const LogChannelInfo& other)
{
    m_base = other.m_base;
    m_sourceChannel = other.m_sourceChannel;
    m_bound = other.m_bound;
    m_rawType = other.m_rawType;
    m_rawSize = other.m_rawSize;
    m_sampleCount = other.m_sampleCount;
}

void LogChannelInfo::resetStorage()
{
    storageTypeId = -1;
    storageBookmark = -1;
    storageBookmark2 = -1;
}

LogChannelInfo::Ptr LogChannelInfo::fullCopy(const LogChannelInfo& other)
{
    // Plain new is used because the tagged constructor is private and std::make_shared could not
    // call it.
    return Ptr(new LogChannelInfo(other, FullCopyTag()));
}

LogChannelInfo::Ptr LogChannelInfo::clone(const LogChannelInfo& other)
{
    Ptr copy = std::make_shared<LogChannelInfo>(other);
    copy->assignDerivedAndSensor(other, DerivedCopyMode::Deep);
    return copy;
}

LogChannelInfo::Ptr LogChannelInfo::cloneBare(const LogChannelInfo& other)
{
    Ptr copy = std::make_shared<LogChannelInfo>(other);
    copy->assignDerivedAndSensor(other, DerivedCopyMode::Bare);
    return copy;
}

LogChannelInfo::Ptr LogChannelInfo::cloneSharing(const LogChannelInfo& other)
{
    Ptr copy = std::make_shared<LogChannelInfo>(other);
    copy->assignDerivedAndSensor(other, DerivedCopyMode::Share);
    return copy;
}

LogChannelInfo::Ptr LogChannelInfo::cloneWithoutOutputs(const LogChannelInfo& other)
{
    Ptr copy = std::make_shared<LogChannelInfo>(other);
    copy->assignDerivedAndSensor(other, DerivedCopyMode::SensorOnly);
    return copy;
}

// Overwrites this definition in place, base links included, so existing pointers to it see the new
// content. The cached decimals are dropped since they were computed from the old fields.
void LogChannelInfo::assign(const LogChannelInfo& other)
{
    if (&other == this)
        return;
    static_cast<LogChannelInfoFields&>(*this) = other;
    copyShape(other);
    reserved64 = 0;
    resetDecimalPlaces();
    assignDerivedAndSensor(other, DerivedCopyMode::Deep);
}

void LogChannelInfo::assignDerivedAndSensor(const LogChannelInfo& source, DerivedCopyMode mode)
{
    const auto cloneSensor = [&source]
    { return source.m_sensor ? ulvo::RCPtr<LogSensorInfo>(source.m_sensor->clone()) : nullptr; };
    switch (mode)
    {
    case DerivedCopyMode::Deep:
    {
        // The copies are collected aside and moved in at the end, so an exception from a nested
        // clone leaves the current derived list as it was.
        std::vector<Ptr> copies;
        copies.reserve(source.m_derived.size());
        const Ptr self = shared_from_this();
        for (const Ptr& child : source.m_derived)
        {
            if (!child)
                continue;
            Ptr copy = clone(*child);
            // The clone still points at the source's parent, because copyShape copies the weak
            // base; here it is turned to the new parent.
            copy->m_base = self;
            copies.push_back(std::move(copy));
        }
        m_derived = std::move(copies);
        m_sensor = cloneSensor();
        break;
    }
    case DerivedCopyMode::Bare:
        m_derived.clear();
        m_sensor = nullptr;
        break;
    case DerivedCopyMode::Share:
        if (&source != this)
        {
            m_derived = source.m_derived;
            m_sensor = source.m_sensor;
        }
        break;
    case DerivedCopyMode::SensorOnly:
        m_derived.clear();
        m_sensor = cloneSensor();
        break;
    }
    // Runs for every mode. In assign this matters because the field copy has just brought over the
    // other definition's storage ids.
    resetStorage();
}

// Once bound, a closed channel gives null even if m_base is still alive; there is no fallback to
// the stored base.
LogChannelInfo::Ptr LogChannelInfo::getBase() const
{
    if (m_bound)
    {
        const std::shared_ptr<LogChannelInfoLink> link = m_sourceChannel.lock();
        return link ? link->info() : nullptr;
    }
    return m_base.lock();
}

// A null base is accepted and clears the stored one, leaving the raw shape unchanged. The base's
// derived list is not touched, so the caller must add this definition there itself.
void LogChannelInfo::setBase(const Ptr& base)
{
    if (base && (base.get() == this || isInDerivedTree(base.get())))
        return;
    m_base = base;
    inheritRawShape();
}

void LogChannelInfo::inheritRawShape()
{
    if (const Ptr base = getBase())
        copyRawShape(*base);
}

void LogChannelInfo::copyRawShape(const LogChannelInfo& other)
{
    m_sampleCount = other.m_sampleCount;
    m_rawSize = other.m_rawSize;
    m_rawType = other.m_rawType;
}

bool LogChannelInfo::isInDerivedTree(const LogChannelInfo* d) const
{
    // Starting with this definition in the set means a loop back to it is not followed, and asking
    // about itself answers false; setBase therefore tests that case separately.
    std::unordered_set<const LogChannelInfo*> seen{this};
    return infoInDerivedTree(m_derived, d, seen);
}

// For A based on B based on C, A gets C, while C itself gets null. Callers must handle that null:
// rootIs, for one, is false on a root even for its own GUID.
LogChannelInfo::Ptr LogChannelInfo::baseChain() const
{
    Ptr node = getBase();
    std::unordered_set<const LogChannelInfo*> seen;
    while (node && node.get() != this)
    {
        // A loop that does not pass through here ends where it closes.
        if (!seen.insert(node.get()).second || seen.size() > kMaxChainDepth)
            return node;
        Ptr next = node->getBase();
        if (!next)
            return node;
        node = std::move(next);
    }
    return node;
}

// Tests strict ancestors only, and stops at the first match, so a loop lying beyond `d` goes
// unreported. A chain of 64 ancestors passes; a 65th throws.
bool LogChannelInfo::dependsOn(const LogChannelInfo* d) const
{
    std::unordered_set<const LogChannelInfo*> seen;
    Ptr node = getBase();
    for (int depth = 0; node; ++depth)
    {
        if (node.get() == this || depth >= kMaxChainDepth || !seen.insert(node.get()).second)
            infoThrowCycle();
        if (node.get() == d)
            return true;
        node = node->getBase();
    }
    return false;
}

bool LogChannelInfo::rootIs(const ulvo::Uuid& id) const
{
    const Ptr root = baseChain();
    return root && root->guid == id;
}

ulvo::Uuid LogChannelInfo::baseGuid() const
{
    // Reads the stored base, not the channel's current one, so the answer stays the GUID that
    // fixupSource checked against, even after the channel closes.
    const Ptr base = m_base.lock();
    return base ? base->guid : ulvo::Uuid();
}

ulvo::String LogChannelInfo::baseName() const
{
    const Ptr base = getBase();
    return base ? base->name : ulvo::String();
}

void LogChannelInfo::detachFromBase()
{
    m_base.reset();
    m_sourceChannel.reset();
    m_bound = false;
}

// Both checks come before any write, so a throw leaves an earlier binding intact.
void LogChannelInfo::fixupSource(const std::shared_ptr<LogChannelInfoLink>& channel)
{
    const Ptr base = m_base.lock();
    if (!base)
        throw ulvo::Exception(L"Invalid source info in channel fixup routine");
    if (!channel || channel->guid() != base->guid)
        throw ulvo::Exception(L"Invalid source channel fixup");
    m_sourceChannel = channel;
    m_bound = true;
}

// Finds the nearest maths ancestor, not counting this definition. A loop ends the walk with null
// instead of throwing as dependsOn does.
LogChannelInfo::Ptr LogChannelInfo::mathsSource() const
{
    std::unordered_set<const LogChannelInfo*> seen{this};
    for (Ptr node = getBase(); node && seen.insert(node.get()).second; node = node->getBase())
    {
        if (node->flags.maths)
            return node;
    }
    return nullptr;
}

void LogChannelInfo::removeDerived(std::size_t index)
{
    if (index < m_derived.size())
        m_derived.erase(m_derived.begin() + static_cast<std::ptrdiff_t>(index));
}

// Gives the whole derived tree the same count, using an explicit stack instead of recursion;
// `seen` stops shared or looped children from being queued twice.
void LogChannelInfo::setSampleCount(std::uint64_t n)
{
    std::vector<LogChannelInfo*> pending{this};
    std::unordered_set<const LogChannelInfo*> seen{this};
    while (!pending.empty())
    {
        LogChannelInfo* info = pending.back();
        pending.pop_back();
        info->m_sampleCount = n;
        for (const Ptr& child : info->m_derived)
        {
            if (child && seen.insert(child.get()).second)
                pending.push_back(child.get());
        }
    }
}

void LogChannelInfo::setRawType(std::int32_t rawType)
{
    m_rawType = rawType;
    m_rawSize = rawSizeOf(rawType);
}

std::uint32_t LogChannelInfo::rawSizeOf(std::int32_t rawType)
{
    // Below 0x8000 the low four bits are the size, so type 2 gives 2 and 0x14 gives 4. From 0x8000
    // up the excess is the size: 0x8004 gives 4, and 0x8000 gives 0, which is why setRawSize
    // exists.
    return rawType < 0x8000 ? static_cast<std::uint32_t>(rawType) & 0xF
                            : static_cast<std::uint32_t>(rawType - 0x8000);
}

void LogChannelInfo::setSensor(const ulvo::RCPtr<LogSensorInfo>& sensor)
{
    m_sensor = sensor;
    // Own flag first: each child's update reads the flag of its base.
    updateRawFlag();
    for (const Ptr& child : m_derived)
    {
        if (child)
            child->updateRawFlag();
    }
}

void LogChannelInfo::updateRawFlag()
{
    const Ptr base = getBase();
    // A root keeps its flag as set, having nothing to derive it from.
    if (!base)
        return;
    flags.raw = base->flags.raw && !m_sensor && !flags.maths;
}

void LogChannelInfo::ensureSensor()
{
    if (!m_sensor)
        m_sensor = new LogSensorInfo();
}

void LogChannelInfo::dropSensor(const LogSensorInfo* sensor)
{
    if (m_sensor.get() == sensor)
        m_sensor = nullptr;
}

ulvo::String LogChannelInfo::sensorName() const
{
    return m_sensor ? m_sensor->name : ulvo::String();
}

std::uint64_t LogChannelInfo::sensorMask() const
{
    return m_sensor ? m_sensor->bitmask : 0;
}

void LogChannelInfo::rangeFromSensor()
{
    if (!m_sensor)
        return;
    // The sensor's limits may be stored in reverse: min 5 and max -5 become the range -5 to 5.
    rangeMin = std::min(m_sensor->min, m_sensor->max);
    rangeMax = std::max(m_sensor->min, m_sensor->max);
}

// Order of preference: own sensor size, root's sensor size, root's raw size, own raw size.
// Definitions between this one and the root are not consulted. With no sensors, a root of 2 bytes
// wins over an own size of 4.
std::uint32_t LogChannelInfo::effectiveRawSize() const
{
    if (m_sensor && m_sensor->size > 0)
        return static_cast<std::uint32_t>(m_sensor->size);
    const Ptr root = baseChain();
    if (root && root.get() != this)
        return root->m_sensor && root->m_sensor->size > 0 ? static_cast<std::uint32_t>(root->m_sensor->size)
                                                          : root->m_rawSize;
    return m_rawSize;
}

// Walks up to the first maths definition or the root and takes the rate there; this definition's
// own logRate counts only if it is one of these. The depth limit ends a looped chain.
LogRate LogChannelInfo::getDataType() const
{
    const LogChannelInfo* node = this;
    Ptr hold;
    for (int depth = 0; depth < kMaxChainDepth && !node->flags.maths; ++depth)
    {
        Ptr base = node->getBase();
        if (!base)
            break;
        // `hold` keeps the node alive, as the links upward are weak. The next base is fetched
        // before the previous owner is let go.
        hold = std::move(base);
        node = hold.get();
    }
    return node->logRate;
}

bool LogChannelInfo::isVariableRate() const
{
    return getDataType().kind() == LogRate::Kind::Variable;
}

bool LogChannelInfo::isFixedRate() const
{
    return getDataType().kind() == LogRate::Kind::Fixed;
}

double LogChannelInfo::sampleRateHz() const
{
    return getDataType().frequencyHz();
}

bool LogChannelInfo::isConstant() const
{
    switch (getDataType().kind())
    {
    case LogRate::Kind::Constant:
        return true;
    case LogRate::Kind::Variable:
        return false;
    default:
        // Other kinds count as constant with zero or one sample. The count is this definition's
        // own, though the rate came from the chain.
        return m_sampleCount < 2;
    }
}

ulvo::String LogChannelInfo::logRateText() const
{
    return getDataType().describe();
}

bool LogChannelInfo::setUnits(const ulvo::units::UnitID& unitId)
{
    // An override hides `units`, so setting the same unit again is still a change while an
    // override is present: clearing it alters effectiveUnits.
    if (!overrideUnits.isSet() && units == unitId)
        return false;
    overrideUnits.unit.clear();
    overrideUnits.quantity.clear();
    if (unitId.toString() == L"unitless:")
    {
        units.unit.clear();
        units.quantity.clear();
    }
    else
    {
        units = unitId;
    }
    return true;
}

bool LogChannelInfo::setOverrideUnits(const ulvo::units::UnitID& unitId)
{
    if (overrideUnits == unitId)
        return false;
    overrideUnits = unitId;
    return true;
}

bool LogChannelInfo::setDisplayUnits(const ulvo::units::UnitID& unitId, double gain, double offset)
{
    if (displayUnits == unitId && displayGain == gain && displayOffset == offset)
        return false;
    resetDecimalPlaces();
    displayUnits = unitId;
    displayGain = gain;
    displayOffset = offset;
    return true;
}

const ulvo::units::UnitID& LogChannelInfo::effectiveUnits() const
{
    return overrideUnits.isSet() ? overrideUnits : units;
}

const ulvo::units::UnitID& LogChannelInfo::shownUnits() const
{
    return displayUnits.isSet() ? displayUnits : effectiveUnits();
}

ulvocom::Var LogChannelInfo::toDisplay(const ulvocom::Var& value) const
{
    return ulvocom::Var::fromDouble(toDisplay(value.toDouble()));
}

double LogChannelInfo::autoMaximum() const
{
    // A pair of limits counts as set only when min is below max, so the 0/0 defaults fall through.
    // With auto limits 0/0 and data limits -3/12 the result is 12; autoMinimum makes the same
    // tests, so both ends come from the same pair.
    if (autoLimitsMin < autoLimitsMax)
        return autoLimitsMax;
    return dataLimitsMin < dataLimitsMax ? dataLimitsMax : rangeMax;
}

double LogChannelInfo::autoMinimum() const
{
    if (autoLimitsMin < autoLimitsMax)
        return autoLimitsMin;
    return dataLimitsMin < dataLimitsMax ? dataLimitsMin : rangeMin;
}

double LogChannelInfo::maximum() const
{
    return flags.autoRange ? autoMaximum() : rangeMax;
}

double LogChannelInfo::minimum() const
{
    return flags.autoRange ? autoMinimum() : rangeMin;
}

void LogChannelInfo::setRange(double min, double max)
{
    if (rangeMin == min && rangeMax == max)
        return;
    rangeMin = min;
    rangeMax = max;
}

} // namespace ryn
