// Maths channels that come from libraries outside the file, and the distance channel chosen or
// generated from the distance settings. Both build their channels without the source's lock and
// take the write lock only to publish a new channel set.
#include "log_channelinfo.h"
#include "log_datasource.h"
#include "log_distancesettings.h"
#include "log_mathchannelmaker.h"
#include "log_mathlibrary.h"

#include "maths_mathparser.h"
#include "maths_mathquote.h"
#include "maths_program.h"

#include "ulvo_logging.h"
#include "ulvo_unitid.h"
#include "ulvo_unitsystem.h"

#include <algorithm>

namespace ryn
{

namespace
{

// Whether the script refers to other layers; a script that does not parse counts as not.
bool mathScriptReadsLayers(const ulvo::String& script, const ulvo::RCPtrConst<MathInfo>& context)
{
    try
    {
        MathProgram program(context);
        parseMathText(script, program, nullptr, context.get());
        return program.usesLayers();
    }
    catch (const ulvo::Exception&)
    {
        return false;
    }
}

// A channel's unit text when its units name a unit or a quantity, else the fallback.
ulvo::String distanceSourceUnit(const LogChannel& channel, const ulvo::String& fallback)
{
    const LogChannelInfoPtr info = channel.getInfo();
    if (info && info->effectiveUnits().isSet())
        return info->effectiveUnits().unit;
    return fallback;
}

void warnDistanceScript(const std::string& what, const ulvo::String& text)
{
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->write(ulvo::logging::Level::Warning, "Calculated distance: " + what, ulvo::toUtf8(text));
}

// The quoted name; one the script cannot hold goes by the channel's identity.
ulvo::String distanceChannelTerm(const LogChannel& channel)
{
    try
    {
        return quoteMathChannel(channel.getName());
    }
    catch (const ulvo::Exception&)
    {
        return quoteMathChannel(channel.identityName());
    }
}

// A unit the script cannot hold or the catalogue lacks would fail the whole script: it is left out.
ulvo::String distanceScriptUnit(const ulvo::String& unit, const ulvo::units::UnitSystem& units)
{
    if (unit.empty())
        return unit;
    try
    {
        quoteMathUnits(unit);
    }
    catch (const ulvo::Exception&)
    {
        warnDistanceScript("units left out, a script cannot hold them: ", unit);
        return ulvo::String();
    }
    if (!units.findUnit(ulvo::units::UnitID(unit)))
    {
        warnDistanceScript("units left out, the unit catalogue lacks them: ", unit);
        return ulvo::String();
    }
    return unit;
}

ulvo::String speedDistanceScript(const LogChannel& speed, const ulvo::String& fallbackUnits,
                                 const ulvo::units::UnitSystem& units)
{
    const ulvo::String unit = distanceScriptUnit(distanceSourceUnit(speed, fallbackUnits), units);
    ulvo::String script = L"integrate(" + distanceChannelTerm(speed);
    if (!unit.empty())
        script += quoteMathUnits(unit);
    if (unit != L"m/s")
        script += L"[m/s]";
    return script + L")";
}

ulvo::String gpsCoordinateTerm(const LogChannel& channel, const ulvo::String& fallbackUnits,
                               const ulvo::units::UnitSystem& units)
{
    const ulvo::String unit = distanceScriptUnit(distanceSourceUnit(channel, fallbackUnits), units);
    ulvo::String term = distanceChannelTerm(channel);
    if (!unit.empty())
        term += quoteMathUnits(unit);
    if (unit != L"rad")
        term += L"[rad]";
    return term;
}

ulvo::String gpsDistanceScript(const LogChannel& latitude, const LogChannel& longitude,
                               const LogChannel* valid, const ulvo::String& fallbackUnits,
                               const ulvo::units::UnitSystem& units)
{
    const bool gated = valid && !valid->getName().empty();
    ulvo::String script = L"integrate_sum(";
    if (gated)
        script += L"if(prev(" + distanceChannelTerm(*valid) + L"),";
    script += L"gps_haversine_delta(" + gpsCoordinateTerm(longitude, fallbackUnits, units) + L"," +
              gpsCoordinateTerm(latitude, fallbackUnits, units) + L",1000)";
    if (gated)
        script += L",0)";
    return script + L")";
}

LogChannelPtr makeCalculatedDistance(const ulvo::String& script, LogDataSource* source)
{
    const LogChannelInfoPtr definition = LogChannelInfo::create();
    definition->name = L"Calculated Distance";
    definition->flags.maths = 1;
    definition->flags.calculatedDistance = 1;
    definition->flags.bit18 = 1;
    definition->flags.bit19 = 1;
    definition->script = script;
    definition->units = ulvo::units::UnitID(L"m", L"distance");
    definition->interpolation = 1;
    definition->defaultInterpolation = 1;
    LogChannelPtr channel = makeMathChannel(definition, source);
    // So that it compiles once installed; the log file hands the context to later channel sets.
    if (const LogDataSource::HostUse host = source->host(); channel && host)
        channel->setMathContext(host->mathInfo());
    return channel;
}

ulvo::String scriptOf(const LogChannelPtr& channel)
{
    const LogChannelInfoPtr info = channel ? channel->getInfo() : nullptr;
    return info ? info->script : ulvo::String();
}

// A maths channel over the first speed channel, else over the first latitude and longitude.
LogChannelPtr generateDistanceChannel(LogDataSource& source, const DistanceChannelSettings& settings)
{
    const std::shared_ptr<ulvo::units::UnitSystem> units = source.getUnitSystem();
    if (settings.useSpeedChannel)
        if (const LogChannelPtr speed = source.findFirstChannel(settings.speedChannels))
            return makeCalculatedDistance(speedDistanceScript(*speed, settings.speedUnits, *units), &source);
    if (!settings.useGps)
        return nullptr;
    const LogChannelPtr latitude = source.findFirstChannel(settings.latitudeChannels);
    const LogChannelPtr longitude = source.findFirstChannel(settings.longitudeChannels);
    const LogChannelPtr valid = source.findFirstChannel(settings.gpsValidChannels);
    if (!latitude || !longitude)
        return nullptr;
    return makeCalculatedDistance(
        gpsDistanceScript(*latitude, *longitude, valid.get(), settings.latLonUnits, *units), &source);
}

} // namespace

bool LogDataSource::buildLocalMathChannels(const MathLibrary& library,
                                           const ulvo::RCPtrConst<MathInfo>& context)
{
    return buildMathFamily(&ChannelsStateImpl::localMaths, library, context);
}

bool LogDataSource::buildGlobalMathChannels(const MathLibrary& library,
                                            const ulvo::RCPtrConst<MathInfo>& context)
{
    return buildMathFamily(&ChannelsStateImpl::globalMaths, library, context);
}

bool LogDataSource::buildGlobalAdjustments(const MathLibrary& library,
                                           const ulvo::RCPtrConst<MathInfo>& context)
{
    return buildMathFamily(&ChannelsStateImpl::globalAdjustments, library, context);
}

bool LogDataSource::buildMathFamily(MathFamily family, const MathLibrary& library,
                                    const ulvo::RCPtrConst<MathInfo>& context)
{
    // Compiling may take long: the new family is built outside the lock.
    std::vector<LogChannelPtr> built;
    std::vector<LogChannelPtr> dropped;
    if (!buildMathChannels(library, (*loadChannelsState()).*family, built, dropped, m_global, context))
        return false;
    StateConstPtr published;
    {
        SourceWriteLock guard(*this);
        // Copied under the lock so that channels other writers published meanwhile stay.
        StatePtr copy = copyChannelsState();
        ((*copy).*family).swap(built);
        rebuildIndexes(*copy);
        publishChannelsState(std::move(copy));
        published = loadChannelsState();
    }
    // Only now: a publish that failed must not leave the family listing dead channels.
    for (const LogChannelPtr& channel : dropped)
        channel->detach();
    for (const LogChannelPtr& channel : (*published).*family)
    {
        channel->setLayers(published->layers, published->layerIndex);
        channel->compile();
    }
    return true;
}

bool LogDataSource::buildMathChannels(const MathLibrary& library, const std::vector<LogChannelPtr>& old,
                                      std::vector<LogChannelPtr>& built, std::vector<LogChannelPtr>& dropped,
                                      bool global, const ulvo::RCPtrConst<MathInfo>& context)
{
    bool changed = false;
    for (const LogChannelInfoPtr& definition : library.channels())
    {
        if (!definition)
            continue;
        // The library's definitions belong to their holders: the channels get clones.
        const LogChannelInfoPtr clone = LogChannelInfo::clone(*definition);
        if (clone->flags.adjustment)
            clone->script = clone->buildAdjustmentScript();
        // Maths over other layers belongs to the global layer's source, and only there.
        if (mathScriptReadsLayers(clone->script, context) != global)
            continue;
        // A definition without identity cannot be told from another: it always gets a new channel.
        const auto found = std::find_if(old.begin(), old.end(),
                                        [&](const LogChannelPtr& channel) {
                                            return !clone->guid.isNil() && channel->identity() == clone->guid;
                                        });
        LogChannelPtr channel = found != old.end() ? *found : nullptr;
        if (channel && channel->updateDefinition(clone))
            changed = true;
        if (!clone->flags.enabled)
            continue;
        if (!channel)
        {
            channel = makeMathChannel(clone, this);
            if (!channel)
                continue;
            changed = true;
        }
        built.push_back(std::move(channel));
    }
    for (const LogChannelPtr& channel : old)
    {
        if (std::find(built.begin(), built.end(), channel) != built.end())
            continue;
        dropped.push_back(channel);
        changed = true;
    }
    return changed;
}

LogChannelPtr LogDataSource::addCalculatedDistance(const DistanceChannelSettings& settings)
{
    // Lookups and the channel setters come before the write lock: they take channel locks.
    LogChannelPtr result =
        settings.useDistanceChannel ? findFirstChannel(settings.distanceChannels) : nullptr;
    LogChannelPtr generated;
    if (result)
    {
        result->setDisplayUnitsIfNone(ulvo::units::UnitID(settings.distanceUnits, L"distance"));
        result->markAsDistanceChannel();
    }
    else
    {
        generated = generateDistanceChannel(*this, settings);
        result = generated;
    }
    // A recorded channel without samples gives no distance; a generated one is stale until it
    // compiles and is kept.
    if (result && !result->hasData() && !result->isStale())
    {
        result = nullptr;
        generated = nullptr;
    }
    return installDistanceChannel(result, generated);
}

LogChannelPtr LogDataSource::installDistanceChannel(const LogChannelPtr& result,
                                                    const LogChannelPtr& generated)
{
    LogChannelPtr old;
    {
        SourceWriteLock guard(*this);
        const StateConstPtr state = loadChannelsState();
        // The same generated script again keeps the channel already computing it.
        if (state->distanceChannel && state->calculatedDistance && generated &&
            scriptOf(state->distanceChannel) == scriptOf(generated))
            return state->distanceChannel;
        // Nothing to re-bind when the same recorded channel is chosen again.
        if (result == state->distanceChannel && !generated && !state->calculatedDistance)
            return result;
        old = state->distanceChannel;
        StatePtr copy = copyChannelsState();
        copy->distanceChannel = result;
        if (copy->calculatedDistance && copy->calculatedDistance != generated)
            copy->calculatedDistance->detach();
        copy->calculatedDistance = generated;
        rebuildIndexes(*copy);
        publishChannelsState(std::move(copy));
    }
    if (result)
        result->compile();
    if (!old)
        return result;
    // Held for the loop: a writer may publish a new set meanwhile.
    const StateConstPtr held = loadChannelsState();
    for (const LogChannelPtr& channel : held->all)
        channel->onChannelChanged(old.get());
    return result;
}

} // namespace ryn
