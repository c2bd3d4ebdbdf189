/*
 * Implements the sources a colour can follow and the text form of tints. Constants and system
 * colours answer from their own data, while custom entries and tints observe the colours they wrap
 * and pass changes on through notifyChanged. A tint caches its mixed colour and counts its
 * attachments, deleting itself when the last one leaves. The reference texts built here are the
 * form in which colours are written out, and ColourSourceTint::parse reads the tint form back.
 */
#include "ulvo_coloursources.h"

#include "ulvo_colourgroups.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

namespace ulvo::gui::wx
{

ColourSourceStatic::ColourSourceStatic(const Colour& colour, const String& name)
    : m_colour(colour), m_name(name)
{
}

ColourSourceStatic::~ColourSourceStatic()
{
    // Has to run in this destructor: observers called back may still use the source's virtual
    // methods, whose overrides are gone once the base destructor runs. Null means there is no
    // replacement to follow.
    releaseObservers(nullptr);
}

void ColourSourceStatic::getReferenceText(String& text) const
{
    text = String(L"Named/") + m_name;
}

ColourSourceSystem::ColourSourceSystem(int number, const String& name) : m_number(number), m_name(name) {}

ColourSourceSystem::~ColourSourceSystem()
{
    releaseObservers(nullptr);
}

void ColourSourceSystem::getColour(Colour& colour) const
{
    // Only the override's alpha decides: red 255 with alpha 0 counts as no override and the system
    // colour is used.
    colour = m_override.alpha != 0 ? m_override : providedSystemColour(m_number);
}

void ColourSourceSystem::getReferenceText(String& text) const
{
    text = String(L"System/") + m_name;
}

ColourSourceCustomBase::ColourSourceCustomBase(IColourSource* source, String name)
    : m_colour(source), m_name(std::move(name))
{
    m_colour.addObserver(this);
}

ColourSourceCustomBase::~ColourSourceCustomBase()
{
    // Detached first, so that nothing the wrapped colour does while this entry is going can call
    // back into it.
    m_colour.removeObserver(this);
    releaseObservers(nullptr);
}

bool ColourSourceCustomBase::dependsOn(const IColourSource* source) const
{
    // Asks through the wrapped colour as well, so a loop over several entries is found and not
    // just a direct one.
    return source == this || m_colour.dependsOn(source);
}

void ColourSourceCustomBase::onColourChanged(IColourSource* source)
{
    notifyChanged();
}

void ColourSourcePreference::getReferenceText(String& text) const
{
    // In place: documents write one such text per palette entry.
    text.assign(L"Preferences/");
    text.append(name());
}

namespace
{

// The factor with two decimals in the classic locale.
String tintFactorText(float t)
{
    char buffer[32];
    // Two decimals are all that is kept: a factor of 0.333 is written as 0.33 and reads back as
    // that.
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(t));
    return String(buffer);
}

String tintText(const String& a, const String& b, float t)
{
    return String(L"tint(%0, %1, %2)").arg(a).arg(b).arg(tintFactorText(t));
}

// Splits the inside of "tint(...)" at the commas outside nested parentheses.
std::vector<String> splitTintArguments(const String& inner)
{
    // Starts with one empty part, so empty text gives one part, not none. For "tint(A, B, 0.50),
    // C, 0.25" the depth keeps the inner commas, which leaves three parts.
    std::vector<String> parts(1);
    int depth = 0;
    for (const wxUniChar c : inner)
    {
        if (c == L'(')
            ++depth;
        else if (c == L')')
            --depth;
        if (c == L',' && depth == 0)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

bool parseTintInput(const String& text, SmartColour& input)
{
    const String trimmedText = trimmed(text);
    // Blank text succeeds and leaves `input` as it was; the caller replaces it with an unset
    // colour afterwards.
    return trimmedText.empty() || SmartColour::parse(trimmedText, input);
}

} // namespace

ColourSourceTint::ColourSourceTint(IColourSource* a, IColourSource* b, float t) : m_a(a), m_b(b), m_t(t)
{
    start();
}

ColourSourceTint::ColourSourceTint(const SmartColour& a, const SmartColour& b, float t)
    : m_a(a), m_b(b), m_t(t)
{
    start();
}

ColourSourceTint::~ColourSourceTint()
{
    // The inputs let go first, so no change of theirs can reach a tint that is telling its own
    // observers goodbye.
    m_a.removeObserver(this);
    m_b.removeObserver(this);
    releaseObservers(nullptr);
}

void ColourSourceTint::start()
{
    // The cache is filled before attaching, as onColourChanged compares against it.
    m_colour = compute();
    m_a.addObserver(this);
    m_b.addObserver(this);
}

void ColourSourceTint::addObserver(IColourObserver* observer)
{
    if (!observer)
        return;
    // The base drops null as well, but the count must not rise for it: m_count has to equal the
    // number of listed attachments, duplicates included, or the tint would never be deleted.
    SmartColourBase::addObserver(observer);
    ++m_count;
}

void ColourSourceTint::removeObserver(IColourObserver* observer)
{
    // Only attachments that existed count down, so a stray removal cannot end the tint early.
    const std::size_t removed = detachObserver(observer);
    if (removed == 0)
        return;
    m_count -= removed;
    // The tint may be gone when this returns, so neither this method nor the caller may use it
    // afterwards. If a notification is running, the base destructor's flag stops that walk.
    if (m_count == 0)
        delete this;
}

void ColourSourceTint::getName(String& name) const
{
    String a;
    String b;
    m_a.getName(a);
    m_b.getName(b);
    name = tintText(a, b, m_t);
}

void ColourSourceTint::getReferenceText(String& text) const
{
    String a;
    String b;
    m_a.getReferenceText(a);
    m_b.getReferenceText(b);
    text = tintText(a, b, m_t);
}

bool ColourSourceTint::dependsOn(const IColourSource* source) const
{
    return source == this || m_a.dependsOn(source) || m_b.dependsOn(source);
}

void ColourSourceTint::onColourChanged(IColourSource* source)
{
    // A change that mixes to the same bytes stops here. Otherwise the cache is updated before
    // notifying, since observers read it through getColour.
    const Colour colour = compute();
    if (colour == m_colour)
        return;
    m_colour = colour;
    notifyChanged();
}

Colour ColourSourceTint::compute() const
{
    const double t = m_t;
    // The cast to int cuts the fraction off: 10 to 20 at 0.25 is 12.5 and gives 12. The factor is
    // not clamped to 0..1, so results may lie outside the two inputs.
    const auto mix = [t](unsigned char a, unsigned char b)
    { return static_cast<unsigned char>(static_cast<int>(a + (b - a) * t)); };
    const Colour& a = m_a.colour();
    const Colour& b = m_b.colour();
    return Colour{mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue), mix(a.alpha, b.alpha)};
}

ColourSourceTint* ColourSourceTint::parse(const String& text)
{
    // Most texts are no tint: they are turned away before any copy is made.
    if (text.find(L'(') == String::npos)
        return nullptr;
    const String whole = trimmed(text);
    if (!whole.Lower().StartsWith(L"tint(") || !whole.EndsWith(L")"))
        return nullptr;
    // Drops the five characters of "tint(" and the closing bracket: the 15 characters of "tint(a,
    // b, 0.5)" leave the 9 of "a, b, 0.5".
    const std::vector<String> parts = splitTintArguments(whole.Mid(5, whole.length() - 6));
    if (parts.size() != 3)
        return nullptr;
    const std::string factorText = toUtf8(trimmed(parts[2]));
    float t = 0;
    const auto [end, error] = std::from_chars(factorText.data(), factorText.data() + factorText.size(), t);
    // The number must use up the whole part, so "0.5x" is refused. from_chars also accepts "inf"
    // and "nan", which the last test turns away.
    if (error != std::errc() || end != factorText.data() + factorText.size() || !std::isfinite(t))
        return nullptr;
    SmartColour a(Colour{});
    SmartColour b(Colour{});
    if (!parseTintInput(parts[0], a) || !parseTintInput(parts[1], b))
        return nullptr;
    // An empty input is a missing one.
    if (trimmed(parts[0]).empty())
        a = SmartColour();
    if (trimmed(parts[1]).empty())
        b = SmartColour();
    // The new tint has no observer yet and nobody owns it: the caller has to attach one, or delete
    // it.
    return new ColourSourceTint(a, b, t);
}

InvalidColourSource* invalidColourSource()
{
    // Never destroyed: it lists no followers, so it could not tell them it goes, and colours of
    // objects with static storage follow it until the process ends.
    static InvalidColourSource* const source = new InvalidColourSource;
    return source;
}

} // namespace ulvo::gui::wx
