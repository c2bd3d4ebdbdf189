/*
 * Parses logger scripts and checks which channels they read as plain values and which through
 * raw(), along with the shape of the tree. A script object keeps its tree, tokens and channel sets
 * between calls, so the tests also look at what remains after a failed parse and after a second
 * one. The last test builds a tree by hand and runs the channel collection on it directly.
 */
#include "math_tree_dump.h"
#include "maths_loggerscript.h"
#include "small_stack.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{

using NameSet = std::set<std::string>;

// One script with its expected result. The channel sets are compared for failing scripts as well.
struct LoggerScriptCase
{
    std::wstring script;
    // The root's dump, or "!position,length message".
    std::string outcome;
    NameSet values;
    NameSet raw;
};

TEST(LoggerMathsScriptTest, CollectsChannelsReadAsValuesAndRaw)
{
    // A channel counts as raw if it is itself the first argument of raw(). In raw(1 + 'A') it is
    // an operand of the sum and counts as a value, as does the second argument in raw('A', 'B'). A
    // syntax error leaves both sets empty, but an empty raw() is found during collection, so the
    // channel before it is already recorded.
    const std::vector<LoggerScriptCase> cases = {
        {L"raw('Oil Pressure') * 2", "(op54 (op8 raw(raw'Oil Pressure') 2))", {}, {"Oil Pressure"}},
        {L"'Oil Pressure' + raw('Oil Pressure')",
         "(op54 (op6 'Oil Pressure' raw(raw'Oil Pressure')))",
         {"Oil Pressure"},
         {"Oil Pressure"}},
        {L"raw(1 + 'A')", "(op54 raw((op6 1 'A')))", {"A"}, {}},
        {L"raw('A', 'B') + foo('C')", "(op54 (op6 raw(raw'A' 'B') foo('C')))", {"B", "C"}, {"A"}},
        // the last statement leads the root
        {L"$1 = 'A'; $1 * 2", "(op54 (op8 $1 2) (op38 $1 'A'))", {"A"}, {}},
        {L"'A'; raw('B'); 'C' + 1", "(op54 (op6 'C' 1) raw(raw'B') 'A')", {"A", "C"}, {"B"}},
        {L"raw()", "!0,1 raw() called without any arguments", {}, {}},
        {L"'A' + raw() + 'B'", "!0,1 raw() called without any arguments", {"A"}, {}},
        {L"'A' +", "!5,1 Expected: <term>, while parsing channel: Boost", {}, {}},
        // what the tree cannot hold fails the script: the tree would miss an operand
        {L"'A' [m] * 2",
         "!5,1 Unit expressions are not supported: [m], while parsing channel: Boost",
         {},
         {}},
    };
    for (const LoggerScriptCase& c : cases)
    {
        SCOPED_TRACE(ulvo::toUtf8(c.script));
        // The name given here comes back in the parse messages.
        ryn::LoggerMathsScript script("Boost");
        const ryn::MathCompileStatus status = script.parse(c.script, nullptr);
        if (status.ok)
        {
            ASSERT_NE(script.root(), nullptr);
            EXPECT_EQ(ryn::test::dumpAstNode(*script.root()), c.outcome);
            EXPECT_EQ(script.tree().stack(), std::vector<ryn::BrindleMath::AstNode*>{script.root()});
        }
        else
            EXPECT_EQ("!" + std::to_string(status.position) + "," + std::to_string(status.length) + " " +
                          ulvo::toUtf8(status.message),
                      c.outcome);
        EXPECT_EQ(script.valueChannels(), c.values);
        EXPECT_EQ(script.rawChannels(), c.raw);
        // A channel read both ways is in both sets but appears once in the union.
        NameSet all = c.values;
        all.insert(c.raw.begin(), c.raw.end());
        EXPECT_EQ(script.referencedChannels(), all);
    }
}

TEST(LoggerMathsScriptTest, ReparsingForgetsTheLastScript)
{
    ryn::LoggerMathsScript script("Boost");
    ASSERT_TRUE(script.parse(L"raw('A') + 'B'", nullptr).ok);
    ASSERT_TRUE(script.parse(L"'C' * 2", nullptr).ok);
    EXPECT_EQ(script.referencedChannels(), NameSet{"C"});
    EXPECT_EQ(script.rawChannels(), NameSet{});
    EXPECT_FALSE(script.tokens().empty());
    EXPECT_EQ(script.tokens().back().kind, ryn::MathOp::ChannelRef);
    // Just the channel reference is kept as a token; the number and the operator are not among
    // them.
    EXPECT_EQ(script.tokens().size(), 1u);
}

TEST(LoggerMathsScriptTest, DeepTreesAreWalkedWithoutRecursion)
{
    ryn::LoggerMathsScript script("Deep");
    ryn::BrindleMath::AstTree& tree = script.tree();
    tree.pushLeaf(ryn::MathOp::ChannelRef, 0, L"A");
    tree.attach(tree.createNode(ryn::MathOp::Call, 1, L"raw"), 1);
    // Each negation takes the previous top of the stack as its operand, so the raw() call ends up
    // 100000 levels down.
    for (int i = 0; i < 100000; ++i)
        tree.attach(tree.createNode(ryn::MathOp::Negate), 1);
    ryn::MathCompileStatus status;
    // The status is captured by reference, so it can be checked after the small stack is gone.
    ryn::test::runOnSmallStack([&] { status = script.collectChannelReferences(tree.stack().front()); });
    EXPECT_TRUE(status.ok);
    EXPECT_EQ(script.rawChannels(), NameSet{"A"});
}

} // namespace
