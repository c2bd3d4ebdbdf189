// The builder operations: each appends one or two instructions and resolves names against the
// maths information; names it cannot resolve become recorded errors, never exceptions.
#include "maths_program.h"

#include "ulvo_stringarg.h"

#include <algorithm>
#include <bit>

namespace ryn
{

namespace
{

// Gives the length of the marked part of the script when an error concerns a name.
std::int32_t mathNameLength(const ulvo::String& name)
{
    return static_cast<std::int32_t>(name.length());
}

} // namespace

void MathProgram::begin(const wchar_t*, std::size_t)
{
    // Instructions and conversion lists are emptied together because scaling payloads point into
    // those lists. The source text, maths information and layer count stay. Argument spans and
    // call states are left for link to rebuild.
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
    // The error also takes a place in the code, as a CompileError whose payload is its index in
    // the list. Building can go on, and link later raises the first one in code order.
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
    // Uses of one channel share an entry: for A, B, A in an empty table the payloads are 0, 1, 0.
    // The search result is replaced by what insert returns, since insertion may move the elements.
    auto found = std::find(m_names.begin(), m_names.end(), name);
    if (found == m_names.end())
        found = m_names.insert(m_names.end(), name);
    append(MathOp::ChannelRef, static_cast<std::uint64_t>(found - m_names.begin()));
}

void MathProgram::addUnits(const ulvo::String& text, int position, const MathInfo* info)
{
    // Each use stores its text again, even when it is repeated. The name is checked only if a unit
    // system is available, and a failed check adds a CompileError after the Units instruction.
    m_unitTexts.push_back(text);
    append(MathOp::Units, m_unitTexts.size() - 1);
    if (info && info->unitSystem && !info->unitSystem->findUnit(ulvo::units::UnitID(text)))
        recordError(position, mathNameLength(text), ulvo::translate("Undefined units: '%0'.").arg(text));
}

void MathProgram::addVariable(const ulvo::String& text, int position, const MathInfo*)
{
    const bool known =
        std::find(m_variableNames.begin(), m_variableNames.end(), text) != m_variableNames.end();
    // Only a new name can hit the limit. With 64 names stored, a 65th is refused while the first
    // 64 can still be used. A refused name leaves a CompileError in place of the Variable
    // instruction.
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
    // Unlike channels, each use of an argument gets its own names entry, and the map keeps the
    // latest. Arguments 1, 2, 1 in an empty table make entries 0, 1 and 2, with 1 mapped to 2 and
    // 2 mapped to 1.
    m_argumentMap[index] = static_cast<std::int32_t>(m_names.size());
    m_names.push_back(ulvo::String("$") + ulvo::String(std::to_string(index)));
    append(MathOp::Argument, static_cast<std::uint64_t>(static_cast<std::int64_t>(index)));
}

void MathProgram::addFunction(const ulvo::String& name, int argumentCount, int position, const MathInfo* info)
{
    // Recorded before the lookup, so callsFunction also answers true for a name that did not
    // resolve.
    m_calledFunctions.insert(name);
    MathFunctionLookupReport report;
    const MathFunction* function =
        info && info->functions ? info->functions->findFunction(name, argumentCount, &report) : nullptr;
    if (function)
    {
        append(MathOp::Call, reinterpret_cast<std::uint64_t>(function),
               static_cast<std::uint32_t>(argumentCount));
        return;
    }
    ulvo::String message;
    // The wording follows the lookup report. Equal bounds of 2 and 2 say that 2 are expected,
    // while 1 and 3 say between 1 and 3.
    if (report.nameNotFound)
        message = ulvo::translate("Undefined function: '%0'.").arg(name);
    else if (report.smallestArity == report.largestArity)
        message = ulvo::translate("Invalid number of arguments for function: '%0'. %1 expected.")
                      .arg(name)
                      .arg(std::int64_t{report.smallestArity});
    else
        message =
            ulvo::translate("Invalid number of arguments for function: '%0'. Between %1 and %2 arguments "
                            "expected.")
                .arg(name)
                .arg(std::int64_t{report.smallestArity})
                .arg(std::int64_t{report.largestArity});
    recordError(position, mathNameLength(name), message);
}

void MathProgram::addConstant(const ulvo::String& name, int position, const MathInfo* info)
{
    // Constants from the maths information are searched first and so take precedence over general
    // ones of the same name. One found there that is not a number ends in the error below, without
    // a second search.
    const MathConstant* constant = nullptr;
    if (info && !info->constants.empty())
        constant =
            findMathConstant(info->constants.data(), info->constants.data() + info->constants.size(), name);
    if (!constant)
        constant = findMathConstant(name);
    if (constant && constant->value.isNumber())
    {
        // The constant becomes an ordinary push with its tag as the kind, so the optimizer can
        // fold an Int, UInt or Real like a literal.
        append(constant->value.tag, constant->value.payload, constant->value.extra);
        return;
    }
    recordError(position, mathNameLength(name), ulvo::translate("Undefined constant: '%0'.").arg(name));
}

} // namespace ryn
