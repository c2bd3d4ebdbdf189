// The calibration interface: its own defaults, item values through it, and change reporting.
#include "ecu_fixture.h"

#include "ulvo_variant.h"

#include <gtest/gtest.h>

namespace
{

using ecutest::Definition;
using ecutest::TestItem;
using ulvocom::ChangeDetail;
using ulvocom::EcuDataRef;
using ulvocom::Var;

TEST(ICalibration, DefaultsOfTheInterface)
{
    Definition d;
    ulvocom::ICalibration& calibration = *d.calibration;
    EXPECT_EQ(calibration.asCalibration(), nullptr);
    EXPECT_EQ(calibration.asEcu(), nullptr);
    EXPECT_EQ(calibration.calibrationData(), nullptr);
    EXPECT_EQ(calibration.changeCounter(), 1u);
    EXPECT_EQ(calibration.valueHook(), nullptr);
    const auto message = [](auto&& call)
    {
        try
        {
            call();
        }
        catch (const ulvo::Exception& error)
        {
            return std::string(error.what());
        }
        return std::string();
    };
    EXPECT_EQ(message([&] { calibration.setValueForKey(L"k", ulvo::Variant()); }),
              "ICalibration::setValueForKey Not implemented");
    EXPECT_EQ(message([&] { calibration.valueForKey(L"k", ulvo::Variant()); }),
              "ICalibration::valueForKey Not implemented");
    EXPECT_EQ(message([&] { calibration.clearValueForKey(L"k"); }),
              "ICalibration::clearValueForKey Not implemented");
    int called = 0;
    calibration.setCallback([&called] { ++called; });
    calibration.callback()();
    EXPECT_EQ(called, 1);

    bool destroyed = false;
    {
        ulvocom::ICalibrationPtr own(new ecutest::FakeCalibration(nullptr, 4));
        own->destroyed.connect([&destroyed](ulvocom::ICalibration*) { destroyed = true; });
    }
    EXPECT_TRUE(destroyed);
}

TEST(ICalibration, ChangesGoOutOncePerOutermostBracketSortedByRegion)
{
    Definition d;
    ulvocom::ICalibration& calibration = *d.calibration;
    std::vector<std::vector<ChangeDetail>> inside;
    std::vector<std::vector<ChangeDetail>> outside;
    int any = 0;
    calibration.regionChanged.connect([&inside](const std::vector<ChangeDetail>& c) { inside.push_back(c); });
    calibration.outsideChanged.connect([&outside](const std::vector<ChangeDetail>& c)
                                       { outside.push_back(c); });
    calibration.anyChanged.connect([&any](const std::vector<ChangeDetail>&) { ++any; });

    TestItem& in = d.add<TestItem>(L"in", EcuDataRef{0x10, 1, 0});
    TestItem& out = d.add<TestItem>(L"out", EcuDataRef{0x110, 1, 0});
    calibration.beginChange();
    calibration.beginChange();
    in.writeValue(Var::fromUnsigned(1, Var::kU8), {}, 0);
    calibration.endChange();
    out.writeValue(Var::fromUnsigned(2, Var::kU8), {}, 0);
    in.writeValue(Var::fromUnsigned(3, Var::kU8), {}, 0);
    EXPECT_TRUE(inside.empty()) << "nothing goes out while a bracket is open";
    calibration.endChange();
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0].size(), 2u);
    ASSERT_EQ(outside.size(), 1u);
    EXPECT_EQ(outside[0][0].ref, (EcuDataRef{0x110, 1, 0}));
    EXPECT_EQ(any, 2);
    const std::uint32_t counter = calibration.changeCounter();
    EXPECT_GT(counter, 1u);

    // Unchanged bytes report nothing; an unbracketed write goes out at once.
    in.writeValue(Var::fromUnsigned(3, Var::kU8), {}, 0);
    EXPECT_EQ(inside.size(), 1u);
    in.writeValue(Var::fromUnsigned(4, Var::kU8), {}, 0);
    EXPECT_EQ(inside.size(), 2u);
    d.image().setDescription(L"tuned");
    EXPECT_EQ(inside.size(), 3u);
    EXPECT_TRUE(inside.back().empty());
    EXPECT_EQ(calibration.changeCounter(), counter + 2);
}

// Refuses writes of 13 and writes 7 in place of 8.
class Hook : public ulvocom::IValueHook
{
public:
    Var adjust(const Var& value, const ulvocom::MetaObject&, const ulvocom::Dimensions&, bool& handled,
               bool& refused) override
    {
        handled = refused = value.toDouble() == 13;
        return value.toDouble() == 8 ? Var::fromUnsigned(7, Var::kU8) : value;
    }
};

TEST(ICalibration, ItemValuesPassTheValueHook)
{
    Definition d;
    Hook hook;
    d.calibration->setValueHook(&hook);
    TestItem& item = d.add<TestItem>(L"item", EcuDataRef{0x30, 1, 0});
    EXPECT_FALSE(item.writeValue(Var::fromUnsigned(13, Var::kU8), {}, 0));
    EXPECT_EQ(d.image().image[0x30], 0);
    EXPECT_TRUE(item.writeValue(Var::fromUnsigned(8, Var::kU8), {}, 0));
    EXPECT_EQ(d.calibration->readItemValue(item, {}).payload(), 7u);

    std::uint8_t state = 0;
    TestItem loose(nullptr, L"loose", EcuDataRef{0x30, 1, 0});
    EXPECT_EQ(loose.readValue({}, &state).type(), 0u);
    EXPECT_EQ(state, ulvocom::ICalibration::kNoCalibration);
    EXPECT_FALSE(loose.writeValue(Var::fromUnsigned(1, Var::kU8), {}, 0));
}

} // namespace
