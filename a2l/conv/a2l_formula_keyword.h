#pragma once
// The formula of a conversion method and its inverse, kept as the file's text.
#include "a2l_layout.h"

namespace A2L
{

class FORMULA_INV : public LaidOut<FORMULA_INV, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::FORMULA_INV;

    explicit FORMULA_INV(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    String formula{this};
};

class FORMULA : public LaidOut<FORMULA, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::FORMULA;

    explicit FORMULA(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    String formula{this};
    Ptr<FORMULA_INV> inverse{this};
};

} // namespace A2L
