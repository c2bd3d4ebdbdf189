/*
 * Checks how the log file model gathers constants, functions, the unit system and channels into
 * one shared info object, and how edits reach the global, adjustment and per-file libraries. The
 * fixture owns a whole test project, opens fake logs through it and counts the model's maths
 * signals. Channels go from a fake log through the project into the model's file list and come
 * back out of getMathInfo. The global layer loads on its own time, so tests that compare channel
 * lists or look into that layer first pump events until it is loaded. The last test stands apart
 * and drives the function list model without a project.
 */
#include "log_logfilemodel.h"

#include "maths_builtinfunctions.h"
#include "maths_mathinfo.h"

#include "test_log_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using ryn::LogFile;
using ryn::testing::TestLog;
using ryn::testing::TestLogContext;

// The channels keep the order of the list, which the ordering test relies on. They all share the
// same three samples, since the tests compare names and objects, not values.
TestLog logWith(const std::string& name, std::initializer_list<const wchar_t*> channels)
{
    TestLog log;
    log.name = name;
    for (const wchar_t* channel : channels)
        log.channels.push_back(ryn::testing::fakeFixedRateChannel(channel, 1000000, {1.0, 2.0, 3.0}));
    return log;
}

// Removal goes by the guid, so a caller that wants to take the channel out again has to keep the
// returned pointer. The constant script mentions no layer; the test that needs the channel on the
// global layer sets another script.
ryn::LogChannelInfoPtr mathsDefinition(const wchar_t* name)
{
    ryn::LogChannelInfoPtr info = ryn::LogChannelInfo::create();
    info->name = name;
    info->script = L"1";
    info->guid = ulvo::Uuid(true);
    return info;
}

// Update, lookup and removal all go by the uuid, so the function can be renamed and still mean the
// same entry.
ryn::MathFunction userFunction(const wchar_t* name, const wchar_t* spec)
{
    ryn::MathFunction function(name, spec, nullptr, 1, L"A function of the project.");
    function.uuid = ulvo::Uuid(true);
    return function;
}

// Order and duplicates are kept, so positions in the result can be compared to tell which file's
// channels come first.
std::vector<std::string> channelNames(const ryn::MathInfo& info)
{
    std::vector<std::string> names;
    for (const ryn::LogChannelInfoPtr& channel : info.channels)
        names.push_back(channel->name.utf8_string());
    return names;
}

class LogFileModelMathsTest : public ulvo::testing::ConsoleAppTest
{
protected:
    LogFileModelMathsTest()
    {
        // Connected before a test opens its logs, so loading may count too. A test that wants an
        // exact number after a load sets signals back to zero first.
        model.mathInfoChanged().connect(nullptr, [this] { ++signals; });
    }

    LogFile* load(const TestLog& log)
    {
        LogFile* file = project.open(log);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(project.awaitLoaded(file)) << log.name;
        return file;
    }

    TestLogContext project;
    // Bound to the model inside project, so project has to be declared before it.
    ryn::LogFileModel& model = project.model();
    int signals = 0;
};

TEST_F(LogFileModelMathsTest, AnEmptyProjectOffersConstantsFunctionsAndTheGlobalLayer)
{
    // The global layer loads on its own thread; its channels count once it has.
    ASSERT_TRUE(project.pumpUntil([this] { return model.getGlobalLayerLogFile()->isLoaded(); }));
    model.addGlobalFunction(userFunction(L"twice", L"twice(x)"));
    const ulvo::RCPtrConst<ryn::MathInfo> info = model.getMathInfo();
    ASSERT_TRUE(info);
    // The loop below indexes five constants, so a shorter list must end the test here. More may
    // follow the five.
    ASSERT_GE(info->constants.size(), 5u);
    const char* constants[] = {"PI", "PHI", "E", "true", "false"};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(info->constants[i].name.utf8_string(), constants[i]);
    ASSERT_TRUE(info->functions);
    // The one extra is the function added above. User functions come after the built-in ones, so
    // it is the last element.
    EXPECT_EQ(info->functions->count(), static_cast<int>(ryn::builtinMathFunctionCount()) + 1);
    EXPECT_EQ(info->functions->element(info->functions->count() - 1)->name, ulvo::String(L"twice"));
    EXPECT_EQ(info->unitSystem, model.getUnitSystem());
    std::vector<ryn::LogChannelInfoPtr> global;
    // No log is open, so the global layer is the only source of channels.
    model.getGlobalLayerLogFile()->collectChannelInfos(global);
    EXPECT_EQ(info->channels.size(), global.size());

    // Unchanged, the same object; after a change, a new one.
    EXPECT_EQ(model.getMathInfo().get(), info.get());
    model.markMathInfoStale();
    // info still holds the old object, so its address cannot be reused and comparing the pointers
    // is meaningful.
    EXPECT_NE(model.getMathInfo().get(), info.get());
}

