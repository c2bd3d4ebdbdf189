#pragma once
// Expression trees over one input ($1) that the A2L import derives from the coefficients of
// rational and linear conversions: built, simplified, evaluated and printed in the maths language.
#include "ulvo_string.h"

#include <cstdint>
#include <memory>

namespace A2L
{

class ExprNode
{
public:
    enum Kind : std::int32_t
    {
        Input,
        Constant,
        Multiply,
        Divide,
        Add,
        Subtract,
        Negate,
        Square,
        SquareRoot,
    };

    // The input.
    ExprNode() = default;
    explicit ExprNode(double value) : kind(Constant), value(value) {}
    ExprNode(Kind kind, std::unique_ptr<ExprNode> child) : kind(kind), left(std::move(child)) {}
    ExprNode(Kind kind, std::unique_ptr<ExprNode> left, std::unique_ptr<ExprNode> right)
        : kind(kind), left(std::move(left)), right(std::move(right))
    {
    }

    bool isBinary() const { return kind >= Multiply && kind <= Subtract; }
    bool isUnary() const { return kind >= Negate && kind <= SquareRoot; }
    bool isConstant() const { return kind == Constant; }

    std::int32_t kind = Input;
    std::unique_ptr<ExprNode> left;
    std::unique_ptr<ExprNode> right;
    double value = 0;
};

// Moves the other node's kind, value and children into the node; the other may lie below it.
void replaceWith(ExprNode& node, ExprNode& other);
// std::logic_error "unhandled operator" for a kind outside the list.
double evaluate(const ExprNode& node, double x);
ulvo::String print(const ExprNode& node);
void simplify(ExprNode& node);

bool isNegative(const ExprNode& node);
void negate(ExprNode& node);
// Multiplies the subtree by the factor where that is cheap; false when it was left alone.
bool scale(ExprNode& node, double factor);

} // namespace A2L
