/*
 * Evaluates a conversion text in one pass from left to right, without building a tree. evaluate
 * calls readAndApply for each token: numbers and names go on the operand stack, operators wait on
 * theirs until pushOperator meets one that binds no tighter, and apply then combines the topmost
 * operands. m_afterOperand records whether an operand has just ended, which tells a binary minus
 * from a sign. At the end of the text the waiting operators are applied from the top, and one
 * operand must remain.
 */
#include "ulvo_expression.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace ulvo
{
namespace
{

enum class TokenKind
{
    End,
    Plus,
    Minus,
    Star,
    Slash,
    Number,
    Name,
    OpenParen,
    CloseParen
};

struct Token
{
    TokenKind kind = TokenKind::End;
    double value = 0.0;
};

// Classic-locale character classes: the process locale must not change what a formula means.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isNameChar(char c)
{
    return isLetter(c) || isDigit(c) || c == '_';
}

bool isBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int hexDigit(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "$" and its digits, accumulated exactly; more than 64 bits of digits is no number.
bool readHex(const char*& cursor, double& value)
{
    const char* start = cursor;
    std::uint64_t bits = 0;
    for (int digit; (digit = hexDigit(*cursor)) >= 0; ++cursor)
    {
        // A set bit among the top four would be shifted out by the next digit. Leading zeros do
        // not count towards the limit.
        if (bits >> 60)
            return false;
        bits = bits << 4 | static_cast<std::uint64_t>(digit);
    }
    value = static_cast<double>(bits);
    return cursor != start;
}

// Digits with an optional fraction; the exponent is not part of the language.
bool readDecimal(const char*& cursor, double& value)
{
    const char* start = cursor;
    while (isDigit(*cursor))
        ++cursor;
    if (*cursor == '.')
    {
        ++cursor;
        while (isDigit(*cursor))
            ++cursor;
    }
    // from_chars ignores the locale, and its range ends at the cursor, so a letter after the
    // digits is not taken for an exponent.
    const auto [end, error] = std::from_chars(start, cursor, value, std::chars_format::fixed);
    if (error != std::errc::result_out_of_range)
        return error == std::errc();
    // Too large or too small for a double: infinity or zero, as the C library would give.
    const char* firstNonZero = start;
    // The whole part decides: a nonzero digit in it means too large, while "0.00...01" stops at
    // the point and gives zero.
    while (*firstNonZero == '0')
        ++firstNonZero;
    value = isDigit(*firstNonZero) ? HUGE_VAL : 0.0;
    return true;
}

bool readToken(const char*& cursor, Token& token, double input)
{
    while (isBlank(*cursor))
        ++cursor;
    const char c = *cursor;
    token.value = 0.0;
    // The cursor stays on the null or semicolon, where the loop in evaluate stops too.
    if (c == '\0' || c == ';')
    {
        token.kind = TokenKind::End;
        return true;
    }
    if (c == '$')
    {
        token.kind = TokenKind::Number;
        return readHex(++cursor, token.value);
    }
    if (isDigit(c))
    {
        token.kind = TokenKind::Number;
        return readDecimal(cursor, token.value);
    }
    if (isLetter(c) || c == '_')
    {
        const char* start = cursor;
        while (isNameChar(*cursor))
            ++cursor;
        // Only the exact name counts; "mult2" is a name and stands for the input.
        const bool mult = cursor - start == 4 && std::strncmp(start, "mult", 4) == 0;
        token.kind = mult ? TokenKind::Star : TokenKind::Name;
        token.value = input;
        return true;
    }
    ++cursor;
    switch (c)
    {
    case '(':
    case '{':
        token.kind = TokenKind::OpenParen;
        return true;
    case ')':
    case '}':
        token.kind = TokenKind::CloseParen;
        return true;
    case '+':
        token.kind = TokenKind::Plus;
        return true;
    case '-':
        token.kind = TokenKind::Minus;
        return true;
    case '*':
        token.kind = TokenKind::Star;
        return true;
    case '/':
        token.kind = TokenKind::Slash;
        return true;
    default:
        return false;
    }
}

int precedence(std::int32_t op)
{
    // Indexed by Operator, so both orders must agree. A closing parenthesis, 0, makes the
    // operators back to the opening one be applied; an opening one, 4, is pushed without applying
    // any.
    static constexpr int table[] = {3, 1, 1, 2, 2, 4, 0};
    return table[op];
}

} // namespace

bool ExpressionEvaluator::evaluate(const char* expression, double& result)
{
    // Result and stacks are reset first, so that a failing return leaves 0 and the evaluator can
    // be used again.
    result = 0.0;
    m_operands.clear();
    m_operators.clear();
    m_afterOperand = false;
    if (!expression)
        return false;
    const char* cursor = expression;
    while (*cursor != '\0' && *cursor != ';')
    {
        if (!readAndApply(cursor))
            return false;
    }
    while (!m_operators.empty())
    {
        const Operator op = m_operators.back();
        m_operators.pop_back();
        if (!apply(op))
            return false;
    }
    // An empty text leaves no operand, "1 2" leaves two; both fail.
    if (m_operands.size() != 1)
        return false;
    result = m_operands.back();
    return true;
}

// Reads one token and acts on it; trailing blanks read as the end.
bool ExpressionEvaluator::readAndApply(const char*& cursor)
{
    Token token;
    if (!readToken(cursor, token, m_input))
        return false;
    switch (token.kind)
    {
    case TokenKind::End:
        return true;
    case TokenKind::Number:
    case TokenKind::Name:
        return pushOperand(token.value);
    case TokenKind::Plus:
        // A plus sign before an operand is dropped, as it changes nothing.
        return !m_afterOperand || pushOperator(Add);
    case TokenKind::Minus:
        return pushOperator(m_afterOperand ? Subtract : Negate);
    case TokenKind::Star:
        return m_afterOperand && pushOperator(Multiply);
    case TokenKind::Slash:
        return m_afterOperand && pushOperator(Divide);
    case TokenKind::OpenParen:
        return pushOperator(OpenParen);
    case TokenKind::CloseParen:
        return pushOperator(CloseParen);
    }
    return false;
}

bool ExpressionEvaluator::pushOperand(double value)
{
    m_operands.push_back(value);
    m_afterOperand = true;
    return true;
}

bool ExpressionEvaluator::pushOperator(Operator op)
{
    m_afterOperand = false;
    // At equal precedence the waiting operator is applied first, which groups from the left:
    // "8-3-2" becomes 5-2 = 3. In "2*-3" the sign binds tighter and the multiplication waits.
    while (!m_operators.empty() && precedence(m_operators.back()) >= precedence(op))
    {
        const Operator top = m_operators.back();
        if (top == OpenParen)
        {
            if (op != CloseParen)
                break;
            m_operators.pop_back();
            // The parenthesis as a whole is an operand, so the minus in "(1)-2" subtracts.
            m_afterOperand = true;
            return true;
        }
        m_operators.pop_back();
        if (!apply(top))
            return false;
    }
    if (m_operators.size() >= maxDepth)
        return false;
    m_operators.push_back(op);
    return true;
}

bool ExpressionEvaluator::apply(Operator op)
{
    if (op == OpenParen || op == CloseParen)
        return true;
    if (op == Negate)
    {
        if (m_operands.empty())
            return false;
        m_operands.back() = -m_operands.back();
        return true;
    }
    if (m_operands.size() < 2)
        return false;
    // The right operand lies on top: for "8/2" it is 2, and the 8 below it is overwritten with the
    // result.
    const double right = m_operands.back();
    m_operands.pop_back();
    double& left = m_operands.back();
    switch (op)
    {
    case Add:
        left += right;
        break;
    case Subtract:
        left -= right;
        break;
    case Multiply:
        left *= right;
        break;
    default:
        left /= right;
        break;
    }
    return true;
}

bool evaluateExpression(double input, double& result, const char* expression)
{
    return ExpressionEvaluator(input).evaluate(expression, result);
}

} // namespace ulvo
