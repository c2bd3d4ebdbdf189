/*
 * Tests a flat store of keys and variant values that is saved as a JSON object inside an XML file.
 * A changed value posts a commit to the event loop; the commit emits the store's signal and hands
 * the file to a writer, and flush waits for that writer. Calling save instead reports a failure to
 * the caller by throwing. The tests run the event loop to let commits happen and count the signals
 * to see how many there were. Others cover failed writes, unreadable files and the named lists of
 * recent files that a store holds.
 */
#include "ulvo_fs_file.h"
#include "ulvo_settings.h"
#include "ulvo_storageerror.h"

#include "console_app.h"
#include "memory_log.h"
#include "test_sandbox.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <limits>
#include <string>
#include <vector>

#include <sys/resource.h>

using namespace std::chrono_literals;
using ulvo::Settings;
using ulvo::String;
using ulvo::Variant;
using ulvo::VariantList;
using ulvo::VariantMap;
using ulvo::testing::runEventLoopFor;
using ulvo::testing::runEventLoopUntil;

namespace
{

// Counts emissions for as long as it lives.
struct ChangeCounter : ulvo::GuardedObject
{
    void watch(ulvo::Signal0& signal)
    {
        // The lambda uses this, so the connection must not outlive the counter; passing the
        // counter as receiver ties the two together.
        signal.connect(this, [this] { ++count; });
    }
    int count = 0;
};

bool contains(const std::vector<std::string>& texts, const std::string& part)
{
    for (const auto& text : texts)
        if (text.find(part) != std::string::npos)
            return true;
    return false;
}

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted to make them comparable.
    std::sort(names.begin(), names.end());
    return names;
}

class SettingsTest : public ulvo::testing::ConsoleAppTest
{
protected:
    SettingsTest()
    {
        // Sends the default file into the sandbox, where it becomes appdata/user_settings.xml.
        sandbox.environment().set("RYN_DATA_DIR", sandbox / "appdata");
        std::filesystem::create_directories(sandbox / "appdata");
        // Commits and broadcasts of earlier tests must not count here.
        runEventLoopFor(10ms);
    }

    std::string dataFile(const std::string& name) const { return sandbox / ("appdata/" + name); }

    // Runs the GUI thread until the store has committed `n` times, then a little longer to
    // show that no further commit follows.
    bool committed(ChangeCounter& changed, int n)
    {
        const bool reached = runEventLoopUntil([&] { return changed.count >= n; });
        // A further commit in these 30 ms lifts the count above n and fails the comparison. The
        // count runs from the start of the test, so asking again for a number already reached
        // checks that nothing new was committed.
        runEventLoopFor(30ms);
        return reached && changed.count == n;
    }

    testsupport::Sandbox sandbox;
};

TEST_F(SettingsTest, SetGetAndClearReportChangesAndRecordThem)
{
    Settings store;
    EXPECT_TRUE(store.setValueForKey("Preferences/colour", Variant(5)));
    EXPECT_TRUE(store.isModified());
    // The return value tells whether the store changed, so setting the same value again gives
    // false.
    EXPECT_FALSE(store.setValueForKey("Preferences/colour", Variant(5)));
    // Equal by the Variant rules although the kinds differ.
    EXPECT_FALSE(store.setValueForKey("Preferences/colour", Variant(String("5"))));
    // The equal string did not replace the stored value, which is still an integer.
    EXPECT_EQ(store.valueForKey("Preferences/colour", Variant()).kind(), Variant::Kind::Int32);

    // Slashes are part of the key: there is no hierarchy.
    EXPECT_FALSE(store.hasValue("Preferences"));
    EXPECT_EQ(store.valueForKey("Preferences", Variant(7)).toInt(), 7);
    // Keys are case-sensitive, so this one is missing and the caller's default comes back.
    EXPECT_EQ(store.valueForKey("preferences/colour", Variant(String("default"))).toString(), "default");

    Variant null;
    null.setNull();
    // Setting null removes the value. The second attempt finds nothing to remove and returns
    // false.
    EXPECT_TRUE(store.setValueForKey("Preferences/colour", null));
    EXPECT_FALSE(store.hasValue("Preferences/colour"));
    EXPECT_FALSE(store.setValueForKey("Preferences/colour", null));
    EXPECT_TRUE(store.setValueForKey("empty", Variant(1)));
    // A default-constructed Variant removes the value just as an explicit null does.
    EXPECT_TRUE(store.setValueForKey("empty", Variant()));
    EXPECT_FALSE(store.hasValue("empty"));

    store.setValueForKey("kept", Variant(true));
    store.clearValueForKey("absent");
    EXPECT_FALSE(store.changes().count("absent"));
    // Three keys are recorded: the two removed ones as null and "kept" with its value. A removal
    // stays visible as a change, but clearing a key that was never there leaves no trace.
    ASSERT_EQ(store.changes().size(), 3u);
    EXPECT_EQ(store.changes().at("Preferences/colour").kind(), Variant::Kind::Null);
    EXPECT_EQ(store.changes().at("empty").kind(), Variant::Kind::Null);
    EXPECT_TRUE(store.changes().at("kept").toBool());
}

