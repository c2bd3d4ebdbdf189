#pragma once
// The maths language parser: reads a script and reports it to a builder.
#include "maths_mathbuilder.h"
#include "maths_mathop.h"
#include "ulvo_string.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ryn
{

class MathInfo;

// Outcome of a parse or compile; every syntax error covers one character.
struct MathCompileStatus
{
    bool ok = true;
    int position = 0;
    int length = 1;
    ulvo::String message;
};

// One name the parser met, for the editor: kind is Real (constant), ChannelRef, Units, Variable,
// Argument or Call; extra is a call's argument count.
struct MathTextReference
{
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    ulvo::String text;
    MathOp kind = MathOp::None;
    std::int32_t extra = 0;
};

// Calls `setSource` with the text, then parses it as the second form does.
MathCompileStatus parseMathText(const ulvo::String& text, IMathProgramBuilder& builder,
                                std::vector<MathTextReference>* references, const MathInfo* info);
// Calls `begin`, reports the script and, when it parsed whole, `EndOfProgram`. References are
// appended to the list when one is given. Never throws for a bad script.
MathCompileStatus parseMathText(const wchar_t* text, std::size_t length, IMathProgramBuilder& builder,
                                std::vector<MathTextReference>* references, const MathInfo* info);

} // namespace ryn
