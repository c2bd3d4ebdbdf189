/*
 * Defines the keyword classes of a record layout from three shared shapes plus a few classes
 * written out by hand. A shape holds the members and builds the layout table once per keyword,
 * taking the type code from the derived class. Macros then stamp out the many keywords that differ
 * in name alone. In ASAP2 a position is a rank in the record and not a byte offset, so an
 * element's address follows from the sizes and alignments of those before it.
 */
#pragma once
// The keywords of a record layout that place one element of a calibration object's data record:
// its position, data type and, for some, index order, address type or counts. They store what the
// file says and check nothing across each other.
#include "a2l_enum.h"
#include "a2l_layout.h"

namespace A2L
{

// Position and data type (shapes with a blank after the keyword keep the position on its line).
template<class Derived, bool kBlank>
class PositionTypeKeyword : public LaidOut<Derived, Tagged>
{
public:
    static const Layout& layout()
    {
        // Built on the first call and shared by all objects of that keyword. As Derived is a
        // template argument, each keyword has its own table with its own type code.
        // Derived::kTypeCode may be used here because a member function's body is instantiated
        // only when needed, after Derived is complete.
        static const Layout layout =
            Layout::simple(Derived::kTypeCode,
                           {param<&PositionTypeKeyword::position>(), param<&PositionTypeKeyword::dataType>()},
                           kBlank ? LayoutOptions() : LayoutOptions().noBlankAfterKeyword());
        return layout;
    }

    // For example, a UBYTE count at position 1 and UWORD axis points at position 2 with a word
    // alignment of 2 put the count at offset 0 and the points at offset 2, not 1.
    Integer<unsigned short> position{this};
    DataType dataType{this};

protected:
    // Protected, so a shape exists only as the base of a keyword class. The base needs its
    // template arguments here, since its short name is not looked up in a dependent base.
    explicit PositionTypeKeyword(Object* parent) : LaidOut<Derived, Tagged>(parent) {}
};

// Besides being shorter, the alias leaves a single template argument. A comma inside
// PositionTypeKeyword<KEYWORD, false> would split it into two arguments when passed to the macro
// below.
template<class Derived>
using PositionKeyword = PositionTypeKeyword<Derived, false>;

// Axis points: position, data type, index order and address type.
template<class Derived>
class AxisPointsKeyword : public LaidOut<Derived, Tagged>
{
public:
    static const Layout& layout()
    {
        // The order of the params is the order of the values in the text, so swapping two of them
        // changes the file format.
        static const Layout layout = Layout::simple(
            Derived::kTypeCode,
            {param<&AxisPointsKeyword::position>(), param<&AxisPointsKeyword::dataType>(),
             param<&AxisPointsKeyword::indexOrder>(), param<&AxisPointsKeyword::addressType>()},
            LayoutOptions().noBlankAfterKeyword());
        return layout;
    }

    Integer<unsigned short> position{this};
    DataType dataType{this};
    IndexOrder indexOrder{this};
    AddrType addressType{this};

protected:
    explicit AxisPointsKeyword(Object* parent) : LaidOut<Derived, Tagged>(parent) {}
};

// A fixed number of axis points.
template<class Derived>
class FixedCountKeyword : public LaidOut<Derived, Tagged>
{
public:
    static const Layout& layout()
    {
        static const Layout layout = Layout::simple(Derived::kTypeCode, {param<&FixedCountKeyword::count>()},
                                                    LayoutOptions().noBlankAfterKeyword());
        return layout;
    }

