/*
 * Rewrites, evaluates and prints expression trees over one input, changing nodes in place.
 * simplify() works from the leaves up: it folds unary nodes itself and sends binary ones through a
 * fixed sequence of steps, which calls simplify() again after larger rewrites. Nearly every
 * rewrite ends in replaceWith(), which can lift a subtree into the node that owns it; references
 * to the replaced children dangle afterwards. evaluate() doubles as the constant folder. A unary
 * node must have its left child and a binary node both, since they are followed without a null
 * check.
 */
#include "a2l_expr_node.h"

#include "a2l_terminal.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace A2L
{
namespace
{

// Leaves the node with its old kind but without children, so the caller must overwrite it at once,
// as negate() does through replaceWith().
std::unique_ptr<ExprNode> takeA2lExpr(ExprNode& node)
{
    auto taken = std::make_unique<ExprNode>();
    replaceWith(*taken, node);
    return taken;
}

std::string a2lConstantText(double value)
{
    // NaN and infinities get fixed words before the number formatter is reached; folding a
    // division such as 1 / 0 can put them into a tree.
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    return shortestRealText(value);
}

const char* a2lOperatorText(std::int32_t kind)
{
    switch (kind)
    {
    case ExprNode::Multiply:
        return " * ";
    case ExprNode::Divide:
        return " / ";
    case ExprNode::Add:
        return " + ";
    case ExprNode::Subtract:
        return " - ";
    default:
        throw std::logic_error("unhandled operator");
    }
}

// Declared ahead because printing an operand and printing a node call each other.
void printA2lExpr(const ExprNode& node, std::string& out);

// Parenthesises every binary operand except a product under a sum, a difference or another
// product. So a * b + c prints bare, while (a + b) + c and (a * b) / c keep their parentheses,
// which preserves the tree's grouping without any precedence table.
void printA2lOperand(const ExprNode& parent, const ExprNode& operand, std::string& out)
{
    const bool productInSum = operand.kind == ExprNode::Multiply &&
                              (parent.kind == ExprNode::Add || parent.kind == ExprNode::Subtract ||
                               parent.kind == ExprNode::Multiply);
    const bool parenthesised = operand.isBinary() && !productInSum;
    if (parenthesised)
        out += '(';
    printA2lExpr(operand, out);
    if (parenthesised)
        out += ')';
}

void printA2lExpr(const ExprNode& node, std::string& out)
{
    switch (node.kind)
    {
    case ExprNode::Input:
        out += "$1";
        return;
    case ExprNode::Constant:
        out += a2lConstantText(node.value);
        return;
    case ExprNode::Negate:
        out += '-';
        printA2lOperand(node, *node.left, out);
        return;
    case ExprNode::Square:
    case ExprNode::SquareRoot:
        out += node.kind == ExprNode::Square ? "sqr(" : "sqrt(";
        printA2lExpr(*node.left, out);
        out += ')';
        return;
    default:
        break;
    }
    // Looked up before the operands are touched, so a kind outside the list throws instead of
    // following child pointers that may be null.
    const char* op = a2lOperatorText(node.kind);
    printA2lOperand(node, *node.left, out);
    out += op;
    printA2lOperand(node, *node.right, out);
}

bool isA2lConstant(const std::unique_ptr<ExprNode>& node, double value)
{
    // The comparison is exact: -0.0 counts as 0, a tiny rounding remainder does not, and NaN
    // matches nothing.
    return node->isConstant() && node->value == value;
}

void becomeA2lConstant(ExprNode& node, double value)
{
    ExprNode constant(value);
    replaceWith(node, constant);
}

// The node becomes a new node of the kind over the two subtrees.
void becomeA2lBinary(ExprNode& node, ExprNode::Kind kind, std::unique_ptr<ExprNode> left,
                     std::unique_ptr<ExprNode> right)
{
    ExprNode binary(kind, std::move(left), std::move(right));
    replaceWith(node, binary);
}

// Step 6 of the simplification, for an addition; true when the node was rewritten and simplified.
bool simplifyA2lSum(ExprNode& n)
{
    ExprNode& l = *n.left;
    ExprNode& r = *n.right;
    if (l.isConstant() && r.kind == ExprNode::Add)
    {
        // The constant may stand on either side of the inner sum: 2 + (3 + $1) and 2 + ($1 + 3)
        // both become 5 + $1. Without one, nothing has been changed yet and the node is left
        // alone.
        const bool leftConstant = r.left->isConstant();
        if (!leftConstant && !r.right->isConstant())
            return false;
        l.value += leftConstant ? r.left->value : r.right->value;
        replaceWith(r, leftConstant ? *r.right : *r.left);
        simplify(n);
        return true;
    }
    if (l.isConstant() && r.kind == ExprNode::Subtract)
    {
        if (r.left->isConstant())
        {
            // L + (C - Y) = (L + C) - Y
            l.value += r.left->value;
            n.kind = ExprNode::Subtract;
            replaceWith(r, *r.right);
        }
        else if (r.right->isConstant())
        {
            // L + (Y - C) = (L - C) + Y
            l.value -= r.right->value;
            replaceWith(r, *r.left);
        }
        else
            return false;
        simplify(n);
        return true;
    }
    // A negative leading factor turns the sum into a difference: $1 + -2 * $1 becomes $1 - 2 * $1.
    if (r.kind == ExprNode::Multiply && isNegative(*r.left))
    {
        negate(*r.left);
        n.kind = ExprNode::Subtract;
        simplify(n);
        return true;
    }
    // The same on the left needs the operands swapped: -2 * $1 + 5 becomes 5 - 2 * $1.
    if (l.kind == ExprNode::Multiply && isNegative(*l.left) && !isNegative(r))
    {
        negate(*l.left);
        becomeA2lBinary(n, ExprNode::Subtract, std::move(n.right), std::move(n.left));
        simplify(n);
        return true;
    }
    return false;
}

// Step 8: a constant factor taken into the other operand; true when simplification ended.
bool scaleA2lProduct(ExprNode& n)
{
    // When scale() returns true it has already changed the operand, so the outer factor must be
    // dropped with the node: 3 * (2 * $1) becomes 6 * $1. If the result is still binary, the check
    // below looks at the new node, not the old one.
    if (n.kind == ExprNode::Multiply && n.left->isConstant() && scale(*n.right, n.left->value))
    {
        replaceWith(n, *n.right);
        simplify(n);
        if (!n.isBinary())
            return true;
    }
    if (n.kind == ExprNode::Multiply && n.right->isConstant() && scale(*n.left, n.right->value))
    {
        replaceWith(n, *n.left);
        simplify(n);
        if (!n.isBinary())
            return true;
    }
    return false;
}

void foldA2lIdentities(ExprNode& n)
{
    // 1 * Y becomes Y, and 0 * Y and 0 / Y become 0; 1 / Y has to stay a division, hence the
    // separate test for products.
    if (n.left->isConstant())
    {
        if (n.kind == ExprNode::Multiply && n.left->value == 1)
            replaceWith(n, *n.right);
        else if ((n.kind == ExprNode::Multiply || n.kind == ExprNode::Divide) && n.left->value == 0)
            becomeA2lConstant(n, 0);
        return;
    }
    if (!n.right->isConstant())
        return;
    // Y * 1 and Y / 1 become Y. Y / 0 is not folded.
    if ((n.kind == ExprNode::Multiply || n.kind == ExprNode::Divide) && n.right->value == 1)
        replaceWith(n, *n.left);
    else if (n.kind == ExprNode::Multiply && n.right->value == 0)
        becomeA2lConstant(n, 0);
}

void simplifyA2lBinary(ExprNode& n)
{
    // The operands come first, because the steps below test only the top nodes of each side.
    simplify(*n.left);
    simplify(*n.right);
    // With no input left below the node, the 0 passed for x has no effect on the result.
    if (n.left->isConstant() && n.right->isConstant())
        return becomeA2lConstant(n, evaluate(n, 0));
    if (isA2lConstant(n.left, 0) && (n.kind == ExprNode::Subtract || n.kind == ExprNode::Add))
    {
        if (n.kind == ExprNode::Add)
            return replaceWith(n, *n.right);
        // 0 - Y becomes a negation of Y, which is then simplified as a unary node.
        ExprNode negation(ExprNode::Negate, std::move(n.right));
        replaceWith(n, negation);
        return simplify(n);
    }
    if (isA2lConstant(n.right, 0) && n.kind == ExprNode::Subtract)
        return replaceWith(n, *n.left);
    if (isA2lConstant(n.right, 0) && n.kind == ExprNode::Multiply)
        return becomeA2lConstant(n, 0);
    // Two minus signs cancel in a product or quotient: -$1 / -2 becomes $1 / 2.
    if ((n.kind == ExprNode::Multiply || n.kind == ExprNode::Divide) && isNegative(*n.left) &&
        isNegative(*n.right))
    {
        negate(*n.left);
        negate(*n.right);
    }
    bool sumSettled = false;
    // A negative right operand flips the operator: $1 - -3 becomes $1 + 3, and $1 + -3 becomes $1
    // - 3.
    if ((n.kind == ExprNode::Subtract || n.kind == ExprNode::Add) && isNegative(*n.right))
    {
        sumSettled = n.kind == ExprNode::Add;
        negate(*n.right);
        n.kind = n.kind == ExprNode::Subtract ? ExprNode::Add : ExprNode::Subtract;
    }
    if (n.kind == ExprNode::Add && !sumSettled && simplifyA2lSum(n))
        return;
    // -$1 + Y becomes Y - $1.
    if (n.kind == ExprNode::Add && isNegative(*n.left) && !isNegative(*n.right))
    {
        negate(*n.left);
        becomeA2lBinary(n, ExprNode::Subtract, std::move(n.right), std::move(n.left));
    }
    // A node that is no longer binary may lack children, and foldA2lIdentities() reads both, so it
    // must not be reached then.
    if (scaleA2lProduct(n) || !n.isBinary())
        return;
    foldA2lIdentities(n);
}

} // namespace

void replaceWith(ExprNode& node, ExprNode& other)
{
    if (&node == &other)
        return;
    // The children are taken out first, since assigning node.left can destroy the subtree that
    // holds the other node. Kind and value are copied before that point for the same reason.
    auto left = std::move(other.left);
    auto right = std::move(other.right);
    node.kind = other.kind;
    node.value = other.value;
    node.left = std::move(left);
    node.right = std::move(right);
}

double evaluate(const ExprNode& node, double x)
{
    switch (node.kind)
    {
    case ExprNode::Input:
        return x;
    case ExprNode::Constant:
        return node.value;
    case ExprNode::Multiply:
        return evaluate(*node.left, x) * evaluate(*node.right, x);
    case ExprNode::Divide:
        return evaluate(*node.left, x) / evaluate(*node.right, x);
    case ExprNode::Add:
        return evaluate(*node.left, x) + evaluate(*node.right, x);
    case ExprNode::Subtract:
        return evaluate(*node.left, x) - evaluate(*node.right, x);
    case ExprNode::Negate:
        return -evaluate(*node.left, x);
    case ExprNode::Square:
    {
        // The child is evaluated once and multiplied by itself, so nested squares do not double
        // the work at each level.
        const double child = evaluate(*node.left, x);
        return child * child;
    }
    case ExprNode::SquareRoot:
        return std::sqrt(evaluate(*node.left, x));
    default:
        throw std::logic_error("unhandled operator");
    }
}

ulvo::String print(const ExprNode& node)
{
    std::string out;
    printA2lExpr(node, out);
    return ulvo::String(out);
}

// Looks at the top node only: a product such as -2 * $1 is not negative here, which is why
// simplifyA2lSum() tests the leading factor itself.
bool isNegative(const ExprNode& node)
{
    return node.kind == ExprNode::Negate || (node.isConstant() && node.value < 0);
}

// Flips a constant in place and unwraps an existing negation, so signs never pile up; any other
// node is wrapped in a new negation.
void negate(ExprNode& node)
{
    if (node.isConstant())
        node.value = -node.value;
    else if (node.kind == ExprNode::Negate)
        replaceWith(node, *node.left);
    else
    {
        ExprNode negation(ExprNode::Negate, takeA2lExpr(node));
        replaceWith(node, negation);
    }
}

bool scale(ExprNode& node, double factor)
{
    switch (node.kind)
    {
    case ExprNode::Multiply:
    {
        // One constant factor is enough to absorb the scale: 3 * ($1 * 2) becomes $1 * 6. Without
        // one, false tells the caller to keep the outer product.
        ExprNode* constant = node.left->isConstant()    ? node.left.get()
                             : node.right->isConstant() ? node.right.get()
                                                        : nullptr;
        if (!constant)
            return false;
        constant->value *= factor;
        return true;
    }
    case ExprNode::Divide:
        if (!node.left->isConstant())
            return false;
        node.left->value *= factor;
        return true;
    case ExprNode::Add:
    case ExprNode::Subtract:
        // The factor is distributed over both sides: 3 * ($1 + 2) becomes 3 * $1 + 6. Simplifying
        // each child lets the factor sink further into nested sums; the node itself is left for
        // the caller to simplify.
        for (auto* child : {&node.left, &node.right})
        {
            if ((*child)->isConstant())
                (*child)->value *= factor;
            else
                *child = std::make_unique<ExprNode>(ExprNode::Multiply, std::make_unique<ExprNode>(factor),
                                                    std::move(*child));
            simplify(**child);
        }
        return true;
    default:
        return false;
    }
}

// Input and constant nodes are left as they are. A unary node is folded once its child is a
// constant, so the square root of 4 becomes 2.
void simplify(ExprNode& node)
{
    if (node.isUnary())
    {
        simplify(*node.left);
        if (node.left->isConstant())
            becomeA2lConstant(node, evaluate(node, 0));
        return;
    }
    if (node.isBinary())
        simplifyA2lBinary(node);
}

} // namespace A2L
