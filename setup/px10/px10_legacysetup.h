/*
 * Holds the choices and settings of one setup and declares the steps that turn them into a
 * document. Fragment files are first listed, then one is taken into each slot; rescanning the main
 * slot refills screens, alarms and missing thresholds, and rebuildChannels merges what the slots
 * offer into the channel choices. Pages work on those choices and on the public settings directly.
 * The build steps pass a Build along, which carries the document's root, its configuration item
 * and the lookup tables. Since screen steps number new screens from the highest one present, their
 * order matters.
 */
#pragma once
// A display-logger setup that is composed, not edited: the chosen main and comms fragments and
// the user's settings. Every save builds the whole document anew into a fresh session, with a
// source record from which an opened file restores every choice. Editor thread only.
#include "px10_channel.h"
#include "px10_fragments.h"

#include "ulvo_signal.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace ryn
{

class LegacySetup
{
public:
    // Filled from the main fragment's alarm items that have a condition. The name is also the key
    // into the thresholds, so alarms of the same name share one value.
    struct Alarm
    {
        ulvo::String name;
        std::uint8_t comparison = 0;
    };
    // The id is the one inside the fragment, 128 to 252, and not the number the screen gets in a
    // built document.
    struct Screen
    {
        ulvo::String name;
        int id = 0;
    };
    // A copy of the setup starts without the pages' connections.
    struct ErrorSignal : ulvo::Signal<const ulvo::String&>
    {
        ErrorSignal() = default;
        ErrorSignal(const ErrorSignal&) : ulvo::Signal<const ulvo::String&>() {}
        // Assignment leaves the target's own connections in place: pages attached to a setup keep
        // receiving its errors after another setup is assigned to it.
        ErrorSignal& operator=(const ErrorSignal&) { return *this; }
    };
    // Width of a legend text in the display's font; the program sets the measured one.
    using TextMeasure = std::function<int(const ulvo::String&)>;

    static constexpr std::size_t kGears = 9;

    LegacySetup();
    // Copies member by member, so choices, settings and slots go along; m_error alone follows its
    // own rule above.
    LegacySetup(const LegacySetup& other) = default;
    LegacySetup& operator=(const LegacySetup& other) = default;

    // An empty measure restores the built-in average width.
    static void setTextMeasure(TextMeasure measure);

    // Fragments.
    void loadPx10Fragments();
    // Where base fragments are looked for, in search order.
    static std::vector<ulvo::String> mainFragmentFolders();
    void chooseNewestMainFragment();
    void selectMainFragment(const FragmentFile& file);
    void selectSerialFragment(const FragmentFile& file);
    void selectCanFragment(const FragmentFile& file);
    void selectAuxFragment(std::size_t index, const FragmentFile& file);
    // The restore functions also return true when the slot is already embedded, in which case
    // nothing is copied.
    bool restoreMainFragment();
    bool restoreSerialFragment();
    bool restoreCanFragment();
    bool restoreAuxFragment(std::size_t index);
    bool hasSavedAux(std::size_t index) const;
    bool isAuxEmbedded(std::size_t index) const;
    void rescanMainFragment();
    // Call this after a change to a comms slot; selecting or restoring the main fragment already
    // does it through rescanMainFragment.
    void rebuildChannels();
    bool isShortNameTaken(const ulvo::String& shortName) const;

    // The file.
    bool readSourceRecord(Brindle5::LegacySession& holder);
    const ulvo::String& path() const { return m_path; }
    void setPath(const ulvo::String& path) { m_path = path; }
    bool save(const ulvo::String& path);
    bool saveCopy(const ulvo::String& path);
    bool buildSession(Brindle5::LegacySession& session);

    // Page-facing operations.
    Px10Channel* findChannel(const ulvo::String& fullName);
    bool isSelectableChannel(const ulvo::String& fullName) const;
    void setGearSource(const ulvo::String& name) { m_gearSource = name; }
    const ulvo::String& gearSource() const { return m_gearSource; }
    double alarmThreshold(const ulvo::String& name) const;
    // Replaces any earlier value, and a rescan of the main fragment does not overwrite it.
    void setAlarmThreshold(const ulvo::String& name, double value) { m_thresholds[name] = value; }
    ulvo::Signal<const ulvo::String&>& errorSignal() { return m_error; }

    const std::vector<Alarm>& alarms() const { return m_alarms; }
    const std::vector<Screen>& screens() const { return m_screens; }
    const std::vector<FragmentFile>& mainFragments() const { return m_mainFiles; }
    const std::vector<FragmentFile>& serialFragments() const { return m_serialFiles; }
    const std::vector<FragmentFile>& canFragments() const { return m_canFiles; }
    const std::vector<FragmentFile>& auxFragments() const { return m_auxFiles; }
    const std::vector<Px10ChannelInfo>& catalogue() const { return m_catalogue; }
    // Writable, so pages can change a channel's choices in place. rebuildChannels adds and removes
    // elements, which ends the validity of references held to them.
    std::vector<Px10Channel>& channels() { return m_channels; }
    const std::vector<Px10Channel>& channels() const { return m_channels; }
    FragmentSlot& mainSlot() { return m_main; }
    FragmentSlot& serialSlot() { return m_serial; }
    FragmentSlot& canSlot() { return m_can; }
    std::vector<FragmentSlot>& auxSlots() { return m_aux; }
    const FragmentSlot& savedMainSlot() const { return m_savedMain; }
    const FragmentSlot& savedSerialSlot() const { return m_savedSerial; }
    const FragmentSlot& savedCanSlot() const { return m_savedCan; }

    // Settings; the pages read and set them.
    double rpmMin = 0;
    double rpmMax = 8000;
    bool rpmWarning = false;
    double shiftStart = 5000;
    // The value of the last shift light. The document stores the distance between lights instead:
    // 5000 to 8000 over 7 lights becomes a step of 500.
    double shiftEnd = 8000;
    // Fragment screen ids in display order. A negative entry leaves its position free: 130, -1,
    // 128 gives screen 130 the number 1 and screen 128 the number 3.
    std::vector<int> selectedScreens;
    std::uint32_t loggingMode = 0;
    ulvo::String singleCondition;
    ulvo::String startCondition;
    ulvo::String stopCondition;
    std::uint32_t throttleMin = 0;
    std::uint32_t throttleMax = 4000;
    std::uint32_t steerCentre = 2000;
    std::uint32_t steerFullLock = 4000;
    std::uint32_t rpmPulses = 2;
    std::uint32_t frontPulses = 16;
    std::uint32_t rearPulses = 16;
    double frontCircumference = 1.85;
    double rearCircumference = 1.85;
    // When false, elements named "gear", with or without trailing digits, are deleted from the
    // built document.
    bool showGearGauges = false;
    std::array<std::uint32_t, kGears> gearRaw{};
    // One entry for each of the kGears positions: the first seven start enabled, the last two do
    // not.
    std::array<bool, kGears> gearEnabled{true, true, true, true, true, true, true, false, false};
    ulvo::String notes;
    const std::map<ulvo::String, double>& thresholds() const { return m_thresholds; }

private:
    // What the build steps share about the document being built.
    struct Build
    {
        BL5_Item root = nullptr;
        // Stays null when there is no configuration item; the screen steps test for that and then
        // do nothing.
        BL5_Item config = nullptr;
        // Lower-cased names of the configuration item's channel items, first of each.
        std::unordered_map<std::wstring, BL5_Item> channelItems;
        // Channel choices by exact full name, and the first gauge choice of each short name.
        std::unordered_map<std::wstring, const Px10Channel*> choices;
        // These tables point at channels owned elsewhere, so the channel vector must not be
        // changed while a Build is in use.
        std::unordered_map<std::wstring, const Px10Channel*> gaugeChoices;
        BL5_Item channelItem(const ulvo::String& name) const;
        const Px10Channel* choice(const ulvo::String& fullName) const;
        void indexChannelItems();
        void indexChoices(const std::vector<Px10Channel>& channels);
        // Resolving a reference searches the document; the steps ask for the same ones again.
        std::map<std::pair<BL5_Item, std::uint16_t>, BL5_Item> resolved;
        BL5_Item reference(BL5_Item item, std::uint16_t slot);
        void resolveChannelReferences();
        bool link(BL5_Item from, std::uint16_t slot, BL5_Item target);
    };
    struct SourceEntry
    {
        ulvo::String name;
        std::uint16_t word = 0;
    };
    using SourceLists = std::array<std::vector<SourceEntry>, 7>;

    void emitError(const char* text);
    Px10Channel makeChannel(const ulvo::String& fullName, int sourceIndex) const;
    void collectSlotChannels(FragmentSlot& slot, int sourceIndex, bool fromConfig);
    const Px10Channel* gaugeChannel(const ulvo::String& name) const;
    // Pairs each slot with its source number, main first; the order decides which source a doubly
    // offered channel is credited to.
    std::vector<std::pair<FragmentSlot*, int>> slotsWithSources();

    // Source record.
    void writeSourceRecord(Build& build);
    void writeSettings(BL5_Item settings) const;
    void readSettings(BL5_Item settings);
    static bool storeImage(BL5_Item record, const FragmentSlot& slot);
    static bool loadEmbedded(FragmentSlot& slot, BL5_Item container, std::uint16_t tid, int index);

    // Composition.
    bool composeDocument(Build& build);
    void copyMainFragment(Build& build);
    void reportMissingBase();
    static void copyChildrenOfType(BL5_Item source, BL5_Item target, std::uint16_t tid);
    void mergeFragment(Build& build, const FragmentSlot& slot);

    // Screens and gauges.
    bool numberScreens(Build& build);
    void bindGauges(Build& build);
    bool addDiagnosticsScreens(Build& build);
    bool addMinMaxScreens(Build& build);
    // Belongs after the steps that add screens: it wraps the keys at the highest screen present,
    // and a screen added later would lie outside the ring.
    void linkNavigation(Build& build);
    // False means the screen ids ran out, and pages added before that point remain in the
    // document. The list may name a channel more than once.
    bool addListScreens(Build& build, const std::vector<const Px10Channel*>& list, const char* title,
                        bool minMax);
    void addLegend(BL5_Item screen, const std::vector<const Px10Channel*>& list) const;
    void layOutPage(Build& build, BL5_Item screen, const std::vector<const Px10Channel*>& page) const;

    // Channels, rates, logging and gear positions.
    void buildGearFunction(Build& build);
    void setRecordingRates(Build& build);
    void setRate(Build& build, const ulvo::String& name, std::uint8_t code);
    void propagateRate(Build& build, BL5_Item item, std::uint8_t code, std::optional<std::uint8_t>& index,
                       int depth);
    void setLoggingConditions(Build& build);
    void linkAlarmOutputs(Build& build);
    void calibrateSensors(Build& build) const;
    void writeSchedule(Build& build);
    void collectSources(Build& build, BL5_Item item, std::uint8_t code, SourceLists& lists, int depth);
    void markGaugeChannels(Build& build) const;

    ulvo::String m_path;
    std::vector<Alarm> m_alarms;
    std::vector<Screen> m_screens;
    std::vector<FragmentFile> m_mainFiles;
    std::vector<FragmentFile> m_serialFiles;
    std::vector<FragmentFile> m_canFiles;
    std::vector<FragmentFile> m_auxFiles;
    // Rebuilt from scratch by rebuildChannels and sorted by name without regard to case; a name
    // offered by several slots appears several times.
    std::vector<Px10ChannelInfo> m_catalogue;
    // Holds the user's choices, one entry per full name added by rebuildChannels, unlike the
    // catalogue above.
    std::vector<Px10Channel> m_channels;
    // Not cleared when the main fragment changes, so a value is found again if an alarm of that
    // name returns.
    std::map<ulvo::String, double> m_thresholds;
    ErrorSignal m_error;
    ulvo::String m_gearSource;
    FragmentSlot m_main;
    FragmentSlot m_serial;
    FragmentSlot m_can;
    std::vector<FragmentSlot> m_aux{2};
    // Source for the restore functions; as long as a saved slot has no document, restoring from it
    // fails.
    FragmentSlot m_savedMain;
    FragmentSlot m_savedSerial;
    FragmentSlot m_savedCan;
    std::vector<FragmentSlot> m_savedAux;
    // Item type under which the configuration is looked up in a fragment. It is narrowed to 16
    // bits at each use, so it has to fit them.
    std::uint32_t m_configType = 23;
    std::uint8_t m_canLogIndex = 0;
};

} // namespace ryn
