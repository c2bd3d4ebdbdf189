/*
 * Turns a legacy token list into a syntax tree by recursive descent, building on the tree's
 * operand stack. An expression is a chain of terms and binary operators; a term is a primary with
 * optional signs; a primary is a number, an input, a parenthesised expression or a function call,
 * which leads back to terms and expressions. Syntax errors leave as MathVMException, while too
 * deep nesting and leftover tokens are recorded in the tree and come back as its status. The
 * conversion class keeps the tree between the calls, so parse has to run before write.
 */
#include "maths_legacyconversion.h"

#include "maths_legacykeywords.h"
#include "maths_treewriter.h"
#include "maths_value.h"
#include "ulvo_stringarg.h"

#include <bit>
#include <map>
#include <optional>

namespace ryn
{

namespace
{

using BrindleMath::AstTree;

constexpr std::int32_t kLegacyPlus = 1;
constexpr std::int32_t kLegacyMinus = 2;
constexpr std::int32_t kLegacyTimes = 3;
constexpr std::int32_t kLegacyDivide = 4;
constexpr std::int32_t kLegacyOpen = 5;
constexpr std::int32_t kLegacyClose = 6;
constexpr std::int32_t kLegacyComma = 7;
constexpr std::int32_t kLegacyPi = 17;
// Has two roles: after a complete term it is the binary operator, at the start of a term it is a
// function. So 2 pow 3 gives a Power node and pow(2, 3) a Call node.
constexpr std::int32_t kLegacyPow = 18;
constexpr std::int32_t kLegacyFiller = 24;
constexpr std::int32_t kLegacyNumber = 255;

// As deep as the script parser allows, so that converted formulas stay readable.
constexpr int kLegacyMaxNesting = 256;

struct LegacyFunction
{
    const wchar_t* callName;
    std::size_t minArguments;
    std::size_t maxArguments;
    // Parameter first, optionally without parentheses or commas.
    bool specialForm;
};

std::optional<LegacyFunction> legacyFunction(std::int32_t code)
{
    static const std::map<std::int32_t, LegacyFunction> functions = {
        {10, {L"acos", 1, 1, false}},         {11, {L"asin", 1, 1, false}},
        {12, {L"atan", 1, 1, false}},         {13, {L"cos", 1, 1, false}},
        {14, {L"exp", 1, 1, false}},          {15, {L"ln", 1, 1, false}},
        {16, {L"log10", 1, 1, false}},        {kLegacyPi, {L"pi", 0, 0, false}},
        {kLegacyPow, {L"pow", 2, 2, false}},  {19, {L"sin", 1, 1, false}},
        {20, {L"sqr", 1, 1, false}},          {21, {L"sqrt", 1, 1, false}},
        {22, {L"tan", 1, 1, false}},          {23, {L"abs", 1, 1, false}},
        {25, {L"min", 2, 99, false}},         {26, {L"max", 2, 99, false}},
        {40, {L"derivative", 1, 2, true}},    {41, {L"integrate", 1, 2, true}},
        {42, {L"integrate_lap", 1, 2, true}}, {43, {L"filter_avg", 1, 2, true}},
    };
    const auto found = functions.find(code);
    if (found == functions.end())
        return std::nullopt;
    return found->second;
}

std::optional<MathOp> legacyBinaryOperator(std::int32_t code)
{
    switch (code)
    {
    case kLegacyPlus:
        return MathOp::Add;
    case kLegacyMinus:
        return MathOp::Subtract;
    case kLegacyTimes:
        return MathOp::Multiply;
    case kLegacyDivide:
        return MathOp::Divide;
    case kLegacyPow:
        return MathOp::Power;
    default:
        return std::nullopt;
    }
}

// Not caught by parseExpressionTokens: its caller gets the exception, and the tree keeps what was
// built so far until the next parse clears it.
[[noreturn]] void raiseLegacySyntaxError(const ulvo::String& detail)
{
    throw MathVMException(ulvo::translate(L"Syntax Error: %0").arg(detail));
}

// A list nested deeper than the limit, at the index of the token that opens one level too many.
struct LegacyNestingTooDeep
{
    std::size_t position;
};

// Recursive descent over the tokens: every operator of the list shares one level, left to right.
class LegacyTokenParser
{
public:
    LegacyTokenParser(const std::vector<LegacyMathsToken>& tokens, AstTree& tree)
        : m_tokens(tokens), m_tree(tree)
    {
    }

