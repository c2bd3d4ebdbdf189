// The store's values: keys, snapshots, folders, recent files, the temporary folder and colours.
#include "usersettings_fixture.h"

#include "ulvo_exception.h"
#include "ulvo_fs_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Goes through ulvo::String so that the variant holds text, the type the stored values are
// compared as.
ulvo::Variant textVariant(const char* value)
{
    return ulvo::Variant(ulvo::String(value));
}

} // namespace

TEST_F(UserSettingsTest, KeysSetBeforeALoadKeepTheirValuesAndTheFileAddsTheOthers)
{
    writeFile(settingsFile(), R"(<user_settings><kvp><![CDATA[{"a":"file","b":"file","n":-4}]]></kvp><theme/>
        </user_settings>)");
    auto store = freshStore();
    // The file has this key too, with the value "file". The value set in memory wins, while "b"
    // and "n" are missing from memory and so come from the file.
    store->setValueForKey("a", textVariant("memory"));
    store->load();
    EXPECT_EQ(store->valueForKey("a", ulvo::Variant()), textVariant("memory"));
    EXPECT_EQ(store->valueForKey("b", ulvo::Variant()), textVariant("file"));
    EXPECT_EQ(store->valueForKey("n", ulvo::Variant()).toInt(), -4);
    // Setting "a" had marked the store, and its value still differs from the file's, yet the load
    // leaves neither a mark nor a pending change.
    EXPECT_FALSE(store->isModified());
    EXPECT_TRUE(store->changes().empty());

    // A text that is no JSON object changes nothing.
    writeFile(settingsFile(), R"(<user_settings><kvp><![CDATA[[1,2]]]></kvp><theme/></user_settings>)");
    // The list [1,2] is valid JSON but has no keys. The second load therefore keeps "b" from the
    // first one instead of emptying the keys.
    store->load();
    EXPECT_EQ(store->valueForKey("b", ulvo::Variant()), textVariant("file"));
}

TEST_F(UserSettingsTest, SettingAStoredValueAgainChangesNothing)
{
    auto store = freshStore();
    EXPECT_TRUE(store->setValueForKey("k", textVariant("v")));
    store->save();
    EXPECT_FALSE(store->isModified());
    // The result tells whether anything changed. An equal value answers false and leaves the mark
    // clear, so it gives no reason to save again.
    EXPECT_FALSE(store->setValueForKey("k", textVariant("v")));
    EXPECT_FALSE(store->isModified());
    // An empty variant removes the key, and that counts as a change.
    EXPECT_TRUE(store->setValueForKey("k", ulvo::Variant()));
    EXPECT_FALSE(store->hasValue("k"));
}

TEST_F(UserSettingsTest, ARestoredSnapshotReplacesKeysAndMembersButNotTheModifiedMark)
{
    auto store = freshStore();
    store->setValueForKey("kept", textVariant("before"));
    store->playbackRate = 2.5;
    store->folders[KmlFolderSlot] = "/data/kml";
    // Saving first means the snapshot is taken from an unmodified store, so the mark seen after
    // the restore can't have come out of the snapshot.
    store->save();
    const ulvo::RCPtr<SettingsMemento> snapshot = store->createMemento();

    store->setValueForKey("kept", textVariant("after"));
    store->setValueForKey("added", textVariant("after"));
    store->playbackRate = 0.5;
    store->folders[KmlFolderSlot] = "/data/other";
    store->eraseLogMode = EraseLogAlwaysKeep;
    // The check after the restore would mean nothing if the mark weren't set here, hence an
    // assertion that ends the test.
    ASSERT_TRUE(store->isModified());
    store->restoreMemento(*snapshot);

    EXPECT_EQ(store->valueForKey("kept", ulvo::Variant()), textVariant("before"));
    // Keys are replaced, not merged: one added after the snapshot is gone after the restore.
    EXPECT_FALSE(store->hasValue("added"));
    EXPECT_DOUBLE_EQ(store->playbackRate, 2.5);
    EXPECT_EQ(store->folders[KmlFolderSlot], "/data/kml");
    // The test never set this mode before the snapshot, so the restore brings back the default.
    EXPECT_EQ(store->eraseLogMode, EraseLogAlwaysAsk);
    EXPECT_TRUE(store->isModified());
    EXPECT_FALSE(UserSettings::migrated());
}