TEST_F(SettingsTest, ABurstOfChangesCommitsOnceOnTheGuiThread)
{
    ChangeCounter broadcasts;
    broadcasts.watch(ulvo::gui::wx::SettingsChangedEvent::broadcast());
    Settings store;
    ChangeCounter changed;
    changed.watch(store.changed());
    for (int i = 0; i < 10; ++i)
        store.setValueForKey("key" + String(std::to_string(i)), Variant(i));
    // The commit is only queued so far; it needs the event loop to run.
    EXPECT_EQ(changed.count, 0);

    ASSERT_TRUE(committed(changed, 1));
    // The signal comes when the file is handed over, not when it is written, so the modified mark
    // and the file can be checked only after a flush.
    store.flush();
    EXPECT_EQ(broadcasts.count, 1);
    EXPECT_FALSE(store.isModified());
    // The store was created without a path and has taken the default one by committing.
    EXPECT_EQ(store.fileName(), dataFile("user_settings.xml"));
    EXPECT_EQ(Settings(dataFile("user_settings.xml")).values().size(), 10u);

    // An unchanged value posts nothing; a change after the commit posts the next one.
    store.setValueForKey("key3", Variant(3));
    EXPECT_TRUE(committed(changed, 1));
    store.setValueForKey("key3", Variant(33));
    // The count is a total: one commit for the burst and one for this change.
    EXPECT_TRUE(committed(changed, 2));
    EXPECT_EQ(broadcasts.count, 2);
}

// The disk may be slow, as it is at start-up: a commit hands the file to the store's writer and
// returns. The values reach the file all the same, also when the store goes first.
TEST_F(SettingsTest, ACommitDoesNotWaitForTheDiskAndTheFileKeepsEveryValue)
{
    const std::string path = dataFile("user_settings.xml");
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    // Set on the writer's side and polled by the test, hence atomic. It is declared before the
    // store, like the future, because the write function refers to both and the store must be
    // destroyed first.
    std::atomic<bool> writing{false};
    Settings store;
    store.setWriteFunction(
        [&](const String& target, const std::string& bytes)
        {
            writing = true;
            released.wait();
            ulvo::fs::writeFile(target, bytes.data(), bytes.size());
        });
    ChangeCounter changed;
    changed.watch(store.changed());
    for (int i = 0; i < 20; ++i)
        store.setValueForKey("key" + String(std::to_string(i)), Variant(i));
    // The write function is still blocked or not yet called at this point. A commit that wrote the
    // file itself would hang here.
    ASSERT_TRUE(committed(changed, 1));
    EXPECT_TRUE(runEventLoopUntil([&] { return writing.load(); }));
    EXPECT_FALSE(std::filesystem::exists(path));
    // Has to come before the flush, which would otherwise wait forever for the held write.
    release.set_value();
    store.flush();
    EXPECT_EQ(Settings(path).values(), store.values());

    const std::string other = dataFile("other.xml");
    {
        Settings leaving(other);
        leaving.setValueForKey("last", Variant(String("word")));
        // Called directly, without the event loop. The store then leaves its scope without a
        // flush, and the value must be in the file by the time the next store reads it.
        leaving.commit();
    }
    EXPECT_EQ(Settings(other).valueForKey("last", Variant()).toString(), "word");
}

TEST_F(SettingsTest, CommitQueuedForADestroyedStoreDoesNothing)
{
    {
        Settings store;
        store.setValueForKey("a", Variant(1));
    }
    // Runs the queued commit after its store is gone. It must not touch the destroyed object, and
    // the missing file shows that destruction alone does not save changes that were never
    // committed.
    runEventLoopFor(30ms);
    EXPECT_FALSE(std::filesystem::exists(dataFile("user_settings.xml")));
}

