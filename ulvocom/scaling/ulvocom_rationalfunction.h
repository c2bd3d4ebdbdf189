#pragma once
// First-order rational scalings real = (a · raw + b) / (c · raw + d) over typed values: plain
// gain and offset, reciprocals, their inverses and compositions.
#include "ulvocom_var.h"

namespace Brindle5
{
class Item;
}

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
    // The denominator depends on x: there is no gain and offset.
    bool hasReciprocalTerm() const;
    // m·x + c with all four coefficients doubles (rm 0, rc 1): gives m and c, so that callers
    // scaling many finite numbers can skip the typed arithmetic with the same result.
    bool linearInDoubles(double& gain, double& offset) const;

    // Throws ulvo::Exception when it has a reciprocal term.
    LinearScale toLinearScale() const;
    ulvo::String toString() const;

    // Storage items: the rational form (a, b, c, d) and the linear form (gain, offset and a
    // reciprocal flag); absent values read as the identity's. Every coefficient becomes a double.
    void readBrindle(const Brindle5::Item& item);
    void readBrindleLinear(const Brindle5::Item& item);
    // The linear form where there is one, except in items of type 288, which take the rational.
    void writeBrindle(const Brindle5::Item& item) const;
    // Throws ulvo::Exception for a function that is neither linear nor reciprocal.
    void writeBrindleLinear(const Brindle5::Item& item) const;
    void writeBrindleRational(const Brindle5::Item& item) const;

private:
    Var m_a;
    Var m_b;
    Var m_c;
    Var m_d;
};

} // namespace ulvocom
