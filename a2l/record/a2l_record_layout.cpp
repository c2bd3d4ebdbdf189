#include "a2l_record_layout.h"

namespace A2L
{

const Layout& RESERVED::layout()
{
    static const Layout layout =
        Layout::simple(kTypeCode, {param<&RESERVED::position>(), param<&RESERVED::dataSize>()});
    return layout;
}

const Layout& FNC_VALUES::layout()
{
    static const Layout layout =
        Layout::simple(kTypeCode, {param<&FNC_VALUES::position>(), param<&FNC_VALUES::dataType>(),
                                   param<&FNC_VALUES::indexMode>(), param<&FNC_VALUES::addressType>()});
    return layout;
}

const Layout& AXIS_RESCALE_X::layout()
{
    static const Layout layout =
        Layout::simple(kTypeCode,
                       {param<&AXIS_RESCALE_X::position>(), param<&AXIS_RESCALE_X::dataType>(),
                        param<&AXIS_RESCALE_X::maxRescalePairs>(), param<&AXIS_RESCALE_X::indexOrder>(),
                        param<&AXIS_RESCALE_X::addressType>()},
                       LayoutOptions().noBlankAfterKeyword());
    return layout;
}

// Members are written in this order, which is not the order of their keyword texts.
const Layout& RECORD_LAYOUT::layout()
{
    static const Layout layout = Layout::block(kTypeCode, {param<&RECORD_LAYOUT::name>()},
                                               {A2L::member<&RECORD_LAYOUT::alignmentByte>(),
                                                A2L::member<&RECORD_LAYOUT::alignmentFloat16>(),
                                                A2L::member<&RECORD_LAYOUT::alignmentFloat32>(),
                                                A2L::member<&RECORD_LAYOUT::alignmentFloat64>(),
                                                A2L::member<&RECORD_LAYOUT::alignmentInt64>(),
                                                A2L::member<&RECORD_LAYOUT::alignmentLong>(),
                                                A2L::member<&RECORD_LAYOUT::alignmentWord>(),
                                                A2L::member<&RECORD_LAYOUT::axisPtsX>(),
                                                A2L::member<&RECORD_LAYOUT::axisPtsY>(),
                                                A2L::member<&RECORD_LAYOUT::axisPtsZ>(),
                                                A2L::member<&RECORD_LAYOUT::axisPts4>(),
                                                A2L::member<&RECORD_LAYOUT::axisPts5>(),
                                                A2L::member<&RECORD_LAYOUT::axisRescaleX>(),
                                                A2L::member<&RECORD_LAYOUT::distOpX>(),
                                                A2L::member<&RECORD_LAYOUT::distOpY>(),
                                                A2L::member<&RECORD_LAYOUT::distOpZ>(),
                                                A2L::member<&RECORD_LAYOUT::distOp4>(),
                                                A2L::member<&RECORD_LAYOUT::distOp5>(),
                                                A2L::member<&RECORD_LAYOUT::fixNoAxisPtsX>(),
                                                A2L::member<&RECORD_LAYOUT::fixNoAxisPtsY>(),
                                                A2L::member<&RECORD_LAYOUT::fixNoAxisPtsZ>(),
                                                A2L::member<&RECORD_LAYOUT::fixNoAxisPts4>(),
                                                A2L::member<&RECORD_LAYOUT::fixNoAxisPts5>(),
                                                A2L::member<&RECORD_LAYOUT::fncValues>(),
                                                A2L::member<&RECORD_LAYOUT::identification>(),
                                                A2L::member<&RECORD_LAYOUT::noAxisPtsX>(),
                                                A2L::member<&RECORD_LAYOUT::noAxisPtsY>(),
                                                A2L::member<&RECORD_LAYOUT::noAxisPtsZ>(),
                                                A2L::member<&RECORD_LAYOUT::noAxisPts4>(),
                                                A2L::member<&RECORD_LAYOUT::noAxisPts5>(),
                                                A2L::member<&RECORD_LAYOUT::noRescaleX>(),
                                                A2L::member<&RECORD_LAYOUT::offsetX>(),
                                                A2L::member<&RECORD_LAYOUT::offsetY>(),
                                                A2L::member<&RECORD_LAYOUT::offsetZ>(),
                                                A2L::member<&RECORD_LAYOUT::offset4>(),
                                                A2L::member<&RECORD_LAYOUT::offset5>(),
                                                A2L::member<&RECORD_LAYOUT::reserved>(),
                                                A2L::member<&RECORD_LAYOUT::ripAddrW>(),
                                                A2L::member<&RECORD_LAYOUT::ripAddrX>(),
                                                A2L::member<&RECORD_LAYOUT::ripAddrY>(),
                                                A2L::member<&RECORD_LAYOUT::ripAddrZ>(),
                                                A2L::member<&RECORD_LAYOUT::ripAddr4>(),
                                                A2L::member<&RECORD_LAYOUT::ripAddr5>(),
                                                A2L::member<&RECORD_LAYOUT::srcAddrX>(),
                                                A2L::member<&RECORD_LAYOUT::srcAddrY>(),
                                                A2L::member<&RECORD_LAYOUT::srcAddrZ>(),
                                                A2L::member<&RECORD_LAYOUT::srcAddr4>(),
                                                A2L::member<&RECORD_LAYOUT::srcAddr5>(),
                                                A2L::member<&RECORD_LAYOUT::shiftOpX>(),
                                                A2L::member<&RECORD_LAYOUT::shiftOpY>(),
                                                A2L::member<&RECORD_LAYOUT::shiftOpZ>(),
                                                A2L::member<&RECORD_LAYOUT::shiftOp4>(),
                                                A2L::member<&RECORD_LAYOUT::shiftOp5>(),
                                                A2L::member<&RECORD_LAYOUT::staticAddressOffsets>(),
                                                A2L::member<&RECORD_LAYOUT::staticRecordLayout>()});
    return layout;
}

} // namespace A2L
