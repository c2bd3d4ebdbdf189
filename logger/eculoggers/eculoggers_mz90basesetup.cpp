#include "eculoggers_mz90basesetup.h"

#include "vmf_loggersetupkvt.h"

#include "ulvocom_ecuobject.h"
#include "ulvocom_option.h"
#include "ulvocom_ort.h"

#include <unordered_set>

namespace ryn
{

namespace
{

constexpr std::uint16_t kMz90Type = 29;

// The name itself when it is free, else the first free one with a counter from 2.
ulvo::String uniqueName(const ulvo::String& name, std::unordered_set<std::wstring>& used)
{
    ulvo::String candidate = name;
    for (int counter = 2; used.contains(candidate.ToStdWstring()); ++counter)
        candidate = name + L"." + ulvo::String::number(counter);
    used.insert(candidate.ToStdWstring());
    return candidate;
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
    auto setup = std::make_unique<LoggerSetupKvt>();
    setup->newSetup(kMz90Type);
    const std::size_t count = setup->inputCount();
    const std::vector<ulvo::String> names = mz90ChannelNames(mz90InputTable(definition), count);
    for (std::size_t i = 0; i < count; ++i)
        setup->inputAt(i)->name = names[i];
    setup->rebuildTables();
    return setup;
}

} // namespace ryn