TEST_F(LogFileModelMathsTest, LoadedFilesContributeTheirChannelsInListOrder)
{
    LogFile* a = load(logWith("a.fake", {L"A1", L"A2"}));
    LogFile* b = load(logWith("b.fake", {L"B1"}));
    // If the layer finished loading between collecting the expected channels and asking for the
    // info, the two lists could differ.
    ASSERT_TRUE(project.pumpUntil([this] { return model.getGlobalLayerLogFile()->isLoaded(); }));
    // Each file's channels are followed by those of its parent, the global layer; the global
    // layer comes once more at the end.
    std::vector<ryn::LogChannelInfoPtr> expected;
    // collectChannelInfos appends to the vector, so the three calls build the order a, b, global
    // layer. Channels of the global layer are not merged: with two logs they are expected three
    // times.
    a->collectChannelInfos(expected);
    b->collectChannelInfos(expected);
    model.getGlobalLayerLogFile()->collectChannelInfos(expected);
    const ulvo::RCPtrConst<ryn::MathInfo> info = model.getMathInfo();
    ASSERT_EQ(info->channels.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(info->channels[i], expected[i]) << i;
    const std::vector<std::string> names = channelNames(*info);
    EXPECT_NE(std::find(names.begin(), names.end(), "A1"), names.end());
    EXPECT_LT(std::find(names.begin(), names.end(), "A2"), std::find(names.begin(), names.end(), "B1"));
}

TEST_F(LogFileModelMathsTest, GlobalEditsKeepOneEntryAndRenamesAreAnnounced)
{
    const ryn::LogChannelInfoPtr speed = mathsDefinition(L"Speed2");
    model.addGlobalChannel(speed);
    // The same guid again is the same entry, so the count stays at one.
    model.addGlobalChannel(speed);
    EXPECT_EQ(model.getGlobalLibrary().channelCount(), 1u);
    model.removeGlobalChannel(speed->guid);
    EXPECT_EQ(model.getGlobalLibrary().channelCount(), 0u);

    ryn::MathFunction function = userFunction(L"twice", L"twice(x)");
    model.addGlobalFunction(function);
    // Only the name changes. The update has to find the entry by its uuid, and the lookup by that
    // uuid must then answer the new name.
    function.setName(L"double");
    model.updateGlobalFunction(function);
    ASSERT_NE(model.getGlobalLibrary().findFunction(function.uuid), nullptr);
    EXPECT_EQ(model.getGlobalLibrary().findFunction(function.uuid)->name, ulvo::String(L"double"));
    model.removeGlobalFunction(function.uuid);
    EXPECT_EQ(model.getGlobalLibrary().findFunction(function.uuid), nullptr);
    // Six edit calls have run by now but the signal came three times, so a caller cannot count on
    // one signal per call.
    EXPECT_EQ(signals, 3);

    const ryn::LogChannelInfoPtr offset = mathsDefinition(L"Offset");
    model.addAdjustmentChannel(offset);
    EXPECT_EQ(model.getAdjustmentLibrary().channelCount(), 1u);
    model.removeAdjustmentChannel(offset->guid);
    EXPECT_EQ(model.getAdjustmentLibrary().channelCount(), 0u);
}

TEST_F(LogFileModelMathsTest, LocalEditsGoToTheOwningFileOnly)
{
    LogFile* a = load(logWith("a.fake", {L"A1"}));
    signals = 0;
    const ryn::MathLibrary* library = model.getLocalLibrary(0);
    // The same object, not an equal one: the address of the library is how the calls below tell
    // which file is meant.
    ASSERT_EQ(library, &a->getLocalMaths());
    EXPECT_EQ(model.getLocalLibrary(1), nullptr);
    EXPECT_EQ(model.findLocalLibraryOwner(library), a);

    // The pointer is to const and only names the target. The model finds the owning file and edits
    // that file's library itself.
    model.addLocalChannel(library, mathsDefinition(L"Local"));
    EXPECT_EQ(a->getLocalMaths().channelCount(), 1u);
    EXPECT_EQ(signals, 1);
    // A library nobody in the list owns is left alone.
    ryn::MathLibrary stranger;
    model.addLocalChannel(&stranger, mathsDefinition(L"Lost"));
    model.replaceLibrary(&stranger, ryn::MathLibrary());
    EXPECT_EQ(stranger.channelCount(), 0u);
    EXPECT_EQ(model.findLocalLibraryOwner(&stranger), nullptr);
    EXPECT_EQ(signals, 1);

    EXPECT_EQ(model.findLibrary(model.getGlobalLibrary().identifier()), &model.getGlobalLibrary());
    EXPECT_EQ(model.findLibrary(a->getLocalMaths().identifier()), &a->getLocalMaths());
    EXPECT_EQ(model.findLibrary(ulvo::Uuid(true)), nullptr);
}

TEST_F(LogFileModelMathsTest, ReplacingTheGlobalLibraryKeepsItsIdentifier)
{
    // Taken as a copy before the replacement, since getGlobalLibrary answers the live library.
    // Libraries are looked up by this identifier, so importing other content must not change it.
    const ulvo::Uuid identifier = model.getGlobalLibrary().identifier();
    ryn::MathLibrary content;
    content.name = L"Imported";
    content.addChannel(mathsDefinition(L"X"));
    content.addFunction(userFunction(L"twice", L"twice(x)"));
    const ulvo::RCPtrConst<ryn::MathInfo> before = model.getMathInfo();
    model.replaceLibrary(&model.getGlobalLibrary(), content);
    EXPECT_EQ(model.getGlobalLibrary().name, ulvo::String(L"Imported"));
    EXPECT_EQ(model.getGlobalLibrary().channelCount(), 1u);
    EXPECT_EQ(model.getGlobalLibrary().identifier(), identifier);
    EXPECT_NE(model.getMathInfo().get(), before.get());
    // The global library starts without functions, so the one in content raises the count by
    // exactly one.
    EXPECT_EQ(model.getMathInfo()->functions->count(), before->functions->count() + 1);
}

// Both libraries handed at once reach the global layer, also when they are emptied again; empty
// ones over empty ones change nothing there.
TEST_F(LogFileModelMathsTest, BothLibrariesReachTheGlobalLayerAndEmptyingThemDropsTheirChannels)
{
    LogFile* global = model.getGlobalLayerLogFile();
    ASSERT_TRUE(project.pumpUntil([global] { return global->isLoaded(); }));
    // Asks the layer anew on each call, so it can serve as the condition of a pump.
    const auto has = [global](const wchar_t* name) { return global->findChannel(name) != nullptr; };
    model.applyGlobalAndAdjustmentLibraries();
    EXPECT_FALSE(has(L"G1"));
    // Only maths over the layers lives on the global layer.
    const ryn::LogChannelInfoPtr layered = mathsDefinition(L"G1");
    layered->script = L"layer(1) 'Speed'";
    // Added to the library itself and not through the model, so the apply call that follows is
    // what carries it to the layer.
    model.getGlobalLibrary().addChannel(layered);
    model.applyGlobalAndAdjustmentLibraries();
    // The layer takes the channel over later than the call returns, hence the pump. Dropping it
    // again below needs the same.
    ASSERT_TRUE(project.pumpUntil([&] { return has(L"G1"); }));
    model.getGlobalLibrary().clearChannels();
    model.applyGlobalAndAdjustmentLibraries();
    ASSERT_TRUE(project.pumpUntil([&] { return !has(L"G1"); }));
    model.applyGlobalAndAdjustmentLibraries();
    EXPECT_FALSE(has(L"G1"));
}

TEST(ConstMathFunctionModelTest, TextsFindAndSortGoBySyntax)
{
    ryn::ConstMathFunctionModel model;
    // The first entry spells out std::pair so that the list has a type; the others can then be
    // bare braces. Their order gives the rows: sin 0, abs 1, Max 2.
    for (const auto& [name, spec] :
         {std::pair{L"sin", L"sin(x)"}, {L"abs", L"abs(x)"}, {L"Max", L"Max(a, b)"}})
    {
        ulvo::RCPtr<ryn::MathFunction> function(
            new ryn::MathFunction(name, spec, nullptr, 1, L"Help of " + ulvo::String(name)));
        model.append(function);
    }
    const ulvo::ModelIndex abs = model.index(1, 0);
    EXPECT_EQ(model.text(abs, ulvo::RoleText), ulvo::String(L"abs(x)"));
    EXPECT_EQ(model.text(abs, ulvo::RoleToolTip), ulvo::String(L"Help of abs"));
    // Row 7 lies past the three rows and answers an empty text.
    EXPECT_TRUE(model.text(model.index(7, 0), ulvo::RoleText).empty());

    // The last argument asks for matching case. Without it the capitals find abs(x) in row 1; with
    // it, in the next check, they find nothing.
    EXPECT_EQ(model.find(L"ABS(X)", ulvo::RoleText, false).row(), 1);
    EXPECT_FALSE(model.find(L"ABS(X)", ulvo::RoleText, true).isValid());
    EXPECT_EQ(model.find(L"abs(x)", ulvo::RoleText, true).row(), 1);

    // Sorting rearranges this map of rows and leaves the functions where they are, so it has to
    // start as 0, 1, 2.
    ulvo::ModelRowMap rows;
    rows.resize(3);
    for (std::size_t i = 0; i < 3; ++i)
        rows[i] = static_cast<ulvo::ModelRowMap::value_type>(i);
    // By plain character codes the capital M would come before the a, and descending order would
    // be sin, abs, Max. Ignoring case, Max stands between the two.
    model.sort(nullptr, rows, 0, ulvo::ModelSortMode::Descending);
    EXPECT_EQ(rows[0], 0); // sin(x)
    EXPECT_EQ(rows[1], 2); // Max(a, b), ignoring case
    EXPECT_EQ(rows[2], 1); // abs(x)

    const ryn::ConstMathFunctionModel copy(model);
    EXPECT_EQ(copy.count(), 3);
    // The copy shares the function objects. Element 2 is still Max, as the sort moved only the
    // map.
    EXPECT_EQ(copy.element(2).get(), model.element(2).get());
}

} // namespace
