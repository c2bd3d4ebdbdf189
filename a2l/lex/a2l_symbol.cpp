#include "a2l_symbol.h"

#include "a2l_errors.h"

#include <array>

namespace A2L
{

const char* to_string(Symbol symbol)
{
    static constexpr std::array<const char*, 32> kNames = {"undefined",
                                                           "begin",
                                                           "end",
                                                           "ident",
                                                           "decimal",
                                                           "hex",
                                                           "string",
                                                           "block_comment",
                                                           "line_comment",
                                                           "include",
                                                           "include_path",
                                                           "end_include",
                                                           "whitespace",
                                                           ";",
                                                           "=",
                                                           "{",
                                                           "}",
                                                           "(",
                                                           ")",
                                                           "[",
                                                           "]",
                                                           "*",
                                                           "->",
                                                           "+",
                                                           "/",
                                                           ",",
                                                           ".",
                                                           "|",
                                                           "&",
                                                           "^",
                                                           "~",
                                                           "array_dim"};
    const auto index = static_cast<std::uint32_t>(symbol);
    if (index >= kNames.size())
        throw InternalError("to_string: unhandled symbol");
    return kNames[index];
}

std::string unexpectedSymbolMessage(Symbol expected, Symbol actual, const std::string& text)
{
    return std::string("Unexpected symbol: ") + to_string(actual) + " \"" + text + "\". Expected " +
           to_string(expected);
}

} // namespace A2L
