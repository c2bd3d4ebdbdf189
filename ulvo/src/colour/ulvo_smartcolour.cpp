/*
 * Holds a colour that is fixed or follows a source, and passes changes on to its own observers. A
 * null m_source means fixed; otherwise m_colour is a cached copy, refreshed by onColourChanged()
 * through store(). Beside it stands a default, again a source or a plain colour, which
 * makeDefault() takes from the current state and resetToDefault() brings back. The object
 * registers once with a source that serves both roles, so swapping one role means checking the
 * other before attaching or detaching. parse() and serialize() turn this state into text and back.
 */
#include "ulvo_smartcolour.h"

#include "ulvo_archive.h"
#include "ulvo_colourgroups.h"
#include "ulvo_stringarg.h"

#include <cmath>

namespace ulvo::gui::wx
{

SmartColour::SmartColour() : m_source(invalidColourSource()), m_defaultSource(m_source)
{
    attach(m_source);
}

SmartColour::SmartColour(const Colour& colour) : m_colour(colour), m_defaultColour(colour) {}

SmartColour::SmartColour(int systemNumber) : SmartColour(systemGroup().member(systemNumber)) {}

SmartColour::SmartColour(IColourSource* source) : SmartColour()
{
    // Null leaves the unset state that the delegated constructor made.
    if (!source)
        return;
    setSource(source);
    // Moves the default from the invalid source to the new one and detaches from the former.
    makeDefault();
}

SmartColour::SmartColour(const String& text)
{
    Colour colour;
    if (Colour::fromText(text, colour))
    {
        m_colour = m_defaultColour = colour;
        return;
    }
    // Sets only the current colour; the default is not touched by parse().
    parse(text, *this);
}

SmartColour::SmartColour(const char* text) : SmartColour(String(text)) {}

SmartColour::SmartColour(const SmartColour& other)
    : m_colour(other.m_colour), m_source(other.m_source), m_defaultColour(other.m_defaultColour),
      m_defaultSource(other.m_defaultSource)
{
    attach(m_source);
    // A source in both roles is registered once, here as elsewhere.
    if (m_defaultSource != m_source)
        attach(m_defaultSource);
}

SmartColour::~SmartColour()
{
    // Observers are offered this object's own source, so they go on following what it followed.
    releaseObservers(m_source);
    IColourSource* const current = m_source;
    IColourSource* const fallback = m_defaultSource;
    // Cleared before detaching, since leaving a source may delete it and the members must not
    // point to it then.
    m_source = m_defaultSource = nullptr;
    if (fallback != current)
        detach(fallback);
    detach(current);
}

// The default is not copied: the target keeps its own. Observers hear of it only if the colour
// differs, and a source that leads back here makes setSource() throw.
SmartColour& SmartColour::operator=(const SmartColour& other)
{
    if (this == &other)
        return *this;
    // For a fixed colour this is null, which only ends the following; store() then brings the
    // value.
    setSource(other.m_source);
    store(other.m_colour);
    return *this;
}

bool SmartColour::operator==(const SmartColour& other) const
{
    // Followers are equal only when they share the source. The same visible colour from two
    // sources, or one fixed and one followed, does not count.
    if (m_source)
        return m_source == other.m_source;
    return !other.m_source && m_colour == other.m_colour;
}

void SmartColour::getColour(Colour& colour) const
{
    colour = m_colour;
}

void SmartColour::getName(String& name) const
{
    if (m_source)
        m_source->getName(name);
    else
        name = m_colour.toString();
}

void SmartColour::getReferenceText(String& text) const
{
    if (m_source)
        m_source->getReferenceText(text);
    else
        text = m_colour.toString();
}

bool SmartColour::dependsOn(const IColourSource* source) const
{
    // Follows the chain of sources to its end; setSource() relies on this to refuse a cycle.
    return source == this || (m_source && m_source->dependsOn(source));
}

void SmartColour::onColourChanged(IColourSource* source)
{
    // A change of the default source alone is ignored here; resetToDefault() reads that source
    // afresh.
    if (source == m_source)
        store(readFrom(source));
}

void SmartColour::onColourSourceDestroyed(IColourSource* source, IColourSource* replacement)
{
    // A replacement is what the dying source followed, so it cannot lead back here; should it
    // ever, the colour stays fixed rather than throwing out of a destructor.
    try
    {
        if (source == m_source)
            setSource(replacement);
    }
    catch (const CircularReferenceError&)
    {
        setSource(nullptr);
    }
    // When the dying source had both roles, setSource() left it attached for the default's sake,
    // and this call detaches it.
    if (source == m_defaultSource)
        setDefaultSource(replacement == this ? nullptr : replacement);
}

void SmartColour::setSource(IColourSource* source)
{
    if (source == m_source)
        return;
    // Checked before anything changes, so a throw leaves the object as it was.
    if (source && source->dependsOn(this))
        throw CircularReferenceError(translate("SmartColour: Circular reference detected."));
    IColourSource* const previous = m_source;
    m_source = source;
    // Attach first: leaving a tint may delete it, and the new source may lead through it.
    if (source && source != m_defaultSource)
        attach(source);
    if (previous && previous != m_defaultSource)
        detach(previous);
    // With a null source the last colour stays and is now fixed.
    if (source)
        store(readFrom(source));
}

void SmartColour::setColour(const Colour& colour)
{
    IColourSource* const previous = m_source;
    m_source = nullptr;
    if (previous && previous != m_defaultSource)
        detach(previous);
    store(colour);
}

void SmartColour::setDefaultSource(IColourSource* source)
{
    IColourSource* const previous = m_defaultSource;
    if (previous && previous != m_source)
    {
        if (previous == source)
            return;
    }
    // No check for cycles is made here. A null source leaves m_defaultColour at its last value, as
    // a plain default.
    m_defaultSource = source;
    // Attaches only if the current source has not already done so; the old default is likewise
    // left attached while it is still the current source.
    if (source && source != m_source && source != this)
        attach(source);
    if (previous && previous != m_source && previous != this)
        detach(previous);
    if (source)
        m_defaultColour = readFrom(source);
}

void SmartColour::makeDefault()
{
    if (m_defaultSource != m_source)
    {
        IColourSource* const previous = m_defaultSource;
        m_defaultSource = m_source;
        // The current source is attached already, so only the old default has to go.
        if (previous)
            detach(previous);
    }
    m_defaultColour = m_colour;
}

void SmartColour::resetToDefault()
{
    if (m_source && m_source == m_defaultSource)
        return;
    IColourSource* const previous = m_source;
    // An unset default turns into the fixed m_defaultColour. Any other default source is observed
    // already, so no attach is needed.
    m_source = m_defaultSource == invalidColourSource() ? nullptr : m_defaultSource;
    if (previous)
        detach(previous);
    m_colour = m_source ? readFrom(m_source) : m_defaultColour;
    // Sent even if the colour comes out the same, unlike in store().
    notifyChanged();
}

bool SmartColour::isDefault() const
{
    // As soon as a source is involved the sources decide, whatever the colours are.
    if (m_source || m_defaultSource)
        return m_source == m_defaultSource;
    return m_colour == m_defaultColour;
}

void SmartColour::copyDefaultFrom(const SmartColour& other)
{
    setDefaultSource(other.m_defaultSource);
    m_defaultColour = other.m_defaultColour;
}

bool SmartColour::parse(const String& text, SmartColour& target)
{
    // Documents hold many unset colours, written as nothing: no form reads them.
    if (text.empty())
        return resetUnparsed(target);
    // A tint's reference holds commas, so it is recognised before the decimal colour form.
    if (ColourSourceTint* tint = ColourSourceTint::parse(text))
    {
        // Observes the tint before the target does. Should setSource() throw, this follower still
        // detaches from the tint instead of leaving it with no observer.
        SmartColour follower(tint);
        target.setSource(tint);
        return true;
    }
    // Text of this form is not tried as a name when it fails to parse; it ends as unset.
    if (text.StartsWith(L"#") || text.Find(L',') != wxNOT_FOUND)
    {
        Colour colour;
        if (Colour::fromText(text, colour))
        {
            target.setColour(colour);
            return true;
        }
    }
    else if (followNamedColour(text, target))
        return true;
    return resetUnparsed(target);
}

bool SmartColour::resetUnparsed(SmartColour& target)
{
    // One already unset needs no temporary to copy from.
    if (target.m_source != invalidColourSource() || !(target.m_colour == Colour()))
        target = SmartColour();
    return false;
}

bool SmartColour::followNamedColour(const String& text, SmartColour& target)
{
    // The pieces between slashes, empty ones skipped; only the first two are kept.
    std::size_t pieces = 0;
    // Begin and end of both pieces: "System/Window" gives 0, 6, 7, 13.
    std::size_t bounds[4] = {};
    const std::size_t length = text.length();
    for (std::size_t begin = 0; begin <= length;)
    {
        std::size_t end = text.find(L'/', begin);
        if (end == String::npos)
            end = length;
        if (end > begin)
        {
            if (pieces < 2)
            {
                bounds[2 * pieces] = begin;
                bounds[2 * pieces + 1] = end;
            }
            ++pieces;
        }
        begin = end + 1;
    }
    // Exactly group and name. With three or more pieces the whole text is looked up as a name
    // below.
    if (pieces == 2)
    {
        // The pieces are looked up in place: documents hold many such texts.
        const wchar_t* const chars = text.wc_str();
        const ColourGroup* const group = colourGroup(findGroup(chars + bounds[0], bounds[1] - bounds[0]));
        // An unknown group gives a null pointer and so the same result as an unknown name.
        const int index = group ? group->findByName(chars + bounds[2], bounds[3] - bounds[2]) : -1;
        if (index < 0)
            return false;
        target.setSource(group->member(index));
        return true;
    }
    if (pieces == 0)
        return false;
    // Without a group the first one that knows the name wins, so the order of the groups matters.
    for (int g = 0; g < kColourGroupCount; ++g)
    {
        const int index = colourGroup(g)->findByName(text);
        if (index >= 0)
        {
            target.setSource(colourGroup(g)->member(index));
            return true;
        }
    }
    return false;
}

void SmartColour::serialize(Archive& archive)
{
    String text;
    if (!archive.isLoading())
    {
        // A follower is written as a reference, not as its present colour, so it follows again
        // after loading.
        getReferenceText(text);
        archive.namedValue(L"value", text);
    }
    else if (archive.namedValue(L"value", text))
    {
        parse(text, *this);
    }
}

void SmartColour::setNamedOrHexAsDefault(const String& text)
{
    if (text.StartsWith(L"#"))
    {
        Colour colour;
        // A malformed hex text still sets a default, the plain Colour(), whereas an unknown name
        // below changes nothing.
        if (!Colour::fromHexText(text, colour))
            colour = Colour();
        setColour(colour);
    }
    else
    {
        const int index = namedGroup().findByName(text);
        if (index < 0)
            return;
        setSource(namedGroup().member(index));
    }
    makeDefault();
}

void SmartColour::setSystemNameAsDefault(const String& name)
{
    const int index = systemGroup().findByName(name);
    if (index < 0)
        return;
    setSource(systemGroup().member(index));
    makeDefault();
}

void SmartColour::setRgbAsDefault(unsigned char red, unsigned char green, unsigned char blue)
{
    setColour(Colour{red, green, blue, 255});
    makeDefault();
}

// The assignment attaches this object to the tint before the temporary lets go of it. As
// assignment leaves the default alone, makeDefault() has to follow.
void SmartColour::setTintAsDefault(IColourSource* a, IColourSource* b, float t)
{
    *this = makeTint(a, b, t);
    makeDefault();
}

void SmartColour::setPreferenceOrSourceAsDefault(IColourSource* source)
{
    IColourSource* chosen = source;
    const ColourGroupPreferences& preferences = preferencesGroup();
    for (int i = 0; i < preferences.count(); ++i)
    {
        // If a preference follows this very source, the preference is followed in its place, so a
        // later change of the preference arrives here too. The first match wins.
        if (preferences.entry(i)->colour().source() == source)
        {
            chosen = preferences.member(i);
            break;
        }
    }
    setSource(chosen);
    makeDefault();
}

SmartColour SmartColour::makeTint(IColourSource* a, IColourSource* b, float t)
{
    return SmartColour(new ColourSourceTint(a, b, t));
}

void SmartColour::assignTint(SmartColour& target, IColourSource* a, IColourSource* b, float t)
{
    target = makeTint(a, b, t);
}

SmartColour SmartColour::highlightTint(float t)
{
    ColourGroupSystem& system = systemGroup();
    return makeTint(system.member(system.findByName(L"Window")),
                    system.member(system.findByName(L"Highlight")), t);
}

SmartColour SmartColour::fromPreferenceName(const String& name)
{
    const int index = preferencesGroup().findByName(name);
    // An unknown name gives an unset colour, not an error.
    return index < 0 ? SmartColour() : SmartColour(preferencesGroup().member(index));
}

Colour SmartColour::SystemColour(int number)
{
    return SmartColour(number).colour();
}

Colour SmartColour::mixSystemColours(int a, int b, double t)
{
    const Colour from = SystemColour(a);
    const Colour to = SystemColour(b);
    const auto mix = [t](unsigned char x, unsigned char y)
    { return static_cast<unsigned char>(std::trunc(x + (y - x) * t)); };
    return Colour{mix(from.red, to.red), mix(from.green, to.green), mix(from.blue, to.blue), 255};
}

void SmartColour::attach(IColourSource* source)
{
    // An object never observes itself, and null stands for no source; detach() mirrors both
    // conditions.
    if (source && source != this)
        source->addObserver(this);
}

void SmartColour::detach(IColourSource* source)
{
    if (source && source != this)
        source->removeObserver(this);
}

void SmartColour::store(const Colour& colour)
{
    // Stops equal values, so followers are not notified without need.
    if (colour == m_colour)
        return;
    m_colour = colour;
    notifyChanged();
}

Colour SmartColour::readFrom(const IColourSource* source)
{
    Colour colour;
    source->getColour(colour);
    return colour;
}

} // namespace ulvo::gui::wx
