// Composing the whole document from the fragments and the settings, and saving it.
#include "px10_legacysetup.h"

#include "px10_items.h"

#include "ulvo_brindleitem.h"
#include "ulvo_stringarg.h"

#include <algorithm>

namespace ryn
{

using namespace px10;

// Keys are lower case, so "RPM (ECU)" and "rpm (ecu)" find the same item; choice() below compares
// case exactly.
BL5_Item LegacySetup::Build::channelItem(const ulvo::String& name) const
{
    const auto found = channelItems.find(name.Lower().ToStdWstring());
    return found == channelItems.end() ? nullptr : found->second;
}

const Px10Channel* LegacySetup::Build::choice(const ulvo::String& fullName) const
{
    const auto found = choices.find(fullName.ToStdWstring());
    return found == choices.end() ? nullptr : found->second;
}

// The maps hold pointers into the given vector, so it must not grow, shrink or be reordered while
// the build uses them. Where names repeat, emplace keeps the first channel. The gauge flags are
// read here, so they have to be final beforehand.
void LegacySetup::Build::indexChoices(const std::vector<Px10Channel>& channels)
{
    choices.clear();
    gaugeChoices.clear();
    for (const Px10Channel& channel : channels)
    {
        choices.emplace(channel.fullName.ToStdWstring(), &channel);
        if (channel.usedByGauges)
            gaugeChoices.emplace(channel.shortName.ToStdWstring(), &channel);
    }
}

// A cached target counts only while its type id is nonzero; otherwise the library searches again.
// Failed searches are not cached, so a target appended later can still be found.
BL5_Item LegacySetup::Build::reference(BL5_Item item, std::uint16_t slot)
{
    const auto found = resolved.find({item, slot});
    if (found != resolved.end() && BL5_getTid(found->second, nullptr) != 0)
        return found->second;
    BL5_Item target = BL5_getReference(item, slot);
    if (target)
        resolved[{item, slot}] = target;
    return target;
}

namespace
{

// Every named item under the scope, in the library's search order: the scope, then each child
// type in stored order with each child's own subtree; reference items are never targets.
// The name as the library stores it; the walk compares names and needs no conversion.
std::string storedName(BL5_Item item)
{
    std::string name;
    Brindle5::Item::getUtf8(item, kVidName, name);
    return name;
}

// Walks the parent before its children, and emplace keeps the first item of a name, which makes
// the earliest one in search order win.
void indexNames(BL5_Item item, std::unordered_map<std::string, BL5_Item>& names)
{
    if (BL5_getTid(item, nullptr) == kTidReference)
        return;
    if (hasValue(item, kVidName))
        names.emplace(storedName(item), item);
    // The first call, without a buffer, gives the number of types and the second fills the list; a
    // negative result is treated as no types.
    const int types = BL5_getTypeList(item, nullptr, 0);
    std::vector<std::uint16_t> list(static_cast<std::size_t>(std::max(types, 0)));
    if (!list.empty())
        BL5_getTypeList(item, list.data(), types);
    for (std::uint16_t tid : list)
        for (BL5_Item child : children(item, tid))
            indexNames(child, names);
}

} // namespace

// The references of the channel items resolved in one walk of the document instead of one search
// each: a channel holds nothing but its references, so its search runs through the configuration
// item in document order, which the walk records.
void LegacySetup::Build::resolveChannelReferences()
{
    if (!config)
        return;
    std::unordered_map<std::string, BL5_Item> names;
    indexNames(config, names);
    for (BL5_Item channel : children(config, kTidChannel))
    {
        // Channels with any other kind of child are left out, since a search would look at those
        // children before the rest of the configuration.
        if (BL5_getTypeList(channel, nullptr, 0) != 1 || BL5_getTypeListItem(channel, 0) != kTidReference)
            continue;
        const std::string own = storedName(channel);
        for (BL5_Item reference : children(channel, kTidReference))
        {
            const auto slot = getUnsigned(reference, kVidReferenceId);
            if (!slot || BL5_getReferenceVid(channel, static_cast<std::uint16_t>(*slot)) != kVidName)
                continue;
            const std::string key = storedName(reference);
            const auto found = names.find(key);
            // A reference bearing the channel's own name is not cached here, nor is one without a
            // match; reference() then asks the library for it.
            if (key != own && found != names.end())
                resolved[{channel, static_cast<std::uint16_t>(*slot)}] = found->second;
        }
    }
}

// The old cache entry goes first, so a failed link cannot leave reference() answering with the
// previous target.
bool LegacySetup::Build::link(BL5_Item from, std::uint16_t slot, BL5_Item target)
{
    resolved.erase({from, slot});
    if (!linkTo(from, slot, target))
        return false;
    resolved[{from, slot}] = target;
    return true;
}

// Has to run once all fragments are merged; of channels whose names differ only in case, the first
// is kept.
void LegacySetup::Build::indexChannelItems()
{
    channelItems.clear();
    if (!config)
        return;
    for (BL5_Item item : children(config, kTidChannel))
        channelItems.emplace(getText(item).Lower().ToStdWstring(), item);
}

void LegacySetup::copyChildrenOfType(BL5_Item source, BL5_Item target, std::uint16_t tid)
{
    for (BL5_Item child : children(source, tid))
        BL5_copyItem(child, target);
}

// Comms items go directly under the document root, everything else under the item that
// configOrRoot picks. The main fragment or its substitute must therefore already be in place.
void LegacySetup::mergeFragment(Build& build, const FragmentSlot& slot)
{
    BL5_Item source = slot.root();
    copyChildrenOfType(source, build.root, kTidComms);
    BL5_Item target = configOrRoot(build.root);
    const int types = BL5_getTypeList(source, nullptr, 0);
    std::vector<std::uint16_t> list(static_cast<std::size_t>(std::max(types, 0)));
    if (!list.empty())
        BL5_getTypeList(source, list.data(), types);
    for (std::uint16_t tid : list)
        if (tid != kTidComms)
            copyChildrenOfType(source, target, tid);
}

void LegacySetup::copyMainFragment(Build& build)
{
    BL5_Item source = m_main.root();
    BL5_copyValues(source, build.root);
    const int types = BL5_getTypeList(source, nullptr, 0);
    std::vector<std::uint16_t> list(static_cast<std::size_t>(std::max(types, 0)));
    if (!list.empty())
        BL5_getTypeList(source, list.data(), types);
    for (std::uint16_t tid : list)
        copyChildrenOfType(source, build.root, tid);
}

// Only reports; buildSession carries on, and composeDocument then appends a bare configuration
// item in place of the fragment.
void LegacySetup::reportMissingBase()
{
    ulvo::String folders;
    for (const ulvo::String& folder : mainFragmentFolders())
        folders += L"\n    " + folder;
    m_error(ulvo::translate("No base PX10 fragment: no \"*.px10df\" file in%0\nThe setup keeps its "
                            "settings, but the display gets no screens until a PX10 Setup is chosen "
                            "on the PX10/Comms page.")
                .arg(folders));
}

bool LegacySetup::composeDocument(Build& build)
{
    // Without a base the user's settings and sources still make a setup that reopens as it was.
    if (m_main.hasDocument())
        copyMainFragment(build);
    else
        appendChild(build.root, static_cast<std::uint16_t>(m_configType));
    // This order, CAN, serial, then auxiliary, is the merge order, and so decides which of several
    // equally named channel items comes first in the indexes.
    std::vector<const FragmentSlot*> comms{&m_can, &m_serial};
    for (const FragmentSlot& slot : m_aux)
        comms.push_back(&slot);
    for (const FragmentSlot* slot : comms)
        if (slot->hasDocument())
            mergeFragment(build, *slot);
    // Looked up after merging, so that both indexes below cover the items of all fragments.
    build.config = BL5_getItem(build.root, static_cast<std::uint16_t>(m_configType), 0);
    build.indexChannelItems();
    build.resolveChannelReferences();
    return true;
}

// The steps depend on each other: the gear step changes channel flags that indexChoices reads, and
// the recording rates store the rates and CAN log indexes that the schedule is written from. A
// failure in numbering or adding screens ends the build with false, leaving the session for the
// caller to close.
bool LegacySetup::buildSession(Brindle5::LegacySession& session)
{
    // Restarts CAN numbering at 0 for this document; without it a second save would continue from
    // the first one's numbers.
    m_canLogIndex = 0;
    rebuildChannels();
    if (!m_main.hasDocument())
        reportMissingBase();
    session.create();
    Build build;
    build.root = session.root();
    composeDocument(build);
    buildGearFunction(build);
    build.indexChoices(m_channels);
    if (!numberScreens(build))
        return false;
    bindGauges(build);
    setRecordingRates(build);
    setLoggingConditions(build);
    linkAlarmOutputs(build);
    calibrateSensors(build);
    writeSchedule(build);
    if (!addDiagnosticsScreens(build) || !addMinMaxScreens(build))
        return false;
    markGaugeChannels(build);
    linkNavigation(build);
    writeSourceRecord(build);
    return true;
}

namespace
{

bool saveSession(Brindle5::LegacySession& session, const ulvo::String& path)
{
    // The location holds a bare pointer into this string, which must stay alive until save
    // returns.
    const std::u16string wide = Brindle5::toUtf16(path);
    BL5_Location location{};
    location.kind = BL5_LOCATION_SAVE_PATH;
    location.data = const_cast<char16_t*>(wide.c_str());
    return session.save(location) == BL5_OK;
}

} // namespace

// The document's own path changes only after a successful write, whereas saveCopy leaves it alone.
bool LegacySetup::save(const ulvo::String& path)
{
    if (!saveCopy(path))
        return false;
    m_path = path;
    return true;
}

bool LegacySetup::saveCopy(const ulvo::String& path)
{
    Brindle5::LegacySession session;
    // Nothing is written when the build fails, and the session is closed in either case.
    const bool saved = buildSession(session) && saveSession(session, path);
    session.close();
    return saved;
}

} // namespace ryn
