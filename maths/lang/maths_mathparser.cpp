/*
 * Turns a maths script into postfix calls on a builder by recursive descent, without building a
 * tree itself. The string overload of parseMathText hands over to the pointer overload, which runs
 * the parser and turns its two exception types into a failure status. Binary operators come from a
 * precedence table walked recursively down to the factors, such as literals, channels, calls and
 * brackets. A parse function that returns false has reported nothing yet, so going back needs only
 * the saved position and no undo in the builder.
 */
#include "maths_mathparser.h"

#include "ulvo_stringarg.h"

#include <charconv>
#include <climits>
#include <cwchar>
#include <limits>
#include <string>

namespace ryn
{

namespace
{

// Deeper scripts are refused so that neither the parser nor the code walking its trees can
// exhaust the stack.
constexpr int kMathMaxNesting = 256;

// Names of grammar items as they appear in the "Expected: ..." messages; they have no effect on
// what is accepted.
constexpr const wchar_t* kExpectedExpression = L"<expression>";
constexpr const wchar_t* kExpectedTerm = L"<term>";
constexpr const wchar_t* kExpectedFactor = L"<factor>";
constexpr const wchar_t* kExpectedDollarName =
    L"<alternative><sequence><alternative><alpha>\"_\"<alternative><alnum>\"_\"<sequence><digit><digit>";

// A required item that did not match, or a script nested too deeply: ends the whole parse.
struct MathSyntaxError
{
    // Index into the script text, passed on unchanged as the position of the failure status.
    int position;
    ulvo::String message;
};

// A script that no rule accepts without reaching a required item.
struct MathParseMismatch
{
};

bool isMathAsciiLetter(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

bool isMathDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

bool isMathNameChar(wchar_t c)
{
    return isMathAsciiLetter(c) || isMathDigit(c) || c == L'_';
}

bool isMathHexDigit(wchar_t c)
{
    return isMathDigit(c) || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

int mathHexValue(wchar_t c)
{
    if (isMathDigit(c))
        return c - L'0';
    // Setting bit 0x20 turns an upper-case letter into lower case: 'F' becomes 'f', which gives 5
    // + 10 = 15. The character must already be known as a hex digit.
    return (c | 0x20) - L'a' + 10;
}

wchar_t mathLowerAscii(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') ? wchar_t(c + (L'a' - L'A')) : c;
}

// One binary operator: its text, the texts that must not stand at its place instead, its code.
struct MathBinaryOperator
{
    const wchar_t* text;
    // Unused slots are null and are skipped by isExcluded.
    const wchar_t* excluded[2];
    MathOp op;
};

// One precedence level, loosest first; the operand is the next level.
struct MathOperatorLevel
{
    std::vector<MathBinaryOperator> operators;
    const wchar_t* operandName;
};

const std::vector<MathOperatorLevel>& mathOperatorLevels()
{
    // Within a level the first match wins, so a longer text stands before its own prefix: "**"
    // before "*", "<=" before "<". Across levels the tighter one looks first, so it has to exclude
    // the longer operators of looser levels. Without the exclusions of "|", the script a || b
    // would lose its first bar to BitOr and then fail on the second.
    static const std::vector<MathOperatorLevel> levels = {
        {{{L"=", {L"=="}, MathOp::Assign},
          {L"+=", {}, MathOp::AssignAdd},
          {L"-=", {}, MathOp::AssignSubtract},
          {L"*=", {}, MathOp::AssignMultiply},
          {L"/=", {}, MathOp::AssignDivide},
          {L"%=", {}, MathOp::AssignModulo},
          {L"<<=", {}, MathOp::AssignShiftLeft},
          {L">>=", {}, MathOp::AssignShiftRight},
          {L"&=", {}, MathOp::AssignBitAnd},
          {L"^=", {}, MathOp::AssignBitXor},
          {L"|=", {}, MathOp::AssignBitOr}},
         kExpectedExpression},
        {{{L"||", {}, MathOp::Or}}, kExpectedExpression},
        {{{L"&&", {}, MathOp::And}}, kExpectedExpression},
        {{{L"|", {L"||", L"|="}, MathOp::BitOr}}, kExpectedExpression},
        {{{L"^", {L"^="}, MathOp::BitXor}}, kExpectedExpression},
        {{{L"&", {L"&&", L"&="}, MathOp::BitAnd}}, kExpectedExpression},
        {{{L"==", {}, MathOp::Equal}, {L"!=", {}, MathOp::NotEqual}}, kExpectedExpression},
        {{{L"<=", {}, MathOp::LessEqual},
          {L">=", {}, MathOp::GreaterEqual},
          {L"<", {L"<<"}, MathOp::Less},
          {L">", {L">>"}, MathOp::Greater}},
         kExpectedExpression},
        {{{L"<<", {L"<<="}, MathOp::ShiftLeft}, {L">>", {L">>="}, MathOp::ShiftRight}}, kExpectedExpression},
        {{{L"+", {L"+="}, MathOp::Add}, {L"-", {L"-="}, MathOp::Subtract}}, kExpectedTerm},
        {{{L"**", {}, MathOp::Power},
          {L"*", {L"*="}, MathOp::Multiply},
          {L"/", {L"/="}, MathOp::Divide},
          {L"%", {L"%="}, MathOp::Modulo}},
         kExpectedFactor},
    };
    return levels;
}

// Recursive descent over the script. Every parse function starts where the previous item ended
// (before white space) so that a required item's error points just after what matched.
class MathTextParser
{
public:
    MathTextParser(const wchar_t* text, std::size_t length, IMathProgramBuilder& builder,
                   std::vector<MathTextReference>* references, const MathInfo* info)
        : m_text(text), m_length(length), m_builder(builder), m_references(references), m_info(info)
    {
    }

    void parseScript()
    {
        statement();
        while (true)
        {
            // Kept from before the semicolon so that a final one can be given back. In "a;" no
            // expression follows, the position returns to just after a, and the optional semicolon
            // below the loop takes it.
            const std::size_t save = m_pos;
            if (!acceptText(L";"))
                break;
            if (!tryExpression())
            {
                m_pos = save;
                break;
            }
        }
        acceptText(L";");
        skip();
        // Text left over, such as the b in "a b", matched no rule. There is no required item to
        // name, so the failure carries no position of its own.
        if (m_pos != m_length)
            throw MathParseMismatch();
    }

private:
    void statement()
    {
        if (!tryExpression())
            throw MathParseMismatch();
    }

    // Reading past the end gives a zero character, which lets the scanners look ahead without a
    // bounds check of their own.
    wchar_t at(std::size_t pos) const { return pos < m_length ? m_text[pos] : L'\0'; }
    bool atEnd(std::size_t pos) const { return pos >= m_length; }
    int position(std::size_t pos) const { return static_cast<int>(pos); }

    bool startsWith(std::size_t pos, const wchar_t* text) const
    {
        for (; *text; ++text, ++pos)
        {
            // The end is tested apart from the character because the text is bounded by its
            // length, not by a terminator.
            if (atEnd(pos) || m_text[pos] != *text)
                return false;
        }
        return true;
    }

    void skip()
    {
        while (m_pos < m_length)
        {
            const wchar_t c = m_text[m_pos];
            // The range from tab to carriage return also covers line feed, vertical tab and form
            // feed, so a statement may span lines.
            if (c == L' ' || (c >= L'\t' && c <= L'\r'))
                ++m_pos;
            else if (c == L'#')
            {
                while (m_pos < m_length && m_text[m_pos] != L'\n' && m_text[m_pos] != L'\r')
                    ++m_pos;
            }
            else
                break;
        }
    }

    // Skips, then consumes `text`; on a mismatch nothing is consumed.
    bool acceptText(const wchar_t* text)
    {
        const std::size_t save = m_pos;
        skip();
        if (startsWith(m_pos, text))
        {
            m_pos += std::wcslen(text);
            return true;
        }
        m_pos = save;
        return false;
    }

    [[noreturn]] void expected(std::size_t pos, const ulvo::String& description) const
    {
        throw MathSyntaxError{position(pos), ulvo::translate(L"Expected: %0").arg(description)};
    }

    void expectText(const wchar_t* text)
    {
        // Taken before white space is skipped, so a missing item is reported right behind the last
        // one that matched.
        const std::size_t pos = m_pos;
        if (!acceptText(text))
            expected(pos, ulvo::String(L"\"") + text + L"\"");
    }

    void enterNesting(std::size_t pos)
    {
        // The depth goes up for prefix signs, parentheses, calls and layers. It is lowered only on
        // success, which is enough because a failure inside one of them ends the parse by
        // exception.
        if (++m_depth > kMathMaxNesting)
            throw MathSyntaxError{position(pos), ulvo::translate(L"Expression nested too deeply")};
    }

    void addReference(std::size_t begin, std::size_t end, const ulvo::String& text, MathOp kind,
                      int extra = 0)
    {
        // Without a list from the caller nothing is recorded. Entries are appended in the order in
        // which items are completed, so a call comes after its arguments.
        if (m_references)
            m_references->push_back(
                {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end), text, kind, extra});
    }

    // The assignment level and everything below it; false, consuming nothing, when no operand
    // starts here.
    bool tryExpression() { return tryLevel(0); }

    void expectExpression()
    {
        const std::size_t pos = m_pos;
        if (!tryExpression())
            expected(pos, kExpectedExpression);
    }

    bool tryLevel(std::size_t level)
    {
        const auto& levels = mathOperatorLevels();
        if (level == levels.size())
            return tryFactor();
        if (!tryLevel(level + 1))
            return false;
        // The loop makes operators of one level group from the left: a - b - c is reported as a,
        // b, Subtract, c, Subtract.
        while (const MathBinaryOperator* op = acceptOperator(levels[level]))
        {
            const std::size_t pos = m_pos;
            // Once an operator is consumed its right operand is required. In "a + " the error lies
            // at 3, just after the plus, and names a term.
            if (!tryLevel(level + 1))
                expected(pos, levels[level].operandName);
            m_builder.addOperation(op->op);
        }
        return true;
    }

    const MathBinaryOperator* acceptOperator(const MathOperatorLevel& level)
    {
        const std::size_t save = m_pos;
        skip();
        for (const MathBinaryOperator& op : level.operators)
        {
            if (!startsWith(m_pos, op.text) || isExcluded(op))
                continue;
            m_pos += std::wcslen(op.text);
            return &op;
        }
        // Gives back the skipped white space too, so that a later error still points to the end of
        // the left operand.
        m_pos = save;
        return nullptr;
    }

    bool isExcluded(const MathBinaryOperator& op) const
    {
        for (const wchar_t* excluded : op.excluded)
        {
            if (excluded && startsWith(m_pos, excluded))
                return true;
        }
        return false;
    }

    bool tryFactor()
    {
        const std::size_t save = m_pos;
        skip();
        // The order decides: "layer" would otherwise be read as a name, tryReal would take just
        // the 0 of 0x10, and nan or inf would become constants. Each attempt that fails leaves the
        // position where it was.
        if (tryLayer() || tryHexInteger() || tryReal() || tryChannel() || tryVariable() || tryIdentifier() ||
            tryParenthesised())
        {
            units();
            return true;
        }
        // No units are read here, because the inner factor has already taken them: -x[m] is
        // reported as x, the units m, then Negate. A sign directly before a number does not get
        // this far, since tryReal takes -1 as one literal.
        if (tryPrefix(L'!', MathOp::Not) || tryPrefix(L'~', MathOp::BitNot) ||
            tryPrefix(L'-', MathOp::Negate) || tryPrefix(L'+', MathOp::None))
            return true;
        m_pos = save;
        return false;
    }

    bool tryPrefix(wchar_t sign, MathOp op)
    {
        if (at(m_pos) != sign)
            return false;
        enterNesting(m_pos);
        ++m_pos;
        const std::size_t pos = m_pos;
        if (!tryFactor())
            expected(pos, kExpectedFactor);
        // A leading plus is accepted but leaves no trace in the program.
        if (op != MathOp::None)
            m_builder.addOperation(op);
        --m_depth;
        return true;
    }

    bool tryLayer()
    {
        // The name check keeps words such as "layers" free for ordinary names. The bare word
        // "layer" is reserved: an opening parenthesis must follow.
        if (!startsWith(m_pos, L"layer") || isMathNameChar(at(m_pos + 5)))
            return false;
        enterNesting(m_pos);
        m_pos += 5;
        expectText(L"(");
        expectExpression();
        // Sent between the two expressions, so layer(a) b arrives as a, BeginLayer, b, EndLayer.
        m_builder.addOperation(MathOp::BeginLayer);
        const std::size_t pos = m_pos;
        // The body is a full expression and extends as far as it can: in layer(a) b + c the sum
        // lies inside the layer.
        if (!acceptText(L")") || !tryExpression())
            expected(pos, L"<sequence>\")\"<expression>");
        m_builder.addOperation(MathOp::EndLayer);
        --m_depth;
        return true;
    }

    bool tryHexInteger()
    {
        if (!startsWith(m_pos, L"0x"))
            return false;
        m_pos += 2;
        const std::size_t digits = m_pos;
        std::uint64_t value = 0;
        for (; isMathHexDigit(at(m_pos)); ++m_pos)
        {
            value = value * 16 + mathHexValue(at(m_pos));
            // Tested after each digit, so the 64-bit value itself cannot overflow. 0xFF goes
            // through 15 to 15 * 16 + 15 = 255, while a value needing more than 32 bits is an
            // error.
            if (value > 0xFFFFFFFFu)
                expected(digits, L"<unsigned-integer>");
        }
        if (m_pos == digits)
            expected(digits, L"<unsigned-integer>");
        // Hex literals are the ones reported as integers; a plain 12 goes through tryReal and
        // arrives as a real.
        m_builder.addInt(static_cast<std::int64_t>(value));
        return true;
    }

    // Decimal digits, a fraction and an exponent, or the words nan, inf and infinity; a value
    // out of the double's range is no literal.
    bool tryReal()
    {
        std::size_t pos = m_pos;
        const bool negative = at(pos) == L'-';
        if (at(pos) == L'+' || negative)
            ++pos;
        double value = 0;
        const std::size_t end = isMathDigit(at(pos)) || at(pos) == L'.'
                                    ? scanDecimal(pos, value, negative)
                                    : scanSpecialReal(pos, value, negative);
        // Zero can stand for "no literal" because a successful scan has passed at least one
        // character.
        if (end == 0)
            return false;
        m_pos = end;
        m_builder.addReal(value);
        return true;
    }

    std::size_t scanDecimal(std::size_t pos, double& value, bool negative) const
    {
        // Only a minus is copied, because std::from_chars does not accept a leading plus.
        std::string digits = negative ? "-" : "";
        const std::size_t start = pos;
        for (; isMathDigit(at(pos)); ++pos)
            digits += char(at(pos));
        const bool hasInteger = pos > start;
        bool hasFraction = false;
        if (at(pos) == L'.')
        {
            digits += '.';
            for (++pos; isMathDigit(at(pos)); ++pos, hasFraction = true)
                digits += char(at(pos));
        }
        // One side of the point is enough: .5 and 5. are numbers, a lone point is not.
        if (!hasInteger && !hasFraction)
            return 0;
        pos = scanExponent(pos, digits);
        const char* first = digits.data();
        const auto [last, error] = std::from_chars(first, first + digits.size(), value);
        // A value out of range such as 1e400 ends here as well. The position has not been moved
        // yet, so the caller can try other rules.
        if (error != std::errc() || last != first + digits.size())
            return 0;
        return pos;
    }

    std::size_t scanExponent(std::size_t pos, std::string& digits) const
    {
        if (at(pos) != L'e' && at(pos) != L'E')
            return pos;
        std::size_t next = pos + 1;
        std::string exponent = "e";
        if (at(next) == L'+' || at(next) == L'-')
            exponent += char(at(next++));
        // An e without digits behind it is not part of the number: for 1e the scan ends after the
        // 1.
        if (!isMathDigit(at(next)))
            return pos;
        for (; isMathDigit(at(next)); ++next)
            exponent += char(at(next));
        digits += exponent;
        return next;
    }

    bool matchesNoCase(std::size_t pos, const wchar_t* word) const
    {
        for (; *word; ++word, ++pos)
        {
            // Only the script's character is lowered, so `word` has to be given in lower case.
            if (atEnd(pos) || mathLowerAscii(m_text[pos]) != *word)
                return false;
        }
        return true;
    }

    // A word that merely begins like nan or inf is a name.
    std::size_t scanSpecialReal(std::size_t pos, double& value, bool negative) const
    {
        if (matchesNoCase(pos, L"inf"))
        {
            // The longer word is tried first; with "inf" alone, infinity would leave "inity"
            // behind and be refused as a literal.
            const std::size_t end = matchesNoCase(pos, L"infinity") ? pos + 8 : pos + 3;
            value = std::numeric_limits<double>::infinity();
            value = negative ? -value : value;
            return isMathNameChar(at(end)) ? 0 : end;
        }
        if (!matchesNoCase(pos, L"nan") || isMathNameChar(at(pos + 3)))
            return 0;
        value = std::numeric_limits<double>::quiet_NaN();
        value = negative ? -value : value;
        std::size_t end = pos + 3;
        if (at(end) != L'(')
            return end;
        // Steps over a bracketed suffix as in nan(1), whose content has no effect on the value.
        // Without a closing parenthesis this is no literal, and tryIdentifier gets the word.
        while (!atEnd(++end) && m_text[end] != L')')
        {
        }
        return atEnd(end) ? 0 : end + 1;
    }

    // Text up to `terminator`, any character but it; reports the position of its first character.
    std::size_t delimitedText(wchar_t terminator, ulvo::String& text)
    {
        // Expects the position to be on the opening delimiter and steps over it; afterwards the
        // position is behind the closing one. The text between may be empty.
        const std::size_t start = ++m_pos;
        while (!atEnd(m_pos) && m_text[m_pos] != terminator)
            ++m_pos;
        if (atEnd(m_pos))
            expected(m_pos, ulvo::String(L"\"") + terminator + L"\"");
        text = ulvo::String(m_text + start, m_pos - start);
        ++m_pos;
        return start;
    }

    bool tryChannel()
    {
        if (at(m_pos) != L'\'')
            return false;
        ulvo::String name;
        const std::size_t start = delimitedText(L'\'', name);
        m_builder.addChannel(name, position(start), m_info);
        // m_pos - 1 is the closing quote, so the range covers the bare name. 'rpm' at the start of
        // a script gives 1 to 4.
        addReference(start, m_pos - 1, name, MathOp::ChannelRef);
        return true;
    }

    void units()
    {
        while (true)
        {
            // Several units may follow one factor, each reported in turn. When no bracket comes,
            // the skipped white space is given back.
            const std::size_t save = m_pos;
            skip();
            if (at(m_pos) != L'[')
            {
                m_pos = save;
                return;
            }
            ulvo::String text;
            const std::size_t start = delimitedText(L']', text);
            m_builder.addUnits(text, position(start), m_info);
            addReference(start, m_pos - 1, text, MathOp::Units);
        }
    }

    bool tryVariable()
    {
        if (at(m_pos) != L'$')
            return false;
        const std::size_t start = m_pos++;
        if (isMathAsciiLetter(at(m_pos)) || at(m_pos) == L'_')
        {
            while (isMathNameChar(at(m_pos)))
                ++m_pos;
        }
        else if (isMathDigit(at(m_pos)))
        {
            while (isMathDigit(at(m_pos)))
                ++m_pos;
        }
        else
            expected(m_pos, kExpectedDollarName);
        reportVariable(start);
        return true;
    }

    void reportVariable(std::size_t start)
    {
        const ulvo::String text(m_text + start, m_pos - start);
        long long number = 0;
        // Index 1 exists because tryVariable has already required a character after the $. The
        // text keeps the $, so the digits start there.
        bool isNumber = isMathDigit(text[1]);
        for (std::size_t i = 1; isNumber && i < text.length(); ++i)
        {
            number = number * 10 + (text[i] - L'0');
            // Stops the loop at the first value above INT_MAX, before the sum can overflow. Such a
            // number is then reported as a variable under its full text.
            isNumber = number <= INT_MAX;
        }
        if (isNumber)
        {
            // The script counts arguments from 1 and the builder from 0, so $1 becomes index 0.
            m_builder.addArgument(text, static_cast<int>(number) - 1, position(start), m_info);
            addReference(start, m_pos, text, MathOp::Argument);
            return;
        }
        m_builder.addVariable(text, position(start), m_info);
        addReference(start, m_pos, text, MathOp::Variable);
    }

    bool tryIdentifier()
    {
        const std::size_t start = m_pos;
        std::size_t pos = m_pos;
        // The @ becomes part of the name. It is consumed only if a letter or underscore follows,
        // since `pos` is a local copy until then.
        if (at(pos) == L'@')
            ++pos;
        if (!(isMathAsciiLetter(at(pos)) || at(pos) == L'_'))
            return false;
        while (isMathNameChar(at(pos)))
            ++pos;
        m_pos = pos;
        const ulvo::String name(m_text + start, pos - start);
        // White space is allowed before the parenthesis, so sin (x) is a call as well.
        if (acceptText(L"("))
            finishCall(name, start);
        else
            reportName(name, start);
        return true;
    }

    void finishCall(const ulvo::String& name, std::size_t start)
    {
        // The parenthesis was the last character consumed, so m_pos - 1 is its place.
        enterNesting(m_pos - 1);
        int count = 0;
        if (tryExpression())
        {
            for (count = 1;; ++count)
            {
                const std::size_t save = m_pos;
                // A comma without an expression behind it is given back. In f(a,) the count stays
                // 1 and the missing parenthesis is reported at 3, right after the a.
                if (!acceptText(L",") || !tryExpression())
                {
                    m_pos = save;
                    break;
                }
            }
        }
        expectText(L")");
        --m_depth;
        // Comes after all arguments: max(a, b) arrives as a, b, then the function with count 2. An
        // empty list gives count 0.
        m_builder.addFunction(name, count, position(start), m_info);
        addReference(start, start + name.length(), name, MathOp::Call, count);
    }

    void reportName(const ulvo::String& name, std::size_t start)
    {
        static const wchar_t kCoordinates[] = L"xyzw";
        const wchar_t lower = mathLowerAscii(at(start));
        // Only names of a single letter qualify, in either case: Y becomes argument "y" with index
        // 1. A name followed by a parenthesis was already taken as a call.
        const wchar_t* coordinate = name.length() == 1 ? std::wcschr(kCoordinates, lower) : nullptr;
        if (coordinate)
        {
            const ulvo::String text(std::wstring(1, lower));
            m_builder.addArgument(text, static_cast<int>(coordinate - kCoordinates), position(start), m_info);
            addReference(start, start + 1, text, MathOp::Argument);
            return;
        }
        m_builder.addConstant(name, position(start), m_info);
        // Other names are reported as constants without a lookup here, and their reference carries
        // the kind Real.
        addReference(start, start + name.length(), name, MathOp::Real);
    }

    bool tryParenthesised()
    {
        if (at(m_pos) != L'(')
            return false;
        enterNesting(m_pos);
        ++m_pos;
        expectExpression();
        // Parentheses report nothing themselves, since the postfix order already expresses the
        // grouping. Units behind them are read by tryFactor and so follow the whole group.
        const std::size_t pos = m_pos;
        if (!acceptText(L")"))
            expected(pos, L"<sequence>\")\"<units>");
        --m_depth;
        return true;
    }

    const wchar_t* m_text;
    std::size_t m_length;
    IMathProgramBuilder& m_builder;
    std::vector<MathTextReference>* m_references;
    const MathInfo* m_info;
    std::size_t m_pos = 0;
    int m_depth = 0;
};

MathCompileStatus mathParseFailure(int position, const ulvo::String& message)
{
    MathCompileStatus status;
    status.ok = false;
    status.position = position;
    status.message = message;
    return status;
}

} // namespace

MathCompileStatus parseMathText(const ulvo::String& text, IMathProgramBuilder& builder,
                                std::vector<MathTextReference>* references, const MathInfo* info)
{
    builder.setSource(text);
    // This copy lives only until the function returns, so a builder must not keep the pointer it
    // gets in begin beyond the parse.
    const std::wstring wide = text.ToStdWstring();
    return parseMathText(wide.data(), wide.size(), builder, references, info);
}

MathCompileStatus parseMathText(const wchar_t* text, std::size_t length, IMathProgramBuilder& builder,
                                std::vector<MathTextReference>* references, const MathInfo* info)
{
    // Done outside the try block: only the parser's own two exception types are turned into a
    // status, and others reach the caller.
    builder.begin(text, length);
    try
    {
        MathTextParser(text, length, builder, references, info).parseScript();
    }
    catch (const MathSyntaxError& error)
    {
        // What was built and recorded up to the error stays in the builder and the reference list;
        // neither is rolled back here.
        return mathParseFailure(error.position, error.message);
    }
    catch (const MathParseMismatch&)
    {
        return mathParseFailure(0, L"Parse failure");
    }
    // Sent only after the whole script was accepted, so a program without this mark comes from a
    // failed parse.
    builder.addOperation(MathOp::EndOfProgram);
    return {};
}

} // namespace ryn
