/*
 * Checks how the model keeps its list of log files: finding them by stored name or path, choosing
 * the main layer, deciding which files keep their data active, and relaying load and close events.
 * Most tests open small synthetic logs in the context's project folder and wait for each load
 * before they look at the model. The global layer's file belongs to the model from the start but
 * is not one of its rows, so row counts and relayed events leave it out.
 */
#include "log_layer.h"
#include "log_logfilemodel.h"

#include "test_log_context.h"

#include "ulvo_archivexml.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

using ryn::LogFile;
using ryn::testing::FakeChannelData;
using ryn::testing::TestLog;
using ryn::testing::TestLogContext;

constexpr std::int64_t kModelSecond = 1000000000;

// 21 samples a second apart; "Distance" grows `metresPerSecond` a second.
TestLog distanceLog(const std::string& name, double metresPerSecond = 10.0, const wchar_t* unit = L"m")
{
    TestLog log;
    log.name = name;
    std::vector<double> distance;
    for (int i = 0; i <= 20; ++i)
        distance.push_back(metresPerSecond * i);
    FakeChannelData channel = ryn::testing::fakeFixedRateChannel(L"Distance", kModelSecond, distance);
    channel.units = ulvo::units::UnitID(unit, L"distance");
    log.channels.push_back(channel);
    // Every log made here has this second channel, so two open files share a channel name and the
    // lookup order between them can be tested.
    log.channels.push_back(
        ryn::testing::fakeFixedRateChannel(L"Speed", kModelSecond, std::vector<double>(21, 36.0)));
    log.duration = 20 * kModelSecond;
    return log;
}

// Gives "-" for null, so a table of cases can expect "no file" as plain text and a failure prints
// a name.
std::string nameOf(const LogFile* file)
{
    return file ? file->getDisplayName().utf8_string() : "-";
}

class LogFileModelTest : public ulvo::testing::ConsoleAppTest
{
protected:
    LogFile* load(const TestLog& log)
    {
        LogFile* file = project.open(log);
        EXPECT_TRUE(project.awaitLoaded(file)) << log.name;
        return file;
    }
    LogFile* load(const std::string& name) { return load(distanceLog(name)); }

    // Must stay declared before model, which is initialised from it.
    TestLogContext project;
    ryn::LogFileModel& model = project.model();
};

TEST_F(LogFileModelTest, ANewModelHasOnlyTheActiveGlobalLayer)
{
    EXPECT_EQ(model.rowCount(), 0);
    LogFile* global = model.getGlobalLayerLogFile();
    EXPECT_EQ(global->getFileName(), L"ryn:/global_layer");
    EXPECT_TRUE(global->isActive());
    EXPECT_EQ(model.findLogFile(L"ryn:/global_layer"), global);
    // The global layer counts as contained although rowCount() is 0.
    EXPECT_TRUE(model.containsLogFile(global));
    EXPECT_EQ(model.getPlotMode(), 0);
    EXPECT_EQ(model.getDistanceSettings().distanceChannels, std::vector<ulvo::String>{L"Distance"});
    EXPECT_EQ(model.getMainLayer(), nullptr);
}

TEST_F(LogFileModelTest, RowsShowTheNameAndThePathAsToolTip)
{
    LogFile* a = load("a.fake");
    const ulvo::ModelIndex row = model.index(0, 0);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.text(row, ulvo::RoleText), L"a.fake");
    EXPECT_EQ(model.text(row, ulvo::RoleToolTip), a->getFileName());
    // An index past the last row gives empty text or null, not a failure.
    EXPECT_EQ(model.text(model.index(1, 0), ulvo::RoleText), L"");
    EXPECT_EQ(model.getLogFileName(0), L"a.fake");
    EXPECT_EQ(model.getLogFileName(3), L"");
    EXPECT_EQ(model.getLogFile(1), nullptr);
}

