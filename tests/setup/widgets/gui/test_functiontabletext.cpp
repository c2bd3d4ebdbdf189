// The function table editor's spreadsheet text, checked against Python's csv module.
#include "setup_functiontabletext.h"
#include "setup_numbertext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

using ryn::FunctionTableRow;

// The standard output of a Python program given the file's path as its argument.
std::string runPython(const std::string& program, const std::filesystem::path& file)
{
    // The script lies beside the data file, so the fixture's cleanup removes it too, and a later
    // call in the same folder overwrites it.
    const std::filesystem::path script = file.parent_path() / "oracle.py";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before Python starts.
    std::ofstream(script) << program;
    const std::string command = "python3 '" + script.string() + "' '" + file.string() + "'";
    std::string output;
    // If the pipe cannot be opened the result is an empty string, which the callers' comparisons
    // then report as a failure.
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

// The process id in the folder name keeps test programs that run at the same time apart. Within
// one process the name repeats, so TearDown() has to remove the folder before the next test fills
// it.
class FunctionTableText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("function_table_text_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

// Python prints repr() of each float, the shortest digits that read back as the same number, so
// lost precision in the grid text shows up. The file is written in binary and read with
// newline='', so neither side alters the line ends.
TEST_F(FunctionTableText, PythonsCsvReadsTheCopiedGridToTheSameNumbers)
{
    const std::vector<FunctionTableRow> rows = {{0, 0.1}, {-32768, -1e-300}, {1.5, 2.0 / 3.0}, {65535, 1e22}};
    const std::filesystem::path file = folder / "copied.txt";
    std::ofstream(file, std::ios::binary) << ryn::functionTableText(rows).utf8_string();
    const std::string printed = runPython("import csv, sys\n"
                                          "with open(sys.argv[1], newline='') as f:\n"
                                          "    for raw, value in csv.reader(f, delimiter='\\t'):\n"
                                          "        print(repr(float(raw)), repr(float(value)))\n",
                                          file);
    std::string expected;
    for (const auto& [raw, value] : rows)
        expected +=
            ryn::exactRealText(raw).utf8_string() + " " + ryn::exactRealText(value).utf8_string() + "\n";
    // Python writes integral floats with ".0"; the grid writes them bare.
    std::string normalised;
    // Drops ".0" only where a number ends: -32768.0 becomes -32768, while a ".0" followed by more
    // digits stays. The extra ++i skips the second of the two characters.
    for (std::size_t i = 0; i < printed.size(); ++i)
        if (!(printed.compare(i, 2, ".0") == 0 &&
              (i + 2 == printed.size() || printed[i + 2] == ' ' || printed[i + 2] == '\n')))
            normalised += printed[i];
        else
            ++i;
    EXPECT_EQ(normalised, expected);
}

// Python writes two of these floats as 1e-07 and 300000000.0, beside bare integers such as 100, so
// the parser has to accept all these forms.
TEST_F(FunctionTableText, ABlockWrittenByPythonPastesBackEqual)
{
    const std::filesystem::path file = folder / "block.txt";
    const std::string printed =
        runPython("import csv, sys\n"
                  "rows = [(0, 0.25), (100, -12.125), (2.5, 1e-7), (-7, 3.0e8)]\n"
                  "with open(sys.argv[1], 'w', newline='') as f:\n"
                  "    csv.writer(f, delimiter='\\t', lineterminator='\\n').writerows(rows)\n"
                  "print(len(rows))\n",
                  file);
    // The count is printed after the file is closed, so a 4 shows that block.txt is complete.
    ASSERT_EQ(printed, "4\n");
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto pasted = ryn::parseFunctionTableText(ulvo::String::FromUTF8(text.c_str()));
    ASSERT_TRUE(pasted);
    EXPECT_EQ(*pasted, (std::vector<FunctionTableRow>{{0, 0.25}, {100, -12.125}, {2.5, 1e-7}, {-7, 3.0e8}}));
}

// One bad line refuses the block even after a good one. A decimal comma and an empty first cell
// count as no number.
TEST(FunctionTableTextPaste, OneColumnOrANonNumberRefusesTheWholeBlock)
{
    for (const wchar_t* text : {L"1\t2\r\n3\r\n", L"1\t2\n3\tx\n", L"1,5\t2\n", L"\t2\n"})
        EXPECT_FALSE(ryn::parseFunctionTableText(text)) << ulvo::String(text).utf8_string();
    // Blank lines are skipped and a third column is ignored.
    const auto mixed = ryn::parseFunctionTableText(L"1\t2\r\n\n3\t4\textra\n");
    ASSERT_TRUE(mixed);
    EXPECT_EQ(*mixed, (std::vector<FunctionTableRow>{{1, 2}, {3, 4}}));
}

} // namespace