TEST_F(SettingsTest, StoreWithSavingDisabledNotifiesButWritesNothingAndStaysModified)
{
    Settings store;
    ChangeCounter changed;
    changed.watch(store.changed());
    store.setSavingEnabled(false);
    store.setValueForKey("a", Variant(1));
    ASSERT_TRUE(committed(changed, 1));
    // The mark means "not yet in a file", so the signal alone does not clear it.
    EXPECT_TRUE(store.isModified());
    EXPECT_FALSE(std::filesystem::exists(dataFile("user_settings.xml")));
    // Still modified, so further changes post no commit until it is saved.
    store.setValueForKey("b", Variant(2));
    EXPECT_TRUE(committed(changed, 1));
}

TEST_F(SettingsTest, FileIsTheSettingsElementWithTheJsonObjectInCData)
{
    Settings store;
    // Set in the order b, a; the file is expected to hold the keys sorted, a before b.
    store.setValueForKey("b", Variant(String("x")));
    store.setValueForKey("a", Variant(1));
    store.save();
    const std::string text = testsupport::readBytes(dataFile("user_settings.xml"));
    EXPECT_EQ(text.rfind("<?xml", 0), 0u) << text;
    EXPECT_NE(text.find("UTF-8"), std::string::npos) << text;
    EXPECT_NE(text.find("?><settings><kvp><![CDATA[{\"a\":1,\"b\":\"x\"}]]></kvp></settings>"),
              std::string::npos)
        << text;
}

TEST_F(SettingsTest, ValuesOfEveryKindWithAJsonFormSurviveSaveAndLoad)
{
    // Compares bit patterns, since == would treat -0.0 and 0.0 as equal and hide a lost sign.
    const auto sameDouble = [](const Variant& a, const Variant& b)
    { return std::bit_cast<std::uint64_t>(a.toDouble()) == std::bit_cast<std::uint64_t>(b.toDouble()); };
    const auto sameFloat = [](const Variant& a, const Variant& b)
    { return std::bit_cast<std::uint32_t>(a.toFloat()) == std::bit_cast<std::uint32_t>(b.toFloat()); };
    // For the colour and byte values only the text form has to survive, not the kind.
    const auto sameText = [](const Variant& a, const Variant& b) { return a.toString() == b.toString(); };
    const auto sameUInt = [](const Variant& a, const Variant& b) { return a.toUInt() == b.toUInt(); };
    const auto equal = [](const Variant& a, const Variant& b) { return a == b; };
    // Contains "]]>", which would end the CDATA section early if written as it is, along with
    // characters that JSON must escape and others beyond ASCII.
    const String text(L"Gr\u00FC\u00DFe \"quoted\" back\\slash\ttab\nline ]]> \u20AC \U0001F600 <&>");
    struct Case
    {
        const wchar_t* key;
        Variant value;
        std::function<bool(const Variant&, const Variant&)> same;
    };
    // The 64-bit limits would lose digits if they passed through a double, which is exact only up
    // to 2^53. The doubles include values that need all their digits and 5e-324, the smallest one
    // above zero.
    const std::vector<Case> cases = {
        {L"bool", Variant(true), equal},
        {L"int32", Variant(std::numeric_limits<std::int32_t>::min()), equal},
        {L"uint32", Variant(std::numeric_limits<std::uint32_t>::max()), equal},
        {L"int64", Variant(std::numeric_limits<std::int64_t>::min()), equal},
        {L"uint64", Variant(std::numeric_limits<std::uint64_t>::max()), equal},
        {L"double/tenth", Variant(0.1), sameDouble},
        {L"double/third", Variant(1.0 / 3.0), sameDouble},
        {L"double/large", Variant(1e300), sameDouble},
        {L"double/denormal", Variant(5e-324), sameDouble},
        {L"double/whole", Variant(3.0), sameDouble},
        {L"double/negative zero", Variant(-0.0), sameDouble},
        {L"float", Variant(0.1f), sameFloat},
        {L"colour", Variant(ulvo::ColourRgba<unsigned char>{0x10, 0x20, 0x30, 0x80}), sameText},
        {L"text", Variant(text), equal},
        {L"utf8", Variant::fromUtf8("\xC3\x9Cn\xC3\xAF \xF0\x9F\x98\x80"), equal},
        {L"hex", Variant::hexInteger(0xDEADBEEF), sameUInt},
        {L"bytes", Variant(ulvo::ByteVector{'a', 'b', 'c'}), sameText},
        {L"map", Variant(VariantMap{{"x", Variant(1)}, {"y", Variant(VariantList{Variant(text)})}}), equal},
        {L"list", Variant(VariantList{Variant(1), Variant(2.5), Variant(VariantMap{})}), equal},
        {L"Fenster/gr\u00F6\u00DFe \U0001F600", Variant(7), equal},
    };
    Settings store;
    for (const Case& c : cases)
        ASSERT_TRUE(store.setValueForKey(c.key, c.value)) << String(c.key);
    store.save();

    Settings loaded(dataFile("user_settings.xml"));
    // Equal sizes show that no value was left out and no extra key was added.
    EXPECT_EQ(loaded.values().size(), cases.size());
    for (const Case& c : cases)
    {
        ASSERT_TRUE(loaded.hasValue(c.key)) << String(c.key);
        const Variant value = loaded.valueForKey(c.key, Variant());
        EXPECT_TRUE(c.same(value, c.value)) << String(c.key) << ": " << value.toString() << " read back";
    }
    // Loading is not a change: the values arrive without the modified mark and without change
    // records.
    EXPECT_FALSE(loaded.isModified());
    EXPECT_TRUE(loaded.changes().empty());
}

