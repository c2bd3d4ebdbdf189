// Seeded mutations of a DBC text: the reader ends every run with true, false or its 16-bit
// overflow error, never with a crash, a hang or another exception.
#include "dbc_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>

namespace
{

// An array, not a pointer, so that sizeof gives its length. It holds many kinds of statement, with
// escaped quotes, a comment over two lines and an extended identifier, so that edits reach many
// branches of the reader.
const char kDbcMutationSeed[] =
    "VERSION \"\"\nNS_ :\n    CM_\nBS_:\nBU_: Engine Gateway,Dash\n"
    "BO_ 2147483940 EngineData: 8 Engine\n"
    " SG_ Speed : 24|16@1+ (0.125,0) [0|8031.875] \"rpm\" Vector__XXX\n"
    " SG_ Mode M : 0|4@1+ (1,0) [0|15] \"\" Gateway,Dash\n"
    " SG_ Torque m3 : 8|12@0- (0.5,-40) [-40|1000] \"N\\\"m\" Gateway\n"
    "BO_ 100 Other : 6 Dash\n SG_ Flag : 0|1@1+ (1,0) [0|1] \"\" Engine\n"
    "CM_ SG_ 2147483940 Speed \"two\nlines \\\" here\";\n"
    "CM_ BO_ 100 \"frame\";\nCM_ \"general\";\nCM_ BU_ Dash \"node\";\n"
    "BA_DEF_ BO_ \"GenMsgCycleTime\" INT 0 65535;\n"
    "BA_DEF_ BO_ \"VFrameFormat\" ENUM \"StandardCAN\",\"ExtendedCAN\";\n"
    "BA_DEF_ SG_ \"Scale\" FLOAT -1e3 1e3;\nBA_DEF_ \"BusType\" STRING ;\n"
    "BA_DEF_DEF_ \"GenMsgCycleTime\" 0;\nBA_DEF_DEF_ \"VFrameFormat\" StandardCAN;\n"
    "BA_ \"GenMsgCycleTime\" BO_ 100 20;\nBA_ \"Scale\" SG_ 100 Flag 2.5;\n"
    "BA_ \"BusType\" \"CAN\";\nBA_ \"DBName\" \"Bus\";\nBA_ \"X\" BU_ Dash 1;\n"
    "VAL_ 100 Flag 0 \"Off\" 1 \"On\" ;\nVAL_ 100 Flag -1 \"x\";\n"
    "SIG_VALTYPE_ 2147483940 Speed : 1;\n";

// Delimiters and keywords that open or cut off statements, and values at the edges: 99999 is over
// 16 bits, 4294967296 is one over the largest 32-bit number, 1e999 is over a double, and
// "\xff\xfe" is not valid UTF-8.
const char* const kDbcMutationTokens[] = {"\"",   ";",    ":",     "|",          "@",     "(",        ")",
                                          "[",    "]",    ",",     "\\",         "\n",    "\r\n",     " ",
                                          "CM_ ", "BO_ ", " SG_ ", "BA_ ",       "VAL_ ", "BU_:",     "m",
                                          "M",    "-",    "99999", "4294967296", "1e999", "\xff\xfe", "\0"};

// Makes one to six edits on its own copy of the text. The generator comes by reference, so each
// run goes on from where the last one stopped.
std::string mutateDbcText(std::string text, std::mt19937& random)
{
    const int edits = 1 + static_cast<int>(random() % 6);
    // The check for an empty text protects the modulo below from a division by zero; an erase or a
    // cut can remove everything.
    for (int e = 0; e < edits && !text.empty(); ++e)
    {
        const std::size_t at = random() % text.size();
        switch (random() % 5)
        {
        case 0:
            text[at] = static_cast<char>(random());
            break;
        case 1:
            text.erase(at, 1 + random() % 16);
            break;
        case 2:
        {
            const char* token = kDbcMutationTokens[random() % std::size(kDbcMutationTokens)];
            // The token "\0" has length 0 for strlen(), so its one null byte is inserted by an
            // explicit length.
            text.insert(at, token, *token ? std::strlen(token) : 1);
            break;
        }
        case 3:
            // substr() returns a copy, so the text can be inserted into itself.
            text.insert(at, text.substr(random() % text.size(), random() % 64));
            break;
        default:
            text.resize(at);
            break;
        }
    }
    return text;
}

} // namespace

TEST(DbcMutation, EveryMutationEndsCleanly)
{
    // The fixed seed makes the run number in a failure enough to find its text again, by repeating
    // the runs before it.
    std::mt19937 random(97);
    // Leaves out the null byte that ends the array.
    const std::string seed(kDbcMutationSeed, sizeof kDbcMutationSeed - 1);
    for (int run = 0; run < 4000; ++run)
    {
        const std::string text = mutateDbcText(seed, random);
        auto database = sdb::Database::create();
        const auto start = std::chrono::steady_clock::now();
        try
        {
            sdb::dbc::parse(*database, text.data(), text.size(), "mutated");
        }
        catch (const sdb::narrow_cast_error&)
        {
        }
        catch (const std::exception& error)
        {
            ADD_FAILURE() << "run " << run << ": " << error.what();
        }
        ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "run " << run;
    }
}
