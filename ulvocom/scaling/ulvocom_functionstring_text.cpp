#include "ulvocom_functionstring.h"

#include <algorithm>
#include <charconv>
#include <memory>

namespace ulvocom
{
namespace
{

bool isLineEnd(wchar_t c)
{
    return c == L'\r' || c == L'\n';
}

// The text read one byte per character: every character above ASCII becomes DEL, which neither
// separates nor belongs to a number, so positions stay those of the text and its texts are
// taken from the text itself. The bytes are made block by block as reading reaches them, each
// block ending with a line, so that a text whose early line fails is not copied further.
class ByteText
{
public:
    static constexpr std::size_t kBlock = 64 * 1024;

    explicit ByteText(const ulvo::String& text)
        : m_text(text.wc_str()), m_length(text.length()), m_bytes(new char[m_length])
    {
    }

    // Makes the next block; false at the end of the text.
    bool extend()
    {
        if (m_made == m_length)
            return false;
        std::size_t to = std::min(m_made + kBlock, m_length);
        while (to < m_length && !isLineEnd(m_text[to - 1]))
            ++to;
        // Branch-free, so that the compiler reads many characters at once.
        std::transform(m_text + m_made, m_text + to, m_bytes.get() + m_made,
                       [](wchar_t c)
                       { return static_cast<char>(static_cast<std::uint32_t>(c) < 0x80 ? c : 0x7f); });
        m_made = to;
        return true;
    }

    // Lines in the whole text as the first block has them, for reserving the entries: growing a
    // vector of 100,000 entries step by step costs more than reading them.
    std::size_t estimatedLines() const
    {
        const auto ends =
            static_cast<std::size_t>(std::count_if(begin(), made(), [](char c) { return c == '\n'; }));
        return m_made == 0 ? 0 : (ends + 1) * (m_length / m_made + 1);
    }
    const char* begin() const { return m_bytes.get(); }
    const char* made() const { return m_bytes.get() + m_made; }
    ulvo::String text(const char* first, const char* last) const
    {
        return ulvo::String(m_text + (first - begin()), m_text + (last - begin()));
    }

private:
    const wchar_t* m_text;
    std::size_t m_length;
    std::unique_ptr<char[]> m_bytes;
    std::size_t m_made = 0;
};

struct Piece
{
    const char* begin;
    const char* end;
};

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Every separator and line end lies at or below ',': most characters are passed by one test.
bool endsField(char c)
{
    return c <= ',' && (c == ',' || c == '\t' || c == ' ' || isLineEnd(c));
}

bool endsCell(char c)
{
    return c <= '\r' && (c == '\t' || isLineEnd(c));
}

// The text's lines, blank ones (runs of CR and LF) skipped; a row's fields are read in place, so
// each character is looked at about once. A line never crosses the end of the bytes made so far.
class Lines
{
public:
    explicit Lines(ByteText& text) : m_text(text), m_at(text.begin()), m_end(text.made()) {}

    // To the first character of the next line that is not blank; false after the last one.
    bool next()
    {
        for (;;)
        {
            while (m_at != m_end && isLineEnd(*m_at))
                ++m_at;
            if (m_at != m_end || !extend())
                return m_at != m_end;
        }
    }
    // To the end of the current line.
    void skip()
    {
        while (m_at != m_end && !isLineEnd(*m_at))
            ++m_at;
    }
    char first() const { return *m_at; }
    const char*& at() { return m_at; }
    const char* end() const { return m_end; }

private:
    bool extend()
    {
        if (!m_text.extend())
            return false;
        m_end = m_text.made();
        return true;
    }

    ByteText& m_text;
    const char* m_at;
    const char* m_end;
};

// Fields between commas, tabs and spaces of one line; a run of them counts as one.
class SeparatedFields
{
public:
    explicit SeparatedFields(Lines& lines) : m_at(lines.at()), m_end(lines.end()) {}

    bool next(Piece& piece)
    {
        while (m_at != m_end && endsField(*m_at) && !isLineEnd(*m_at))
            ++m_at;
        if (m_at == m_end || isLineEnd(*m_at))
            return false;
        piece.begin = m_at;
        while (m_at != m_end && !endsField(*m_at))
            ++m_at;
        piece.end = m_at;
        return true;
    }

private:
    const char*& m_at;
    const char* m_end;
};

// Spreadsheet cells of one line: every tab ends one, so empty cells and spaces inside a cell stay.
class Cells
{
public:
    explicit Cells(Lines& lines) : m_at(lines.at()), m_end(lines.end()) {}

