#pragma once
// First-order rational scalings real = (a · raw + b) / (c · raw + d) over typed values: plain
// gain and offset, reciprocals, their inverses and compositions.
#include "ulvocom_var.h"

namespace ulvocom
{

struct LinearScale
{
    double gain = 1.0;
    double offset = 0.0;
};

// The text of coefficient · x + constant: the constant alone when the coefficient is 0.
ulvo::String linearTermText(const Var& coefficient, const Var& constant);

class RationalFunction
{
public:
    // The identity, all coefficients doubles.
    RationalFunction();
    // gain · x + offset.
    RationalFunction(const Var& gain, const Var& offset);
    explicit RationalFunction(const LinearScale& scale);
    // numerator / (x + shift).
    static RationalFunction reciprocal(const Var& numerator, const Var& shift);
    static RationalFunction fromCoefficients(const Var& a, const Var& b, const Var& c, const Var& d);

    const Var& a() const { return m_a; }
    const Var& b() const { return m_b; }
    const Var& c() const { return m_c; }
    const Var& d() const { return m_d; }

    // A zero denominator gives +infinity as a double.
    Var evaluate(const Var& x) const;
    RationalFunction inverse() const;
    Var evaluateInverse(const Var& y) const;
    // x ↦ this(inner(x)).
    RationalFunction compose(const RationalFunction& inner) const;

    bool isIdentity() const;
    bool isLinear() const;
    bool isReciprocal() const;
    bool hasLinearForm() const { return isLinear() || isReciprocal(); }
    // m·x + c with all four coefficients doubles (rm 0, rc 1): gives m and c, so that callers
    // scaling many finite numbers can skip the typed arithmetic with the same result.
    bool linearInDoubles(double& gain, double& offset) const;

    // Throws ulvo::Exception for a reciprocal.
    LinearScale toLinearScale() const;
    ulvo::String toString() const;

private:
    Var m_a;
    Var m_b;
    Var m_c;
    Var m_d;
};

} // namespace ulvocom
