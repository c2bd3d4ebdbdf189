#include "ulvo_fastdelegate.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class Base
{
public:
    virtual ~Base() = default;
    virtual std::string name() const { return "base"; }
};

class Gauge : public Base
{
public:
    std::string name() const override { return "gauge"; }
    void reset() { value = 0; }
    void set(int v) { value = v; }
    int add(int a, int b, int c) { return value += a + b + c; }
    int value = 5;
};

TEST(FastDelegateTest, CallsTheBoundMemberOnTheBoundObject)
{
    Gauge gauge;
    fastdelegate::FastDelegate1<int> set(&gauge, &Gauge::set);
    set(9);
    EXPECT_EQ(gauge.value, 9);

    fastdelegate::FastDelegate3<int, int, int, int> add(&gauge, &Gauge::add);
    EXPECT_EQ(add(1, 2, 3), 15);

    fastdelegate::FastDelegate0<> reset(&gauge, &Gauge::reset);
    const auto copy = reset;
    copy();
    EXPECT_EQ(gauge.value, 0);
}

TEST(FastDelegateTest, VirtualAndConstMembersDispatchThroughTheObject)
{
    const Gauge gauge;
    const Base* base = &gauge;
    fastdelegate::FastDelegate0<std::string> name(base, &Base::name);
    EXPECT_EQ(name(), "gauge");
}

TEST(FastDelegateTest, DefaultAndClearedDelegatesAreEmpty)
{
    Gauge gauge;
    fastdelegate::FastDelegate2<int, int, int> none;
    EXPECT_TRUE(none.empty());
    fastdelegate::FastDelegate1<int> set(&gauge, &Gauge::set);
    EXPECT_TRUE(static_cast<bool>(set));
    set.clear();
    EXPECT_TRUE(set.empty());
}

} // namespace
