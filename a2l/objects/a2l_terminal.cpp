/*
 * Converts number, string and identifier tokens to values and back, changing as little of the
 * source text as it can. On parse a number keeps its token, the token's kind as its format, and
 * the value read; on write it compares the current value with what the token says and replaces the
 * text only if they differ. Conversions try a short exact path first and fall back to the general
 * one. Strings and identifiers hold a text of their own beside the token, and setText updates both
 * so that they agree.
 */
#include "a2l_terminal.h"

#include "a2l_context.h"
#include "a2l_lexer.h"
#include "ulvo_narrowcast.h"
#include "ulvo_textconv.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <optional>

namespace A2L
{
namespace
{

constexpr std::size_t kA2lNumberChars = 63;

int a2lBaseOf(const Token& token)
{
    return token.kind() == Symbol::hex ? 16 : 10;
}

// The texts numbers nearly always have, read without the C library: up to 19 decimal digits, or
// "0x" and up to 16 hexadecimal digits, neither of which can overflow. Anything else answers
// false and is read as before.
bool convertPlainA2lUnsigned(std::string_view text, int base, std::uint64_t& value)
{
    value = 0;
    if (base == 10)
    {
        if (text.empty() || text.size() > 19)
            return false;
        for (const char c : text)
        {
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
        }
        return true;
    }
    if (base != 16 || text.size() < 3 || text.size() > 18 || text[0] != '0' ||
        (text[1] != 'x' && text[1] != 'X'))
        return false;
    for (const char c : text.substr(2))
    {
        unsigned char digit = 0;
        if (!ulvo::parseHexDigit(c, digit))
            return false;
        value = value * 16 + digit;
    }
    return true;
}

// A false from the quick path can leave a partial number in value, so the fallback starts over
// from the text, cut to kA2lNumberChars.
std::uint64_t parseA2lUnsigned(std::string_view text, int base)
{
    std::uint64_t value = 0;
    if (convertPlainA2lUnsigned(text, base, value))
        return value;
    text = text.substr(0, kA2lNumberChars);
    return ulvo::parseUInt64(text.data(), text.data() + text.size(), base);
}

// A decimal of at most 15 digits with an exponent that keeps the power of ten exact is an exact
// integer times or over an exact power: one correctly rounded operation gives what from_chars
// gives. Anything else answers false.
bool convertShortA2lDecimal(std::string_view body, double& value)
{
    // 1e22 is the highest power of ten a double holds exactly, and 15 digits stay below 2^53, so
    // both operands of the final operation are exact.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fraction = -1;
    std::size_t at = 0;
    // "12.50e3" leaves mantissa 1250 and fraction 2; with exponent 3 the power is 1, and 1250 * 10
    // gives 12500. Leading zeros count towards the 15 digits too.
    for (; at < body.size(); ++at)
    {
        const char c = body[at];
        if (c == '.' && fraction < 0)
            fraction = 0;
        else if (c >= '0' && c <= '9' && digits < 15)
        {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            ++digits;
            fraction += fraction >= 0;
        }
        else
            break;
    }
    if (digits == 0)
        return false;
    int exponent = 0;
    if (at < body.size())
    {
        // A second point, a sixteenth digit or a stray character ended the loop above and is
        // turned down here, as is an "e" with nothing after it.
        if ((body[at] != 'e' && body[at] != 'E') || at + 1 >= body.size())
            return false;
        ++at;
        const bool negative = body[at] == '-';
        at += body[at] == '-' || body[at] == '+';
        // Refuses "1e+" and exponents of three or more digits, so the sum below stays under 100.
        if (at >= body.size() || body.size() - at > 2)
            return false;
        for (; at < body.size(); ++at)
        {
            if (body[at] < '0' || body[at] > '9')
                return false;
            exponent = exponent * 10 + (body[at] - '0');
        }
        exponent = negative ? -exponent : exponent;
    }
    const int power = exponent - (fraction < 0 ? 0 : fraction);
    if (power < -22 || power > 22)
        return false;
    const auto exact = static_cast<double>(mantissa);
    // Negative powers divide, because 0.1 has no exact double: 3.7 is 37 / 10, rounded once, where
    // 37 * 0.1 would round twice.
    value = power < 0 ? exact / kPowers[-power] : exact * kPowers[power];
    return true;
}

// The token text as a value of T: nullopt when out of T's range (64-bit classes are not checked).
template<class T>
std::optional<T> convertA2lInteger(std::string_view text, int base)
{
    if constexpr (std::is_signed_v<T>)
    {
        const std::int64_t wide = Context::parseInteger(text, base);
        // The comparison is made in 64 bits, before narrowing could wrap: 200 for a signed char
        // exceeds 127 and gives nullopt instead of -56.
        if (wide < std::numeric_limits<T>::min() || wide > std::numeric_limits<T>::max())
            return std::nullopt;
        return static_cast<T>(wide);
    }
    else
    {
        const std::uint64_t wide = parseA2lUnsigned(text, base);
        if (wide > std::numeric_limits<T>::max())
            return std::nullopt;
        return static_cast<T>(wide);
    }
}

// strtod in the C locale, whatever the process locale.
double a2lStrtodC(const std::string& text)
{
    // Created once, on the first call, and kept for the life of the process.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return strtod_l(text.c_str(), nullptr, cLocale);
}

// A decimal token's text as the C library reads it, without the process locale.
double parseA2lDecimalReal(std::string_view text)
{
    text = text.substr(0, kA2lNumberChars);
    const bool negative = text.starts_with('-');
    const std::string_view body = text.substr(negative ? 1 : 0);
    double value = 0;
    if (convertShortA2lDecimal(body, value))
        return negative ? -value : value;
    std::from_chars_result result{};
    // from_chars expects hexadecimal digits without their prefix, so "0x" is stepped over.
    if (body.starts_with("0x") || body.starts_with("0X"))
        result = std::from_chars(body.data() + 2, body.data() + body.size(), value, std::chars_format::hex);
    else
        result = std::from_chars(body.data(), body.data() + body.size(), value);
    // from_chars leaves value untouched when out of range; strtod supplies the limit instead,
    // infinity for "1e999". It gets the whole text, minus included, so the sign is not applied
    // again.
    if (result.ec == std::errc::result_out_of_range)
        return a2lStrtodC(std::string(text));
    // Text that does not start with a number reads as zero, with its sign kept.
    if (result.ec != std::errc())
        return negative ? -0.0 : 0.0;
    return negative ? -value : value;
}

// Bits of a 64-bit pattern as "0x" and `digits` upper-case hexadecimal digits.
std::string formatA2lHex(std::uint64_t bits, int digits)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "0x";
    // Highest digit first, padded with zeros: 0x1AB in 4 digits gives "0x01AB". Bits above the
    // requested digits are left out.
    for (int i = digits - 1; i >= 0; --i)
        text += kDigits[(bits >> (4 * i)) & 0xF];
    return text;
}

// Like printf's %g: trailing zeros are dropped, and 1e6 at precision 6 becomes "1e+06". The
// callers ask for at most 17 digits, which the buffer holds with room to spare.
template<class T>
std::string formatA2lGeneral(T value, int precision)
{
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    return std::string(buffer, result.ptr);
}

// Significant digits of the shortest form that identifies the value, counted up to the exponent:
// 1234.5 prints as "1.2345e+03" and gives 5.
template<class T>
int shortestA2lDigits(T value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    int digits = 0;
    for (const char* at = buffer; at != result.ptr && *at != 'e'; ++at)
        digits += *at >= '0' && *at <= '9';
    return digits;
}

// Uses the same conversion as Float::parse, including the cast from double to T, so a text that
// passes here also loads as the same value.
template<class T>
bool readsBackAsA2lReal(const std::string& text, T value)
{
    return static_cast<T>(parseA2lDecimalReal(text)) == value;
}

} // namespace

