#include "ulvocom_functionstring.h"

#include <array>
#include <charconv>

namespace ulvocom
{
namespace
{

struct Piece
{
    const wchar_t* begin;
    const wchar_t* end;
};

bool isLineEnd(wchar_t c)
{
    return c == L'\r' || c == L'\n';
}

bool isFieldSeparator(wchar_t c)
{
    return c == L',' || c == L'\t' || c == L' ';
}

// The runs between separators, empty runs dropped, one at a time: a text that fails early is
// never split further.
template<bool (*isSeparator)(wchar_t)>
class Pieces
{
public:
    Pieces(const wchar_t* begin, const wchar_t* end) : m_at(begin), m_end(end) {}

    bool next(Piece& piece)
    {
        while (m_at != m_end && isSeparator(*m_at))
            ++m_at;
        if (m_at == m_end)
            return false;
        piece.begin = m_at;
        while (m_at != m_end && !isSeparator(*m_at))
            ++m_at;
        piece.end = m_at;
        return true;
    }

private:
    const wchar_t* m_at;
    const wchar_t* m_end;
};

// Spreadsheet cells: every tab ends one, so empty cells and spaces inside a cell stay.
class Cells
{
public:
    Cells(const wchar_t* begin, const wchar_t* end) : m_at(begin), m_end(end) {}

    bool next(Piece& piece)
    {
        if (m_done)
            return false;
        piece.begin = m_at;
        while (m_at != m_end && *m_at != L'\t')
            ++m_at;
        piece.end = m_at;
        if (m_at == m_end)
            m_done = true;
        else
            ++m_at;
        return true;
    }

private:
    const wchar_t* m_at;
    const wchar_t* m_end;
    bool m_done = false;
};

bool isDecimalDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

bool mayBelongToReal(wchar_t c)
{
    return isDecimalDigit(c) || c == L'.' || c == L'-' || c == L'+' || c == L'e' || c == L'E';
}

// The leading number of a field as a classic-locale stream extraction reads it, the rest of the
// field ignored. Plain numbers take the quick way; a sign, an exponent without digits or
// anything else unusual is left to the stream itself.
bool readLeadingReal(const Piece& field, double& value)
{
    std::array<char, 64> chars;
    std::size_t n = 0;
    for (const wchar_t* c = field.begin; c != field.end && mayBelongToReal(*c); ++c)
    {
        if (n == chars.size())
            break;
        chars[n++] = static_cast<char>(*c);
    }
    if (n > 0 && n < chars.size() && chars[0] != '+')
    {
        const auto [end, error] = std::from_chars(chars.data(), chars.data() + n, value);
        const bool dangling = end != chars.data() + n && (*end == 'e' || *end == 'E');
        if (error == std::errc() && !dangling)
            return true;
    }
    bool ok = false;
    value = ulvo::String(field.begin, field.end).toDouble(&ok);
    return ok;
}

// One row: a number, then a number or a text, then optionally a text that makes the table
// range-based; fields after the third are ignored.
template<class Fields>
bool readRow(const Piece& line, FunctionString::Entry& entry, bool& rangeBased)
{
    Fields fields(line.begin, line.end);
    Piece first{};
    Piece second{};
    if (!fields.next(first) || !fields.next(second))
        return false;
    double value = 0;
    if (!readLeadingReal(first, value))
        return false;
    entry.a = Var::fromDouble(value);
    double upper = 0;
    if (readLeadingReal(second, upper))
        entry.b = Var::fromDouble(upper);
    else
        entry.text = ulvo::String(second.begin, second.end);
    Piece third{};
    if (fields.next(third))
    {
        entry.text = ulvo::String(third.begin, third.end);
        rangeBased = true;
    }
    return true;
}

using Lines = Pieces<isLineEnd>;

Lines linesOf(const ulvo::String& text)
{
    const wchar_t* chars = text.wc_str();
    return Lines(chars, chars + text.length());
}

// Every line from `line` on is a row.
template<class Fields>
ulvo::RCPtr<FunctionString> readRows(Lines& lines, Piece line)
{
    ulvo::RCPtr<FunctionString> table(new FunctionString);
    bool rangeBased = false;
    std::vector<FunctionString::Entry> entries;
    do
    {
        FunctionString::Entry entry;
        if (entries.size() == FunctionString::kMaxTextRows || !readRow<Fields>(line, entry, rangeBased))
        {
            entries.clear();
            break;
        }
        entries.push_back(std::move(entry));
    } while (lines.next(line));
    table->setEntries(std::move(entries));
    table->setRangeBased(rangeBased);
    return table;
}

} // namespace

ulvo::RCPtr<FunctionString> FunctionString::fromText(const ulvo::String& text)
{
    Lines lines = linesOf(text);
    constexpr int kMaxHeaderLines = 4;
    Piece line{};
    for (int i = 0; i <= kMaxHeaderLines && lines.next(line); ++i)
    {
        if (isDecimalDigit(*line.begin))
            return readRows<Pieces<isFieldSeparator>>(lines, line);
    }
    return ulvo::RCPtr<FunctionString>(new FunctionString);
}

ulvo::RCPtr<FunctionString> FunctionString::fromText(const ulvo::String& text, int headerLines)
{
    Lines lines = linesOf(text);
    Piece line{};
    bool more = true;
    for (int i = 0; i <= headerLines && more; ++i)
        more = lines.next(line);
    return more ? readRows<Cells>(lines, line) : ulvo::RCPtr<FunctionString>(new FunctionString);
}

} // namespace ulvocom