    // The count comes straight from the description; no position or data type is needed, because
    // nothing is stored in the record for it.
    Integer<unsigned short> count{this};

protected:
    explicit FixedCountKeyword(Object* parent) : LaidOut<Derived, Tagged>(parent) {}
};

// BASE must accept the parent alone in its constructor. Code needs an entry spelled exactly like
// KEYWORD. The expansion ends with its own semicolon, so uses have none, and all four macros are
// undefined after the list to keep them out of including files.
#define A2L_RECORD_KEYWORD(KEYWORD, BASE)                                                                    \
    class KEYWORD : public BASE                                                                              \
    {                                                                                                        \
    public:                                                                                                  \
        static constexpr std::uint16_t kTypeCode = Code::KEYWORD;                                            \
        explicit KEYWORD(Object* parent) : BASE(parent) {}                                                   \
    };
#define A2L_RECORD_POSITION(KEYWORD) A2L_RECORD_KEYWORD(KEYWORD, PositionKeyword<KEYWORD>)
#define A2L_RECORD_AXIS_PTS(KEYWORD) A2L_RECORD_KEYWORD(KEYWORD, AxisPointsKeyword<KEYWORD>)
#define A2L_RECORD_FIX_NO(KEYWORD) A2L_RECORD_KEYWORD(KEYWORD, FixedCountKeyword<KEYWORD>)

// DIST_OP_X, for example, becomes a class with type code Code::DIST_OP_X derived from
// PositionKeyword<DIST_OP_X>, and so reads a position and a data type.
A2L_RECORD_AXIS_PTS(AXIS_PTS_X)
A2L_RECORD_AXIS_PTS(AXIS_PTS_Y)
A2L_RECORD_AXIS_PTS(AXIS_PTS_Z)
A2L_RECORD_AXIS_PTS(AXIS_PTS_4)
A2L_RECORD_AXIS_PTS(AXIS_PTS_5)
A2L_RECORD_POSITION(DIST_OP_X)
A2L_RECORD_POSITION(DIST_OP_Y)
A2L_RECORD_POSITION(DIST_OP_Z)
A2L_RECORD_POSITION(DIST_OP_4)
A2L_RECORD_POSITION(DIST_OP_5)
A2L_RECORD_FIX_NO(FIX_NO_AXIS_PTS_X)
A2L_RECORD_FIX_NO(FIX_NO_AXIS_PTS_Y)
A2L_RECORD_FIX_NO(FIX_NO_AXIS_PTS_Z)
A2L_RECORD_FIX_NO(FIX_NO_AXIS_PTS_4)
A2L_RECORD_FIX_NO(FIX_NO_AXIS_PTS_5)
A2L_RECORD_POSITION(NO_AXIS_PTS_X)
A2L_RECORD_POSITION(NO_AXIS_PTS_Y)
A2L_RECORD_POSITION(NO_AXIS_PTS_Z)
A2L_RECORD_POSITION(NO_AXIS_PTS_4)
A2L_RECORD_POSITION(NO_AXIS_PTS_5)
A2L_RECORD_POSITION(NO_RESCALE_X)
A2L_RECORD_POSITION(OFFSET_X)
A2L_RECORD_POSITION(OFFSET_Y)
A2L_RECORD_POSITION(OFFSET_Z)
A2L_RECORD_POSITION(OFFSET_4)
A2L_RECORD_POSITION(OFFSET_5)
A2L_RECORD_POSITION(RIP_ADDR_W)
A2L_RECORD_POSITION(RIP_ADDR_X)
A2L_RECORD_POSITION(RIP_ADDR_Y)
A2L_RECORD_POSITION(RIP_ADDR_Z)
A2L_RECORD_POSITION(RIP_ADDR_4)
A2L_RECORD_POSITION(RIP_ADDR_5)
A2L_RECORD_POSITION(SRC_ADDR_X)
A2L_RECORD_POSITION(SRC_ADDR_Y)
A2L_RECORD_POSITION(SRC_ADDR_Z)
A2L_RECORD_POSITION(SRC_ADDR_4)
A2L_RECORD_POSITION(SRC_ADDR_5)
A2L_RECORD_POSITION(SHIFT_OP_X)
A2L_RECORD_POSITION(SHIFT_OP_Y)
A2L_RECORD_POSITION(SHIFT_OP_Z)
A2L_RECORD_POSITION(SHIFT_OP_4)
A2L_RECORD_POSITION(SHIFT_OP_5)

#undef A2L_RECORD_FIX_NO
#undef A2L_RECORD_AXIS_PTS
#undef A2L_RECORD_POSITION
#undef A2L_RECORD_KEYWORD

class IDENTIFICATION : public PositionTypeKeyword<IDENTIFICATION, true>
{
public:
    // Written by hand because it is the one position keyword here that passes true for kBlank,
    // which the alias fixes to false.
    static constexpr std::uint16_t kTypeCode = Code::IDENTIFICATION;
    explicit IDENTIFICATION(Object* parent) : PositionTypeKeyword(parent) {}
};

class RESERVED : public LaidOut<RESERVED, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::RESERVED;

    explicit RESERVED(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Integer<unsigned short> position{this};
    // A gap has a size instead of a data type, as no value is read from it.
    DataSize dataSize{this};
};

class FNC_VALUES : public LaidOut<FNC_VALUES, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::FNC_VALUES;

    explicit FNC_VALUES(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Integer<unsigned short> position{this};
    DataType dataType{this};
    // Function values have an index mode of their own type where axis points have an IndexOrder,
    // so AxisPointsKeyword does not fit.
    FNC_VALUES_IndexMode indexMode{this};
    AddrType addressType{this};
};

class AXIS_RESCALE_X : public LaidOut<AXIS_RESCALE_X, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::AXIS_RESCALE_X;

    explicit AXIS_RESCALE_X(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Integer<unsigned short> position{this};
    DataType dataType{this};
    // An upper limit kept in the description; the number of pairs in use is found in the record
    // through NO_RESCALE_X.
    Integer<unsigned short> maxRescalePairs{this};
    IndexOrder indexOrder{this};
    AddrType addressType{this};
};

class STATIC_ADDRESS_OFFSETS : public Flag
{
public:
    static constexpr std::uint16_t kTypeCode = Code::STATIC_ADDRESS_OFFSETS;
    // A flag has no layout table to name its keyword, so the type code is handed to the base
    // directly.
    explicit STATIC_ADDRESS_OFFSETS(Object* parent) : Flag(parent, typeField(kTypeCode)) {}
};

class STATIC_RECORD_LAYOUT : public Flag
{
public:
    static constexpr std::uint16_t kTypeCode = Code::STATIC_RECORD_LAYOUT;
    explicit STATIC_RECORD_LAYOUT(Object* parent) : Flag(parent, typeField(kTypeCode)) {}
};

} // namespace A2L
