#include "a2l_expr_node.h"
#include "scratch_folder.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace
{

using ExprPtr = std::unique_ptr<A2L::ExprNode>;

ExprPtr exprIn()
{
    return std::make_unique<A2L::ExprNode>();
}

ExprPtr exprC(double value)
{
    return std::make_unique<A2L::ExprNode>(value);
}

ExprPtr exprOp(A2L::ExprNode::Kind kind, ExprPtr left, ExprPtr right = nullptr)
{
    if (!right)
        return std::make_unique<A2L::ExprNode>(kind, std::move(left));
    return std::make_unique<A2L::ExprNode>(kind, std::move(left), std::move(right));
}

std::string exprText(const A2L::ExprNode& node)
{
    return A2L::print(node).ToStdString();
}

ExprPtr randomExpr(std::mt19937& random, int depth)
{
    static const double kConstants[] = {-3, -1, -0.5, 0, 0.25, 1, 2, 3, 5, 1.5};
    // Leaves one time in three; sums, differences and products more often than the rest.
    static const A2L::ExprNode::Kind kOperators[] = {
        A2L::ExprNode::Multiply, A2L::ExprNode::Add,       A2L::ExprNode::Subtract, A2L::ExprNode::Multiply,
        A2L::ExprNode::Add,      A2L::ExprNode::Subtract,  A2L::ExprNode::Divide,   A2L::ExprNode::Negate,
        A2L::ExprNode::Square,   A2L::ExprNode::SquareRoot};
    if (depth <= 1 || random() % 3 == 0)
        return random() % 2 ? exprIn() : exprC(kConstants[random() % std::size(kConstants)]);
    const auto kind = kOperators[random() % std::size(kOperators)];
    if (kind >= A2L::ExprNode::Negate)
        return exprOp(kind, randomExpr(random, depth - 1));
    return exprOp(kind, randomExpr(random, depth - 1), randomExpr(random, depth - 1));
}

ExprPtr copyExpr(const A2L::ExprNode& node)
{
    auto copy = std::make_unique<A2L::ExprNode>();
    copy->kind = node.kind;
    copy->value = node.value;
    if (node.left)
        copy->left = copyExpr(*node.left);
    if (node.right)
        copy->right = copyExpr(*node.right);
    return copy;
}

bool closeExprValues(double a, double b)
{
    return std::fabs(a - b) <= 1e-12 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

} // namespace

TEST(A2lExpressions, SimplifyFoldsAndReorders)
{
    using K = A2L::ExprNode;
    struct Case
    {
        ExprPtr tree;
        std::string simplified;
    };
    Case cases[] = {
        {exprOp(K::Add, exprC(0), exprIn()), "$1"},
        {exprOp(K::Multiply, exprIn(), exprC(1)), "$1"},
        {exprOp(K::Subtract, exprC(0), exprIn()), "-$1"},
        {exprOp(K::Multiply, exprC(2), exprOp(K::Multiply, exprC(3), exprIn())), "6 * $1"},
        {exprOp(K::Add, exprC(5), exprOp(K::Subtract, exprC(2), exprIn())), "7 - $1"},
        {exprOp(K::Subtract, exprC(4), exprOp(K::Negate, exprIn())), "4 + $1"},
        {exprOp(K::Add, exprC(1), exprOp(K::Add, exprIn(), exprC(2))), "3 + $1"},
        {exprOp(K::Add, exprC(1), exprOp(K::Subtract, exprIn(), exprC(3))), "$1 - 2"},
        {exprOp(K::Divide, exprOp(K::Negate, exprIn()), exprC(-2)), "$1 / 2"},
        {exprOp(K::Add, exprIn(), exprOp(K::Multiply, exprC(-2), exprIn())), "$1 - 2 * $1"},
        {exprOp(K::Add, exprOp(K::Negate, exprIn()), exprC(3)), "3 - $1"},
        {exprOp(K::Multiply, exprC(2), exprOp(K::Add, exprIn(), exprC(1))), "2 * $1 + 2"},
        {exprOp(K::Multiply, exprC(0), exprIn()), "0"},
        {exprOp(K::Divide, exprIn(), exprC(1)), "$1"},
        {exprOp(K::SquareRoot, exprOp(K::Square, exprC(-3))), "3"},
        {exprOp(K::Negate, exprC(0.1)), "-0.1"},
        {exprOp(K::Divide, exprC(1), exprC(3)), "0.3333333333333333"},
    };
    for (auto& c : cases)
    {
        const std::string before = exprText(*c.tree);
        A2L::simplify(*c.tree);
        EXPECT_EQ(exprText(*c.tree), c.simplified) << before;
    }
}

TEST(A2lExpressions, PrintsTheFewestParentheses)
{
    using K = A2L::ExprNode;
    struct Case
    {
        ExprPtr tree;
        std::string text;
    };
    Case cases[] = {
        {exprOp(K::Multiply, exprOp(K::Add, exprIn(), exprC(1)), exprC(2)), "($1 + 1) * 2"},
        {exprOp(K::Add, exprOp(K::Multiply, exprC(2), exprIn()), exprC(1)), "2 * $1 + 1"},
        {exprOp(K::Divide, exprIn(), exprOp(K::Multiply, exprC(2), exprIn())), "$1 / (2 * $1)"},
        {exprOp(K::Subtract, exprIn(), exprOp(K::Subtract, exprIn(), exprC(1))), "$1 - ($1 - 1)"},
        {exprOp(K::Negate, exprOp(K::Add, exprIn(), exprC(1))), "-($1 + 1)"},
        {exprOp(K::SquareRoot, exprOp(K::Add, exprOp(K::Square, exprIn()), exprC(1234567.891))),
         "sqrt(sqr($1) + 1234567.891)"},
        {exprOp(K::Multiply, exprIn(), exprC(-0.5)), "$1 * -0.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exprText(*c.tree), c.text);

    A2L::ExprNode odd;
    odd.kind = 42;
    EXPECT_THROW(A2L::evaluate(odd, 1), std::logic_error);
    EXPECT_THROW(A2L::print(odd), std::logic_error);
}

TEST(A2lExpressions, RandomTreesKeepTheirValueThroughSimplifyAndPrint)
{
    const double inputs[] = {-2.5, -0.75, 0.5, 3};
    std::mt19937 random(20261218);
    std::vector<std::pair<ExprPtr, ExprPtr>> trees;
    while (trees.size() < 1500)
    {
        ExprPtr tree = randomExpr(random, 2 + static_cast<int>(random() % 5));
        bool usable = true;
        for (const double x : inputs)
            usable =
                usable && std::isfinite(A2L::evaluate(*tree, x)) && std::fabs(A2L::evaluate(*tree, x)) < 1e9;
        if (!usable)
            continue;
        ExprPtr simplified = copyExpr(*tree);
        A2L::simplify(*simplified);
        for (const double x : inputs)
            ASSERT_TRUE(closeExprValues(A2L::evaluate(*tree, x), A2L::evaluate(*simplified, x)))
                << exprText(*tree) << " => " << exprText(*simplified) << " at " << x;
        trees.emplace_back(std::move(tree), std::move(simplified));
    }

    // An independent reader of the printed texts: python3, when present.
    ASSERT_EQ(std::system("python3 -c '' 2>/dev/null"), 0)
        << "python3 is not installed (scripts/install-deps.sh installs it)";
    ulvo::testing::ScratchFolder folder;
    std::string script = "import math\ninf, nan = math.inf, math.nan\nsqr = lambda v: v * v\n"
                         "def sqrt(v):\n    return math.sqrt(v) if v >= 0 else math.nan\n"
                         "for x in (-2.5, -0.75, 0.5, 3):\n";
    for (const auto& [tree, simplified] : trees)
        for (const auto* node : {tree.get(), simplified.get()})
        {
            std::string text = exprText(*node);
            for (std::size_t at; (at = text.find("$1")) != std::string::npos;)
                text.replace(at, 2, "x");
            script += "    try:\n        print(repr(float(" + text +
                      ")))\n    except ZeroDivisionError:\n        print('nan')\n";
        }
    const std::string path = folder.write("eval.py", script);
    FILE* pipe = popen(("python3 " + path).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    while (const std::size_t got = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, got);
    ASSERT_EQ(pclose(pipe), 0);

    std::istringstream lines(output);
    std::size_t compared = 0;
    for (const double x : inputs)
        for (const auto& [tree, simplified] : trees)
            for (const auto* node : {tree.get(), simplified.get()})
            {
                std::string line;
                ASSERT_TRUE(std::getline(lines, line));
                const double python = std::strtod(line.c_str(), nullptr);
                if (std::isnan(python))
                    continue;
                EXPECT_TRUE(closeExprValues(python, A2L::evaluate(*node, x)))
                    << exprText(*node) << " at " << x;
                ++compared;
            }
    EXPECT_GT(compared, trees.size() * 4);
}
