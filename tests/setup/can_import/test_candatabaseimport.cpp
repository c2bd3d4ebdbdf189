/*
 * Checks what importing a CAN database does to a logger setup: a test builds or loads a database,
 * queues answers for the import's questions, runs it and looks up the resulting channels by name.
 * A frame's payload is treated as four 16-bit words, and a signal is decoded from them by a maths
 * channel or, if it fits one word and the answer allows it, by an output that picks its bits.
 * Answers have to be queued before the import starts. The conflict tests import the same database
 * twice, so the second run meets the names of the first. Two tests compare with Python references.
 */
#include "can_databaseimport.h"
#include "dbc_reader.h"
#include "log_sampleblock.h"

#include "../../fixtures/fixture_folder.h"

#include "ulvo_exception.h"
#include "ulvo_tempfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace
{

using A2LImport::NameConflictReply;

// Scripted answers; every question and warning is recorded.
class ScriptedQuestions : public ryn::ICanImportQuestions
{
public:
    bool askStandardOutputs(std::size_t oneWord, std::size_t importable) override
    {
        prompts.push_back(ryn::standardOutputsQuestion(oneWord, importable, "Ulvo Ryndesk").utf8_string());
        return asOutputs;
    }
    // The question is recorded before anything else, so a call that throws leaves its entry too.
    // With no reply queued the answer is CancelImport, so an unexpected conflict makes the import
    // return false.
    NameConflictReply askNameConflict(const ulvo::String& existing, const ulvo::String& alternative) override
    {
        conflicts.push_back(existing.utf8_string() + " -> " + alternative.utf8_string());
        if (throwOnConflict)
            throw std::runtime_error("disk on fire");
        NameConflictReply reply =
            replies.empty() ? NameConflictReply{A2LImport::CancelImport, false} : replies.front();
        if (!replies.empty())
            replies.pop_front();
        return reply;
    }
    void showWarning(const ulvo::String& text) override { warnings.push_back(text.utf8_string()); }

    bool asOutputs = false;
    bool throwOnConflict = false;
    std::deque<NameConflictReply> replies;
    std::vector<std::string> prompts;
    std::vector<std::string> conflicts;
    std::vector<std::string> warnings;
};

// The physical value is raw · factor + offset. For a little-endian signal start is its lowest bit,
// for a Motorola one its highest. Bits are numbered from 0 at the bottom of each byte, so 23 is
// the top bit of byte 2.
sdb::SignalSpec signalSpec(const char* name, std::uint16_t start, std::uint16_t length,
                           std::uint8_t flags = 0, double factor = 1.0, double offset = 0.0)
{
    sdb::SignalSpec spec;
    spec.name = name;
    spec.startBit = start;
    spec.bitLength = length;
    spec.flags = flags;
    spec.factor = factor;
    spec.offset = offset;
    spec.unit = "u";
    return spec;
}

constexpr std::uint8_t kMotorola = sdb::SignalSpec::BigEndian;
constexpr std::uint8_t kSigned = sdb::SignalSpec::IsSigned;

// Finds the backups by the setup- prefix of their names, over the whole temporary folder. rfind
// with position 0 matches at the start of the name only.
std::size_t setupBackups()
{
    std::size_t count = 0;
    const std::filesystem::path folder = ulvo::toUtf8(ulvo::fs::tempPath());
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("setup-", 0) == 0)
            ++count;
    return count;
}

class CanDatabaseImportTest : public ::testing::Test
{
protected:
    // An RK2 setup: two CAN ports and no CAN inputs of its own.
    CanDatabaseImportTest() { setup.newSetup(28); }

    sdb::Frame& frame(const char* name, std::uint32_t id)
    {
        sdb::Frame* made = network->createFrame();
        made->setName(name);
        made->setId(id);
        return *made;
    }
    sdb::Signal& add(sdb::Frame& owner, const sdb::SignalSpec& spec)
    {
        sdb::Signal* signal = owner.createSignal();
        signal->setSpec(spec);
        return *signal;
    }
    bool import(int port = 0) { return ryn::importCanDatabase(setup, *database, questions, port); }
    // A missing channel gives a text that none of the expected scripts equals, so the check fails
    // with a readable message instead of reading a null pointer.
    std::string script(const char* name)
    {
        const auto channel = setup.findMaths(name);
        return channel ? channel->script.utf8_string() : "(none)";
    }
    // A whole saved file stands for the state of the setup, which also finds changes that no
    // single check looks for. It relies on two saves of an unchanged setup being equal byte for
    // byte.
    std::vector<std::uint8_t> savedBytes()
    {
        const ulvo::String path = ulvo::fs::makeTempFileName("test");
        EXPECT_TRUE(setup.saveCopy(path));
        std::ifstream in(ulvo::toUtf8(path), std::ios::binary);
        std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        std::filesystem::remove(ulvo::toUtf8(path));
        return bytes;
    }

