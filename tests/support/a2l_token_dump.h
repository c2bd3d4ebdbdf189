#pragma once
// Lexes a whole A2L text or file into a readable list, one "kind:text" entry per token
// ("kind:text=value" for tokens with a value), for comparing lexer runs.
#include "a2l_lexer.h"

#include <string>
#include <vector>

namespace ulvo::testing
{

inline std::vector<std::string> lexA2lTokens(A2L::SourceSet& sources, A2L::Reporter* reporter,
                                             A2L::Lexer::Mode mode = A2L::Lexer::Mode::A2L)
{
    A2L::SourceReader reader(sources);
    A2L::Lexer lexer(reader, mode, reporter);
    std::vector<std::string> tokens;
    while (!(lexer.atEnd() && lexer.lookAhead() == A2L::Symbol::undefined))
    {
        std::string token =
            std::string(A2L::to_string(lexer.lookAhead())) + ":" + lexer.lookAheadText().text();
        if (!lexer.lookAheadValue().empty())
            token += "=" + lexer.lookAheadValue();
        tokens.push_back(std::move(token));
        lexer.next();
    }
    return tokens;
}

inline std::vector<std::string> lexA2lText(const std::string& text, A2L::Reporter* reporter = nullptr,
                                           A2L::Lexer::Mode mode = A2L::Lexer::Mode::A2L)
{
    A2L::SourceSet sources;
    sources.addText(text);
    return lexA2lTokens(sources, reporter, mode);
}

} // namespace ulvo::testing
