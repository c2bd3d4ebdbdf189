/*
 * Stores a program's instructions with the tables their payloads refer to, and prepares them for
 * the machine. Instructions are appended first; link then closes the list, raises recorded errors,
 * optimizes, binds handlers and records argument spans, in that order. Payloads may be table
 * indices or raw addresses, so copying has to redirect those that point into the program's own
 * conversion lists. Layer and time base queries go to the channel access when there is one and
 * otherwise use plain defaults.
 */
#include "maths_program.h"

#include "maths_optimizer.h"
#include "maths_vm.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <unordered_map>

namespace ryn
{

namespace
{

// A lookup table is tested first, so its record needs no implementation of its own. Other calls
// without one stop the link.
MathHandler boundImplementation(const MathInstruction& call)
{
    const MathFunction* function = MathProgram::calledFunction(call);
    // Function records sit below the machine, so tables get their query here.
    if (function && function->lookupTable)
        return &MathVM::lookupTableQuery;
    if (!function || !function->implementation)
        throw MathVMException(ulvo::translate("Unresolved function call"));
    return function->implementation;
}

} // namespace

MathProgram::MathProgram(ulvo::RCPtrConst<MathInfo> info) : m_info(std::move(info)) {}

std::shared_ptr<const ulvo::units::UnitSystem> MathProgram::unitsModel() const
{
    return m_info ? m_info->unitSystem : nullptr;
}

void MathProgram::append(MathOp kind, std::uint64_t payload, std::uint64_t extra)
{
    MathInstruction instruction;
    instruction.kind = kind;
    instruction.payload = payload;
    instruction.extra = extra;
    m_instructions.push_back(instruction);
    // A new instruction has no handler yet, so the program must be linked again before it runs.
    m_linked = false;
}

// The index is the name's position and stays valid because names are only added at the end until
// begin clears them. The limit of kMaxVariables is kept by addVariable, not here.
std::uint32_t MathProgram::internVariable(const ulvo::String& name)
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
    // An index outside the table still gives a printable name, such as #70.
    return ulvo::String("#") + ulvo::String(std::to_string(index));
}

std::uint64_t MathProgram::addCompileError(const MathCompileError& error)
{
    m_compileErrors.push_back(error);
    return m_compileErrors.size() - 1;
}

const double* MathProgram::addUnitConversion(double factor, double offset)
{
    return m_unitConversions.emplace_back(std::array<double, 2>{factor, offset}).data();
}

const double* MathProgram::addLayerConversions(const std::vector<double>& factorOffsetPairs)
{
    return m_layerConversions.emplace_back(factorOffsetPairs).data();
}

// With channel access, that object alone decides which layers exist. Without it, the valid range
// is 0 to m_layerCount - 1.
void MathProgram::selectLayer(std::int32_t layer)
{
    if (m_channels)
    {
        m_channels->selectLayer(layer);
        return;
    }
    // Messages count layers from 1, so layer 1 of a one-layer program is reported as 2. Widening
    // before the addition keeps the largest 32-bit layer from overflowing.
    const std::int64_t shown = std::int64_t{layer} + 1;
    if (layer < 0)
        throw MathVMException(ulvo::translate("Invalid layer '%0'.").arg(shown));
    if (layer >= m_layerCount)
        throw MathVMException(ulvo::translate("Invalid layer: '%0'").arg(shown));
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
    // The payload is the record's address, which the program does not own; the record must outlive
    // the program and its copies.
    return reinterpret_cast<const MathFunction*>(static_cast<std::uintptr_t>(instruction.payload));
}

void MathProgram::link(bool optimize)
{
    // Cleared first, so an exception from any later step leaves the program unlinked.
    m_linked = false;
    // The run loop has no end check: the last instruction must stop it.
    if (m_instructions.empty() || m_instructions.back().kind != MathOp::EndOfProgram)
        append(MathOp::EndOfProgram);
    // Checked before optimizing, so the script's own error is raised rather than a general one
    // from the optimizer.
    for (const MathInstruction& instruction : m_instructions)
        if (instruction.kind == MathOp::CompileError && instruction.payload < m_compileErrors.size())
            throw MathVMException(m_compileErrors[instruction.payload].message);
    if (optimize)
        MathOptimizer::optimize(m_instructions);
    // Handlers are bound after optimizing because folding changes instruction kinds and creates
    // pushes without a handler. Calls then replace the general handler with that of their own
    // function.
    for (MathInstruction& instruction : m_instructions)
    {
        instruction.handler = MathVM::handlerFor(instruction.kind);
        if (instruction.kind == MathOp::Call)
            instruction.handler = boundImplementation(instruction);
        instruction.reserved = 0;
    }
    // Spans and call states are keyed by instruction index, which optimizing may have shifted.
    recordArgumentSpans();
    m_callSiteStates.clear();
    m_linked = true;
}