TEST_F(UserSettingsTest, FolderGettersFillTheirDefaultOnceAndMarkTheStore)
{
    auto store = freshStore();
    // With no folder set, the getter settles on the default, sees that the directory exists and
    // keeps the path in the store. A mere read can therefore mark the store and put the path into
    // the next saved file.
    const ulvo::String logs = store->logFolder();
    EXPECT_EQ(logs, ulvo::fs::userFolderPath("logs", false));
    EXPECT_TRUE(std::filesystem::is_directory(ulvo::toUtf8(logs)));
    EXPECT_TRUE(store->isModified());
    EXPECT_EQ(store->trackImportFolder(), ulvo::fs::documentsFolder(false));
    store->save();
    EXPECT_NE(testsupport::readBytes(settingsFile()).find("<last_log path=\"" + ulvo::toUtf8(logs) + "\"/>"),
              std::string::npos);

    store->setKmlFolder("/data/kml");
    EXPECT_TRUE(store->isModified());
    EXPECT_EQ(store->kmlFolder(), "/data/kml");
}

TEST_F(UserSettingsTest, LastFoldersByKey)
{
    auto store = freshStore();
    // This key has no default, so the answer is empty until a folder is set.
    EXPECT_EQ(store->getLastFolder("ort"), "");
    EXPECT_EQ(store->getLastFolder("loggers"), ulvo::fs::userFolderPath("loggers", false));
    EXPECT_EQ(store->getLastFolder("generated_raw"), ulvo::fs::userFolderPath("setups/generated", false));
    // Unlike logFolder, asking for these defaults stores nothing: the path is worked out for the
    // answer, with no key written and no mark set.
    EXPECT_FALSE(store->hasValue("folders/loggers"));
    EXPECT_FALSE(store->isModified());
    EXPECT_EQ(store->getLastFolder("setups"), ulvo::fs::userFolderPath("setups", false));

    store->setLastFolder("ehl", "/data/ehl");
    store->setLastFolder("convert_descriptors", "/data/conv");
    // Some names lead to a slot in the folders array, others to a key under "folders/", as the
    // next two checks show. Callers use the same pair of functions for both.
    EXPECT_EQ(store->folders[EngineHistoryLogFolderSlot], "/data/ehl");
    EXPECT_EQ(store->getLastFolder("convert_descriptors"), "/data/conv");
    EXPECT_EQ(store->valueForKey("folders/convert_descriptors", ulvo::Variant()), textVariant("/data/conv"));

    // Names are matched with their case, so "Setups" is unknown although "setups" works. The
    // temporary folder can't be set this way either; it has its own setter, which also runs the
    // check.
    EXPECT_THROW(store->getLastFolder("Setups"), ulvo::Exception);
    EXPECT_THROW(store->setLastFolder("tmp", "/x"), ulvo::Exception);
}

TEST_F(UserSettingsTest, CanIdentifierFormat)
{
    auto store = freshStore();
    std::uint8_t flags = 0xFF;
    store->getCanIdFormat(flags);
    // Only the two lowest bits are replaced. Hexadecimal sets them to 00, so 0xFF becomes 0xFC.
    // Decimal sets them to 10, so 0x05 (binary 101) becomes 0x06 (binary 110), with the third bit
    // kept.
    EXPECT_EQ(flags, 0xFC);
    // The key already holds true although the test never set it.
    EXPECT_EQ(store->valueForKey("app/hex_can_ids", ulvo::Variant()), ulvo::Variant(true));

    store->setHexCanIds(false);
    flags = 0x05;
    store->getCanIdFormat(flags);
    EXPECT_EQ(flags, 0x06);
}

