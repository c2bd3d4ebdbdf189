/*
 * Describes each memory and calibration node as a table of its fields, with the fixed parameters
 * or repeated values first and the optional members after them. Each table is a local static,
 * built on the first call and shared by the objects of its class. The tables name fields by member
 * pointer, so renaming, adding or removing a field in the header means changing its table too.
 */
#include "a2l_memory.h"

namespace A2L
{

// The A2L:: before member is needed: inside the class the plain name finds Object::member instead.
const Layout& MEMORY_LAYOUT::layout()
{
    static const Layout layout =
        Layout::block(kTypeCode,
                      {param<&MEMORY_LAYOUT::programType>(), param<&MEMORY_LAYOUT::address>(),
                       param<&MEMORY_LAYOUT::size>(), param<&MEMORY_LAYOUT::offsets>()},
                      {A2L::member<&MEMORY_LAYOUT::ifData>()});
    return layout;
}

const Layout& MEMORY_SEGMENT::layout()
{
    static const Layout layout =
        Layout::block(kTypeCode,
                      {param<&MEMORY_SEGMENT::name>(), param<&MEMORY_SEGMENT::longIdentifier>(),
                       param<&MEMORY_SEGMENT::programType>(), param<&MEMORY_SEGMENT::memoryType>(),
                       param<&MEMORY_SEGMENT::attribute>(), param<&MEMORY_SEGMENT::address>(),
                       param<&MEMORY_SEGMENT::size>(), param<&MEMORY_SEGMENT::offsets>()},
                      {A2L::member<&MEMORY_SEGMENT::ifData>()});
    return layout;
}

// The calibration method family starts new values on the line below its keyword.
const Layout& CALIBRATION_HANDLE_TEXT::layout()
{
    static const Layout layout = Layout::simple(kTypeCode, {param<&CALIBRATION_HANDLE_TEXT::text>()},
                                                LayoutOptions().noBlankAfterKeyword());
    return layout;
}

const Layout& CALIBRATION_HANDLE::layout()
{
    // The handles are bare numbers without a keyword, hence repeated and not member.
    static const Layout layout =
        Layout::block(kTypeCode, {repeated<&CALIBRATION_HANDLE::handles>()},
                      {A2L::member<&CALIBRATION_HANDLE::text>()}, LayoutOptions().noBlankAfterKeyword());
    return layout;
}

const Layout& CALIBRATION_METHOD::layout()
{
    // Here the handles are blocks with a keyword of their own, so they are listed as members after
    // the two parameters.
    static const Layout layout = Layout::block(
        kTypeCode, {param<&CALIBRATION_METHOD::method>(), param<&CALIBRATION_METHOD::version>()},
        {A2L::member<&CALIBRATION_METHOD::handles>()}, LayoutOptions().noBlankAfterKeyword());
    return layout;
}

} // namespace A2L
