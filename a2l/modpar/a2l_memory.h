/*
 * Each node passes itself as parent to its fields, and the holders hand that parent on to what
 * they create. An IF_DATA appended to a segment's list therefore has the segment as its parent,
 * not the list. Object forbids copying, which keeps these back pointers right.
 */
#pragma once
// How the ECU's memory is divided and how calibration data is reached: program areas, named
// segments and calibration methods with their handles.
#include "a2l_enum.h"
#include "a2l_if_data.h"
#include "a2l_layout.h"

namespace A2L
{

class MEMORY_LAYOUT : public LaidOut<MEMORY_LAYOUT, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::MEMORY_LAYOUT;

    explicit MEMORY_LAYOUT(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    MEMORY_LAYOUT_PrgType programType{this};
    Integer<unsigned int> address{this};
    Integer<unsigned int> size{this};
    // Exactly five values are read and written, signed unlike the address and size.
    Array<Integer<int>, 5> offsets{this};
    List<IF_DATA> ifData{this};
};

class MEMORY_SEGMENT : public LaidOut<MEMORY_SEGMENT, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::MEMORY_SEGMENT;

    explicit MEMORY_SEGMENT(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier name{this};
    String longIdentifier{this};
    MEMORY_SEGMENT_PrgType programType{this};
    MEMORY_SEGMENT_MemoryType memoryType{this};
    MEMORY_SEGMENT_Attribute attribute{this};
    Integer<unsigned int> address{this};
    Integer<unsigned int> size{this};
    Array<Integer<int>, 5> offsets{this};
    List<IF_DATA> ifData{this};
};

// Tagged and not Block, so it has no end token to keep.
class CALIBRATION_HANDLE_TEXT : public LaidOut<CALIBRATION_HANDLE_TEXT, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::CALIBRATION_HANDLE_TEXT;

    explicit CALIBRATION_HANDLE_TEXT(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    String text{this};
};

class CALIBRATION_HANDLE : public LaidOut<CALIBRATION_HANDLE, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::CALIBRATION_HANDLE;

    explicit CALIBRATION_HANDLE(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    // Each parse of the list appends one number; an empty list writes nothing.
    List<Integer<int>> handles{this};
    // At most one text is held: a second is reported with 3009 and dropped, and create throws when
    // one exists.
    Ptr<CALIBRATION_HANDLE_TEXT> text{this};
};

class CALIBRATION_METHOD : public LaidOut<CALIBRATION_METHOD, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::CALIBRATION_METHOD;

    explicit CALIBRATION_METHOD(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    String method{this};
    Integer<unsigned int> version{this};
    // Holds one entry per handle block, in the order they were appended, which is also the order
    // of writing.
    List<CALIBRATION_HANDLE> handles{this};
};

} // namespace A2L
