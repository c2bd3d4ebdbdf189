#pragma once
// Objects in ECU memory whose type a typedef gives, and the overwrites that replace properties of
// one element of that type. Typedef, element and other names stay unresolved text.
#include "a2l_axis.h"

namespace A2L
{

A2L_SINGLE_VALUE_KEYWORD(CONVERSION, Identifier)
A2L_SINGLE_VALUE_KEYWORD(INPUT_QUANTITY, Identifier)

class LIMITS : public LaidOut<LIMITS, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::LIMITS;

    explicit LIMITS(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Float<double> lowerLimit{this};
    Float<double> upperLimit{this};
};

class OVERWRITE : public LaidOut<OVERWRITE, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::OVERWRITE;

    explicit OVERWRITE(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier element{this};
    Integer<unsigned short> axisNumber{this};
    Ptr<CONVERSION> conversion{this};
    Ptr<EXTENDED_LIMITS> extendedLimits{this};
    Ptr<FORMAT> format{this};
    Ptr<INPUT_QUANTITY> inputQuantity{this};
    Ptr<LIMITS> limits{this};
    Ptr<MONOTONY> monotony{this};
    Ptr<PHYS_UNIT> physUnit{this};
};

class INSTANCE : public LaidOut<INSTANCE, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::INSTANCE;

    explicit INSTANCE(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier name{this};
    String longIdentifier{this};
    Identifier typedefName{this};
    Integer<unsigned int> address{this};
    Ptr<ADDRESS_TYPE> addressType{this};
    List<ANNOTATION> annotation{this};
    Ptr<CALIBRATION_ACCESS> calibrationAccess{this};
    Ptr<DISPLAY_IDENTIFIER> displayIdentifier{this};
    Ptr<ECU_ADDRESS_EXTENSION> ecuAddressExtension{this};
    List<IF_DATA> ifData{this};
    Ptr<LAYOUT> layoutMode{this};
    Ptr<MATRIX_DIM> matrixDim{this};
    Ptr<MAX_REFRESH> maxRefresh{this};
    Ptr<MODEL_LINK> modelLink{this};
    List<OVERWRITE> overwrites{this};
    Ptr<READ_WRITE> readWrite{this};
    Ptr<SYMBOL_LINK> symbolLink{this};
};

} // namespace A2L