// Without a number at the cursor the node stays as it was, its firstToken still null.
template<class T>
void Integer<T>::parse(Context& context)
{
    Token* token = context.expectNumber();
    if (!token)
        return;
    this->format = static_cast<std::int32_t>(token->kind());
    this->setFirstToken(token);
    this->m_readCached = true;
    if (const auto converted = convertA2lInteger<T>(token->text(), a2lBaseOf(*token)))
    {
        this->value = m_valueAtRead = *converted;
        this->m_readOutOfRange = false;
        return;
    }
    this->m_readOutOfRange = true;
    // The value the node had before stays. Remembering it lets write tell an untouched node, whose
    // out-of-range text is left alone, from one that was given a new value.
    m_valueAtRead = this->value;
    context.state = 4003;
    context.reportUnexpected(4003);
}

// A node without a token is written from its value and format. One with a token keeps the token's
// spelling as long as the text still stands for the value, so "007" survives while the value is 7.
template<class T>
void Integer<T>::write(Context& context)
{
    Token* token = this->firstToken;
    if (!token)
    {
        context.writeTerminal(*this, static_cast<Symbol>(this->format), numberText(), Context::kNewLine);
        return;
    }
    context.writeTerminal(*this, token->kind(), {}, Context::kNewLine);
    // The token read and not edited since still reads as it did: its value is not read again.
    bool unchanged = this->value == m_valueAtRead;
    // The remembered value counts only if parse set it and the token's text has not been edited
    // since; otherwise the text is converted again.
    if (!this->m_readCached || token->edited())
    {
        const auto converted = convertA2lInteger<T>(token->text(), a2lBaseOf(*token));
        unchanged =
            converted ? *converted == this->value : this->m_readOutOfRange && this->value == m_valueAtRead;
    }
    if (unchanged)
        return;
    token->setKind(static_cast<Symbol>(this->format));
    token->setText(numberText());
}

