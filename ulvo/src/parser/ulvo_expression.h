#pragma once
// Conversion texts of ECU values: four operators, parentheses, decimal and "$" hexadecimal
// numbers, "mult" for multiplication, and names that all stand for the one input value.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ulvo
{

// Operator-precedence evaluation over an operand stack and an operator stack.
class ExpressionEvaluator
{
public:
    // Operators waiting on the stack at once; deeper nesting fails instead of growing without bound.
    static constexpr std::size_t maxDepth = 256;

    explicit ExpressionEvaluator(double input) : m_input(input) {}

    // False, with `result` 0, for any text that is not one well-formed expression.
    bool evaluate(const char* expression, double& result);

private:
    enum Operator : std::int32_t
    {
        Negate,
        Add,
        Subtract,
        Multiply,
        Divide,
        OpenParen,
        CloseParen
    };

    bool readAndApply(const char*& cursor);
    bool pushOperand(double value);
    bool pushOperator(Operator op);
    bool apply(Operator op);

    std::vector<double> m_operands;
    std::vector<Operator> m_operators;
    bool m_afterOperand = false;
    double m_input;
};

// Evaluates `expression` with every name standing for `input`. On failure returns false and sets
// `result` to 0.0; nothing is thrown.
bool evaluateExpression(double input, double& result, const char* expression);

} // namespace ulvo