TEST_F(UserSettingsTest, RecentFilesAreKeptMostRecentFirstInTheirOwnFiles)
{
    auto store = freshStore();
    ulvo::RecentFileList& projects = store->recentProjects();
    // The list holds ten entries, so the eleventh file pushes out p1.
    for (int i = 1; i <= 11; ++i)
        projects.add("/data/p" + ulvo::String(std::to_string(i)) + ".rynp");
    // Adding a known file moves it to the front without a second entry. The next line differs only
    // in case and counts as a new file, which pushes out p2, by then the oldest.
    projects.add("/data/p5.rynp");
    projects.add("/data/P5.rynp");
    store->recentLogs().add("/data/run & <1>.wnlog");
    // The scripts read the files from disk, so both lists have to be written out first.
    projects.flush();
    store->recentLogs().flush();

    std::vector<std::string> expected = {"last_file=/data/P5.rynp", "length=10", "item=/data/P5.rynp",
                                         "item=/data/p5.rynp"};
    // What is left after P5 and p5, newest first: 5 has moved to the front, and 1 and 2 have
    // dropped out.
    for (int i : {11, 10, 9, 8, 7, 6, 4, 3})
        expected.push_back("item=/data/p" + std::to_string(i) + ".rynp");
    EXPECT_EQ(python("recent_files.py", dataFile("recent_files.xml")), expected);
    EXPECT_EQ(python("recent_files.py", dataFile("recent_log_files.xml")),
              (std::vector<std::string>{"last_file=/data/run & <1>.wnlog", "length=1",
                                        "item=/data/run & <1>.wnlog"}));
    // Index 10 is one past the last of the ten entries and gives an empty name, not an error.
    EXPECT_EQ(projects.fileAt(10), "");

    // The next run finds the lists.
    auto next = freshStore();
    EXPECT_EQ(next->recentProjects().files(), projects.files());
    EXPECT_EQ(next->recentLogs().lastFile(), "/data/run & <1>.wnlog");
}

TEST_F(UserSettingsTest, TheTemporaryFolderIsReadUnderItsLockAndItsCheckReenablesWarnings)
{
    auto store = freshStore();
    // With nothing set, the folder comes from TMPDIR, which the fixture points into the sandbox.
    EXPECT_EQ(store->tempFolder(), ulvo::String(sandbox / "tmp"));
    store->dontShowTempDirProblems = true;
    // Static, so that the lambda can write to it without capturing anything.
    static ulvo::String checked;
    UserSettings::setTempFolderCheck([](const ulvo::String& folder) { checked = folder; });
    store->setTempFolderAndCheck("/data/tmp");
    // The check is shared by all stores in the process, so it is removed before another test can
    // set it off.
    UserSettings::setTempFolderCheck(nullptr);

    EXPECT_EQ(checked, "/data/tmp");
    EXPECT_FALSE(store->dontShowTempDirProblems);
    EXPECT_TRUE(store->isModified());
    ulvo::String seen;
    std::thread worker([&] { seen = store->tempFolder(); });
    // The join has to come before the read of "seen", which the worker writes. If this thread
    // still held the folder's lock, the worker would never finish.
    worker.join();
    EXPECT_EQ(seen, "/data/tmp");
}

