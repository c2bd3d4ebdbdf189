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
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return ulvo::String(std::wstring(text, result.ptr));
}

// One step of the walk: a node to write under its parent, or a text to append.
struct TreeWriterStep
{
    const AstNode* node = nullptr;
    const AstNode* parent = nullptr;
    const wchar_t* text = nullptr;
};

// Walks with its own stack: a chain of operators in a token list gives a tree as deep as the
// list is long.
class SyntaxTreeWriter
{
public:
    SyntaxTreeWriter(ulvo::String& output, const std::vector<ulvo::String>* names)
        : m_output(output), m_names(names)
    {
    }

    void write(const AstNode* root)
    {
        m_steps.push_back({root, nullptr, nullptr});
        while (!m_steps.empty())
        {
            const TreeWriterStep step = m_steps.back();
            m_steps.pop_back();
            if (step.text)
                m_output += step.text;
            else
                writeNode(*step.node, step.parent);
        }
    }

private:
    void schedule(std::initializer_list<TreeWriterStep> steps)
    {
        for (auto step = std::rbegin(steps); step != std::rend(steps); ++step)
        {
            if (step->node || step->text)
                m_steps.push_back(*step);
        }
    }

    static TreeWriterStep text(const wchar_t* value) { return {nullptr, nullptr, value}; }
    static TreeWriterStep textIf(bool condition, const wchar_t* value)
    {
        return text(condition ? value : nullptr);
    }

    static const AstNode* child(const AstNode& node, std::size_t index)
    {
        if (index >= node.children.size())
            throw MathVMException(L"Instruction not supported");
        return node.children[index];
    }

    static bool needsParentheses(MathOp kind, const AstNode* parent)
    {
        if (!parent || parent->kind == MathOp::Call)
            return false;
        const int precedence = getPrecedenceOf(kind);
        return precedence != 0 && precedence != getPrecedenceOf(parent->kind);
    }

    void writeNode(const AstNode& node, const AstNode* parent)
    {
        switch (node.kind)
        {
        case MathOp::Negate:
            schedule({text(L"-"), {child(node, 0), &node}});
            return;
        case MathOp::Add:
        case MathOp::Subtract:
        case MathOp::Multiply:
        case MathOp::Divide:
        case MathOp::Power:
            writeBinary(node, parent);
            return;
        case MathOp::Int:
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

    void writeBinary(const AstNode& node, const AstNode* parent)
    {
        static const std::map<MathOp, const wchar_t*> operators = {{MathOp::Add, L" + "},
                                                                   {MathOp::Subtract, L" - "},
                                                                   {MathOp::Multiply, L" * "},
                                                                   {MathOp::Divide, L" / "},
                                                                   {MathOp::Power, L" ** "}};
        const bool open = needsParentheses(node.kind, parent);
        const AstNode* right = child(node, 1);
        const bool wrapRight = isRightGrouped(node.kind, right->kind);
        schedule({textIf(open, L"("),
                  {child(node, 0), &node},
                  text(operators.at(node.kind)),
                  textIf(wrapRight, L"("),
                  {right, &node},
                  textIf(wrapRight, L")"),
                  textIf(open, L")")});
    }

    // Whether the right operand needs parentheses it does not write itself: an exponent always
    // has them, and an operand of the same precedence keeps the grouping the tree holds.
    static bool isRightGrouped(MathOp kind, MathOp right)
    {
        const bool groupsItself =
            isLegacyBinaryKind(right) && getPrecedenceOf(right) != getPrecedenceOf(kind);
        if (kind == MathOp::Power)
            return !groupsItself;
        return isLegacyBinaryKind(right) && !groupsItself;
    }

    void writeInput(const AstNode& node)
    {
        if (node.kind == MathOp::ChannelRef && !node.name.empty())
        {
            m_output += quoteMathChannel(node.name);
            return;
        }
        const std::uint64_t index = node.payload;
        if (m_names && index < m_names->size())
            m_output += quoteMathChannel((*m_names)[index]);
        else
            m_output += L"$" + ulvo::toString(static_cast<unsigned long long>(index) + 1);
    }

    void writeCall(const AstNode& node)
    {
        if (node.name == L"pi")
        {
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
        m_steps.push_back(text(L")"));
        for (std::size_t i = arguments.size(); i-- > 0;)
        {
            m_steps.push_back({arguments[i], &node});
            if (i > 0)
                m_steps.push_back(text(L", "));
        }
    }

    ulvo::String& m_output;
    const std::vector<ulvo::String>* m_names;
    std::vector<TreeWriterStep> m_steps;
};

} // namespace

int getPrecedenceOf(MathOp kind)
{
    switch (kind)
    {
    case MathOp::Int:
    case MathOp::UInt:
    case MathOp::Real:
    case MathOp::ChannelRef:
    case MathOp::Channel:
    case MathOp::RawChannel:
    case MathOp::Variable:
    case MathOp::Argument:
        return 0;
    case MathOp::Call:
    case MathOp::Units:
    case MathOp::ScaleUnits:
    case MathOp::ScaleUnitsByLayer:
    case MathOp::BeginLayer:
    case MathOp::EndLayer:
        return 1;
    case MathOp::Negate:
    case MathOp::Not:
    case MathOp::BitNot:
        return 2;
    case MathOp::Multiply:
    case MathOp::Divide:
    case MathOp::Modulo:
    case MathOp::Power:
    case MathOp::MultiplyConst:
    case MathOp::DivideConst:
        return 3;
    case MathOp::Add:
    case MathOp::Subtract:
    case MathOp::AddConst:
    case MathOp::SubtractFromConst:
        return 4;
    case MathOp::ShiftLeft:
    case MathOp::ShiftRight:
        return 5;
    case MathOp::Greater:
    case MathOp::Less:
    case MathOp::GreaterEqual:
    case MathOp::LessEqual:
        return 6;
    case MathOp::Equal:
    case MathOp::NotEqual:
        return 7;
    case MathOp::BitAnd:
        return 8;
    case MathOp::BitXor:
        return 9;
    case MathOp::BitOr:
        return 10;
    case MathOp::And:
        return 11;
    case MathOp::Or:
        return 12;
    default:
        break;
    }
    const auto code = static_cast<std::int32_t>(kind);
    if (code >= static_cast<std::int32_t>(MathOp::Assign) &&
        code <= static_cast<std::int32_t>(MathOp::AssignBitXor))
        return 14;
    throw MathVMException(L"GetPrecedenceOf: operator not handled");
}

void printSyntaxTree(const BrindleMath::AstTree& tree, ulvo::String& output,
                     const std::vector<ulvo::String>* names)
{
    SyntaxTreeWriter writer(output, names);
    const auto& roots = tree.stack();
    for (std::size_t i = 0; i < roots.size(); ++i)
    {
        if (i > 0)
            output += L"; ";
        writer.write(roots[i]);
    }
}

} // namespace ryn
