#pragma once
// A conversion method: how raw ECU values become physical ones. Only what the file says is
// kept; whether the members fit the conversion type is for the reader to judge.
#include "a2l_coeffs.h"
#include "a2l_enum.h"
#include "a2l_formula_keyword.h"
#include "a2l_layout.h"
#include "a2l_table_refs.h"

namespace A2L
{

class COMPU_METHOD : public LaidOut<COMPU_METHOD, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::COMPU_METHOD;

    explicit COMPU_METHOD(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier name{this};
    String longIdentifier{this};
    COMPU_METHOD_ConversionType conversionType{this};
    String format{this};
    String unit{this};
    Ptr<COEFFS> coeffs{this};
    Ptr<COEFFS_LINEAR> coeffsLinear{this};
    Ptr<COMPU_TAB_REF> compuTabRef{this};
    Ptr<FORMULA> formula{this};
    Ptr<REF_UNIT> refUnit{this};
    Ptr<STATUS_STRING_REF> statusStringRef{this};
};

} // namespace A2L