TEST(LogFileModelPaths, RelativePathsTakeWholeFolderComponents)
{
    // This test doesn't use the fixture, so it has to set up the console application itself before
    // it creates a model.
    ulvo::testing::ensureConsoleApp();
    ulvo::RCPtr<ryn::LogFileModel> model(new ryn::LogFileModel());
    // The base must match whole folder names, case included: "/logs" is no base of "/logs2/a.vmf",
    // and "/Logs" none of "/logs/a.vmf". A trailing slash on the base makes no difference. The
    // base folder itself, and any path when the base is empty, come back unchanged.
    const struct
    {
        const wchar_t* base;
        const wchar_t* path;
        const wchar_t* relative;
    } cases[] = {
        {L"/logs", L"/logs/a.vmf", L"a.vmf"},
        {L"/logs/", L"/logs/a.vmf", L"a.vmf"},
        {L"/logs", L"/logs/day 1/a.vmf", L"day 1/a.vmf"},
        {L"/logs", L"/logs2/a.vmf", L"/logs2/a.vmf"},
        {L"/logs", L"/other/a.vmf", L"/other/a.vmf"},
        {L"/logs", L"/logs", L"/logs"},
        {L"/Logs", L"/logs/a.vmf", L"/logs/a.vmf"},
        {L"", L"/logs/a.vmf", L"/logs/a.vmf"},
        {L"/", L"/a.vmf", L"a.vmf"},
    };
    for (const auto& c : cases)
    {
        model->setBaseFolder(c.base);
        EXPECT_EQ(model->makeRelativePath(c.path), ulvo::String(c.relative)) << c.base << " " << c.path;
    }
    model->setBaseFolder(L"/logs");
    // The way back: a relative name is joined to the base folder, an absolute path is kept.
    EXPECT_EQ(model->makeAbsolutePath(L"a.vmf"), L"/logs/a.vmf");
    EXPECT_EQ(model->makeAbsolutePath(L"/x/a.vmf"), L"/x/a.vmf");
}

