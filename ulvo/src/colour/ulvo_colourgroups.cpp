/*
 * Finds colour sources by group index, group name, member name or colour. Each group is a single
 * object made on first use: the system and named groups fill themselves from tables and index
 * their names once, while the preferences group changes at run time and rebuilds its index when a
 * revision counter has moved. Name searches try the index, then a caseless walk if the index
 * cannot answer, and finally the old brand names. System colours come through a replaceable
 * provider, and systemColoursChanged is passed on to each system source.
 */
#include "ulvo_colourgroups.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

namespace ulvo::gui::wx
{

// The system group connects in its constructor, so a signal emitted before that group's first use
// reaches none of its sources.
Signal<> systemColoursChanged;

namespace
{

// The position is the colour's number in system() and setSystemColourOverride(): 5 is Window.
// Reordering the names would change what the numbers mean.
const wchar_t* const systemColourNames[ColourGroupSystem::kCount] = {L"Scrollbar",
                                                                     L"Desktop",
                                                                     L"ActiveCaption",
                                                                     L"InactiveCaption",
                                                                     L"Menu",
                                                                     L"Window",
                                                                     L"WindowFrame",
                                                                     L"MenuText",
                                                                     L"WindowText",
                                                                     L"CaptionText",
                                                                     L"ActiveBorder",
                                                                     L"InactiveBorder",
                                                                     L"AppWorkspace",
                                                                     L"Highlight",
                                                                     L"HighlightText",
                                                                     L"ButtonFace",
                                                                     L"ButtonShadow",
                                                                     L"GrayText",
                                                                     L"ButtonText",
                                                                     L"InactiveCaptionText",
                                                                     L"ButtonHighlight",
                                                                     L"ControlDark",
                                                                     L"ControlLight",
                                                                     L"InfoText",
                                                                     L"InfoBackground",
                                                                     L"ListBox",
                                                                     L"HotLight",
                                                                     L"ActiveCaptionGradient",
                                                                     L"InactiveCaptionGradient",
                                                                     L"MenuHighlight",
                                                                     L"MenuBar"};

// Older brand names of the maker colours, compared exactly.
const std::pair<const wchar_t*, const wchar_t*> legacyColourNames[] = {
    {L"UlvoCharcoal", L"Charcoal"},
    {L"UlvoCharcoalDark", L"CharcoalDark"},
    {L"UlvoCharcoalMediumLight", L"CharcoalMediumLight"},
    {L"UlvoCharcoalLight", L"CharcoalLight"},
    {L"UlvoYellow", L"GoldenYellow"},
};

// A local static is built on the first call, so a provider can be installed even while other
// static objects are still being constructed.
SystemColourProvider& systemColourProvider()
{
    static SystemColourProvider provider;
    return provider;
}

std::wstring_view viewOf(const String& text)
{
    return {text.wc_str(), text.length()};
}

} // namespace

// For Window in the system group this gives "System/Window". The source must not be null, and its
// membership in this group is not checked.
void ColourGroup::getReferenceText(const IColourSource* source, String& text) const
{
    String name;
    source->getName(name);
    text = m_name + L"/" + name;
}

int ColourGroup::findByColour(const Colour& colour) const
{
    for (int i = 0; i < count(); ++i)
    {
        Colour candidate;
        member(i)->getColour(candidate);
        if (candidate == colour)
            return i;
    }
    return -1;
}

int ColourGroup::findByName(const String& name) const
{
    // The index gives a position, -1 for a definite miss, or kUnanswered, which alone leads to the
    // walk over the members.
    const int folded = m_memberNames.find(viewOf(name));
    if (folded >= 0)
        return folded;
    if (folded == FoldedNameIndex::kUnanswered)
    {
        for (int i = 0; i < count(); ++i)
        {
            String candidate;
            member(i)->getName(candidate);
            // Case folding keeps the length, so most members are passed over without it.
            if (candidate.length() == name.length() && candidate.CmpNoCase(name) == 0)
                return i;
        }
    }
    if (!name.StartsWith(L"Ulvo"))
        return -1;
    for (const auto& [old, current] : legacyColourNames)
    {
        // The new names carry no "Ulvo" prefix, so the second search cannot come back here. The
        // call is virtual: in a custom group, "UlvoYellow" makes the override look up
        // "GoldenYellow" in its own index.
        if (name == old)
            return findByName(current);
    }
    return -1;
}

int ColourGroup::findByName(const wchar_t* name, std::size_t length) const
{
    const std::wstring_view text(name, length);
    const int folded = m_memberNames.find(text);
    // Answers without making a string when it can: a hit, or a miss that no old brand name could
    // turn into a hit. The rest goes to the string overload, which searches again.
    if (folded >= 0 || (folded == -1 && !text.starts_with(L"Ulvo")))
        return folded;
    return findByName(String(name, length));
}

// Call this at the end of the constructor of the class that owns the members. The virtual count()
// and member() then resolve to that class, whereas in the ColourGroup constructor they would still
// be pure.
void ColourGroup::indexMemberNames()
{
    m_memberNames.build(count(),
                        [this](int i)
                        {
                            String name;
                            member(i)->getName(name);
                            return name;
                        });
}

ColourGroupSystem::ColourGroupSystem() : ColourGroup(L"System")
{
    for (int i = 0; i < kCount; ++i)
        m_sources.push_back(std::make_unique<ColourSourceSystem>(i, systemColourNames[i]));
    systemColoursChanged.connect(this, [this] { announceChange(); });
    indexMemberNames();
}

IColourSource* ColourGroupSystem::member(int index) const
{
    return system(index);
}

ColourSourceSystem* ColourGroupSystem::system(int number) const
{
    return number >= 0 && number < kCount ? m_sources[static_cast<size_t>(number)].get() : nullptr;
}

void ColourGroupSystem::announceChange()
{
    for (const auto& source : m_sources)
        source->announceChange();
}

ColourGroupStatic::ColourGroupStatic() : ColourGroup(L"Named")
{
    for (const NamedColour& entry : namedColourTable())
        m_sources.push_back(std::make_unique<ColourSourceStatic>(entry.colour, entry.name));
    indexMemberNames();
}

IColourSource* ColourGroupStatic::member(int index) const
{
    return index >= 0 && index < count() ? m_sources[static_cast<size_t>(index)].get() : nullptr;
}

// The vector's own destructor promises no order, which is why the entries are popped by hand.
ColourGroupCustomBase::~ColourGroupCustomBase()
{
    // Newest first, so that an entry following an older one lets go before it goes.
    while (!m_sources.empty())
        m_sources.pop_back();
}

IColourSource* ColourGroupCustomBase::member(int index) const
{
    return entry(index);
}

// m_indexedRevision starts at UINT64_MAX and m_revision at 0, so the first search builds the index
// even for an empty group. A const search can therefore write to the group's mutable members.
void ColourGroupCustomBase::indexNames() const
{
    m_indexedRevision = m_revision;
    m_byName.build(count(),
                   [this](int i) -> const String& { return m_sources[static_cast<std::size_t>(i)]->name(); });
}

int ColourGroupCustomBase::findByName(const String& name) const
{
    return findByName(name.wc_str(), name.length());
}

int ColourGroupCustomBase::findByName(const wchar_t* name, std::size_t length) const
{
    const std::wstring_view text(name, length);
    if (m_indexedRevision != m_revision)
        indexNames();
    const int found = m_byName.find(text);
    if (found == FoldedNameIndex::kUnanswered)
        return searchByName(String(name, length));
    // The qualified call matters: it reaches the old names in the base, while an unqualified one
    // would dispatch back to this override without end.
    return found < 0 && text.starts_with(L"Ulvo") ? ColourGroup::findByName(String(name, length)) : found;
}

int ColourGroupCustomBase::searchByName(const String& name) const
{
    for (std::size_t i = 0; i < m_sources.size(); ++i)
    {
        const String& candidate = m_sources[i]->name();
        if (candidate.length() == name.length() && candidate.CmpNoCase(name) == 0)
            return static_cast<int>(i);
    }
    // The old brand names.
    return name.StartsWith(L"Ulvo") ? ColourGroup::findByName(name) : -1;
}

ColourSourceCustomBase* ColourGroupCustomBase::entry(int index) const
{
    return index >= 0 && index < count() ? m_sources[static_cast<size_t>(index)].get() : nullptr;
}

void ColourGroupCustomBase::push_back(std::unique_ptr<ColourSourceCustomBase> source)
{
    if (!source)
        throw InternalException(L"Null pointer in 'push_back()'");
    m_sources.push_back(std::move(source));
    ++m_revision;
}

void ColourGroupCustomBase::erase(const ColourSourceCustomBase* source)
{
    const auto found = std::find_if(m_sources.rbegin(), m_sources.rend(),
                                    [source](const auto& entry) { return entry.get() == source; });
    if (found == m_sources.rend())
        return;
    // Out of the list before it dies, so that nothing finds it while it tells its followers.
    const std::unique_ptr<ColourSourceCustomBase> gone = std::move(*found);
    // The base() of a reverse iterator lies one element after the one it refers to, so the next
    // iterator's base() is the found element: index 2 for the newest of three. The entry itself
    // dies at the return, after the revision has moved.
    m_sources.erase(std::next(found).base());
    ++m_revision;
}

ColourGroupSystem& systemGroup()
{
    static ColourGroupSystem group;
    return group;
}

ColourGroupStatic& namedGroup()
{
    static ColourGroupStatic group;
    return group;
}

ColourGroupPreferences& preferencesGroup()
{
    // Never destroyed: owners with static storage take their preferences back while the process
    // exits.
    static ColourGroupPreferences* const group = new ColourGroupPreferences;
    return *group;
}

// The cases must cover 0 to kColourGroupCount - 1, since findGroup uses the result without a null
// test.
ColourGroup* colourGroup(int index)
{
    switch (index)
    {
    case 0:
        return &systemGroup();
    case 1:
        return &namedGroup();
    case 2:
        return &preferencesGroup();
    default:
        return nullptr;
    }
}

int findGroup(const String& name)
{
    return findGroup(name.wc_str(), name.length());
}

int findGroup(const wchar_t* name, std::size_t length)
{
    const std::wstring_view text(name, length);
    // "named" passes over System by length, differs from Named as written and matches it without
    // case, giving 1. Groups not used before are built as the loop reaches them.
    for (int i = 0; i < kColourGroupCount; ++i)
    {
        const String& candidate = colourGroup(i)->name();
        // Folding keeps the length, and a name as written needs no folding.
        if (candidate.length() == length &&
            (viewOf(candidate) == text || candidate.CmpNoCase(String(name, length)) == 0))
            return i;
    }
    return -1;
}

ColourSourcePreference* addPreferenceColour(IColourSource* source, String name)
{
    // A null source leaves the entry null, so push_back throws and nothing is returned. The raw
    // pointer is taken before ownership moves to the group, and it stays valid until the entry is
    // erased.
    std::unique_ptr<ColourSourcePreference> entry;
    if (source)
        entry = std::make_unique<ColourSourcePreference>(source, std::move(name));
    ColourSourcePreference* const added = entry.get();
    preferencesGroup().push_back(std::move(entry));
    return added;
}

void setSystemColourOverride(int number, const Colour& colour)
{
    if (ColourSourceSystem* source = systemGroup().system(number))
        source->setOverride(colour);
}

// Emits no signal by itself; followers re-read their colours when systemColoursChanged is emitted.
void setSystemColourProvider(SystemColourProvider provider)
{
    systemColourProvider() = std::move(provider);
}

Colour providedSystemColour(int number)
{
    // Calling an empty std::function throws, hence the test. The number is handed to the provider
    // without a range check.
    const SystemColourProvider& provider = systemColourProvider();
    return provider ? provider(number) : Colour();
}

} // namespace ulvo::gui::wx
