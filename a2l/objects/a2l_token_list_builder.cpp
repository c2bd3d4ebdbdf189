#include "a2l_token_list_builder.h"

#include <string>

namespace A2L
{

bool buildTokenList(Document& document)
{
    document.clear();
    SourceReader reader(document.sources());
    Lexer lexer(reader, Lexer::Mode::A2L, document.reporter());
    TokenListBuilder builder(lexer, document);
    builder.build();
    return builder.ok();
}

Token* TokenListBuilder::appendCurrent(Symbol kind)
{
    return m_document.appendRead(kind, m_lexer.raw(), m_lexer.text(), m_lexer.value());
}

void TokenListBuilder::buildLevel(int depth)
{
    while (!atEnd())
    {
        const Symbol kind = m_lexer.lookAhead();
        if (kind == Symbol::end)
            return;
        m_lexer.next();
        if (kind != Symbol::begin)
            appendCurrent(kind);
        else if (!buildBlock(depth))
            return;
        // Reading is the first half of a load.
        m_document.noteProgress(m_document.tail(), 0.0, 0.5);
    }
}

bool TokenListBuilder::buildBlock(int depth)
{
    appendCurrent(Symbol::begin);
    if (!expectAndAppend(Symbol::ident))
        return false;
    const std::string_view keyword = m_document.tail()->text();
    if (depth + 1 > kMaxBlockNesting)
    {
        m_ok = false;
        m_lexer.reportSyntaxError("Blocks nested deeper than " + std::to_string(kMaxBlockNesting));
        m_lexer.stop();
        return false;
    }
    buildContent(keyword, depth + 1);
    if (!expectAndAppend(Symbol::end))
        return false;
    return appendClosingKeyword(keyword);
}

void TokenListBuilder::buildContent(std::string_view keyword, int depth)
{
    if (keyword != "A2ML")
    {
        buildLevel(depth);
        return;
    }
    const Lexer::Mode saved = m_lexer.mode();
    m_lexer.setMode(Lexer::Mode::A2ML);
    try
    {
        buildLevel(depth);
    }
    catch (...)
    {
        m_lexer.setMode(saved);
        throw;
    }
    m_lexer.setMode(saved);
}

void TokenListBuilder::skipOneTrivia()
{
    const Symbol kind = m_lexer.lookAhead();
    if (kind == Symbol::block_comment || kind == Symbol::line_comment || kind == Symbol::whitespace)
    {
        m_lexer.next();
        appendCurrent(kind);
    }
}

bool TokenListBuilder::expectAndAppend(Symbol kind)
{
    skipOneTrivia();
    // Input that ends inside a block is left to the parse, which reports what is missing.
    if (atEnd())
        return false;
    if (m_lexer.lookAhead() != kind)
    {
        m_lexer.expect(kind);
        return false;
    }
    m_lexer.next();
    appendCurrent(kind);
    return true;
}

bool TokenListBuilder::appendClosingKeyword(std::string_view keyword)
{
    skipOneTrivia();
    if (atEnd())
        return false;
    if (m_lexer.lookAhead() != Symbol::ident)
    {
        m_lexer.expect(Symbol::ident);
        return false;
    }
    m_lexer.next();
    const SourceView& closing = m_lexer.text();
    if (std::string_view(closing.first(), closing.size()) == keyword)
    {
        appendCurrent(Symbol::ident);
        return true;
    }
    m_ok = false;
    m_lexer.reportSyntaxError("End of block mismatch \"" + closing.text() + "\", expected \"" +
                              std::string(keyword) + "\"");
    return true;
}

} // namespace A2L
