// The file "user_settings.xml": its layout, reading, writing, migration and failures.
#include "usersettings_fixture.h"

#include "dock_autohidegeometry.h"
#include "gaugestyle_tachostyle.h"
#include "ulvo_animtimer.h"
#include "ulvo_fs_folders.h"
#include "ulvo_storageerror.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace
{

std::string textWithPlaceholderReplaced(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that contains `from` is not
    // replaced again: with "@T@" and "/a@T@", "x@T@" becomes "x/a@T@" in one step. `from` must not
    // be empty, since it would then match at every position and the loop would not end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The line of xml.etree's walk for that element, split into its words.
std::vector<std::string> attributesInLayout(const std::vector<std::string>& lines, const std::string& path)
{
    for (const std::string& line : lines)
    {
        std::vector<std::string> words;
        std::size_t start = 0;
        // Splits at single spaces: "a/b x y" gives "a/b", "x" and "y". The last word has no space
        // behind it and is added after the loop, so even a line without spaces yields one word and
        // front() is valid.
        for (std::size_t end; (end = line.find(' ', start)) != std::string::npos; start = end + 1)
            words.push_back(line.substr(start, end - start));
        words.push_back(line.substr(start));
        if (words.front() == path)
            return {words.begin() + 1, words.end()};
    }
    // A marker instead of an empty list, because an element that exists without attributes already
    // returns an empty one.
    return {"absent"};
}

// The child elements of `path`, in document order.
std::vector<std::string> childrenInLayout(const std::vector<std::string>& lines, const std::string& path)
{
    std::vector<std::string> children;
    for (const std::string& line : lines)
    {
        const std::string element = line.substr(0, line.find(' '));
        // Keeps direct children only. For "user_settings", "user_settings/frame" passes,
        // "user_settings/frame/size" fails on its second slash, and "user_settings" itself fails
        // on its length. Comparing with the slash included keeps out elements whose names merely
        // begin alike.
        if (element.size() > path.size() + 1 && element.compare(0, path.size() + 1, path + "/") == 0 &&
            element.find('/', path.size() + 1) == std::string::npos)
            children.push_back(element.substr(path.size() + 1));
    }
    return children;
}

// The animation rate and auto-hide frames belong to the process: put them back afterwards.
class SavedAnimationRates
{
public:
    ~SavedAnimationRates()
    {
        ulvo::gui::wx::AnimTimer::setRate(m_rate);
        setAutoHideFrames(m_frames);
    }

private:
    // Both values are read when the object is constructed, so it has to be declared before a test
    // changes them.
    int m_rate = ulvo::gui::wx::AnimTimer::globalRate();
    unsigned m_frames = autoHideFrames();
};

} // namespace

TEST_F(UserSettingsTest, FirstRunWritesTheDocumentWrittenByHand)
{
    freshStore()->save();

    // The saved file must match the fixture byte for byte. The temporary and the documents folder
    // depend on the machine, so the fixture holds placeholders that are filled in before
    // comparing.
    const std::string expected = textWithPlaceholderReplaced(
        textWithPlaceholderReplaced(testsupport::readBytes(fixture("first_run_user_settings.xml")),
                                    "@TMPDIR@", sandbox / "tmp"),
        "@DOCUMENTS@", ulvo::toUtf8(ulvo::fs::documentsFolder(false)));
    EXPECT_EQ(testsupport::readBytes(settingsFile()), expected);
}

TEST_F(UserSettingsTest, ElementsAndAttributesComeInTheirFixedOrder)
{
    writeFile(settingsFile(), testsupport::readBytes(fixture("full_user_settings.xml")));
    auto store = freshStore();
    store->load();
    // Saving replaces the fixture's text under the same name, so the layout examined below is the
    // writer's own.
    store->save();

    const std::vector<std::string> layout = python("settings_layout.py", settingsFile());
    // A failed script run gives {"failed"}; stopping here keeps that from being compared as if it
    // were a layout.
    ASSERT_NE(layout, std::vector<std::string>{"failed"});
    // Comparing whole vectors checks names, order and that nothing extra appears, so an element
    // added to the file must also be added here, at the place where save writes it.
    EXPECT_EQ(
        childrenInLayout(layout, "user_settings"),
        (std::vector<std::string>{"kvp", "frame", "options", "theme", "folders", "script", "gauge_tacho",
                                  "setups", "logruns", "objselect", "actions", "quick_mode", "misc"}));
    EXPECT_EQ(childrenInLayout(layout, "user_settings/frame"), (std::vector<std::string>{"size", "pos"}));
    EXPECT_EQ(attributesInLayout(layout, "user_settings/frame"),
              (std::vector<std::string>{"maximized", "display_index"}));
    EXPECT_EQ(attributesInLayout(layout, "user_settings/options"),
              (std::vector<std::string>{"balloon_tips_enabled",
                                        "show_start_page",
                                        "open_last_file_at_startup",
                                        "lazy_tab_loading",
                                        "auto_zoom_to_main_layer",
                                        "text_contrast_auto",
                                        "grid_selection_opacity",
                                        "grid_colour_mode",
                                        "range_mode",
                                        "auto_size_grids",
                                        "auto_stretch_grid_axes",
                                        "enable_link_selection",
                                        "smooth_video_playback",
                                        "ui_fps",
                                        "autohide_frames",
                                        "loading_layer_enabled",
                                        "playback_rate",
                                        "playback_loop",
                                        "playback_range",
                                        "log_filename_format",
                                        "log_file_prompt_after_download",
                                        "log_file_counter",
                                        "erase_log_mode",
                                        "ethernet_toaster_mode"}));
    EXPECT_EQ(childrenInLayout(layout, "user_settings/theme"),
              (std::vector<std::string>{"system", "dark", "print"}));
    EXPECT_EQ(childrenInLayout(layout, "user_settings/folders"),
              (std::vector<std::string>{"log_root",
                                        "last_log",
                                        "last_project",
                                        "last_settings",
                                        "last_setups",
                                        "last_user_views",
                                        "last_icons",
                                        "last_templates",
                                        "last_kml",
                                        "last_csv",
                                        "last_math",
                                        "last_image_export",
                                        "tmp_dir",
                                        "last_logos",
                                        "last_xy_image",
                                        "last_dbc_folder",
                                        "last_cts_folder",
                                        "last_a2l_folder",
                                        "last_track_import",
                                        "last_firmware_folder",
                                        "last_video_open_folder",
                                        "last_video_save_folder",
                                        "last_setup_report_folder",
                                        "last_palette_folder",
                                        "last_can_transmit_setups_folder",
                                        "import_templates_folder",
                                        "export_templates_folder",
                                        "calibration_folder",
                                        "last_engine_history_log_folder",
                                        "last_conv_folder"}));
    EXPECT_EQ(attributesInLayout(layout, "user_settings/quick_mode"),
              (std::vector<std::string>{"enabled", "download_replace", "whoe_select_dialog"}));
    EXPECT_EQ(childrenInLayout(layout, "user_settings/misc"),
              (std::vector<std::string>{"import_log_options", "export_log_options"}));
    EXPECT_EQ(attributesInLayout(layout, "user_settings/misc"),
              (std::vector<std::string>{"can_ids_16_32", "can_ids_decimal", "enable_file_activation",
                                        "dont_show_tempdir_problems", "enable_peak_data",
                                        "lap_beacon_range_m", "lap_beacon_time_window_s"}));
}

TEST_F(UserSettingsTest, LoadThenSaveGivesTheSameFileThemeAndTachoIncluded)
{
    const std::string full = testsupport::readBytes(fixture("full_user_settings.xml"));
    writeFile(settingsFile(), full);
    auto store = freshStore();
    store->load();
    // Loading fills many fields, but it must not count as a change by the user.
    EXPECT_FALSE(store->isModified());
    // The byte comparison below shows that the text survives the round trip; these samples show
    // that it also arrives in the right fields.
    EXPECT_EQ(store->frameWidth, 1600);
    EXPECT_EQ(store->rangeMode, RangeModeUser);
    EXPECT_EQ(store->folders[ConvFolderSlot], "/data/f31");
    EXPECT_EQ(store->tempFolder(), "/data/tmp");
    EXPECT_EQ(store->gaugeTacho().integer(ryn::TachoInteger::MajorTicks), 6);
    EXPECT_FALSE(store->gaugeTacho().colourProperty(ryn::TachoColour::Tick).isLinked());

    // Saved under a second name, so that the input file left in place cannot satisfy the
    // comparison.
    store->save(dataFile("again.xml"));
    EXPECT_EQ(testsupport::readBytes(dataFile("again.xml")), full);
    EXPECT_FALSE(UserSettings::migrated());
}

TEST_F(UserSettingsTest, ValuesReadFromTheFileKeepToTheirRanges)
{
    struct Case
    {
        std::string attributes;
        double opacity;
        int rate;
        unsigned frames;
        EraseLogMode erase;
        ulvo::YesNoDefault autoSize;
    };
    // Numbers out of range go to the nearest limit: opacity 7 to 1.0 and -1 to 0.1, ui_fps 5000 to
    // 1000, autohide_frames 100 to 64. A ui_fps of 0 leaves the rate at 24, and an opacity of
    // "nan" gives 0.75. An unknown erase mode means always ask. For auto_size_grids a missing
    // attribute means yes, but an unknown word means the default value.
    const Case cases[] = {
        {R"(grid_selection_opacity="0.5" ui_fps="30" autohide_frames="5" erase_log_mode="always erase")", 0.5,
         30, 5, EraseLogAlwaysErase, ulvo::YesNoDefaultYes},
        {R"(grid_selection_opacity="7" ui_fps="5000" autohide_frames="100" erase_log_mode="Sometimes")", 1.0,
         1000, 64, EraseLogAlwaysAsk, ulvo::YesNoDefaultYes},
        {R"(grid_selection_opacity="-1" ui_fps="0" autohide_frames="0" auto_size_grids="NO")", 0.1, 24, 0,
         EraseLogAlwaysAsk, ulvo::YesNoDefaultNo},
        {R"(grid_selection_opacity="nan" auto_size_grids="perhaps")", 0.75, 24, 1, EraseLogAlwaysAsk,
         ulvo::YesNoDefaultDefault},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        // Declared before the setters below and destroyed at the end of each turn, so no case
        // hands its rates on to the next.
        const SavedAnimationRates rates;
        // Known start values: the last case names neither attribute and must find 24 and 1
        // unchanged.
        ulvo::gui::wx::AnimTimer::setRate(24);
        setAutoHideFrames(1);
        writeFile(settingsFile(), "<user_settings><theme/><options " + c.attributes + "/></user_settings>");
        auto store = freshStore();
        store->load();
        EXPECT_DOUBLE_EQ(store->gridSelectionOpacity, c.opacity);
        EXPECT_EQ(ulvo::gui::wx::AnimTimer::globalRate(), c.rate);
        EXPECT_EQ(autoHideFrames(), c.frames);
        EXPECT_EQ(store->eraseLogMode, c.erase);
        EXPECT_EQ(store->autoSizeGrids, c.autoSize);
    }
}

TEST_F(UserSettingsTest, MiscellaneousValuesSeedTheirKeys)
{
    writeFile(settingsFile(), R"(<user_settings><theme/>
        <misc can_ids_decimal="1"><import_log_options>plain text</import_log_options></misc></user_settings>)");
    auto store = freshStore();
    store->load();
    // The attribute and its key have opposite senses: can_ids_decimal="1" makes app/hex_can_ids
    // false. enable_peak_data is missing from this file, and its key is seeded with true.
    EXPECT_EQ(store->valueForKey("app/hex_can_ids", ulvo::Variant()), ulvo::Variant(false));
    EXPECT_EQ(store->valueForKey("Logs/enablePeakData", ulvo::Variant()), ulvo::Variant(true));
    EXPECT_EQ(store->importLogOptions, "plain text");

    writeFile(settingsFile(), R"(<user_settings><theme/><misc enable_peak_data="0"/></user_settings>)");
    // The same store loads again, so earlier values must not linger: the missing option text
    // becomes empty instead of staying "plain text", and the key seeded with true turns false.
    store->load();
    EXPECT_EQ(store->importLogOptions, "");
    EXPECT_EQ(store->valueForKey("Logs/enablePeakData", ulvo::Variant()), ulvo::Variant(false));
}

// The keys of the user's tacho defaults that hold a value of their own.
std::vector<std::string> ownTachoValues(UserSettings& store)
{
    std::vector<std::string> own;
    for (int i = 0; i < ryn::TachoStyle::kPropertyCount; ++i)
    {
        // A linked property takes its value from the style it follows, so only unlinked ones
        // belong to the user. The names come out in property order.
        if (!store.gaugeTacho().propertyAt(i).isLinked())
            own.push_back(store.gaugeTacho().propertyAt(i).name().utf8_string());
    }
    return own;
}

TEST_F(UserSettingsTest, TheUsersTachoDefaultsHoldWhatTheFileStoresAndFollowTheFactoryInTheRest)
{
    auto store = freshStore();
    // This reference is used across the loads below, so load has to refill the style in place;
    // replacing the object would leave the reference dangling.
    ryn::TachoStyle& user = store->gaugeTacho();
    EXPECT_TRUE(ownTachoValues(*store).empty());
    // A value of the user's own that the next file does not contain. The load has to drop it, so
    // that MajorTicks reads the factory's 11 afterwards and not 4.
    user.integerProperty(ryn::TachoInteger::MajorTicks).setTypedValue(4);

    writeFile(settingsFile(), R"(<user_settings><theme/>
        <gauge_tacho><style><tick_opacity value="0.5"/></style></gauge_tacho></user_settings>)");
    store->load();
    EXPECT_EQ(ownTachoValues(*store), std::vector<std::string>{"tick_opacity"});
    EXPECT_EQ(user.real(ryn::TachoReal::TickOpacity), 0.5);
    EXPECT_EQ(user.integer(ryn::TachoInteger::MajorTicks), 11);

    // A file without them: every setting follows the factory style again.
    store->factoryTacho().realProperty(ryn::TachoReal::TickOpacity).setTypedValue(0.6);
    // Without a gauge_tacho element the stored 0.5 disappears, and the opacity read is the 0.6
    // just given to the factory style.
    writeFile(settingsFile(), R"(<user_settings><theme/></user_settings>)");
    store->load();
    EXPECT_TRUE(ownTachoValues(*store).empty());
    EXPECT_EQ(user.real(ryn::TachoReal::TickOpacity), 0.6);

    // A gauge's style follows the user's defaults, and through them the theme's colours.
    const std::unique_ptr<ryn::TachoStyle> gauge = store->tachoStyleForRenderer();
    // Set after the gauge's style was created, so the 6 can only arrive through the link and not
    // through a copy made at creation.
    user.integerProperty(ryn::TachoInteger::MajorTicks).setTypedValue(6);
    EXPECT_EQ(gauge->integer(ryn::TachoInteger::MajorTicks), 6);
    // The factory style refers to its colours and gradients by name, which is what lets a theme's
    // colour pass through the user's defaults to the gauge.
    ulvo::String reference;
    store->factoryTacho().colourMember(ryn::TachoColour::Background).getReferenceText(reference);
    EXPECT_EQ(reference, "Preferences/TachoBackground");
    store->factoryTacho().gradientMember(ryn::TachoGradient::BezelInner).referenceText(reference);
    EXPECT_EQ(reference, "Preferences/TachoBezelInner");
    const ulvo::gui::wx::SmartColour* background = store->themes.data()[0].colours.colour(L"TachoBackground");
    ASSERT_NE(background, nullptr);
    EXPECT_TRUE(gauge->colour(ryn::TachoColour::Background).colour() == background->colour());
}

TEST_F(UserSettingsTest, AnOlderFileIsBackedUpOncePerRunUnderTheFirstFreeNumber)
{
    // The migration record belongs to the process: each run is a child of its own.
    const auto migrateRun = [&](bool withBackupOne)
    {
        // The checks run inside the child, where the migration record lives, and only the exit
        // status comes back.
        return inChildProcess(
            [&]
            {
                // Both runs use the same folder, so the first run's backups have to go before the
                // second run counts entries.
                std::filesystem::remove_all(dataFile("backup"));
                std::filesystem::create_directories(dataFile("backup"));
                if (withBackupOne)
                    writeFile(dataFile("backup/user_settings (1).xml"), "kept");
                // Backups older than 60 days go when the next one is made.
                writeFile(dataFile("backup/user_settings (7).xml"), "old");
                // Set back 61 days, just past the limit, so the file must be gone when the entries
                // are counted.
                std::filesystem::last_write_time(dataFile("backup/user_settings (7).xml"),
                                                 std::filesystem::file_time_type::clock::now() -
                                                     std::chrono::hours(24 * 61));
                writeFile(settingsFile(), R"(<user_settings><options show_start_page="0"/></user_settings>)");
                auto store = freshStore();
                store->load();
                const std::string first = ulvo::toUtf8(UserSettings::migrationBackupPath());
                const bool read = !store->showStartPage;
                // Another file in the old layout, now with the other value. A second backup would
                // show in the path or in the number of entries.
                writeFile(settingsFile(), R"(<user_settings><options show_start_page="1"/></user_settings>)");
                store->load();
                // With backup (1) already there the folder must hold (1) and (2), otherwise only
                // (1). The expired (7) counts in neither case.
                const bool onceOnly =
                    ulvo::toUtf8(UserSettings::migrationBackupPath()) == first &&
                    std::distance(std::filesystem::directory_iterator(dataFile("backup")),
                                  std::filesystem::directory_iterator()) == (withBackupOne ? 2 : 1);
                const std::string expected =
                    dataFile(withBackupOne ? "backup/user_settings (2).xml" : "backup/user_settings (1).xml");
                // The settings file says "1" by now, so finding "0" in the copy proves that it was
                // taken at the first load and not overwritten by the second.
                const bool copied = first == expected && testsupport::readBytes(first).find(
                                                             "show_start_page=\"0\"") != std::string::npos;
                // The conditional binds more loosely than &&, so 0 is returned only if all four
                // conditions hold.
                return UserSettings::migrated() && read && copied && onceOnly ? 0 : 1;
            });
    };
    EXPECT_EQ(migrateRun(false), 0);
    EXPECT_EQ(migrateRun(true), 0);
}

TEST_F(UserSettingsTest, AnUnreadableFileIsKeptAsideAndTheUserTold)
{
    writeFile(settingsFile(), "<user_settings><options show_start_page=");
    auto store = freshStore();
    // The damage is reported by an exception, yet the store stays usable with its default of
    // showing the start page. The file is moved rather than copied, so its usual name is free
    // afterwards.
    EXPECT_THROW(store->load(), ulvo::ArchiveCorruptedException);
    EXPECT_TRUE(store->showStartPage);
    EXPECT_FALSE(std::filesystem::exists(settingsFile()));
    std::vector<std::string> kept;
    // rfind limited to position 0 tests for a prefix. The rest of the name is not fixed, so the
    // folder has to be searched.
    for (const auto& entry : std::filesystem::directory_iterator(sandbox / "appdata"))
        if (entry.path().filename().string().rfind("user_settings.xml.corrupt-", 0) == 0)
            kept.push_back(entry.path().string());
    // An assertion that stops the test, because kept[0] is read straight after it.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(testsupport::readBytes(kept[0]), "<user_settings><options show_start_page=");
    EXPECT_NE(ulvo::toUtf8(store->keptAsideNotice()).find(kept[0]), std::string::npos);

    // The next start finds no file and keeps its defaults quietly.
    auto next = freshStore();
    // The notice belongs to the store whose load moved the file; a load that finds no file neither
    // throws nor sets one.
    next->load();
    EXPECT_TRUE(next->keptAsideNotice().empty());
}

TEST_F(UserSettingsTest, ASaveThatCannotBeWrittenLeavesTheOldFileAndTheModifiedMark)
{
    auto store = freshStore();
    store->save();
    const std::string old = testsupport::readBytes(settingsFile());
    // A child process, so that the lowered size limit and the ignored signal end with it while the
    // parent can still read the files.
    const int status = inChildProcess(
        [&]
        {
            // At 200000 characters the document exceeds the 65536 bytes allowed below, so the
            // write is bound to fail.
            store->setValueForKey("big", ulvo::Variant(ulvo::String(std::string(200000, 'x'))));
            // A file size limit fails the write itself, whoever runs the test.
            std::signal(SIGXFSZ, SIG_IGN);
            // With SIGXFSZ ignored, a write beyond the limit returns an error instead of ending
            // the process. Reading the limits first means that only the soft one changes and the
            // hard one is passed back as it was.
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 65536;
            setrlimit(RLIMIT_FSIZE, &limit);
            try
            {
                store->save();
            }
            catch (const std::exception&)
            {
                // The status tells the failures apart: 1 if save did not throw, 2 if it threw but
                // the store no longer counts as modified.
                return store->isModified() ? 0 : 2;
            }
            return 1;
        });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(testsupport::readBytes(settingsFile()), old);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(sandbox / "appdata"))
        names.push_back(entry.path().filename().string());
    // No name with a leading dot may be left beside the settings, so a failed save has to clear
    // away any such file of its own.
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n[0] == '.'; }), 0);
}
