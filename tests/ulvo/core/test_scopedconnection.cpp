/*
 * Checks that a ScopedConnection ends its slot's link to a signal exactly once, whichever of the
 * two goes first. Slots append names to a shared log, so each emission shows which connections are
 * still alive.
 */
#include "ulvo_scopedconnection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using Log = std::vector<std::string>;

class ScopedConnectionTest : public ::testing::Test
{
protected:
    // Ignoring the returned object leaves the slot connected, as the last test relies on.
    ulvo::SignalConnectionTemporary record(const std::string& name)
    {
        return signal.connect([this, name] { log.push_back(name); });
    }

    Log log;
    ulvo::Signal0 signal;
};

TEST_F(ScopedConnectionTest, EndsWithWhicheverEndGoesFirst)
{
    {
        const ulvo::ScopedConnection kept(record("scoped"));
        EXPECT_TRUE(kept.connected());
        signal();
    }
    signal();
    EXPECT_EQ(log, (Log{"scoped"}));

    // The signal going first leaves the connection empty; ending it then touches nothing.
    auto owned = std::make_unique<ulvo::Signal0>();
    ulvo::ScopedConnection outlived(owned->connect([] {}));
    EXPECT_TRUE(outlived.connected());
    owned.reset();
    EXPECT_FALSE(outlived.connected());
    outlived.disconnect();
}

TEST_F(ScopedConnectionTest, MovedConnectionEndsOnlyOnce)
{
    ulvo::ScopedConnection first(record("a"));
    ulvo::ScopedConnection second(std::move(first));
    EXPECT_FALSE(first.connected());
    first = ulvo::ScopedConnection(record("b"));
    second = std::move(first); // ends "a", takes "b"
    signal();
    EXPECT_EQ(log, (Log{"b"}));
    second.disconnect();
    signal();
    EXPECT_EQ(log, (Log{"b"}));
}

TEST_F(ScopedConnectionTest, EndedByItsOwnSlotDuringEmission)
{
    // Created empty first, because the slot captures this pointer by reference and resets it.
    auto connection = std::make_unique<ulvo::ScopedConnection>();
    *connection = ulvo::ScopedConnection(signal.connect(
        [this, &connection]
        {
            log.push_back("once");
            // Ends the connection while its slot is still running. The emission must go on to
            // "after", and the second one must skip this slot.
            connection.reset();
        }));
    record("after");
    signal();
    signal();
    EXPECT_EQ(log, (Log{"once", "after", "after"}));
}

} // namespace
