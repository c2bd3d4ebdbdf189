/*
 * Checks how syntax trees are written as text in the legacy forms. rewrittenScript parses a script
 * into a tree and prints it again, so a table can show which brackets are kept, added or dropped
 * and which constructs the writer refuses. Other tests build trees node by node, for shapes that
 * are easier to make that way than by parsing: an operator that lacks an operand, and a chain
 * 100000 levels deep.
 */
#include "maths_astbuilder.h"
#include "maths_mathparser.h"
#include "maths_treewriter.h"
#include "maths_value.h"
#include "small_stack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using ryn::MathOp;
using ryn::BrindleMath::AstNode;
using ryn::BrindleMath::AstTree;

// The script parsed into a tree (channels allowed) and written back; "throw message" when the
// writer refuses it.
std::string rewrittenScript(const std::wstring& script)
{
    AstTree tree;
    // Has to be set before parsing, as some scripts below name channels.
    tree.setChannelNamesAllowed(true);
    ryn::BrindleMath::AstBuilder builder(tree);
    const ryn::MathCompileStatus status = ryn::parseMathText(script, builder, nullptr, nullptr);
    // This text matches no expected result, so a script that fails to parse cannot pass as one
    // that the writer refused.
    if (!status.ok || !tree.errors().empty())
        return "not parsed";
    ulvo::String text;
    try
    {
        ryn::printSyntaxTree(tree, text, nullptr);
    }
    catch (const ryn::MathVMException& error)
    {
        return "throw " + ulvo::toUtf8(error.message());
    }
    return ulvo::toUtf8(text);
}

TEST(TreeWriterTest, WritesTheLegacyFormsOfAnyTree)
{
    // The writer expects the parameter of a history function first, as a token list delivers it. A
    // tree parsed from a script has it last, so filter_avg($1, 10) comes out swapped.
    const std::vector<std::pair<std::wstring, std::string>> cases = {
        {L"'Oil Pressure' * 2 + $3", "('Oil Pressure' * 2) + $3"},
        {L"-(-$1)", "--$1"},
        {L"-($1 + 2) / 0x10", "-($1 + 2) / 16"},
        {L"$1 ** 2 ** -$2", "$1 ** (2) ** (-$2)"},
        {L"$1 - ($2 + $3) - ($1 - $2)", "$1 - ($2 + $3) - ($1 - $2)"},
        {L"max($1 * 2, sqrt($2 + 1))", "max($1 * 2, sqrt($2 + 1))"},
        {L"filter_avg($1, 10)", "filter_avg(10, $1)"},
        {L"$1; 2; sin($2)", "$1; 2; sin($2)"},
        // kinds without a legacy form, and calls the legacy table does not know, are refused
        {L"$1 % 2", "throw Instruction not supported"},
        {L"!$1", "throw Instruction not supported"},
        {L"$1 = 2", "throw Instruction not supported"},
        {L"$1 + atan2($1, 2)", "throw Instruction not supported"},
    };
    for (const auto& [script, written] : cases)
        EXPECT_EQ(rewrittenScript(script), written) << ulvo::toUtf8(script);
}

TEST(TreeWriterTest, PrecedenceOfEveryKind)
{
    // A lower level binds tighter: Power at 3 lies below SubtractFromConst at 4.
    const std::vector<std::pair<MathOp, int>> precedences = {
        {MathOp::Real, 0},
        {MathOp::ChannelRef, 0},
        {MathOp::Variable, 0},
        {MathOp::Argument, 0},
        {MathOp::Call, 1},
        {MathOp::ScaleUnits, 1},
        {MathOp::EndLayer, 1},
        {MathOp::BitNot, 2},
        {MathOp::Power, 3},
        {MathOp::DivideConst, 3},
        {MathOp::SubtractFromConst, 4},
        {MathOp::ShiftRight, 5},
        {MathOp::LessEqual, 6},
        {MathOp::NotEqual, 7},
        {MathOp::BitAnd, 8},
        {MathOp::BitXor, 9},
        {MathOp::BitOr, 10},
        {MathOp::And, 11},
        {MathOp::Or, 12},
        {MathOp::Assign, 14},
        {MathOp::AssignBitXor, 14},
    };
    for (const auto& [kind, precedence] : precedences)
        EXPECT_EQ(ryn::getPrecedenceOf(kind), precedence) << static_cast<int>(kind);
    for (MathOp kind : {MathOp::None, MathOp::Stop, MathOp::EndOfProgram, MathOp::Root})
        EXPECT_THROW(ryn::getPrecedenceOf(kind), ryn::MathVMException) << static_cast<int>(kind);
}

TEST(TreeWriterTest, AnOperatorShortOfOperandsIsRefused)
{
    AstTree tree;
    tree.pushLeaf(MathOp::Argument, 0);
    // The node asks for two operands while the stack holds one.
    tree.attach(tree.createNode(MathOp::Add), 2);
    ulvo::String text;
    EXPECT_THROW(ryn::printSyntaxTree(tree, text, nullptr), ryn::MathVMException);
}

TEST(TreeWriterTest, DeepTreesAreWalkedWithoutRecursion)
{
    const std::size_t depth = 100000;
    AstTree tree;
    tree.pushLeaf(MathOp::Argument, 0);
    for (std::size_t i = 0; i < depth; ++i)
    {
        // Three steps repeat: negate, subtract $2, raise to $2. The first round gives (-$1 - $2)
        // ** ($2). Step 99999 is divisible by three, so the outermost node is a negation and the
        // text starts with a minus.
        if (i % 3 == 0)
            tree.attach(tree.createNode(MathOp::Negate), 1);
        else
        {
            tree.pushLeaf(MathOp::Argument, 1);
            tree.attach(tree.createNode(i % 3 == 1 ? MathOp::Subtract : MathOp::Power), 2);
        }
    }
    ulvo::String text;
    // Starts as true so that the check below proves that isConstant ran and found an argument.
    bool constant = true;
    ryn::test::runOnSmallStack(
        [&]
        {
            ryn::printSyntaxTree(tree, text, nullptr);
            constant = AstTree::isConstant(tree.stack().front());
        });
    EXPECT_FALSE(constant);
    const std::string written = ulvo::toUtf8(text);
    EXPECT_TRUE(written.starts_with("-((-((-((")) << written.substr(0, 40);
    EXPECT_NE(written.find("((-$1 - $2) ** ($2))"), std::string::npos);
    EXPECT_TRUE(written.ends_with(" - $2) ** ($2))")) << written.substr(written.size() - 40);
}

} // namespace
