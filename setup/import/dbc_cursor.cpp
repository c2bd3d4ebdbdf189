#include "dbc_cursor.h"

#include "dbc_text.h"
#include "sdb_number.h"

#include <array>

namespace sdb::dbc
{

namespace
{

constexpr bool dbcIdentifierByte(unsigned char byte)
{
    const char c = static_cast<char>(byte);
    // Bytes above 0x7F belong to names so UTF-8 names stay whole.
    if (isBlank(c))
        return false;
    if (byte <= 0x20 || byte >= 0x7F)
        return true;
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Names are most of a file's bytes: their characters are looked up, not tested one rule at a time.
constexpr std::array<bool, 256> kDbcIdentifierBytes = []
{
    std::array<bool, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        table[static_cast<std::size_t>(byte)] = dbcIdentifierByte(static_cast<unsigned char>(byte));
    return table;
}();

bool isDbcIdentifierChar(char c)
{
    return kDbcIdentifierBytes[static_cast<unsigned char>(c)];
}

} // namespace

bool Cursor::literalAfterBlanks(char character)
{
    const std::size_t start = m_position;
    skipBlanks();
    if (peek() == character && !atEnd())
    {
        ++m_position;
        return true;
    }
    m_position = start;
    return false;
}

bool Cursor::identifier(std::string_view& out, bool& highBytes)
{
    skipBlanks();
    // Scanned with local indices: a store to the position could alias the characters.
    const std::size_t start = m_position;
    std::size_t at = start;
    unsigned char bytes = 0;
    while (at < m_text.size() && isDbcIdentifierChar(m_text[at]))
        bytes |= static_cast<unsigned char>(m_text[at++]);
    m_position = at;
    out = m_text.substr(start, at - start);
    highBytes = bytes & 0x80;
    return at > start;
}

bool Cursor::identifier(std::string& out)
{
    std::string_view name;
    bool highBytes = false;
    const bool found = identifier(name, highBytes);
    out.assign(name);
    // Only a name with a byte above 0x7F can need repair.
    if (highBytes)
        repairTextEncoding(out);
    return found;
}

std::vector<std::string> Cursor::identifierList(bool blankSeparated)
{
    std::vector<std::string> list;
    // Most lists are a signal's few receivers: one allocation holds them.
    list.reserve(4);
    std::string name;
    while (identifier(name))
    {
        list.push_back(std::move(name));
        const std::size_t after = m_position;
        if (literalAfterBlanks(','))
            continue;
        if (!blankSeparated)
        {
            m_position = after;
            break;
        }
    }
    return list;
}

bool Cursor::quoted(std::string& out)
{
    skipBlanks();
    out.clear();
    if (peek() != '"' || atEnd())
        return false;
    const std::size_t start = ++m_position;
    // Most texts hold no backslash: the closing quote is the next one.
    const std::size_t quote = m_text.find('"', start);
    if (quote != std::string_view::npos &&
        m_text.substr(start, quote - start).find('\\') == std::string_view::npos)
    {
        out.assign(m_text.substr(start, quote - start));
        m_position = quote + 1;
        repairTextEncoding(out);
        return true;
    }
    bool escapedQuote = false;
    bool marked = false;
    for (; m_position < m_text.size(); ++m_position)
    {
        const char c = m_text[m_position];
        if (marked)
        {
            escapedQuote = escapedQuote || c == '"';
            marked = false;
        }
        else if (c == '\\')
            marked = true;
        else if (c == '"')
            break;
    }
    out.assign(m_text.substr(start, m_position - start));
    if (atEnd())
        return false;
    ++m_position;
    if (escapedQuote)
        unescape(out);
    repairTextEncoding(out);
    return true;
}

void Cursor::unescape(std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\\')
        {
            result += text[i];
            continue;
        }
        if (++i == text.size())
            break;
        switch (text[i])
        {
        case '"':
        case '\\':
            result += text[i];
            break;
        case 't':
            result += '\t';
            break;
        case 'r':
            result += '\r';
            break;
        case 'n':
            result += '\n';
            break;
        default:
            break;
        }
    }
    text = std::move(result);
}

bool Cursor::unsignedValue(std::uint32_t& out)
{
    skipBlanks();
    const std::size_t start = m_position;
    std::size_t at = start;
    std::uint32_t value = 0;
    while (at < m_text.size() && m_text[at] >= '0' && m_text[at] <= '9')
        value = value * 10u + static_cast<std::uint32_t>(m_text[at++] - '0');
    if (at == start)
        return false;
    m_position = at;
    out = value;
    return true;
}

bool Cursor::unsigned16(std::uint16_t& out)
{
    std::uint32_t value = 0;
    if (!unsignedValue(value))
        return false;
    if (value > 0xFFFFu)
        throw narrow_cast_error("narrow_cast<uint16_t>(uint32_t) failed", value);
    out = static_cast<std::uint16_t>(value);
    return true;
}

bool Cursor::signedValue(std::int64_t& out)
{
    skipBlanks();
    const std::size_t start = m_position;
    bool negative = false;
    if (peek() == '-' || peek() == '+')
        negative = m_text[m_position++] == '-';
    const std::size_t digits = m_position;
    std::size_t at = digits;
    std::uint64_t value = 0;
    while (at < m_text.size() && m_text[at] >= '0' && m_text[at] <= '9')
        value = value * 10u + static_cast<std::uint64_t>(m_text[at++] - '0');
    if (at == digits)
    {
        m_position = start;
        return false;
    }
    m_position = at;
    out = static_cast<std::int64_t>(negative ? 0 - value : value);
    return true;
}

bool Cursor::real(double& out)
{
    skipBlanks();
    const std::size_t start = m_position;
    std::size_t at = start;
    while (at < m_text.size() && isRealRunChar(m_text[at]))
        ++at;
    if (at == start)
        return false;
    m_position = at;
    out = convertCReal(m_text.substr(start, at - start));
    return true;
}

bool Cursor::bareWord(std::string& out)
{
    skipBlanks();
    const std::size_t start = m_position;
    while (m_position < m_text.size() && !isBlank(m_text[m_position]) && m_text[m_position] != ';')
        ++m_position;
    if (m_position == start)
        return false;
    out.assign(m_text.substr(start, m_position - start));
    repairTextEncoding(out);
    return true;
}

} // namespace sdb::dbc
