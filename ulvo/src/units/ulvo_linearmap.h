#pragma once
// A conversion between two units of one quantity: value in the target = value in the source * m + c.

namespace ulvo::units
{

struct LinearMap
{
    double m = 1.0;
    double c = 0.0;

    bool isIdentity() const { return m == 1.0 && c == 0.0; }
    double operator()(double value) const { return value * m + c; }

    // This map followed by the step (stepM, stepC); identities on either side change nothing, so
    // chains of identities stay exactly (1, 0).
    void then(double stepM, double stepC)
    {
        if (stepM == 1.0 && stepC == 0.0)
            return;
        if (isIdentity())
        {
            m = stepM;
            c = stepC;
            return;
        }
        m *= stepM;
        c = c * stepM + stepC;
    }

    void then(const LinearMap& step) { then(step.m, step.c); }

    // The map back from a unit's pair; an unknown (zero) scale counts as 1.
    static LinearMap inverseOf(double scale, double offset)
    {
        if (scale == 0.0)
            scale = 1.0;
        if (scale == 1.0 && offset == 0.0)
            return {};
        return {1.0 / scale, -offset / scale};
    }
};

} // namespace ulvo::units
