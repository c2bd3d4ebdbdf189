// The General and Folders pages of the preferences dialog, as properties bound to the store.
#include "settings_usersettings.h"

#include "dock_autohidegeometry.h"
#include "ulvo_animtimer.h"
#include "ulvo_boundproperty.h"
#include "ulvo_exception.h"
#include "ulvo_guarded.h"
#include "ulvo_propertymodel.h"
#include "ulvo_realpropertypolicy.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace
{

// Reaches a value of the store for as long as the store lives; afterwards the property is
// expired and every use throws ObjectExpiredException.
template<class V>
struct UserSettingsAccess
{
    using ValueArg = V;
    static constexpr int kTag = 1;

    // Tests as null once the store is gone, which is what expired and live rely on.
    ulvo::GuardedPtr<UserSettings> store;
    std::function<V(UserSettings&)> read;
    std::function<void(UserSettings&, V)> write;

    // Both get and set go through live first, so neither callback ever runs against a store that
    // has been destroyed.
    V get() const { return read(live()); }
    void set(V value) const { write(live(), value); }
    // Lets a caller find out that the store is gone without the exception that get and set would
    // raise.
    bool expired() const { return !store; }
    // Hands out a non-const store from a const method, because read and write both take
    // UserSettings by plain reference.
    UserSettings& live() const
    {
        if (!store)
            throw ulvo::ObjectExpiredException();
        return *store;
    }
};

// Short-lived helper: each define method makes one on the stack and drops it at the end. The
// properties it makes must not refer back to it, so each gets its own guard and its own copies of
// the callbacks.
class UserSettingsPropertyAdder
{
public:
    UserSettingsPropertyAdder(UserSettings& store, ulvo::PropertyModel& model)
        : m_store(&store), m_model(model)
    {
    }

    // V cannot be deduced from a lambda passed as std::function, so callers that pass lambdas
    // spell it out, as in add<double>(...).
    template<class V, class Policy>
    void add(const char* key, const char* label, const char* help, const Policy& policy,
             std::function<V(UserSettings&)> read, std::function<void(UserSettings&, V)> write)
    {
        using Access = UserSettingsAccess<V>;
        // The label and help are translated here, so callers pass the untranslated text. A null
        // help, as addFolder passes, becomes an empty string. The new property goes straight to
        // the model, and no pointer to it is kept here.
        m_model.add(new ulvo::Property2<Access, Policy>(
            ulvo::makePropertyDescription(key, ulvo::translate(label),
                                          help ? ulvo::translate(help) : ulvo::String()),
            policy, Access{ulvo::GuardedPtr<UserSettings>(m_store), std::move(read), std::move(write)}));
    }

    // A member whose change is broadcast.
    template<class V, class Policy>
    void addMember(const char* key, const char* label, const char* help, const Policy& policy,
                   V UserSettings::*member)
    {
        // The member pointer is captured by value, so the lambdas stay valid after this call and
        // after the adder itself has gone.
        add<V>(
            key, label, help, policy, [member](UserSettings& store) { return store.*member; },
            [member](UserSettings& store, V value)
            {
                // The member is set before the event is sent, so listeners find the new value.
                // There is no comparison with the old one: writing an equal value broadcasts too.
                store.*member = value;
                ulvo::gui::wx::SettingsChangedEvent::broadcastDeferred();
            });
    }

    void addBool(const char* key, const char* label, const char* help, bool UserSettings::*member)
    {
        // V is deduced as bool from the member pointer, so it need not be named here.
        addMember(key, label, help, ulvo::BoolPropertyPolicy(), member);
    }

    // E is deduced from both the member and the default, so a default taken from a different enum
    // does not compile.
    template<class E>
    void addChoice(const char* key, const char* label, const char* help, E UserSettings::*member,
                   E defaultValue)
    {
        ulvo::EnumPolicy<E> policy;
        // The default goes into the policy only; adding the property does not change what the
        // member holds.
        policy.defaultValue = defaultValue;
        addMember(key, label, help, policy, member);
    }

    // A folder slot, read and written as it is: no notification, no modified mark.
    void addFolder(const char* key, const char* label, const char* caption, FolderSlot slot)
    {
        // Reads folders directly instead of through the getters, so an unset slot shows as empty
        // and looking at the page does not fill in defaults. Edits likewise bypass assignFolder.
        add<ulvo::String>(
            key, label, nullptr, folderPolicy(caption),
            [slot](UserSettings& store) { return store.folders[slot]; },
            [slot](UserSettings& store, ulvo::String folder) { store.folders[slot] = std::move(folder); });
    }

    // Public and static because the "tmp" property needs the same policy but is added without
    // addFolder.
    static ulvo::DirPolicy folderPolicy(const char* caption)
    {
        ulvo::DirPolicy policy;
        policy.browseMessage = ulvo::translate(caption);
        return policy;
    }

private:
    // Used only to build the guard for each property; the properties never see this raw pointer.
    UserSettings* m_store;
    ulvo::PropertyModel& m_model;
};

ulvo::RealPropertyPolicy gridSelectionOpacityPolicy()
{
    // The knob runs from 0.1 to 0.1 + 0.9 = 1.0 with two decimals. gridSelectionOpacityOf repeats
    // these limits, the rounding and the 0.75 default as literals, so change both together.
    ulvo::RealPropertyPolicy policy;
    policy.defaultValue = 0.75;
    policy.knobMinimum = 0.1;
    policy.knobRange = 0.9;
    policy.decimals = 2;
    return policy;
}

ulvo::UnsignedIntPolicy decimalUnsignedPolicy()
{
    ulvo::UnsignedIntPolicy policy;
    policy.base = 10;
    return policy;
}

// Kept to the knob's range whatever the text said.
double gridSelectionOpacityOf(double value)
{
    // Must come before the clamp: comparisons with NaN are false, so std::clamp would let it
    // through. Infinity also ends as 0.75 here, not as 1.0.
    if (!std::isfinite(value))
        return 0.75;
    // For example 0.05 becomes 0.1, 0.756 becomes 0.76 and 3 becomes 1.0. Rounding after the clamp
    // cannot leave the range, since both limits already fit in two decimals.
    return ulvo::roundToDecimals(std::clamp(value, 0.1, 1.0), 2);
}

} // namespace

