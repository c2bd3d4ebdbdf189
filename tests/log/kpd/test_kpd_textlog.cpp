// Log formats 1 and 2: the logger's text log, taken out of the packets or the pages by the
// processor, equals a Python rendering of the rows the logger sampled.
#include "kpd_processor.h"
#include "kpd_sim_fixture.h"
#include "kpd_sim_processing.h"
#include "python_oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{

using kpdtest::KpdSetupBuilder;

// Gives the raw value of a channel at a tick. The simulated logger and the expected rows both call
// it, so the two cannot drift apart. At tick 3, count is 3010 and the other channel 23757, which
// its program turns into 23.757.
std::uint64_t textValue(const std::string& name, std::uint64_t tick)
{
    return name == "count" ? tick * 1001 + 7 : (tick * 7919) % 200003;
}

KpdSetupBuilder textSetup(std::uint16_t format, std::uint32_t pageSize, std::uint64_t resolution)
{
    KpdSetupBuilder setup;
    setup.logFormat = format;
    setup.pageSize = pageSize;
    setup.resolution = resolution;
    setup.triggers = {0};
    kpdtest::KpdTable table;
    kpdtest::KpdChannel count = kpdtest::channel("count", 8);
    count.program = 0;
    // The comma and quotes force escaping in the CSV header. The expected rows separate their
    // cells with tabs, so the name stays whole there.
    kpdtest::KpdChannel volts = kpdtest::channel("volts, \"raw\"", 8);
    volts.program = 1;
    volts.units = "V";
    table.groups = {{1, 0, {count}}, {2, 0, {volts}}};
    setup.tables = {table};
    // Program 0: datastore 0 as unsigned; program 1: datastore 1 over 1000 as a real.
    const std::uint8_t thousand[8] = {0, 0, 0, 0, 0, 0x40, 0x8F, 0x40};
    setup.code = {24, 0, 0, 8, 0, 3, 3, 1, 24, 1, 0, 8, 0, 71, 22};
    setup.code.insert(setup.code.end(), thousand, thousand + 8);
    setup.code.insert(setup.code.end(), {143, 3, 11, 1});
    // Start offsets into setup.code: the first program takes 8 bytes, so the second begins at 8. A
    // change in the first program's length has to move this offset.
    setup.programTable = {0, 8};
    return setup;
}

struct TextCase
{
    const char* name;
    std::uint16_t format;
    std::uint32_t pageSize;
    std::uint64_t resolution;
};

// GoogleTest finds this through the namespace of TextCase and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.name;
}

class KpdTextLog : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(KpdTextLog, CsvEqualsThePythonRendering)
{
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import decimal' >/dev/null 2>&1"), 0)
        << "no python3 (scripts/install-deps.sh installs it)";
    const TextCase& c = GetParam();
    const KpdSetupBuilder setup = textSetup(c.format, c.pageSize, c.resolution);
    kpdtest::SimRun sim;
    ryn::kps::FakeLogger& logger = sim.load(setup, 256, false, textValue);
    std::ostringstream rows;
    rows << "count\tvolts, \"raw\"\n-\tV\n";
    for (std::uint64_t ticks : {40u, 25u})
    {
        rows << "run\n";
        ASSERT_EQ(logger.start(), 0);
        for (std::uint64_t s = 0; s < ticks; ++s)
        {
            // Read before step(), so that the row uses the tick that step() samples. The row's
            // time is s, which restarts at 0 in each run.
            const std::uint64_t tick = logger.tick();
            char hex[64];
            // %a writes the double exactly, in hexadecimal, so no decimal rounding comes between
            // this division and the script.
            std::snprintf(hex, sizeof hex, "%a", static_cast<double>(textValue("volts", tick)) / 1000.0);
            // The second group is due every other tick: its cell is empty in between.
            rows << s << ' ' << textValue("count", tick) << ' ' << (s % 2 == 0 ? hex : "none") << '\n';
            ASSERT_EQ(logger.step(), 0);
        }
        ASSERT_EQ(logger.stop(), 0);
    }
    logger.closeLogFile();

    std::string input = rows.str();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Python reads it.
    std::ofstream(sim.folder / "rows.txt") << input;
    const std::string command = "/usr/bin/python3 " + ryn::testing::pythonFixturePath("kpd/csv_oracle.py") +
                                " " + std::to_string(c.resolution) + " < " + (sim.folder / "rows.txt") +
                                " > " + (sim.folder / "expected.csv");
    ASSERT_EQ(std::system(command.c_str()), 0);

    kpdtest::SimProcessing run(sim, sim.folder / "out.csv");
    ASSERT_TRUE(run.process()) << ::testing::PrintToString(run.messages);
    EXPECT_FALSE(run.processor.corruptionFlag()) << ::testing::PrintToString(run.messages);
    std::stringstream expected, actual;
    expected << std::ifstream(sim.folder / "expected.csv").rdbuf();
    actual << std::ifstream(sim.folder / "out.csv").rdbuf();
    EXPECT_EQ(actual.str(), expected.str());
    const std::string csv = actual.str();
    // Two empty files would also be equal, so the count asks for 20 header lines and 65 rows, 85
    // in all.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 2 * 10 + 40 + 25)
        << "two headers, their @LOG lines, one row per tick";
}

// The last number is the ticks per second: at 32768 a tick lasts 30.517578125 us, so the times are
// not whole microseconds. The case names become part of the test names and must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(Formats, KpdTextLog,
                         ::testing::Values(TextCase{"PacketsPage64", 1, 64, 1000000},
                                           TextCase{"PacketsPage4096", 1, 4096, 32768},
                                           TextCase{"TextOnlyPage64", 2, 64, 1000},
                                           TextCase{"TextOnlyPage4096", 2, 4096, 1000000}),
                         [](const ::testing::TestParamInfo<TextCase>& info)
                         { return std::string(info.param.name); });

} // namespace
