// New KVT setups: the default rows of every logger type, every value and order of their rows and
// options kept through a save and a reopen, and a second save writing the same bytes.
#include "setup_item.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_exception.h"

#include "../../fixtures/fixture_folder.h"
#include "test_sandbox.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace
{

using ryn::LoggerSetupKvt;

// One row of expectations for a logger type: the row counts that newSetup() must make and the
// names of the first and last input. A type without inputs carries nullptr for both names, which
// is harmless because the names are read only when inputs is above zero.
struct DefaultCase
{
    std::uint16_t type;
    int inputs;
    int sensors;
    int outputs;
    const wchar_t* firstInput;
    const wchar_t* lastInput;
};

class KvtDefaults : public ::testing::TestWithParam<DefaultCase>
{
protected:
    // A display logger's fragment library is looked for in the folder, where there is none.
    KvtDefaults() { environment.set("RYN_DATA_DIR", folder.path("")); }

    // The setup's load and save take ulvo::String, so the UTF-8 path from the folder is converted
    // here. bytesOf() takes the folder's own std::string path instead.
    ulvo::String path(const std::string& name) const
    {
        return ulvo::String::FromUTF8(folder.path(name).c_str());
    }

    // Declared before environment, so it is built first and destroyed last: the directory that
    // RYN_DATA_DIR names outlives the object that set the variable.
    ulvo::testing::FixtureFolder folder;
    testsupport::ScopedEnvironment environment;
};

// The values an input row stores, in one line, so that a changed value names its field. The
// byte-order flag, the place in the list, the sample size and the rate are what reading sets.
std::string inputValues(const ryn::LogChannelInfo& input)
{
    // Masked out of the printed word, so a row made by newSetup() and the same row read from a
    // file give equal text. A word of 0x302, for example, prints as 0x202 whether or not bit 8 is
    // set.
    constexpr std::uint32_t kByteOrderFlag = 1u << 8;
    std::ostringstream line;
    // std::hex stays in force until std::dec, so the fields between them print in hex behind their
    // 0x. The int() casts make the byte fields print as numbers even where their type is a
    // character type.
    line << input.name.utf8_str() << ": kind " << input.sourceKind << std::hex << ", flags 0x"
         << (input.flags.word() & ~kByteOrderFlag) << ", comcode 0x" << input.comcode << ", comcode32 0x"
         << input.comcode32 << ", address 0x" << input.address << std::dec << ", byte "
         << int(input.sourceByte) << ", byte2 " << int(input.sourceByte2) << ", word " << input.sourceWord;
    return line.str();
}

std::vector<std::string> inputValues(const LoggerSetupKvt& setup)
{
    // Lines follow list order, so two inputs that swap places show up as two changed lines
    // although no value changed.
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < setup.inputCount(); ++i)
        lines.push_back(inputValues(*setup.inputAt(i)));
    return lines;
}

// A sensor's values in one line; the size decides how its channels' samples read.
std::string sensorValues(const ryn::LogSensorInfo& sensor)
{
    std::ostringstream line;
    // Doubles print with the stream's default of six significant digits, so the range and the
    // scaling are compared to that precision.
    line << sensor.name.utf8_str() << ": flags 0x" << std::hex << sensor.flags << std::dec << ", size "
         << sensor.size << ", gain " << int(sensor.byteSelect) << ", parameter " << sensor.kindParameter
         << ", type " << sensor.typeCode << ", mask " << sensor.bitmask << ", range " << sensor.min << " "
         << sensor.max << ", scaling " << sensor.scaling.a().toDouble() << " "
         << sensor.scaling.b().toDouble() << " " << sensor.scaling.c().toDouble() << " "
         << sensor.scaling.d().toDouble() << ", format '" << sensor.formatText.utf8_str() << "', unit '"
         << sensor.unit.toString().utf8_str() << "', bits";
    // The bit strings are appended in their stored order as priority:mask:text, which makes a
    // reordering visible as well as a changed text.
    for (const auto& item : sensor.bitStrings.items())
        line << " " << item.priority << ":" << item.mask << ":" << item.text.utf8_str();
    return line.str();
}

