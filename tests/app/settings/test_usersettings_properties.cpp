// The General and Folders property sets of the preferences dialog.
#include "usersettings_fixture.h"

#include "dock_autohidegeometry.h"
#include "ulvo_animtimer.h"
#include "ulvo_exception.h"
#include "ulvo_propertymodel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Keys come back in row order, so comparing the result with a list checks the order as well as the
// set: a missing, extra or moved property fails the test.
std::vector<std::string> propertyKeys(const ulvo::PropertyModel& model)
{
    std::vector<std::string> keys;
    for (int row = 0; row < model.rowCount(); ++row)
        keys.push_back(ulvo::toUtf8(model.propertyAt(model.index(row, 0))->name()));
    return keys;
}

// Compares names exactly and returns the first match. An unknown key throws, which fails the test
// with the key in its message instead of leaving the caller with a null property.
ulvo::Property& propertyNamed(const ulvo::PropertyModel& model, const std::string& key)
{
    for (int row = 0; row < model.rowCount(); ++row)
    {
        ulvo::Property* property = model.propertyAt(model.index(row, 0));
        if (ulvo::toUtf8(property->name()) == key)
            return *property;
    }
    throw std::runtime_error("no property " + key);
}

} // namespace

TEST_F(UserSettingsTest, GeneralPropertiesComeInPageOrderUnderTheirOwnKeys)
{
    auto store = freshStore();
    ulvo::PropertyModel model;
    store->defineGeneralProperties(model);
    EXPECT_EQ(propertyKeys(model),
              (std::vector<std::string>{
                  "balloon_tips_enabled",       "loading_layer_enabled",   "ui_update_rate",
                  "autohide_anim_frames",       "show_start_page",         "open_last_file_at_startup",
                  "lazy_tab_loading",           "auto_zoom_to_main_layer", "enable_file_activation",
                  "dont_show_tempdir_problems", "erase_log_mode",          "enable_peak_data",
                  "auto_text_contrast",         "grid_selection_opacity",  "auto_size_grids",
                  "auto_stretch_grid_axes",     "link_selection",          "range_mode",
                  "grid_colour_mode",           "ethernet_toaster_mode",   "ethernet_firewall_notification",
                  "smooth_video_playback"}));
    EXPECT_EQ(propertyNamed(model, "show_start_page").label(), "Show \"Quick Start\" at Startup");

    // Properties take their values as text: "0" clears a flag, and an enumeration is set by its
    // shown name, so "Auto" becomes RangeModeAuto. The store's member holds the new value straight
    // after the call.
    propertyNamed(model, "auto_text_contrast").setValue("0");
    propertyNamed(model, "link_selection").setValue("0");
    propertyNamed(model, "range_mode").setValue("Auto");
    EXPECT_FALSE(store->autoTextContrast);
    EXPECT_FALSE(store->linkSelection);
    EXPECT_EQ(store->rangeMode, RangeModeAuto);
    EXPECT_EQ(propertyNamed(model, "erase_log_mode").valueText(), "Always Ask");
    // Members change without the modified mark: the dialog saves.
    EXPECT_FALSE(store->isModified());
}

