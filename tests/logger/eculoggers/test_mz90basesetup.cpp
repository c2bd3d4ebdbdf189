// The MZ90 base setup's input names from the definition's log input options.
#include "eculoggers_mz90basesetup.h"

#include "ulvocom_ort.h"
#include "ulvocom_parameter.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

TEST(Mz90BaseSetupTest, OnlyLogInputOptionsOneTo127NameAnInput)
{
    const std::vector<std::pair<const wchar_t*, std::optional<std::size_t>>> cases{
        {L"log ip 1", 1},
        {L"LOG IP 5", 5},
        {L"Log Ip 127", 127},
        {L"log ip 0", std::nullopt},
        {L"log ip 128", std::nullopt},
        {L"log ip x", std::nullopt},
        {L"log ip", std::nullopt},
        {L"logip 5", std::nullopt},
        {L"log rate", std::nullopt}};
    for (const auto& [name, number] : cases)
        EXPECT_EQ(ryn::mz90LogInputNumber(ulvo::String(name)), number) << ulvo::toUtf8(ulvo::String(name));
}

TEST(Mz90BaseSetupTest, InputsTakeTheirObjectsNamesMadeUnique)
{
    ulvocom::OrtPtr definition(new ulvocom::Ort);
    const auto add = [&](const wchar_t* name, std::int32_t address) -> const ulvocom::EcuObject*
    {
        return &static_cast<ulvocom::Parameter&>(definition->addItem(std::make_unique<ulvocom::Parameter>(
            definition.get(), name, ulvocom::EcuDataRef{address, 2, 0})));
    };
    ryn::Mz90InputTable inputs{};
    inputs[0] = add(L"RPM", 0x100);
    inputs[2] = add(L"RPM", 0x102);
    inputs[3] = add(L"Internal 2", 0x104);
    inputs[4] = add(L"RPM", 0x106);
    EXPECT_EQ(ryn::mz90ChannelNames(inputs, 6),
              (std::vector<ulvo::String>{L"_RPM", L"Internal 2", L"_RPM.2", L"_Internal 2", L"_RPM.3",
                                         L"Internal 6"}));
    // A name a later input takes for itself is counted on as well.
    inputs = {};
    inputs[1] = add(L"Internal 1", 0x108);
    EXPECT_EQ(ryn::mz90ChannelNames(inputs, 2), (std::vector<ulvo::String>{L"Internal 1", L"_Internal 1"}));
}

} // namespace