    ryn::LoggerSetupKvt setup;
    std::unique_ptr<sdb::Database> database = sdb::Database::create();
    sdb::Network* network = database->createNetwork();
    ScriptedQuestions questions;
};

TEST_F(CanDatabaseImportTest, MathsChannelsDecodeFromTheRawWordsOfNewInputs)
{
    sdb::Frame& engine = frame("Engine", 256);
    add(engine, signalSpec("RPM", 0, 16, 0, 0.25));
    // Starts at the top bit of byte 2 and runs through the upper half of byte 3: 8 + 4 = 12 bits,
    // all in the second word.
    add(engine, signalSpec("Temp", 23, 12, kMotorola | kSigned, 0.1, -40));
    sdb::Signal& gear = add(engine, signalSpec("Gear", 56, 4));
    sdb::SignalSpec gearSpec = gear.spec();
    gearSpec.valueDescriptions = {{2, "Second"}, {1, "First"}};
    gear.setSpec(gearSpec);
    const std::size_t inputsBefore = setup.inputCount();

    ASSERT_TRUE(import(0));
    ASSERT_EQ(questions.prompts.size(), 1u);
    EXPECT_NE(questions.prompts[0].find("\n\nAll of the signals"), std::string::npos);
    EXPECT_NE(questions.prompts[0].find("work in Ulvo Ryndesk versions"), std::string::npos);
    // The first line keeps the signal as the database has it: id, start|length, @1 for
    // little-endian, + for unsigned, then factor and offset. In the call, start and length are
    // followed by the four payload words, with 0 for a word the signal does not touch. An offset
    // of 0 adds no term.
    EXPECT_EQ(script("RPM"), "#!CANSPEC:256,0|16@1+ (0.25,0)\n"
                             "can_decode_le(0, 16, 'CAN1 Engine W1 raw', 0, 0, 0, 'log_eswap') * 0.25000000");
    EXPECT_EQ(script("Temp"), "#!CANSPEC:256,23|12@0- (0.1,-40)\ncomplement(can_decode_be(23, 12, 0, "
                              "'CAN1 Engine W2 raw', 0, 0, 'log_eswap'), 12) * 0.10000000 + -40.00000000");
    // Each of the four words gets an input, even word 3, which no signal uses. The raw outputs
    // checked below exist only for words in use.
    ASSERT_EQ(setup.inputCount(), inputsBefore + 4);
    for (std::size_t word = 0; word < 4; ++word)
    {
        const auto input = setup.inputAt(inputsBefore + word);
        EXPECT_EQ(input->name.utf8_string(), "CAN1 Engine W" + std::to_string(word + 1));
        EXPECT_EQ(input->address, 256u);
        EXPECT_EQ(input->sourceWord, static_cast<std::int16_t>(word));
        EXPECT_TRUE(input->flags.rootFlag9);
    }
    EXPECT_EQ(setup.canPort(0).inputs.count(), 4);
    const auto raw = setup.findOutput("CAN1 Engine W1 raw");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->getBase(), setup.inputAt(inputsBefore));
    EXPECT_EQ(raw->logRate, setup.nearestRate(ryn::LogRate::fixed(ulvo::Rational(1, 1000))));
    EXPECT_FALSE(setup.findOutput("CAN1 Engine W3 raw")) << "no signal uses word 3";

    // An enumerated signal: its maths channel, an output fed by it and a text-table sensor.
    EXPECT_NE(script("Gear_raw").find("can_decode_le(56, 4, 0, 0, 0, 'CAN1 Engine W4 raw'"),
              std::string::npos);
    const auto gearOutput = setup.findOutput("Gear");
    ASSERT_TRUE(gearOutput);
    EXPECT_EQ(gearOutput->getBase(), setup.findMaths("Gear_raw"));
    ASSERT_TRUE(gearOutput->sensor());
    EXPECT_EQ(gearOutput->sensor()->name, "Gear_ENUM");
    EXPECT_EQ(gearOutput->sensor()->textTable.entries().size(), 2u);
    EXPECT_EQ(gearOutput->logRate, ryn::LogRate::fixed(ulvo::Rational(1, 1000)));
    EXPECT_EQ(setupBackups(), 0u);
}