TEST_F(SettingsTest, ValuesWithoutAJsonFormAreLeftOutAndTheRestIsSaved)
{
    ulvo::testing::InstalledMemoryLog log;
    Settings store;
    // JSON has no number for NaN or infinity, and an address means nothing to a later run. Such
    // values must not make save fail or cost the other values their place in the file.
    store.setValueForKey("nan", Variant(std::nan("")));
    store.setValueForKey("infinite", Variant(-std::numeric_limits<double>::infinity()));
    int object = 0;
    store.setValueForKey("pointer", Variant(static_cast<void*>(&object)));
    store.setValueForKey("kept", Variant(String("here")));
    store.save();

    Settings loaded(dataFile("user_settings.xml"));
    EXPECT_EQ(loaded.valueForKey("kept", Variant()).toString(), "here");
    for (const char* key : {"nan", "infinite", "pointer"})
    {
        EXPECT_FALSE(loaded.hasValue(key)) << key;
        // Getting the caller's 1.5 back shows that no null or zero was stored in place of the
        // value.
        EXPECT_EQ(loaded.valueForKey(key, Variant(1.5)).toDouble(), 1.5) << key;
    }
    EXPECT_TRUE(contains(log.texts(), "<Warning> :Settings: the value of \"pointer\" cannot be saved"));
}

TEST_F(SettingsTest, LoadReplacesTheValuesAndLoadWithoutAFileDoesNothing)
{
    Settings store;
    store.setValueForKey("a", Variant(1));
    // There is no file yet, so both the value and the modified mark must survive.
    store.load();
    EXPECT_TRUE(store.hasValue("a"));
    EXPECT_TRUE(store.isModified());
    store.save();

    Settings other;
    other.setValueForKey("b", Variant(2));
    // Loading replaces and does not merge: the unsaved "b" is dropped together with its change
    // record, and the store takes over the default file's name.
    other.load();
    EXPECT_TRUE(other.hasValue("a"));
    EXPECT_FALSE(other.hasValue("b"));
    EXPECT_FALSE(other.isModified());
    EXPECT_TRUE(other.changes().empty());
    EXPECT_EQ(other.fileName(), dataFile("user_settings.xml"));
}

TEST_F(SettingsTest, InstalledDefaultPathServesStoresWithoutAFile)
{
    const std::string path = sandbox / "elsewhere/theme.xml";
    std::filesystem::create_directories(sandbox / "elsewhere");
    Settings::setDefaultPath(path);
    Settings store;
    store.setValueForKey("theme/dark", Variant(true));
    store.save();
    // The default path is static and shared by the whole process, so it is reset before the
    // checks; left in place it would reach later tests.
    Settings::setDefaultPath("");
    EXPECT_TRUE(Settings(path).valueForKey("theme/dark", Variant(false)).toBool());
    EXPECT_FALSE(std::filesystem::exists(dataFile("user_settings.xml")));
}

