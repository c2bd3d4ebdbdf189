#include "a2l_errors.h"
#include "a2l_formula_translator.h"

#include <gtest/gtest.h>

#include <random>

TEST(A2lFormulaTranslator, RewritesFormulasTokenByToken)
{
    const A2L::Asap2Version v151{1, 51};
    const A2L::Asap2Version v160{1, 60};
    const A2L::Asap2Version v171{1, 71};
    const struct
    {
        std::string text;
        A2L::Asap2Version version;
        std::string translated;
    } cases[] = {
        {"sin(X1)+log(X2)", v171, "sin($1)+ln($2)"},
        {"sin(X1)+log(X2)", v151, "sin($1)+log($2)"},
        {"log10(X)", v160, "log($1)"},
        {"log10(X)", v151, "log10($1)"},
        {"X & 1", v151, "$1 && 1"},
        {"X & 1", v160, "$1 & 1"},
        {"hex(X)|phy(X2) ^ ~X", v151, "raw($1)||real($2) ** !$1"},
        {"hex(X)|phy(X2) ^ ~X", {2, 0}, "raw($1)|real($2) ^ ~$1"},
        {"X XOR X13", v171, "$1 ^ $13"},
        {"Xa + XY + x1 + Log(X)", v171, "Xa + XY + x1 + Log($1)"},
        // A minus glued to a name is read as a number: the minus stays, the name is translated.
        {"X1-X2", v171, "$1-$2"},
        {"X1 - X2", v171, "$1 - $2"},
        {"-X*2*-log(X)", v171, "-$1*2*-ln($1)"},
        {"X-1.5e-3", v171, "$1-1.5e-3"},
        {"X-X1.5", v171, "$1-$1.5"},
        {"X /* c */ + \"s t\"", v171, "$1 /* c */ + \"s t\""},
        {"", v171, ""},
    };
    for (const auto& c : cases)
    {
        std::vector<ulvo::String> constants;
        EXPECT_EQ(A2L::translateFormula(c.text, c.version, constants), ulvo::String(c.translated)) << c.text;
        EXPECT_TRUE(constants.empty()) << c.text;
    }
}

TEST(A2lFormulaTranslator, SystemConstantsBecomeQuotedNames)
{
    std::vector<ulvo::String> constants{ulvo::String("EARLIER")};
    EXPECT_EQ(A2L::translateFormula("sysc(ENGINE_SPEED_MAX)*X-sysc(K)+sysc(K)", {1, 71}, constants),
              ulvo::String("'ENGINE_SPEED_MAX'*$1-'K'+'K'"));
    EXPECT_EQ(constants, (std::vector<ulvo::String>{ulvo::String("EARLIER"), ulvo::String("ENGINE_SPEED_MAX"),
                                                    ulvo::String("K"), ulvo::String("K")}));

    for (const char* bad : {"sysc X", "sysc(1)", "sysc(K", "sysc ( K )", "X*sysc"})
    {
        std::vector<ulvo::String> unused;
        EXPECT_THROW(A2L::translateFormula(bad, {1, 71}, unused), A2L::UnexpectedSymbolError) << bad;
    }
}

TEST(A2lFormulaTranslator, RefusesToIncludeFiles)
{
    std::vector<ulvo::String> constants;
    EXPECT_THROW(A2L::translateFormula("X + /include /etc/hostname", {1, 71}, constants), A2L::SyntaxError);
    EXPECT_THROW(A2L::translateFormula("/include x", {1, 71}, constants), A2L::SyntaxError);
}

namespace
{

// Deletes, repeats or inserts bytes, preferring the formula language's names and symbols.
std::string mutateFormulaText(std::string text, std::mt19937& random)
{
    static const char* const kPieces[] = {"X",   "X1", "-",    "sysc(", "sysc", ")", "(",         "\"", "/*",
                                          "*/",  "//", "log(", "&",     "|",    "^", "~",         "0x", "e-",
                                          "XOR", " ",  "\n",   "\xC3",  "\xFF", "[", "/include ", "."};
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < edits; ++i)
    {
        const std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
        switch (random() % 3)
        {
        case 0:
            text.erase(at, random() % 6);
            break;
        case 1:
            text.insert(at, kPieces[random() % std::size(kPieces)]);
            break;
        default:
            text.insert(at, text.substr(random() % (text.size() + 1), random() % 12));
        }
    }
    return text;
}

} // namespace

TEST(A2lFormulaTranslator, EditedFormulasTranslateOrRaiseTheModelsErrors)
{
    const std::string base =
        "sysc(K_1)*X1-X2/(1+log10(X)) & hex(X3)|phy(X) ^ ~X XOR -X*2 /* c */ \"s\" 1.5e-3";
    std::mt19937 random(20261218);
    for (int round = 0; round < 20000; ++round)
    {
        const std::string text = mutateFormulaText(base, random);
        for (const A2L::Asap2Version version : {A2L::Asap2Version{1, 51}, A2L::Asap2Version{1, 71}})
        {
            std::vector<ulvo::String> constants;
            try
            {
                A2L::translateFormula(text, version, constants);
            }
            catch (const A2L::InternalError& e)
            {
                FAIL() << e.what() << " for " << text;
            }
            catch (const A2L::Error&)
            {
            }
        }
    }
}
