#pragma once
// Rewrites the text of an A2L conversion formula into the program's maths language, token by
// token: inputs X, X1, X2 ... become $1, $2 ..., a few functions and operators get their names
// there, and system constants become quoted names.
#include "a2l_lexer.h"
#include "ulvo_string.h"

#include <string>
#include <string_view>
#include <vector>

namespace A2L
{

// The numbers of ASAP2_VERSION.
struct Asap2Version
{
    int versionNo = 1;
    int upgradeNo = 0;
};

class FormulaTranslator
{
public:
    FormulaTranslator(std::string_view text, Asap2Version version);

    // UnexpectedSymbolError for a sysc without its parenthesised name, SyntaxError for an include.
    std::string translate();
    // The names used with sysc, in order of use.
    std::vector<ulvo::String>& systemConstants() { return m_systemConstants; }

private:
    void copyUpTo(const char* position);
    void emit(Symbol kind, std::string_view text);
    void emitIdentifier(std::string_view name);
    void emitSystemConstant();

    SourceSet m_sources;
    SourceReader m_reader;
    Lexer m_lexer;
    bool m_newSyntax;
    std::string m_output;
    const char* m_copyStart;
    std::vector<ulvo::String> m_systemConstants;
};

// The translated text; the system constants used are appended to the caller's list.
ulvo::String translateFormula(std::string_view text, Asap2Version version,
                              std::vector<ulvo::String>& systemConstants);

} // namespace A2L