TEST_F(UserSettingsTest, AColourFileReplacesOnlyTheThemesItHolds)
{
    writeFile(settingsFile(), R"(<user_settings><theme><system><colours><GridText value="#010101"/></colours>
        </system><print><colours><GridText value="#030303"/></colours></print></theme></user_settings>)");
    auto store = freshStore();
    store->load();
    writeFile(
        dataFile("c.ucs"),
        R"(<user_colours><system><colours><GridText value="#020202"/></colours></system><dark/></user_colours>)");
    // The colour file has system and an empty dark theme but no print theme. System therefore
    // changes from #010101 to #020202, while print keeps the #030303 loaded from the settings.
    store->loadColours(dataFile("c.ucs"));
    EXPECT_FALSE(store->isModified());

    store->saveColours(dataFile("out.ucs"));
    // All three themes are written, each with both groups, even where a group is empty as in dark.
    const std::vector<std::string> layout = python("settings_layout.py", dataFile("out.ucs"));
    EXPECT_EQ(layout, (std::vector<std::string>{
                          "user_colours", "user_colours/system", "user_colours/system/colours",
                          "user_colours/system/colours/GridText value", "user_colours/system/gradients",
                          "user_colours/dark", "user_colours/dark/colours", "user_colours/dark/gradients",
                          "user_colours/print", "user_colours/print/colours",
                          "user_colours/print/colours/GridText value", "user_colours/print/gradients"}));
    const std::string bytes = testsupport::readBytes(dataFile("out.ucs"));
    EXPECT_NE(bytes.find("#020202"), std::string::npos);
    EXPECT_NE(bytes.find("#030303"), std::string::npos);
}

TEST_F(UserSettingsTest, TheThemePreferenceLivesInItsOwnFile)
{
    UserSettings::setDarkThemePreference(false);
    ulvo::Settings theme(UserSettings::themeFilePath());
    // The fallback is true, the opposite of what was stored, so a missing key would fail here
    // instead of passing by chance.
    EXPECT_EQ(theme.valueForKey("theme/dark", ulvo::Variant(true)), ulvo::Variant(false));
    EXPECT_EQ(UserSettings::themeFilePath(), ulvo::String(dataFile("theme.xml")));
}

TEST_F(UserSettingsTest, OptionTextsSurviveAnyCharacters)
{
    auto store = freshStore();
    // The sequence ]]> ends a CDATA section, and the other characters have a meaning of their own
    // in XML. An XML reader also turns a raw line break or tab in an attribute into a space, so
    // each needs care when written.
    store->importLogOptions = "a]]>b <c> & \"d\"\n\te";
    store->exportLogOptions = "]]>";
    store->lastSetup = "x\"y<z>&";
    store->save();
    // A second store has only the file to go by, so the comparison can't pass on values still in
    // memory.
    auto next = freshStore();
    next->load();
    EXPECT_EQ(next->importLogOptions, store->importLogOptions);
    EXPECT_EQ(next->exportLogOptions, store->exportLogOptions);
    EXPECT_EQ(next->lastSetup, store->lastSetup);
}

TEST_F(UserSettingsTest, SaveAllAndLoadAllTakeTheRecentListsAlong)
{
    auto store = freshStore();
    store->recentSetups().add("/data/a.rynsetup");
    store->showStartPage = false;
    store->saveAll();
    EXPECT_NE(testsupport::readBytes(settingsFile()).find("show_start_page=\"0\""), std::string::npos);

    // Another run changed the files meanwhile.
    auto other = freshStore();
    // The new store has already read a.rynsetup from disk, so its saved list holds both files with
    // b first.
    other->recentSetups().add("/data/b.rynsetup");
    other->recentCanTransmit().add("/data/c.rctx");
    other->showStartPage = true;
    other->saveAll();

    store->loadAll();
    // The first store had false here and had never seen the other files. Loading replaces its
    // member and rereads its lists, including one it never used.
    EXPECT_TRUE(store->showStartPage);
    EXPECT_EQ(store->recentSetups().files(),
              (std::vector<ulvo::String>{"/data/b.rynsetup", "/data/a.rynsetup"}));
    EXPECT_EQ(store->recentCanTransmit().lastFile(), "/data/c.rctx");
    EXPECT_EQ(ulvo::Settings::defaultPath(), ulvo::String(settingsFile()));
}
