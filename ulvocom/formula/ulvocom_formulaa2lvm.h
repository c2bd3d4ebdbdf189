#pragma once
// A formula of the A2L formula language with references to definition items, compiled into a flat
// postfix instruction list, and the stack machine that evaluates it against the items' current
// values.
#include "ulvo_a2lformula.h"
#include "ulvo_exception.h"
#include "ulvo_parser_diagnostic.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ulvocom
{

class ICalibration;
class MetaObject;

// One instruction, and equally one value of the evaluation stack: a symbol as operation code or
// kind, and an 8-byte operand whose meaning the code gives.
struct FormulaInstruction
{
    using Symbol = ulvo::parsers::lang_formula_a2l::Symbol;

    Symbol code = Symbol::Undefined;
    std::uint64_t operand = 0;

    static FormulaInstruction number(double value)
    {
        return {Symbol::Number, std::bit_cast<std::uint64_t>(value)};
    }
    static FormulaInstruction input(std::uint32_t index) { return {Symbol::InputVariable, index}; }
    static FormulaInstruction reference(const MetaObject* item)
    {
        return {Symbol::ObjectReference, reinterpret_cast<std::uintptr_t>(item)};
    }
    static FormulaInstruction call(std::uint32_t function, std::uint32_t count)
    {
        return {Symbol::FunctionCall, function | (std::uint64_t{count} << 32)};
    }

    double numberValue() const { return std::bit_cast<double>(operand); }
    std::uint32_t index() const { return static_cast<std::uint32_t>(operand); }
    MetaObject* item() const { return reinterpret_cast<MetaObject*>(static_cast<std::uintptr_t>(operand)); }
    std::uint32_t function() const { return static_cast<std::uint32_t>(operand); }
    std::uint32_t argumentCount() const { return static_cast<std::uint32_t>(operand >> 32); }
    bool operator==(const FormulaInstruction&) const = default;
};

class FormulaA2LVMException : public ulvo::Exception
{
public:
    explicit FormulaA2LVMException(const char* message);
};

class FormulaA2LVM
{
public:
    using Instruction = FormulaInstruction;
    using Value = FormulaInstruction;

    // Compiles UTF-8 text for the owner, which resolves item names and system constants. True
    // when the expression parsed and nothing was reported; otherwise the instructions are
    // cleared. A null reporter collects and drops.
    bool compile(ICalibration* owner, const std::string& text, ulvo::parsers::Reporter* reporter);
    // The formula's value; a quiet NaN without instructions or with nothing left on the stack.
    double execute();

    const std::vector<Instruction>& instructions() const { return m_instructions; }
    const std::vector<const MetaObject*>& referencedItems() const { return m_referencedItems; }
    const std::string& sourceText() const { return m_sourceText; }
    ICalibration* owner() const { return m_owner; }
    // The values of X1, X2 ...; kept across compilations.
    const std::vector<Value>& inputValues() const { return m_inputs; }
    void setInputValues(std::vector<Value> values) { m_inputs = std::move(values); }

private:
    friend class FormulaA2LParser;

    std::size_t emit(const Instruction& instruction)
    {
        m_instructions.push_back(instruction);
        return m_instructions.size() - 1;
    }
    void addReferencedItem(const MetaObject* item);

    // An item's engineering value as last read, kept while its calibration and definition report
    // no change, so that formulas evaluated again and again read each item once per change.
    struct CachedRead
    {
        const MetaObject* item = nullptr;
        const ICalibration* calibration = nullptr;
        std::uint32_t calibrationCounter = 0;
        std::uint32_t definitionCounter = 0;
        double value = 0;
    };

    void perform(const Instruction& instruction);
    void binary(Instruction::Symbol op);
    void callFunction(std::uint32_t function, std::uint32_t count);
    void interp(std::uint32_t count);
    Value& top();
    Value pop();
    // Follows input indirections.
    const Value& resolved(const Value& value) const;
    double numeric(const Value& value, bool raw = false) const
    {
        if (value.code == Instruction::Symbol::Number) [[likely]]
            return value.numberValue();
        return slowNumeric(value, raw);
    }
    double slowNumeric(const Value& value, bool raw) const;
    double itemValue(const MetaObject& item, bool raw) const;
    double readItem(const MetaObject& item, bool raw) const;
    const MetaObject& itemOf(const Value& value) const;
    double extreme(const Value& value, bool largest) const;

    ICalibration* m_owner = nullptr;
    std::vector<Instruction> m_instructions;
    std::vector<Value> m_inputs;
    std::vector<const MetaObject*> m_referencedItems;
    std::string m_sourceText;
    std::vector<Value> m_stack;
    mutable std::vector<CachedRead> m_reads;
    std::uint64_t m_counter = 0;
};

// Interpolation of an item over its axes at positions on them (engineering or raw cell values).
// Throws std::domain_error for 0 or more than 5 positions.
double interpolateItem(const MetaObject& item, const double* positions, std::size_t count, bool raw);
// The fractional index of a position on an item's axis (none gives 0).
double axisFraction(const MetaObject* axis, double position);

// Operations on the single owning pointer that holders keep.
using FormulaHolder = std::unique_ptr<FormulaA2LVM>;
bool compileInto(FormulaHolder& holder, const std::string& text, ICalibration* owner,
                 ulvo::parsers::Reporter* reporter);
double evaluate(const FormulaHolder& holder);
void release(FormulaHolder& holder);
std::size_t referencedItemCount(const FormulaHolder& holder);
const MetaObject* referencedItem(const FormulaHolder& holder, std::size_t index);
bool hasProgram(const FormulaHolder& holder);

} // namespace ulvocom
