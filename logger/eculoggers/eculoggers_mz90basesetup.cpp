#include "eculoggers_mz90basesetup.h"

#include "vmf_loggersetupkvt.h"

#include "ulvocom_comtype.h"
#include "ulvocom_ecuobject.h"
#include "ulvocom_option.h"
#include "ulvocom_ort.h"

#include "ulvo_stringarg.h"

#include <algorithm>
#include <unordered_set>

namespace ryn
{

namespace
{

constexpr std::uint16_t kMz90Type = 29;
// The internal-source and ECU-read bits of a channel made from a definition item.
constexpr std::uint32_t kItemChannelFlags = 1040;
constexpr std::uint32_t kSensorKindBits = 0x3FE;
// A one-byte item is read from the high byte of the logged word.
constexpr std::uint8_t kHighByteSelect = 9;
constexpr std::uint8_t kWordSelect = 0;

using Names = std::unordered_set<std::wstring>;

// The name itself when it is free, else the first free one with a counter from 2.
ulvo::String uniqueName(const ulvo::String& name, Names& used)
{
    ulvo::String candidate = name;
    for (int counter = 2; used.contains(candidate.ToStdWstring()); ++counter)
        candidate = name + L"." + ulvo::String::number(counter);
    used.insert(candidate.ToStdWstring());
    return candidate;
}

void setSensorKind(LogSensorInfo& sensor, std::uint32_t kind)
{
    sensor.flags = (sensor.flags & ~kSensorKindBits) | kind;
}

// "_FT<number>" over the item's breakpoint table, its outputs through the item's own scaling and
// its four limits as the definition gives them.
void takeTable(LogSensorInfo& sensor, const ulvocom::FunctionTable& table,
               const ulvocom::RationalFunction& scaling, int number)
{
    sensor.name = ulvo::String(L"_FT%0").arg(number);
    setSensorKind(sensor, LogSensorInfo::kKindTable);
    std::vector<ulvocom::FunctionTable::Entry> entries = table.entries();
    for (ulvocom::FunctionTable::Entry& entry : entries)
        entry.real = scaling.evaluate(entry.real);
    sensor.table = table;
    sensor.table.setEntries(std::move(entries));
    sensor.table.setMinReal(table.minReal());
    sensor.table.setMaxReal(table.maxReal());
    sensor.table.setMinRaw(table.minRaw());
    sensor.table.setMaxRaw(table.maxRaw());
    // The table's flag is stored over the sensor's own.
    sensor.table.setSigned(sensor.isSigned());
}

// "_SC<number>" with the item's mask and scaling; linear unless the scaling has a denominator.
void takeScaling(LogSensorInfo& sensor, const ulvocom::ComType& item,
                 const ulvocom::RationalFunction& scaling, int number)
{
    sensor.name = ulvo::String(L"_SC%0").arg(number);
    sensor.bitmask = item.bitMask();
    sensor.scaling = scaling;
    const bool linear = scaling.c().toDouble() == 0.0 && scaling.d().toDouble() == 1.0;
    setSensorKind(sensor, linear ? LogSensorInfo::kKindScalar : LogSensorInfo::kKindRational);
}

ulvo::RCPtr<LogSensorInfo> makeSensor(const ulvocom::ComType& item, std::size_t number)
{
    ulvo::RCPtr<LogSensorInfo> sensor(new LogSensorInfo());
    const auto [low, high] = item.valueRange();
    sensor->min = low.toDouble();
    sensor->max = high.toDouble();
    sensor->setSigned(item.isSigned());
    sensor->byteSelect = item.storedDataRef().byteCount == 1 ? kHighByteSelect : kWordSelect;
    const ulvocom::RationalFunction scaling = item.scaling();
    if (const ulvocom::FunctionTable* table = item.functionTable())
        takeTable(*sensor, *table, scaling, static_cast<int>(number));
    else
        takeScaling(*sensor, item, scaling, static_cast<int>(number));
    return sensor;
}

// Each value item at the input object's memory, the object itself included.
std::vector<const ulvocom::ComType*> valueItemsAt(const ulvocom::Ort& definition,
                                                  const ulvocom::EcuObject& input)
{
    std::vector<const ulvocom::ComType*> items;
    for (const ulvocom::EcuObject* object : definition.objectsAt(input.dataRef()))
        if (const auto* item = dynamic_cast<const ulvocom::ComType*>(object))
            items.push_back(item);
    return items;
}

LogChannelInfo::Ptr makeItemChannel(const LogChannelInfo::Ptr& input, const ulvocom::ComType& item,
                                    const ulvo::String& name)
{
    auto channel = LogChannelInfo::createDerived(input);
    channel->name = name;
    channel->flags = LogChannelFlags::fromWord(channel->flags.word() | kItemChannelFlags);
    channel->setUnits(item.units());
    channel->logRate = LogRate::fromMilliseconds(1);
    return channel;
}

// The scaled channels of the second pass, one per value item at each named input's address.
void addItemChannels(LoggerSetupKvt& setup, const ulvocom::Ort& definition, const Mz90InputTable& inputs)
{
    Names used;
    std::size_t sensorNumber = 0;
    const std::size_t count = std::min(inputs.size(), setup.inputCount());
    for (std::size_t i = 0; i < count; ++i)
    {
        if (!inputs[i])
            continue;
        const LogChannelInfo::Ptr input = setup.inputAt(i);
        for (const ulvocom::ComType* item : valueItemsAt(definition, *inputs[i]))
        {
            LogChannelInfo::Ptr channel = makeItemChannel(input, *item, uniqueName(item->name(), used));
            const ulvo::RCPtr<LogSensorInfo> sensor = makeSensor(*item, sensorNumber++);
            setup.addSensor(sensor);
            channel->setSensor(sensor);
            setup.addOutput(channel);
        }
    }
}

} // namespace

std::optional<std::size_t> mz90LogInputNumber(const ulvo::String& optionName)
{
    static const ulvo::String prefix(L"log ip ");
    const ulvo::String lower = optionName.Lower();
    if (!lower.StartsWith(prefix))
        return std::nullopt;
    bool ok = false;
    const int number = ulvo::String(lower.Mid(prefix.length())).toInt(&ok);
    if (!ok || number < 1 || number > int(kMz90LogInputs))
        return std::nullopt;
    return std::size_t(number);
}

Mz90InputTable mz90InputTable(const ulvocom::Ort& definition)
{
    Mz90InputTable inputs{};
    const auto options = std::int32_t(definition.itemCount(ulvocom::ItemKind::kOption));
    for (std::int32_t i = 0; i < options; ++i)
    {
        const ulvocom::Option* option = definition.option(i);
        const std::optional<std::size_t> number = option ? mz90LogInputNumber(option->name()) : std::nullopt;
        if (!number)
            continue;
        const ulvocom::Var raw = option->readValue(ulvocom::Dimensions(), nullptr);
        inputs[*number - 1] = definition.itemAtAddress(option->comCodeOf(raw));
    }
    return inputs;
}

std::vector<ulvo::String> mz90ChannelNames(const Mz90InputTable& inputs, std::size_t count)
{
    std::vector<ulvo::String> names;
    std::unordered_set<std::wstring> used;
    for (std::size_t i = 0; i < count; ++i)
    {
        const ulvocom::EcuObject* object = i < inputs.size() ? inputs[i] : nullptr;
        const ulvo::String name = object ? ulvo::String(L"_") + object->name()
                                         : ulvo::String(L"Internal ") + ulvo::String::number(int(i + 1));
        names.push_back(uniqueName(name, used));
    }
    return names;
}

std::unique_ptr<LoggerSetupKvt> buildMz90BaseSetup(const ulvocom::Ort& definition)
{
    return buildMz90BaseSetup(definition, mz90InputTable(definition));
}

std::unique_ptr<LoggerSetupKvt> buildMz90BaseSetup(const ulvocom::Ort& definition,
                                                   const Mz90InputTable& inputs)
{
    auto setup = std::make_unique<LoggerSetupKvt>();
    setup->newSetup(kMz90Type);
    const std::size_t count = setup->inputCount();
    const std::vector<ulvo::String> names = mz90ChannelNames(inputs, count);
    for (std::size_t i = 0; i < count; ++i)
        setup->inputAt(i)->name = names[i];
    setup->rebuildTables();
    addItemChannels(*setup, definition, inputs);
    return setup;
}

} // namespace ryn
