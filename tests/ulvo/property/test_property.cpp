/*
 * Checks the property base and the variant that holds its own value. It covers listeners that
 * change the list or the value while being called, the enabled predicate, category headings, weak
 * proxies, conversion to and from text, and links through which one property follows another. A
 * linked property shows its source's value until it is given one itself, and it falls back to its
 * own when the source is destroyed. Properties are reference counted, so a test ends one by
 * resetting its last pointer.
 */
#include "ulvo_archivexml.h"
#include "ulvo_property.h"
#include "ulvo_realpropertypolicy.h"
#include "ulvo_valueproperty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace ulvo
{
namespace
{

using IntProperty = ValueProperty<int, SignedIntPolicy>;
using RealProperty = ValueProperty<double, RealPropertyPolicy>;
using FlagProperty = ValueProperty<bool, BoolPropertyPolicy>;

// The counter is raised before the callback runs, so a callback can tell its first call by a count
// of 1.
struct CallbackListener : PropertyListener
{
    std::function<void(Property*)> onChange;
    int calls = 0;
    void propertyChanged(Property* property) override
    {
        ++calls;
        if (onChange)
            onChange(property);
    }
};

RCPtr<IntProperty> intProperty(int value, int base = 10)
{
    SignedIntPolicy policy;
    policy.base = base;
    return new IntProperty(value, "n", "N", policy);
}

// The first listener is added twice and removes itself once, during the first walk. It ends with
// one call, so the second add had no effect, and the removal does not make the walk skip the
// listener behind it.
TEST(PropertyListeners, RemovalDuringAWalkIsDeferredAndDuplicatesAreIgnored)
{
    const RCPtr<IntProperty> property = intProperty(1);
    CallbackListener self;
    CallbackListener other;
    self.onChange = [&](Property* p) { p->removeListener(&self); };
    property->addListener(&self);
    property->addListener(&self);
    property->addListener(&other);

    property->notifyListeners();
    property->notifyListeners();
    EXPECT_EQ(1, self.calls);
    EXPECT_EQ(2, other.calls);
}

TEST(PropertyListeners, NestedNotificationReachesEachListenerAgain)
{
    const RCPtr<IntProperty> property = intProperty(1);
    CallbackListener first;
    CallbackListener second;
    first.onChange = [&](Property*)
    {
        // Without this condition each nested change would start another one and the calls would
        // never end.
        if (first.calls == 1)
            property->setTypedValue(2);
    };
    property->addListener(&first);
    property->addListener(&second);
    // The value is already 1, yet setting it notifies. The first listener then sets 2, which runs
    // a full inner walk, and after that the outer walk goes on to the second listener. Each is
    // called twice.
    property->setTypedValue(1);
    EXPECT_EQ(2, first.calls);
    EXPECT_EQ(2, second.calls);
    EXPECT_EQ(2, property->value());
}

// The result says whether the state changed, not whether the property is enabled. Without a
// predicate, or with one that agrees with the current state, it is false.
TEST(PropertyEnabled, PredicateReportsOnlyFlips)
{
    const RCPtr<IntProperty> property = intProperty(1);
    EXPECT_FALSE(property->updateEnabled());
    bool on = true;
    property->setEnabledWhen([&] { return on; });
    EXPECT_FALSE(property->updateEnabled());
    on = false;
    EXPECT_TRUE(property->updateEnabled());
    EXPECT_FALSE(property->isEnabled());
    EXPECT_FALSE(property->updateEnabled());
}

TEST(PropertyCategoryAndProxy, CategoryAnswersAsAHeadingAndADeadTargetLeavesTheProxyEmpty)
{
    const RCPtr<PropertyCategory> category = new PropertyCategory("view", "View");
    EXPECT_FALSE(category->isEditable());
    EXPECT_TRUE(category->isDefault());
    EXPECT_EQ("", category->valueText());
    EXPECT_EQ(nullptr, category->createEditor(nullptr, nullptr));

    RCPtr<IntProperty> target = intProperty(7);
    const RCPtr<PropertyWeakProxy> proxy = new PropertyWeakProxy("own", "Own", target.get(), false);
    // While the target lives, the proxy answers with the target's name and text. Its own name
    // "own" appears once the target is gone.
    EXPECT_EQ("n", proxy->name());
    EXPECT_EQ("7", proxy->valueText());
    EXPECT_FALSE(proxy->isInvalid());
    // This releases the last reference. The proxy does not keep its target alive, so it has
    // nothing left to show.
    target.reset();
    EXPECT_EQ("own", proxy->name());
    EXPECT_EQ("", proxy->valueText());
    EXPECT_TRUE(proxy->isInvalid());
    EXPECT_FALSE(proxy->isEditable());
}

TEST(ValuePropertyText, IntegersInTheirBase)
{
    // Bases 16 and 2 print the 32-bit pattern at full width, so -1 becomes eight F digits and 5 is
    // padded to 32 binary digits. Base 10 keeps the sign.
    EXPECT_EQ("0xFFFFFFFF", intProperty(-1, 16)->valueText());
    EXPECT_EQ("0b00000000000000000000000000000101", intProperty(5, 2)->valueText());
    EXPECT_EQ("-12", intProperty(-12)->valueText());

    const RCPtr<IntProperty> hex = intProperty(0, 16);
    hex->setValue(hex->valueText());
    hex->setValue("0x0000001F");
    EXPECT_EQ(31, hex->value());
    // The text is read back as a bit pattern, so the largest 32-bit value becomes -1 and does not
    // overflow.
    hex->setValue("0xFFFFFFFF");
    EXPECT_EQ(-1, hex->value());
    // Unreadable text throws and keeps the old value, whereas empty text counts as 0.
    EXPECT_THROW(hex->setValue("zz"), Exception);
    EXPECT_EQ(-1, hex->value());
    hex->setValue("");
    EXPECT_EQ(0, hex->value());
}

TEST(ValuePropertyLinks, FollowersTrackTheirSourceUntilGivenAValue)
{
    const RCPtr<IntProperty> source = intProperty(1);
    RCPtr<IntProperty> follower = intProperty(5);
    follower->setLinkSource(source.get());
    EXPECT_TRUE(follower->isLinked());
    EXPECT_TRUE(follower->isDefault());
    // The link hides the follower's own 5 without erasing it.
    EXPECT_EQ(1, follower->value());

    std::vector<int> seen;
    follower->valueChanged.connect([&](int v) { seen.push_back(v); });
    source->setTypedValue(2);
    EXPECT_EQ((std::vector<int>{2}), seen);

    // Setting a value breaks the link, so the source's later change to 3 does not reach the
    // follower until relink, which sends 3 itself.
    follower->setTypedValue(9);
    EXPECT_FALSE(follower->isLinked());
    source->setTypedValue(3);
    EXPECT_EQ((std::vector<int>{2, 9}), seen);

    EXPECT_TRUE(follower->relink());
    EXPECT_EQ(3, follower->value());
    EXPECT_EQ((std::vector<int>{2, 9, 3}), seen);

    // The same value again still notifies.
    follower->setTypedValue(9);
    follower->setTypedValue(9);
    EXPECT_EQ(5u, seen.size());
}

// The follower holds no reference to its source. When the source goes, the link is cleared and the
// follower's own 5 shows again.
TEST(ValuePropertyLinks, DestroyedSourceLeavesFollowersWithTheirOwnValue)
{
    RCPtr<IntProperty> source = intProperty(1);
    const RCPtr<IntProperty> follower = intProperty(5);
    follower->setLinkSource(source.get());
    source.reset();
    EXPECT_FALSE(follower->hasLinkSource());
    EXPECT_FALSE(follower->isLinked());
    EXPECT_EQ(5, follower->value());
}

TEST(ValuePropertyArchive, MissingValueRelinksAndStoredFollowsTheMode)
{
    const RCPtr<IntProperty> source = intProperty(1);
    const RCPtr<IntProperty> follower = intProperty(5);
    follower->setLinkSource(source.get());
    follower->setTypedValue(8);

    ArchiveXml loading(Archive::kLoading);
    loading.fromString("<n/>");
    ASSERT_TRUE(loading.enterChild(L"n"));
    // The element holds no value, so the follower links to its source again and reads 1. Its own 8
    // is not kept either: the stored value becomes 0.
    follower->serialize(loading);
    loading.leaveChild();
    EXPECT_TRUE(follower->isLinked());
    EXPECT_EQ(1, follower->value());
    EXPECT_EQ(0, follower->storedValue());

    BoolPropertyPolicy stored;
    const RCPtr<FlagProperty> flag = new FlagProperty(false, "f", "F", stored);
    EXPECT_TRUE(flag->isStored());
    const RCPtr<FlagProperty> flagSource = new FlagProperty(true, "g", "G", stored);
    flag->setLinkSource(flagSource.get());
    // Under the same policy the flag was stored before it got a source; following one, it no
    // longer is.
    EXPECT_FALSE(flag->isStored());
}

TEST(ValuePropertyReal, EmptyTextMeansNoValueOnlyWhenAllowed)
{
    RealPropertyPolicy policy;
    policy.decimals = 2;
    policy.emptyAllowed = true;
    const RCPtr<RealProperty> real = new RealProperty(1.0, "r", "R", policy);
    real->setValue("");
    EXPECT_TRUE(std::isnan(real->value()));
    EXPECT_EQ("", real->valueText());
    EXPECT_FALSE(real->isDefault());
    // 0.125 lies exactly between two values with two decimals and is rounded up to 0.13.
    real->setValue("0.125");
    EXPECT_DOUBLE_EQ(0.13, real->value());
    // Unlike the integers above, unreadable text does not throw here; the old value simply stays.
    real->setValue("nonsense");
    EXPECT_DOUBLE_EQ(0.13, real->value());

    policy.emptyAllowed = false;
    const RCPtr<RealProperty> strict = new RealProperty(1.5, "r", "R", policy);
    // Where no empty value is allowed, empty text is ignored and 1.5 remains.
    strict->setValue("");
    EXPECT_DOUBLE_EQ(1.5, strict->value());
}

} // namespace
} // namespace ulvo