TEST_F(UserSettingsTest, GeneralPropertiesKeepToTheirRanges)
{
    // The update rate and the frame count belong to the process, not to the store, and two of the
    // properties below change them. Their values are kept here to be put back at the end.
    const int rate = ulvo::gui::wx::AnimTimer::globalRate();
    const unsigned frames = autoHideFrames();
    auto store = freshStore();
    ulvo::PropertyModel model;
    store->defineGeneralProperties(model);

    // Rows run in order on one model, so each starts from what the previous row for its key left.
    // Too large a value ends at the upper limit (2000 gives 1000, 100 gives 64, 3 gives 1), an
    // opacity of 0.01 is raised to 0.1, and 0.456 is rounded to 0.46. Zero frames is a valid
    // setting.
    const struct
    {
        const char* key;
        const char* text;
        const char* shown;
    } cases[] = {
        {"ui_update_rate", "30", "30"},       {"ui_update_rate", "0", "30"},
        {"ui_update_rate", "2000", "1000"},   {"autohide_anim_frames", "100", "64"},
        {"autohide_anim_frames", "0", "0"},   {"grid_selection_opacity", "0.456", "0.46"},
        {"grid_selection_opacity", "3", "1"}, {"grid_selection_opacity", "0.01", "0.1"},
    };
    for (const auto& c : cases)
    {
        ulvo::Property& property = propertyNamed(model, c.key);
        property.setValue(c.text);
        EXPECT_EQ(ulvo::toUtf8(property.valueText()), c.shown) << c.key << " " << c.text;
    }
    // The last opacity row asked for 0.01, so the limit reaches the store's member and not just
    // the shown text.
    EXPECT_DOUBLE_EQ(store->gridSelectionOpacity, 0.1);
    // The rows leave a rate of 1000 and no frames, which later tests in this process would
    // otherwise inherit.
    ulvo::gui::wx::AnimTimer::setRate(rate);
    setAutoHideFrames(frames);
}

TEST_F(UserSettingsTest, PeakDataPropertyChangesItsKeyAtOnce)
{
    auto store = freshStore();
    ulvo::PropertyModel model;
    store->defineGeneralProperties(model);
    propertyNamed(model, "enable_peak_data").setValue("0");
    EXPECT_FALSE(store->peakDataEnabled());
    // This property, unlike those backed by plain members, sets the modified mark as soon as it
    // changes.
    EXPECT_TRUE(store->isModified());
    store->save();
    EXPECT_NE(testsupport::readBytes(settingsFile()).find("enable_peak_data=\"0\""), std::string::npos);
}

TEST_F(UserSettingsTest, FolderPropertiesWriteTheirSlotsOnlyWhenTheStoreIsSaved)
{
    auto store = freshStore();
    ulvo::PropertyModel model;
    store->defineFolderProperties(model);
    EXPECT_EQ(propertyKeys(model),
              (std::vector<std::string>{"log_root", "log", "project", "settings", "setups", "user_views",
                                        "icons", "templates", "kml", "csv", "track_import", "maths",
                                        "image_export", "tmp", "ort"}));
    propertyNamed(model, "maths").setValue("/data/maths");
    propertyNamed(model, "ort").setValue("/data/ort");
    // The slot holds the new path at once, and getLastFolder reads the other one back the same
    // way. What waits for the dialog's save is the file, so the mark stays clear.
    EXPECT_EQ(store->folders[MathsFolderSlot], "/data/maths");
    EXPECT_EQ(store->getLastFolder("ort"), "/data/ort");
    EXPECT_FALSE(store->isModified());

    // Set first, so that finding it false below shows that a new temporary folder turns the
    // warnings on again. This folder also marks the store, which the two before it did not.
    store->dontShowTempDirProblems = true;
    propertyNamed(model, "tmp").setValue("/data/tmp");
    EXPECT_EQ(store->tempFolder(), "/data/tmp");
    EXPECT_FALSE(store->dontShowTempDirProblems);
    EXPECT_TRUE(store->isModified());
}

TEST_F(UserSettingsTest, PropertiesExpireWithTheStore)
{
    // Declared outside the block so that the model and its properties outlive the store they refer
    // to.
    ulvo::PropertyModel model;
    {
        auto store = freshStore();
        store->defineFolderProperties(model);
        store->defineGeneralProperties(model);
    }
    // One folder, one plain member and one property that marks the store itself, since each
    // reaches the store in a different way.
    for (const char* key : {"tmp", "balloon_tips_enabled", "enable_peak_data"})
    {
        ulvo::Property& property = propertyNamed(model, key);
        EXPECT_TRUE(property.isInvalid()) << key;
        EXPECT_EQ(property.valueText(), "") << key;
        // Nothing is expected of the value afterwards: the check is that writing to an expired
        // property returns without touching the destroyed store.
        property.setValue("1");
    }
}
