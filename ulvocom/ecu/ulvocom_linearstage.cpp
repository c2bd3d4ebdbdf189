/*
 * Checks for a stage without effect and undoes a stage by its reciprocal gain.
 */
#include "ulvocom_linearstage.h"

namespace ulvocom
{

bool LinearStage::isIdentity() const
{
    const bool unitGain = gain.isFloating() ? gain.toDouble() == 1.0 : gain.payload() == 1;
    return unitGain && offset.payload() == 0;
}

Var LinearStage::invert(const Var& value) const
{
    // With gain 2 and offset 3, a value of 11 gives 0.5 × 11 + (-3) × 0.5 = 4.
    const Var negated = Var(0, offset.type()) - offset;
    if (gain.payload() != 0)
    {
        const Var reciprocal = Var::fromDouble(1.0) / gain;
        return reciprocal * value + negated * reciprocal;
    }
    return Var(1, offset.type()) * value + negated;
}

} // namespace ulvocom