std::string outputValues(const ryn::LogChannelInfo& output)
{
    std::ostringstream line;
    // The sensor and the base are written by name, because a reopened setup has its own objects
    // and pointers would never match. Either may be null, and then an empty name is printed.
    line << output.name.utf8_str() << ": word " << output.sourceWord << ", sensor "
         << (output.sensor() ? output.sensor()->name.utf8_str() : "") << ", base "
         << (output.getBase() ? output.getBase()->name.utf8_str() : "") << ", rate "
         << output.logRate.describe().utf8_str() << ", units '" << output.units.toString().utf8_str()
         << "', format '" << output.formatText.utf8_str() << "'";
    return line.str();
}

// The logger option record's values that a family stores.
std::string optionValues(const ryn::vmf::LoggerOptions& o)
{
    // Hex output starts at the status id and lasts through both timing groups, so the timing
    // numbers in a failure message are hex without a prefix. The lights enter by their number
    // alone, so a change inside one light does not show in this line.
    std::ostringstream line;
    line << "loop " << int(o.loopLog) << ", fast " << int(o.fastLog) << ", serial " << int(o.serialProtocol)
         << " " << o.serialBaud << " " << int(o.streamLength) << ", can byte " << int(o.canByte1) << " code "
         << int(o.canCode1) << ", status 0x" << std::hex << o.statusOutputId << ", timing "
         << int(o.can1Timing.first) << " " << int(o.can1Timing.second) << " " << o.can1Timing.word << " "
         << int(o.can2Timing.first) << " " << int(o.can2Timing.second) << " " << o.can2Timing.word << std::dec
         << ", bridge " << o.can1BridgeMode << " " << o.can2BridgeMode << ", beacon " << o.beaconMaskTime
         << ", blocks " << int(o.startConditions.used) << " " << int(o.stopConditions.used) << ", lights "
         << o.lights.size() << ", legacy " << int(o.legacyMode) << ", base ids " << o.can1BaseId << " "
         << o.can2BaseId;
    return line.str();
}

// Every value of the setup's rows and options, in order.
std::vector<std::string> setupValues(const LoggerSetupKvt& setup)
{
    // Inputs come first, then sensors, then outputs, and the option line last. For type 30 that
    // gives 39 + 3 + 2 + 1 = 45 lines. changes() pairs lines by position, so this order has to be
    // the same for both setups being compared.
    std::vector<std::string> lines = inputValues(setup);
    for (std::size_t i = 0; i < setup.sensorCount(); ++i)
        lines.push_back(sensorValues(*setup.sensorAt(i)));
    for (std::size_t i = 0; i < setup.outputCount(); ++i)
        lines.push_back(outputValues(*setup.outputAt(i)));
    lines.push_back(optionValues(setup.optionBlock()));
    return lines;
}

// The lines that differ, each as "was" and "now", so that a failure names only the changed rows.
std::vector<std::string> changes(const std::vector<std::string>& was, const std::vector<std::string>& now)
{
    std::vector<std::string> changed;
    // Runs to the longer list, so a lost or added row is reported against "(none)": three lines
    // against two give one change, "x  ->  (none)". A row inserted in the middle shifts the ones
    // after it, and those are then reported too.
    for (std::size_t i = 0; i < std::max(was.size(), now.size()); ++i)
    {
        const std::string before = i < was.size() ? was[i] : "(none)";
        const std::string after = i < now.size() ? now[i] : "(none)";
        if (before != after)
            changed.push_back(before + "  ->  " + after);
    }
    return changed;
}