    bool next(Piece& piece)
    {
        if (m_done)
            return false;
        piece.begin = m_at;
        while (m_at != m_end && !endsCell(*m_at))
            ++m_at;
        piece.end = m_at;
        if (m_at != m_end && *m_at == '\t')
            ++m_at;
        else
            m_done = true;
        return true;
    }

private:
    const char*& m_at;
    const char* m_end;
    bool m_done = false;
};

bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

// What the quick way reads as a stream would: digits or a point, after an optional minus sign
// (from_chars would also take "inf" and "nan", a stream takes neither).
bool startsPlainNumber(const Piece& field)
{
    const char* c = field.begin;
    if (c != field.end && *c == '-')
        ++c;
    return c != field.end && (isDecimalDigit(*c) || *c == '.');
}

// The leading number of a field as a classic-locale stream extraction reads it, the rest of the
// field ignored. Plain numbers take the quick way; a plus sign, an exponent without digits or
// anything else unusual is left to the stream itself.
bool readLeadingReal(const ByteText& text, const Piece& field, double& value)
{
    if (startsPlainNumber(field))
    {
        const auto [end, error] = std::from_chars(field.begin, field.end, value);
        const bool dangling = end != field.end && (*end == 'e' || *end == 'E');
        if (error == std::errc() && !dangling)
            return true;
    }
    bool ok = false;
    value = text.text(field.begin, field.end).toDouble(&ok);
    return ok;
}

// One row: a number, then a number or a text, then optionally a text that makes the table
// range-based; fields after the third are ignored.
template<class Fields>
bool readRow(const ByteText& text, Lines& lines, FunctionString::Entry& entry, bool& rangeBased)
{
    Fields fields(lines);
    Piece first{};
    Piece second{};
    if (!fields.next(first) || !fields.next(second))
        return false;
    double value = 0;
    if (!readLeadingReal(text, first, value))
        return false;
    entry.a = Var::fromDouble(value);
    double upper = 0;
    if (readLeadingReal(text, second, upper))
        entry.b = Var::fromDouble(upper);
    else
        entry.text = text.text(second.begin, second.end);
    Piece third{};
    if (fields.next(third))
    {
        entry.text = text.text(third.begin, third.end);
        rangeBased = true;
    }
    return true;
}

// Every line from the current one on is a row.
template<class Fields>
ulvo::RCPtr<FunctionString> readRows(const ByteText& text, Lines& lines)
{
    ulvo::RCPtr<FunctionString> table(new FunctionString);
    bool rangeBased = false;
    std::vector<FunctionString::Entry> entries;
    entries.reserve(std::min(text.estimatedLines(), FunctionString::kMaxTextRows));
    do
    {
        if (entries.size() == FunctionString::kMaxTextRows ||
            !readRow<Fields>(text, lines, entries.emplace_back(), rangeBased))
        {
            entries.clear();
            break;
        }
        lines.skip();
    } while (lines.next());
    table->setEntries(std::move(entries));
    table->setRangeBased(rangeBased);
    return table;
}

} // namespace

ulvo::RCPtr<FunctionString> FunctionString::fromText(const ulvo::String& text)
{
    ByteText bytes(text);
    Lines lines(bytes);
    constexpr int kMaxHeaderLines = 4;
    for (int i = 0; i <= kMaxHeaderLines && lines.next(); ++i)
    {
        if (isDecimalDigit(lines.first()))
            return readRows<SeparatedFields>(bytes, lines);
        lines.skip();
    }
    return ulvo::RCPtr<FunctionString>(new FunctionString);
}

ulvo::RCPtr<FunctionString> FunctionString::fromText(const ulvo::String& text, int headerLines)
{
    ByteText bytes(text);
    Lines lines(bytes);
    for (int i = 0; i < headerLines && lines.next(); ++i)
        lines.skip();
    return lines.next() ? readRows<Cells>(bytes, lines) : ulvo::RCPtr<FunctionString>(new FunctionString);
}

} // namespace ulvocom
