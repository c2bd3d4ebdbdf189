#pragma once
// What a calibration's extension files say about the options that select an ECU resource, for
// items whose definition carries no attribute saying so.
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

class IPinFilters
{
public:
    virtual bool selects(PinSelector kind, const EcuObject& item) const = 0;

protected:
    ~IPinFilters() = default;
};

} // namespace ulvocom
