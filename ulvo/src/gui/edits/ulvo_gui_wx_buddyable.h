#pragma once
// The value side of a numeric window, through which spin arrows, knobs and drag controllers read
// and drive it without knowing its class.
#include <functional>

namespace ulvo::gui::wx
{

struct BuddyRange
{
    double minimum = 0.0;
    double maximum = 0.0;
    double step = 1.0;

    bool operator==(const BuddyRange&) const = default;
};

class Buddyable
{
public:
    virtual ~Buddyable() = default;

    virtual double value() const = 0;
    // As if the user had entered it: repaints at once and announces the change.
    virtual void setValue(double value) = 0;
    virtual BuddyRange range() const = 0;

    // When set, couplers take the range from here instead of range(); a control coupled to
    // another buddy answers with that buddy's range.
    std::function<BuddyRange()> rangeProvider;

    BuddyRange effectiveRange() const { return rangeProvider ? rangeProvider() : range(); }
};

} // namespace ulvo::gui::wx
