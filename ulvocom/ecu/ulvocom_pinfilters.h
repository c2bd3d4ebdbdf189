#pragma once
// What a calibration's extension files say about the options that select an ECU resource, for
// items whose definition carries no attribute saying so, and the pin models that name them.
#include "ulvo_string.h"

#include <cstdint>

namespace ulvocom
{

class EcuObject;

// In the order of the extension's filters.
enum class PinSelector
{
    SwitchInput,
    A2dInput,
    PwmSelect,
    OutputPin,
    Timer
};

// The rows of a pin routing model by number and by text, for the options that select a pin.
class IPinNames
{
public:
    virtual ulvo::String nameForValue(std::int32_t number) const = 0;
    // 0 for a text that names no row.
    virtual std::int32_t valueForName(const ulvo::String& text) const = 0;

protected:
    ~IPinNames() = default;
};

class IPinFilters
{
public:
    virtual bool selects(PinSelector kind, const EcuObject& item) const = 0;

protected:
    ~IPinFilters() = default;
};

} // namespace ulvocom
