#include "can_setupchannels.h"

#include "can_signalscript.h"

#include <algorithm>

namespace ryn
{

void ensureLogEswapChannel(LoggerSetupKvt& setup)
{
    LogChannelInfo::Ptr channel = setup.findMaths(kLogEswapChannel);
    const bool added = !channel;
    if (added)
    {
        channel = LogChannelInfo::create();
        channel->flags.maths = 1;
        channel->name = kLogEswapChannel;
    }
    const bool littleEndianWords = setup.optionBlock().can1SwapBytes != 0;
    channel->script = ulvo::fromUtf8(logEswapScript(littleEndianWords).c_str());
    if (added)
    {
        setup.addMaths(channel);
        return;
    }
    const auto& rows = setup.maths().elements();
    const auto row = std::find(rows.begin(), rows.end(), channel);
    if (row != rows.end())
        setup.maths().notifyChanged(
            ulvo::ModelSelection(ulvo::ModelIndex(static_cast<int>(row - rows.begin()), 0)));
}

void fillValueTable(LogSensorInfo& sensor, const sdb::SignalSpec& spec)
{
    sensor.flags |= LogSensorInfo::kKindFunctionText;
    std::vector<ulvocom::FunctionString::Entry> entries = sensor.textTable.entries();
    for (const sdb::ValueDescription& description : spec.valueDescriptions)
    {
        ulvocom::FunctionString::Entry entry;
        entry.a = ulvocom::Var(static_cast<std::uint32_t>(description.value), ulvocom::Var::kU32);
        entry.text = ulvo::fromUtf8(description.text.c_str());
        entries.push_back(std::move(entry));
    }
    sensor.textTable.setEntries(std::move(entries));
}

} // namespace ryn
