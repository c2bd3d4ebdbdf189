/*
 * Compiles formula text into a flat instruction list and runs it on a stack of tagged values to
 * get one double. The parser fills the instructions and the list of referenced items, and execute
 * walks them with a member counter that jumps can redirect. Items are pushed as references and
 * read only when a number is needed, so interp and the extremes can work on the whole item. An
 * item with axes is interpolated between its cells, and engineering reads are reused until a
 * change counter moves. The machine doesn't own the items it points to, so they must outlive the
 * program.
 */
#include "ulvocom_formulaa2lvm.h"

#include "ulvocom_formulaa2lparser.h"
#include "ulvocom_icalibration.h"
#include "ulvocom_metaobject.h"
#include "ulvocom_ort.h"
#include "ulvocom_var_convert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace ulvocom
{
namespace
{

using Symbol = FormulaInstruction::Symbol;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Sizes the fixed position and index arrays, and so bounds the corner loop of interpolateItem to
// 2^5 = 32 cell reads. Code that fills those arrays has to check or clamp its count against this
// first.
constexpr std::uint32_t kMaxAxes = 5;

using UnaryFunction = double (*)(double);

// Functions 0 to 17 but atan2 (6), which takes two arguments.
UnaryFunction unaryFunction(std::uint32_t number)
{
    // The position in the table is the function number, so entries can't be reordered. A null, for
    // 6 or for numbers past the end, sends callFunction on to its switch.
    static constexpr std::array<UnaryFunction, 18> functions{[](double x) { return std::sin(x); },
                                                             [](double x) { return std::cos(x); },
                                                             [](double x) { return std::tan(x); },
                                                             [](double x) { return std::asin(x); },
                                                             [](double x) { return std::acos(x); },
                                                             [](double x) { return std::atan(x); },
                                                             nullptr,
                                                             [](double x) { return std::sinh(x); },
                                                             [](double x) { return std::cosh(x); },
                                                             [](double x) { return std::tanh(x); },
                                                             [](double x) { return std::asinh(x); },
                                                             [](double x) { return std::acosh(x); },
                                                             [](double x) { return std::atanh(x); },
                                                             [](double x) { return std::exp(x); },
                                                             [](double x) { return std::log(x); },
                                                             [](double x) { return std::log10(x); },
                                                             [](double x) { return std::sqrt(x); },
                                                             [](double x) { return std::fabs(x); }};
    return number < functions.size() ? functions[number] : nullptr;
}

double truthOf(bool value)
{
    return value ? 1.0 : 0.0;
}

// Both operands lose their fraction before the operation, and the integer result goes back to
// double, which is exact only up to 2^53 in magnitude.
double bitwise(Symbol op, double left, double right)
{
    const std::int64_t l = detail::trunc64(left);
    const std::int64_t r = detail::trunc64(right);
    switch (op)
    {
    case Symbol::And:
        return static_cast<double>(l & r);
    case Symbol::Xor:
        return static_cast<double>(l ^ r);
    case Symbol::BitOr:
        return static_cast<double>(l | r);
    case Symbol::ShiftLeft:
        // Shifting the unsigned form keeps a negative left operand well defined. The mask keeps
        // the count within 0 to 63, since a shift by 64 or more is undefined; a count of 65 shifts
        // by 1.
        return static_cast<double>(static_cast<std::int64_t>(static_cast<std::uint64_t>(l) << (r & 63)));
    default:
        return static_cast<double>(l >> (r & 63));
    }
}

// Comparisons give 1 or 0, so their results can feed further arithmetic. Symbols not listed here
// fall through to bitwise, whose own default is the right shift, so callers must filter with
// isBinary first.
double arithmetic(Symbol op, double l, double r)
{
    switch (op)
    {
    case Symbol::Plus:
        return l + r;
    case Symbol::Minus:
        return l - r;
    case Symbol::Star:
        return l * r;
    case Symbol::Slash:
        return l / r;
    case Symbol::Percent:
        return std::fmod(l, r);
    case Symbol::LtOp:
        return truthOf(l < r);
    case Symbol::GtOp:
        return truthOf(l > r);
    case Symbol::LeOp:
        return truthOf(l <= r);
    case Symbol::GeOp:
        return truthOf(l >= r);
    case Symbol::EqOp:
        return truthOf(l == r);
    case Symbol::NeOp:
        return truthOf(l != r);
    default:
        return bitwise(op, l, r);
    }
}

// Tests ranges of enumerators, so it depends on their order in Symbol: a symbol inserted between
// these bounds would count as a binary operator.
bool isBinary(Symbol code)
{
    return (code >= Symbol::ShiftRight && code <= Symbol::NeOp) || code == Symbol::And ||
           (code >= Symbol::Minus && code <= Symbol::BitOr);
}

double readCell(const MetaObject& item, const Dimensions& cell, bool raw)
{
    return raw ? item.readValue(cell, nullptr, nullptr).toDouble() : item.readReal(cell).toDouble();
}

// Indices beyond the capacity of Dimensions are dropped, which keeps the copy within bounds.
Dimensions cellOf(const std::uint32_t* indices, std::size_t count)
{
    Dimensions cell;
    cell.resize(static_cast<std::uint32_t>(std::min<std::size_t>(count, Dimensions::kCapacity)));
    for (std::uint32_t i = 0; i < cell.count(); ++i)
        cell[i] = indices[i];
    return cell;
}

} // namespace

FormulaA2LVMException::FormulaA2LVMException(const char* message) : ulvo::Exception(ulvo::fromUtf8(message))
{
}

bool FormulaA2LVM::compile(ICalibration* owner, const std::string& text, ulvo::parsers::Reporter* reporter)
{
    m_owner = owner;
    // Results of the previous program go first, because the parser appends to these lists. Input
    // values stay, and their items are entered again here, ahead of those the parser finds.
    m_instructions.clear();
    m_reads.clear();
    m_referencedItems.clear();
    for (const Value& input : m_inputs)
        if (input.code == Symbol::ObjectReference && input.item())
            addReferencedItem(input.item());
    m_sourceText = text;
    bool compiled = false;
    try
    {
        FormulaA2LParser parser(*this, owner, reporter);
        compiled = parser.parse(m_sourceText);
    }
    catch (...)
    {
        // An exception can leave a half-written program. Without this, a later execute would run
        // it; with an empty list it returns NaN.
        m_instructions.clear();
        throw;
    }
    if (!compiled)
        m_instructions.clear();
    return compiled;
}

void FormulaA2LVM::addReferencedItem(const MetaObject* item)
{
    // Keeps each item once, in order of first appearance, which is the order referencedItem
    // indexes.
    if (std::find(m_referencedItems.begin(), m_referencedItems.end(), item) == m_referencedItems.end())
        m_referencedItems.push_back(item);
}

double FormulaA2LVM::execute()
{
    if (m_instructions.empty())
        return kNaN;
    // A run that ended in an exception leaves its values behind, so the stack is emptied at the
    // start and not at the end.
    m_stack.clear();
    for (m_counter = 0; m_counter < m_instructions.size(); ++m_counter)
        perform(m_instructions[m_counter]);
    return m_stack.empty() ? kNaN : numeric(m_stack.back());
}

void FormulaA2LVM::perform(const Instruction& instruction)
{
    switch (instruction.code)
    {
    case Symbol::Number:
    case Symbol::InputVariable:
    case Symbol::ObjectReference:
        // The instruction itself becomes the stack value. An item or input isn't read here, so a
        // function that needs the item still finds the reference.
        m_stack.push_back(instruction);
        break;
    case Symbol::Negate:
    {
        Value& value = top();
        value = Value::number(-numeric(value));
        break;
    }
    case Symbol::LogicalNot:
    {
        Value& value = top();
        value = Value::number(truthOf(numeric(value) == 0));
        break;
    }
    case Symbol::JumpIfZero:
        // The loop in execute increments the counter after each instruction, so the target is
        // stored less one: operand 7 sets 6, and instruction 7 runs next. Target 0 wraps to the
        // largest unsigned value and back to 0. NaN isn't equal to 0 and so doesn't jump.
        if (numeric(pop()) == 0)
            m_counter = instruction.operand - 1;
        break;
    case Symbol::Jump:
        m_counter = instruction.operand - 1;
        break;
    case Symbol::FunctionCall:
        callFunction(instruction.function(), instruction.argumentCount());
        break;
    default:
        if (isBinary(instruction.code))
            binary(instruction.code);
        break;
    }
}

void FormulaA2LVM::binary(Symbol op)
{
    // Checked for both operands up front, since back and pop_back on an empty vector are
    // undefined.
    if (m_stack.size() < 2)
        throw FormulaA2LVMException("Expected value");
    const Value right = m_stack.back();
    m_stack.pop_back();
    Value& left = m_stack.back();
    const double l = numeric(left);
    double result = 0;
    // Both operands are already on the stack, but the right one is read only if the left doesn't
    // settle the result, so an item there may go unread. NaN counts as true.
    if (op == Symbol::LogicalAnd)
        result = truthOf(l != 0 && numeric(right) != 0);
    else if (op == Symbol::LogicalOr)
        result = truthOf(l != 0 || numeric(right) != 0);
    else
        result = arithmetic(op, l, numeric(right));
    left = Value::number(result);
}

// Arguments lie on the stack in written order, the last on top, and the result replaces the first.
// Only interp uses the count; the others take a fixed number of values.
void FormulaA2LVM::callFunction(std::uint32_t function, std::uint32_t count)
{
    if (m_stack.empty())
        throw FormulaA2LVMException("Expected value");
    if (const UnaryFunction f = unaryFunction(function))
    {
        Value& value = top();
        value = Value::number(f(numeric(value)));
        return;
    }
    switch (function)
    {
    case 6:
    {
        // For atan2(y, x) the top is x, and y lies below it.
        const double x = numeric(pop());
        Value& value = top();
        value = Value::number(std::atan2(numeric(value), x));
        break;
    }
    case 18:
    {
        const Value exponent = pop();
        Value& value = top();
        const double base = numeric(value);
        value = Value::number(std::pow(base, numeric(exponent)));
        break;
    }
    case 19:
    case 20:
    {
        // Function 19 reads an item's raw value and 20 its engineering value. A plain number comes
        // through both unchanged.
        Value& value = top();
        value = Value::number(numeric(value, function == 19));
        break;
    }
    case 21:
    case 22:
    {
        Value& value = top();
        value = Value::number(extreme(value, function == 22));
        break;
    }
    case 23:
    {
        Value& value = top();
        const std::int32_t k = detail::trunc32(numeric(value));
        // The index counts from 0. The input replaces the index as it stands, so it may still be
        // an item reference for an enclosing function. Out of range it turns Undefined, which
        // reads as 0 in arithmetic but makes itemOf throw.
        if (k >= 0 && static_cast<std::size_t>(k) < m_inputs.size())
            value = m_inputs[static_cast<std::size_t>(k)];
        else
            value.code = Symbol::Undefined;
        break;
    }
    case 24:
        interp(count);
        break;
    default:
        break;
    }
}

void FormulaA2LVM::interp(std::uint32_t count)
{
    if (count < 2)
        throw FormulaA2LVMException("Too few arguments for interp");
    // The count includes the item itself, so a count of 3 means two positions. Checking the limit
    // before the pops protects the fixed array.
    const std::uint32_t axes = count - 1;
    if (axes > kMaxAxes)
        throw FormulaA2LVMException("Too many arguments for interp");
    double positions[kMaxAxes] = {};
    // The last position is on top, so filling runs backwards: for item, a, b the first pop stores
    // b in positions[1] and the next a in positions[0]. The item is then left on top.
    for (std::uint32_t i = axes; i-- > 0;)
        positions[i] = numeric(pop());
    Value& value = top();
    value = Value::number(interpolateItem(itemOf(value), positions, axes, false));
}

FormulaA2LVM::Value& FormulaA2LVM::top()
{
    if (m_stack.empty())
        throw FormulaA2LVMException("Expected value");
    return m_stack.back();
}

FormulaA2LVM::Value FormulaA2LVM::pop()
{
    // Copied before the pop, because top returns a reference into the stack.
    const Value value = top();
    m_stack.pop_back();
    return value;
}

const FormulaA2LVM::Value& FormulaA2LVM::resolved(const Value& value) const
{
    const Value* current = &value;
    // Inputs that lead back to each other would never end; a chain longer than the inputs does.
    for (std::size_t steps = 0; current->code == Symbol::InputVariable; ++steps)
    {
        // With two inputs that point at each other, steps 0 to 2 pass and step 3 throws.
        if (current->index() >= m_inputs.size() || steps > m_inputs.size())
            throw FormulaA2LVMException("Input variable index out of range");
        current = &m_inputs[current->index()];
    }
    return *current;
}

double FormulaA2LVM::slowNumeric(const Value& value, bool raw) const
{
    const Value& target = resolved(value);
    if (target.code == Symbol::Number)
        return target.numberValue();
    // An Undefined value ends here and reads as 0.
    if (target.code != Symbol::ObjectReference)
        return 0;
    return itemValue(itemOf(target), raw);
}

// Raw reads bypass the cache, which holds engineering values only, one slot per item.
double FormulaA2LVM::itemValue(const MetaObject& item, bool raw) const
{
    const ICalibration* calibration = item.currentCalibration();
    const Ort* definition = item.owner();
    // Without a calibration to tell of changes nothing is kept.
    if (raw || !calibration)
        return readItem(item, raw);
    // Both counters are taken before the read. Should the item change meanwhile, the slot keeps
    // the older count and the next call reads again.
    const std::uint32_t calibrationCounter = calibration->changeCounter();
    const std::uint32_t definitionCounter = definition ? definition->changeCount() : 0;
    CachedRead* slot = nullptr;
    for (CachedRead& read : m_reads)
        if (read.item == &item)
            slot = &read;
    if (slot && slot->calibration == calibration && slot->calibrationCounter == calibrationCounter &&
        slot->definitionCounter == definitionCounter)
        return slot->value;
    const double value = readItem(item, false);
    if (!slot)
        slot = &m_reads.emplace_back();
    *slot = {&item, calibration, calibrationCounter, definitionCounter, value};
    return value;
}

double FormulaA2LVM::readItem(const MetaObject& item, bool raw) const
{
    const std::uint32_t axes = item.dimensionCount();
    if (axes == 0)
        return readCell(item, Dimensions(), raw);
    double positions[kMaxAxes] = {};
    // The clamp only protects the array. The full axis count still goes to interpolateItem, which
    // throws for more than 5.
    for (std::uint32_t i = 0; i < std::min(axes, kMaxAxes); ++i)
    {
        // The axis item's own current value is the position, so a map read as a number gives its
        // value at the present operating point. A null axis counts as position 0.
        const MetaObject* axis = item.dimension(i);
        positions[i] = axis ? axis->readReal(Dimensions()).toDouble() : 0;
    }
    return interpolateItem(item, positions, axes, raw);
}

const MetaObject& FormulaA2LVM::itemOf(const Value& value) const
{
    const Value& target = resolved(value);
    if (target.code != Symbol::ObjectReference || !target.item())
        throw FormulaA2LVMException("Object reference is null");
    return *target.item();
}

double FormulaA2LVM::extreme(const Value& value, bool largest) const
{
    const Value& target = resolved(value);
    if (target.code == Symbol::Number)
        return target.numberValue();
    if (target.code != Symbol::ObjectReference)
        return 0;
    const MetaObject& item = itemOf(target);
    // This read without indices seeds the result, and is the answer for an item with no axes or
    // with an empty one. A NaN seed stays, since comparisons with it are false; a later NaN cell
    // is passed over.
    double result = readCell(item, Dimensions(), false);
    const std::uint32_t axes = std::min(item.dimensionCount(), Dimensions::kCapacity);
    std::uint32_t sizes[Dimensions::kCapacity] = {};
    for (std::uint32_t i = 0; i < axes; ++i)
    {
        const MetaObject* axis = item.dimension(i);
        sizes[i] = axis ? axis->cellCount() : 0;
        if (sizes[i] == 0)
            return result;
    }
    std::uint32_t indices[Dimensions::kCapacity] = {};
    while (axes > 0)
    {
        const double v = readCell(item, cellOf(indices, axes), false);
        if (largest ? v > result : v < result)
            result = v;
        // The last axis moves fastest.
        std::uint32_t i = axes;
        // Counts like an odometer: sizes 2 and 3 give (0,0), (0,1), (0,2), (1,0) and so on. After
        // (1,2) both indices wrap, i reaches 0 and the loop ends.
        while (i > 0 && ++indices[i - 1] == sizes[i - 1])
            indices[--i] = 0;
        if (i == 0)
            break;
    }
    return result;
}

// Walks neighbouring breakpoints until x lies on one or between two. With breakpoints 10, 20, 40
// and x = 25 the second pair gives 1 + 5/20 = 1.25. The strict comparisons skip equal neighbours,
// so the division has no zero divisor; on duplicates the first index wins.
double axisFraction(const MetaObject* axis, double x)
{
    const std::uint32_t count = axis ? axis->cellCount() : 0;
    if (count == 0)
        return 0;
    const auto breakpoint = [axis](std::uint32_t j)
    { return axis->readReal(Dimensions::single(j)).toDouble(); };
    const double first = breakpoint(0);
    double p = first;
    int rising = 0;
    int falling = 0;
    for (std::uint32_t j = 1; j < count; ++j)
    {
        const double q = breakpoint(j);
        rising += q > p;
        falling += q < p;
        const double before = j - 1;
        if (x == p)
            return before;
        if (x == q)
            return j;
        if (p < x && x < q)
            return before + (x - p) / (q - p);
        if (q < x && x < p)
            return before + (p - x) / (p - q);
        p = q;
    }
    const double last = count - 1;
    // Reached when x matched no pair; the majority of steps decides the direction, and x is held
    // at an end without extrapolation. On 10, 20, 40 an x of 5 gives 0 and 50 gives 2; on 40, 20,
    // 10 it is the reverse. A NaN position gives the last index.
    if (falling > rising)
        return x > first ? 0 : last;
    return x < first ? 0 : last;
}

double interpolateItem(const MetaObject& item, const double* positions, std::size_t count, bool raw)
{
    if (count == 0)
        throw std::domain_error("Too few arguments for interp");
    if (count > kMaxAxes)
        throw std::domain_error("Too many arguments for interp");
    std::uint32_t whole[kMaxAxes] = {};
    double fraction[kMaxAxes] = {};
    std::uint32_t sizes[kMaxAxes] = {};
    for (std::size_t i = 0; i < count; ++i)
    {
        const MetaObject* axis = item.dimension(static_cast<std::uint32_t>(i));
        // A missing axis counts as a single cell at index 0. An axis without cells gets size 0, so
        // no corner is inside and the result is 0.
        sizes[i] = axis ? axis->cellCount() : 1;
        const double f = axisFraction(axis, positions[i]);
        whole[i] = static_cast<std::uint32_t>(f);
        fraction[i] = f - whole[i];
    }
    double sum = 0;
    // Each bit of corner picks the lower or upper neighbour on one axis. For fractional indices
    // 1.25 and 0.5 the corners 0 to 3 weigh 0.375, 0.125, 0.375 and 0.125, which add up to 1.
    for (std::uint32_t corner = 0; corner < (1u << count); ++corner)
    {
        std::uint32_t cell[kMaxAxes] = {};
        double weight = 1;
        bool inside = true;
        for (std::size_t i = 0; i < count; ++i)
        {
            const bool upper = (corner >> i) & 1;
            cell[i] = whole[i] + (upper ? 1 : 0);
            inside = inside && cell[i] < sizes[i];
            weight *= upper ? fraction[i] : 1 - fraction[i];
        }
        // A corner past an axis's last breakpoint only ever has weight 0.
        if (inside)
            sum += weight * readCell(item, cellOf(cell, count), raw);
    }
    return sum;
}

bool compileInto(FormulaHolder& holder, const std::string& text, ICalibration* owner,
                 ulvo::parsers::Reporter* reporter)
{
    // An existing machine is reused, so its input values carry over to the new text.
    if (!holder)
        holder = std::make_unique<FormulaA2LVM>();
    return holder->compile(owner, text, reporter);
}

double evaluate(const FormulaHolder& holder)
{
    // Exceptions from execute pass through to the caller; NaN stands only for a missing program or
    // result, or a computed NaN.
    return holder ? holder->execute() : kNaN;
}

void release(FormulaHolder& holder)
{
    // Input values go with the machine, so a later compileInto starts without them.
    holder.reset();
}

std::size_t referencedItemCount(const FormulaHolder& holder)
{
    return holder ? holder->referencedItems().size() : 0;
}

const MetaObject* referencedItem(const FormulaHolder& holder, std::size_t index)
{
    if (!holder || index >= holder->referencedItems().size())
        return nullptr;
    return holder->referencedItems()[index];
}

bool hasProgram(const FormulaHolder& holder)
{
    // Also false after a failed compile, which leaves the machine in place but clears its
    // instructions.
    return holder && !holder->instructions().empty();
}

} // namespace ulvocom
