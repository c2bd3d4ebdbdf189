#pragma once
// A quantity in ECU memory that can be recorded: its data type, conversion method, resolution,
// accuracy and limits, and the keywords that locate and qualify it. Names of conversion methods,
// memory segments, functions and virtual sources are kept as written, not resolved.
#include "a2l_annotation.h"
#include "a2l_if_data.h"
#include "a2l_measurement_keywords.h"

namespace A2L
{

class MEASUREMENT : public LaidOut<MEASUREMENT, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::MEASUREMENT;

    explicit MEASUREMENT(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier name{this};
    String longIdentifier{this};
    DataType dataType{this};
    ConversionName conversion{this};
    Integer<unsigned short> resolution{this};
    Float<double> accuracy{this};
    Float<double> lowerLimit{this};
    Float<double> upperLimit{this};
    Ptr<ADDRESS_TYPE> addressType{this};
    List<ANNOTATION> annotation{this};
    Ptr<ARRAY_SIZE> arraySize{this};
    Ptr<BIT_MASK> bitMask{this};
    Ptr<BIT_OPERATION> bitOperation{this};
    Ptr<BYTE_ORDER> byteOrder{this};
    Ptr<DISCRETE> discrete{this};
    Ptr<DISPLAY_IDENTIFIER> displayIdentifier{this};
    Ptr<ECU_ADDRESS> ecuAddress{this};
    Ptr<ECU_ADDRESS_EXTENSION> ecuAddressExtension{this};
    Ptr<ERROR_MASK> errorMask{this};
    Ptr<FORMAT> format{this};
    Ptr<FUNCTION_LIST> functionList{this};
    List<IF_DATA> ifData{this};
    Ptr<LAYOUT> layoutMode{this};
    Ptr<MATRIX_DIM> matrixDim{this};
    Ptr<MAX_REFRESH> maxRefresh{this};
    Ptr<MODEL_LINK> modelLink{this};
    Ptr<PHYS_UNIT> physUnit{this};
    Ptr<READ_WRITE> readWrite{this};
    Ptr<REF_MEMORY_SEGMENT> refMemorySegment{this};
    Ptr<SYMBOL_LINK> symbolLink{this};
    Ptr<VIRTUAL> virtualSources{this};
};

} // namespace A2L