TEST_F(CanDatabaseImportTest, StandardOutputsPickTheirBitsFromOneWord)
{
    // The top bit marks an extended identifier in the database. In the address of the input the
    // mark moves to bit 29, while canSpec keeps the database's number: 0x81ABCDEF is 2175520239.
    sdb::Frame& misc = frame("Misc", 0x80000000u | 0x1ABCDEF);
    // Bits 20 to 27 lie in word 1, which begins at bit 16, so the signal starts at bit 20 - 16 = 4
    // of that word.
    add(misc, signalSpec("Speed", 20, 8, 0, 0.5, 3));
    // Covers byte 0 and the upper half of byte 1. Read high byte first, the 12 bits fill the top
    // of the word and 16 - 12 = 4 bits lie below them.
    add(misc, signalSpec("Level", 7, 12, kMotorola | kSigned));
    add(misc, signalSpec("Wide", 8, 16));
    questions.asOutputs = true;
    ryn::vmf::LoggerOptions options = setup.optionBlock();
    // The order in which the two bytes are logged decides the swizzle an output needs, so the
    // expected 10 and 01 hold for this setting.
    options.can1SwapBytes = 1;
    setup.setLoggerOptions(options);

    ASSERT_TRUE(import(0));
    EXPECT_NE(questions.prompts.at(0).find("\n\n2 of the signals"), std::string::npos);
    struct Expected
    {
        const char* name;
        int word;
        int bitStart;
        const char* swizzle;
        ulvo::Arithmetic arithmetic;
    };
    for (const Expected& want : {Expected{"Speed", 1, 4, "10", ulvo::Arithmetic::Unsigned},
                                 Expected{"Level", 0, 4, "01", ulvo::Arithmetic::Signed}})
    {
        SCOPED_TRACE(want.name);
        const auto output = setup.findOutput(want.name);
        ASSERT_TRUE(output);
        EXPECT_EQ(output->getBase()->sourceWord, want.word);
        EXPECT_EQ(output->sampleFormat.bitStart, want.bitStart);
        EXPECT_EQ(output->sampleFormat.swizzle, ulvo::parseSwizzle(want.swizzle));
        EXPECT_EQ(output->sampleFormat.arithmetic, want.arithmetic);
        EXPECT_EQ(output->rawType(), 0x8002);
        EXPECT_FALSE(output->flags.maths);
        ASSERT_TRUE(output->sensor());
        EXPECT_EQ(output->sensor()->name, ulvo::String(want.name) + "_SC");
        EXPECT_EQ(output->sensor()->typeCode, 132u);
    }
    // There is no script to hold the description, so the output keeps it in canSpec, without the
    // #!CANSPEC: mark.
    EXPECT_EQ(setup.findOutput("Speed")->canSpec.utf8_string(), "2175520239,20|8@1+ (0.5,3)\n");
    EXPECT_NE(script("Wide").find("'CAN1 Misc W1 raw', 'CAN1 Misc W2 raw'"), std::string::npos)
        << "a signal over two words stays a maths channel";
    EXPECT_EQ(setup.findOutput("CAN1 Misc W1 raw")->getBase()->address, (0x1ABCDEFu | (1u << 29)));
}

TEST_F(CanDatabaseImportTest, WithoutAPortTheWordsHaveNoPrefixAndAOnePortLoggerFilesThemOnItsPort)
{
    add(frame("Engine", 256), signalSpec("RPM", 0, 16));
    // A portByte of 255 matches no port table, so the first row expects the input in none of them.
    // The second row files it on port 1 under the prefix CAN2. The third passes no port either,
    // but logger type 25 puts the input on port 0, still without a prefix.
    const struct
    {
        std::uint16_t loggerType;
        int port;
        const char* prefix;
        int portByte;
        int inputCode;
    } cases[] = {
        {28, -1, "", 255, 0},
        {28, 1, "CAN2 ", 1, 2},
        {25, -1, "", 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.loggerType) + " port " + std::to_string(c.port));
        // Each row needs a fresh setup: the first and third rows make the same names, and a
        // conflict would be answered with a cancel.
        setup.newSetup(c.loggerType);
        ASSERT_TRUE(import(c.port));
        EXPECT_TRUE(setup.findOutput(std::string(c.prefix) + "Engine W1 raw"));
        const auto input = setup.findInput(std::string(c.prefix) + "Engine W4");
        ASSERT_TRUE(input);
        EXPECT_EQ(input->sourceInt, c.portByte);
        EXPECT_EQ(input->sourceKind, c.inputCode);
        for (std::size_t port = 0; port < setup.canPortTableCount(); ++port)
        {
            const auto& rows = setup.canPort(port).inputs.elements();
            EXPECT_EQ(std::count(rows.begin(), rows.end(), input),
                      static_cast<int>(port) == c.portByte ? 1 : 0)
                << "port " << port;
        }
    }
}

