// Outputs scaled by maths items and lookup tables, bit layouts that cannot be decoded, canonical
// units, the maths context, the zero trigger and setup extraction, on a log of make_vmf.py.
#include "vmf_file.h"

#include "maths_mathinfo.h"

#include "../../fixtures/fixture_folder.h"

#include "vmf_values.h"

#include <gtest/gtest.h>

namespace
{

// Opens one generated log before each test and checks what the reader derives for its outputs:
// scripts, ranges, lookup tables, units and error texts. Other tests edit the file in memory, save
// it and read it back, or copy its setup into a second file. The generated log is shared by the
// suite and stays unchanged, since saves go to a folder of their own. The opened file is a member,
// so edits last for one test.
class VmfSensorLog : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<ulvo::testing::FixtureFolder>();
        ASSERT_TRUE(s_folder->generate("sensors", {}, "make_vmf.py"));
    }
    static void TearDownTestSuite() { s_folder.reset(); }
    static ulvo::String path(const char* name)
    {
        return ulvo::String::FromUTF8(s_folder->path(name).c_str());
    }

    void SetUp() override { ASSERT_TRUE(file.open(path("sensors.vmf"))) << file.lastError(); }

    // Returns the whole output and not just its definition, because tests also look at its base.
    // If the name is missing, the failure is recorded and the first output stands in, which needs
    // a log with at least one output.
    ryn::vmf::Output& output(const wchar_t* name)
    {
        for (std::size_t i = 0; i < file.outputCount(); ++i)
            if (file.outputAt(i)->info->name == name)
                return *file.outputAt(i);
        ADD_FAILURE() << "no output " << ulvo::String(name).utf8_str();
        return *file.outputAt(0);
    }

    static std::unique_ptr<ulvo::testing::FixtureFolder> s_folder;
    ryn::vmf::File file;
};

std::unique_ptr<ulvo::testing::FixtureFolder> VmfSensorLog::s_folder;

TEST_F(VmfSensorLog, MathsItemsAsSensorsGiveScriptsRangesAndFormats)
{
    const ryn::vmf::Output& scaled = output(L"Scaled");
    const ryn::LogChannelInfo& info = *scaled.info;
    EXPECT_EQ(info.script, L"'Raw'*2+'Offset'+'' $x")
        << "the identifier-keyed reference gives its target's name";
    EXPECT_TRUE(info.flags.maths);
    EXPECT_EQ(info.rawType(), 72);
    EXPECT_EQ(info.rawSize(), 8u);
    EXPECT_EQ(info.range(), std::make_pair(-5.0, 10.0)) << "1005 and 1006 ordered";
    EXPECT_TRUE(info.flags.autoRange);
    EXPECT_EQ(info.formatText, L"%.2f") << "the format is the sensor item's";
    EXPECT_TRUE(info.formatter);
    // An output computed by a script has no base source, so its type, size and range come from the
    // sensor checked below.
    EXPECT_FALSE(scaled.base);
    ASSERT_TRUE(info.sensor());
    EXPECT_EQ(info.sensor()->typeCode, 72u);
    EXPECT_EQ(info.sensor()->size, 8);
    EXPECT_EQ(info.sensor()->min, -5.0);
    EXPECT_EQ(info.sensor()->max, 10.0);

    EXPECT_FALSE(output(L"Flat").info->flags.autoRange) << "an empty range turns auto range off";
}

TEST_F(VmfSensorLog, AMathsItemWithoutScriptScalesByTheOutputsOwnTable)
{
    const ryn::vmf::Output& looked = output(L"Looked");
    EXPECT_FALSE(looked.base) << "the table is the whole channel, reference 1 or not";
    EXPECT_FALSE(looked.info->flags.maths);
    const auto sensor = looked.info->sensor();
    ASSERT_TRUE(sensor);
    ASSERT_TRUE(sensor->hasTable());
    // Fatal, because the next line indexes the entries.
    ASSERT_EQ(sensor->table.entries().size(), 2u);
    EXPECT_EQ(sensor->table.entries()[0].raw.toDouble(), 0.0) << "points in input order";
    // Converts through the table itself: a raw 50 gives 0.5, inside a range whose maximum is 1.0.
    EXPECT_EQ(sensor->table.toReal(ulvocom::Var::fromDouble(50)).toDouble(), 0.5);
    EXPECT_EQ(sensor->max, 1.0);
}

