// The layout of "user_settings.xml", walked in one order for reading and writing.
#include "settings_usersettings.h"

#include "dock_autohidegeometry.h"
#include "gaugestyle_tachostyle.h"
#include "ulvo_animtimer.h"
#include "ulvo_archive.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <functional>

namespace
{

constexpr double kMinimumGridSelectionOpacity = 0.1;
constexpr double kMaximumGridSelectionOpacity = 1.0;

// Runs `body` inside the named child; a child absent on reading runs nothing.
void inUserSettingsChild(ulvo::Archive& archive, const wchar_t* name, const std::function<void()>& body)
{
    // Made before the child is entered, so that the archive leaves it at the end of the scope even
    // when the body throws. Nested calls rely on this: after an inner child the next value belongs
    // to the outer one again.
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (archive.enterChild(name))
        body();
}

bool sameChoiceName(const ulvo::String& a, const ulvo::String& b)
{
    const std::wstring left = a.wc_str();
    const std::wstring right = b.wc_str();
    // The sizes are compared first because std::equal takes its length from the left text alone
    // and would run past the end of a shorter right one. "Gradient" and "gradient" match;
    // "Gradient" and "Grad" fail on size.
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(),
                      [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

// A choice by its name, any case; the fallback for a name that is no choice.
template<class E>
E choiceNamed(const ulvo::String& name)
{
    // The labels are searched in table order and the first match wins, so two labels that differ
    // in case alone could not be told apart.
    const ulvo::EnumLabelTable<E>& table = ulvo::EnumLabelTable<E>::instance();
    for (const auto& [label, value] : table.labelEntries())
    {
        if (sameChoiceName(label, name))
            return value;
    }
    return table.fallback();
}

// Enumerations are their choice names in text, their numbers in typed archives.
template<class E>
void serializeChoice(ulvo::Archive& archive, const wchar_t* name, E& choice)
{
    const ulvo::EnumLabelTable<E>& table = ulvo::EnumLabelTable<E>::instance();
    // The same call reads or writes, depending on the archive. The local starts with the present
    // choice, which is what gets written; the member is assigned when loading and a value was
    // found, and is otherwise left as it is.
    if (archive.isTyped())
    {
        int number = static_cast<int>(choice);
        // A number without a label is no member of the enumeration, so the fallback replaces it.
        // Without this test a damaged file could put a value into the member that no switch
        // expects.
        if (archive.namedValue(name, number) && archive.isLoading())
            choice = table.label(static_cast<E>(number)).empty() ? table.fallback() : static_cast<E>(number);
        return;
    }
    // The label takes the place of the number here, so renaming one makes files written with the
    // old label read as the fallback.
    ulvo::String text = table.label(choice);
    if (archive.namedValue(name, text) && archive.isLoading())
        choice = choiceNamed<E>(text);
}

double clampedOpacity(double value)
{
    // Tested before clamping because comparisons with NaN are false and std::clamp would hand it
    // back. Infinity also gives 0.75, the member's default, and not the nearer limit. Finite
    // values are clamped: 0.05 becomes 0.1 and 3.0 becomes 1.0.
    if (!std::isfinite(value))
        return 0.75;
    return std::clamp(value, kMinimumGridSelectionOpacity, kMaximumGridSelectionOpacity);
}

// The elements of the saved folder slots under "folders", in file order; tmp_dir has no slot.
struct FolderElement
{
    const wchar_t* name;
    // An int and not a FolderSlot, so that it can hold the marker below.
    int slot;
};

// Lies outside the slots, which run from 0 to 31, so it must be tested for before the number is
// used as an index.
constexpr int kTempFolderElement = -1;

// The names are the file format: a renamed one leaves the path in existing files unread. The order
// is that of the file and differs from the enumeration, so entries are found by their slot and not
// by position. Tracks, Ort and the log file name format have no entry; the last is saved under
// "options" instead. A new slot that should be saved needs a line here.
constexpr FolderElement kFolderElements[] = {
    {L"log_root", LogRootFolderSlot},
    {L"last_log", LogFolderSlot},
    {L"last_project", ProjectFolderSlot},
    {L"last_settings", SettingsFolderSlot},
    {L"last_setups", SetupsFolderSlot},
    {L"last_user_views", UserViewsFolderSlot},
    {L"last_icons", IconsFolderSlot},
    {L"last_templates", TemplatesFolderSlot},
    {L"last_kml", KmlFolderSlot},
    {L"last_csv", CsvFolderSlot},
    {L"last_math", MathsFolderSlot},
    {L"last_image_export", ImageExportFolderSlot},
    {L"tmp_dir", kTempFolderElement},
    {L"last_logos", LogosFolderSlot},
    {L"last_xy_image", XyImageFolderSlot},
    {L"last_dbc_folder", DbcFolderSlot},
    {L"last_cts_folder", CtsFolderSlot},
    {L"last_a2l_folder", A2lFolderSlot},
    {L"last_track_import", TrackImportFolderSlot},
    {L"last_firmware_folder", FirmwareFolderSlot},
    {L"last_video_open_folder", VideoOpenFolderSlot},
    {L"last_video_save_folder", VideoSaveFolderSlot},
    {L"last_setup_report_folder", SetupReportFolderSlot},
    {L"last_palette_folder", PaletteFolderSlot},
    {L"last_can_transmit_setups_folder", CanTransmitSetupsFolderSlot},
    {L"import_templates_folder", ImportTemplatesFolderSlot},
    {L"export_templates_folder", ExportTemplatesFolderSlot},
    {L"calibration_folder", CalibrationFolderSlot},
    {L"last_engine_history_log_folder", EngineHistoryLogFolderSlot},
    {L"last_conv_folder", ConvFolderSlot},
};

} // namespace

// The result is a literal and stays valid for the whole run. TracksFolderSlot, for example, is not
// in the table and gives the empty text, so callers test for that and not for null.
const wchar_t* UserSettings::folderElement(FolderSlot slot)
{
    for (const FolderElement& element : kFolderElements)
    {
        if (element.slot == slot)
            return element.name;
    }
    return L"";
}

// Runs in both directions: each helper below names its values once, and the archive decides
// whether they are read or written. When the root element is absent on reading, the store is left
// untouched and nothing is broadcast.
void UserSettings::serialize(ulvo::Archive& archive)
{
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (!archive.enterChild(L"user_settings"))
        return;
    // Must come first: serializeMisc later asks whether certain keys exist and fills in those that
    // do not. Run the other way round, it would judge by the keys held before this load.
    serializeValues(archive);
    serializeFrame(archive);
    serializeOptions(archive);
    serializeTheme(archive);
    serializeFolders(archive);
    serializeScript(archive);
    serializeTacho(archive);
    serializeGroups(archive);
    serializeMisc(archive);
    // Sent once all sections are read, so that listeners do not meet a half-loaded store. Saving
    // and createMemento() pass here without a broadcast.
    if (archive.isLoading())
        ulvo::gui::wx::SettingsChangedEvent::broadcastDeferred();
}

void UserSettings::serializeFrame(ulvo::Archive& archive)
{
    // Gives "frame" with the children "size" and "pos". Each is optional on reading, so a file
    // with just a position still keeps the present size.
    inUserSettingsChild(archive, L"frame",
                        [&]
                        {
                            inUserSettingsChild(archive, L"size",
                                                [&]
                                                {
                                                    archive.namedValue(L"width", frameWidth);
                                                    archive.namedValue(L"height", frameHeight);
                                                });
                            inUserSettingsChild(archive, L"pos",
                                                [&]
                                                {
                                                    archive.namedValue(L"x", frameX);
                                                    archive.namedValue(L"y", frameY);
                                                });
                            archive.namedValue(L"maximized", frameMaximized);
                            archive.namedValue(L"display_index", displayIndex);
                        });
}

void UserSettings::serializeOptions(ulvo::Archive& archive)
{
    inUserSettingsChild(archive, L"options",
                        [&]
                        {
                            archive.namedValue(L"balloon_tips_enabled", balloonTipsEnabled);
                            archive.namedValue(L"show_start_page", showStartPage);
                            archive.namedValue(L"open_last_file_at_startup", openLastFileAtStartup);
                            archive.namedValue(L"lazy_tab_loading", lazyTabLoading);
                            archive.namedValue(L"auto_zoom_to_main_layer", autoZoomToMainLayer);
                            archive.namedValue(L"text_contrast_auto", autoTextContrast);
                            // The range is enforced on the member as soon as it is read, so an
                            // opacity of 3.0 typed into the file is 1.0 before anything draws with
                            // it.
                            if (archive.namedValue(L"grid_selection_opacity", gridSelectionOpacity))
                                gridSelectionOpacity = clampedOpacity(gridSelectionOpacity);
                            serializeChoice(archive, L"grid_colour_mode", gridColourMode);
                            serializeChoice(archive, L"range_mode", rangeMode);
                            serializeChoice(archive, L"auto_size_grids", autoSizeGrids);
                            serializeChoice(archive, L"auto_stretch_grid_axes", autoStretchGridAxes);
                            archive.namedValue(L"enable_link_selection", linkSelection);
                            archive.namedValue(L"smooth_video_playback", smoothVideoPlayback);
                            // The rate lives in the animation timer and not in this store. The
                            // local takes the current rate for writing, and a rate read is handed
                            // back to the timer, where it holds for the whole program.
                            unsigned int rate =
                                static_cast<unsigned int>(ulvo::gui::wx::AnimTimer::globalRate());
                            // Limited while still unsigned: 4000000000 becomes 1000, whereas
                            // converting it to int first would give a negative rate.
                            if (archive.namedValue(L"ui_fps", rate) && archive.isLoading())
                                ulvo::gui::wx::AnimTimer::setRate(static_cast<int>(std::min(rate, 1000u)));
                            // Held outside the store like the rate above, and likewise limited on
                            // reading and not on writing.
                            unsigned int frames = autoHideFrames();
                            if (archive.namedValue(L"autohide_frames", frames) && archive.isLoading())
                                setAutoHideFrames(std::min(frames, kMaxAutoHideFrames));
                            archive.namedValue(L"loading_layer_enabled", loadingLayerEnabled);
                            archive.namedValue(L"playback_rate", playbackRate);
                            archive.namedValue(L"playback_loop", playbackLoop);
                            archive.namedValue(L"playback_range", playbackRange);
                            // The getter returns a reference into the folder slots, so reading
                            // fills slot 24 directly. This is the place where that slot is saved,
                            // as the folder table leaves it out.
                            archive.namedValue(L"log_filename_format", logFileNameFormat());
                            archive.namedValue(L"log_file_prompt_after_download", logFilePromptAfterDownload);
                            archive.namedValue(L"log_file_counter", logFileCounter);
                            serializeChoice(archive, L"erase_log_mode", eraseLogMode);
                            serializeChoice(archive, L"ethernet_toaster_mode", ethernetToasterMode);
                        });
}

// The missing element is noticed here, in the middle of reading, but the file is copied by
// load(path) after reading has ended. This function knows only the archive and not the path it
// came from.
void UserSettings::serializeTheme(ulvo::Archive& archive)
{
    // Files of older versions carry no theme colours; they are copied aside once read.
    if (archive.isLoading() && !archive.hasChild(L"theme"))
        markMigrated();
    // Without the element the body does not run and the three themes keep the colours they have.
    inUserSettingsChild(archive, L"theme", [&] { ryn::serializeThemes(archive, themes.data()); });
}

void UserSettings::serializeFolders(ulvo::Archive& archive)
{
    inUserSettingsChild(
        archive, L"folders",
        [&]
        {
            for (const FolderElement& element : kFolderElements)
            {
                // The marker is tested before indexing, since -1 would reach in front of the
                // array. A reference is taken so that reading writes straight into the slot or
                // into tmpDir.
                ulvo::String& path = element.slot == kTempFolderElement ? tmpDir : folders[element.slot];
                // Empty paths leave no element in the file. The test is limited to writing,
                // because on reading an empty slot is just what the file may fill.
                if (!archive.isLoading() && path.empty())
                    continue;
                inUserSettingsChild(archive, element.name, [&] { archive.namedValue(L"path", path); });
            }
        });
    // Reading may have replaced tmpDir, and worker threads see it through the locked copy. It
    // stands outside the child's body and so also runs when the file has no "folders".
    if (archive.isLoading())
        copyTempFolderUnderLock();
}

void UserSettings::serializeScript(ulvo::Archive& archive)
{
    inUserSettingsChild(archive, L"script",
                        [&]
                        {
                            // The list is stored as one text: "/a" and "/b" are written as "/a;/b"
                            // and split at the semicolon again on reading.
                            ulvo::String include = ulvo::String::join(scriptIncludeFolders, ";");
                            if (archive.namedValue(L"include", include) && archive.isLoading())
                            {
                                // Emptied first so that no folder of the previous list stays. This
                                // happens once a text was found; without one, the list the
                                // constructor made remains.
                                scriptIncludeFolders.clear();
                                ulvo::String::split(scriptIncludeFolders, include, L';');
                            }
                        });
}

void UserSettings::serializeTacho(ulvo::Archive& archive)
{
    // A file without the user's tacho defaults has them follow the factory style throughout.
    if (archive.isLoading() && !archive.hasChild(L"gauge_tacho"))
    {
        // Elsewhere an absent section leaves the values alone. Here the user's own tacho values
        // must go, or loading such a file over a changed store would keep settings the file does
        // not have.
        m_gaugeTacho->inheritAll();
        return;
    }
    inUserSettingsChild(archive, L"gauge_tacho", [&] { m_gaugeTacho->serialize(archive); });
}

// Five small sections, each its own child, so a file lacking one still has the others read and the
// members of the missing one keep their values.
void UserSettings::serializeGroups(ulvo::Archive& archive)
{
    inUserSettingsChild(archive, L"setups",
                        [&]
                        {
                            archive.namedValue(L"last_setup", lastSetup);
                            archive.namedValue(L"bitmask_auto_scale", bitmaskAutoScale);
                        });
    inUserSettingsChild(archive, L"logruns", [&] { archive.namedValue(L"logruns_erase", logRunsErase); });
    inUserSettingsChild(archive, L"objselect", [&] { archive.namedValue(L"sort", objectSelectionSort); });
    inUserSettingsChild(archive, L"actions",
                        [&] { archive.namedValue(L"open_log_dropdown_action", openLogDropdownAction); });
    inUserSettingsChild(archive, L"quick_mode",
                        [&]
                        {
                            archive.namedValue(L"enabled", quickModeEnabled);
                            archive.namedValue(L"download_replace", downloadReplace);
                            // The element name is part of the file format and has to stay exactly
                            // as spelled, or the choice in existing files is no longer found.
                            archive.namedValue(L"whoe_select_dialog", showModeSelectionDialog);
                        });
}

void UserSettings::serializeMisc(ulvo::Archive& archive)
{
    inUserSettingsChild(archive, L"misc",
                        [&]
                        {
                            archive.namedValue(L"can_ids_16_32", canIds1632);
                            archive.namedValue(L"can_ids_decimal", canIdsDecimal);
                            // A file without this key has its value derived from the decimal flag,
                            // which must therefore be read just before: decimal true stores
                            // hexadecimal false. A key that serializeValues has read wins over the
                            // flag. Afterwards getCanIdFormat finds the key and does not store its
                            // own default.
                            if (archive.isLoading() && !hasValue("app/hex_can_ids"))
                                mutableValues()["app/hex_can_ids"] = ulvo::Variant(!canIdsDecimal);
                            for (ulvo::String* options : {&importLogOptions, &exportLogOptions})
                            {
                                // The element is chosen by comparing addresses, so both texts can
                                // share the steps below.
                                const wchar_t* name = options == &importLogOptions ? L"import_log_options"
                                                                                   : L"export_log_options";
                                // Without this, text from before the load would survive an absent
                                // element, and the test for empty text further down would judge
                                // the old content and not the file's.
                                if (archive.isLoading())
                                    options->clear();
                                archive.serializeNamedCData(name, *options);
                                // Options may also stand in the file as ordinary text, which is
                                // tried when the CDATA form gave nothing. Writing uses CDATA
                                // alone, so such a file changes form with the next save.
                                if (archive.isLoading() && options->empty())
                                    archive.serializeNamedText(name, *options);
                            }
                            archive.namedValue(L"enable_file_activation", enableFileActivation);
                            archive.namedValue(L"dont_show_tempdir_problems", dontShowTempDirProblems);
                            // Takes the present value so that writing has something to store.
                            bool peakData = peakDataEnabled();
                            // Three cases on reading. The element, when there, overrides the key:
                            // key true and element false gives false. Without the element, an
                            // existing key stands. With neither, true is stored. When writing,
                            // both conditions fail and the key is not touched.
                            if (archive.namedValue(L"enable_peak_data", peakData) && archive.isLoading())
                                mutableValues()["Logs/enablePeakData"] = ulvo::Variant(peakData);
                            else if (archive.isLoading() && !hasValue("Logs/enablePeakData"))
                                mutableValues()["Logs/enablePeakData"] = ulvo::Variant(true);
                            archive.namedValue(L"lap_beacon_range_m", lapBeaconRangeM);
                            archive.namedValue(L"lap_beacon_time_window_s", lapBeaconTimeWindowS);
                        });
}
