// The builder operations: each appends one or two instructions and resolves names against the
// maths information; names it cannot resolve become recorded errors, never exceptions.
#include "maths_program.h"

#include "ulvo_stringarg.h"

#include <algorithm>
#include <bit>
#include <numbers>

namespace ryn
{

namespace
{

struct BuiltinMathConstant
{
    const wchar_t* name;
    MathOp kind;
    std::uint64_t value;
};

const BuiltinMathConstant* findBuiltinMathConstant(const ulvo::String& name)
{
    static const BuiltinMathConstant table[] = {
        {L"PI", MathOp::Real, std::bit_cast<std::uint64_t>(std::numbers::pi)},
        {L"PHI", MathOp::Real, std::bit_cast<std::uint64_t>(std::numbers::phi)},
        {L"E", MathOp::Real, std::bit_cast<std::uint64_t>(std::numbers::e)},
        {L"true", MathOp::Int, 1},
        {L"false", MathOp::Int, 0},
    };
    const auto found = std::find_if(std::begin(table), std::end(table),
                                    [&](const BuiltinMathConstant& entry) { return name == entry.name; });
    return found == std::end(table) ? nullptr : found;
}

std::int32_t mathNameLength(const ulvo::String& name)
{
    return static_cast<std::int32_t>(name.length());
}

} // namespace

void MathProgram::begin(const wchar_t*, std::size_t)
{
    m_instructions.clear();
    m_unitTexts.clear();
    m_compileErrors.clear();
    m_channels.reset();
    m_unitConversions.clear();
    m_layerConversions.clear();
    m_calledFunctions.clear();
    // A fresh parse names its variables, channels and arguments anew.
    m_names.clear();
    m_variableNames.clear();
    m_argumentMap.clear();
    m_usesLayers = false;
    m_linked = false;
}

void MathProgram::recordError(std::int32_t position, std::int32_t length, const ulvo::String& message)
{
    MathCompileError error;
    error.position = position;
    error.length = length;
    error.message = message;
    append(MathOp::CompileError, addCompileError(error));
}

void MathProgram::addOperation(MathOp op)
{
    if (op == MathOp::BeginLayer)
        m_usesLayers = true;
    append(op);
}

void MathProgram::addChannel(const ulvo::String& name, int, const MathInfo*)
{
    auto found = std::find(m_names.begin(), m_names.end(), name);
    if (found == m_names.end())
        found = m_names.insert(m_names.end(), name);
    append(MathOp::ChannelRef, static_cast<std::uint64_t>(found - m_names.begin()));
}

void MathProgram::addUnits(const ulvo::String& text, int position, const MathInfo* info)
{
    m_unitTexts.push_back(text);
    append(MathOp::Units, m_unitTexts.size() - 1);
    if (info && info->unitSystem && !info->unitSystem->findUnit(ulvo::units::UnitID(text)))
        recordError(position, mathNameLength(text), ulvo::translate("Undefined units: '%0'.").arg(text));
}

void MathProgram::addVariable(const ulvo::String& text, int position, const MathInfo*)
{
    const bool known =
        std::find(m_variableNames.begin(), m_variableNames.end(), text) != m_variableNames.end();
    if (!known && m_variableNames.size() >= kMaxVariables)
    {
        recordError(position, mathNameLength(text),
                    ulvo::translate("Too many variables: '%0'. At most %1 are allowed.")
                        .arg(text)
                        .arg(static_cast<std::int64_t>(kMaxVariables)));
        return;
    }
    append(MathOp::Variable, internVariable(text));
}

void MathProgram::addArgument(const ulvo::String&, int index, int, const MathInfo*)
{
    m_argumentMap[index] = static_cast<std::int32_t>(m_names.size());
    m_names.push_back(ulvo::String("$") + ulvo::String(std::to_string(index)));
    append(MathOp::Argument, static_cast<std::uint64_t>(static_cast<std::int64_t>(index)));
}

void MathProgram::addFunction(const ulvo::String& name, int argumentCount, int position, const MathInfo*)
{
    m_calledFunctions.insert(name);
    recordError(position, mathNameLength(name), ulvo::translate("Undefined function: '%0'.").arg(name));
    (void)argumentCount;
}

void MathProgram::addConstant(const ulvo::String& name, int position, const MathInfo*)
{
    if (const BuiltinMathConstant* constant = findBuiltinMathConstant(name))
    {
        append(constant->kind, constant->value);
        return;
    }
    recordError(position, mathNameLength(name), ulvo::translate("Undefined constant: '%0'.").arg(name));
}

} // namespace ryn
