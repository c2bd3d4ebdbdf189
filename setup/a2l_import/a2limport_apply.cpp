#include "a2limport_apply.h"

#include "setup_canbridgeitem.h"
#include "vmf_kvt_xcpgroups.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"
#include "ulvo_textsplit.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace A2LImport
{
namespace
{

using ryn::LogChannelInfo;

// What one module adds, settled and waiting for the setup.
struct ModulePlan
{
    ModuleImport* record = nullptr;
    std::vector<ChannelEntry> sources;
    std::vector<ChannelEntry> named;
    std::vector<ulvo::RCPtr<ryn::LogSensorInfo>> sensors;
    std::vector<LogChannelInfo::Ptr> maths;
};

using ChannelSet = std::unordered_set<const LogChannelInfo*>;

class ApplyContext
{
public:
    ApplyContext(ryn::LoggerSetupKvt& setup, NameConflictResolver& resolver)
        : m_setup(setup), m_resolver(resolver)
    {
        for (std::size_t i = 0; i < setup.inputCount(); ++i)
        {
            m_sourceNames.insert(setup.inputAt(i)->name);
            m_inputsByName.emplace(setup.inputAt(i)->name.ToStdWstring(), setup.inputAt(i));
        }
        for (std::size_t i = 0; i < setup.outputCount(); ++i)
            m_channelNames.insert(setup.outputAt(i)->name);
        for (std::size_t i = 0; i < setup.mathsCount(); ++i)
            m_channelNames.insert(setup.mathsAt(i)->name);
        for (std::size_t i = 0; i < setup.sensorCount(); ++i)
            m_sensorNames.insert(setup.sensorAt(i)->name);
    }

    // False at a cancel.
    bool plan(ModuleImport& record, ModulePlan& plan);
    void commit(const ModulePlan& plan);

private:
    enum class Outcome
    {
        Keep,
        Drop,
        Cancel,
    };

    Outcome settle(ChannelEntry& entry, const LogChannelInfo::Ptr& existing, std::set<ulvo::String>& names);
    bool resolveSources(ModulePlan& plan, ChannelSet& dropped);
    bool resolveNamed(ModulePlan& plan, ChannelSet& dropped);
    void queueSensors(ModulePlan& plan);
    void resolveSystemConstants(ModulePlan& plan);
    void addToSetup(const ModulePlan& plan);
    void writeBridgeItems(const ModulePlan& plan);
    static void addDerivedDrops(const ModuleImport& record, ChannelSet& dropped);
    static void rebaseNamed(ModuleImport& record, const LogChannelInfo* from, const LogChannelInfo::Ptr& to);

    ryn::LoggerSetupKvt& m_setup;
    NameConflictResolver& m_resolver;
    std::set<ulvo::String> m_sourceNames;
    // The setup's inputs by exact name, the first of a name: nothing is added while plans are made.
    std::unordered_map<std::wstring, LogChannelInfo::Ptr> m_inputsByName;
    std::set<ulvo::String> m_channelNames;
    std::set<ulvo::String> m_sensorNames;
};

ApplyContext::Outcome ApplyContext::settle(ChannelEntry& entry, const LogChannelInfo::Ptr& existing,
                                           std::set<ulvo::String>& names)
{
    const ulvo::String name = entry.channel->name;
    if (existing)
    {
        const ulvo::String renamed = uniqueName(name, names);
        switch (m_resolver.resolve(name, renamed))
        {
        case SkipNewItem:
            return Outcome::Drop;
        case KeepBoth:
            entry.channel->name = renamed;
            break;
        case OverwriteExisting:
            entry.existing = existing;
            break;
        default:
            return Outcome::Cancel;
        }
    }
    else if (names.contains(name))
        entry.channel->name = uniqueName(name, names);
    names.insert(entry.channel->name);
    return Outcome::Keep;
}

void ApplyContext::addDerivedDrops(const ModuleImport& record, ChannelSet& dropped)
{
    for (bool more = true; more;)
    {
        more = false;
        for (const auto& [key, entry] : record.namedChannels)
        {
            const LogChannelInfo::Ptr base = entry.channel->getBase();
            if (!dropped.contains(entry.channel.get()) && (!base || dropped.contains(base.get())))
                more = dropped.insert(entry.channel.get()).second || more;
        }
    }
}

void ApplyContext::rebaseNamed(ModuleImport& record, const LogChannelInfo* from,
                               const LogChannelInfo::Ptr& to)
{
    for (auto& [key, entry] : record.namedChannels)
        if (entry.channel->getBase().get() == from)
            entry.channel->setBase(to);
}

bool ApplyContext::resolveSources(ModulePlan& plan, ChannelSet& dropped)
{
    for (auto& [key, entry] : plan.record->sourceChannels)
    {
        const auto input = m_inputsByName.find(entry.channel->name.ToStdWstring());
        const Outcome outcome =
            settle(entry, input == m_inputsByName.end() ? nullptr : input->second, m_sourceNames);
        if (outcome == Outcome::Cancel)
            return false;
        if (outcome == Outcome::Drop)
        {
            dropped.insert(entry.channel.get());
            continue;
        }
        if (entry.existing)
            rebaseNamed(*plan.record, entry.channel.get(), entry.existing);
        plan.sources.push_back(entry);
    }
    return true;
}

bool ApplyContext::resolveNamed(ModulePlan& plan, ChannelSet& dropped)
{
    addDerivedDrops(*plan.record, dropped);
    for (auto& [key, entry] : plan.record->namedChannels)
    {
        if (dropped.contains(entry.channel.get()))
            continue;
        const Outcome outcome = settle(entry, m_setup.findOutput(entry.channel->name), m_channelNames);
        if (outcome == Outcome::Cancel)
            return false;
        if (outcome == Outcome::Drop)
        {
            dropped.insert(entry.channel.get());
            addDerivedDrops(*plan.record, dropped);
        }
        else if (entry.existing)
            rebaseNamed(*plan.record, entry.channel.get(), entry.existing);
    }
    // Kept in key order; a later skip may have dropped one queued before it.
    for (auto& [key, entry] : plan.record->namedChannels)
        if (!dropped.contains(entry.channel.get()))
            plan.named.push_back(entry);
    return true;
}

void ApplyContext::queueSensors(ModulePlan& plan)
{
    // Overwriting channels take their new sensor too, so it must be in the setup.
    std::unordered_set<const ryn::LogSensorInfo*> used;
    for (const ChannelEntry& entry : plan.named)
        used.insert(entry.channel->sensor().get());
    for (auto& [key, entry] : plan.record->sensors)
    {
        if (!used.contains(entry.sensor.get()))
            continue;
        if (m_sensorNames.contains(entry.sensor->name))
            entry.sensor->name = uniqueName(entry.sensor->name, m_sensorNames);
        m_sensorNames.insert(entry.sensor->name);
        plan.sensors.push_back(entry.sensor);
    }
}

void ApplyContext::resolveSystemConstants(ModulePlan& plan)
{
    for (auto& [key, entry] : plan.record->systemConstants)
    {
        if (!entry.maths)
            continue;
        const LogChannelInfo::Ptr existing = m_setup.findMaths(entry.maths->name);
        if (existing && existing->script == entry.maths->script)
            continue;
        if (existing)
        {
            const ulvo::String old = entry.maths->name;
            entry.maths->name = uniqueName(old, m_channelNames);
            for (const auto& sensor : plan.sensors)
            {
                ulvo::String function = sensor->mathFunction;
                ulvo::replaceAll(function, L"'" + old + L"'", L"'" + entry.maths->name + L"'");
                sensor->setMathFunction(function);
            }
        }
        m_channelNames.insert(entry.maths->name);
        plan.maths.push_back(entry.maths);
    }
}

bool ApplyContext::plan(ModuleImport& record, ModulePlan& plan)
{
    plan.record = &record;
    if (record.channelId.bridged())
        return true;
    ChannelSet dropped;
    if (!resolveSources(plan, dropped) || !resolveNamed(plan, dropped))
        return false;
    queueSensors(plan);
    resolveSystemConstants(plan);
    return true;
}

void ApplyContext::addToSetup(const ModulePlan& plan)
{
    for (const ChannelEntry& entry : plan.sources)
    {
        if (entry.existing)
            entry.existing->assign(*entry.channel);
        else
            m_setup.addInput(entry.channel);
    }
    for (const ChannelEntry& entry : plan.named)
    {
        if (!entry.existing)
        {
            m_setup.addOutput(entry.channel);
            continue;
        }
        entry.existing->assign(*entry.channel);
        // assign copies the sensor; the channel keeps the one the setup is given.
        entry.existing->setSensor(entry.channel->sensor());
        entry.existing->setBase(entry.channel->getBase());
    }
    for (const auto& sensor : plan.sensors)
        m_setup.addSensor(sensor);
    for (const auto& maths : plan.maths)
        m_setup.addMaths(maths);
}

// The source scale of an existing named channel read over another port's XCP/CCP measurement.
std::optional<ulvocom::LinearScale> sourceScale(const LogChannelInfo& named, std::uint8_t port)
{
    const LogChannelInfo::Ptr root = named.baseChain();
    if (!root || static_cast<std::uint8_t>(root->sourceInt) == port || !(root->flags.ccp || root->flags.xcp))
        return std::nullopt;
    const auto sensor = named.sensor();
    if (!sensor)
        return ulvocom::LinearScale{};
    // A reciprocal has no gain and offset: the item keeps none.
    if (!sensor->scaling.isLinear())
        return std::nullopt;
    return sensor->scaling.toLinearScale();
}

void ApplyContext::writeBridgeItems(const ModulePlan& plan)
{
    BL5_Item root = m_setup.file().loggerItem();
    for (const auto& [key, bridge] : plan.record->bridgeChannels)
    {
        ryn::CanBridgeItem item = ryn::CanBridgeItem::append(root);
        if (!item.isLive())
            continue;
        item.setPort(bridge->port);
        item.setName(bridge->name);
        item.setCtoId(bridge->masterId);
        item.setSlaveCanId(bridge->slaveId);
        item.setStation(bridge->station);
        item.setAddress({bridge->address, bridge->extension});
        item.setLength(bridge->size);
        item.setProtocol(bridge->protocolFlag);
        item.setOutputScale({bridge->gain, bridge->offset});
        std::uint8_t order = bridge->byteOrder;
        if (const LogChannelInfo::Ptr named = m_setup.findOutput(bridge->name))
        {
            const bool isSigned = named->sampleFormat.arithmetic == ulvo::Arithmetic::Signed;
            order = static_cast<std::uint8_t>((order & ~1u) | (isSigned ? 1u : 0u));
            if (const auto scale = sourceScale(*named, plan.record->channelId.port()))
                item.setSourceScale(*scale);
        }
        item.setByteOrder(order);
    }
}

void ApplyContext::commit(const ModulePlan& plan)
{
    plan.record->applyMasterId(m_setup);
    if (plan.record->channelId.bridged())
        writeBridgeItems(plan);
    else
        addToSetup(plan);
}

// A port's XCP (or CCP) groups hold one master identifier: the text is the groups' own refusal,
// given before anything is added so that a refused import changes nothing.
void checkMasterIds(ryn::LoggerSetupKvt& setup, const std::vector<ModulePlan>& plans)
{
    std::map<std::pair<std::uint8_t, bool>, std::uint32_t> masters;
    for (const ModulePlan& plan : plans)
        for (const ChannelEntry& source : plan.sources)
        {
            const LogChannelInfo& channel = *source.channel;
            const std::uint8_t port = ryn::xcpfields::port(channel);
            if ((!channel.flags.ccp && !channel.flags.xcp) || port >= setup.canPortCount())
                continue;
            const std::uint32_t id = ryn::xcpfields::masterId(channel);
            const auto [known, first] = masters.try_emplace({port, channel.flags.ccp}, id);
            const auto& groups =
                channel.flags.ccp ? setup.canPort(port).ccpGroups : setup.canPort(port).xcpGroups;
            const bool taken = first ? groups.count() != 0 && groups.masterId() != id : known->second != id;
            if (taken)
                throw ulvo::Exception(ulvo::translate("XCP: Multiple master CAN IDs not supported"));
        }
}

bool bridgeRootUsable(ryn::LoggerSetupKvt& setup)
{
    return setup.hasFile() && ryn::CanBridgeItem(setup.file().loggerItem()).isLive();
}

} // namespace

ulvo::String uniqueName(const ulvo::String& name, const std::set<ulvo::String>& taken)
{
    for (int number = 1;; ++number)
    {
        ulvo::String candidate = ulvo::String(L"%0.%1").arg(name).arg(number);
        if (!taken.contains(candidate))
            return candidate;
    }
}

bool applyA2LImport(ryn::LoggerSetupKvt& setup, ImportResult& result, NameConflictResolver& resolver)
{
    const bool bridged = std::any_of(result.modules.begin(), result.modules.end(),
                                     [](const ModuleImport& record) { return record.channelId.bridged(); });
    if (bridged && !bridgeRootUsable(setup))
        return false;
    // Names are looked up by index while plans are made and while they are added.
    const ryn::LoggerSetupKvt::BatchLookups lookups(setup);
    ApplyContext context(setup, resolver);
    std::vector<ModulePlan> plans(result.modules.size());
    for (std::size_t i = 0; i < result.modules.size(); ++i)
        if (!context.plan(result.modules[i], plans[i]))
            return false;
    checkMasterIds(setup, plans);
    for (const ModulePlan& plan : plans)
        context.commit(plan);
    return true;
}

} // namespace A2LImport