// A new Series 5 setup lists its 104 CAN inputs in blocks of four that nothing reads yet: each
// frame takes the next free block, also after the setup is saved and opened again, and only the
// frames beyond the last block get inputs of their own.
TEST_F(CanDatabaseImportTest, OnASeries5TheFramesTakeThePresetBlocksBeforeAnyNewInput)
{
    setup.newSetup(12);
    const std::size_t inputsBefore = setup.inputCount();
    const int presets = setup.canPort(0).inputs.count();
    ASSERT_EQ(presets, 104);
    // 104 / 4 = 26 blocks, so 28 frames are made. Frames 27 and 28 find no block left and need 2 ·
    // 4 = 8 new inputs.
    const std::size_t blocks = static_cast<std::size_t>(presets) / 4;
    for (std::size_t f = 0; f < blocks + 2; ++f)
    {
        const std::string name = "F" + std::to_string(f + 1);
        add(frame(name.c_str(), static_cast<std::uint32_t>(0x100 + f)),
            signalSpec(("S" + std::to_string(f + 1)).c_str(), 0, 16));
    }
    questions.asOutputs = true;
    ASSERT_TRUE(import(-1));
    EXPECT_EQ(setup.inputCount(), inputsBefore + 8) << "new inputs for the last two frames only";

    const ulvo::String path = ulvo::fs::makeTempFileName("test");
    ASSERT_TRUE(setup.saveCopy(path));
    ryn::LoggerSetupKvt reopened;
    ASSERT_TRUE(reopened.load(path));
    std::filesystem::remove(ulvo::toUtf8(path));
    for (ryn::LoggerSetupKvt* shown : {&setup, &reopened})
    {
        SCOPED_TRACE(shown == &setup ? "imported" : "reopened");
        const auto& rows = shown->canPort(0).inputs.elements();
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(presets + 8));
        for (std::size_t f = 0; f < blocks + 2; ++f)
        {
            const std::string name = "F" + std::to_string(f + 1);
            const auto raw = shown->findOutput(ulvo::fromUtf8((name + " W1 raw").c_str()));
            const auto output = shown->findOutput(ulvo::fromUtf8(("S" + std::to_string(f + 1)).c_str()));
            ASSERT_TRUE(raw && output) << name;
            EXPECT_EQ(raw->getBase().get(), rows[4 * f].get()) << name;
            EXPECT_EQ(output->getBase().get(), rows[4 * f].get()) << name;
            for (std::size_t word = 0; word < 4; ++word)
            {
                const ryn::LogChannelInfo& input = *rows[4 * f + word];
                EXPECT_EQ(input.address, 0x100 + f) << name << " word " << word;
                // Preset blocks keep their names and ComCodes.
                EXPECT_EQ(input.name.utf8_string(), f < blocks ? "CAN" + std::to_string(4 * f + word + 1)
                                                               : name + " W" + std::to_string(word + 1));
                if (f < blocks)
                {
                    // The code follows from the row: f = 1 and word = 2 give row 6, named CAN7,
                    // with 0xFC00 + 12 = 0xFC0C.
                    EXPECT_EQ(input.comcode, 0xFC00 + 2 * (4 * f + word));
                    continue;
                }
                EXPECT_EQ(input.sourceWord, static_cast<std::int16_t>(word));
                EXPECT_EQ(input.sourceKind, 0) << "the input code of the port";
            }
        }
    }
}

