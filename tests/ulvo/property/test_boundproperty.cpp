/*
 * Checks properties that read and write a value living elsewhere, either a plain field or a getter
 * and setter pair, and the multi property that edits several of them together. A write goes from
 * text or variant through a policy to the target, and a value signal and the listeners follow if
 * something changed. The tests also cover what happens when the setter throws, when the target is
 * gone and when the combined objects disagree. The bound variables must live as long as the
 * properties that still use them.
 */
#include "ulvo_archivexml.h"
#include "ulvo_boundproperty.h"
#include "ulvo_propertypolicies.h"
#include "ulvo_realpropertypolicy.h"

#include "memory_log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace ulvo
{
namespace
{

// The setter throws before it assigns, so a refused value leaves the level untouched. The
// GuardedObject base is what lets a property notice that its gauge has been destroyed.
struct Gauge : GuardedObject
{
    double level = 0;
    void setLevel(double value)
    {
        if (value < 0)
            throw std::runtime_error("Level below zero");
        level = value;
    }
    double getLevel() const { return level; }
};

using LevelProperty = Property2<PropertyAccessorMfn<Gauge, double>, RealPropertyPolicy>;

RCPtr<Property> levelProperty(Gauge& gauge)
{
    return makeMemberProperty(makePropertyDescription("level", "Level"), &gauge, &Gauge::getLevel,
                              &Gauge::setLevel, RealPropertyPolicy());
}

// The property keeps working on the caller's variable. A plain unsigned cannot announce its end,
// so the caller must keep it alive or invalidate the property first.
RCPtr<Property> counterProperty(unsigned* field, int flags = 0)
{
    return makeFieldProperty(makePropertyDescription("count", "Count", "", flags), field,
                             UnsignedIntPolicy());
}

using CounterProperty = PropertyBase2<IntToType<1>, const unsigned&, UnsignedIntPolicy>;

// Reaches the typed interface behind the general pointer. The cast is to a reference, so a
// property of another type raises std::bad_cast instead of giving null.
CounterProperty& counter(const RCPtr<Property>& property)
{
    return dynamic_cast<CounterProperty&>(*property);
}

struct CountingListener : PropertyListener
{
    int calls = 0;
    void propertyChanged(Property*) override { ++calls; }
};

TEST(BoundProperty, WritesOnlyWhatDiffersAndThenNotifies)
{
    unsigned field = 3;
    const RCPtr<Property> property = counterProperty(&field);
    CountingListener listener;
    property->addListener(&listener);
    std::vector<unsigned> seen;
    counter(property).valueChanged.connect([&](unsigned v) { seen.push_back(v); });

    // The field already holds 3, so neither the signal nor the listener may fire.
    property->setValue("3");
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(0, listener.calls);
    property->setValueVariant(Variant(String("9")));
    EXPECT_EQ(9u, field);
    EXPECT_EQ((std::vector<unsigned>{9}), seen);
    EXPECT_EQ(1, listener.calls);
    EXPECT_EQ("9", property->valueText());
}

// The exception does not leave setValue; it is logged, and the signal sends the value read back
// from the gauge. A display that already shows -1 is thereby put back to 2.
TEST(BoundProperty, FailingSetterIsReportedOnceAndTheRealValueIsSentAgain)
{
    testing::InstalledMemoryLog log;
    Gauge gauge;
    gauge.level = 2;
    const RCPtr<Property> property = levelProperty(gauge);
    std::vector<double> seen;
    dynamic_cast<LevelProperty&>(*property).valueChanged.connect([&](double v) { seen.push_back(v); });

    property->setValue("-1");
    EXPECT_DOUBLE_EQ(2, gauge.level);
    EXPECT_EQ((std::vector<double>{2}), seen);
    int reports = 0;
    // The comparison gives true or false, which adds 1 or 0, so the sum counts the matching log
    // entries.
    for (const std::string& text : log.texts())
        reports += text.find("HandlePropertyException: Level below zero") != std::string::npos;
    EXPECT_EQ(1, reports);
}

TEST(BoundProperty, DeadOrInvalidatedObjectsAreNeitherReadNorWritten)
{
    auto gauge = std::make_unique<Gauge>();
    const RCPtr<Property> property = levelProperty(*gauge);
    auto& typed = dynamic_cast<LevelProperty&>(*property);
    // After this the typed read throws, while the text interface stays quiet: a write is dropped
    // and the text is empty.
    gauge.reset();
    EXPECT_TRUE(property->isInvalid());
    EXPECT_THROW(typed.value(), ObjectExpiredException);
    property->setValue("4");
    EXPECT_EQ("", property->valueText());

    unsigned field = 1;
    const RCPtr<Property> detached = counterProperty(&field);
    detached->invalidate();
    // Text, variant and typed value are separate ways in, and an invalidated property has to block
    // all three.
    detached->setValue("5");
    detached->setValueVariant(Variant(6));
    counter(detached).setTypedValue(7);
    EXPECT_EQ(1u, field);
    EXPECT_THROW(counter(detached).value(), ObjectExpiredException);
}

TEST(BoundProperty, LoadingWithoutAValuePassesTheEmptyText)
{
    String text = "start";
    const RCPtr<Property> property =
        makeFieldProperty(makePropertyDescription("t", "T"), &text, StringPropertyPolicy());
    ArchiveXml loading(Archive::kLoading);
    // The element exists but holds no value. The property then takes the empty text and does not
    // keep "start".
    loading.fromString("<t/>");
    ASSERT_TRUE(loading.enterChild(L"t"));
    property->serialize(loading);
    loading.leaveChild();
    EXPECT_EQ("", text);
}

class MultiObjectEdit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The vector must be complete before the addresses are taken in the next loop, since a
        // later push_back could move the elements and leave the properties with dangling pointers.
        for (unsigned value : {2u, 3u, 3u})
            fields.push_back(value);
        for (unsigned& field : fields)
            items.push_back(counterProperty(&field));
        multi = items[0]->createMulti(items.data(), items.size());
        ASSERT_TRUE(multi);
    }

    // Members are destroyed in reverse order, so the properties go before the fields they point
    // to.
    std::vector<unsigned> fields;
    std::vector<RCPtr<Property>> items;
    RCPtr<Property> multi;
};

