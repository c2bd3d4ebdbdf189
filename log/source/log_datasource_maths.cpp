// Maths channels that come from libraries outside the file, and the distance channel chosen or
// generated from the distance settings. Both build their channels without the source's lock and
// take the write lock only to publish a new channel set.
#include "log_channelinfo.h"
#include "log_datasource.h"
#include "log_distancesettings.h"
#include "log_mathchannelmaker.h"
#include "log_mathlibrary.h"

#include "maths_mathparser.h"
#include "maths_program.h"

#include "ulvo_unitid.h"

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

ulvo::String speedDistanceScript(const LogChannel& speed, const ulvo::String& fallbackUnits)
{
    const ulvo::String unit = distanceSourceUnit(speed, fallbackUnits);
    ulvo::String script = L"integrate('" + speed.getName();
    script += unit.empty() ? ulvo::String(L"'") : L"'[" + unit + L"]";
    if (unit != L"m/s")
        script += L"[m/s]";
    return script + L")";
}

ulvo::String gpsCoordinateTerm(const LogChannel& channel, const ulvo::String& fallbackUnits)
{
    const ulvo::String unit = distanceSourceUnit(channel, fallbackUnits);
    ulvo::String term = L"'" + channel.getName() + L"'";
    if (!unit.empty())
        term += L"[" + unit + L"]";
    if (unit != L"rad")
        term += L"[rad]";
    return term;
}

ulvo::String gpsDistanceScript(const LogChannel& latitude, const LogChannel& longitude,
                               const LogChannel* valid, const ulvo::String& fallbackUnits)
{
    const bool gated = valid && !valid->getName().empty();
    ulvo::String script = L"integrate_sum(";
    if (gated)
        script += L"if(prev('" + valid->getName() + L"'),";
    script += L"gps_haversine_delta(" + gpsCoordinateTerm(longitude, fallbackUnits) + L"," +
              gpsCoordinateTerm(latitude, fallbackUnits) + L",1000)";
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
    return makeMathChannel(definition, source);
}

ulvo::String scriptOf(const LogChannelPtr& channel)
{
    const LogChannelInfoPtr info = channel ? channel->getInfo() : nullptr;
    return info ? info->script : ulvo::String();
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
    if (!buildMathChannels(library, (*loadChannelsState()).*family, built, m_global, context))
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
    for (const LogChannelPtr& channel : (*published).*family)
    {
        channel->setLayers(published->layers, published->layerIndex);
        channel->compile();
    }
    return true;
}

bool LogDataSource::buildMathChannels(const MathLibrary& library, const std::vector<LogChannelPtr>& old,
                                      std::vector<LogChannelPtr>& built, bool global,
                                      const ulvo::RCPtrConst<MathInfo>& context)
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
        channel->detach();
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
        if (settings.useSpeedChannel)
            if (const LogChannelPtr speed = findFirstChannel(settings.speedChannels))
                generated = makeCalculatedDistance(speedDistanceScript(*speed, settings.speedUnits), this);
        if (!generated && settings.useGps)
        {
            const LogChannelPtr latitude = findFirstChannel(settings.latitudeChannels);
            const LogChannelPtr longitude = findFirstChannel(settings.longitudeChannels);
            const LogChannelPtr valid = findFirstChannel(settings.gpsValidChannels);
            if (latitude && longitude)
                generated = makeCalculatedDistance(
                    gpsDistanceScript(*latitude, *longitude, valid.get(), settings.latLonUnits), this);
        }
        result = generated;
    }
    // A recorded channel without samples gives no distance; a generated one is stale until it
    // compiles and is kept.
    if (result && !result->hasData() && !result->isStale())
    {
        result = nullptr;
        generated = nullptr;
    }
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
    if (old)
        for (const LogChannelPtr& channel : loadChannelsState()->all)
            channel->onChannelChanged(old.get());
    return result;
}

} // namespace ryn
