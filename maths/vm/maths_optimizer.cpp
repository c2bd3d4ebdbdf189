/*
 * Walks the instructions once in run order while keeping a model of the machine's value stack,
 * where each entry records whether one constant push made it. An operation whose operands are all
 * constant is run on a real machine and replaced by a push of its result. Arithmetic with one
 * constant operand takes that constant into its own payload, and the push is removed. Both edits
 * shorten the list under the walk, so they also move the current position back. The new push
 * counts as constant, so 2 * 3 + 4 folds in two steps to one push of 10.
 */
#include "maths_optimizer.h"

#include "maths_program.h"
#include "maths_vm.h"
#include "ulvo_stringarg.h"

#include <cmath>

namespace ryn
{

namespace
{

// One value the machine would hold on its stack at this point of the walk.
struct OptimizerEntry
{
    bool constant = false;
    std::size_t index = 0; // the push that made a constant entry
};

bool isOptimizerConstant(MathOp kind)
{
    return kind == MathOp::Int || kind == MathOp::UInt || kind == MathOp::Real;
}

// These ranges match the two-operand ranges in MathProgram::getArity and have to stay in step with
// them.
bool isOptimizerBinary(MathOp kind)
{
    const auto code = static_cast<std::int32_t>(kind);
    return (code >= 6 && code <= 24) || (code >= 38 && code <= 48);
}

// x / c equals x * (1 / c) bit for bit only when both are powers of two.
bool isExactReciprocal(double c)
{
    // frexp gives a fraction from 0.5 up to but not including 1, and exactly 0.5 only for powers
    // of two. 8 is 0.5 * 2^4 and passes, with 0.125 as its reciprocal; 3 gives 0.75 and fails.
    // Subnormal values are refused on both sides.
    int exponent = 0;
    return std::isfinite(c) && c != 0 && std::frexp(std::fabs(c), &exponent) == 0.5 && std::isfinite(1 / c) &&
           std::fpclassify(1 / c) == FP_NORMAL && std::fpclassify(c) == FP_NORMAL;
}

class OptimizerWalk
{
public:
    explicit OptimizerWalk(std::vector<MathInstruction>& instructions) : m_code(instructions) {}

    void run()
    {
        // The size is read anew each time because a step may erase instructions. A step leaves
        // m_current on the last instruction it handled, so the increment lands on the next unread
        // one.
        for (m_current = 0; m_current < m_code.size(); ++m_current)
        {
            const MathOp kind = m_code[m_current].kind;
            if (kind == MathOp::EndOfProgram)
                return;
            step(kind);
        }
    }

private:
    void step(MathOp kind)
    {
        const auto code = static_cast<std::int32_t>(kind);
        if ((code >= 25 && code <= 29) || kind == MathOp::Variable || kind == MathOp::Argument)
            m_stack.push_back({isOptimizerConstant(kind), m_current});
        // Unscaled values are still made Real, so scalings stay unless they fold.
        else if ((code >= 3 && code <= 5) || (code >= 34 && code <= 37))
            unary();
        else if (isOptimizerBinary(kind))
            binary(kind);
        else if (kind == MathOp::Call)
            call();
        else if (kind == MathOp::ScaleUnits)
            unary();
        else if (kind == MathOp::ScaleUnitsByLayer)
            collapse(1);
        else if (kind == MathOp::BeginLayer)
            pop(1);
        else if (kind == MathOp::EndLayer)
            ;
        else if (kind == MathOp::Units)
            throw MathVMException(ulvo::translate("Unresolved Units."));
        else
            throw MathVMException(ulvo::translate("Unhandled Instruction."));
    }

    void unary()
    {
        if (top(0).constant)
            fold(1);
        else
            collapse(1);
    }

    void binary(MathOp kind)
    {
        // The right operand was pushed last, so it is at depth 0 and the left one at depth 1. The
        // rewrites are reached only when at most one side is constant, and they update the stack
        // themselves, hence the empty branches.
        const bool aConstant = top(1).constant;
        const bool bConstant = top(0).constant;
        if (aConstant && bConstant)
            fold(2);
        else if (bConstant && rewriteRightConstant(kind))
            ;
        else if (aConstant && rewriteLeftConstant(kind))
            ;
        else
            collapse(2);
    }

    // x op c: only where the one-operand form computes the same bits.
    bool rewriteRightConstant(MathOp kind)
    {
        const double c = constantOf(top(0).index);
        if (std::isnan(c))
            return false;
        if (kind == MathOp::Multiply)
            return rewrite(top(0).index, MathOp::MultiplyConst, c);
        if (kind == MathOp::Add)
            return rewrite(top(0).index, MathOp::AddConst, c);
        // x - 5 becomes x + -5. For c = 0 the payload is -0, and adding that keeps the sign of a
        // zero x just as subtracting 0 does.
        if (kind == MathOp::Subtract)
            return rewrite(top(0).index, MathOp::AddConst, -c);
        if (kind == MathOp::Divide && isExactReciprocal(c))
            return rewrite(top(0).index, MathOp::MultiplyConst, 1 / c);
        return false;
    }

