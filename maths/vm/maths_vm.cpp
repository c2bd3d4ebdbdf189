/*
 * Runs a linked program over a block of lanes by calling one handler per instruction, and the
 * handlers pass registers to each other on a stack. Operands are pushed as they stand, so a lane
 * may name a variable, argument or channel until resolve or a cast replaces it with what it refers
 * to. Those reads depend on state set up by execute and runRange: the block's start sample and
 * time, its length, and the layer current for the lane. Variables outlive a run, while the stack
 * pointer and layer frames start afresh in execute. The program and channel pointers are set only
 * while execute is running.
 */
#include "maths_vm.h"

#include "maths_convert.h"
#include "ulvo_stringarg.h"

namespace ryn
{

namespace
{

// 511 registers can be in use at once; the push after that raises.
constexpr std::size_t kMathStackLimit = 511;
constexpr std::size_t kMathStackGrowth = 32;
// Script variables are capped at 64; an index beyond that is a malformed program.
constexpr std::uint64_t kMathVariableLimit = 64;

[[noreturn]] void raiseMathVM(const char* message)
{
    throw MathVMException(ulvo::translate(message));
}

bool isMathReferenceTag(MathOp tag)
{
    return tag == MathOp::ChannelRef || tag == MathOp::Channel || tag == MathOp::Variable ||
           tag == MathOp::Argument;
}

bool hasMathReference(const MathLanes& lanes, std::int64_t count)
{
    // No early exit, so that the scan runs as one vector loop.
    unsigned found = 0;
    for (std::int64_t k = 0; k < count; ++k)
        found |= isMathReferenceTag(lanes.tags[k]) ? 1u : 0u;
    return found != 0;
}

void requireMathNumber(const MathValue& value, const char* message)
{
    if (!value.isNumber())
        raiseMathVM(message);
}

// castRaw's last step: a real becomes Int toward zero.
template<class Lane>
void truncateMathLane(Lane&& lane)
{
    // Works on a loose MathValue and on a MathLaneRef, where the assignment writes through to the
    // register. Real -2.7 becomes Int -2 with extra kept; Int and UInt lanes pass unchanged.
    if (lane.tag == MathOp::Real)
        lane = MathValue{MathOp::Int, static_cast<std::uint64_t>(mathTruncate(lane.asReal())), lane.extra};
}

// Clears the program when a run ends, also through an exception.
class MathRunScope
{
public:
    // Holds references to the machine's own pointers, so the destructor clears the members
    // themselves and not copies of them.
    MathRunScope(MathProgram*& program, MathChannelAccess*& channels)
        : m_program(program), m_channels(channels)
    {
    }
    ~MathRunScope()
    {
        m_program = nullptr;
        m_channels = nullptr;
    }
    MathRunScope(const MathRunScope&) = delete;
    MathRunScope& operator=(const MathRunScope&) = delete;

private:
    MathProgram*& m_program;
    MathChannelAccess*& m_channels;
};

} // namespace

// Registers are copied one by one because the stack owns them through unique_ptr. The copy starts
// outside a run: stack pointer 0, no program, no channels and no layer frames, but with the same
// variables and arguments.
MathVM::MathVM(const MathVM& other)
    : m_stackPointer(0), m_blockLength(other.m_blockLength), m_layersUsed(other.m_layersUsed),
      m_variables(other.m_variables), m_savedVariables(other.m_savedVariables), m_arguments(other.m_arguments)
{
    for (const auto& reg : other.m_stack)
        m_stack.push_back(std::make_unique<MathRegister>(*reg));
}

void MathVM::execute(MathRegister& result, MathProgram& program, std::int64_t laneCount)
{
    if (laneCount < 1 || laneCount > kMathLanes)
        throw ulvo::InternalException("MathVM::execute: block length out of range");
    if (!program.isLinked())
        raiseMathVM("Unhandled Instruction.");
    // Set up before the pointers are assigned, so that an exception from any later step still
    // clears them.
    MathRunScope scope(m_program, m_channels);
    m_program = &program;
    m_channels = program.channelAccess();
    m_layersUsed = program.usesLayers();
    m_blockLength = laneCount;
    const bool timed = m_channels && m_channels->hasTimeBase();
    m_blockStartIndex = timed ? m_channels->timeBaseIndex() : 0;
    m_blockStartTime = timed ? m_channels->timeBaseTime() : 0;
    if (m_stack.empty())
        for (std::size_t i = 0; i < kMathStackGrowth; ++i)
            m_stack.push_back(std::make_unique<MathRegister>());
    // A run that ended by an exception inside a layer leaves its frames and its layer behind. Both
    // are reset here, so that m_currentLayer agrees with the layer the channels have selected.
    m_layerFrames.clear();
    m_currentLayer = 0;
    if (m_channels)
        m_channels->selectLayer(0);
    m_stackPointer = 0;
    // The loop has no bound of its own: it ends only when a handler returns false or throws, so
    // the instructions must contain one that stops it.
    for (const MathInstruction* instruction = program.instructions().data();; ++instruction)
        if (!instruction->handler(*this, *instruction))
            break;
    // A program that leaves nothing on the stack gives lanes tagged None, not zeros.
    if (m_stackPointer == 0)
    {
        result = MathRegister{};
        result.count = laneCount;
        return;
    }
    // The same register as top(), so resolving in place below is seen through this reference
    // before the lanes are copied.
    const MathRegister& last = top();
    resolve(top());
    result.lanes.copyFrom(last.lanes, laneCount);
    result.count = laneCount;
    result.uniform = last.uniform;
}

// Both ends of the span are inclusive, and it works only during a run. The block start is taken
// anew from the time base, so a caller that moved the time base gets lanes counted from the new
// sample. Afterwards only the block length is put back; the start stays where the range had it.
bool MathVM::runRange(const MathArgumentSpan& span, std::int64_t laneCount)
{
    if (!m_program || span.last >= m_program->instructions().size() || laneCount < 1 ||
        laneCount > kMathLanes)
        throw ulvo::InternalException("MathVM::runRange: no such range");
    const std::int64_t savedLength = m_blockLength;
    m_blockLength = laneCount;
    const bool timed = m_channels && m_channels->hasTimeBase();
    m_blockStartIndex = timed ? m_channels->timeBaseIndex() : 0;
    m_blockStartTime = timed ? m_channels->timeBaseTime() : 0;
    const MathInstruction* code = m_program->instructions().data();
    for (std::size_t i = span.first; i <= span.last; ++i)
    {
        if (code[i].handler(*this, code[i]))
            continue;
        m_blockLength = savedLength;
        if (code[i].kind == MathOp::EndOfProgram)
            raiseMathVM("Unexpected program termination");
        return false;
    }
    m_blockLength = savedLength;
    return true;
}

bool MathVM::runRangeAndPop(const MathArgumentSpan& span, MathRegister& destination, std::int64_t laneCount)
{
    const std::size_t depth = m_stackPointer;
    const bool ran = runRange(span, laneCount);
    // Pops even when the range was stopped, as long as it left something: from depth 3 to 4, the
    // fourth register moves to the destination. If nothing was pushed, the destination keeps its
    // old content.
    if (m_stackPointer > depth)
    {
        destination = top();
        pop();
    }
    return ran;
}

void MathVM::restoreVariables()
{
    if (m_savedVariables.empty())
        return;
    // The newest save comes back first, so saves nest. The whole vector is replaced, and variables
    // first assigned since the save vanish again.
    m_variables = std::move(m_savedVariables.back());
    m_savedVariables.pop_back();
}

void MathVM::push(const MathRegister& reg)
{
    nextFree() = reg;
}

void MathVM::pushOperand(const MathValue& value)
{
    // The value goes in unresolved: an operand naming variable 3 fills the block with references
    // to variable 3, which is what lets assign use it as a target.
    MathRegister& reg = nextFree();
    reg.count = m_blockLength;
    reg.uniform = true;
    reg.lanes.fill(m_blockLength, value);
}

MathRegister& MathVM::pushReserved()
{
    // The slot is not cleared: its lanes and uniform flag are those of an earlier use, so the
    // caller has to set both.
    MathRegister& reg = nextFree();
    reg.count = m_blockLength;
    return reg;
}

MathRegister& MathVM::nextFree()
{
    if (m_stackPointer >= kMathStackLimit)
        raiseMathVM("Stack overflow error");
    // Growing moves only the unique_ptrs, so a reference to a register already on the stack stays
    // valid across a push.
    if (m_stackPointer == m_stack.size())
        for (std::size_t i = 0; i < kMathStackGrowth; ++i)
            m_stack.push_back(std::make_unique<MathRegister>());
    return *m_stack[m_stackPointer++];
}

const MathRegister& MathVM::referencedRegister(const MathValue& value) const
{
    if (value.tag == MathOp::Variable)
    {
        // Only indexes past the end raise. Storing variable 5 first also creates 0 to 4, whose
        // lanes are tagged None; they pass here and are refused later, where a cast demands a
        // number.
        if (value.payload >= m_variables.size())
        {
            const ulvo::String name = m_program ? m_program->variableName(value.payload) : ulvo::String();
            throw MathVMException(ulvo::translate("Variable '%0' does not have a value").arg(name));
        }
        return m_variables[value.payload];
    }
    if (value.payload >= m_arguments.size())
        throw MathVMException(ulvo::translate("Variable '%0' does not have a value")
                                  .arg(ulvo::String("$") + ulvo::String(std::to_string(value.payload))));
    return m_arguments[value.payload];
}

MathValue MathVM::resolveLane(MathValue value, std::int64_t lane)
{
    // Host-supplied arguments may point at each other; a chain longer than all of them loops.
    for (std::size_t step = 0; step <= m_variables.size() + m_arguments.size(); ++step)
    {
        // Each hop reads the same lane of the next register. With 2 variables and 1 argument there
        // are four passes: three hops at most and one to return what was found.
        if (value.tag == MathOp::Variable || value.tag == MathOp::Argument)
        {
            value = referencedRegister(value).lanes[lane];
            continue;
        }
        if (value.tag == MathOp::ChannelRef || value.tag == MathOp::Channel)
            return readChannelLane(value, lane, false);
        return value;
    }
    raiseMathVM("Variable '%0' does not have a value");
}

MathValue MathVM::readChannelLane(const MathValue& value, std::int64_t lane, bool raw)
{
    if (!m_channels)
        raiseMathVM("Failure to get channel from non-channel instruction");
    // This also makes the lane's layer current when layers are used, so it has to come before the
    // channel is read.
    const std::int64_t time = mappedLaneTime(lane);
    return raw ? m_channels->channelRawValue(value, time) : m_channels->channelValue(value, time);
}

MathValue MathVM::resolveLaneRaw(MathValue value, std::int64_t lane)
{
    // A variable's value is truncated; a number or a real channel's sample stays as it is, so
    // that a bit operation can balance it against the other operand first.
    bool followed = false;
    for (std::size_t step = 0; (value.tag == MathOp::Variable || value.tag == MathOp::Argument) &&
                               step <= m_variables.size() + m_arguments.size();
         ++step)
    {
        value = referencedRegister(value).lanes[lane];
        followed = true;
    }
    // A chain that goes round in a circle is still a reference after the loop above; resolveLane
    // then follows it in vain and raises.
    if (value.tag == MathOp::ChannelRef || value.tag == MathOp::Channel)
        value = readChannelLane(value, lane, true);
    else
        value = resolveLane(value, lane);
    // A variable holding 2.7 gives Int 2, while the number 2.7 written directly stays Real 2.7.
    if (followed)
        truncateMathLane(value);
    return value;
}

void MathVM::followUniformVariable(MathRegister& reg)
{
    followUniformVariableRegister(reg);
    readUniformChannel(reg);
}

bool MathVM::followUniformVariableRegister(MathRegister& reg)
{
    // A uniform reference to one variable takes the variable's whole register, flag and all.
    bool followed = false;
    for (std::size_t step = 0; reg.uniform && step <= m_variables.size() + m_arguments.size(); ++step)
    {
        // Taken by value, because copying the source over the register overwrites lane 0.
        const MathValue first = reg.lanes[0];
        if (first.tag != MathOp::Variable && first.tag != MathOp::Argument)
            break;
        const MathRegister& source = referencedRegister(first);
        // The reader's count is kept, not the source's. If the source is not uniform, its flag
        // ends the loop and any references left are followed lane by lane.
        reg.lanes.copyFrom(source.lanes, reg.count);
        reg.uniform = source.uniform;
        followed = true;
    }
    return followed;
}

void MathVM::readUniformChannel(MathRegister& reg)
{
    const MathValue first = reg.lanes[0];
    // With layers in use each lane may need another layer and a mapped time, which one start index
    // cannot express. Such registers are left as they are, and the caller resolves their lanes
    // singly.
    if (!reg.uniform || m_layersUsed || !m_channels || reg.count == 0 ||
        (first.tag != MathOp::ChannelRef && first.tag != MathOp::Channel))
        return;
    m_channels->readChannelBlock(first, reg, m_blockStartIndex, m_blockStartTime);
}

bool MathVM::seekSample(std::int64_t index)
{
    // The block's start changes only once the seek has succeeded, so on false the lanes keep their
    // old times.
    if (!m_channels || !m_channels->hasTimeBase() || !m_channels->seekTimeBase(index))
        return false;
    m_blockStartIndex = index;
    m_blockStartTime = m_channels->timeBaseTime();
    return true;
}

std::int64_t MathVM::timeAtSample(std::int64_t index)
{
    return m_channels && m_channels->hasTimeBase() ? m_channels->timeAtSample(index) : 0;
}

void MathVM::laneTimes(std::int64_t count, std::int64_t* times)
{
    if (m_channels && m_channels->hasTimeBase())
        m_channels->timesAtSamples(m_blockStartIndex, count, times);
    else
        std::fill_n(times, count, 0);
    // Lane 0 takes the stored start time, so that this agrees with laneTime(0).
    if (count > 0)
        times[0] = m_blockStartTime;
}

std::int64_t MathVM::laneTime(std::int64_t lane)
{
    // With a block starting at sample 100, lane 3 is sample 103; lane 0 needs no lookup.
    return lane == 0 ? m_blockStartTime : timeAtSample(m_blockStartIndex + lane);
}

std::int64_t MathVM::mappedLaneTime(std::int64_t lane)
{
    const std::int64_t time = laneTime(lane);
    const std::int32_t layer = m_layersUsed ? selectLaneLayer(lane) : 0;
    // Layer 0 is the main layer, whose times are the block's own and need no mapping.
    return layer == 0 || !m_channels ? time : m_channels->mapTime(time, layer);
}

// Replaces references only; lanes with other tags, None included, pass without a check.
// Whole-register shortcuts come first, and the lane loop handles what they leave.
void MathVM::resolve(MathRegister& reg)
{
    followUniformVariable(reg);
    if (!hasMathReference(reg.lanes, reg.count))
        return;
    for (std::int64_t k = 0; k < reg.count; ++k)
        if (isMathReferenceTag(reg.lanes.tags[k]))
            reg.lanes[k] = resolveLane(reg.lanes[k], k);
}

void MathVM::castBool(MathRegister& reg)
{
    followUniformVariable(reg);
    if (reg.lanes.allTagged(reg.count, MathOp::Real))
    {
        reg.uniform = true;
        // Magnitudes below 1 are false: 0.5 gives 0 and -1.0 gives 1. NaN fails the comparison and
        // so counts as true, and the lane loop below negates the same test to match.
        for (std::int64_t k = 0; k < reg.count; ++k)
            reg.lanes.payloads[k] = std::fabs(std::bit_cast<double>(reg.lanes.payloads[k])) < 1.0 ? 0 : 1;
        std::fill_n(reg.lanes.tags.begin(), reg.count, MathOp::Int);
        return;
    }
    for (std::int64_t k = 0; k < reg.count; ++k)
    {
        // A MathLaneRef, so the assignments below write into the register.
        auto lane = reg.lanes[k];
        if (lane.isReference())
            lane = resolveLane(lane, k);
        requireMathNumber(lane, "castBool: invalid argument type.");
        bool truth = lane.payload != 0;
        if (lane.tag == MathOp::Real)
            truth = !(std::fabs(lane.asReal()) < 1.0);
        lane.tag = MathOp::Int;
        lane.payload = truth ? 1 : 0;
    }
    // For numbers, uniform promises one shared tag, not one shared value, so it holds after any
    // full cast.
    reg.uniform = true;
}

void MathVM::castInt(MathRegister& reg)
{
    followUniformVariable(reg);
    // Lanes are checked one by one: a flag left by per-lane balancing may be stale.
    if (reg.lanes.allTagged(reg.count, MathOp::Int))
    {
        reg.uniform = true;
        return;
    }
    for (std::int64_t k = 0; k < reg.count; ++k)
    {
        auto lane = reg.lanes[k];
        if (lane.tag == MathOp::Int)
            continue;
        if (lane.isReference())
            lane = resolveLane(lane, k);
        requireMathNumber(lane, "castInt: invalid argument type.");
        if (lane.tag == MathOp::Real)
            lane.payload = static_cast<std::uint64_t>(mathTruncate(lane.asReal()));
        // A UInt lane only changes its tag and keeps its bits: 18446744073709551615 becomes -1.
        lane.tag = MathOp::Int;
    }
    reg.uniform = true;
}

void MathVM::castUInt(MathRegister& reg)
{
    followUniformVariable(reg);
    if (reg.lanes.allTagged(reg.count, MathOp::UInt))
    {
        reg.uniform = true;
        return;
    }
    for (std::int64_t k = 0; k < reg.count; ++k)
    {
        auto lane = reg.lanes[k];
        if (lane.tag == MathOp::UInt)
            continue;
        if (lane.isReference())
            lane = resolveLane(lane, k);
        requireMathNumber(lane, "castInt: invalid argument type.");
        if (lane.tag == MathOp::Real)
            lane.payload = mathTruncateUnsigned(lane.asReal());
        // An Int lane keeps its bits, so -1 becomes 18446744073709551615.
        lane.tag = MathOp::UInt;
    }
    reg.uniform = true;
}

void MathVM::castReal(MathRegister& reg)
{
    followUniformVariable(reg);
    if (reg.lanes.allTagged(reg.count, MathOp::Real))
    {
        reg.uniform = true;
        return;
    }
    for (std::int64_t k = 0; k < reg.count; ++k)
    {
        auto lane = reg.lanes[k];
        if (lane.tag == MathOp::Real)
            continue;
        if (lane.isReference())
            lane = resolveLane(lane, k);
        requireMathNumber(lane, "castReal: invalid argument type.");
        // The conversion depends on the lane's present tag, so the payload must be computed before
        // the tag becomes Real.
        lane.payload = std::bit_cast<std::uint64_t>(mathToReal(lane));
        lane.tag = MathOp::Real;
    }
    reg.uniform = true;
}

bool MathVM::readUniformRawChannel(MathRegister& reg)
{
    const MathValue first = reg.lanes[0];
    if (!reg.uniform || m_layersUsed || !m_channels || reg.count == 0 ||
        (first.tag != MathOp::ChannelRef && first.tag != MathOp::Channel))
        return false;
    // The lanes differ now, but the register keeps its flag as a lane by lane read leaves it.
    const bool uniform = reg.uniform;
    const bool read = m_channels->readChannelRawBlock(first, reg, m_blockStartIndex, m_blockStartTime);
    reg.uniform = uniform;
    return read;
}

void MathVM::resolveRaw(MathRegister& reg)
{
    // Raw reads follow each lane's own sample; only variables are followed as a whole.
    const bool variable = reg.count > 0 && followUniformVariableRegister(reg);
    if (readUniformRawChannel(reg))
    {
        if (variable)
            for (std::int64_t k = 0; k < reg.count; ++k)
            {
                auto lane = reg.lanes[k];
                truncateMathLane(lane);
            }
        return;
    }
    // Numbers read raw are themselves; only a followed variable's are truncated.
    if (!variable &&
        (reg.lanes.allTagged(reg.count, MathOp::Int) || reg.lanes.allTagged(reg.count, MathOp::UInt) ||
         reg.lanes.allTagged(reg.count, MathOp::Real)))
        return;
    for (std::int64_t k = 0; k < reg.count; ++k)
    {
        auto lane = reg.lanes[k];
        lane = resolveLaneRaw(lane, k);
        requireMathNumber(lane, "castRaw: invalid argument type.");
        // After a variable's register was copied in whole, resolveLaneRaw sees plain numbers and
        // cannot tell where they came from, so the truncation is done here.
        if (variable)
            truncateMathLane(lane);
    }
}

void MathVM::castRaw(MathRegister& reg)
{
    // Truncation waits until the raw values are in. Int and UInt lanes keep their tags, so the
    // result may mix the two and the uniform flag is not raised.
    resolveRaw(reg);
    for (std::int64_t k = 0; k < reg.count; ++k)
    {
        auto lane = reg.lanes[k];
        truncateMathLane(lane);
    }
}

void MathVM::assign(const MathRegister& target, MathRegister& value)
{
    for (std::int64_t k = 0; k < target.count; ++k)
    {
        if (target.lanes[k].tag != MathOp::Variable)
            raiseMathVM("operator=: assignment to a non-variable is not allowed.");
        MathValue stored = value.lanes[k];
        // Storing a variable reference would make x = x point at itself, so its value is stored
        // instead. Channel and argument references are stored as they are and are read when the
        // variable is used.
        if (stored.tag == MathOp::Variable)
            stored = resolveLane(stored, k);
        storeVariable(target.lanes[k], k, stored);
    }
}

void MathVM::storeVariable(const MathValue& target, std::int64_t lane, const MathValue& value)
{
    if (target.tag != MathOp::Variable || target.payload >= kMathVariableLimit)
        raiseMathVM("Internal error: assigning to non-variable.");
    // Index 63 is the highest allowed, which bounds the growth. Resizing may move the registers,
    // so a reference into m_variables must not be held across a store.
    if (target.payload >= m_variables.size())
        m_variables.resize(target.payload + 1);
    MathRegister& reg = m_variables[target.payload];
    reg.lanes[lane] = value;
    // The uniform flag is not touched: a variable created here keeps false, and readers then check
    // its lanes one by one.
    reg.count = m_blockLength;
}

void MathVM::beginLayer()
{
    MathRegister& reg = top();
    // Must precede the new frame: references in the layer number are read in the enclosing layer,
    // and a failed cast leaves no frame behind.
    castInt(reg);
    LayerFrame& frame = m_layerFrames.emplace_back();
    frame.count = reg.count;
    for (std::int64_t k = 0; k < reg.count; ++k)
    {
        // Scripts count layers from 1, frames from 0: 1 becomes 0 and 0 becomes -1. The lower
        // clamp leaves room for the subtraction, and 5000000000 ends as 2147483646.
        const std::int64_t layer = reg.lanes[k].asInt();
        // Numbers beyond the 32-bit range name no layer either; keep them out of range.
        frame.layers[k] =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(layer, INT32_MIN + 1, INT32_MAX) - 1);
    }
    pop();
}

void MathVM::endLayer()
{
    // Resolved while the frame is still in place; afterwards a channel reference would be read in
    // the outer layer.
    resolve(top());
    if (!m_layerFrames.empty())
        m_layerFrames.pop_back();
    // Inside an outer frame nothing is selected here, as selectLaneLayer switches when a lane next
    // needs it.
    if (m_layerFrames.empty() && m_currentLayer != 0)
    {
        if (m_program)
            m_program->selectLayer(0);
        m_currentLayer = 0;
    }
}

std::int32_t MathVM::selectLaneLayer(std::int64_t lane)
{
    const std::int32_t layer = m_layerFrames.empty() ? 0 : m_layerFrames.back().layers[lane];
    // Switches only when the layer differs from the last one selected, so neighbouring lanes in
    // one layer cost a single selection. This relies on m_currentLayer matching the real
    // selection.
    if (layer == m_currentLayer)
        return layer;
    if (m_program)
        m_program->selectLayer(layer);
    m_currentLayer = layer;
    return layer;
}

} // namespace ryn
