/*
 * Turns the parser's calls into the nodes of m_tree. Values arrive as leaves before the operation
 * or call that uses them, which is then attached with the number of operands it takes. What the
 * tree does not accept, such as unit expressions, named variables and text constants, is recorded
 * in it as an error with its place in the text, and no node is added.
 */
#include "maths_astbuilder.h"

#include "maths_constant.h"
#include "maths_legacykeywords.h"
#include "maths_mathinfo.h"
#include "maths_program.h"
#include "ulvo_stringarg.h"

#include <bit>

namespace ryn::BrindleMath
{

namespace
{

// Argument variables a tree can hold: $1 to $64.
constexpr int kAstArgumentLimit = 64;

} // namespace

void AstBuilder::begin(const wchar_t*, std::size_t)
{
    m_tree.clear();
}

void AstBuilder::addOperation(MathOp op)
{
    if (op == MathOp::EndOfProgram)
        return;
    // Made only to ask MathProgram for the operand count, so that tree and program agree on it.
    MathInstruction instruction;
    instruction.kind = op;
    const int arity = MathProgram::getArity(instruction);
    m_tree.attach(m_tree.createNode(op), static_cast<std::size_t>(arity));
}

void AstBuilder::addInt(std::int64_t value)
{
    // The payload is 64 plain bits and the tag tells how to read them: -1 is stored as
    // 0xFFFFFFFFFFFFFFFF.
    m_tree.pushLeaf(MathOp::Int, static_cast<std::uint64_t>(value));
}

void AstBuilder::addUInt(std::uint64_t value)
{
    m_tree.pushLeaf(MathOp::UInt, value);
}

void AstBuilder::addReal(double value)
{
    // Keeps the bits of the number; an ordinary conversion would turn 1.5 into 1.
    m_tree.pushLeaf(MathOp::Real, std::bit_cast<std::uint64_t>(value));
}

void AstBuilder::addChannel(const ulvo::String& name, int position, const MathInfo*)
{
    if (m_tree.channelNamesAllowed())
        m_tree.pushLeaf(MathOp::ChannelRef, 0, name);
    else
        addNameError(position, name,
                     ulvo::translate(L"Channels may not be referenced by name.  Use argument variables (e.g. "
                                     L"$1, $2...$N)"));
}

void AstBuilder::addUnits(const ulvo::String& text, int position, const MathInfo*)
{
    addNameError(position, text, ulvo::translate(L"Unit expressions are not supported: [%0]").arg(text));
}

void AstBuilder::addVariable(const ulvo::String& text, int position, const MathInfo*)
{
    addNameError(position, text,
                 ulvo::translate(L"Only function argument variables ($0, $1, $2...$N) are supported"));
}

void AstBuilder::addArgument(const ulvo::String& text, int index, int position, const MathInfo*)
{
    if (index < 0 || index >= kAstArgumentLimit)
        addNameError(position, text,
                     ulvo::translate(
                         L"Only function argument variables ($0, $1, $2...$N) from 0 to 64 are supported"));
    else
        m_tree.pushLeaf(MathOp::Argument, static_cast<std::uint64_t>(index));
}

void AstBuilder::addFunction(const ulvo::String& name, int argumentCount, int position, const MathInfo*)
{
    // Without m_onlyKnownFunctions an unknown name still becomes a Call node that carries the
    // name.
    if (m_onlyKnownFunctions && !findFunctionKeyword(name))
    {
        addNameError(position, name, ulvo::translate(L"Undefined function: %0").arg(name));
        return;
    }
    const auto count = static_cast<std::size_t>(argumentCount);
    m_tree.attach(m_tree.createNode(MathOp::Call, count, name), count);
}

void AstBuilder::addConstant(const ulvo::String& name, int position, const MathInfo* info)
{
    const MathConstant* constant = nullptr;
    // The context's constants are searched first, so one of them hides any other of the same name.
    if (info)
        constant =
            findMathConstant(info->constants.data(), info->constants.data() + info->constants.size(), name);
    if (!constant)
        constant = findMathConstant(name);
    // A text constant has no value a tree can hold.
    if (!constant || !constant->value.isNumber())
    {
        addNameError(position, name, ulvo::translate(L"Undefined constant: '%0'.").arg(name));
        return;
    }
    m_tree.pushLeaf(constant->value.tag, constant->value.payload);
}

void AstBuilder::addNameError(int position, const ulvo::String& name, const ulvo::String& message)
{
    // The error spans the name: position 4 with a three-letter name covers 4 to 6.
    m_tree.addError(position, static_cast<int>(name.length()), message);
}

} // namespace ryn::BrindleMath
