#pragma once
// The lexer of the relaxed JSON of definition files: comments, three quote styles, bare
// identifiers, base-prefixed numbers.
#include "ulvo_parser_lexer.h"

#include <cstdint>
#include <string>

namespace ulvo::parsers::lang_jsonx
{

enum Symbol : std::int32_t
{
    Undefined, // also the end of input
    EndInclude,
    Comment,
    IntegerLiteral,
    DoubleLiteral,
    StringLiteral,
    Identifier,
    OPERATOR_MIN,
    BeginObject,
    EndObject,
    BeginArray,
    EndArray,
    Comma,
    Colon,
    OPERATOR_MAX,
    KEYWORD_MIN,
    True,
    False,
    Null,
    KEYWORD_MAX,
    Key,
    NumericLiteral,
    StringLiteralOrNumber,
    ObjectOrArray,
    Value,
    LAST,
};

const std::string& symbolName(Symbol symbol);

class Lexer : public LexerBase
{
public:
    Lexer(SourceStack& source, Reporter* reporter);

    Symbol symbol() const { return static_cast<Symbol>(token().symbol); }
    bool skipsComments() const { return skipComments_; }
    void setSkipComments(bool skip) { skipComments_ = skip; }

protected:
    bool readToken() override;

private:
    // False when a comment token is to be delivered.
    bool skipComment();
    void readLineComment();
    void readBlockComment();
    bool readString();
    bool readEscape(std::string& text, char32_t& high);
    void readIdentifier();
    void readNumber();
    void readOperator();
    bool fail(const String& message);

    bool skipComments_ = true;
};

} // namespace ulvo::parsers::lang_jsonx
