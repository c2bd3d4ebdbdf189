#pragma once
// Fills a document's token list from the lexer, white space and comments included, and checks
// that every "/begin" has its "/end" with the same keyword.
#include "a2l_document.h"
#include "a2l_lexer.h"

namespace A2L
{

// Blocks nested deeper than this are refused with a syntax error.
inline constexpr int kMaxBlockNesting = 256;

class TokenListBuilder
{
public:
    TokenListBuilder(Lexer& lexer, Document& document) : m_lexer(lexer), m_document(document) {}

    // Reads tokens until the end of input, an "/end" at the outermost level, or a stopped lexer.
    void build() { buildLevel(0); }
    // False after a block mismatch or a nesting too deep.
    bool ok() const { return m_ok; }

private:
    bool atEnd() const
    {
        return !m_lexer.running() || (m_lexer.atEnd() && m_lexer.lookAhead() == Symbol::undefined);
    }
    void buildLevel(int depth);
    // From the "/begin" to the keyword after its "/end"; false when the build must end.
    bool buildBlock(int depth);
    void buildContent(std::string_view keyword, int depth);
    // Consumes one comment or white space token, if any, then a token of the kind; otherwise
    // stops the lexer with 1001.
    bool expectAndAppend(Symbol kind);
    bool appendClosingKeyword(std::string_view keyword);
    void skipOneTrivia();
    Token* appendCurrent(Symbol kind);

    Lexer& m_lexer;
    Document& m_document;
    bool m_ok = true;
};

// Clears the document's tokens and builds them from its sources with a lexer in A2L mode that
// reports to the document's reporter; false after a block mismatch.
bool buildTokenList(Document& document);

} // namespace A2L