std::vector<char> bytesOf(const std::string& path)
{
    // Binary mode stops the stream from translating line ends, which would hide or invent
    // differences. A file that can't be opened gives an empty vector, so callers have to know
    // first that the file exists; the test asserts its saves and opens beforehand.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

ulvo::String modifiedStamp(ryn::vmf::File& file)
{
    return file.notes().valueAt(L"notes/main/dates/modified");
}

TEST_P(KvtDefaults, RowsInOrderAndUnchangedThroughASaveAndReopen)
{
    const DefaultCase& c = GetParam();
    LoggerSetupKvt setup;
    setup.newSetup(c.type);
    EXPECT_EQ(setup.loggerType(), c.type);
    // An assertion that ends the test, because the element(c.inputs - 1) lookup below relies on
    // this count. The sensor and output counts index nothing, so they may fail and let the test go
    // on.
    ASSERT_EQ(setup.inputs().count(), c.inputs);
    EXPECT_EQ(setup.sensors().count(), c.sensors);
    EXPECT_EQ(setup.outputs().count(), c.outputs);
    if (c.inputs > 0)
    {
        EXPECT_EQ(setup.inputs().element(0)->name, c.firstInput);
        EXPECT_EQ(setup.inputs().element(c.inputs - 1)->name, c.lastInput);
    }
    // Every input sits in exactly one typed table.
    int typed = 0;
    // The tables are summed instead of being compared row by row. For type 3 the 154 inputs
    // include 80 CAN inputs, so the other seven tables must add up to 74.
    for (auto* table :
         {&setup.canInputs(), &setup.serialInputs(), &setup.analogueInputs(), &setup.speedInputs(),
          &setup.internalInputs(), &setup.ccpInputs(), &setup.xcpInputs(), &setup.ecuLogInputs()})
        typed += table->count();
    EXPECT_EQ(typed, c.inputs);

    // Saving stamps the minute into the notes: a pair of saves that straddles a minute is made again.
    const std::vector<std::string> made = setupValues(setup);
    // Both files are declared outside the loop because the comparisons after it use the pair
    // opened by the last attempt.
    ryn::vmf::File first;
    ryn::vmf::File second;
    // Leaves early as soon as the two stamps agree. If three pairs in a row disagree, the loop
    // simply ends and the stamp assertion after it fails the test.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        ASSERT_TRUE(setup.save(path("first.vmf"))) << setup.file().lastError();
        // The values were taken before the first save, so this catches a save that alters the
        // setup in memory, which comparing files alone would not tell apart from a loading error.
        EXPECT_EQ(changes(made, setupValues(setup)), std::vector<std::string>{})
            << "saving changes the setup";
        // A fresh setup in each attempt, so nothing left from an earlier load or from newSetup()
        // can stand in for a value the file lacks.
        LoggerSetupKvt reopened;
        ASSERT_TRUE(reopened.load(path("first.vmf")));
        EXPECT_EQ(changes(made, setupValues(reopened)), std::vector<std::string>{}) << "reopened";
        EXPECT_EQ(reopened.outputs().count(), c.outputs);
        EXPECT_EQ(reopened.sensors().count(), c.sensors);
        // The second file is written from the reopened setup, not from the original. Equal files
        // therefore mean that loading and saving again loses and adds nothing.
        ASSERT_TRUE(reopened.save(path("second.vmf"))) << reopened.file().lastError();
        ASSERT_TRUE(first.openSetup(path("first.vmf")));
        ASSERT_TRUE(second.openSetup(path("second.vmf")));
        if (modifiedStamp(first) == modifiedStamp(second))
            break;
    }
    ASSERT_EQ(modifiedStamp(first), modifiedStamp(second));
    // The item trees are compared before the raw bytes. If this passes and the byte check fails,
    // the difference lies in how the file is written and not in its items.
    EXPECT_TRUE(ryn::compareItemSubtrees(first.legacySession().root(), second.legacySession().root()));
    EXPECT_TRUE(bytesOf(folder.path("first.vmf")) == bytesOf(folder.path("second.vmf")));
}

// The values are type, inputs, sensors, outputs, first and last input name. The generator names a
// case after its type, as in Type25, and googletest wants these names unique, so a type can be
// listed once.
INSTANTIATE_TEST_SUITE_P(Types, KvtDefaults,
                         ::testing::Values(DefaultCase{25, 28, 0, 0, L"Serial 1", L"Serial 28"},
                                           DefaultCase{28, 38, 0, 0, L"Serial 1", L"Internal 10"},
                                           DefaultCase{29, 127, 0, 0, L"Internal 1", L"Internal 127"},
                                           DefaultCase{30, 39, 3, 2, L"Serial 1", L"Status"},
                                           DefaultCase{31, 39, 3, 2, L"Serial 1", L"Status"},
                                           DefaultCase{3, 154, 2, 4, L"Analogue 1", L"Logger CheckSum"},
                                           DefaultCase{10, 154, 2, 4, L"Analogue 1", L"Logger CheckSum"},
                                           DefaultCase{22, 154, 2, 4, L"Analogue 1", L"Logger CheckSum"},
                                           DefaultCase{12, 109, 2, 4, L"CAN1", L"Logger CheckSum"},
                                           DefaultCase{2, 0, 0, 0, nullptr, nullptr},
                                           DefaultCase{14, 0, 0, 0, nullptr, nullptr},
                                           DefaultCase{15, 0, 0, 0, nullptr, nullptr},
                                           DefaultCase{23, 0, 0, 0, nullptr, nullptr}),
                         [](const auto& info) { return "Type" + std::to_string(info.param.type); });

