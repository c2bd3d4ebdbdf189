#pragma once
// Token kinds of the A2L lexer and their printed forms.
#include <cstdint>
#include <string>

namespace A2L
{

enum class Symbol : std::uint32_t
{
    undefined,
    begin,
    end,
    ident,
    decimal,
    hex,
    string,
    block_comment,
    line_comment,
    include,
    include_path,
    end_include,
    whitespace,
    semicolon,
    equals,
    lbrace,
    rbrace,
    lparen,
    rparen,
    lbracket,
    rbracket,
    star,
    arrow,
    plus,
    slash,
    comma,
    dot,
    pipe,
    ampersand,
    caret,
    tilde,
    array_dim,
};

// Throws InternalError for a value outside the table.
const char* to_string(Symbol symbol);

// "Unexpected symbol: <actual> "<text>". Expected <expected>"
std::string unexpectedSymbolMessage(Symbol expected, Symbol actual, const std::string& text);

} // namespace A2L