// Most entries are tied to a member through addBool or addChoice and so broadcast on change. Those
// that call add directly have a value held elsewhere, a setter to go through or an input to limit,
// and their callbacks must do all that a change needs.
void UserSettings::defineGeneralProperties(ulvo::PropertyModel& model)
{
    UserSettingsPropertyAdder adder(*this, model);
    adder.addBool("balloon_tips_enabled", "Balloon Tips Enabled",
                  "Enables the display of balloon hints within the user interface.",
                  &UserSettings::balloonTipsEnabled);
    adder.addBool("loading_layer_enabled", "Loading Layer", "Display loading layer when loading tabs",
                  &UserSettings::loadingLayerEnabled);
    // The rate lives in AnimTimer, so both callbacks ignore the store, though the property still
    // expires with it. The cap at 1000 comes before the cast: an entry of 4000000000 would not fit
    // an int, but becomes 1000. Zero is passed on unchanged.
    adder.add<unsigned int>(
        "ui_update_rate", "User Interface Update Rate (FPS)",
        "Rate at which the user interface updates animations.  In Frames Per Second (FPS).",
        decimalUnsignedPolicy(),
        [](UserSettings&) { return static_cast<unsigned int>(ulvo::gui::wx::AnimTimer::globalRate()); },
        [](UserSettings&, unsigned int rate)
        { ulvo::gui::wx::AnimTimer::setRate(static_cast<int>(std::min(rate, 1000u))); });
    // Also kept outside the members: the value is read and set through the autohide functions.
    // Only the upper end is limited, so the 0 that the help text gives for no animation gets
    // through.
    adder.add<unsigned int>(
        "autohide_anim_frames", "Docking Autohide Animation Frames",
        "Number of frames used in autohide animation. To disable animation, set this to 0.",
        decimalUnsignedPolicy(), [](UserSettings&) { return autoHideFrames(); },
        [](UserSettings&, unsigned int frames) { setAutoHideFrames(std::min(frames, kMaxAutoHideFrames)); });
    adder.addBool("show_start_page", "Show \"Quick Start\" at Startup",
                  "Automatically display \"Quick Start\" page at startup.", &UserSettings::showStartPage);
    adder.addBool("open_last_file_at_startup", "Open Last Project at Startup",
                  "Automatically open the calibration you had in the previous project at startup.",
                  &UserSettings::openLastFileAtStartup);
    adder.addBool("lazy_tab_loading", "Lazy Tab Loading",
                  "Only load the contents of tabs when they are displayed.", &UserSettings::lazyTabLoading);
    adder.addBool("auto_zoom_to_main_layer", "Auto Zoom To Main Layer",
                  "Automatically zoom to the main layer when it is set.", &UserSettings::autoZoomToMainLayer);
    adder.addBool(
        "enable_file_activation", "Enable Log File Activation",
        "If enabled, memory caches for log files are dropped when not being used.\nReduces memory usage "
        "considerably with large numbers of files and maths channels.\nCan result in it taking longer to "
        "switch layers between files.\n",
        &UserSettings::enableFileActivation);
    adder.addBool("dont_show_tempdir_problems", "Dont show Temp Folder Problems",
                  "Supresses display of temporary folder warnings dialog.",
                  &UserSettings::dontShowTempDirProblems);
    adder.addChoice("erase_log_mode", "Log Download Erase Mode",
                    "Controls display of erase dialog after log download and the default action.",
                    &UserSettings::eraseLogMode, EraseLogAlwaysAsk);
    // Uses the getter and setter pair instead of a member pointer, so whatever setPeakDataEnabled
    // does is also done for a change made here. This callback sends no broadcast of its own.
    adder.add<bool>(
        "enable_peak_data", "Enable Peak Data",
        "[Recommended: Yes] Enables use of peak data to accelerate log trace rendering, particularly for "
        "large files.",
        ulvo::BoolPropertyPolicy(), [](UserSettings& store) { return store.peakDataEnabled(); },
        [](UserSettings& store, bool enabled) { store.setPeakDataEnabled(enabled); });
    adder.addBool(
        "auto_text_contrast", "Auto Text Contrast",
        "Automatically select the highest contrast text colour based upon the background colour in grid "
        "views.",
        &UserSettings::autoTextContrast);
    // Cannot use addMember, which would store the number as typed; the write has to pass through
    // gridSelectionOpacityOf first.
    adder.add<double>(
        "grid_selection_opacity", "Grid Selection Opacity",
        "Change the opacity/transparency of grid selections.  Number between 0.1 and 1.0",
        gridSelectionOpacityPolicy(), [](UserSettings& store) { return store.gridSelectionOpacity; },
        [](UserSettings& store, double opacity)
        {
            // The limited value is what gets stored, so a typed 3 reads back as 1.0. The broadcast
            // follows the assignment, as in addMember.
            store.gridSelectionOpacity = gridSelectionOpacityOf(opacity);
            ulvo::gui::wx::SettingsChangedEvent::broadcastDeferred();
        });
    adder.addChoice("auto_size_grids", "Auto Font Size on Grids",
                    "Global setting for auto font size for map grids and table grids.",
                    &UserSettings::autoSizeGrids, ulvo::YesNoDefaultYes);
    adder.addChoice("auto_stretch_grid_axes", "Stretch Grid Axes",
                    "Global setting for auto axis sretch for map grids and table grids.",
                    &UserSettings::autoStretchGridAxes, ulvo::YesNoDefaultYes);
    adder.addBool(
        "link_selection", "Link Selections",
        "Link the selection between different views of the same object (e.g. map grid and map graph "
        "display the same selection).",
        &UserSettings::linkSelection);
    adder.addChoice("range_mode", "Range Mode", "Default range mode for views such as table graphs.",
                    &UserSettings::rangeMode, RangeModeDefault);
    adder.addChoice("grid_colour_mode", "Grid Colour Mode",
                    "Global colour mode setting for grids (gradient/state display)",
                    &UserSettings::gridColourMode, ColourModeGradient);
    adder.addChoice("ethernet_toaster_mode", "Ethernet Toaster Popup",
                    "Control which IP address types can cause the ethernet toaster to pop up.",
                    &UserSettings::ethernetToasterMode, EthernetToasterLinkLocalOnly);
    // Bound through its accessors like "enable_peak_data", so the setter decides what a change
    // involves.
    adder.add<bool>(
        "ethernet_firewall_notification", "Ethernet Firewall Popup",
        "Enable/Disable firewall error notification.", ulvo::BoolPropertyPolicy(),
        [](UserSettings& store) { return store.firewallNotificationEnabled(); },
        [](UserSettings& store, bool enabled) { store.setFirewallNotificationEnabled(enabled); });
    adder.addBool(
        "smooth_video_playback", "Smooth Video Playback",
        "Smoother video playback.  CAUTION: This can result in the application becoming unresponsive "
        "during playback when under high load.",
        &UserSettings::smoothVideoPlayback);
}

