#pragma once
// What the maths parser reports, in postfix order: the compiled program and the syntax tree
// builder implement it.
#include "maths_mathop.h"
#include "ulvo_string.h"

#include <cstddef>
#include <cstdint>

namespace ryn
{

class MathInfo;

class IMathProgramBuilder
{
public:
    // The whole script, before `begin`, when the parse starts from a string.
    virtual void setSource(const ulvo::String& text) = 0;
    // Start of every parse: everything built before is forgotten.
    virtual void begin(const wchar_t* text, std::size_t length) = 0;
    virtual void addOperation(MathOp op) = 0;
    virtual void addInt(std::int64_t value) = 0;
    virtual void addUInt(std::uint64_t value) = 0;
    virtual void addReal(double value) = 0;
    // Positions are code points from the start of the script; `info` may be null.
    virtual void addChannel(const ulvo::String& name, int position, const MathInfo* info) = 0;
    virtual void addUnits(const ulvo::String& text, int position, const MathInfo* info) = 0;
    virtual void addVariable(const ulvo::String& text, int position, const MathInfo* info) = 0;
    virtual void addArgument(const ulvo::String& text, int index, int position, const MathInfo* info) = 0;
    virtual void addFunction(const ulvo::String& name, int argumentCount, int position,
                             const MathInfo* info) = 0;
    virtual void addConstant(const ulvo::String& name, int position, const MathInfo* info) = 0;

protected:
    // Builders are destroyed through their own type.
    ~IMathProgramBuilder() = default;
};

} // namespace ryn
