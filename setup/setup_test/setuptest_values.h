#pragma once
// What the setup test grids read from and write to their dialog: the last raw value of each
// channel, whether its latest sample flipped its activity mark, and whether the link is open.
#include "ulvo_uuid.h"
#include "ulvocom_var.h"

namespace ryn
{

class ISetupTestValues
{
public:
    virtual ~ISetupTestValues() = default;

    // Value 0 with type 0 when the channel has none.
    virtual ulvocom::Var currentValue(const ulvo::Uuid& channel) const = 0;
    // False when the channel never had a sample.
    virtual bool isActive(const ulvo::Uuid& channel) const = 0;
    // A typed value: it stays in the table and never reaches the device.
    virtual void setValue(const ulvo::Uuid& channel, const ulvocom::Var& value) = 0;
    // The link to the device is open, connecting included: only then do the names carry their
    // activity marks.
    virtual bool isConnected() const = 0;
};

} // namespace ryn
