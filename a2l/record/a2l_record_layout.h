/*
 * Gathers the keywords of one RECORD_LAYOUT block in a single object: its name, then a slot for
 * each keyword kind the class knows. A keyword that is absent leaves its Ptr empty, so code has to
 * test a slot before using it. The layout() table ties these members to the text for both reading
 * and writing. Each member gets the enclosing object as its parent, so code can climb from an
 * element to the module and file that hold it.
 */
#pragma once
// A named description of how a calibration object's data record lies in ECU memory: which
// elements it holds, where, with which data types and alignments. Members are stored as read and
// written in a fixed order; nothing is checked across them.
#include "a2l_mod_common.h"
#include "a2l_record_positions.h"

namespace A2L
{

class RECORD_LAYOUT : public LaidOut<RECORD_LAYOUT, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::RECORD_LAYOUT;

    explicit RECORD_LAYOUT(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier name{this};
    Ptr<ALIGNMENT_BYTE> alignmentByte{this};
    Ptr<ALIGNMENT_FLOAT16_IEEE> alignmentFloat16{this};
    Ptr<ALIGNMENT_FLOAT32_IEEE> alignmentFloat32{this};
    Ptr<ALIGNMENT_FLOAT64_IEEE> alignmentFloat64{this};
    Ptr<ALIGNMENT_INT64> alignmentInt64{this};
    Ptr<ALIGNMENT_LONG> alignmentLong{this};
    Ptr<ALIGNMENT_WORD> alignmentWord{this};
    // The suffixes X, Y, Z, 4 and 5 stand for the axes one to five; rescaling exists for X alone.
    Ptr<AXIS_PTS_X> axisPtsX{this};
    Ptr<AXIS_PTS_Y> axisPtsY{this};
    Ptr<AXIS_PTS_Z> axisPtsZ{this};
    Ptr<AXIS_PTS_4> axisPts4{this};
    Ptr<AXIS_PTS_5> axisPts5{this};
    Ptr<AXIS_RESCALE_X> axisRescaleX{this};
    Ptr<DIST_OP_X> distOpX{this};
    Ptr<DIST_OP_Y> distOpY{this};
    Ptr<DIST_OP_Z> distOpZ{this};
    Ptr<DIST_OP_4> distOp4{this};
    Ptr<DIST_OP_5> distOp5{this};
    // The number of points itself, fixed in the description, whereas noAxisPtsX below says where
    // the ECU's record stores that number.
    Ptr<FIX_NO_AXIS_PTS_X> fixNoAxisPtsX{this};
    Ptr<FIX_NO_AXIS_PTS_Y> fixNoAxisPtsY{this};
    Ptr<FIX_NO_AXIS_PTS_Z> fixNoAxisPtsZ{this};
    Ptr<FIX_NO_AXIS_PTS_4> fixNoAxisPts4{this};
    Ptr<FIX_NO_AXIS_PTS_5> fixNoAxisPts5{this};
    Ptr<FNC_VALUES> fncValues{this};
    Ptr<IDENTIFICATION> identification{this};
    Ptr<NO_AXIS_PTS_X> noAxisPtsX{this};
    Ptr<NO_AXIS_PTS_Y> noAxisPtsY{this};
    Ptr<NO_AXIS_PTS_Z> noAxisPtsZ{this};
    Ptr<NO_AXIS_PTS_4> noAxisPts4{this};
    Ptr<NO_AXIS_PTS_5> noAxisPts5{this};
    Ptr<NO_RESCALE_X> noRescaleX{this};
    Ptr<OFFSET_X> offsetX{this};
    Ptr<OFFSET_Y> offsetY{this};
    Ptr<OFFSET_Z> offsetZ{this};
    Ptr<OFFSET_4> offset4{this};
    Ptr<OFFSET_5> offset5{this};
    // The only List here: a layout may leave several gaps, each with its own position and size.
    List<RESERVED> reserved{this};
    Ptr<RIP_ADDR_W> ripAddrW{this};
    Ptr<RIP_ADDR_X> ripAddrX{this};
    Ptr<RIP_ADDR_Y> ripAddrY{this};
    Ptr<RIP_ADDR_Z> ripAddrZ{this};
    Ptr<RIP_ADDR_4> ripAddr4{this};
    Ptr<RIP_ADDR_5> ripAddr5{this};
    Ptr<SRC_ADDR_X> srcAddrX{this};
    Ptr<SRC_ADDR_Y> srcAddrY{this};
    Ptr<SRC_ADDR_Z> srcAddrZ{this};
    Ptr<SRC_ADDR_4> srcAddr4{this};
    Ptr<SRC_ADDR_5> srcAddr5{this};
    Ptr<SHIFT_OP_X> shiftOpX{this};
    Ptr<SHIFT_OP_Y> shiftOpY{this};
    Ptr<SHIFT_OP_Z> shiftOpZ{this};
    Ptr<SHIFT_OP_4> shiftOp4{this};
    Ptr<SHIFT_OP_5> shiftOp5{this};
    // A flag without parameters, as is the next one: being present is all it says.
    Ptr<STATIC_ADDRESS_OFFSETS> staticAddressOffsets{this};
    Ptr<STATIC_RECORD_LAYOUT> staticRecordLayout{this};
};

} // namespace A2L