    bool rewriteLeftConstant(MathOp kind)
    {
        const double c = constantOf(top(1).index);
        // Multiply and Add commute and share the forms used for a right constant. Subtract and
        // Divide need forms that keep the constant on the left: 10 - x becomes SubtractFromConst
        // with 10.
        switch (kind)
        {
        case MathOp::Multiply:
            return rewrite(top(1).index, MathOp::MultiplyConst, c);
        case MathOp::Add:
            return rewrite(top(1).index, MathOp::AddConst, c);
        case MathOp::Subtract:
            return rewrite(top(1).index, MathOp::SubtractFromConst, c);
        case MathOp::Divide:
            return rewrite(top(1).index, MathOp::DivideConst, c);
        default:
            return false;
        }
    }

    bool rewrite(std::size_t constantPush, MathOp form, double c)
    {
        // The operation is filled in before the push is erased, because erasing shifts the
        // elements and invalidates this reference. With the push at 4 and the operation at 8, the
        // operation ends at 7. Deeper stack entries come from earlier instructions, so their
        // indices still hold.
        MathInstruction& operation = m_code[m_current];
        operation.kind = form;
        operation.payload = std::bit_cast<std::uint64_t>(c);
        operation.extra = 0;
        remove(constantPush);
        collapse(2);
        return true;
    }

    // A pure function of constants is called now; one that gives no number stays a call.
    void call()
    {
        const auto operands = static_cast<std::size_t>(MathProgram::getArity(m_code[m_current]));
        const MathFunction* function = MathProgram::calledFunction(m_code[m_current]);
        // A call without an implementation is left alone here. A pure function with no arguments
        // counts as constant, since the loop below finds no operand against it.
        bool constant = function && function->implementation && function->isPure();
        for (std::size_t depth = 0; constant && depth < operands; ++depth)
            constant = top(depth).constant;
        if (constant)
        {
            const MathValue value = evaluate(operands);
            if (value.isNumber())
                return replaceByPush(operands, value);
        }
        collapse(operands);
    }

    // Runs the operands' pushes and the operation on the machine and keeps one push of the result.
    void fold(std::size_t operands)
    {
        const MathValue value = evaluate(operands);
        if (!value.isNumber())
            throw MathVMException(ulvo::translate("Optimizer: unexpected fold of non-const result."));
        replaceByPush(operands, value);
    }

    MathValue evaluate(std::size_t operands)
    {
        // The operands have to be the pushes directly before the operation: for two operands and
        // an operation at 7, the entries must point at 5 and 6. The slice copied below is then
        // complete on its own.
        const std::size_t first = m_current - operands;
        for (std::size_t depth = 0; depth < operands; ++depth)
            if (top(depth).index != m_current - 1 - depth)
                throw MathVMException(ulvo::translate("Optimizer: unexpected fold of non-const expression."));
        MathProgram program;
        program.instructions().assign(m_code.begin() + static_cast<std::ptrdiff_t>(first),
                                      m_code.begin() + static_cast<std::ptrdiff_t>(m_current) + 1);
        // Linking adds the EndOfProgram the slice lacks and binds its handlers. Optimizing here
        // would fold the same slice again and recurse without end.
        program.link(false);
        MathRegister result;
        m_vm.execute(result, program, 1);
        return result.lanes[0];
    }

    void replaceByPush(std::size_t operands, const MathValue& value)
    {
        // The result takes the slot of the first operand and the rest is erased. For pushes at 5
        // and 6 and an operation at 7, the result sits at 5 and m_current returns to 5.
        const std::size_t first = m_current - operands;
        MathInstruction& push = m_code[first];
        push = MathInstruction{};
        // Value tags and push instructions share MathOp, so the tag serves directly as the
        // instruction kind.
        push.kind = value.tag;
        push.payload = value.payload;
        push.extra = value.extra;
        m_code.erase(m_code.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                     m_code.begin() + static_cast<std::ptrdiff_t>(m_current) + 1);
        m_current = first;
        pop(operands);
        m_stack.push_back({true, first});
    }

    double constantOf(std::size_t push) const
    {
        const MathInstruction& instruction = m_code[push];
        return instruction.kind == MathOp::Int
                   ? static_cast<double>(static_cast<std::int64_t>(instruction.payload))
               : instruction.kind == MathOp::UInt ? static_cast<double>(instruction.payload)
                                                  : instruction.constant();
    }

    // Expects an index before m_current, which then still names the same instruction after the
    // shift.
    void remove(std::size_t index)
    {
        m_code.erase(m_code.begin() + static_cast<std::ptrdiff_t>(index));
        --m_current;
    }

    // Takes the operands off and records one result that is known only at run time.
    void collapse(std::size_t operands)
    {
        pop(operands);
        m_stack.push_back({false, m_current});
    }

    void pop(std::size_t operands)
    {
        // Checked first because the unsigned subtraction below would wrap.
        if (m_stack.size() < operands)
            throw MathVMException(ulvo::translate("Optimizer internal error"));
        m_stack.resize(m_stack.size() - operands);
    }

    const OptimizerEntry& top(std::size_t depth) const
    {
        if (m_stack.size() <= depth)
            throw MathVMException(ulvo::translate("Optimizer internal error"));
        return m_stack[m_stack.size() - 1 - depth];
    }

    std::vector<MathInstruction>& m_code;
    std::vector<OptimizerEntry> m_stack;
    std::size_t m_current = 0;
    MathVM m_vm;
};

} // namespace

void MathOptimizer::optimize(std::vector<MathInstruction>& instructions)
{
    OptimizerWalk(instructions).run();
}

} // namespace ryn