TEST_F(LogFileModelTest, StoredNamesFindTheFileByIdentity)
{
    LogFile* a = load("a.fake");
    // A second file with the same path as the first, created but never opened. Lookups must still
    // answer with the first one, while both count as rows.
    LogFile* twin = model.createLogFile(a->getFileName()).get();
    // The link is another name for the same file on disk, so comparing path strings alone would
    // not find it.
    std::filesystem::create_hard_link(project.folder / "a.fake", project.folder / "link.fake");
    const std::string missing = "/no-such-folder-" + std::to_string(::getpid()) + "/a.fake";
    // A single leading slash or backslash still leads to the file in the project folder. A full
    // path elsewhere that merely ends in a.fake does not: the last component alone is no match.
    const struct
    {
        std::string stored;
        const LogFile* found;
    } cases[] = {
        {"a.fake", a},
        {"\\a.fake", a},
        {"/a.fake", a},
        {"link.fake", a},
        {project.folder / "a.fake", a},
        {"C:\\Logs\\a.fake", nullptr},
        {"b.fake", nullptr},
        {missing, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(model.findLogFile(ulvo::String::FromUTF8(c.stored)), c.found) << c.stored;
    EXPECT_NE(twin, a);
    EXPECT_EQ(model.rowCount(), 2);
}

// A log found again elsewhere is renamed there: the rest of its project still names it by the
// path it had, relative or not, while nothing is at that path. A file there is another log.
TEST_F(LogFileModelTest, ALogFoundAgainElsewhereAnswersToItsOldName)
{
    const std::string moved = project.folder.write("moved/a.fake", "fake log");
    const ulvo::String old = project.pathOf("a.fake");
    // Created under a path where no file has been written, then renamed to where the log really
    // is.
    LogFile* found = model.createLogFile(old).get();
    found->rename(ulvo::String::FromUTF8(moved));
    // The old name has to work as a full path, as a bare name and with a leading backslash.
    for (const ulvo::String& stored : {old, ulvo::String(L"a.fake"), ulvo::String(L"\\a.fake")})
        EXPECT_EQ(model.findLogFile(stored), found) << stored;
    // Only the old name leads to the moved log; some other missing name still finds nothing.
    EXPECT_EQ(model.findLogFile(L"b.fake"), nullptr);

    // Once a file exists at the old path, the moved log gives that name up. Nothing is found there
    // until the new file is opened, and from then on each path leads to its own file.
    project.folder.write("a.fake", "fake log");
    EXPECT_EQ(model.findLogFile(old), nullptr);
    LogFile* back = load("a.fake");
    EXPECT_EQ(model.findLogFile(old), back);
    EXPECT_EQ(model.findLogFile(ulvo::String::FromUTF8(moved)), found);
}

// Writes the layers below a "layers" element and returns the XML. loadLayers must enter the same
// element to read it back, and each enterChild needs its leaveChild.
ulvo::String savedLayers(ryn::Layers& layers)
{
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"layers");
    layers.serialize(out);
    out.leaveChild();
    ulvo::String text;
    out.toString(text, false);
    return text;
}

// Uses the same serialize call as saving; the archive's mode decides the direction.
void loadLayers(ryn::Layers& layers, const ulvo::String& xml)
{
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(xml);
    in.enterChild(L"layers");
    layers.serialize(in);
    in.leaveChild();
}

TEST_F(LogFileModelTest, LayersArchiveStoresNamesBelowTheProjectFolder)
{
    LogFile* a = load("a.fake");
    ryn::Layers& layers = model.getLayers();
    layers.setMainLayer(a, -1);
    const ulvo::String text = savedLayers(layers);
    // Fatal, because the cases below replace exactly this attribute; without it they would all
    // load the unedited text.
    ASSERT_NE(text.find(L"file=\"a.fake\""), ulvo::String::npos) << text;
    const struct
    {
        const wchar_t* stored;
        const char* mainFile;
    } cases[] = {
        {L"a.fake", "a.fake"},
        {L"\\a.fake", "a.fake"},
        {L"C:\\Logs\\a.fake", "-"},
    };
    for (const auto& c : cases)
    {
        // Each case starts from the saved text, not from the previous edit. Loading also replaces
        // the layers the last case left, which is why the unknown path ends with no main file.
        ulvo::String edited = text;
        edited.Replace(L"file=\"a.fake\"", ulvo::String(L"file=\"") + c.stored + L"\"");
        loadLayers(layers, edited);
        EXPECT_EQ(nameOf(layers.getMainLogFile()), c.mainFile) << edited;
    }
}

TEST_F(LogFileModelTest, ShownFilesAndTwoRecentOnesKeepTheirDataActive)
{
    std::vector<LogFile*> files;
    for (const char* name : {"a.fake", "b.fake", "c.fake", "d.fake", "e.fake"})
        files.push_back(load(name));
    ryn::Layers& layers = model.getLayers();
    // The previous list holds e, d, c in that order after these three become the only layer.
    for (LogFile* shown : {files[2], files[3], files[4]})
        layers.setMainLayer(shown, -1);
    // e is shown, and d and c are the two files shown before it, so c is still active. a and b are
    // loaded but have not been shown, and loading alone doesn't keep data active.
    EXPECT_TRUE(files[2]->isActive());
    EXPECT_FALSE(files[0]->isActive());
    EXPECT_FALSE(files[1]->isActive());

    // Showing a makes e and d the two recent files, which pushes c out. The names are collected in
    // the order of opening, hence a, d, e.
    layers.setMainLayer(files[0], -1);
    std::vector<std::string> active;
    for (LogFile* file : files)
        if (file->isActive())
            active.push_back(nameOf(file));
    EXPECT_EQ(active, (std::vector<std::string>{"a.fake", "d.fake", "e.fake"}));
    EXPECT_TRUE(model.getGlobalLayerLogFile()->isActive());
}

TEST_F(LogFileModelTest, PendingPrimaryFileBecomesTheMainLayerOnceLoaded)
{
    // The log refers to the gate by pointer, so the gate has to live until the load is over;
    // release() and awaitLoaded() below see to that.
    ryn::testing::OpenGate gate;
    TestLog log = distanceLog("late.fake");
    log.gate = &gate;
    LogFile* late = project.open(log);
    // Makes sure that the load has begun and is held at the gate, so the primary file is set while
    // loading is under way.
    gate.awaitEntered();
    model.setPrimaryLogFile(late->getFileName());
    // Until the load ends, the model only remembers the path and leaves the main layer empty.
    EXPECT_EQ(model.getPendingPrimaryPath(), late->getFileName());
    EXPECT_EQ(model.getMainLayer(), nullptr);
    gate.release();
    ASSERT_TRUE(project.awaitLoaded(late));
    EXPECT_EQ(nameOf(model.getLayers().getMainLogFile()), "late.fake");
    EXPECT_EQ(model.getPendingPrimaryPath(), L"");

    // A file that loads already is made the main layer at once.
    LogFile* b = load("b.fake");
    model.setPrimaryLogFile(L"b.fake");
    EXPECT_EQ(model.getLayers().getMainLogFile(), b);
}

TEST_F(LogFileModelTest, FailedPrimaryLoadClearsThePendingPath)
{
    TestLog log = distanceLog("bad.fake");
    log.script = ryn::testing::OpenScript::Error;
    LogFile* bad = project.open(log);
    model.setPrimaryLogFile(bad->getFileName());
    ASSERT_TRUE(project.awaitLine("failed bad.fake"));
    EXPECT_EQ(model.getPendingPrimaryPath(), L"");
    EXPECT_EQ(model.getMainLayer(), nullptr);
    // A failed load clears the pending path but doesn't remove the file from the model.
    EXPECT_TRUE(model.containsLogFile(bad));
}

TEST_F(LogFileModelTest, TheGlobalLayersLoadIsNotRelayed)
{
    LogFile* global = model.getGlobalLayerLogFile();
    // Waiting for the global layer first gives its event the chance to show up in the log, so its
    // absence below means something.
    ASSERT_TRUE(project.pumpUntil([&] { return global->isLoaded(); }));
    load("a.fake");
    EXPECT_EQ(project.events.only({"loaded", "failed"}), std::vector<std::string>{"loaded a.fake"});
}

// Throws on every load it hears of.
class ThrowingListener : public ulvo::GuardedObject, public ulvo::EventHandler<ryn::events::LogLoaded>
{
public:
    void handleEvent(const ryn::events::LogLoaded&) override
    {
        // Counted before the throw, so the test can tell that the listener was reached.
        ++heard;
        throw std::runtime_error("listener failed");
    }
    int heard = 0;
};

TEST(LogFileModelRelay, AThrowingListenerDoesNotStopTheRelay)
{
    ThrowingListener thrower;
    TestLogContext project;
    ryn::testing::ProjectEventLog later;
    // Added before the other listener, so a relay that goes in order of adding meets the exception
    // before it gets to the second one.
    project.model().addListener(&thrower);
    project.model().addListener(&later);
    LogFile* a = project.open(distanceLog("a.fake"));
    ASSERT_TRUE(project.awaitLoaded(a));
    // Exactly one call: the exception doesn't lead to a second delivery.
    EXPECT_EQ(thrower.heard, 1);
    EXPECT_EQ(later.count("loaded a.fake"), 1u);
    // Layers were updated and the distance scale recomputed before the relay threw.
    EXPECT_TRUE(project.model().containsLogFile(a));
}

TEST_F(LogFileModelTest, ClosingAFileDropsItsLayersAndAnnouncesIt)
{
    LogFile* a = load("a.fake");
    LogFile* b = load("b.fake");
    model.getLayers().setMainLayer(a, -1);
    model.getLayers().addLayer(b, -1);
    // Keeps the file alive past its closing, because the raw pointer is used again for the second
    // closeLogFile call.
    ulvo::RCPtr<LogFile> held(a);
    std::vector<int> removed;
    model.rowsRemovedSignal().connect(
        [&](const ulvo::ModelIndex&, int first, int last) {
            // Each removal adds its first and last row, so closing the single row 0 appends 0, 0.
            removed.insert(removed.end(), {first, last});
        });
    model.closeLogFile(a);
    EXPECT_EQ(removed, (std::vector<int>{0, 0}));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_FALSE(model.containsLogFile(a));
    // The remaining layer moves up to become the main one.
    EXPECT_EQ(model.getLayers().getMainLogFile(), b);
    EXPECT_EQ(project.events.count("closed a.fake"), 1u);

    // Closing a file the model no longer contains does nothing and announces nothing.
    model.closeLogFile(a);
    EXPECT_EQ(project.events.count("closed a.fake"), 1u);
    model.closeAllLogFiles();
    // b moved up to row 0 when a was closed, so its removal adds another 0, 0.
    EXPECT_EQ(removed, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.getMainLayer(), nullptr);
}

TEST_F(LogFileModelTest, ChannelsAreFoundInTheMainLayerFirst)
{
    TestLog a = distanceLog("a.fake");
    a.channels.push_back(ryn::testing::fakeFixedRateChannel(L"OnlyA", kModelSecond, {1.0}));
    LogFile* fileA = load(a);
    LogFile* fileB = load("b.fake");
    model.getLayers().setMainLayer(fileB, -1);
    // Both files have a "Speed" channel and a was opened first, so getting b's shows that the main
    // layer goes before the order of opening.
    EXPECT_EQ(model.findChannel(L"Speed"), fileB->findChannel(L"Speed"));
    // a is open but not shown in any layer; findChannel falls back to such files.
    EXPECT_EQ(model.findChannel(L"OnlyA"), fileA->findChannel(L"OnlyA"));
    EXPECT_EQ(model.findChannel(L"Nothing"), nullptr);
    EXPECT_EQ(model.findLayerChannel(L"Speed", 0), fileB->findChannel(L"Speed"));
    // findLayerChannel looks only in the layer with the given index. There is one layer here, so
    // index 1 gives null although a has the channel too.
    EXPECT_EQ(model.findLayerChannel(L"Speed", 1), nullptr);
}

} // namespace
