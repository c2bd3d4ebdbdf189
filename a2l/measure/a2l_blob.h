#pragma once
// Memory objects described by shape: opaque byte runs (blobs), and the named types of
// measurements and blobs that instances and structure components refer to.
#include "a2l_limit_keywords.h"
#include "a2l_measurement.h"

namespace A2L
{

class BLOB : public LaidOut<BLOB, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::BLOB;

    explicit BLOB(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier name{this};
    String longIdentifier{this};
    Integer<unsigned int> address{this};
    Integer<unsigned int> size{this};
    Ptr<ADDRESS_TYPE> addressType{this};
    List<ANNOTATION> annotation{this};
    Ptr<CALIBRATION_ACCESS> calibrationAccess{this};
    Ptr<DISPLAY_IDENTIFIER> displayIdentifier{this};
    Ptr<ECU_ADDRESS_EXTENSION> ecuAddressExtension{this};
    List<IF_DATA> ifData{this};
    Ptr<MAX_REFRESH> maxRefresh{this};
    Ptr<MODEL_LINK> modelLink{this};
    Ptr<SYMBOL_LINK> symbolLink{this};
};

class TYPEDEF_MEASUREMENT : public LaidOut<TYPEDEF_MEASUREMENT, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::TYPEDEF_MEASUREMENT;

    explicit TYPEDEF_MEASUREMENT(Object* parent) : LaidOut(parent) {}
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
    Ptr<BIT_MASK> bitMask{this};
    Ptr<BIT_OPERATION> bitOperation{this};
    Ptr<BYTE_ORDER> byteOrder{this};
    Ptr<DISCRETE> discrete{this};
    Ptr<ERROR_MASK> errorMask{this};
    Ptr<FORMAT> format{this};
    Ptr<LAYOUT> layoutMode{this};
    Ptr<MATRIX_DIM> matrixDim{this};
    Ptr<PHYS_UNIT> physUnit{this};
};

class TYPEDEF_BLOB : public LaidOut<TYPEDEF_BLOB, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::TYPEDEF_BLOB;

    explicit TYPEDEF_BLOB(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier name{this};
    String longIdentifier{this};
    Integer<unsigned int> size{this};
    Ptr<ADDRESS_TYPE> addressType{this};
};

} // namespace A2L
