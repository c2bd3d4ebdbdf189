#include "ulvo_parser_lexer.h"

#include "ulvo_stringconversion.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <optional>
#include <utility>

namespace ulvo::parsers
{
namespace
{

struct IntegerText
{
    bool negative = false;
    std::uint64_t magnitude = 0;
};

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (const char lower = static_cast<char>(c | 0x20); lower >= 'a' && lower <= 'z')
        return lower - 'a' + 10;
    return -1;
}

std::optional<IntegerText> readIntegerText(const std::string& text)
{
    IntegerText result;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        result.negative = text[i++] == '-';
    unsigned base = 10;
    if (text.size() - i >= 2 && text[i] == '0')
    {
        const char marker = static_cast<char>(text[i + 1] | 0x20);
        base = marker == 'x' ? 16 : marker == 'b' ? 2 : marker == 'o' ? 8 : 10;
        if (base != 10)
            i += 2;
    }
    if (i == text.size())
        return std::nullopt;
    for (; i < text.size(); ++i)
    {
        const int digit = digitValue(text[i]);
        if (digit < 0 || static_cast<unsigned>(digit) >= base ||
            result.magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / base)
            return std::nullopt;
        result.magnitude = result.magnitude * base + digit;
    }
    return result;
}

template<class T>
T failed(bool* ok, const std::string& text, const char* type)
{
    if (!ok)
        throw BadStringConversion::converting(fromUtf8(text.c_str()), type);
    *ok = false;
    return T();
}

template<class T>
T succeeded(bool* ok, T value)
{
    if (ok)
        *ok = true;
    return value;
}

locale_t classicLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

} // namespace

std::int64_t Token::toInteger(bool* ok) const
{
    constexpr std::uint64_t kLargest = std::numeric_limits<std::int64_t>::max();
    const auto read = readIntegerText(text);
    if (!read || read->magnitude > kLargest + (read->negative ? 1 : 0))
        return failed<std::int64_t>(ok, text, "long long");
    if (!read->negative)
        return succeeded(ok, static_cast<std::int64_t>(read->magnitude));
    return succeeded(ok, read->magnitude > kLargest ? std::numeric_limits<std::int64_t>::min()
                                                    : -static_cast<std::int64_t>(read->magnitude));
}

std::uint64_t Token::toUInt64(bool* ok) const
{
    const auto read = readIntegerText(text);
    if (!read || (read->negative && read->magnitude != 0))
        return failed<std::uint64_t>(ok, text, "unsigned long long");
    return succeeded(ok, read->magnitude);
}

double Token::toDouble(bool* ok) const
{
    const bool plain = !text.empty() && text.find_first_of("xX \t\n\v\f\r") == std::string::npos;
    char* end = nullptr;
    const double value = plain ? strtod_l(text.c_str(), &end, classicLocale()) : 0.0;
    if (!plain || end != text.c_str() + text.size() || !std::isfinite(value))
        return failed<double>(ok, text, "double");
    return succeeded(ok, value);
}

LexerBase::LexerBase(SourceStack& source, Reporter* reporter)
    : m_source(source), m_reporter(reporter), m_throwing(reporter == nullptr)
{
    takeCharacter();
}

bool LexerBase::advance()
{
    if (std::exchange(m_cursorBehind, false))
        m_source.moveWithinSource(m_characterStart);
    m_source.advance();
    if (!m_pendingInclude.empty())
    {
        const std::string name = std::move(m_pendingInclude);
        m_pendingInclude.clear();
        token().text.clear();
        if (const std::int32_t code = m_source.include(name))
            reportInclude(code, name);
    }
    return takeCharacter();
}

void LexerBase::moveSourceTo(const char* position)
{
    m_source.moveWithinSource(position);
    m_cursorBehind = false;
    takeCharacter();
}

bool LexerBase::readEndOfInclude()
{
    token().symbol = kEndIncludeSymbol;
    advance();
    return true;
}

void LexerBase::consume()
{
    const char* end = m_characterEnd;
    advance();
    if (end && token().view.first() && !std::less<const char*>()(end, token().view.first()))
        token().view.setLast(end);
}

bool LexerBase::deliver(Diagnostic diagnostic)
{
    m_last = std::move(diagnostic);
    m_active = false;
    m_cursorBehind = false;
    m_source.reset();
    takeCharacter();
    if (m_reporter)
        m_reporter->report(m_last);
    return m_throwing;
}

void LexerBase::reportAt(const std::string& message, const SourceLocation& location)
{
    if (deliver(Diagnostic(std::string(message), kSyntaxError, location)))
        throw SyntaxError(m_last);
}

void LexerBase::reportHere(const std::string& message)
{
    reportAt(message, m_source.location(m_characterStart));
}

void LexerBase::report(const Diagnostic& diagnostic)
{
    if (!deliver(diagnostic))
        return;
    if (m_last.code == kSyntaxError)
        throw SyntaxError(m_last);
    if (m_last.code == kIllegalIdentifier)
        throw IllegalIdentifierError(m_last);
    throw ErrorException(m_last);
}

void LexerBase::reportInclude(std::int32_t code, const std::string& name)
{
    const SourceLocation location = m_source.location(m_characterStart);
    if (deliver(Diagnostic("including file: \"" + name + "\"", code, location)))
        throw IncludeError(location, code, name);
}

} // namespace ulvo::parsers