// Spot checks of single fields, which the round trip can't replace: a wrong default would be saved
// and reopened just as faithfully as a right one.
TEST(KvtDefaultRows, FieldsTheTablesSpecify)
{
    LoggerSetupKvt rk99;
    rk99.newSetup(3);
    const auto can41 = rk99.findInput(L"CAN 41");
    ASSERT_TRUE(can41);
    EXPECT_EQ(can41->sourceKind, 1);
    EXPECT_EQ(can41->address, 0x4BCu);
    EXPECT_TRUE(rk99.canInputs().count() == 80);
    EXPECT_EQ(rk99.findInput(L"Logger Status Raw")->comcode, 0xD99C);
    EXPECT_EQ(rk99.inputAt(1)->comcode, 0xFC02);
    EXPECT_EQ(rk99.outputs().element(0)->name, L"Logger Status");
    // Compares pointers: the output must be derived from the very input row this setup holds, not
    // from a copy with the same name.
    EXPECT_EQ(rk99.outputs().element(0)->getBase(), rk99.findInput(L"Logger Status Raw"));
    EXPECT_EQ(rk99.optionBlock().lights.size(), 8u);
    EXPECT_EQ(rk99.bitStringSensors().count(), 1);
    EXPECT_TRUE(rk99.findSensor(L"8 BYTE STRING") == nullptr) << "an ECU string sensor is in no typed table";

    LoggerSetupKvt type12;
    type12.newSetup(12);
    // Several inputs may share one address: 53 to 55 all read 0x4C4, and 56 moves on to 0x4CD.
    // These names have no space, unlike "CAN 41" of type 3.
    for (const int n : {53, 54, 55})
        EXPECT_EQ(type12.findInput(ulvo::String::Format(L"CAN%d", n))->address, 0x4C4u) << n;
    EXPECT_EQ(type12.findInput(L"CAN56")->address, 0x4CDu);
    for (const int n : {100, 104})
        EXPECT_EQ(type12.findInput(ulvo::String::Format(L"CAN%d", n))->address, 0x500u) << n;

    LoggerSetupKvt mz90;
    mz90.newSetup(29);
    EXPECT_EQ(mz90.inputAt(126)->name, L"Internal 127");
    // Names count from one and sourceWord from zero, so "Internal 127" at index 126 holds 126.
    // "Analogue 5" below follows the same rule with a sourceByte of 4.
    EXPECT_EQ(mz90.inputAt(126)->sourceWord, 126);

    LoggerSetupKvt rk3;
    rk3.newSetup(30);
    EXPECT_EQ(rk3.canBusSetting(0), 0x4345u);
    EXPECT_EQ(rk3.canBusSetting(1), 0x4345u);
    EXPECT_EQ(rk3.findInput(L"Analogue 5")->sourceByte, 4);
    EXPECT_EQ(rk3.findOutput(L"cjt")->sensor(), rk3.findSensor(L"internal temp"));
    EXPECT_EQ(rk3.beacons().count(), 1);
}

TEST(KvtDefaultRows, TypesWithoutABuilder)
{
    LoggerSetupKvt px10;
    px10.newSetup(26);
    // The type asked for is not always the type kept: 26 becomes 23, 16 becomes 25, and 2 stays 2.
    EXPECT_EQ(px10.loggerType(), 23);

    LoggerSetupKvt other;
    other.newSetup(16);
    EXPECT_EQ(other.loggerType(), 25);
    // Tells this result apart from a real type 25 setup, which starts with 28 inputs.
    EXPECT_EQ(other.inputs().count(), 0);

    LoggerSetupKvt rk2;
    rk2.newSetup(2);
    EXPECT_EQ(rk2.loggerType(), 2);
}

TEST(KvtDefaultRows, EcuLoggerWithoutACalibrationKeepsItsType)
{
    LoggerSetupKvt setup;
    // Caught by hand instead of with EXPECT_THROW because the message is checked too. FAIL()
    // returns from the test, so the checks after the catch run only when the exception came.
    try
    {
        setup.newSetup(32);
        FAIL() << "no calibration";
    }
    catch (const ulvo::InternalException& e)
    {
        EXPECT_EQ(e.message(), L"ECU calibration object required");
    }
    // The refusal must come before anything is changed: the setup still reports the type it
    // started with, and its file has no source.
    EXPECT_EQ(setup.loggerType(), 25);
    EXPECT_EQ(setup.file().sourceCount(), 0u);
}

} // namespace
