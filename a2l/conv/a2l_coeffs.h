#pragma once
// The coefficients of rational and linear conversions.
#include "a2l_layout.h"

namespace A2L
{

// f(x) = (a x² + b x + c) / (d x² + e x + f), solved for the raw value.
class COEFFS : public LaidOut<COEFFS, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::COEFFS;

    explicit COEFFS(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();
    void write(Context& context) override;

    Float<double> a{this};
    Float<double> b{this};
    Float<double> c{this};
    Float<double> d{this};
    Float<double> e{this};
    Float<double> f{this};
};

// phys = a raw + b.
class COEFFS_LINEAR : public LaidOut<COEFFS_LINEAR, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::COEFFS_LINEAR;

    explicit COEFFS_LINEAR(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();
    void write(Context& context) override;

    Float<double> a{this};
    Float<double> b{this};
};

} // namespace A2L
