#pragma once
// The types instances are made from: characteristic and axis typedefs, and structures of named
// components. Typedef names used by components stay unresolved text.
#include "a2l_characteristic.h"

namespace A2L
{

A2L_SINGLE_VALUE_KEYWORD(SYMBOL_TYPE_LINK, String)

class CONSISTENT_EXCHANGE : public Flag
{
public:
    static constexpr std::uint16_t kTypeCode = Code::CONSISTENT_EXCHANGE;
    explicit CONSISTENT_EXCHANGE(Object* parent) : Flag(parent, typeField(kTypeCode)) {}
};

class TYPEDEF_CHARACTERISTIC : public LaidOut<TYPEDEF_CHARACTERISTIC, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::TYPEDEF_CHARACTERISTIC;

    explicit TYPEDEF_CHARACTERISTIC(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier name{this};
    String longIdentifier{this};
    TYPEDEF_CHARACTERISTIC_Type characteristicType{this};
    Identifier recordLayout{this};
    Float<double> maxDiff{this};
    ConversionName conversion{this};
    Float<double> lowerLimit{this};
    Float<double> upperLimit{this};
    List<AXIS_DESCR> axisDescriptions{this};
    Ptr<BIT_MASK> bitMask{this};
    Ptr<BYTE_ORDER> byteOrder{this};
    Ptr<DISCRETE> discrete{this};
    Ptr<ENCODING> encoding{this};
    Ptr<EXTENDED_LIMITS> extendedLimits{this};
    Ptr<FORMAT> format{this};
    Ptr<MATRIX_DIM> matrixDim{this};
    Ptr<NUMBER> number{this};
    Ptr<PHYS_UNIT> physUnit{this};
    Ptr<STEP_SIZE> stepSize{this};
};

class TYPEDEF_AXIS : public LaidOut<TYPEDEF_AXIS, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::TYPEDEF_AXIS;

    explicit TYPEDEF_AXIS(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier name{this};
    String longIdentifier{this};
    Identifier inputQuantity{this};
    Identifier recordLayout{this};
    Float<double> maxDiff{this};
    ConversionName conversion{this};
    Integer<unsigned short> maxAxisPoints{this};
    Float<double> lowerLimit{this};
    Float<double> upperLimit{this};
    Ptr<BYTE_ORDER> byteOrder{this};
    Ptr<DEPOSIT> deposit{this};
    Ptr<EXTENDED_LIMITS> extendedLimits{this};
    Ptr<FORMAT> format{this};
    Ptr<MONOTONY> monotony{this};
    Ptr<PHYS_UNIT> physUnit{this};
    Ptr<STEP_SIZE> stepSize{this};
};

class STRUCTURE_COMPONENT : public LaidOut<STRUCTURE_COMPONENT, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::STRUCTURE_COMPONENT;

    explicit STRUCTURE_COMPONENT(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier name{this};
    Identifier typedefName{this};
    Integer<unsigned int> offset{this};
    Ptr<ADDRESS_TYPE> addressType{this};
    Ptr<LAYOUT> layoutMode{this};
    Ptr<MATRIX_DIM> matrixDim{this};
    Ptr<SYMBOL_TYPE_LINK> symbolTypeLink{this};
};

class TYPEDEF_STRUCTURE : public LaidOut<TYPEDEF_STRUCTURE, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::TYPEDEF_STRUCTURE;

    explicit TYPEDEF_STRUCTURE(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier name{this};
    String longIdentifier{this};
    Integer<unsigned int> size{this};
    Ptr<ADDRESS_TYPE> addressType{this};
    Ptr<CONSISTENT_EXCHANGE> consistentExchange{this};
    List<STRUCTURE_COMPONENT> components{this};
    Ptr<SYMBOL_TYPE_LINK> symbolTypeLink{this};
};

} // namespace A2L
