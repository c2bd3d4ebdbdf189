/*
 * Tests how script text becomes a syntax tree, and how that tree behaves on its own. Most tests
 * run the parser with an AstBuilder that fills an AstTree, then compare a text dump of the tree's
 * stack and its recorded errors. Two kinds of failure are kept apart: syntax the parser refuses
 * gives a failed status, while names, variables or units the tree cannot hold are recorded in it
 * and the parse still succeeds. The last tests build nodes by hand to check the stack operations
 * and the questions a tree or node answers about constants.
 */
#include "math_tree_dump.h"
#include "maths_astbuilder.h"
#include "maths_mathinfo.h"
#include "maths_mathparser.h"
#include "maths_treewriter.h"
#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <memory_resource>
#include <random>
#include <string>
#include <vector>

namespace
{

using ryn::MathOp;
using ryn::BrindleMath::AstBuilder;
using ryn::BrindleMath::AstNode;
using ryn::BrindleMath::AstTree;

// Filled by position in the tests, as in {true, false}, so the order of the two fields matters.
struct AstBuildOptions
{
    bool channels = false;
    bool onlyKnownFunctions = false;
};

// The tree's dump after the parse, or "!position,length message" when the parse failed.
std::string astBuildOutcome(const std::wstring& script, AstBuildOptions options = {})
{
    AstTree tree;
    tree.setChannelNamesAllowed(options.channels);
    AstBuilder builder(tree, options.onlyKnownFunctions);
    const ryn::MathCompileStatus status = ryn::parseMathText(script, builder, nullptr, nullptr);
    // A refused parse starts with "!" at once, as in "!3,1 Expected: <term>". An error recorded in
    // the tree follows the dump after a space, so " !0,3 ..." with its leading space means that
    // the parse succeeded and left an empty tree.
    if (!status.ok)
        return "!" + std::to_string(status.position) + "," + std::to_string(status.length) + " " +
               ulvo::toUtf8(status.message);
    return ryn::test::dumpAstTree(tree);
}

struct AstBuildCase
{
    std::wstring script;
    AstBuildOptions options;
    std::string outcome;
};

TEST(AstBuilderTest, BuildsTreesAndRecordsWhatTheyCannotHold)
{
    const AstBuildOptions channels{true, false};
    const AstBuildOptions knownOnly{false, true};
    // In the dumps opN is an operator's MathOp number, iN an integer, and $N an argument counted
    // from 0, so the script's $1 to $64 become $0 to $63. The cases also fix the grouping: a sign
    // binds tighter than **, so -$1 ** 2 is the power of a negated argument. Error positions count
    // characters from 0 and leave out quotes and brackets: 'Speed' is reported at 1,5. For "1 +"
    // position 3 is one past the end of the text.
    const std::vector<AstBuildCase> cases = {
        {L"2 * max($1, 3)", {}, "(op8 2 max($0 3))"},
        {L"$1; $2", {}, "$0 ; $1"},
        {L"-$1 ** 2 - 0x10", {}, "(op7 (op13 (op3 $0) 2) i16)"},
        {L"$1 = $2 <<= 3", {}, "(op43 (op38 $0 $1) 3)"},
        {L"~!x", {}, "(op5 (op4 $0))"},
        {L"f() + g($1, 2, 3)", {}, "(op6 f() g($0 2 3))"},
        {L"$64", {}, "$63"},
        {L"$65", {}, " !0,3 Only function argument variables ($0, $1, $2...$N) from 0 to 64 are supported"},
        {L"$0", {}, " !0,2 Only function argument variables ($0, $1, $2...$N) from 0 to 64 are supported"},
        {L"$speed", {}, " !0,6 Only function argument variables ($0, $1, $2...$N) are supported"},
        {L"'Speed'",
         {},
         " !1,5 Channels may not be referenced by name.  Use argument variables (e.g. $1, $2...$N)"},
        {L"'Speed' * 2", channels, "(op8 'Speed' 2)"},
        {L"x [m]", {}, "$0 !3,1 Unit expressions are not supported: [m]"},
        {L"sin($1) + foo($1)", knownOnly, "(op6 sin($0) $0) !10,3 Undefined function: foo"},
        {L"PI * E + true - false", {}, "(op7 (op6 (op8 3.141592653589793 2.718281828459045) i1) i0)"},
        {L"nope", {}, " !0,4 Undefined constant: 'nope'."},
        // The operator finds one operand where it needs two: the tree says so after the
        // first message.
        {L"$speed + 1",
         {},
         "(op6 1) !0,6 Only function argument variables ($0, $1, $2...$N) are supported "
         "!-1,0 Stack underflow"},
        {L"1 +", {}, "!3,1 Expected: <term>"},
    };
    for (const AstBuildCase& c : cases)
        EXPECT_EQ(astBuildOutcome(c.script, c.options), c.outcome) << ulvo::toUtf8(c.script);
}

// PI comes out as the integer 3 given here, so the supplied constants win over the built-in ones,
// while E, which is not supplied, keeps its built-in value. Label holds text and no number and
// counts as undefined. It pushes nothing, so the last + finds one operand and an underflow follows
// the first error.
TEST(AstBuilderTest, ConstantsOfTheMathsInformationComeFirst)
{
    ulvo::RCPtr<ryn::MathInfo> info(new ryn::MathInfo());
    info->constants = {ryn::MathConstant(L"PI", std::int64_t{3}), ryn::MathConstant(L"Gain", 0.5)};
    ryn::MathConstant label;
    label.name = L"Label";
    label.text = L"text";
    info->constants.push_back(label);
    AstTree tree;
    AstBuilder builder(tree);
    ASSERT_TRUE(ryn::parseMathText(L"PI * Gain + E + Label", builder, nullptr, info.get()).ok);
    EXPECT_EQ(ryn::test::dumpAstTree(tree), "(op6 (op6 (op8 i3 0.5) 2.718281828459045)) !16,5 Undefined "
                                            "constant: 'Label'. !-1,0 Stack underflow");
}

TEST(AstBuilderTest, EveryParseStartsFromAnEmptyTreeAndTracksArguments)
{
    AstTree tree;
    AstBuilder builder(tree);
    // This first parse leaves a recorded error and argument index 8 behind. The checks below would
    // show either one if the second parse did not clear the tree.
    ASSERT_TRUE(ryn::parseMathText(L"$9 + nope", builder, nullptr, nullptr).ok);
    ASSERT_TRUE(ryn::parseMathText(L"$3 + $1 * $3", builder, nullptr, nullptr).ok);
    EXPECT_EQ(ryn::test::dumpAstTree(tree), "(op6 $2 (op8 $0 $2))");
    EXPECT_EQ(tree.highestArgument(), 2);
    EXPECT_EQ(tree.argumentsUsed(), (std::set<std::int64_t>{0, 2}));
    // Three argument leaves and two operators: the two uses of $3 are separate nodes, though
    // argumentsUsed lists index 2 once.
    EXPECT_EQ(tree.nodes().size(), 5u);
}

TEST(AstBuilderTest, ATreeInARoomMatchesOneOnTheHeapAndItsCopyLeavesTheRoom)
{
    const std::wstring script = L"if($1 > 100, $2 * 0.5 + $1, $2 - abs($1) / 3.0) + min($3, 2)";
    // Declared before the tree that allocates from it, so it is destroyed after that tree.
    std::pmr::monotonic_buffer_resource room;
    AstTree inRoom(&room);
    AstTree onHeap;
    for (AstTree* tree : {&inRoom, &onHeap})
    {
        AstBuilder builder(*tree);
        ASSERT_TRUE(ryn::parseMathText(script, builder, nullptr, nullptr).ok);
    }
    EXPECT_EQ(ryn::test::dumpAstTree(inRoom), ryn::test::dumpAstTree(onHeap));
    EXPECT_EQ(inRoom.nodes().get_allocator().room(), &room);
    const AstTree copy = inRoom;
    // A null room stands for the heap. The copy does not take over the source's room, so it does
    // not depend on how long that room lives.
    EXPECT_EQ(copy.nodes().get_allocator().room(), nullptr);
    EXPECT_EQ(copy.nodes().size(), inRoom.nodes().size());
}

TEST(AstBuilderTest, ScriptsNestedTooDeeplyAreRefusedAtTheFirstLevelTooMany)
{
    const std::size_t depth = 100000;
    const std::wstring script = std::wstring(depth, L'(') + L"1" + std::wstring(depth, L')');
    // The levels at positions 0 to 255 are accepted and the one at 256 is refused, so the limit is
    // 256. Parentheses and signs run into the same limit, and it ends the parse with a failed
    // status instead of a recorded error.
    EXPECT_EQ(astBuildOutcome(script), "!256,1 Expression nested too deeply");
    EXPECT_EQ(astBuildOutcome(std::wstring(depth, L'-') + L"1"), "!256,1 Expression nested too deeply");
}

TEST(AstBuilderTest, RandomScriptsLeaveErrorsInsideTheTextAndTreesTheWriterCanWalk)
{
    static const std::vector<std::wstring> fragments = {
        L"$1",   L"$65",  L"$x", L"'A'", L"[m]", L"2", L"0x1F",   L"PI", L"nope", L"sin(",
        L"max(", L"foo(", L"(",  L")",   L",",   L"+", L"-",      L"*",  L"**",   L"%",
        L"=",    L"<<=",  L"!",  L"~",   L";",   L" ", L"layer(", L"x"};
    // A fixed seed and plain % instead of a library distribution give the same scripts with every
    // standard library, so a failure can be repeated.
    std::mt19937 random(18);
    int parsed = 0;
    for (int i = 0; i < 20000; ++i)
    {
        std::wstring script;
        for (int n = 1 + random() % 16; n > 0; --n)
            script += fragments[random() % fragments.size()];
        AstTree tree;
        tree.setChannelNamesAllowed(random() % 2);
        AstBuilder builder(tree, random() % 2);
        const ryn::MathCompileStatus status = ryn::parseMathText(script, builder, nullptr, nullptr);
        if (!status.ok)
            continue;
        ++parsed;
        for (const auto& error : tree.errors())
        {
            // An underflow belongs to no piece of text and carries -1,0. Other errors must end
            // within the script: "$65" alone gives 0 + 3 <= 3.
            const bool underflow = error.position == -1 && error.length == 0;
            ASSERT_TRUE(underflow ||
                        (error.position >= 0 &&
                         static_cast<std::size_t>(error.position + error.length) <= script.size()))
                << ulvo::toUtf8(script);
        }
        ulvo::String text;
        try
        {
            // Trees with recorded errors may lack operands, so the writer may refuse them with an
            // ulvo::Exception. Any other exception type leaves the try and fails the test; the
            // text itself is not checked.
            ryn::printSyntaxTree(tree, text, nullptr);
        }
        catch (const ulvo::Exception&)
        {
        }
    }
    // Keeps the test from passing when nearly all scripts are refused and the checks in the loop
    // hardly run.
    EXPECT_GT(parsed, 500);
}

TEST(AstTreeTest, AttachTakesWhatTheStackHolds)
{
    AstTree tree;
    tree.pushLeaf(MathOp::Argument, 0);
    // A Real leaf carries the bits of its double in the integer payload, hence the bit_cast.
    tree.pushLeaf(MathOp::Real, std::bit_cast<std::uint64_t>(2.0));
    AstNode* call = tree.createNode(MathOp::Call, 3, L"max");
    // Three operands are asked for and two are there: the call takes both in their pushed order,
    // the shortfall is recorded, and the call goes onto the stack as the new top.
    tree.attach(call, 3);
    EXPECT_EQ(ryn::test::dumpAstTree(tree), "max($0 2) !-1,0 Stack underflow");

    AstNode* orphan = tree.createNode(MathOp::Negate);
    // Takes max off the stack but leaves the new node out of it, so the stack ends up empty and
    // the node has to be dumped directly.
    tree.attachWithoutPush(orphan, 1);
    EXPECT_TRUE(tree.stack().empty());
    EXPECT_EQ(ryn::test::dumpAstNode(*orphan), "(op3 max($0 2))");
}

TEST(AstTreeTest, ConstantSubtreesHoldNoReference)
{
    // One argument or channel name at any depth makes the whole tree non-constant, as 'A' does two
    // levels down. PI is stored as a number and does not.
    const std::vector<std::pair<std::wstring, bool>> cases = {
        {L"2 * (3 + 'A')", false}, {L"2 * (3 + PI)", true}, {L"sin(2, $1)", false},
        {L"-(1 / 0x2)", true},     {L"$1 = 2", false},
    };
    for (const auto& [script, constant] : cases)
    {
        AstTree tree;
        tree.setChannelNamesAllowed(true);
        AstBuilder builder(tree);
        ASSERT_TRUE(ryn::parseMathText(script, builder, nullptr, nullptr).ok);
        EXPECT_EQ(tree.topIsConstant(), constant) << ulvo::toUtf8(script);
    }
    // An empty tree has no top and answers false.
    EXPECT_FALSE(AstTree().topIsConstant());
}

TEST(AstTreeTest, ZeroAndOneAreNumberLeavesOnly)
{
    struct Leaf
    {
        MathOp kind;
        std::uint64_t payload;
        bool zero;
        bool one;
    };
    // The kind decides how the payload is read. -0.0 has a non-zero bit pattern yet counts as
    // zero, because reals are compared by value, and an Argument with payload 0 is an index, not a
    // zero.
    const std::vector<Leaf> leaves = {
        {MathOp::Int, 0, true, false},
        {MathOp::UInt, 1, false, true},
        {MathOp::Int, static_cast<std::uint64_t>(-1), false, false},
        {MathOp::Real, std::bit_cast<std::uint64_t>(-0.0), true, false},
        {MathOp::Real, std::bit_cast<std::uint64_t>(1.0), false, true},
        // the bits of 1 as a real are not one
        {MathOp::Real, 1, false, false},
        {MathOp::Real, std::bit_cast<std::uint64_t>(std::numeric_limits<double>::quiet_NaN()), false, false},
        {MathOp::Argument, 0, false, false},
        {MathOp::Call, 1, false, false},
    };
    for (const Leaf& leaf : leaves)
    {
        AstNode node;
        node.kind = leaf.kind;
        node.payload = leaf.payload;
        EXPECT_EQ(node.isZero(), leaf.zero) << static_cast<int>(leaf.kind) << " " << leaf.payload;
        EXPECT_EQ(node.isOne(), leaf.one) << static_cast<int>(leaf.kind) << " " << leaf.payload;
        EXPECT_EQ(node.isNumber(), leaf.kind != MathOp::Argument && leaf.kind != MathOp::Call);
    }
}

} // namespace
