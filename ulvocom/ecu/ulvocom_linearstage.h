#pragma once
// The final stage of a user scalar: gain × value + offset, and its inverse.
#include "ulvocom_var.h"

namespace ulvocom
{

struct LinearStage
{
    Var gain = Var::fromDouble(1.0);
    Var offset = Var::fromDouble(0.0);

    // A gain of 1 and an offset whose bits are 0.
    bool isIdentity() const;
    Var apply(const Var& value) const { return gain * value + offset; }
    // With a gain of 0 the offset is only taken away.
    Var invert(const Var& value) const;
};

} // namespace ulvocom