TEST_F(CanDatabaseImportTest, SecondImportAsksAndOverwriteForAllMakesNothingNew)
{
    sdb::Frame& engine = frame("Engine", 256);
    add(engine, signalSpec("RPM", 0, 16));
    sdb::Signal& gear = add(engine, signalSpec("Gear", 16, 4));
    sdb::SignalSpec gearSpec = gear.spec();
    // The description makes Gear produce a maths channel, an output and a sensor, so each of the
    // counts below could grow if the second import made new items instead of overwriting.
    gearSpec.valueDescriptions = {{0, "N"}};
    gear.setSpec(gearSpec);
    ASSERT_TRUE(import(1));
    const std::size_t inputs = setup.inputCount(), outputs = setup.outputCount(), maths = setup.mathsCount(),
                      sensors = setup.sensorCount();
    const auto rpm = setup.findMaths("RPM");

    questions.replies = {{A2LImport::OverwriteExisting, true}};
    ASSERT_TRUE(import(1));
    // There is only one question, because the true in the reply carries the answer over to the
    // later conflicts. The number of the alternative name goes before the word raw, not at the
    // end.
    EXPECT_EQ(questions.conflicts, std::vector<std::string>{"CAN2 Engine W1 raw -> CAN2 Engine W1.2 raw"});
    EXPECT_EQ(setup.inputCount(), inputs);
    EXPECT_EQ(setup.outputCount(), outputs);
    EXPECT_EQ(setup.mathsCount(), maths);
    EXPECT_EQ(setup.sensorCount(), sensors);
    EXPECT_EQ(setup.findMaths("RPM"), rpm) << "rewritten in place";
    EXPECT_NE(script("RPM").find("'CAN2 Engine W1 raw'"), std::string::npos);
}

TEST_F(CanDatabaseImportTest, KeepBothNumbersTheNewNames)
{
    add(frame("Engine", 256), signalSpec("Speed", 0, 16));
    ASSERT_TRUE(import(0));
    // Each import asks anew.
    questions.replies = {{A2LImport::KeepBoth, true}, {A2LImport::KeepBoth, true}};
    // This import makes the names with .2; the next one finds those taken as well and goes on to
    // .3.
    ASSERT_TRUE(import(0));
    ASSERT_TRUE(import(0));
    EXPECT_TRUE(setup.findOutput("CAN1 Engine W1.2 raw"));
    EXPECT_TRUE(setup.findOutput("CAN1 Engine W1.3 raw"));
    EXPECT_TRUE(setup.findMaths("Speed.3"));
    // A renamed maths channel has to read the raw word of its own import, not the first one of
    // that name.
    EXPECT_NE(script("Speed.3").find("'CAN1 Engine W1.3 raw'"), std::string::npos);
}

TEST_F(CanDatabaseImportTest, SkippedRawWordLeavesZeroInTheScript)
{
    add(frame("Engine", 256), signalSpec("Speed", 0, 16));
    ASSERT_TRUE(import(0));
    // The first question is about the raw word, the second about the maths channel. false limits
    // an answer to its one question; otherwise the channel would be skipped too and there would be
    // no Speed.2 to look at.
    questions.replies = {{A2LImport::SkipNewItem, false}, {A2LImport::KeepBoth, false}};
    ASSERT_TRUE(import(0));
    // The script does not fall back on the raw word of the first import: its first word argument
    // is 0.
    EXPECT_EQ(script("Speed.2"),
              "#!CANSPEC:256,0|16@1+ (1,0)\ncan_decode_le(0, 16, 0, 0, 0, 0, 'log_eswap')");
}

TEST_F(CanDatabaseImportTest, CancelAndFailureRestoreTheSetupAndLeaveNoBackup)
{
    add(frame("Engine", 256), signalSpec("Speed", 0, 16));
    add(frame("Gearbox", 512), signalSpec("Torque", 0, 16));
    ASSERT_TRUE(import(0));
    const std::vector<std::uint8_t> before = savedBytes();
    const std::size_t outputs = setup.outputCount();

    // Cancel at the second frame's first conflict, after the first frame was rewritten.
    questions.replies = {{A2LImport::OverwriteExisting, false}, {A2LImport::OverwriteExisting, false}};
    // Engine uses up both replies, one for its raw word and one for Speed. Gearbox then asks with
    // the queue empty and gets CancelImport.
    EXPECT_FALSE(import(0));
    EXPECT_TRUE(questions.warnings.empty()) << "a cancel shows nothing";
    EXPECT_EQ(savedBytes(), before);
    EXPECT_EQ(setup.outputCount(), outputs);
    EXPECT_EQ(setupBackups(), 0u);

    // Now the first question throws. The exception must not leave the import: its text is shown as
    // a warning, the result is false and the setup is restored as after a cancel.
    questions.throwOnConflict = true;
    EXPECT_FALSE(import(0));
    EXPECT_EQ(questions.warnings, std::vector<std::string>{"disk on fire"});
    EXPECT_EQ(savedBytes(), before);
    EXPECT_EQ(setupBackups(), 0u);
}

