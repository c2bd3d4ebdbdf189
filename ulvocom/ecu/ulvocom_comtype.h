#pragma once
// The value description of a definition item, as the windows that show its values read it.
#include "ulvocom_var.h"

#include <utility>

namespace ulvocom
{

class ComType
{
public:
    virtual ~ComType() = default;

    // The display minimum and maximum of the item's type; either may be absent (type 0).
    virtual std::pair<Var, Var> displayRange() const = 0;
};

} // namespace ulvocom