TEST_F(MultiObjectEdit, DisagreeingObjectsAllTakeTheValueOfTheirFirst)
{
    EXPECT_TRUE(multi->isMulti());
    EXPECT_FALSE(multi->isUniform());
    EXPECT_EQ("2", multi->valueText());
    std::vector<CountingListener> listeners(3);
    for (std::size_t i = 0; i < 3; ++i)
        items[i]->addListener(&listeners[i]);

    // The text equals what the multi property shows, but the objects disagree, so it is still
    // written. The first object already holds 2 and stays silent; the other two change from 3 to 2
    // and notify once each.
    multi->setValue("2");
    EXPECT_EQ((std::vector<unsigned>{2, 2, 2}), fields);
    EXPECT_EQ(0, listeners[0].calls);
    EXPECT_EQ(1, listeners[1].calls);
    EXPECT_EQ(1, listeners[2].calls);
    EXPECT_TRUE(multi->isUniform());

    // Agreeing objects and the current value: nothing is written.
    multi->setValue("2");
    EXPECT_EQ(1, listeners[1].calls);
    multi->setValue("5");
    EXPECT_EQ((std::vector<unsigned>{5, 5, 5}), fields);
}

TEST_F(MultiObjectEdit, NestedMultiPropertiesFlattenAndOtherTypesRefuse)
{
    const RCPtr<Property> nested[] = {multi, items[0]};
    const RCPtr<Property> flat = items[0]->createMulti(nested, 2);
    ASSERT_TRUE(flat);
    // The three items of the nested multi property plus the single one make four. The first
    // counter is then present twice, as duplicates are not removed.
    EXPECT_EQ(4u, dynamic_cast<MultiProperty<CounterProperty>&>(*flat).items().size());

    Gauge gauge;
    const RCPtr<Property> mixed[] = {items[0], levelProperty(gauge)};
    EXPECT_FALSE(items[0]->createMulti(mixed, 2));

    unsigned single = 0;
    const RCPtr<Property> lonely = counterProperty(&single, PropertyDescription::kNotMulti);
    // The flag rules out a multi property even for a single object.
    EXPECT_FALSE(lonely->createMulti(&lonely, 1));
}

TEST_F(MultiObjectEdit, OneDisabledObjectDisablesTheMultiProperty)
{
    EXPECT_TRUE(multi->isEnabled());
    items[2]->setEnabled(false);
    EXPECT_FALSE(multi->isEnabled());
}

// NaN is unequal to everything, itself included, so two fields without a value never count as
// uniform. A new value is therefore written to both.
TEST(MultiObjectReal, NaNNeverAgrees)
{
    double a = std::nan("");
    double b = std::nan("");
    RealPropertyPolicy policy;
    policy.emptyAllowed = true;
    const RCPtr<Property> items[] = {makeFieldProperty(makePropertyDescription("r", "R"), &a, policy),
                                     makeFieldProperty(makePropertyDescription("r", "R"), &b, policy)};
    const RCPtr<Property> multi = items[0]->createMulti(items, 2);
    EXPECT_FALSE(multi->isUniform());
    multi->setValue("1.5");
    EXPECT_DOUBLE_EQ(1.5, a);
    EXPECT_DOUBLE_EQ(1.5, b);
}

} // namespace
} // namespace ulvo