TEST_F(CanDatabaseImportTest, RefusedSignalsAreCountedAndNothingSelectedChangesNothing)
{
    sdb::Frame& engine = frame("Engine", 256);
    // A length of 0 cannot be decoded, and the next signal would end at bit 60 + 8 = 68, beyond
    // the 64 of the payload. The unticked one is left out silently: the warning counts 2, not 3.
    add(engine, signalSpec("NoBits", 0, 0));
    add(engine, signalSpec("PastByteSeven", 60, 8));
    sdb::Signal& unticked = add(engine, signalSpec("Unticked", 0, 8));
    unticked.setSelected(false);
    const std::vector<std::uint8_t> before = savedBytes();
    // With nothing left to import the result is still true, but the question about standard
    // outputs is not asked.
    EXPECT_TRUE(import(0));
    EXPECT_TRUE(questions.prompts.empty());
    EXPECT_EQ(questions.warnings,
              std::vector<std::string>{"2 signals could not be imported: they lie outside the "
                                       "first eight data bytes or have no valid length."});
    EXPECT_EQ(savedBytes(), before);

    add(engine, signalSpec("Good", 0, 8));
    questions.warnings.clear();
    EXPECT_TRUE(import(0));
    EXPECT_TRUE(setup.findMaths("Good"));
    EXPECT_FALSE(setup.findMaths("PastByteSeven"));
    EXPECT_EQ(questions.warnings.size(), 1u);
}

} // namespace