TEST_F(SettingsTest, FailedWriteKeepsTheOldFileAndTheModifiedMark)
{
    const std::string path = dataFile("user_settings.xml");
    Settings store;
    store.setValueForKey("a", Variant(1));
    store.save(path);
    const std::string old = testsupport::readBytes(path);

    // The value alone is far larger than the 65536 bytes allowed below, so the second save cannot
    // fit.
    store.setValueForKey("big", Variant(String(std::string(200000, 'x'))));
    // A file size limit makes the write itself fail, whoever runs the test.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write call returns an error instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    // Only the soft limit is lowered. The hard limit stays, so an ordinary user can raise the soft
    // one again afterwards.
    limit.rlim_cur = 65536;
    setrlimit(RLIMIT_FSIZE, &limit);
    bool threw = false;
    // The exception is caught by hand so that the limit and the signal handler are restored before
    // any check runs; the limit applies to the whole process, the test's own output files
    // included.
    try
    {
        store.save(path);
    }
    catch (const std::exception&)
    {
        threw = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_TRUE(threw);
    EXPECT_TRUE(store.isModified());
    EXPECT_EQ(testsupport::readBytes(path), old);
    // The old file must be the only entry, so a failed save may not leave a partly written file
    // beside it.
    EXPECT_EQ(folderEntries(sandbox / "appdata"), std::vector<std::string>{"user_settings.xml"});
}

TEST_F(SettingsTest, FailedCommitIsLoggedAndTheNextChangeSavesAgain)
{
    ulvo::testing::InstalledMemoryLog log;
    // A parent that is a regular file fails even for root.
    const std::string blocker = sandbox.root().write("blocker");
    const std::string path = blocker + "/user_settings.xml";
    Settings store(path);
    ChangeCounter changed;
    changed.watch(store.changed());
    store.setValueForKey("a", Variant(1));
    // The commit signals although its write is going to fail; the failure shows up only in the log
    // and the modified mark.
    ASSERT_TRUE(committed(changed, 1));
    store.flush();
    EXPECT_TRUE(store.isModified());
    EXPECT_TRUE(contains(log.texts(), "<Error> :Settings: could not save \"" + path + "\""));

    std::filesystem::remove(blocker);
    std::filesystem::create_directory(blocker);
    // The store is still modified, yet this change posts a commit. That differs from a store with
    // saving disabled, where further changes post none.
    store.setValueForKey("b", Variant(2));
    ASSERT_TRUE(committed(changed, 2));
    store.flush();
    EXPECT_FALSE(store.isModified());
    const Settings saved(path);
    // The first value was never written before, so a commit has to write the whole store and not
    // just the latest change.
    EXPECT_TRUE(saved.hasValue("a"));
    EXPECT_TRUE(saved.hasValue("b"));
}

TEST_F(SettingsTest, ExplicitSaveThatFailsThrowsAndStaysModified)
{
    // The parent is a regular file, so nothing can be created beneath it.
    const std::string path = sandbox.root().write("blocker") + "/user_settings.xml";
    Settings store;
    store.setValueForKey("a", Variant(1));
    EXPECT_THROW(store.save(path), ulvo::Exception);
    EXPECT_TRUE(store.isModified());
    // A failed save does not make the store adopt the path.
    EXPECT_TRUE(store.fileName().empty());
}

TEST_F(SettingsTest, SaveIntoAReadOnlyFolderLeavesTheOldFile)
{
    // Permission bits do not stop root, so the save would succeed and the check below would fail.
    if (geteuid() == 0)
        GTEST_SKIP() << "root ignores folder permissions; the size-limit test covers the failed write";
    const std::string folder = sandbox / "readonly";
    const std::string path = sandbox.root().write("readonly/user_settings.xml", "old");
    ::chmod(folder.c_str(), 0555);
    Settings store;
    store.setValueForKey("a", Variant(1));
    // Folder permissions forbid adding or renaming entries but not writing into an existing file.
    // The exception therefore shows that save needs a new entry in the folder and does not
    // overwrite in place.
    EXPECT_THROW(store.save(path), ulvo::Exception);
    ::chmod(folder.c_str(), 0755);
    EXPECT_TRUE(store.isModified());
    EXPECT_EQ(testsupport::readBytes(path), "old");
}

TEST_F(SettingsTest, FileThatIsNotXmlIsKeptAsideAndReported)
{
    ulvo::testing::InstalledMemoryLog log;
    const std::string path = dataFile("user_settings.xml");
    // The JSON is valid but the settings element is never closed, so the failure comes from the
    // XML.
    const std::string garbage = "<settings><kvp><![CDATA[{\"a\":1}]]></kvp>";
    sandbox.root().write("appdata/user_settings.xml", garbage);
    Settings store;
    EXPECT_THROW(store.load(), ulvo::ArchiveCorruptedException);
    EXPECT_FALSE(std::filesystem::exists(path));
    const std::vector<std::string> entries = folderEntries(sandbox / "appdata");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].rfind("user_settings.xml.corrupt-", 0), 0u);
    // Only the beginning of the new name is fixed, so the full name is taken from the folder
    // listing.
    const std::string kept = sandbox / ("appdata/" + entries[0]);
    EXPECT_EQ(testsupport::readBytes(kept), garbage);
    EXPECT_TRUE(contains(log.texts(), "<Error> :Unreadable file \"" + path + "\" kept as \"" + kept + "\""));

    // The next save starts a new file and leaves the kept one alone.
    store.setValueForKey("b", Variant(2));
    store.save();
    EXPECT_TRUE(Settings(path).hasValue("b"));
    EXPECT_EQ(testsupport::readBytes(kept), garbage);
}

