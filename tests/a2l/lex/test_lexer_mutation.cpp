#include "a2l_errors.h"
#include "a2l_lexer.h"
#include "a2l_token_dump.h"
#include "ulvo_parser_diagnostic.h"

#include <gtest/gtest.h>
#include <random>

namespace
{

const std::string kA2lMutationBase = "/begin PROJECT P \"a \\\"q\\\" \"\"b\"\" \xC3\xA9\"\n"
                                     "  /begin MEASUREMENT m.x[0x1F].y[3][i] \"\" UBYTE CM 0 -1.5e-3 0x1f "
                                     "0X2 ; = { } ( ) [ ] * + , . | & ^ ~\n"
                                     "  /* block */ // line\r\n"
                                     "  /include \"none.a2l\" /include bare.a2l /end MEASUREMENT\n"
                                     "/end PROJECT\n";

// Deletes, duplicates or inserts bytes, preferring the ones that steer the lexer's states.
std::string mutateA2lText(std::string text, std::mt19937& random)
{
    static const std::string kInteresting = std::string("\"\\/*[]0xX.-+eE \n\r\t\x03\xC3\xA9\xFF", 22) + '\0';
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < edits; ++i)
    {
        const std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
        switch (random() % 3)
        {
        case 0:
            text.erase(at, random() % 8);
            break;
        case 1:
            text.insert(at, 1, kInteresting[random() % kInteresting.size()]);
            break;
        default:
            text.insert(at, kA2lMutationBase.substr(random() % kA2lMutationBase.size(), random() % 16));
        }
    }
    return text;
}

} // namespace

TEST(A2lLexerMutation, EditedTextsLexToTheEndInBothModes)
{
    std::mt19937 random(20261218);
    for (int round = 0; round < 4000; ++round)
    {
        const std::string text = mutateA2lText(kA2lMutationBase, random);
        for (const auto mode : {A2L::Lexer::Mode::A2L, A2L::Lexer::Mode::A2ML})
        {
            ulvo::parsers::ListReporter reporter;
            const auto tokens = ulvo::testing::lexA2lText(text, &reporter, mode);
            ASSERT_LE(tokens.size(), text.size() + 1) << round;
            try
            {
                ulvo::testing::lexA2lText(text, nullptr, mode);
            }
            catch (const A2L::Error&)
            {
            }
        }
    }
}