    // The index of the first token not used, the list's size when all were.
    std::size_t run()
    {
        skipFillers();
        expression();
        return m_position;
    }

private:
    bool atEnd() const { return m_position >= m_tokens.size(); }
    bool nextIs(std::int32_t code) const { return !atEnd() && m_tokens[m_position].code == code; }

    void skipFillers()
    {
        while (nextIs(kLegacyFiller))
            ++m_position;
    }

    // Fillers are skipped here and at the start of the run, so the position never rests on one and
    // no grammar rule has to expect them.
    void consume()
    {
        ++m_position;
        skipFillers();
    }

    bool accept(std::int32_t code)
    {
        if (!nextIs(code))
            return false;
        consume();
        return true;
    }

    void expect(std::int32_t code)
    {
        if (!accept(code))
            raiseLegacySyntaxError(ulvo::translate(L"Expected %0").arg(tokenText(code)));
    }

    // Called before the opening token is consumed, so the reported position is that token's. Level
    // 256 passes, the 257th throws. An exception skips the matching decrement, but it also ends
    // the parser's run.
    void enterLevel()
    {
        if (++m_depth > kLegacyMaxNesting)
            throw LegacyNestingTooDeep{m_position};
    }

    void addNode(MathOp kind, std::size_t operands) { m_tree.attach(m_tree.createNode(kind), operands); }

    // True means exactly one new operand is on the tree's stack, false that no term was found. For
    // 1 + 2 * 3 the Add is attached first, which gives (1 + 2) * 3 = 9.
    bool expression()
    {
        if (!term())
            return false;
        while (!atEnd())
        {
            const std::optional<MathOp> op = legacyBinaryOperator(m_tokens[m_position].code);
            if (!op)
                break;
            consume();
            if (!term())
                raiseLegacySyntaxError(ulvo::translate(L"Binary op: Expected term"));
            addNode(*op, 2);
        }
        return true;
    }

    // A sign binds tighter than the binary operators: -2 pow 2 becomes Power(Negate(2), 2), which
    // is 4. A leading plus leaves no node.
    bool term()
    {
        if (nextIs(kLegacyPlus))
        {
            enterLevel();
            consume();
            const bool found = term();
            --m_depth;
            return found;
        }
        if (nextIs(kLegacyMinus))
        {
            enterLevel();
            consume();
            if (!term())
                raiseLegacySyntaxError(ulvo::translate(L"Negation: Expected term"));
            addNode(MathOp::Negate, 1);
            --m_depth;
            return true;
        }
        return primary();
    }

    bool primary()
    {
        if (atEnd())
            return false;
        const LegacyMathsToken& token = m_tokens[m_position];
        if (token.code == kLegacyNumber)
        {
            consume();
            m_tree.pushLeaf(MathOp::Real, std::bit_cast<std::uint64_t>(token.value));
            return true;
        }
        if (token.code <= 0)
        {
            consume();
            // Widened before negating, because negating the smallest 32-bit value would overflow.
            // Code 0 gives argument 0, code -3 argument 3.
            m_tree.pushLeaf(MathOp::Argument,
                            static_cast<std::uint64_t>(-static_cast<std::int64_t>(token.code)));
            return true;
        }
        if (token.code == kLegacyOpen)
        {
            enterLevel();
            consume();
            if (!expression())
                raiseLegacySyntaxError(ulvo::translate(L"(...): Expected Expression"));
            expect(kLegacyClose);
            --m_depth;
            return true;
        }
        const std::optional<LegacyFunction> function = legacyFunction(token.code);
        // A token that starts no term, such as a comma or a closing parenthesis, is left in place
        // for the caller to judge.
        if (!function)
            return false;
        enterLevel();
        consume();
        call(*function);
        --m_depth;
        return true;
    }