TEST_F(VmfSensorLog, ScaledOutputsKeepTheirSensorsThroughSaves)
{
    ulvo::testing::FixtureFolder out;
    const ulvo::String saved = ulvo::String::FromUTF8(out.path("saved.vmf").c_str());
    ASSERT_TRUE(file.saveAs(saved)) << file.lastError();
    // Reopens into the same member, because the output helper searches that file. From here on the
    // checks see the saved log and not the generated one.
    ASSERT_TRUE(file.open(saved)) << file.lastError();
    EXPECT_EQ(output(L"Scaled").info->script, L"'Raw'*2+'Offset'+'' $x");
    const auto sensor = output(L"Looked").info->sensor();
    ASSERT_TRUE(sensor);
    EXPECT_TRUE(sensor->hasTable()) << "the reference to the table's maths item stays";
}

TEST_F(VmfSensorLog, UndecodableBitLayoutsKeepTheirErrorText)
{
    // The failure is kept as text on the output, and opening the log still succeeds. Speed serves
    // as the counterexample with no text.
    EXPECT_EQ(output(L"Wide").info->sourceText, L"An error was encountered building channel bit operations.");
    EXPECT_TRUE(output(L"Speed").info->sourceText.empty());
}

TEST_F(VmfSensorLog, SourcesOfSamplesWiderThan64BitsOrOfNoWidthHaveNoData)
{
    struct Case
    {
        const wchar_t* name;
        std::uint64_t samples;
        const wchar_t* error;
    };
    // The rows sit around the limit: 8 bytes are exactly 64 bits and are read, while 9 bytes would
    // be 72 bits and are refused like a size of 0. A refused source stays in the list, with no
    // samples and an error text.
    for (const Case& c : {Case{L"Size0", 0, L"Invalid sample size"}, Case{L"Size8", 9, L""},
                          Case{L"Size9", 0, L"Invalid sample size"}})
    {
        const ryn::vmf::Source* found = nullptr;
        for (std::size_t i = 0; i < file.sourceCount(); ++i)
            if (file.sourceAt(i)->info->name == c.name)
                found = file.sourceAt(i).get();
        ASSERT_TRUE(found) << ulvo::String(c.name).utf8_str();
        EXPECT_EQ(found->hasData(), c.samples != 0) << ulvo::String(c.name).utf8_str();
        EXPECT_EQ(found->sampleCount(), c.samples) << ulvo::String(c.name).utf8_str();
        EXPECT_EQ(found->info->sourceText, c.error) << ulvo::String(c.name).utf8_str();
    }
}

TEST_F(VmfSensorLog, UnitsAreCanonicalInTheGivenSystem)
{
    const auto system = ulvo::units::makeUnitSystem();
    // Canonicalizing changes the identifier in place, so it is done before the comparison; the
    // output already holds the canonical form.
    ulvo::units::UnitID speed(L"km/h");
    ASSERT_TRUE(system->canonicalize(speed));
    EXPECT_EQ(output(L"Speed").info->units, speed);

    // The unit system is set between close and open so that the new read resolves its units with
    // it. The first half of the test covers the system the file has by default.
    file.close();
    file.setUnitsSystem(system);
    ASSERT_TRUE(file.open(path("sensors.vmf")));
    EXPECT_EQ(file.unitsSystem(), system);
    EXPECT_EQ(output(L"Speed").info->units, speed);
}

