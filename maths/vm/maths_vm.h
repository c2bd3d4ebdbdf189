#pragma once
// The maths virtual machine: runs a linked program over a block of 1 to 64 consecutive samples,
// one dispatch per instruction, and leaves one register of results.
#include "maths_program.h"
#include "maths_value.h"

#include <memory>
#include <vector>

namespace ryn
{

class MathVM
{
public:
    MathVM() = default;
    MathVM(const MathVM& other);
    MathVM& operator=(const MathVM&) = delete;

    // Runs the whole program for one block and copies its result into `result`.
    void execute(MathRegister& result, MathProgram& program, std::int64_t laneCount);

    static MathHandler handlerFor(MathOp kind);
    // The implementation of every lookup-table function: one argument per axis of the called
    // function's table, lane by lane.
    static bool lookupTableQuery(MathVM& vm, const MathInstruction& call);

    // Runs instructions first to last of the running program for a block of that many lanes from
    // the time base's current sample; false when an operation stopped the range. Reaching
    // EndOfProgram raises "Unexpected program termination".
    bool runRange(const MathArgumentSpan& span, std::int64_t laneCount);
    // runRange, then the top register popped into `destination`.
    bool runRangeAndPop(const MathArgumentSpan& span, MathRegister& destination, std::int64_t laneCount);
    // The program being run; null between runs.
    MathProgram* program() const { return m_program; }

    // Arguments ($0, $1, ...) the host supplies before a run.
    std::vector<MathRegister>& arguments() { return m_arguments; }
    const std::vector<MathRegister>& variables() const { return m_variables; }
    // Around an argument range run at another sample: the script's variables come back as they
    // were, also when an exception passes.
    void saveVariables() { m_savedVariables.push_back(m_variables); }
    void restoreVariables();

    // Stack access for operations and function implementations.
    void push(const MathRegister& reg);
    void pushOperand(const MathValue& value);
    MathRegister& pushReserved();
    MathRegister& top() { return *m_stack[m_stackPointer - 1]; }
    MathRegister& below() { return *m_stack[m_stackPointer - 2]; }
    // Depth 0 is the top register.
    MathRegister& fromTop(std::size_t depth) { return *m_stack[m_stackPointer - 1 - depth]; }
    void pop() { --m_stackPointer; }
    std::size_t stackDepth() const { return m_stackPointer; }
    std::int64_t blockLength() const { return m_blockLength; }

    void resolve(MathRegister& reg);
    void castBool(MathRegister& reg);
    void castInt(MathRegister& reg);
    void castUInt(MathRegister& reg);
    void castReal(MathRegister& reg);
    void castRaw(MathRegister& reg);
    // References resolved in raw form, as castRaw does, but reals left unconverted.
    void resolveRaw(MathRegister& reg);

    // Stores lane by lane through the variable references of `target`.
    void assign(const MathRegister& target, MathRegister& value);
    void storeVariable(const MathValue& target, std::int64_t lane, const MathValue& value);

    // Layers selected by BeginLayer; makes lane k's layer current and returns its index.
    void beginLayer();
    void endLayer();
    std::int32_t selectLaneLayer(std::int64_t lane);

    // The block: its first sample of the time base and that sample's time.
    std::int64_t blockStartIndex() const { return m_blockStartIndex; }
    std::int64_t blockStartTime() const { return m_blockStartTime; }
    // Moves the time base to a sample and the block with it; false without one or past the end.
    bool seekSample(std::int64_t index);
    // Lane k's time in the main layer, and in the layer current for the lane.
    std::int64_t laneTime(std::int64_t lane);
    std::int64_t mappedLaneTime(std::int64_t lane);
    std::int64_t timeAtSample(std::int64_t index);
    // laneTime of lanes 0 to count - 1.
    void laneTimes(std::int64_t count, std::int64_t* times);

    // Lane k's place in its layer, at t = mappedLaneTime(k): distance, lap and the times and
    // distances relative to them. Without a time base or channels every time is 0, every
    // distance 0 and there are no laps.
    double distanceAt(std::int64_t lane);
    std::int64_t lapIndexAt(std::int64_t lane);
    std::int64_t lapStartTime(std::int64_t lane);
    std::int64_t lapEndTime(std::int64_t lane);
    double lapStartDistance(std::int64_t lane);
    double lapEndDistance(std::int64_t lane);
    std::int64_t timeInLap(std::int64_t lane);
    double distanceInLap(std::int64_t lane);
    double layerDistance(std::int64_t lane);
    std::int64_t layerTime(std::int64_t lane);
    bool isLapStart(std::int64_t lane);
    // Lane k's layer's lap of that number; false without it.
    bool lapNumbered(std::int64_t lane, std::int64_t index, MathLap& lap);

    // The time base's period in seconds: 0 without one, -1 when it is not fixed-rate.
    double timeBasePeriod();
    // The channel a lane names; raises "Invalid argument passed to %0" with `function` for a lane
    // that names none.
    MathChannelTiming channelOf(const MathValue& lane, const ulvo::String& function);

private:
    // The number a reference lane stands for, at lane k's sample.
    void followUniformVariable(MathRegister& reg);
    // Without reading the channel the variable may hold; true when a variable was followed.
    bool followUniformVariableRegister(MathRegister& reg);
    // A uniform register naming one channel, read by index where the channel allows it.
    void readUniformChannel(MathRegister& reg);
    // The same for raw values; false when its lanes are to be read one at a time.
    bool readUniformRawChannel(MathRegister& reg);
    MathValue readChannelLane(const MathValue& value, std::int64_t lane, bool raw);
    // The lap holding lane k's time, the layer selected; false without laps.
    bool laneLap(std::int64_t lane, MathLap& lap);
    MathValue resolveLane(MathValue value, std::int64_t lane);
    MathValue resolveLaneRaw(MathValue value, std::int64_t lane);
    const MathRegister& referencedRegister(const MathValue& value) const;
    MathRegister& nextFree();

    struct LayerFrame
    {
        std::int64_t count = 0;
        std::array<std::int32_t, kMathLanes> layers{};
    };

    std::vector<std::unique_ptr<MathRegister>> m_stack;
    std::size_t m_stackPointer = 0;
    std::vector<LayerFrame> m_layerFrames;
    std::int64_t m_blockLength = 1;
    MathProgram* m_program = nullptr;
    MathChannelAccess* m_channels = nullptr;
    std::int64_t m_blockStartIndex = 0;
    std::int64_t m_blockStartTime = 0;
    bool m_layersUsed = false;
    std::int32_t m_currentLayer = 0;
    std::vector<MathRegister> m_variables;
    std::vector<std::vector<MathRegister>> m_savedVariables;
    std::vector<MathRegister> m_arguments;
    std::vector<double> m_lookupInputs;
    MathLookupTable::Scratch m_lookupScratch;
};

class MathVariableScope
{
public:
    explicit MathVariableScope(MathVM& vm) : m_vm(vm) { vm.saveVariables(); }
    ~MathVariableScope() { m_vm.restoreVariables(); }
    MathVariableScope(const MathVariableScope&) = delete;
    MathVariableScope& operator=(const MathVariableScope&) = delete;

private:
    MathVM& m_vm;
};

} // namespace ryn
