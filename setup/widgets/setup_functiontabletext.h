#pragma once
// The spreadsheet text of a function table's (raw, value) rows: one row a line, the two numbers
// TAB-separated with "." decimals; lines end in CR LF on copy and in CR LF or LF on paste.
#include "ulvo_string.h"

#include <optional>
#include <utility>
#include <vector>

namespace ryn
{

using FunctionTableRow = std::pair<double, double>;

ulvo::String functionTableText(const std::vector<FunctionTableRow>& rows);
// Nothing when any line holds fewer than two cells or a cell that is no number: a paste takes
// every row or none. Cells after the second are ignored, blank lines skipped.
std::optional<std::vector<FunctionTableRow>> parseFunctionTableText(const ulvo::String& text);

} // namespace ryn
