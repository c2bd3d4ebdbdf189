#pragma once
// Axes of curves, maps and higher characteristics, and the shared axis point objects of a module.
// Referenced names are kept as written; nothing is compared across members.
#include "a2l_limit_keywords.h"
#include "a2l_measurement.h"
#include "a2l_user_rights.h"

namespace A2L
{

A2L_SINGLE_VALUE_KEYWORD(AXIS_PTS_REF, Identifier)
A2L_SINGLE_VALUE_KEYWORD(CURVE_AXIS_REF, Identifier)
A2L_SINGLE_VALUE_KEYWORD(MAX_GRAD, Float<double>)
A2L_SINGLE_VALUE_KEYWORD(MONOTONY, MONOTONY_Monotony)

// Offset, shift or distance, and the number of axis points; only the offset shares the keyword's
// line when new.
template<class Derived>
class FixedAxisKeyword : public LaidOut<Derived, Tagged>
{
public:
    static const Layout& layout()
    {
        static const Layout layout = Layout::simple(Derived::kTypeCode, {param<&FixedAxisKeyword::offset>(),
                                                                         param<&FixedAxisKeyword::step>(),
                                                                         param<&FixedAxisKeyword::count>()});
        return layout;
    }

    Float<double> offset{this};
    // The shift of FIX_AXIS_PAR, the distance of FIX_AXIS_PAR_DIST.
    Float<double> step{this};
    Integer<unsigned short> count{this};

protected:
    explicit FixedAxisKeyword(Object* parent) : LaidOut<Derived, Tagged>(parent) {}
};

class FIX_AXIS_PAR : public FixedAxisKeyword<FIX_AXIS_PAR>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::FIX_AXIS_PAR;
    explicit FIX_AXIS_PAR(Object* parent) : FixedAxisKeyword(parent) {}
};

class FIX_AXIS_PAR_DIST : public FixedAxisKeyword<FIX_AXIS_PAR_DIST>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::FIX_AXIS_PAR_DIST;
    explicit FIX_AXIS_PAR_DIST(Object* parent) : FixedAxisKeyword(parent) {}
};

class FIX_AXIS_PAR_LIST : public LaidOut<FIX_AXIS_PAR_LIST, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::FIX_AXIS_PAR_LIST;

    explicit FIX_AXIS_PAR_LIST(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    List<Float<double>> values{this};
};

class AXIS_DESCR : public LaidOut<AXIS_DESCR, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::AXIS_DESCR;

    explicit AXIS_DESCR(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    AXIS_DESCR_Attribute attribute{this};
    Identifier inputQuantity{this};
    ConversionName conversion{this};
    Integer<unsigned short> maxAxisPoints{this};
    Float<double> lowerLimit{this};
    Float<double> upperLimit{this};
    List<ANNOTATION> annotation{this};
    Ptr<AXIS_PTS_REF> axisPtsRef{this};
    Ptr<BYTE_ORDER> byteOrder{this};
    Ptr<CURVE_AXIS_REF> curveAxisRef{this};
    Ptr<DEPOSIT> deposit{this};
    Ptr<EXTENDED_LIMITS> extendedLimits{this};
    Ptr<FIX_AXIS_PAR> fixAxisPar{this};
    Ptr<FIX_AXIS_PAR_DIST> fixAxisParDist{this};
    Ptr<FIX_AXIS_PAR_LIST> fixAxisParList{this};
    Ptr<FORMAT> format{this};
    Ptr<MAX_GRAD> maxGrad{this};
    Ptr<MONOTONY> monotony{this};
    Ptr<PHYS_UNIT> physUnit{this};
    Ptr<READ_ONLY> readOnly{this};
    Ptr<STEP_SIZE> stepSize{this};
};

class AXIS_PTS : public LaidOut<AXIS_PTS, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::AXIS_PTS;

    explicit AXIS_PTS(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier name{this};
    String longIdentifier{this};
    Integer<unsigned int> address{this};
    Identifier inputQuantity{this};
    Identifier recordLayout{this};
    Float<double> maxDiff{this};
    ConversionName conversion{this};
    Integer<unsigned short> maxAxisPoints{this};
    Float<double> lowerLimit{this};
    Float<double> upperLimit{this};
    List<ANNOTATION> annotation{this};
    Ptr<BYTE_ORDER> byteOrder{this};
    Ptr<CALIBRATION_ACCESS> calibrationAccess{this};
    Ptr<DEPOSIT> deposit{this};
    Ptr<DISPLAY_IDENTIFIER> displayIdentifier{this};
    Ptr<ECU_ADDRESS_EXTENSION> ecuAddressExtension{this};
    Ptr<EXTENDED_LIMITS> extendedLimits{this};
    Ptr<FORMAT> format{this};
    Ptr<FUNCTION_LIST> functionList{this};
    Ptr<GUARD_RAILS> guardRails{this};
    List<IF_DATA> ifData{this};
    Ptr<MAX_REFRESH> maxRefresh{this};
    Ptr<MODEL_LINK> modelLink{this};
    Ptr<MONOTONY> monotony{this};
    Ptr<PHYS_UNIT> physUnit{this};
    Ptr<READ_ONLY> readOnly{this};
    Ptr<REF_MEMORY_SEGMENT> refMemorySegment{this};
    Ptr<STEP_SIZE> stepSize{this};
    Ptr<SYMBOL_LINK> symbolLink{this};
};

} // namespace A2L