void MathProgram::recordArgumentSpans()
{
    m_argumentSpans.clear();
    // Five instructions give the span 0 to 3. A program of EndOfProgram alone gets none.
    if (m_instructions.size() > 1)
        m_argumentSpans[0] = {0, m_instructions.size() - 2};
    for (std::size_t call = 0; call < m_instructions.size(); ++call)
    {
        const MathFunction* function = calledFunction(m_instructions[call]);
        const auto count = static_cast<std::int64_t>(static_cast<std::uint32_t>(m_instructions[call].extra));
        if (!function || (function->flags & MathFunction::NeedsHistory) == 0 || function->arity == 0 ||
            count == 0)
            continue;
        // Walking back, each instruction gives one value and asks for its operands.
        std::int64_t need = count;
        std::size_t first = call;
        // For f(a + b, c) the code is a, b, Add, c, Call, and need starts at 2. Going back, c
        // makes it 1, Add 2, b 1 and a 0, so the span is 0 to 3. If the start is reached with
        // values still needed, no span is recorded.
        while (need > 0 && first > 0)
            need += getArity(m_instructions[--first]) - 1;
        if (need == 0)
            m_argumentSpans[call] = {first, call - 1};
    }
}

std::optional<MathArgumentSpan> MathProgram::argumentSpan(std::size_t instruction) const
{
    const auto found = m_argumentSpans.find(instruction);
    if (found == m_argumentSpans.end())
        return std::nullopt;
    return found->second;
}

std::int64_t MathProgram::timeBaseSampleCount() const
{
    // Without a time base the program counts as one sample, at index 0 and time 0, and seeking
    // reports failure.
    return m_channels && m_channels->hasTimeBase() ? m_channels->timeBaseSampleCount() : 1;
}

std::int64_t MathProgram::timeAtIndex(std::int64_t index) const
{
    return m_channels && m_channels->hasTimeBase() ? m_channels->timeAtSample(index) : 0;
}

std::int64_t MathProgram::indexAtTime(std::int64_t time) const
{
    return m_channels && m_channels->hasTimeBase() ? m_channels->indexAtTime(time) : 0;
}

bool MathProgram::seekTimeBase(std::int64_t index) const
{
    return m_channels && m_channels->hasTimeBase() && m_channels->seekTimeBase(index);
}

MathProgram::MathProgram(const MathProgram& other)
    : m_instructions(other.m_instructions), m_unitTexts(other.m_unitTexts),
      m_variableNames(other.m_variableNames), m_argumentMap(other.m_argumentMap), m_names(other.m_names),
      m_compileErrors(other.m_compileErrors), m_calledFunctions(other.m_calledFunctions),
      m_argumentSpans(other.m_argumentSpans), m_info(other.m_info), m_script(other.m_script),
      m_linked(other.m_linked), m_usesLayers(other.m_usesLayers), m_layerCount(other.m_layerCount)
{
    // Scalings point into the copy's own lists.
    std::unordered_map<std::uint64_t, const double*> moved;
    // Each old address is mapped to the matching new pair, which lets the loop below redirect the
    // copied payloads. An address that is not in the other program's lists makes at() throw; a
    // zero payload is kept.
    for (const auto& pair : other.m_unitConversions)
        moved[reinterpret_cast<std::uint64_t>(pair.data())] = addUnitConversion(pair[0], pair[1]);
    for (const auto& pairs : other.m_layerConversions)
        moved[reinterpret_cast<std::uint64_t>(pairs.data())] = addLayerConversions(pairs);
    for (MathInstruction& instruction : m_instructions)
        if ((instruction.kind == MathOp::ScaleUnits || instruction.kind == MathOp::ScaleUnitsByLayer) &&
            instruction.payload != 0)
            instruction.payload = reinterpret_cast<std::uint64_t>(moved.at(instruction.payload));
    if (other.m_channels)
        m_channels = other.m_channels->clone(m_instructions);
}

MathProgram& MathProgram::operator=(const MathProgram& other)
{
    if (this != &other)
        *this = MathProgram(other);
    return *this;
}

std::unique_ptr<MathProgram> MathProgram::clone() const
{
    return std::make_unique<MathProgram>(*this);
}

} // namespace ryn
