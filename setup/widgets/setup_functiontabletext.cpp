#include "setup_functiontabletext.h"

#include "setup_numbertext.h"

namespace ryn
{
namespace
{

std::vector<ulvo::String> splitAt(const ulvo::String& text, wchar_t separator)
{
    std::vector<ulvo::String> pieces;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == ulvo::String::npos ? ulvo::String::npos : end - start));
        if (end == ulvo::String::npos)
            return pieces;
        start = end + 1;
    }
}

} // namespace

ulvo::String functionTableText(const std::vector<FunctionTableRow>& rows)
{
    ulvo::String text;
    for (const auto& [raw, value] : rows)
        text += exactRealText(raw) + L"\t" + exactRealText(value) + L"\r\n";
    return text;
}

std::optional<std::vector<FunctionTableRow>> parseFunctionTableText(const ulvo::String& text)
{
    std::vector<FunctionTableRow> rows;
    for (ulvo::String line : splitAt(text, L'\n'))
    {
        if (!line.empty() && line[line.length() - 1] == L'\r')
            line.erase(line.length() - 1);
        if (line.empty())
            continue;
        const std::vector<ulvo::String> cells = splitAt(line, L'\t');
        if (cells.size() < 2)
            return std::nullopt;
        const std::optional<double> raw = parseReal(cells[0]);
        const std::optional<double> value = parseReal(cells[1]);
        if (!raw || !value)
            return std::nullopt;
        rows.emplace_back(*raw, *value);
    }
    return rows;
}

} // namespace ryn