namespace
{

std::string fixturePath(const std::string& name)
{
    const char* folder = std::getenv("RYN_TEST_FIXTURES");
    // Without the variable the path is relative, so the test has to run from the folder that holds
    // tests.
    return std::string(folder ? folder : "tests/fixtures") + "/" + name;
}

// "id start length little signed float factor offset" from a maths channel's first line.
std::string canSpecFacts(const std::string& script)
{
    unsigned long id = 0;
    unsigned start = 0, length = 0;
    char order = 0, type = 0;
    char factor[64] = {}, offset[64] = {};
    // All seven fields must be read. Width 63 leaves room for the terminating zero in the 64-byte
    // arrays, and factor and offset stay text so that their spelling is compared too.
    // #!CANSPEC:256,23|12@0- (0.1,-40) becomes 256 23 12 0 1 0 0.1 -40.
    if (std::sscanf(script.c_str(), "#!CANSPEC:%lu,%u|%u@%c%c (%63[^,],%63[^)])", &id, &start, &length,
                    &order, &type, factor, offset) != 7)
        return "unreadable: " + script;
    std::ostringstream facts;
    facts << id << ' ' << start << ' ' << length << ' ' << (order == '1') << ' ' << (type == '-') << ' '
          << (type == 'f' || type == 'd') << ' ' << factor << ' ' << offset;
    return facts.str();
}

TEST(CanDatabaseImportOracle, DescriptionLinesAgreeWithCanmatrix)
{
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import canmatrix' >/dev/null 2>&1"), 0)
        << "python3-canmatrix is not installed (scripts/install-deps.sh installs it)";
    const std::filesystem::path folder = ulvo::toUtf8(ulvo::fs::tempPath());
    const std::string dbc = (folder / "oracle.dbc").string();
    const std::string dump = (folder / "oracle.txt").string();
    ASSERT_EQ(std::system(("python3 " + fixturePath("make_dbc.py") + " " + dbc +
                           " --seed 7 --frames 30 --signals 200")
                              .c_str()),
              0);
    ASSERT_EQ(std::system(("/usr/bin/python3 " + fixturePath("dbc_canmatrix_dump.py") + " " + dbc + " >" +
                           dump + " 2>/dev/null")
                              .c_str()),
              0);
    const auto database = sdb::dbc::load(dbc);
    ASSERT_TRUE(database);
    ryn::LoggerSetupKvt setup;
    setup.newSetup(3);
    ScriptedQuestions questions;
    ASSERT_TRUE(ryn::importCanDatabase(setup, *database, questions, -1));
    // The maps below are keyed by signal name alone, so a name must not occur in two frames. A
    // repeated one would have to show up here as a conflict.
    EXPECT_TRUE(questions.conflicts.empty());

    std::map<std::string, std::string> enumerated, floats;
    std::vector<std::pair<std::string, std::string>> expected;
    std::ifstream lines(dump);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream fields(line);
        std::string kind, name, unused;
        unsigned long id = 0;
        fields >> kind >> id >> name;
        // V lines name signals whose maths channel is called name_raw, T lines name floating-point
        // ones. S lines are only collected here, because whether a signal belongs to either group
        // is certain only once the dump has been read to its end.
        if (kind == "V")
            enumerated[name] = name + "_raw";
        if (kind == "T")
            floats[name] = "1";
        if (kind != "S")
            continue;
        expected.emplace_back(name, line);
    }
    // canmatrix keeps the extended flag apart: find each frame's id as the database writes it.
    std::map<std::string, std::uint32_t> frameIds;
    std::map<std::string, bool> fits;
    for (std::size_t f = 0; f < database->network(0)->frameCount(); ++f)
    {
        const sdb::Frame& frame = *database->network(0)->frame(f);
        for (std::size_t s = 0; s < frame.signalCount(); ++s)
        {
            frameIds[frame.signal(s)->spec().name] = frame.id();
            fits[frame.signal(s)->spec().name] = ryn::signalFitsPayloadWords(frame.signal(s)->spec());
        }
    }
    std::size_t compared = 0;
    for (const auto& [name, line] : expected)
    {
        if (!fits[name])
            continue;
        std::istringstream fields(line);
        std::string kind, signal, factor, offset, unused;
        unsigned long id = 0;
        int start = 0, length = 0, little = 0, isSigned = 0;
        fields >> kind >> id >> signal >> start >> length >> little >> isSigned >> factor >> offset;
        const bool isFloat = floats.count(name) != 0;
        std::ostringstream want;
        // The type in the description is one character, so f or d takes the place of the sign. A
        // float that the dump calls signed must therefore be expected as not signed.
        want << frameIds[name] << ' ' << start << ' ' << length << ' ' << little << ' '
             << (isSigned && !isFloat) << ' ' << isFloat << ' ' << factor << ' ' << offset;
        const std::string channel = enumerated.count(name) ? enumerated[name] : name;
        const auto maths = setup.findMaths(ulvo::fromUtf8(channel.c_str()));
        ASSERT_TRUE(maths) << channel;
        EXPECT_EQ(canSpecFacts(maths->script.utf8_string()), want.str()) << line;
        ++compared;
    }
    EXPECT_GT(compared, 150u);

    // Raw word outputs log at the logger's rate nearest the frame's cycle time.
    for (std::size_t f = 0; f < database->network(0)->frameCount(); ++f)
    {
        const sdb::Frame& frame = *database->network(0)->frame(f);
        // The cycle time counts in milliseconds. Anything below 1, as for a frame without a cycle,
        // is raised to 1, so the period is at least 1/1000 s.
        const std::int64_t cycle = frame.cycleTime() > 1 ? frame.cycleTime() : 1;
        for (std::size_t word = 0; word < 4; ++word)
        {
            if (const auto raw = setup.findOutput(ryn::canWordName(frame.name(), word, -1) + " raw"))
            {
                EXPECT_EQ(raw->logRate, setup.nearestRate(ryn::LogRate::fixed(ulvo::Rational(cycle, 1000))));
            }
        }
    }
    std::filesystem::remove(dbc);
    std::filesystem::remove(dump);
}

} // namespace