// Hexadecimal takes two digits per byte of T, so 26 as an unsigned short gives "0x001A". In the
// decimal case to_string promotes the char types to int and prints a number, not a character.
template<class T>
std::string Integer<T>::numberText() const
{
    if (this->format == static_cast<std::int32_t>(Symbol::hex))
        return formatA2lHex(static_cast<std::make_unsigned_t<T>>(this->value), 2 * sizeof(T));
    return std::to_string(this->value);
}

template<class T>
void Float<T>::parse(Context& context)
{
    Token* token = context.expectNumber();
    if (!token)
        return;
    this->format = static_cast<std::int32_t>(token->kind());
    this->setFirstToken(token);
    this->m_readCached = true;
    if (token->kind() == Symbol::decimal)
    {
        this->value = m_valueAtRead = static_cast<T>(parseA2lDecimalReal(token->text()));
        return;
    }
    const std::uint64_t integer = parseA2lUnsigned(token->text(), 16);
    this->value = m_valueAtRead = static_cast<T>(integer);
    // Up to this bound, 2^24 for float and 2^53 for double, each integer is exact in T. Above it
    // the value is still stored, rounded if need be, and 4002 is reported: 0x1000001 becomes
    // 16777216 in a float.
    constexpr std::uint64_t kExact = std::uint64_t(1) << std::numeric_limits<T>::digits;
    if (integer > kExact)
    {
        context.state = 4002;
        context.reportUnexpectedAt(token, 4002);
    }
}

// Compares values, not spellings: "1.50" stays as it is while the value is 1.5. A token that reads
// as infinity also stays while the value does; numberText, which throws for it, is not reached.
template<class T>
void Float<T>::write(Context& context)
{
    Token* token = this->firstToken;
    if (!token)
    {
        context.writeTerminal(*this, static_cast<Symbol>(this->format), numberText(), Context::kNewLine);
        return;
    }
    context.writeTerminal(*this, token->kind(), {}, Context::kNewLine);
    // The token read and not edited since still reads as it did: its value is not read again.
    T current = m_valueAtRead;
    if (!this->m_readCached || token->edited())
    {
        const std::string_view text = token->text();
        current = token->kind() == Symbol::hex ? static_cast<T>(parseA2lUnsigned(text, 16))
                                               : static_cast<T>(parseA2lDecimalReal(text));
    }
    // A token that reads as NaN stays while the value is NaN too: nothing new is written.
    if (current == this->value || (std::isnan(current) && std::isnan(this->value)))
        return;
    token->setKind(static_cast<Symbol>(this->format));
    token->setText(numberText());
}

template<class T>
std::string Float<T>::numberText() const
{
    const T value = this->value;
    if (!std::isfinite(value))
        throw InternalError("a real that is not finite cannot be written");
    if (this->format == static_cast<std::int32_t>(Symbol::hex))
    {
        // The clamp is needed because converting a float outside the range of int64 is undefined.
        // The fraction is cut off, so 26.7 gives "0x0000001A", and -1 gives "0xFFFFFFFF".
        if constexpr (sizeof(T) == 4)
        {
            // Through a 64-bit integer, clamped to its range, of which the low 32 bits are written.
            const std::int64_t integer = value >= 0x1p63f   ? std::numeric_limits<std::int64_t>::max()
                                         : value < -0x1p63f ? std::numeric_limits<std::int64_t>::min()
                                                            : static_cast<std::int64_t>(value);
            return formatA2lHex(static_cast<std::uint32_t>(integer), 8);
        }
        else
        {
            // Unlike the float case, a negative double is written as zero, and values from 2^64 up
            // as sixteen F digits.
            if (value <= 0)
                return formatA2lHex(0, 16);
            if (value >= 0x1p64)
                return formatA2lHex(std::numeric_limits<std::uint64_t>::max(), 16);
            const std::uint64_t bits =
                value >= 0x1p63 ? static_cast<std::uint64_t>(value - 0x1p63) | (std::uint64_t(1) << 63)
                                : static_cast<std::uint64_t>(value);
            return formatA2lHex(bits, 16);
        }
    }
    return shortestRealText(value);
}

