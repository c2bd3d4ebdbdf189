#pragma once
// The three process-wide groups that name colour sources in reference texts: System (index 0),
// Named (1) and Preferences (2). The system colours come from an injectable provider, and the
// signal systemColoursChanged makes every follower re-read them.
#include "ulvo_coloursources.h"
#include "ulvo_foldednames.h"
#include "ulvo_guarded.h"
#include "ulvo_signal.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ulvo::gui::wx
{

class ColourGroup : public GuardedObject
{
public:
    explicit ColourGroup(const String& name) : m_name(name) {}
    ~ColourGroup() override = default;

    const String& name() const { return m_name; }

    // The group's name, "/", the source's name.
    virtual void getReferenceText(const IColourSource* source, String& text) const;
    virtual int count() const = 0;
    virtual IColourSource* member(int index) const = 0;
    // First member of exactly that colour, else -1.
    virtual int findByColour(const Colour& colour) const;
    // First member of that name ignoring case; the old "Ulvo..." brand names map to their new
    // names. Else -1.
    virtual int findByName(const String& name) const;
    // The same for a piece of a longer text; the base makes a string of it.
    virtual int findByName(const wchar_t* name, std::size_t length) const;

protected:
    // For groups whose members never change: their names are folded once, so that a search
    // walks no member.
    void indexMemberNames();

private:
    String m_name;
    // Unbuilt in groups whose members come and go.
    FoldedNameIndex m_memberNames;
};

class ColourGroupSystem : public ColourGroup
{
public:
    static constexpr int kCount = 31;

    ColourGroupSystem();
    int count() const override { return kCount; }
    IColourSource* member(int index) const override;
    ColourSourceSystem* system(int number) const;
    // Every system source tells its followers, in table order.
    void announceChange();

private:
    std::vector<std::unique_ptr<ColourSourceSystem>> m_sources;
};

class ColourGroupStatic : public ColourGroup
{
public:
    ColourGroupStatic();
    int count() const override { return static_cast<int>(m_sources.size()); }
    IColourSource* member(int index) const override;

private:
    std::vector<std::unique_ptr<ColourSourceStatic>> m_sources;
};

// Owns its entries, in registration order.
class ColourGroupCustomBase : public ColourGroup
{
public:
    using ColourGroup::ColourGroup;
    ~ColourGroupCustomBase() override;

    int count() const override { return static_cast<int>(m_sources.size()); }
    IColourSource* member(int index) const override;
    // As the base finds it, reading the entries' names in place.
    int findByName(const String& name) const override;
    int findByName(const wchar_t* name, std::size_t length) const override;
    ColourSourceCustomBase* entry(int index) const;
    // Throws InternalException "Null pointer in 'push_back()'" for a null entry.
    void push_back(std::unique_ptr<ColourSourceCustomBase> source);
    // Unregisters and destroys the entry; its followers fall back as when any source goes.
    // Searched from the newest, as owners take back what they registered last first.
    void erase(const ColourSourceCustomBase* source);
    // Changes whenever an entry comes or goes, so what was found by walking the entries can be
    // kept until then.
    std::uint64_t revision() const { return m_revision; }

private:
    void indexNames() const;
    // The caseless walk, for names the index cannot answer.
    int searchByName(const String& name) const;

    std::vector<std::unique_ptr<ColourSourceCustomBase>> m_sources;
    std::uint64_t m_revision = 0;
    // Made by the first search after an entry came or went: documents look up many of hundreds
    // of entries.
    mutable FoldedNameIndex m_byName;
    mutable std::uint64_t m_indexedRevision = UINT64_MAX;
};

class ColourGroupPreferences : public ColourGroupCustomBase
{
public:
    ColourGroupPreferences() : ColourGroupCustomBase(L"Preferences") {}
};

ColourGroupSystem& systemGroup();
ColourGroupStatic& namedGroup();
ColourGroupPreferences& preferencesGroup();
inline constexpr int kColourGroupCount = 3;
// By group index: System, Named, Preferences; null outside.
ColourGroup* colourGroup(int index);
// Group index by name ignoring case, else -1.
int findGroup(const String& name);
int findGroup(const wchar_t* name, std::size_t length);

// Appends a preference whose wrapped colour follows `source`; a null source is refused.
ColourSourcePreference* addPreferenceColour(IColourSource* source, String name);
// Does not notify; the dark theme sets these before the first window.
void setSystemColourOverride(int number, const Colour& colour);

// Where the system colours come from; the window side installs the toolkit's. Until then every
// system colour is opaque black.
using SystemColourProvider = std::function<Colour(int number)>;
void setSystemColourProvider(SystemColourProvider provider);
Colour providedSystemColour(int number);

// Emitted when the toolkit reports new system colours (a theme switch).
extern Signal<> systemColoursChanged;

// The named colour table: name and colour per member, in group order.
struct NamedColour
{
    const wchar_t* name;
    Colour colour;
};
const std::vector<NamedColour>& namedColourTable();

} // namespace ulvo::gui::wx