namespace
{

// One signal with its four payload words as logged with byte swapping on (swapped) and off
// (straight). expected is I: and an integer, or R: and the bits of a double in hexadecimal.
struct DecodeCase
{
    std::string line;
    sdb::SignalSpec spec;
    std::array<std::uint16_t, 4> swapped{}, straight{};
    std::string expected;
};

std::vector<DecodeCase> oneWordCases(const ulvo::testing::FixtureFolder& folder)
{
    std::vector<DecodeCase> cases;
    std::ifstream file(folder.path("cases.txt"));
    for (std::string line; std::getline(file, line);)
    {
        std::istringstream fields(line);
        std::string order, factor, offset, kind, value;
        int start = 0, length = 0, isSigned = 0, valueType = 0;
        DecodeCase c;
        fields >> order >> start >> length >> isSigned >> valueType >> factor >> offset;
        for (auto& word : c.swapped)
            fields >> word;
        for (auto& word : c.straight)
            fields >> word;
        fields >> kind >> value;
        c.spec =
            signalSpec("S", static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(length),
                       static_cast<std::uint8_t>((order == "M" ? kMotorola : 0) | (isSigned ? kSigned : 0)),
                       std::strtod(factor.c_str(), nullptr), std::strtod(offset.c_str(), nullptr));
        c.spec.valueType = static_cast<std::uint8_t>(valueType);
        // A signal over several words cannot become a standard output, so it has no place in this
        // comparison. Signals with a value type other than 0 are left out too.
        if (valueType != 0 || !ryn::signalFitsOneWord(c.spec))
            continue;
        c.spec.name = "S" + std::to_string(cases.size());
        c.line = line;
        c.expected = kind + ":" + value;
        cases.push_back(std::move(c));
    }
    return cases;
}

// The logged word's two bytes as the sample stores them, decoded by the output's layout and sensor.
std::string decodeWord(const ryn::LogChannelInfo& output, std::uint16_t word)
{
    ryn::SampleBlock block;
    block.setLayout(output.getSampleLayout());
    block.resize(1, false);
    // Low byte first: the word 0x1234 is stored as 34 12. These two bytes are the whole of the
    // single sample that resize made room for.
    block.rawBytes = {static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)};
    output.convertBlock(block);
    const ulvocom::Var value = block.values[0].toVar();
    char text[64];
    // Comparing the bits of a double instead of its printed decimals lets no rounding difference
    // through: 1.0 becomes R:3ff0000000000000.
    if (value.isFloating())
        std::snprintf(text, sizeof text, "R:%016llx",
                      static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value.toDouble())));
    else if (value.isSigned())
        std::snprintf(text, sizeof text, "I:%lld", static_cast<long long>(value.signedPayload()));
    else
        std::snprintf(text, sizeof text, "I:%llu", static_cast<unsigned long long>(value.payload()));
    return text;
}

TEST(CanStandardOutputOracle, PackedSampleFormatsDecodeAsTheBitLevelReference)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("cases", {"4000", "11"}, "can_decode_ref.py"));
    const std::vector<DecodeCase> cases = oneWordCases(folder);
    ASSERT_GT(cases.size(), 300u);
    const auto database = sdb::Database::create();
    sdb::Network* network = database->createNetwork();
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        sdb::Frame* frame = network->createFrame();
        frame->setName("F" + std::to_string(i));
        // Each case has a frame of its own, with ids from 1, so that the bits of different cases
        // cannot overlap in one payload.
        frame->setId(static_cast<std::uint32_t>(i + 1));
        frame->createSignal()->setSpec(cases[i].spec);
    }
    int failures = 0;
    // Both settings must give the same value: the layout of the output has to make up for the
    // order in which the bytes are logged.
    for (const bool swapBytes : {true, false})
    {
        ryn::LoggerSetupKvt setup;
        setup.newSetup(3);
        ryn::vmf::LoggerOptions options = setup.optionBlock();
        options.can1SwapBytes = swapBytes ? 1 : 0;
        setup.setLoggerOptions(options);
        ScriptedQuestions questions;
        questions.asOutputs = true;
        ASSERT_TRUE(ryn::importCanDatabase(setup, *database, questions, -1));
        for (const DecodeCase& c : cases)
        {
            const auto output = setup.findOutput(ulvo::fromUtf8(c.spec.name.c_str()));
            ASSERT_TRUE(output) << c.line;
            const ryn::CanWordUsage usage = ryn::signalWordUsage(c.spec);
            // The filter kept only signals that fit one word, so the first true in usage.words is
            // the only one. Its index picks the reference's word to decode.
            const std::size_t word = static_cast<std::size_t>(
                std::find(usage.words.begin(), usage.words.end(), true) - usage.words.begin());
            const std::string got = decodeWord(*output, (swapBytes ? c.swapped : c.straight)[word]);
            // Every mismatch is counted, but only the first ten are printed. The counter moves
            // only if the texts differ, because && stops at a false left side.
            if (got != c.expected && ++failures <= 10)
                ADD_FAILURE() << c.line << "\nswap bytes " << swapBytes << ": " << got;
        }
    }
    EXPECT_EQ(failures, 0);
}

} // namespace