    // The arguments are pushed first and the Call node then takes the top ones, so the count must
    // match the operands pushed. The special form may raise the minimum, which is why it gets it
    // by reference.
    void call(const LegacyFunction& function)
    {
        std::size_t count = 0;
        std::size_t least = function.minArguments;
        if (function.maxArguments == 0)
        {
            if (accept(kLegacyOpen))
                expect(kLegacyClose);
        }
        else if (function.specialForm)
            count = specialFormArguments(function, least);
        else if (function.maxArguments == 1)
            count = singleArgument(function);
        else
        {
            expect(kLegacyOpen);
            count = argumentList(0, function.maxArguments, true);
        }
        if (count < least)
            raiseLegacySyntaxError(ulvo::translate(L"%0 function: Expected at least %1 arguments")
                                       .arg(function.callName)
                                       .arg(ulvo::toString(static_cast<unsigned long long>(least))));
        m_tree.attach(m_tree.createNode(MathOp::Call, count, function.callName), count);
    }

    // Without parentheses the argument is a single term: sin 1 + 2 means sin(1) + 2, while sin(1 +
    // 2) takes the whole expression.
    std::size_t singleArgument(const LegacyFunction& function)
    {
        if (accept(kLegacyOpen))
            return argumentList(0, 1, true);
        if (!term())
            raiseLegacySyntaxError(ulvo::translate(L"%0 function: Expected term").arg(function.callName));
        return 1;
    }

    // A constant first term is the parameter, and the call then takes two arguments.
    std::size_t specialFormArguments(const LegacyFunction& function, std::size_t& least)
    {
        // In derivative(2, x) the constant 2 calls for a second argument; a comma follows instead
        // of a term, so argumentList goes on from a count of 1. In derivative 2 x the second term
        // is picked up at once. In derivative x one argument is enough, and the minimum stays 1.
        const bool opened = accept(kLegacyOpen);
        std::size_t count = 0;
        std::size_t most = function.maxArguments;
        if (term())
        {
            count = 1;
            most = 1;
            if (m_tree.topIsConstant())
            {
                most = least = 2;
                if (term())
                    count = 2;
            }
        }
        if (count < most)
            return argumentList(count, most, opened);
        if (opened)
            expect(kLegacyClose);
        return count;
    }

    // Goes on from the given count, so a comma is demanded before an argument unless it is the
    // very first. The list ends at the maximum, at a closing parenthesis or where no expression
    // starts; if it was opened, it must then be closed.
    std::size_t argumentList(std::size_t count, std::size_t most, bool opened)
    {
        while (count < most)
        {
            if (count > 0)
            {
                if (nextIs(kLegacyClose))
                    break;
                expect(kLegacyComma);
            }
            if (!expression())
                break;
            ++count;
        }
        if (opened)
            expect(kLegacyClose);
        return count;
    }

    const std::vector<LegacyMathsToken>& m_tokens;
    AstTree& m_tree;
    std::size_t m_position = 0;
    int m_depth = 0;
};

} // namespace

MathCompileStatus parseExpressionTokens(const std::vector<LegacyMathsToken>& tokens,
                                        BrindleMath::AstTree& tree)
{
    tree.clear();
    try
    {
        // An empty list, or one of fillers alone, holds no expression: the status is ok and the
        // tree's stack stays empty.
        const std::size_t used = LegacyTokenParser(tokens, tree).run();
        // For the tokens 1 and ) the first unused index is 1, which becomes the error's position;
        // the number already built stays in the tree.
        if (used < tokens.size())
            tree.addError(static_cast<int>(used), 1,
                          ulvo::translate(L"Unexpected token after the expression"));
    }
    catch (const LegacyNestingTooDeep& error)
    {
        // What was built is a fragment: nothing of it may be written.
        tree.stack().clear();
        tree.addError(static_cast<int>(error.position), 1, ulvo::translate(L"Expression nested too deeply"));
    }
    return tree.status();
}

// The earlier tree is cleared first, so node pointers taken from it are no longer valid
// afterwards.
MathCompileStatus LegacyMathsConversion::parse(const std::vector<LegacyMathsToken>& tokens)
{
    return parseExpressionTokens(tokens, m_tree);
}

void LegacyMathsConversion::write(ulvo::String& output, const std::vector<ulvo::String>* inputNames) const
{
    printSyntaxTree(m_tree, output, inputNames);
}

} // namespace ryn
