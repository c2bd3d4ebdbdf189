// A schema-based setup with maths channels, prepared by the real preparer, run by the simulated
// logger in its text format and read back by the KPD processor: every logged value must be what
// numpy computes for the same maths from the bytes the logger sampled.
#include "../../setup/kps/kps_math_oracle.h"

#include "kpd_processor.h"
#include "kpd_sim_fixture.h"
#include "kpd_sim_processing.h"

#include "setup_issuelist.h"
#include "setup_setuppreparer.h"

#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <sstream>

namespace
{

using ryn::testing::Node;
using ryn::testing::mathoracle::hexOf;
using ryn::testing::mathoracle::jsonText;

// These codes go to the oracle beside each value, and they choose how bitsOf parses a cell.
constexpr std::uint8_t kSigned = 7;
constexpr std::uint8_t kReal = 11;

// One logged channel. The name is both the channel's name in the setup and the heading of its CSV
// column, so it must be unique. The script is what the logger runs, the numpy text is the same
// maths for the oracle, and the two must be changed together. A null script marks a field of the
// message.
struct LoggedCase
{
    const char* name;
    const char* script;
    const char* numpy;
    std::uint8_t type;
};

// Fields of the message first, then maths channels; a chain reads another maths channel.
const LoggedCase kLogged[] = {
    {"A", nullptr, "A", kSigned},
    {"B", nullptr, "B", kSigned},
    {"C", nullptr, "C", kReal},
    {"Sum", "'A' + 'B' * 0x2", "add(A, mul(B, np.int64(2)))", kSigned},
    {"Mix", "if('A' < 'B', 'C' * 0.5, 'C' - 3.0)",
     "iff(lt(A, B), mul(C, np.float64(0.5)), sub(C, np.float64(3.0)))", kReal},
    {"Chain", "'Sum' - abs('B')", "sub(add(A, mul(B, np.int64(2))), absv(B))", kSigned},
    {"Quarter", "floor('C' / 4.0)", "floorv(div(C, np.float64(4.0)))", kReal},
    {"Shift", "('A' >> 0x3) + 'B'", "add(sar(A, 3), B)", kSigned},
};

// Gives the eight message bytes of a tick. It depends on the tick alone, so the test can work out
// again what the logger sampled. The + 1 keeps tick 0 from giving a message of zeros, and the
// multiplication wraps modulo 2^64 as unsigned arithmetic does.
std::uint64_t messageValue(std::uint64_t tick)
{
    std::uint64_t x = (tick + 1) * 0x9E3779B97F4A7C15ull;
    return x ^ (x >> 29);
}

// Saves the setup into memory in two steps: the size is asked for first, because the buffer must
// be complete before BL5_save writes into it. A failed save throws, which ends the test instead of
// handing on a half-written image.
std::vector<std::uint8_t> documentOf(ryn::kps::SetupFile& setup)
{
    BL5_Location query{};
    std::vector<std::uint8_t> image(BL5_saveSize(setup.handle(), &query));
    BL5_Location location{};
    location.kind = BL5_LOCATION_MEMORY;
    location.size = image.size();
    location.data = image.data();
    if (BL5_save(setup.handle(), &location) != BL5_OK)
        throw std::runtime_error("setup does not save");
    return image;
}

// A logger with one trigger on every tick.
Node tickedLogger(ryn::kps::SetupFile& setup)
{
    const Node logger(setup.createLoggerItem());
    logger.wide(2020, u"vantor").text(ryn::kps::VID_NAME, "Sim").u16(8038, 1).u64(13514, 1000);
    logger.add(264).u16(8040, 0).u64(13514, 1);
    return logger;
}

// The message "S" that the tick generator fills.
Node tickMessage(const Node& logger)
{
    // The chain ends at the node named "S", so callers can add fields straight to the result. The
    // same name is given to addGenerator, which is how the generated values find this message.
    return logger.add(ryn::kps::TID_SOURCE)
        .add(224)
        .add(265)
        .u16(8052, 1)
        .add(245, "S")
        .u8(ryn::kps::VID_LOGGING_UNIT, 1)
        .u16(1044, 8);
}

// Text log format 1, one trigger, one log group of every case; the message is one datastore.
void buildSetup(ryn::kps::SetupFile& setup)
{
    // The field layout is written down twice, here and in the oracle's JSON, and both must agree.
    // A takes bits 0 to 15, B bits 16 to 27 and C bits 32 to 47. A and B are signed, so raw bits
    // 0xFFF in B mean -1; C is unsigned and scaled.
    const Node logger = tickedLogger(setup);
    const Node message = tickMessage(logger);
    const Node fields[] = {
        message.add(246, "A").u16(8054, 0).u8(6074, 16).u8(6075, 0),
        message.add(246, "B").u16(8054, 16).u8(6074, 12).u8(6075, 0),
        message.add(246, "C").u16(8054, 32).u8(6074, 16).u8(6075, 1).real(1011, 0.25).real(1012, 1.0)};
    const Node group = logger.add(ryn::kps::TID_LOG_GROUP, "Everything").u16(8057, 0).u64(13514, 1);
    for (const LoggedCase& c : kLogged)
    {
        // The position in kLogged picks the field. This works only while the rows without a script
        // come first and in the order A, B, C.
        Node target = c.script ? Node() : fields[&c - kLogged];
        if (c.script)
        {
            const std::string script = c.script;
            // Computed for the log only: no start, stop or event condition of the logger.
            target = logger.add(269, c.name)
                         .wide(4007, std::u16string(script.begin(), script.end()))
                         .u8(ryn::kps::VID_PRESENT, 1)
                         .u8(6137, 1)
                         .u16(8043, 5);
        }
        // The group refers to the channel rather than containing it, so message fields and maths
        // channels are logged in the same way.
        ryn::kps::Item(group.add(100).item()).setReference(1, ryn::kps::Item(target.item()));
    }
}

// Splits at every comma and knows no quoting. An empty cell in the middle is kept, but one after a
// trailing comma is lost: "a,,b" gives three cells, "a,b," gives two.
std::vector<std::string> cellsOf(const std::string& line)
{
    std::vector<std::string> cells;
    std::stringstream in(line);
    for (std::string cell; std::getline(in, cell, ',');)
        cells.push_back(cell);
    return cells;
}

// Turns a cell into the 64 bits that the oracle compares. A real becomes the bit pattern of its
// double, so 2.5 gives 0x4004000000000000, and the CSV must carry enough digits to restore the
// exact value. A signed -1 becomes 64 one bits. Text that is no number makes the conversion throw.
std::uint64_t bitsOf(const std::string& cell, std::uint8_t type)
{
    if (type == kReal)
        return std::bit_cast<std::uint64_t>(std::stod(cell));
    return static_cast<std::uint64_t>(std::stoll(cell));
}

// The values pass through the whole chain: setup document, preparer, logger, text log, processor
// and CSV. The test then rebuilds the message bytes of each row from its tick and gives them to
// the oracle together with the values read.
TEST(SimPrepared, TheTextLogOfAPreparedSetupHoldsWhatNumpyComputes)
{
    if (!std::getenv("RYN_TEST_FIXTURES"))
        GTEST_SKIP() << "RYN_TEST_FIXTURES not set";
    kpdtest::SimRun sim;
    {
        ryn::kps::SetupFile setup;
        buildSetup(setup);
        kpdtest::KpdSetupBuilder::writeFile(sim.setupDocument, documentOf(setup));
    }
    ryn::kps::FakeLogger logger(std::make_shared<ryn::kps::SetupImagePreparer>());
    logger.addGenerator(L"S", messageValue);
    ryn::kps::LoggerMemoryConfig config;
    config.pageSize = 4096;
    config.memoryEnd = 256 * config.pageSize;
    config.arenaSize = 65536;
    ASSERT_NO_THROW(logger.loadSetup(kpdtest::text(sim.setupDocument), config));
    logger.setLogFile(kpdtest::text(sim.memory));
    std::vector<std::uint64_t> ticks;
    ASSERT_EQ(logger.start(), 0);
    for (int step = 0; step < 60; ++step)
    {
        // The tick has to be noted before step, which moves it on. The entry at an index is then
        // the tick that row of the CSV was sampled at.
        ticks.push_back(logger.tick());
        ASSERT_EQ(logger.step(), 0);
    }
    ASSERT_EQ(logger.stop(), 0);
    // The log file is closed before the processor opens it, so that the processor finds the
    // complete log.
    logger.closeLogFile();
    // The processor reads the setup as the logger took it.
    std::vector<std::uint8_t> image;
    ryn::kps::IssueList issues;
    ASSERT_TRUE(logger.setupFile().writeImage(image, issues));
    kpdtest::KpdSetupBuilder::writeFile(sim.setupFile, image);

    kpdtest::SimProcessing run(sim, sim.folder / "out.csv");
    ASSERT_TRUE(run.process()) << ::testing::PrintToString(run.messages);

    std::ifstream csv(sim.folder / "out.csv");
    std::vector<std::string> names;
    std::ostringstream rounds;
    std::size_t row = 0;
    for (std::string line; std::getline(csv, line);)
    {
        // Only the first heading line counts. Its two leading blanks are cut off so that the first
        // name is "Time" and the names line up with the cells of the rows.
        if (line.rfind("  Time,", 0) == 0 && names.empty())
            names = cellsOf(line.substr(2));
        // Data rows begin with the digits of their time; blank lines and other text of the CSV are
        // passed over here.
        if (line.empty() || line[0] < '0' || line[0] > '9')
            continue;
        const std::vector<std::string> cells = cellsOf(line);
        // Cells are looked up below by the position of their heading, so a row of another length
        // would give wrong values or be read past its end.
        ASSERT_EQ(cells.size(), names.size()) << line;
        ASSERT_LT(row, ticks.size());
        std::uint8_t store[8];
        // Lowest byte first, which puts A, starting at bit 0, into the first two bytes.
        for (int i = 0; i < 8; ++i)
            store[i] = static_cast<std::uint8_t>(messageValue(ticks[row]) >> (8 * i));
        rounds << (row ? ", " : "") << "{\"store\": \"" << hexOf(ryn::kps::CodeBytes(store, store + 8))
               << "\", \"results\": [";
        for (const LoggedCase& c : kLogged)
        {
            const auto column = std::find(names.begin(), names.end(), c.name);
            ASSERT_NE(column, names.end()) << c.name;
            rounds << (&c == kLogged ? "" : ", ") << "[" << bitsOf(cells[column - names.begin()], c.type)
                   << ", " << int(c.type) << "]";
        }
        rounds << "]}";
        ++row;
    }
    EXPECT_EQ(row, ticks.size()) << "one row per tick";

    std::ostringstream json;
    // No compiled code is handed over: the blob and the offsets are empty and the program number
    // is 0 in each case. The oracle has only the logged values under "sim" to check against numpy.
    json
        << "{\"rounds\": 0, \"blob\": \"\", \"offsets\": [], \"datastores\": [{\"index\": 0, \"size\": 8}], "
        << "\"channels\": {\"A\": {\"store\": 0, \"start\": 0, \"bits\": 16, \"signed\": true, \"scaling\": "
           "[1, 0, 0, 1]}, "
        << "\"B\": {\"store\": 0, \"start\": 16, \"bits\": 12, \"signed\": true, \"scaling\": [1, 0, 0, 1]}, "
        << "\"C\": {\"store\": 0, \"start\": 32, \"bits\": 16, \"signed\": false, \"scaling\": [0.25, 1, 0, "
           "1]}}, "
        << "\"cases\": [";
    for (const LoggedCase& c : kLogged)
        json << (&c == kLogged ? "" : ", ") << "{\"program\": 0, \"text\": " << jsonText(c.name)
             << ", \"numpy\": " << jsonText(c.numpy) << "}";
    json << "], \"sim\": [" << rounds.str() << "]}";
    const auto [status, report] = ryn::testing::mathoracle::runMathOracle(json.str());
    EXPECT_EQ(status, 0) << report;
    // With 60 rows and 8 channels the report must say 480 checks. Looking for the count as well
    // keeps an oracle that compared nothing from passing.
    EXPECT_NE(report.find(std::to_string(row * std::size(kLogged)) + " checks, 0 mismatches"),
              std::string::npos)
        << report;
}

// A maths channel shares the condition's item type but has no kind: it computes a value, it
// neither starts nor stops a run.
TEST(SimPrepared, OnlyAStartConditionStartsTheRun)
{
    // The generator returns the tick itself, so 'A' >= 7 first holds at tick 7. Were "Early" taken
    // for a start condition, the run would begin at tick 3 and the condition count would be one
    // higher. With no start condition at all, the run begins at tick 0.
    const struct
    {
        bool withStart;
        std::uint64_t startTick;
        std::uint16_t conditions;
    } cases[] = {
        {true, 7, 1},
        {false, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.withStart ? "beside a start condition" : "alone");
        kpdtest::SimRun sim;
        {
            ryn::kps::SetupFile setup;
            const Node logger = tickedLogger(setup);
            const Node field = tickMessage(logger).add(246, "A").u16(8054, 0).u8(6074, 16).u8(6075, 0);
            const Node group = logger.add(ryn::kps::TID_LOG_GROUP, "Log").u16(8057, 0).u64(13514, 1);
            ryn::kps::Item(group.add(100).item()).setReference(1, ryn::kps::Item(field.item()));
            // True from tick 3 on, before the start condition.
            logger.add(269, "Early").wide(4007, u"'A' >= 3").u8(ryn::kps::VID_PRESENT, 1);
            // Apart from name and threshold, the value 8043 is all that sets this channel apart
            // from "Early": it makes the channel a condition.
            if (c.withStart)
                logger.add(269, "Start").wide(4007, u"'A' >= 7").u8(ryn::kps::VID_PRESENT, 1).u16(8043, 0);
            kpdtest::KpdSetupBuilder::writeFile(sim.setupDocument, documentOf(setup));
        }
        ryn::kps::FakeLogger logger(std::make_shared<ryn::kps::SetupImagePreparer>());
        logger.addGenerator(L"S", [](std::uint64_t tick) { return tick; });
        ryn::kps::LoggerMemoryConfig config;
        config.pageSize = 4096;
        config.memoryEnd = 256 * config.pageSize;
        config.arenaSize = 65536;
        ASSERT_NO_THROW(logger.loadSetup(kpdtest::text(sim.setupDocument), config));
        logger.setLogFile(kpdtest::text(sim.memory));
        EXPECT_EQ(logger.core().conditionCount, c.conditions);
        // Nothing calls start here; stepping alone must bring the run about. The bound of 20 ticks
        // ends the loop when no start happens, and the assertion after it then fails.
        while (!logger.running() && logger.tick() < 20)
            ASSERT_EQ(logger.step(), 0);
        ASSERT_TRUE(logger.running());
        EXPECT_EQ(logger.tick(), c.startTick + 1) << "started by the evaluation of its tick";
        ASSERT_EQ(logger.stop(), 0);
        logger.closeLogFile();
    }
}

} // namespace
