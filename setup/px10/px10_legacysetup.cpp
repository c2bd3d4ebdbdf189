// The setup's fragments: folders, slots, the main fragment's screens and alarms, and the channel
// catalogue merged into the user's channel choices.
#include "px10_legacysetup.h"

#include "px10_items.h"

#include "ulvo_fs_folders.h"
#include "ulvo_fs_path.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <set>

namespace ryn
{

using namespace px10;

namespace
{

const wchar_t* const kMainFragmentFolder = L"setup/px10frags/px10";

// The fragment library is read from the user's own application folder, then from every
// all-users one, where a package puts it; the per-user override alone stands in for them all in
// tests and trials.
std::vector<ulvo::String> fragmentFolders(const wchar_t* relative)
{
    const ulvo::String override = ulvo::fs::appDataOverride();
    if (!override.empty())
        return {ulvo::fs::join(override, relative)};
    std::vector<ulvo::String> folders{
        ulvo::fs::join(ulvo::fs::appFolder(ulvo::fs::FolderKind::RoamingAppData, false), relative)};
    // The user's folder stays first and the shared ones follow in the order given. A path already
    // listed is skipped, since scanning it twice would offer each of its fragments twice.
    for (const ulvo::String& shared : ulvo::fs::sharedDataFolders())
    {
        const ulvo::String folder = ulvo::fs::join(shared, relative);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    return folders;
}

// Files are appended folder by folder, so a list keeps the search order. Copies of a fragment in
// two different folders both stay in it.
template<class Scan>
std::vector<FragmentFile> scanFragmentFolders(const wchar_t* relative, Scan scan)
{
    std::vector<FragmentFile> files;
    for (const ulvo::String& folder : fragmentFolders(relative))
    {
        std::vector<FragmentFile> found = scan(folder);
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

std::vector<FragmentFile> scanComms(const wchar_t* relative)
{
    return scanFragmentFolders(relative,
                               [](const ulvo::String& folder) { return scanCommsFragments(folder); });
}

// True means the slot holds an embedded or a restored fragment. An embedded one is left alone;
// with nothing saved the result is false and the slot keeps its present content.
bool restoreSlot(FragmentSlot& slot, const FragmentSlot& saved)
{
    if (slot.embedded)
        return true;
    if (!saved.hasDocument())
        return false;
    slot.assign(saved);
    return true;
}

} // namespace

LegacySetup::LegacySetup() = default;

void LegacySetup::emitError(const char* text)
{
    m_error(ulvo::translate(text));
}

// The comms lists only offer choices and change no slot. The main list goes further: its newest
// file replaces the main slot at once, which also refreshes screens, alarms and channels. When no
// main file is found, the slot stays as it was.
void LegacySetup::loadPx10Fragments()
{
    const auto configType = static_cast<std::uint16_t>(m_configType);
    m_mainFiles = scanFragmentFolders(kMainFragmentFolder, [configType](const ulvo::String& folder)
                                      { return scanMainFragments(folder, configType); });
    m_serialFiles = scanComms(L"setup/px10frags/comms/serial");
    m_canFiles = scanComms(L"setup/px10frags/comms/can");
    m_auxFiles = scanComms(L"setup/px10frags/comms/can_aux");
    chooseNewestMainFragment();
}

std::vector<ulvo::String> LegacySetup::mainFragmentFolders()
{
    return fragmentFolders(kMainFragmentFolder);
}

void LegacySetup::chooseNewestMainFragment()
{
    // Strictly newer wins, so of two files with the same time the one found earlier stays.
    const FragmentFile* newest = nullptr;
    for (const FragmentFile& file : m_mainFiles)
        if (!newest || file.time > newest->time)
            newest = &file;
    if (newest)
        selectMainFragment(*newest);
}

void LegacySetup::selectMainFragment(const FragmentFile& file)
{
    m_main.take(file);
    // Screens, alarms and channels are derived from the slot, so they must be read again after
    // every change of it.
    rescanMainFragment();
}

// Unlike the main fragment, a comms choice does not refresh the channels here; they follow with
// the next rebuildChannels call. The same holds for the CAN and aux slots.
void LegacySetup::selectSerialFragment(const FragmentFile& file)
{
    m_serial.take(file);
}

void LegacySetup::selectCanFragment(const FragmentFile& file)
{
    m_can.take(file);
}

void LegacySetup::selectAuxFragment(std::size_t index, const FragmentFile& file)
{
    // Growing may move the slots, so pointers and references to aux slots taken earlier no longer
    // hold.
    if (index >= m_aux.size())
        m_aux.resize(index + 1);
    m_aux[index].take(file);
}

bool LegacySetup::restoreMainFragment()
{
    if (!restoreSlot(m_main, m_savedMain))
        return false;
    rescanMainFragment();
    return true;
}

bool LegacySetup::restoreSerialFragment()
{
    return restoreSlot(m_serial, m_savedSerial);
}

bool LegacySetup::restoreCanFragment()
{
    return restoreSlot(m_can, m_savedCan);
}

bool LegacySetup::restoreAuxFragment(std::size_t index)
{
    if (index < m_aux.size() && m_aux[index].embedded)
        return true;
    // Checked before the vector grows, so a failed restore leaves the number of aux slots
    // unchanged.
    if (index >= m_savedAux.size() || !m_savedAux[index].hasDocument())
        return false;
    if (index >= m_aux.size())
        m_aux.resize(index + 1);
    m_aux[index].assign(m_savedAux[index]);
    return true;
}

bool LegacySetup::hasSavedAux(std::size_t index) const
{
    return index < m_savedAux.size() && m_savedAux[index].hasDocument();
}

bool LegacySetup::isAuxEmbedded(std::size_t index) const
{
    return index < m_aux.size() && m_aux[index].embedded;
}

void LegacySetup::rescanMainFragment()
{
    // Cleared before the slot is opened: if the main fragment cannot be opened, the lists end up
    // empty instead of showing the previous fragment's content.
    m_screens.clear();
    m_alarms.clear();
    if (m_main.ensureOpen())
    {
        if (BL5_Item config = BL5_getItem(m_main.root(), static_cast<std::uint16_t>(m_configType), 0))
        {
            for (BL5_Item screen : children(config, kTidScreen))
            {
                const auto id = screenId(screen);
                // Ids 128 to 252 are the screens a user can pick. numberScreens later gives the
                // picked ones new ids from 1 up and deletes the rest of this range.
                if (!id || *id < 128 || *id > 252)
                    continue;
                ulvo::String name = getText(screen);
                if (name.empty())
                    name = ulvo::translate("Screen %0").arg(static_cast<int>(*id));
                m_screens.push_back({name, static_cast<int>(*id)});
            }
            for (BL5_Item alarm : children(config, kTidAlarm))
            {
                BL5_Item condition = BL5_getItem(alarm, kTidAlarmCondition, 0);
                if (!condition)
                    continue;
                const ulvo::String name = getText(alarm);
                const auto threshold = getDouble(condition, kVidThreshold);
                // The fragment's threshold is just a default. If the user has set 110 and the
                // fragment says 95, 110 survives this and later rescans.
                if (threshold && !m_thresholds.contains(name))
                    m_thresholds[name] = *threshold;
                m_alarms.push_back(
                    {name, static_cast<std::uint8_t>(getUnsigned(condition, kVidComparison).value_or(0))});
            }
        }
    }
    // Runs even when the slot did not open, because channels of the old main fragment have to go
    // while those of the other slots still count.
    rebuildChannels();
}

// Source numbers follow position: 1 main, 2 serial, 3 CAN, and aux slot i gets 4 + i. sourceColour
// relies on the same numbers. The pointers into m_aux last until it is resized.
std::vector<std::pair<FragmentSlot*, int>> LegacySetup::slotsWithSources()
{
    std::vector<std::pair<FragmentSlot*, int>> slots{{&m_main, 1}, {&m_serial, 2}, {&m_can, 3}};
    for (std::size_t i = 0; i < m_aux.size(); ++i)
        slots.emplace_back(&m_aux[i], static_cast<int>(4 + i));
    return slots;
}

void LegacySetup::collectSlotChannels(FragmentSlot& slot, int sourceIndex, bool fromConfig)
{
    if (!slot.ensureOpen())
        return;
    if (const std::vector<Px10ChannelInfo>* cached = slot.cachedRecords(sourceIndex))
    {
        m_catalogue.insert(m_catalogue.end(), cached->begin(), cached->end());
        return;
    }
    BL5_Item scope = slot.root();
    // The main fragment's channels are looked for inside its configuration item; without such an
    // item the search falls back to the root, as for the comms fragments.
    if (fromConfig)
        if (BL5_Item config = BL5_getItem(scope, static_cast<std::uint16_t>(m_configType), 0))
            scope = config;
    std::vector<Px10ChannelInfo> records;
    for (BL5_Item item : children(scope, kTidChannel))
    {
        // An item that lacks the output value is skipped too, since an empty optional differs from
        // 1.
        if (getUnsigned(item, kVidOutput) != 1u)
            continue;
        Px10ChannelInfo info;
        info.name = getText(item);
        if (info.name.empty())
            continue;
        info.sourceIndex = sourceIndex;
        fillChannelInfo(info, item, sourceIndex);
        records.push_back(std::move(info));
    }
    // The catalogue gets its copy first, because the next line moves the records into the slot's
    // cache.
    m_catalogue.insert(m_catalogue.end(), records.begin(), records.end());
    slot.cacheRecords(sourceIndex, std::move(records));
}

Px10Channel LegacySetup::makeChannel(const ulvo::String& fullName, int sourceIndex) const
{
    const Px10ChannelName split = splitChannelName(fullName);
    Px10Channel channel;
    channel.fullName = fullName;
    channel.shortName = split.shortName;
    channel.baseName = split.baseName;
    channel.sourceLabel = split.sourceLabel;
    channel.kind = split.kind;
    channel.sourceIndex = sourceIndex;
    channel.logged = !split.sourceLabel.empty();
    // The first channel of kind 0 with a given short name feeds the gauges. The check looks at the
    // channels already in m_channels, so the outcome depends on the order in which they are added.
    channel.usedByGauges = split.kind == 0 && !isShortNameTaken(split.shortName);
    return channel;
}

// Channels already chosen keep their settings and relative order, new names go to the end, and
// names no slot offers any longer are erased. Pointers from findChannel or gaugeChannel must not
// be kept across this call.
void LegacySetup::rebuildChannels()
{
    m_catalogue.clear();
    for (auto [slot, source] : slotsWithSources())
        collectSlotChannels(*slot, source, source == 1);
    // Stability keeps equal names in source order. If sources 1 and 3 both offer "Oil Temp", the
    // catalogue lists both, while m_channels gains one channel, with source 1.
    std::stable_sort(m_catalogue.begin(), m_catalogue.end(),
                     [](const Px10ChannelInfo& a, const Px10ChannelInfo& b)
                     { return a.name.CmpNoCase(b.name) < 0; });
    std::set<ulvo::String> offered;
    std::set<ulvo::String> chosen;
    for (const Px10Channel& channel : m_channels)
        chosen.insert(channel.fullName);
    for (const Px10ChannelInfo& info : m_catalogue)
    {
        offered.insert(info.name);
        if (chosen.insert(info.name).second)
            m_channels.push_back(makeChannel(info.name, info.sourceIndex));
    }
    std::erase_if(m_channels, [&offered](const Px10Channel& c) { return !offered.contains(c.fullName); });
}

bool LegacySetup::isShortNameTaken(const ulvo::String& shortName) const
{
    return std::any_of(m_channels.begin(), m_channels.end(),
                       [&](const Px10Channel& c) { return c.usedByGauges && c.shortName == shortName; });
}

Px10Channel* LegacySetup::findChannel(const ulvo::String& fullName)
{
    const auto found = std::find_if(m_channels.begin(), m_channels.end(),
                                    [&](const Px10Channel& c) { return c.fullName == fullName; });
    return found == m_channels.end() ? nullptr : &*found;
}

// An unknown name is not selectable either, so callers need no separate check that the channel
// exists.
bool LegacySetup::isSelectableChannel(const ulvo::String& fullName) const
{
    const auto found = std::find_if(m_channels.begin(), m_channels.end(),
                                    [&](const Px10Channel& c) { return c.fullName == fullName; });
    return found != m_channels.end() && !equalsNoCase(found->shortName, L"gear pos") &&
           !equalsNoCase(found->shortName, L"gear pos raw");
}

double LegacySetup::alarmThreshold(const ulvo::String& name) const
{
    const auto found = m_thresholds.find(name);
    return found == m_thresholds.end() ? 0.0 : found->second;
}

const Px10Channel* LegacySetup::gaugeChannel(const ulvo::String& name) const
{
    for (const Px10Channel& channel : m_channels)
        if (channel.usedByGauges && equalsNoCase(channel.shortName, name))
            return &channel;
    return nullptr;
}

} // namespace ryn
