#include "maths_blockprogram.h"

#include "maths_convert.h"
#include "maths_linker.h"
#include "maths_vm.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>

namespace ryn
{

namespace
{

// Steps run over slices of the block this long, so that their buffers stay in the first cache.
constexpr std::int64_t kBlockSlice = 256;
// Buffers start at different offsets within 4 KiB pages, so that a step's loads and stores at the
// same index never alias in the cache's view.
constexpr std::int64_t kBlockBufferStride = MathBlockProgram::kBlockSamples + 40;
constexpr std::uint8_t kBlockSampleReal = 72;
constexpr std::uint8_t kBlockSampleInt = 136;

using BlockOperand = MathBlockProgram::Operand;

// castBool's truth of one number: an integer is true unless 0, a real unless below 1 in size.
inline double blockTruth(double x, bool integer)
{
    return (integer ? x != 0.0 : !(std::fabs(x) < 1.0)) ? 1.0 : 0.0;
}

double blockPower(double a, double b)
{
    return std::pow(a, b);
}

double blockModulo(double a, double b)
{
    return std::fmod(a, b);
}

// out = fn(a, b) over the slice, a scalar operand held in a register.
template<class Fn>
void blockBinaryLoop(Fn fn, const double* a, double ca, const double* b, double cb, double* out,
                     std::int64_t n)
{
    if (a && b)
        for (std::int64_t k = 0; k < n; ++k)
            out[k] = fn(a[k], b[k]);
    else if (a)
        for (std::int64_t k = 0; k < n; ++k)
            out[k] = fn(a[k], cb);
    else
        for (std::int64_t k = 0; k < n; ++k)
            out[k] = fn(ca, b[k]);
}

template<class Compare>
auto blockComparing(Compare compare)
{
    return [compare](double a, double b) { return compare(a, b) ? 1.0 : 0.0; };
}

// The operation of a step on two numbers; the constant folding at plan time uses it too.
template<class Visit>
bool visitBlockOperation(MathOp op, bool aInteger, bool bInteger, Visit&& visit)
{
    switch (op)
    {
    case MathOp::Add:
        visit([](double a, double b) { return a + b; });
        return true;
    case MathOp::Subtract:
        visit([](double a, double b) { return a - b; });
        return true;
    case MathOp::Multiply:
        visit([](double a, double b) { return a * b; });
        return true;
    case MathOp::Divide:
        visit([](double a, double b) { return mathDivide(a, b); });
        return true;
    case MathOp::Power:
        visit(&blockPower);
        return true;
    case MathOp::Modulo:
        visit(&blockModulo);
        return true;
    case MathOp::Equal:
        visit(blockComparing(std::equal_to<double>()));
        return true;
    case MathOp::NotEqual:
        visit(blockComparing(std::not_equal_to<double>()));
        return true;
    case MathOp::Greater:
        visit(blockComparing(std::greater<double>()));
        return true;
    case MathOp::Less:
        visit(blockComparing(std::less<double>()));
        return true;
    case MathOp::GreaterEqual:
        visit(blockComparing(std::greater_equal<double>()));
        return true;
    case MathOp::LessEqual:
        visit(blockComparing(std::less_equal<double>()));
        return true;
    case MathOp::And:
        visit([aInteger, bInteger](double a, double b)
              { return blockTruth(a, aInteger) != 0.0 && blockTruth(b, bInteger) != 0.0 ? 1.0 : 0.0; });
        return true;
    case MathOp::Or:
        visit([aInteger, bInteger](double a, double b)
              { return blockTruth(a, aInteger) != 0.0 || blockTruth(b, bInteger) != 0.0 ? 1.0 : 0.0; });
        return true;
    case MathOp::Not:
        visit([aInteger](double a, double) { return 1.0 - blockTruth(a, aInteger); });
        return true;
    case MathOp::Negate:
        // An integer negates to an integer: 0 stays +0.
        if (aInteger)
            visit([](double a, double) { return 0.0 - a; });
        else
            visit([](double a, double) { return -a; });
        return true;
    default:
        return false;
    }
}

bool blockResultIsInteger(MathOp op)
{
    switch (op)
    {
    case MathOp::Equal:
    case MathOp::NotEqual:
    case MathOp::Greater:
    case MathOp::Less:
    case MathOp::GreaterEqual:
    case MathOp::LessEqual:
    case MathOp::And:
    case MathOp::Or:
    case MathOp::Not:
        return true;
    default:
        return false;
    }
}

// The machine's handler for the kind is bound, so that the plan computes what the machine would.
bool blockHandlerIsPlain(const MathInstruction& instruction)
{
    return instruction.handler == MathVM::handlerFor(instruction.kind);
}

// Whether a step gives the same bits for a signalling NaN operand as for the quiet one a
// reader's multiply by 1 makes of it: arithmetic quiets either the same way, comparisons and
// truths only ask whether it is a number. Negation flips the sign bit alone, and the C library's
// powers and remainders tell the two apart.
bool blockStepQuietsNaNs(MathOp op)
{
    switch (op)
    {
    case MathOp::Add:
    case MathOp::Subtract:
    case MathOp::Multiply:
    case MathOp::Divide:
    case MathOp::Equal:
    case MathOp::NotEqual:
    case MathOp::Greater:
    case MathOp::Less:
    case MathOp::GreaterEqual:
    case MathOp::LessEqual:
    case MathOp::And:
    case MathOp::Or:
    case MathOp::Not:
        return true;
    default:
        return false;
    }
}

BlockOperand blockConstant(double value, bool integer)
{
    BlockOperand operand;
    operand.constant = value;
    operand.integer = integer;
    return operand;
}

// Samples of one type: eight at a time as nine whole words stored straight into place, the type
// byte and payload of each shifted into them, so that no store straddles a sample.
template<class Payload>
void writeBlockSamples(std::uint8_t type, Payload payload, std::int64_t count, TypedSample* out)
{
    static_assert(sizeof(TypedSample) == 9 && std::endian::native == std::endian::little);
    const std::uint64_t t = type;
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    const auto put = [](unsigned char* at, std::uint64_t word) { std::memcpy(at, &word, sizeof word); };
    std::int64_t k = 0;
    for (; k + 8 <= count; k += 8, bytes += 72)
    {
        std::uint64_t p[8];
        for (int i = 0; i < 8; ++i)
            p[i] = payload(k + i);
        put(bytes, t | p[0] << 8);
        put(bytes + 8, p[0] >> 56 | t << 8 | p[1] << 16);
        put(bytes + 16, p[1] >> 48 | t << 16 | p[2] << 24);
        put(bytes + 24, p[2] >> 40 | t << 24 | p[3] << 32);
        put(bytes + 32, p[3] >> 32 | t << 32 | p[4] << 40);
        put(bytes + 40, p[4] >> 24 | t << 40 | p[5] << 48);
        put(bytes + 48, p[5] >> 16 | t << 48 | p[6] << 56);
        put(bytes + 56, p[6] >> 8 | t << 56);
        put(bytes + 64, p[7]);
    }
    for (; k < count; ++k)
        out[k] = TypedSample(type, payload(k));
}

} // namespace

std::unique_ptr<MathBlockProgram> MathBlockProgram::plan(const MathProgram& program)
{
    MathChannelLink* link = mathChannelLink(program);
    if (!program.isLinked() || !link || !link->hasTimeBase() || program.usesLayers() ||
        !program.variableNames().empty() || link->layerCount() != 1)
        return nullptr;
    std::unique_ptr<MathBlockProgram> plan(new MathBlockProgram());
    // Channel buffers come first, so that temporaries can be numbered after them.
    for (const MathInstruction& instruction : program.instructions())
        if (instruction.kind == MathOp::Channel || instruction.kind == MathOp::ChannelRef)
            plan->channelOperand(instruction);
    plan->m_bufferCount = static_cast<std::int32_t>(plan->m_channels.size());
    for (const MathInstruction& instruction : program.instructions())
    {
        if (instruction.kind == MathOp::EndOfProgram)
            break;
        if (!plan->addInstruction(instruction))
            return nullptr;
    }
    // The last value must be one the samples can carry exactly: a real, or a truth.
    if (plan->m_stack.size() != 1 || (plan->m_stack.back().buffer < 0 && plan->m_stack.back().integer))
        return nullptr;
    plan->m_result = plan->m_stack.back();
    plan->m_reads =
        std::make_unique<MathColumnRead>(*link, plan->m_channels, plan->channelsNeedingExactBits());
    plan->m_storage.assign(static_cast<std::size_t>(plan->m_bufferCount * kBlockBufferStride), 0.0);
    for (std::int32_t i = 0; i < plan->m_bufferCount; ++i)
        plan->m_buffers.push_back(plan->m_storage.data() + i * kBlockBufferStride);
    return plan;
}

std::vector<bool> MathBlockProgram::channelsNeedingExactBits() const
{
    std::vector<bool> exact(m_channels.size(), false);
    const auto mark = [&exact](const Operand& operand)
    {
        if (operand.buffer >= 0 && static_cast<std::size_t>(operand.buffer) < exact.size())
            exact[static_cast<std::size_t>(operand.buffer)] = true;
    };
    for (const Step& step : m_steps)
        if (!blockStepQuietsNaNs(step.op))
        {
            mark(step.a);
            mark(step.b);
        }
    // The result leaves with its bits as they are.
    mark(m_result);
    return exact;
}

bool MathBlockProgram::addInstruction(const MathInstruction& instruction)
{
    if (!blockHandlerIsPlain(instruction))
        return false;
    const MathOp kind = instruction.kind;
    switch (kind)
    {
    case MathOp::Real:
        m_stack.push_back(blockConstant(instruction.constant(), false));
        return true;
    case MathOp::Int:
    case MathOp::UInt:
        m_stack.push_back(blockConstant(mathToReal(instruction.operand()), true));
        return true;
    case MathOp::Channel:
    case MathOp::ChannelRef:
        m_stack.push_back(channelOperand(instruction));
        return true;
    case MathOp::MultiplyConst:
    case MathOp::AddConst:
    case MathOp::SubtractFromConst:
    case MathOp::DivideConst:
    {
        if (m_stack.empty())
            return false;
        const Operand x = m_stack.back();
        m_stack.pop_back();
        const MathOp op = kind == MathOp::MultiplyConst ? MathOp::Multiply
                          : kind == MathOp::AddConst    ? MathOp::Add
                          : kind == MathOp::DivideConst ? MathOp::Divide
                                                        : MathOp::Subtract;
        // The constant forms compute c op x.
        return addBinary(op, blockConstant(instruction.constant(), false), x);
    }
    case MathOp::ScaleUnits:
    {
        if (m_stack.empty())
            return false;
        const auto* scale = reinterpret_cast<const double*>(instruction.payload);
        Operand x = m_stack.back();
        if (!scale)
        {
            m_stack.back().integer = false;
            return true;
        }
        m_stack.pop_back();
        if (!addBinary(MathOp::Multiply, x, blockConstant(scale[0], false)))
            return false;
        x = m_stack.back();
        m_stack.pop_back();
        return addBinary(MathOp::Add, x, blockConstant(scale[1], false));
    }
    case MathOp::Negate:
    case MathOp::Not:
    {
        if (m_stack.empty())
            return false;
        const Operand x = m_stack.back();
        m_stack.pop_back();
        return addUnary(kind, x);
    }
    default:
        break;
    }
    const auto code = static_cast<std::int32_t>(kind);
    const bool binary = code >= static_cast<std::int32_t>(MathOp::Add) &&
                        code <= static_cast<std::int32_t>(MathOp::LessEqual);
    if (!binary || m_stack.size() < 2 || !visitBlockOperation(kind, false, false, [](auto) {}))
        return false;
    const Operand b = m_stack.back();
    m_stack.pop_back();
    const Operand a = m_stack.back();
    m_stack.pop_back();
    // Integer operands of Modulo take the integer rules.
    if (kind == MathOp::Modulo && (a.integer || b.integer))
        return false;
    return addBinary(kind, a, b);
}

MathBlockProgram::Operand MathBlockProgram::channelOperand(const MathInstruction& instruction)
{
    const MathValue reference = instruction.operand();
    std::size_t index = 0;
    while (index < m_channels.size() &&
           !(m_channels[index].tag == reference.tag && m_channels[index].payload == reference.payload))
        ++index;
    if (index == m_channels.size())
        m_channels.push_back(reference);
    Operand operand;
    operand.buffer = static_cast<std::int32_t>(index);
    return operand;
}

MathBlockProgram::Operand MathBlockProgram::temporary(bool integer)
{
    // One temporary per stack depth: an operation's result takes the place of its first operand.
    Operand operand;
    operand.buffer = static_cast<std::int32_t>(m_channels.size() + m_stack.size());
    operand.integer = integer;
    m_bufferCount = std::max(m_bufferCount, operand.buffer + 1);
    return operand;
}

bool MathBlockProgram::addUnary(MathOp op, const Operand& x)
{
    // Negating an integer constant takes the integer rules; a truth negates exactly as a real.
    if (op == MathOp::Negate && x.integer && x.buffer < 0)
        return false;
    const bool integer = op == MathOp::Negate ? x.integer : true;
    if (x.buffer < 0)
    {
        double value = 0.0;
        visitBlockOperation(op, x.integer, false, [&](auto fn) { value = fn(x.constant, 0.0); });
        m_stack.push_back(blockConstant(value, integer));
        return true;
    }
    Step step;
    step.op = op;
    step.a = x;
    step.b = blockConstant(0.0, false);
    step.target = temporary(integer).buffer;
    m_steps.push_back(step);
    Operand result;
    result.buffer = step.target;
    result.integer = integer;
    m_stack.push_back(result);
    return true;
}

bool MathBlockProgram::addBinary(MathOp op, const Operand& a, const Operand& b)
{
    const bool integer = blockResultIsInteger(op);
    if (a.buffer < 0 && b.buffer < 0)
    {
        double value = 0.0;
        visitBlockOperation(op, a.integer, b.integer, [&](auto fn) { value = fn(a.constant, b.constant); });
        m_stack.push_back(blockConstant(value, integer));
        return true;
    }
    Step step;
    step.op = op;
    step.a = a;
    step.b = b;
    step.target = temporary(integer).buffer;
    m_steps.push_back(step);
    Operand result;
    result.buffer = step.target;
    result.integer = integer;
    m_stack.push_back(result);
    return true;
}

bool MathBlockProgram::run(std::int64_t first, std::int64_t count, TypedSample* out)
{
    if (count <= 0 || count > kBlockSamples)
        return false;
    if (!m_reads->read(first, count, m_buffers.data()))
        return false;
    for (std::int64_t offset = 0; offset < count; offset += kBlockSlice)
    {
        const std::int64_t n = std::min(kBlockSlice, count - offset);
        m_reads->finish(offset, n, m_buffers.data());
        runSteps(offset, n);
    }
    writeResult(count, out);
    return true;
}

void MathBlockProgram::runSteps(std::int64_t offset, std::int64_t count)
{
    for (const Step& step : m_steps)
    {
        const double* a = step.a.buffer < 0 ? nullptr : m_buffers[step.a.buffer] + offset;
        const double* b = step.b.buffer < 0 ? nullptr : m_buffers[step.b.buffer] + offset;
        double* target = m_buffers[step.target] + offset;
        visitBlockOperation(step.op, step.a.integer, step.b.integer,
                            [&](auto fn)
                            { blockBinaryLoop(fn, a, step.a.constant, b, step.b.constant, target, count); });
    }
}

void MathBlockProgram::writeResult(std::int64_t count, TypedSample* out) const
{
    if (m_result.buffer < 0)
    {
        const TypedSample sample(kBlockSampleReal, std::bit_cast<std::uint64_t>(m_result.constant));
        std::fill_n(out, count, sample);
        return;
    }
    const double* values = m_buffers[m_result.buffer];
    if (m_result.integer)
        writeBlockSamples(
            kBlockSampleInt,
            [values](std::int64_t k)
            { return static_cast<std::uint64_t>(static_cast<std::int64_t>(values[k])); },
            count, out);
    else
        writeBlockSamples(
            kBlockSampleReal, [values](std::int64_t k) { return std::bit_cast<std::uint64_t>(values[k]); },
            count, out);
}

} // namespace ryn
