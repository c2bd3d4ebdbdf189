#pragma once
// Where a gauge's value comes from and how it is shown. A source sends no notifications: every
// consumer pulls the value again each time it paints.
#include "ulvo_string.h"

#include <cstdint>

namespace ryn
{

class ValueSource
{
public:
    virtual ~ValueSource() = default;

    // The bound channel can be read now.
    virtual bool isValid() const = 0;
    // What a consumer shows when its own label is blank.
    virtual void getDefaultLabel(ulvo::String& out) const = 0;
    // At the cursor in the source's own layer; non-finite values are passed on.
    virtual double getValue() const = 0;
    // At the cursor in the given layer; `valid` may be null.
    virtual double getLayerValue(std::uint64_t layer, bool* valid) const = 0;
    // The layer's log holds a value of the channel at the cursor. Without one the consumer shows
    // no value at all: a zero would read as measured.
    virtual bool hasValue(std::uint64_t layer) const = 0;
    // The value at the cursor in the given layer as display text; false, with `out` empty, for a
    // layer that does not exist.
    virtual bool formatLayerValue(std::uint64_t layer, ulvo::String& out) const = 0;
    // Either pointer may be null; the targets stay as they were when no range is known.
    virtual void getRange(double* min, double* max) const = 0;
    // False: whole numbers.
    virtual bool isReal() const = 0;
    virtual int getDecimalPlaces() const = 0;
    // False: consumers draw the value at half strength.
    virtual bool isActive() const = 0;
    virtual bool hasLayer(std::uint64_t layer) const = 0;
};

} // namespace ryn
