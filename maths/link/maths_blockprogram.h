#pragma once
// A linked program of plain arithmetic on channels read by index, run over a block of up to 2048
// samples at a time: each instruction is one loop over the block, each channel is read once per
// block however often the script names it, constants stay scalars and every operand's type is
// known before the block starts. Programs that need the machine lane by lane (variables, calls,
// layers, integer arithmetic, channels at other rates) get no plan. The results are the
// machine's, bit for bit.
#include "maths_columnread.h"
#include "maths_program.h"
#include "maths_typedsample.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ryn
{

class MathBlockProgram
{
public:
    static constexpr std::int64_t kBlockSamples = 2048;

    // Null when the program must run on the machine. The plan holds on to the program's link.
    static std::unique_ptr<MathBlockProgram> plan(const MathProgram& program);

    // Samples `first` to `first + count - 1` of the time base, at most kBlockSamples; false, with
    // nothing written, when a channel cannot be read by index and the machine must compute them.
    bool run(std::int64_t first, std::int64_t count, TypedSample* out);
    // Channels the last run read from their source's one pass over its records.
    std::size_t channelsReadAsColumns() const { return m_reads ? m_reads->columnsRead() : 0; }

    // A value the plan works on: a buffer of the block, or one number for all samples. Integer
    // operands (truths, integer constants) hold their numbers as reals, as the machine reads them.
    struct Operand
    {
        std::int32_t buffer = -1;
        double constant = 0.0;
        bool integer = false;
    };

    struct Step
    {
        MathOp op = MathOp::None;
        Operand a;
        Operand b;
        std::int32_t target = 0;
    };

private:
    MathBlockProgram() = default;
    // The channel buffers in which a step or the result could tell a signalling NaN from a quiet one.
    std::vector<bool> channelsNeedingExactBits() const;
    bool addInstruction(const MathInstruction& instruction);
    bool addBinary(MathOp op, const Operand& a, const Operand& b);
    bool addUnary(MathOp op, const Operand& x);
    Operand channelOperand(const MathInstruction& instruction);
    Operand temporary(bool integer);
    void runSteps(std::int64_t offset, std::int64_t count);
    void writeResult(std::int64_t count, TypedSample* out) const;

    // The channel operands read, each once per block, into buffers 0 to size - 1.
    std::vector<MathValue> m_channels;
    std::unique_ptr<MathColumnRead> m_reads;
    std::vector<Step> m_steps;
    std::vector<Operand> m_stack;
    std::int32_t m_bufferCount = 0;
    std::vector<double> m_storage;
    std::vector<double*> m_buffers;
    Operand m_result;
};

} // namespace ryn
