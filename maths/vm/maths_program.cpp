#include "maths_program.h"

#include "maths_optimizer.h"
#include "maths_vm.h"
#include "ulvo_stringarg.h"

#include <algorithm>

namespace ryn
{

namespace
{

MathHandler boundImplementation(const MathInstruction& call)
{
    const MathFunction* function = MathProgram::calledFunction(call);
    if (!function || !function->implementation)
        throw MathVMException(ulvo::translate("Unresolved function call"));
    return function->implementation;
}

} // namespace

void MathProgram::append(MathOp kind, std::uint64_t payload, std::uint64_t extra)
{
    MathInstruction instruction;
    instruction.kind = kind;
    instruction.payload = payload;
    instruction.extra = extra;
    m_instructions.push_back(instruction);
    m_linked = false;
}

std::uint32_t MathProgram::addVariable(const ulvo::String& name)
{
    auto found = std::find(m_variableNames.begin(), m_variableNames.end(), name);
    if (found != m_variableNames.end())
        return static_cast<std::uint32_t>(found - m_variableNames.begin());
    m_variableNames.push_back(name);
    return static_cast<std::uint32_t>(m_variableNames.size() - 1);
}

ulvo::String MathProgram::variableName(std::uint64_t index) const
{
    if (index < m_variableNames.size())
        return m_variableNames[index];
    return ulvo::String("#") + ulvo::String(std::to_string(index));
}

std::uint64_t MathProgram::addCompileError(const ulvo::String& message)
{
    m_compileErrors.push_back(message);
    return m_compileErrors.size() - 1;
}

int MathProgram::getArity(const MathInstruction& instruction)
{
    const auto code = static_cast<std::int32_t>(instruction.kind);
    if (instruction.kind == MathOp::Call)
        return static_cast<int>(static_cast<std::uint32_t>(instruction.extra));
    if (code >= 3 && code <= 5)
        return 1;
    if ((code >= 6 && code <= 24) || (code >= 38 && code <= 48))
        return 2;
    if ((code >= 25 && code <= 29) || code == 31 || code == 32 || code == 52)
        return 0;
    if (code == 30 || (code >= 34 && code <= 37) || (code >= 49 && code <= 51))
        return 1;
    throw MathVMException(ulvo::translate("MathProgram::getArity unhandled instruction type"));
}

const MathFunction* MathProgram::calledFunction(const MathInstruction& instruction)
{
    if (instruction.kind != MathOp::Call)
        return nullptr;
    return reinterpret_cast<const MathFunction*>(static_cast<std::uintptr_t>(instruction.payload));
}

void MathProgram::link(bool optimize)
{
    m_linked = false;
    // The run loop has no end check: the last instruction must stop it.
    if (m_instructions.empty() || m_instructions.back().kind != MathOp::EndOfProgram)
        append(MathOp::EndOfProgram);
    for (const MathInstruction& instruction : m_instructions)
        if (instruction.kind == MathOp::CompileError && instruction.payload < m_compileErrors.size())
            throw MathVMException(m_compileErrors[instruction.payload]);
    if (optimize)
        MathOptimizer::optimize(m_instructions);
    for (MathInstruction& instruction : m_instructions)
    {
        instruction.handler = MathVM::handlerFor(instruction.kind);
        if (instruction.kind == MathOp::Call)
            instruction.handler = boundImplementation(instruction);
        instruction.reserved = 0;
    }
    m_linked = true;
}

} // namespace ryn
