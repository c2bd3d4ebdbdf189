/*
 * Translates a formula in one pass over its tokens. translate() copies the text between tokens
 * unchanged and passes each token to emit(), which replaces names and operators according to the
 * syntax version. m_copyStart marks how much of the source has been dealt with, and a system
 * constant moves the lexer several tokens ahead within one step. Names used with sysc are
 * collected on the side, and translateFormula() hands them to the caller.
 */
#include "a2l_formula_translator.h"

#include "a2l_errors.h"
#include "os/codepage.h"

namespace A2L
{
namespace
{

bool isA2lFormulaNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isA2lFormulaName(std::string_view text)
{
    if (text.empty() || !isA2lFormulaNameStart(text[0]))
        return false;
    for (const char c : text)
        if (!isA2lFormulaNameStart(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

} // namespace

FormulaTranslator::FormulaTranslator(std::string_view text, Asap2Version version)
    : m_reader((m_sources.addText(text), m_sources)), m_lexer(m_reader, Lexer::Mode::A2ML, nullptr),
      m_newSyntax(version.versionNo > 1 || (version.versionNo == 1 && version.upgradeNo >= 60)),
      m_copyStart(m_sources[0].begin())
{
}

// Good for one call per object, since it uses up the lexer and moves the output away.
std::string FormulaTranslator::translate()
{
    while (!(m_lexer.atEnd() && m_lexer.lookAhead() == Symbol::undefined))
    {
        const Symbol kind = m_lexer.lookAhead();
        // A formula names no files: the path would be opened with the next token.
        if (kind == Symbol::include)
            throw SyntaxError(m_lexer.location(), "A formula cannot include a file.");
        m_lexer.next();
        copyUpTo(m_lexer.text().first());
        emit(kind, std::string_view(m_lexer.text().first(), m_lexer.text().size()));
        // Taken after emit(), which may have consumed more tokens: for sysc(NAME) the copy resumes
        // behind the closing bracket, so the bracketed name is not copied again.
        m_copyStart = m_lexer.text().last();
    }
    // The closing quote of a final string.
    copyUpTo(m_sources[0].end());
    return std::move(m_output);
}

void FormulaTranslator::copyUpTo(const char* position)
{
    // A null position, or one not beyond m_copyStart, adds nothing.
    if (position && m_copyStart && m_copyStart < position)
        m_output.append(m_copyStart, static_cast<std::size_t>(position - m_copyStart));
}

void FormulaTranslator::emit(Symbol kind, std::string_view text)
{
    switch (kind)
    {
    case Symbol::ident:
        emitIdentifier(text);
        return;
    case Symbol::decimal:
        // The lexer reads a minus glued to a name as a number: the minus stays, the rest is translated.
        if (text.size() > 1 && text[0] == '-' && isA2lFormulaNameStart(text[1]))
        {
            m_output += '-';
            const std::string_view rest = text.substr(1);
            // More than a plain name goes through a translator of its own. Its version reproduces
            // the current syntax: 1.60 is new, while 0.60 is old because the upgrade number counts
            // only for version 1.
            if (isA2lFormulaName(rest))
                emitIdentifier(rest);
            else
                m_output += FormulaTranslator(rest, {m_newSyntax ? 1 : 0, 60}).translate();
            return;
        }
        break;
    // The old syntax needs other signs: X1 | X2 becomes $1 || $2, and X1 ^ 2 becomes $1 ** 2.
    case Symbol::pipe:
        m_output += m_newSyntax ? "|" : "||";
        return;
    case Symbol::ampersand:
        m_output += m_newSyntax ? "&" : "&&";
        return;
    case Symbol::caret:
        m_output += m_newSyntax ? "^" : "**";
        return;
    case Symbol::tilde:
        m_output += m_newSyntax ? "~" : "!";
        return;
    default:
        break;
    }
    m_output += text;
}

void FormulaTranslator::emitIdentifier(std::string_view name)
{
    // X and X1 both become $1, and X12 becomes $12. Each name is translated once, so the "log"
    // made from "log10" is not turned into "ln".
    if (name == "X")
        m_output += "$1";
    else if (name.size() > 1 && name[0] == 'X' && name[1] >= '0' && name[1] <= '9')
        m_output.append("$").append(name.substr(1));
    else if (name == "log")
        m_output += m_newSyntax ? "ln" : "log";
    else if (name == "log10")
        m_output += m_newSyntax ? "log" : "log10";
    else if (name == "hex")
        m_output += "raw";
    else if (name == "phy")
        m_output += "real";
    else if (name == "XOR")
        m_output += "^";
    else if (name == "sysc")
        emitSystemConstant();
    else
        m_output += name;
}

void FormulaTranslator::emitSystemConstant()
{
    m_lexer.expect(Symbol::lparen);
    m_lexer.expect(Symbol::ident);
    // Copied before the closing bracket is read, as the lexer's text then moves on.
    const std::string name = m_lexer.text().text();
    m_lexer.expect(Symbol::rparen);
    m_output.append("'").append(name).append("'");
    m_systemConstants.push_back(ulvo::fromCodePage(name, platform::kCodePageUtf8));
}

ulvo::String translateFormula(std::string_view text, Asap2Version version,
                              std::vector<ulvo::String>& systemConstants)
{
    FormulaTranslator translator(text, version);
    const std::string translated = translator.translate();
    auto& used = translator.systemConstants();
    // Reached only after a successful translation, so a formula that throws leaves the caller's
    // list as it was.
    systemConstants.insert(systemConstants.end(), std::make_move_iterator(used.begin()),
                           std::make_move_iterator(used.end()));
    return ulvo::fromCodePage(translated, platform::kCodePageUtf8);
}

} // namespace A2L
