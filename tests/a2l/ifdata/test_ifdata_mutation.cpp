#include "a2l_ifdata_module.h"
#include "ifdata_fixtures.h"

#include <gtest/gtest.h>

#include <random>

namespace
{

const std::string kIfDataMutationExtra = R"(
/begin IF_DATA XCP ; { 0x1E -2147483648 4294967296 1e3 "s" /begin B /end B /end IF_DATA
)";

// Deletes, duplicates or inserts bytes, preferring the meta-language's punctuation and keywords.
std::string mutateIfDataText(std::string text, const std::string& base, std::mt19937& random)
{
    static const char* const kPieces[] = {"struct ",
                                          "taggedstruct ",
                                          "taggedunion ",
                                          "enum ",
                                          "block ",
                                          "char[9]",
                                          "(",
                                          ")*",
                                          "{",
                                          "}",
                                          ";",
                                          "\"",
                                          "[",
                                          "]",
                                          "=",
                                          ",",
                                          "/begin ",
                                          "/end ",
                                          "uint ",
                                          "0x",
                                          "-",
                                          "XCP ",
                                          "\"IF_DATA\" ",
                                          "\n"};
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < edits; ++i)
    {
        const std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
        switch (random() % 3)
        {
        case 0:
            text.erase(at, random() % 12);
            break;
        case 1:
            text.insert(at, kPieces[random() % std::size(kPieces)]);
            break;
        default:
            text.insert(at, base.substr(random() % base.size(), random() % 40));
        }
    }
    return text;
}

void readAndWriteIfDataText(const std::string& text, bool interpret, A2L::Reporter* reporter)
{
    try
    {
        ulvo::testing::IfDataModuleText model(text, interpret, reporter);
        model.write();
    }
    catch (const A2L::Error&)
    {
    }
}

} // namespace

TEST(IfDataMutation, EditedDeclarationsAndContentEndWithModelErrorsOnly)
{
    const std::string base = ifdata_fixtures::allIfData() + kIfDataMutationExtra;
    std::mt19937 random(20261218);
    A2L::ThrowingReporter throwing;
    for (int round = 0; round < 4000; ++round)
    {
        const std::string text = mutateIfDataText(base, base, random);
        for (const bool interpret : {true, false})
        {
            SCOPED_TRACE(round);
            readAndWriteIfDataText(text, interpret, nullptr);
            readAndWriteIfDataText(text, interpret, &throwing);
        }
    }
}
