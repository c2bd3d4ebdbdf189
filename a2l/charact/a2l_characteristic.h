#pragma once
// An adjustable object in ECU memory (a value, curve, map, cuboid or higher, value block or text)
// with its address, record layout, conversion method, limits, axes and refining keywords. Names
// are kept as written and not resolved.
#include "a2l_axis.h"

namespace A2L
{

A2L_SINGLE_VALUE_KEYWORD(COMPARISON_QUANTITY, Identifier)
A2L_SINGLE_VALUE_KEYWORD(ENCODING, ENCODING_Encoding)
A2L_SINGLE_VALUE_KEYWORD(NUMBER, Integer<unsigned short>)

// A formula and the characteristics it uses; the names run up to the first token that is no
// identifier.
template<class Derived>
class FormulaBlock : public LaidOut<Derived, Block>
{
public:
    static const Layout& layout()
    {
        static const Layout layout = Layout::block(
            Derived::kTypeCode, {param<&FormulaBlock::formula>(), repeated<&FormulaBlock::names>()}, {},
            LayoutOptions().noBlankAfterKeyword().expectEndAlways());
        return layout;
    }

    String formula{this};
    List<Identifier> names{this};

protected:
    explicit FormulaBlock(Object* parent) : LaidOut<Derived, Block>(parent) {}
};

class DEPENDENT_CHARACTERISTIC : public FormulaBlock<DEPENDENT_CHARACTERISTIC>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::DEPENDENT_CHARACTERISTIC;
    explicit DEPENDENT_CHARACTERISTIC(Object* parent) : FormulaBlock(parent) {}
};

class VIRTUAL_CHARACTERISTIC : public FormulaBlock<VIRTUAL_CHARACTERISTIC>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::VIRTUAL_CHARACTERISTIC;
    explicit VIRTUAL_CHARACTERISTIC(Object* parent) : FormulaBlock(parent) {}
};

// The maps that make up a cuboid.
class MAP_LIST : public NameListBlock<MAP_LIST>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::MAP_LIST;
    explicit MAP_LIST(Object* parent) : NameListBlock(parent) {}
};

class CHARACTERISTIC : public LaidOut<CHARACTERISTIC, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::CHARACTERISTIC;

    explicit CHARACTERISTIC(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();
    // Without conversion method the characteristic is written, and from then on holds,

    Identifier name{this};
    String longIdentifier{this};
    CHARACTERISTIC_Type characteristicType{this};
    Integer<unsigned int> address{this};
    Identifier recordLayout{this};
    Float<double> maxDiff{this};
    ConversionName conversion{this};
    Float<double> lowerLimit{this};
    Float<double> upperLimit{this};
    List<ANNOTATION> annotation{this};
    List<AXIS_DESCR> axisDescriptions{this};
    Ptr<BIT_MASK> bitMask{this};
    Ptr<BYTE_ORDER> byteOrder{this};
    Ptr<CALIBRATION_ACCESS> calibrationAccess{this};
    Ptr<COMPARISON_QUANTITY> comparisonQuantity{this};
    Ptr<DEPENDENT_CHARACTERISTIC> dependentCharacteristic{this};
    Ptr<DISCRETE> discrete{this};
    Ptr<DISPLAY_IDENTIFIER> displayIdentifier{this};
    Ptr<ECU_ADDRESS_EXTENSION> ecuAddressExtension{this};
    Ptr<ENCODING> encoding{this};
    Ptr<EXTENDED_LIMITS> extendedLimits{this};
    Ptr<FORMAT> format{this};
    Ptr<FUNCTION_LIST> functionList{this};
    Ptr<GUARD_RAILS> guardRails{this};
    List<IF_DATA> ifData{this};
    Ptr<MAP_LIST> mapList{this};
    Ptr<MATRIX_DIM> matrixDim{this};
    Ptr<MAX_REFRESH> maxRefresh{this};
    Ptr<MODEL_LINK> modelLink{this};
    Ptr<NUMBER> number{this};
    Ptr<PHYS_UNIT> physUnit{this};
    Ptr<READ_ONLY> readOnly{this};
    Ptr<REF_MEMORY_SEGMENT> refMemorySegment{this};
    Ptr<STEP_SIZE> stepSize{this};
    Ptr<SYMBOL_LINK> symbolLink{this};
    Ptr<VIRTUAL_CHARACTERISTIC> virtualCharacteristic{this};
};

} // namespace A2L