// Covers only some of the slots; the DBC, CTS, A2L, firmware and calibration folders, for
// instance, get no property here and are reached through their own getters and setters.
void UserSettings::defineFolderProperties(ulvo::PropertyModel& model)
{
    UserSettingsPropertyAdder adder(*this, model);
    adder.addFolder("log_root", "Log Root", "Log root folder", LogRootFolderSlot);
    // Shares its slot with logFolder and setLogFolder. Clearing it here makes the next logFolder
    // call fill in the "logs" default.
    adder.addFolder("log", "Log", "Last Log folder", LogFolderSlot);
    adder.addFolder("project", "Project", "Last Project folder", ProjectFolderSlot);
    adder.addFolder("settings", "Settings", "Last Settings folder", SettingsFolderSlot);
    adder.addFolder("setups", "Setups", "Last Setups folder", SetupsFolderSlot);
    adder.addFolder("user_views", "User Views", "Last User Views folder", UserViewsFolderSlot);
    adder.addFolder("icons", "Icons", "Last Icons folder", IconsFolderSlot);
    adder.addFolder("templates", "Templates", "Templates folder", TemplatesFolderSlot);
    adder.addFolder("kml", "KML", "Last KML folder", KmlFolderSlot);
    adder.addFolder("csv", "CSV", "Last CSV folder", CsvFolderSlot);
    adder.addFolder("track_import", "Track Import", "Last Track Import folder", TrackImportFolderSlot);
    adder.addFolder("maths", "Maths", "Last Maths folder", MathsFolderSlot);
    adder.addFolder("image_export", "Image Export", "Last Image Export folder", ImageExportFolderSlot);
    // Not a slot: the folder is held in tmpDir, and a change has to go through
    // setTempFolderAndCheck instead of a plain assignment. It also has a help text, which
    // addFolder does not take.
    adder.add<ulvo::String>(
        "tmp", "Temp",
        "Folder used to store temporary files for maths channels and for log/setup downloads etc.",
        UserSettingsPropertyAdder::folderPolicy("Temporary folder"),
        [](UserSettings& store) { return store.tmpDir; },
        [](UserSettings& store, ulvo::String folder) { store.setTempFolderAndCheck(folder); });
    // The same slot that getLastFolder and setLastFolder use for the key "ort", so an edit here is
    // what the next getLastFolder call returns.
    adder.addFolder("ort", "Ort", "Last ORT folder", OrtFolderSlot);
}
