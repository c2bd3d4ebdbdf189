/*
 * Turns a syntax tree into script text with an explicit stack instead of recursion.
 * printExpressionNode pops one step at a time: a text step goes straight to the output, a node
 * step goes to writeNode, which either appends an operand's text or pushes the node's parts back
 * as further steps. Each node step carries the kind of its parent, from which binary operators
 * choose their parentheses. Parts must be pushed last first, since the top of the stack is written
 * next.
 */
#include "maths_treewriter.h"

#include "maths_legacykeywords.h"
#include "maths_mathquote.h"
#include "maths_value.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <map>

namespace ryn
{

namespace
{

using BrindleMath::AstNode;

// These are the kinds writeNode hands to writeBinary, the one place that writes a node's own
// parentheses; if the two sets drift apart, isRightGrouped misjudges its operand.
bool isLegacyBinaryKind(MathOp kind)
{
    return kind == MathOp::Add || kind == MathOp::Subtract || kind == MathOp::Multiply ||
           kind == MathOp::Divide || kind == MathOp::Power;
}

// The legacy order puts their parameter first, the language puts it last.
bool hasReversedArguments(const ulvo::String& name)
{
    return name == L"derivative" || name == L"integrate" || name == L"integrate_lap" || name == L"filter_avg";
}

// The shortest text that reads back as the same double; integers stay "2".
ulvo::String writtenNumber(double value)
{
    if (std::isnan(value))
        return L"nan";
    // The shortest form of a double takes at most 24 characters, and to_chars adds no terminator,
    // so the end comes from result.ptr.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return ulvo::String(std::wstring(text, result.ptr));
}

const AstNode* child(const AstNode& node, std::size_t index)
{
    if (index >= node.children.size())
        throw MathVMException(L"Instruction not supported");
    return node.children[index];
}

bool needsParentheses(MathOp kind, MathOp context)
{
    // At the top and between a call's commas no operator stands next to the text, so nothing can
    // regroup it.
    if (context == MathOp::None || context == MathOp::Call)
        return false;
    // Every difference in precedence brings parentheses, not only a looser operand: a product
    // inside a sum is wrapped too if the table ranks them apart.
    const int precedence = getPrecedenceOf(kind);
    return precedence != 0 && precedence != getPrecedenceOf(context);
}

// Whether the right operand needs parentheses it does not write itself: an exponent always has
// them, and an operand of the same precedence keeps the grouping the tree holds.
bool isRightGrouped(MathOp kind, MathOp right)
{
    // Such an operand gets its parentheses from writeBinary through needsParentheses, and adding
    // them here would double them. With b - c to the right of a minus the precedences match, so
    // the caller must wrap it: a - (b - c), not a - b - c. A plain exponent is wrapped as well, as
    // in x ** (2).
    const bool groupsItself = isLegacyBinaryKind(right) && getPrecedenceOf(right) != getPrecedenceOf(kind);
    if (kind == MathOp::Power)
        return !groupsItself;
    return isLegacyBinaryKind(right) && !groupsItself;
}

} // namespace

void ExpressionPrinter::printVariable(std::uint64_t index)
{
    if (m_names && index < m_names->size())
        m_output += quoteMathChannel((*m_names)[index]);
    else
        m_output += L"$" + ulvo::toString(static_cast<unsigned long long>(index) + 1);
}

// The step keeps the pointer, not the characters, so the value must outlive the walk; the callers
// here pass literals.
ExpressionPrinter::Step ExpressionPrinter::text(const wchar_t* value)
{
    return {nullptr, MathOp::None, value};
}

ExpressionPrinter::Step ExpressionPrinter::textIf(bool condition, const wchar_t* value)
{
    return text(condition ? value : nullptr);
}

void ExpressionPrinter::schedule(std::initializer_list<Step> steps)
{
    for (auto step = std::rbegin(steps); step != std::rend(steps); ++step)
    {
        if (step->node || step->text)
            m_steps.push_back(*step);
    }
}

void ExpressionPrinter::writeNode(const AstNode& node, MathOp context)
{
    switch (node.kind)
    {
    case MathOp::Negate:
        schedule({text(L"-"), {child(node, 0), MathOp::Negate}});
        return;
    case MathOp::Add:
    case MathOp::Subtract:
    case MathOp::Multiply:
    case MathOp::Divide:
    case MathOp::Power:
        writeBinary(node, context);
        return;
    case MathOp::Int:
        // The payload holds the bits of a signed value; going through double rounds integers
        // beyond 2^53 that it cannot represent.
        m_output += writtenNumber(static_cast<double>(static_cast<std::int64_t>(node.payload)));
        return;
    case MathOp::UInt:
        m_output += writtenNumber(static_cast<double>(node.payload));
        return;
    case MathOp::Real:
        m_output += writtenNumber(node.real());
        return;
    case MathOp::Argument:
    case MathOp::ChannelRef:
        writeInput(node);
        return;
    case MathOp::Call:
        writeCall(node);
        return;
    case MathOp::EndOfProgram:
        return;
    default:
        throw MathVMException(L"Instruction not supported");
    }
}

void ExpressionPrinter::writeBinary(const AstNode& node, MathOp context)
{
    static const std::map<MathOp, const wchar_t*> operators = {{MathOp::Add, L" + "},
                                                               {MathOp::Subtract, L" - "},
                                                               {MathOp::Multiply, L" * "},
                                                               {MathOp::Divide, L" / "},
                                                               {MathOp::Power, L" ** "}};
    const bool open = needsParentheses(node.kind, context);
    const AstNode* right = child(node, 1);
    const bool wrapRight = isRightGrouped(node.kind, right->kind);
    schedule({textIf(open, L"("),
              {child(node, 0), node.kind},
              text(operators.at(node.kind)),
              textIf(wrapRight, L"("),
              {right, node.kind},
              textIf(wrapRight, L")"),
              textIf(open, L")")});
}

void ExpressionPrinter::writeInput(const AstNode& node)
{
    if (node.kind == MathOp::ChannelRef && !node.name.empty())
        m_output += quoteMathChannel(node.name);
    else
        printVariable(node.payload);
}

void ExpressionPrinter::writeCall(const AstNode& node)
{
    if (node.name == L"pi")
    {
        // Written as the built-in constant's name, whose lookup is case-sensitive, so small
        // letters would not find it.
        m_output += L"PI";
        return;
    }
    // A call the language would not know is refused rather than dropped from the text.
    if (!findFunctionKeyword(node.name))
        throw MathVMException(L"Instruction not supported");
    m_output += node.name + L"(";
    std::vector<const AstNode*> arguments(node.children.begin(), node.children.end());
    if (hasReversedArguments(node.name))
        std::reverse(arguments.begin(), arguments.end());
    // The stack is filled back to front: for f(a, b) it takes the closing parenthesis, b, the
    // comma and a, which come off in reading order. Without arguments only the parenthesis is
    // pushed, giving f().
    m_steps.push_back(text(L")"));
    for (std::size_t i = arguments.size(); i-- > 0;)
    {
        m_steps.push_back({arguments[i], MathOp::Call});
        if (i > 0)
            m_steps.push_back(text(L", "));
    }
}

void printExpressionNode(ExpressionPrinter& printer, const AstNode& node, MathOp context)
{
    // Left over from a walk an exception ended.
    printer.m_steps.clear();
    printer.m_steps.push_back({&node, context});
    while (!printer.m_steps.empty())
    {
        // Copied, not referenced, and popped first: writeNode pushes onto m_steps, which may
        // reallocate, and the new parts must be on top.
        const ExpressionPrinter::Step step = printer.m_steps.back();
        printer.m_steps.pop_back();
        if (step.text)
            printer.m_output += step.text;
        else
            printer.writeNode(*step.node, step.context);
    }
}

void printSyntaxTree(const BrindleMath::AstTree& tree, ulvo::String& output,
                     const std::vector<ulvo::String>* names)
{
    ExpressionPrinter printer(output, names);
    const auto& roots = tree.stack();
    for (std::size_t i = 0; i < roots.size(); ++i)
    {
        if (i > 0)
            output += L"; ";
        printExpressionNode(printer, *roots[i], MathOp::None);
    }
}

} // namespace ryn
