/*
 * Backs the grids with two maps and a flag, so a test can preset what they read and look up what
 * they wrote.
 */
#pragma once
// The dialog's tables as the grids see them, filled by each test.
#include "setuptest_values.h"

#include <map>

namespace ryn::testing
{

class FakeSetupTestValues : public ISetupTestValues
{
public:
    ulvocom::Var currentValue(const ulvo::Uuid& channel) const override
    {
        const auto it = values.find(channel);
        return it == values.end() ? ulvocom::Var() : it->second;
    }
    bool isActive(const ulvo::Uuid& channel) const override
    {
        // A channel without an entry counts as inactive, and the lookup adds no entry for it.
        const auto it = active.find(channel);
        return it != active.end() && it->second;
    }
    void setValue(const ulvo::Uuid& channel, const ulvocom::Var& value) override { values[channel] = value; }
    bool isConnected() const override { return connected; }

    std::map<ulvo::Uuid, ulvocom::Var> values;
    std::map<ulvo::Uuid, bool> active;
    bool connected = false;
};

} // namespace ryn::testing