TEST_F(SettingsTest, SettingsTextThatIsNoJsonObjectLeavesTheStoreEmptyAndIsKeptAside)
{
    ulvo::testing::InstalledMemoryLog log;
    // Here the XML is well-formed and the JSON is not: the CDATA section ends at the last "]]>",
    // which leaves {"a":1,] as its text.
    const std::string content = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                "<settings><kvp><![CDATA[{\"a\":1,]]]></kvp></settings>";
    const std::string path = sandbox.root().write("appdata/user_settings.xml", content);
    Settings store;
    store.setValueForKey("before", Variant(1));
    // Unlike malformed XML, this does not throw. The earlier value is discarded as well, so the
    // store ends up empty and unmodified, and the file is moved aside with its content unchanged.
    store.load();
    EXPECT_TRUE(store.values().empty());
    EXPECT_FALSE(store.isModified());
    EXPECT_FALSE(std::filesystem::exists(path));
    const std::vector<std::string> entries = folderEntries(sandbox / "appdata");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(testsupport::readBytes(sandbox / ("appdata/" + entries[0])), content);
    EXPECT_TRUE(contains(log.texts(), "<Error> :Unreadable file \"" + path + "\""));
}

TEST_F(SettingsTest, BaseStoreKeepsNoLastFolders)
{
    Settings store;
    // Both calls throw a message naming the method, so a caller cannot mistake the missing support
    // for an empty folder.
    EXPECT_EQ(ulvo::testing::thrownMessage([&] { store.getLastFolder("setups"); }),
              "Settings::getLastFolder not implemented");
    EXPECT_EQ(ulvo::testing::thrownMessage([&] { store.setLastFolder("setups", "/tmp"); }),
              "Settings::setLastFolder not implemented");
}

TEST_F(SettingsTest, RecentFileListsAreNamedAndKeepTheirOwnFiles)
{
    const std::string projects = dataFile("recent_files.xml");
    const std::string logs = dataFile("recent_log_files.xml");
    {
        // Nothing is flushed or saved here, yet both lists must be in their files once the store
        // has left its scope.
        Settings store;
        store.addRecentFilesList("project", projects).add("/data/a.rproj");
        store.addRecentFilesList("log", logs).add("/data/run1.rlog");
    }
    Settings store;
    // A new store knows no lists until they are added by name; asking for one gives a null
    // pointer, and asking for an entry gives an empty string.
    EXPECT_EQ(store.recentFiles("project"), nullptr);
    EXPECT_EQ(store.recentFile("project", 0), "");
    ulvo::RecentFiles& list = store.addRecentFilesList("project", projects);
    // The reference returned by adding a list and the pointer found by name are the same object,
    // so changes through one are seen through the other.
    EXPECT_EQ(&list, store.recentFiles("project"));
    EXPECT_EQ(store.recentFile("project", 0), "/data/a.rproj");
    EXPECT_EQ(store.recentFile("project", 1), "");
    EXPECT_EQ(list.lastFile(), "/data/a.rproj");
    EXPECT_EQ(store.addRecentFilesList("log", logs).fileAt(0), "/data/run1.rlog");
    // This name was never added, and the answer is an empty string rather than an error.
    EXPECT_EQ(store.recentFile("setup", 0), "");
}

TEST_F(SettingsTest, UnreadableRecentFilesLeaveAnEmptyListAndAreKeptAside)
{
    ulvo::testing::InstalledMemoryLog log;
    const std::string path = sandbox.root().write("appdata/recent_files.xml", "<recent_files>");
    Settings store;
    // RecentFiles::load throws on such a file, but adding the list to a store does not: the error
    // is logged and the caller gets a usable empty list.
    ulvo::RecentFiles& list = store.addRecentFilesList("project", path);
    EXPECT_EQ(list.count(), 0u);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(contains(log.texts(), "<Error> :Could not read the recent files \"" + path + "\""));
}

} // namespace