TEST_F(VmfSensorLog, TheMathsContextListsCopiesOfOutputsAndIsBuiltAgainAfterEdits)
{
    const ulvo::RCPtrConst<ryn::MathInfo> info = file.getMathInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info, file.mathInfo()) << "kept while nothing changed";
    // Outputs come first and maths channels after them, so the loop can use one index for both
    // lists and an added maths channel ends up last.
    ASSERT_EQ(info->channels.size(), file.outputCount() + file.mathChannelCount());
    for (std::size_t i = 0; i < file.outputCount(); ++i)
    {
        // A different pointer with the same name shows that the context holds its own definitions
        // for outputs, so changing one of them does not change the file's.
        EXPECT_NE(info->channels[i], file.outputAt(i)->info) << "a copy";
        EXPECT_EQ(info->channels[i]->name, file.outputAt(i)->info->name);
    }
    EXPECT_FALSE(info->constants.empty());
    ASSERT_TRUE(info->functions);
    EXPECT_GT(info->functions->rowCount(), 0);
    EXPECT_EQ(info->unitSystem, file.unitsSystem());

    ryn::LogChannelInfo::Ptr maths = ryn::LogChannelInfo::create();
    maths->initMaths();
    maths->name = L"Added";
    file.addMathChannel(maths);
    // The old context is still held by `info`, so its memory cannot be reused for the new one, and
    // unequal pointers really mean a rebuild.
    const ulvo::RCPtrConst<ryn::MathInfo> again = file.getMathInfo();
    EXPECT_NE(again, info);
    EXPECT_EQ(again->channels.back(), maths) << "maths channels are shared";

    std::vector<ryn::LogFile*> files;
    file.collectLogFiles(files);
    EXPECT_TRUE(files.empty());
}

TEST_F(VmfSensorLog, TheZeroTriggerKeepsItsMaskAndValueThroughSaves)
{
    // This is a copy; edits reach the file when it is handed back through setLoggerOptions.
    ryn::vmf::LoggerOptions options = file.loggerOptions();
    ASSERT_TRUE(options.trigger.condition.channel);
    EXPECT_EQ(options.trigger.condition.channel->name, L"Raw");
    EXPECT_EQ(options.trigger.word, 0xF0u);
    EXPECT_EQ(options.trigger.value, 1.5);
    EXPECT_EQ(options.trigger.condition.comparator, 2);

    // Both values change, from 0xF0 to 0x0F and from 1.5 to 2.5, so a save that kept the old ones
    // would fail. The comparator and channel stay as they were and must survive beside them.
    options.trigger.word = 0x0F;
    options.trigger.value = 2.5;
    file.setLoggerOptions(options);
    ulvo::testing::FixtureFolder out;
    const ulvo::String saved = ulvo::String::FromUTF8(out.path("saved.vmf").c_str());
    ASSERT_TRUE(file.saveAs(saved)) << file.lastError();
    ryn::vmf::File back;
    ASSERT_TRUE(back.open(saved)) << back.lastError();
    const ryn::vmf::TriggerCondition& trigger = back.loggerOptions().trigger;
    EXPECT_EQ(trigger.word, 0x0Fu);
    EXPECT_EQ(trigger.value, 2.5);
    EXPECT_EQ(trigger.condition.comparator, 2);
    ASSERT_TRUE(trigger.condition.channel);
    EXPECT_EQ(trigger.condition.channel->name, L"Raw");
}

TEST_F(VmfSensorLog, ExtractedSetupsDropTheDataTwoLevelsBelowType170)
{
    ryn::vmf::File setup;
    ASSERT_TRUE(file.extractSetup(setup)) << setup.lastError();
    EXPECT_FALSE(setup.hasChannelData());
    // Type 135 items directly below the logger are gone altogether, unlike those below type 170,
    // where depth decides what is kept.
    EXPECT_EQ(BL5_getItemCount(setup.loggerItem(), 135), 0);
    BL5_Item kept = BL5_getItem(setup.loggerItem(), 170, 0);
    ASSERT_TRUE(kept);
    BL5_Item near = BL5_getItem(kept, 135, 0);
    EXPECT_EQ(ryn::vmf::readText(near, 1002), L"Near");
    EXPECT_EQ(BL5_getValueSize(near, 1063), 2u) << "a data item right below keeps its bytes";
    // One level deeper than the item above: type 170, then 171, then 135. Here the item remains
    // but its values are dropped.
    BL5_Item far = BL5_getItem(BL5_getItem(kept, 171, 0), 135, 0);
    ASSERT_TRUE(far) << "the item stays";
    // No buffer is passed, because just the returned count matters.
    EXPECT_EQ(BL5_getValueList(far, nullptr, 0), 0) << "without any value";
    EXPECT_EQ(setup.outputCount(), file.outputCount());
}

} // namespace
