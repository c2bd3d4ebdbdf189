/*
 * Tests the path from legacy token lists to maths script text. parseExpressionTokens turns a list
 * into an AstTree, and printExpression writes that tree out, with channel names where they are
 * given and $N where they are not. Some tests compare the text itself, others the printer's
 * behaviour on hand-built nodes, on kinds it cannot write and on lists that do not parse. The last
 * test closes the circle: it feeds printed text to the maths parser and compares both trees in a
 * common textual form.
 */
#include "maths_astbuilder.h"
#include "maths_legacyconversion.h"
#include "maths_mathparser.h"
#include "maths_treewriter.h"
#include "maths_value.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

namespace expression_printer_test
{

using ryn::LegacyMathsToken;
using ryn::MathOp;
using ryn::BrindleMath::AstNode;
using ryn::BrindleMath::AstTree;
using Tokens = std::vector<LegacyMathsToken>;
using Names = std::vector<ulvo::String>;

// Tokens of 0 and below are variables, the negated value being the argument index: 0 is index 0
// and prints as $1, -3 is index 3 and prints as $4.
constexpr LegacyMathsToken kA{0};
constexpr LegacyMathsToken kB{-1};
constexpr LegacyMathsToken kC{-2};
constexpr LegacyMathsToken kD{-3};
constexpr LegacyMathsToken kPlus{1};
// Serves as subtraction and as sign; its place in the list decides, as kMinus, kMinus, kA gives
// "--$1".
constexpr LegacyMathsToken kMinus{2};
constexpr LegacyMathsToken kTimes{3};
constexpr LegacyMathsToken kOver{4};
constexpr LegacyMathsToken kOpen{5};
constexpr LegacyMathsToken kClose{6};
constexpr LegacyMathsToken kComma{7};
constexpr LegacyMathsToken kPi{17};
constexpr LegacyMathsToken kPow{18};
constexpr LegacyMathsToken kSqrt{21};
constexpr LegacyMathsToken kMin{25};
constexpr LegacyMathsToken kDerivative{40};
constexpr LegacyMathsToken kFilterAvg{43};

constexpr LegacyMathsToken number(double value)
{
    return {255, value};
}

// The list parsed into a fresh tree and printed, as the maths export does.
std::string printed(const Tokens& tokens, const Names* names = nullptr)
{
    AstTree tree;
    ryn::parseExpressionTokens(tokens, tree);
    ulvo::String text;
    ryn::printExpression(tree, text, names);
    return ulvo::toUtf8(text);
}

TEST(ExpressionPrinterTest, PrintsTokenListsWithTheirGrouping)
{
    const Names abc = {L"a", L"b", L"c"};
    const Names oil = {L"Oil Pressure"};
    // A function token without parentheses takes just the operands that follow it, so kSqrt, kA,
    // kOver divides the root and not its argument. kD stays $4 under abc because that list has
    // three names. filter_avg has its number first in the tokens and last in the text.
    const std::vector<std::tuple<Tokens, const Names*, std::string>> cases = {
        // every operator of a token list binds alike, left to right
        {{kA, kPlus, kB, kTimes, kC}, nullptr, "($1 + $2) * $3"},
        {{kA, kPlus, kB, kTimes, kC}, &abc, "('a' + 'b') * 'c'"},
        {{kA, kTimes, kB, kPlus, kC}, nullptr, "($1 * $2) + $3"},
        {{kMinus, kOpen, kA, kPlus, kB, kClose}, nullptr, "-($1 + $2)"},
        {{kMinus, kA}, &abc, "-'a'"},
        {{kMinus, kMinus, kA}, nullptr, "--$1"},
        {{kD}, nullptr, "$4"},
        {{kD}, &abc, "$4"},
        {{kA}, &oil, "'Oil Pressure'"},
        // a group on the right keeps its parentheses
        {{kA, kMinus, kOpen, kB, kMinus, kC, kClose}, nullptr, "$1 - ($2 - $3)"},
        {{kA, kPow, kOpen, kB, kPlus, number(2), kClose}, nullptr, "$1 ** ($2 + 2)"},
        {{kA, kPow, number(0.5)}, nullptr, "$1 ** (0.5)"},
        {{kSqrt, kA, kOver, number(1e6)}, nullptr, "sqrt($1) / 1e+06"},
        {{kMin, kOpen, kA, kComma, number(0.1), kComma, kPi, kClose}, nullptr, "min($1, 0.1, PI)"},
        {{kFilterAvg, number(10), kA}, nullptr, "filter_avg($1, 10)"},
    };
    for (const auto& [tokens, names, text] : cases)
        EXPECT_EQ(printed(tokens, names), text) << text;
}

TEST(ExpressionPrinterTest, StatementsAndContexts)
{
    AstTree tree;
    // Built but never attached or pushed, so the sum is missing from the printed statements and
    // serves the context checks below.
    AstNode* sum = tree.createNode(MathOp::Add);
    sum->children = {tree.createNode(MathOp::Argument, 0), tree.createNode(MathOp::Argument, 1)};
    tree.pushLeaf(MathOp::Argument, 2);
    tree.pushLeaf(MathOp::Int, 7);

    ulvo::String text;
    ryn::printExpression(tree, text, nullptr);
    // Each node left on the stack prints as its own statement, joined by "; ".
    EXPECT_EQ(ulvo::toUtf8(text), "$3; 7");

    // The context is the kind of the parent node. The sum is wrapped under Multiply and Negate,
    // and stays bare under Call, Subtract or no parent.
    const std::vector<std::pair<MathOp, std::string>> contexts = {
        {MathOp::None, "$1 + $2"},       {MathOp::Call, "$1 + $2"},     {MathOp::Subtract, "$1 + $2"},
        {MathOp::Multiply, "($1 + $2)"}, {MathOp::Negate, "($1 + $2)"},
    };
    for (const auto& [context, expected] : contexts)
    {
        ulvo::String node;
        ryn::ExpressionPrinter printer(node, nullptr);
        ryn::printExpressionNode(printer, *sum, context);
        EXPECT_EQ(ulvo::toUtf8(node), expected) << static_cast<int>(context);
    }

    const Names names = {L"speed"};
    ulvo::String variables;
    ryn::ExpressionPrinter printer(variables, &names);
    // Index 0 has a name and is quoted; index 1 lies past the end of the list and falls back to
    // its number, $2. Both calls append to the same text.
    printer.printVariable(0);
    printer.printVariable(1);
    EXPECT_EQ(ulvo::toUtf8(variables), "'speed'$2");
}

TEST(ExpressionPrinterTest, UnsupportedKindsRaiseAndKeepWhatWasWritten)
{
    AstTree tree;
    tree.pushLeaf(MathOp::Argument, 0);
    tree.pushLeaf(MathOp::Argument, 1);
    tree.pushLeaf(MathOp::Int, 2);
    // Takes $2 and 7's counterpart here, the integer 2, off the stack; the Add below then takes $1
    // and this shift, so the unsupported kind sits on the right of a supported one.
    tree.attach(tree.createNode(MathOp::ShiftLeft), 2);
    tree.attach(tree.createNode(MathOp::Add), 2);
    ulvo::String text;
    try
    {
        ryn::printExpression(tree, text, nullptr);
        ADD_FAILURE() << "printed " << ulvo::toUtf8(text);
    }
    catch (const ryn::MathVMException& error)
    {
        EXPECT_EQ(ulvo::toUtf8(error.message()), "Instruction not supported");
    }
    // Text is written during the walk and not taken back: the left operand and the operator are
    // out before the shift raises.
    EXPECT_EQ(ulvo::toUtf8(text), "$1 + ");

    // The same printer writes the next node from a clean walk.
    ulvo::String next;
    ryn::ExpressionPrinter printer(next, nullptr);
    EXPECT_THROW(ryn::printExpressionNode(printer, *tree.stack().front(), MathOp::None),
                 ryn::MathVMException);
    // children[0] is the plain $1. It is appended to the "$1 + " left by the failed walk, which
    // gives "$1 + $1" with no stray parenthesis or separator.
    ryn::printExpressionNode(printer, *tree.stack().front()->children[0], MathOp::None);
    EXPECT_EQ(ulvo::toUtf8(next), "$1 + $1");
}

TEST(ExpressionPrinterTest, ParsingResetsTheTreeAndReportsTheFirstDiagnostic)
{
    AstTree tree;
    // Left over on purpose: the stack size of 1 below shows that parsing dropped this leaf.
    tree.pushLeaf(MathOp::Int, 1);
    ryn::MathCompileStatus status = ryn::parseExpressionTokens({kA, kPlus, kB}, tree);
    EXPECT_TRUE(status.ok);
    EXPECT_EQ(status.position, 0);
    EXPECT_EQ(status.length, 1);
    EXPECT_TRUE(status.message.empty());
    ASSERT_EQ(tree.stack().size(), 1u);
    EXPECT_EQ(tree.stack().front()->kind, MathOp::Add);

    status = ryn::parseExpressionTokens({kA, kClose, kB}, tree);
    EXPECT_FALSE(status.ok);
    // Positions count tokens, not characters: the stray kClose is the second token, index 1.
    EXPECT_EQ(status.position, 1);
    EXPECT_EQ(ulvo::toUtf8(status.message), "Unexpected token after the expression");

    // An operator with no operand after it raises instead of returning a failed status, so callers
    // have to handle both.
    EXPECT_THROW(ryn::parseExpressionTokens({kA, kPlus}, tree), ryn::MathVMException);
}

std::string numberText(double value)
{
    // The shortest text that reads back to the same double takes at most 24 characters, so 32 are
    // enough. to_chars writes no terminating zero, hence the end pointer.
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// The calls, operations and operands of a tree in the maths language's order: numbers as
// doubles, a negated number as a negative one, the legacy tree's inputs by their names.
std::string shape(const AstNode& node, const Names& names, bool legacy)
{
    switch (node.kind)
    {
    case MathOp::Int:
        return numberText(static_cast<double>(static_cast<std::int64_t>(node.payload)));
    case MathOp::Real:
        return numberText(node.real());
    case MathOp::Argument:
        return legacy ? "'" + ulvo::toUtf8(names.at(node.payload)) + "'" : "$" + std::to_string(node.payload);
    case MathOp::ChannelRef:
        return "'" + ulvo::toUtf8(node.name) + "'";
    case MathOp::Negate:
        // A token of -2.5 is one number in the legacy tree, while the script text "-2.5" parses as
        // a sign before 2.5. Folding the sign into the number makes both read -2.5.
        if (node.children.at(0)->isNumber())
            return numberText(-std::stod(shape(*node.children[0], names, legacy)));
        break;
    case MathOp::Call:
        // The legacy tree keeps pi as a call, the maths parser turns PI into its number; both have
        // to come out as the same digits.
        if (node.name == L"pi")
            return numberText(3.14159265358979323846);
        break;
    default:
        break;
    }
    std::vector<const AstNode*> operands(node.children.begin(), node.children.end());
    // The legacy tree holds the operands of these two functions in the opposite order to the maths
    // language, so its side is turned round before comparing.
    const bool reversed = node.name == L"derivative" || node.name == L"filter_avg";
    if (legacy && reversed)
        std::reverse(operands.begin(), operands.end());
    std::string text = node.kind == MathOp::Call ? ulvo::toUtf8(node.name) : std::to_string(int(node.kind));
    text += "(";
    for (const AstNode* operand : operands)
        text += shape(*operand, names, legacy) + " ";
    return text + ")";
}

TEST(ExpressionPrinterTest, PrintedListsParseBackToTheSameCallsAndArguments)
{
    // The brackets in the second name check that a quoted name is read whole and not as a unit
    // expression.
    const Names names = {L"rpm", L"Oil P [bar]", L"x"};
    const std::vector<Tokens> lists = {
        {kA, kPlus, kB, kTimes, kC},
        {kA, kMinus, kOpen, kB, kMinus, kC, kClose, kOver, number(-2.5)},
        {kMinus, kOpen, kA, kPow, kB, kPow, number(3), kClose},
        {kA, kPow, kOpen, kB, kTimes, kC, kClose},
        {kMin, kOpen, kA, kComma, kSqrt, kB, kComma, number(1e-300), kClose},
        {kDerivative, number(0.25), kOpen, kA, kPlus, kC, kClose},
        {kFilterAvg, kOpen, number(4), kComma, kB, kClose, kTimes, kPi},
        {kPow, kOpen, kA, kComma, number(1.0 / 3), kClose, kMinus, number(123456789.125)},
    };
    for (const Tokens& tokens : lists)
    {
        AstTree legacy;
        ASSERT_TRUE(ryn::parseExpressionTokens(tokens, legacy).ok);
        ulvo::String text;
        ryn::printExpression(legacy, text, &names);

        AstTree parsed;
        parsed.setChannelNamesAllowed(true);
        // With true, a printed function name the maths language does not know is recorded as an
        // error instead of passing as a call.
        ryn::BrindleMath::AstBuilder builder(parsed, true);
        const ryn::MathCompileStatus status = ryn::parseMathText(text, builder, nullptr, nullptr);
        // The status alone is not enough: unknown names and missing operands are recorded in the
        // tree while the status stays ok.
        ASSERT_TRUE(status.ok && parsed.errors().empty()) << ulvo::toUtf8(text);
        ASSERT_EQ(parsed.stack().size(), 1u) << ulvo::toUtf8(text);
        EXPECT_EQ(shape(*parsed.stack().front(), names, false), shape(*legacy.stack().front(), names, true))
            << ulvo::toUtf8(text);
    }
}

} // namespace expression_printer_test