namespace
{

template<class T>
std::string shortestA2lRealText(T value)
{
    if (!std::isfinite(value))
        throw InternalError("a real that is not finite cannot be written");
    // The floor of six digits keeps round numbers out of exponent form: 100000 needs one digit,
    // but precision 1 would give "1e+05".
    constexpr int kGeneralDigits = 6;
    // 1234567 starts at 7 digits, since six would give "1.23457e+06". At max_digits10 the text is
    // taken without a further test, so the loop always ends.
    for (int precision = std::max(kGeneralDigits, shortestA2lDigits(value));; ++precision)
    {
        std::string text = formatA2lGeneral(value, precision);
        if (readsBackAsA2lReal(text, value) || precision >= std::numeric_limits<T>::max_digits10)
            return text;
    }
}

std::string_view ownA2lText(const std::unique_ptr<std::string>& text)
{
    return text ? std::string_view(*text) : std::string_view();
}

void setOwnA2lText(std::unique_ptr<std::string>& own, std::string_view text)
{
    if (own)
        own->assign(text);
    else
        own = std::make_unique<std::string>(text);
}

} // namespace

std::string shortestRealText(double value)
{
    return shortestA2lRealText(value);
}

std::string shortestRealText(float value)
{
    return shortestA2lRealText(value);
}

// The member templates are defined in this source file, so a new number type needs its own line
// here or its users will not link.
template class Integer<signed char>;
template class Integer<unsigned char>;
template class Integer<short>;
template class Integer<unsigned short>;
template class Integer<int>;
template class Integer<unsigned int>;
template class Integer<std::int64_t>;
template class Integer<std::uint64_t>;
template class Float<float>;
template class Float<double>;

void String::parse(Context& context)
{
    if (Token* token = context.expect(Symbol::string))
        setFirstToken(token);
}

void String::write(Context& context)
{
    context.writeTerminal(*this, Symbol::string, ownA2lText(m_text), separatorAfter);
}

// The node's own text wins unless it is empty; then the token answers. Clearing a string that was
// read works because setText empties the token as well. The view points into one of the two and
// should not be kept across a setText.
std::string_view String::text() const
{
    if ((m_text && !m_text->empty()) || !firstToken)
        return ownA2lText(m_text);
    return firstToken->text();
}

void String::setText(std::string_view text)
{
    setOwnA2lText(m_text, text);
    if (firstToken)
        firstToken->setText(text);
}

void Identifier::parse(Context& context)
{
    if (Token* token = context.expect(Symbol::ident))
        setFirstToken(token);
}

void Identifier::write(Context& context)
{
    // An identifier with neither token nor text has nothing that could be written; an empty
    // string, by contrast, is allowed.
    if (!firstToken && ownA2lText(m_text).empty())
        throw IllegalIdentifierError(std::string());
    context.writeTerminal(*this, Symbol::ident, ownA2lText(m_text), separatorAfter);
}

std::string_view Identifier::text() const
{
    if ((m_text && !m_text->empty()) || !firstToken)
        return ownA2lText(m_text);
    return firstToken->text();
}

void Identifier::setText(std::string_view text)
{
    // Checked before anything is assigned, so a refused name leaves both the own text and the
    // token as they were.
    if (!isValid(text))
        throw IllegalIdentifierError(std::string(text));
    setOwnA2lText(m_text, text);
    if (firstToken)
        firstToken->setText(text);
}

// Runs the A2L lexer over the text, so a name is valid exactly when it lexes as one identifier and
// nothing else. That sets up a reader and a lexer for each call, and so for each
// Identifier::setText.
bool Identifier::isValid(std::string_view text)
{
    if (text.empty())
        return false;
    SourceSet sources;
    sources.addText(text);
    SourceReader reader(sources);
    ulvo::parsers::ListReporter reporter;
    Lexer lexer(reader, Lexer::Mode::A2L, &reporter);
    if (lexer.lookAhead() != Symbol::ident)
        return false;
    lexer.next();
    // The length test catches what the lexer skips or leaves over: "abc def" yields a first token
    // of 3 characters against 7, and "abc " one of 3 against 4.
    return lexer.text().size() == text.size() && lexer.atEnd() && lexer.lookAheadText().empty() &&
           reporter.diagnostics().empty();
}

} // namespace A2L
