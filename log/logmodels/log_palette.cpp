/*
 * Keeps a grid of colours by channel and layer, each cell either a fixed colour or one that
 * follows a theme colour, and offers it as a table model. Default rows come from the theme's
 * numbered colours, or from an installed function when there are none. Archive reading goes
 * through readRows and completeAfterReading, which makes the rows cover the counts and fills gaps
 * with random colours. The palette observes its cells, so code that replaces rows detaches the
 * observers first and attaches them again afterwards. Rows and layers beyond the current counts
 * stay stored and are written out too.
 */
#include "log_palette.h"

#include "ulvo_archive.h"
#include "ulvo_archivexml.h"
#include "ulvo_archivexmlelement.h"
#include "ulvo_colourgroups.h"
#include "ulvo_coloursources.h"
#include "ulvo_logging.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <cwctype>
#include <random>
#include <utility>

namespace ryn
{

ulvo::String paletteFileExtension = L"ulvopalette";

namespace
{

using ulvo::gui::wx::Colour;
using ulvo::gui::wx::SmartColour;

constexpr std::uint64_t kDefaultChannels = 10;
constexpr std::uint64_t kDefaultLayers = 3;
constexpr int kMaxThemeColours = 100;
// Reservations trust a stored "length" no further than this.
constexpr std::uint64_t kMaxReserve = 4096;

// A function-local static is built on first use, so it is ready even when another file's static
// initialiser makes a palette or installs defaults.
PaletteDefaults& installedPaletteDefaults()
{
    static PaletteDefaults defaults;
    return defaults;
}

// The generator is default-seeded, so each run of the program draws the same sequence, and which
// random colour a cell gets depends on how many were drawn before it.
std::mt19937& paletteRandomGenerator()
{
    static std::mt19937 generator;
    return generator;
}

// The number of a theme colour's name as "Palette%02d" writes it, in any case; 0 for other names.
int paletteColourNumber(const ulvo::String& name)
{
    static const wchar_t prefix[] = L"palette";
    if (name.length() != 9 && name.length() != 10)
        return 0;
    // The length test above makes indexes 0 to 6 valid and leaves two or three characters for the
    // number.
    for (std::size_t i = 0; i < 7; ++i)
        if (std::towlower(name[i]) != wint_t(prefix[i]))
            return 0;
    int number = 0;
    for (std::size_t i = 7; i < name.length(); ++i)
    {
        if (name[i] < L'0' || name[i] > L'9')
            return 0;
        number = number * 10 + (name[i] - L'0');
    }
    // Three digits only where two do not suffice.
    const bool canonical = name.length() == 9 ? number >= 1 : number >= 100;
    // "Palette07" gives 7 and "Palette100" gives 100, while "Palette007" has ten characters but a
    // number below 100 and gives 0. So no number can be reached by two spellings that differ in
    // more than case.
    return canonical && number <= kMaxThemeColours ? number : 0;
}

// The theme's "PaletteNN" sources in number order, with the reference text of each, found in one
// pass over the group and kept until an entry comes or goes: every project made walks them, and
// the group holds hundreds.
struct ThemePalette
{
    std::vector<ulvo::gui::wx::IColourSource*> sources;
    std::vector<ulvo::String> texts;
};

// The reference stays good, but a later call refills both vectors when the group's revision has
// moved on, so callers should not keep iterators or elements across calls. The two vectors run in
// parallel: texts[i] belongs to sources[i].
const ThemePalette& themePalette()
{
    struct Found
    {
        bool made = false;
        std::uint64_t revision = 0;
        ThemePalette palette;
    };
    static Found found;
    auto& group = ulvo::gui::wx::preferencesGroup();
    // The made flag is needed besides the revision, because a group whose revision is still 0
    // would otherwise match the empty first state.
    if (found.made && found.revision == group.revision())
        return found.palette;
    // Indexed by colour number with -1 for absent, so slot 0 stays unused and number 100 still
    // fits.
    std::vector<int> members(kMaxThemeColours + 1, -1);
    for (int i = 0; i < group.count(); ++i)
    {
        const int number = paletteColourNumber(group.entry(i)->name());
        // Of several entries with the same number, in different case for instance, the first one
        // in the group wins.
        if (number > 0 && members[std::size_t(number)] < 0)
            members[std::size_t(number)] = i;
    }
    found.palette.sources.clear();
    found.palette.texts.clear();
    // The walk ends at the first gap: with Palette01, Palette02 and Palette04 present, only the
    // first two are used.
    for (int number = 1; number <= kMaxThemeColours && members[std::size_t(number)] >= 0; ++number)
    {
        const int member = members[std::size_t(number)];
        found.palette.sources.push_back(group.member(member));
        found.palette.texts.push_back(group.name() + L"/" + group.entry(member)->name());
    }
    found.made = true;
    found.revision = group.revision();
    return found.palette;
}

const std::vector<ulvo::gui::wx::IColourSource*>& themePaletteSources()
{
    return themePalette().sources;
}

std::vector<SmartColour> themePaletteColours()
{
    std::vector<SmartColour> colours;
    const auto& sources = themePaletteSources();
    colours.reserve(sources.size());
    for (ulvo::gui::wx::IColourSource* source : sources)
        colours.emplace_back(source);
    return colours;
}

// The result is empty when the theme has no Palette01 and no defaults function is installed or it
// yields nothing, so callers must not divide by its size unchecked.
std::vector<SmartColour> paletteBaseColours()
{
    std::vector<SmartColour> colours = themePaletteColours();
    if (colours.empty() && installedPaletteDefaults())
        for (const Colour& colour : installedPaletteDefaults()())
            colours.emplace_back(colour);
    return colours;
}

std::vector<Palette::Row> defaultPaletteRows()
{
    const std::vector<SmartColour> base = paletteBaseColours();
    std::vector<Palette::Row> rows(kDefaultChannels);
    for (std::uint64_t channel = 0; channel < kDefaultChannels; ++channel)
    {
        Palette::Row& row = rows[channel];
        row.resize(kDefaultLayers);
        // The row keeps its three unset cells, and the remainder by zero below is avoided.
        if (base.empty())
            continue;
        // Layers continue the colour list ten places on, wrapping at its end: with 12 base
        // colours, channel 3 in layer 1 takes (3 + 10) % 12 = 1, the second colour. From 30 base
        // colours on, no entry is used twice.
        for (std::uint64_t layer = 0; layer < kDefaultLayers; ++layer)
            row[layer] = base[(channel + kDefaultChannels * layer) % base.size()];
    }
    return rows;
}

int hexDigitValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

// "#RRGGBBAA": the palette keeps alpha last, unlike the library's "#AARRGGBB".
bool parseRgbaHex(const ulvo::String& text, Colour& colour)
{
    if (text.length() != 9 || text[0] != L'#')
        return false;
    unsigned char bytes[4];
    for (int i = 0; i < 4; ++i)
    {
        // Byte i sits at characters 1 + 2i and 2 + 2i: in "#FF800040" byte 1 reads "80" and
        // becomes 8 * 16 + 0 = 128.
        const int high = hexDigitValue(text[1 + 2 * i]);
        const int low = hexDigitValue(text[2 + 2 * i]);
        if (high < 0 || low < 0)
            return false;
        bytes[i] = static_cast<unsigned char>(high * 16 + low);
    }
    // Written only once all eight digits have proved valid, so a refused text leaves the caller's
    // colour as it was.
    colour = Colour{bytes[0], bytes[1], bytes[2], bytes[3]};
    return true;
}

std::uint64_t clampedCount(std::uint64_t count, std::uint64_t limit)
{
    return std::min(count, limit);
}

} // namespace

// Palettes that already exist keep their colours; the function is asked the next time default rows
// are built, and then only if the theme supplies none.
void setPaletteDefaults(PaletteDefaults defaults)
{
    installedPaletteDefaults() = std::move(defaults);
}

namespace
{

// Into the caller's text, which a writer keeps for the next colour.
void writePaletteColourText(const SmartColour& colour, ulvo::String& text)
{
    // A colour that follows a source is stored by reference and not by its present value, so that
    // it can follow the theme again when read back.
    if (colour.source())
    {
        colour.getReferenceText(text);
        return;
    }
    const Colour& value = colour.colour();
    // Opaque colours take the short form: red 255, green 128, blue 0 gives "#FF8000", and with
    // alpha 128 it gives "#FF800080", which parsePaletteColour reads with alpha last.
    if (value.alpha == 255)
        text = ulvo::String::Format(L"#%02X%02X%02X", value.red, value.green, value.blue);
    else
        text = ulvo::String::Format(L"#%02X%02X%02X%02X", value.red, value.green, value.blue, value.alpha);
}

} // namespace

ulvo::String paletteColourText(const SmartColour& colour)
{
    ulvo::String text;
    writePaletteColourText(colour, text);
    return text;
}

bool parsePaletteColour(const ulvo::String& text, SmartColour& colour)
{
    Colour rgba;
    // The nine-character form must be tried before the library's parser, which takes alpha first:
    // "#FF000080" is half-transparent red here but would be read there as an opaque dark blue.
    // Shorter forms and references fall through to the library.
    if (parseRgbaHex(text, rgba))
    {
        colour.setColour(rgba);
        return true;
    }
    return SmartColour::parse(text, colour);
}

Palette::Palette()
{
    // Nothing listens yet, so the defaults are not announced.
    loadDefaults();
    m_undefined = SmartColour::fromPreferenceName(L"Undefined");
}

Palette::~Palette()
{
    // The end is announced while the rows still stand; after that the cells drop their pointers to
    // this palette.
    aboutToBeDestroyed();
    detachColourObservers();
}

// Indexes beyond the counts wrap round: with 10 channels and 3 layers, channel 12 in layer 4 gives
// row 2, column 1. With either count at zero the shared undefined colour is returned, as a
// remainder by zero is not defined. The reference lasts only until the rows are replaced or grow.
SmartColour& Palette::getColour(std::uint64_t channel, std::uint64_t layer)
{
    if (m_numChannels == 0 || m_numLayers == 0)
        return m_undefined;
    Row& row = m_rows[channel % m_numChannels];
    return row[layer % m_numLayers];
}

SmartColour& Palette::colourAt(const ulvo::ModelIndex& index)
{
    if (!isValid(index))
        return m_undefined;
    return getColour(static_cast<std::uint64_t>(index.row()), static_cast<std::uint64_t>(index.column()));
}

void Palette::setColour(const ulvo::ModelIndex& index, const SmartColour& colour)
{
    if (!isValid(index))
        return;
    SmartColour& target =
        m_rows[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
    // A caller may pass back the very cell it got from getColour; then nothing is copied, but the
    // change is still announced.
    if (&target != &colour)
        target = colour;
    notifyChanged(ulvo::ModelSelection(index));
}

void Palette::setColour(std::uint64_t channel, std::uint64_t layer, const SmartColour& colour)
{
    // Limiting before the cast keeps a huge number from turning into a small valid index. The
    // channel count never exceeds kMaxChannels, so a channel limited to it fails isValid and
    // nothing is set; unlike in getColour, indexes do not wrap.
    setColour(index(static_cast<int>(std::min<std::uint64_t>(channel, kMaxChannels)),
                    static_cast<int>(std::min<std::uint64_t>(layer, kMaxLayers))),
              colour);
}

void Palette::setNumChannels(std::uint64_t count)
{
    count = clampedCount(count, kMaxChannels);
    if (count == m_numChannels)
        return;
    m_numChannels = count;
    // Rows are only added here. Lowering the count hides the surplus rows, and raising it again
    // brings the same colours back. Added rows start empty and get their cells from
    // ensureLayerColours.
    if (m_rows.size() < count)
        m_rows.resize(count);
    ensureLayerColours();
}

void Palette::setNumLayers(std::uint64_t count)
{
    count = clampedCount(count, kMaxLayers);
    if (count == m_numLayers)
        return;
    m_numLayers = count;
    ensureLayerColours();
}

void Palette::ensureLayerColours()
{
    bool grew = false;
    // Goes over the hidden rows as well, so that raising the channel count later finds them wide
    // enough.
    for (Row& row : m_rows)
        while (row.size() < m_numLayers)
        {
            row.push_back(randomColour());
            grew = true;
        }
    // Adding cells can move a row's existing ones in memory, and the new ones have no observer
    // yet, so the whole set is registered afresh.
    if (grew)
        attachColourObservers();
}

SmartColour Palette::randomColour()
{
    std::mt19937& generator = paletteRandomGenerator();
    // Separate statements fix which draw goes to which component: blue first, then green, then
    // red.
    const auto blue = static_cast<unsigned char>(generator() & 0xFF);
    const auto green = static_cast<unsigned char>(generator() & 0xFF);
    const auto red = static_cast<unsigned char>(generator() & 0xFF);
    return SmartColour(Colour{red, green, blue, 255});
}

void Palette::resetToDefaults()
{
    loadDefaults();
    notifyAllColoursChanged();
}

void Palette::loadDefaults()
{
    // Observers are registered on the cells themselves, so they must go before the cells are
    // replaced.
    detachColourObservers();
    m_rows = defaultPaletteRows();
    attachColourObservers();
    // The layer count first, so that a larger old one grows no row by random colours.
    m_numLayers = kDefaultLayers;
    // The ten rows of three cells are already in place, so this only sets the count and draws no
    // random colour.
    setNumChannels(kDefaultChannels);
}

// Listeners are told twice: of the span of default cells by resetToDefaults, then of a change to
// everything.
void Palette::reset()
{
    m_numChannels = 0;
    m_numLayers = 0;
    resetToDefaults();
    notifyChanged(allChanged());
}

void Palette::readOverDefaults(ulvo::Archive& archive, bool present)
{
    StoredPalette stored;
    try
    {
        if (present)
            readStored(archive, stored);
    }
    catch (...)
    {
        // What was read before the failure still counts: if the channel count 4 was read and the
        // rows then threw, the palette ends with 4 channels on default rows. The members are
        // touched only here, so a failed read never leaves them half changed, and observers are
        // attached again before the exception goes on.
        applyOverDefaults(stored);
        throw;
    }
    applyOverDefaults(stored);
}

void Palette::readStored(ulvo::Archive& archive, StoredPalette& stored)
{
    const bool found = archive.enterChild(L"palette2");
    // Made before the result is tested, so that the early return and a throw leave the child as
    // well.
    ulvo::Archive::LeaveChildGuard leavePalette(archive);
    if (!found)
        return;
    std::uint64_t count = 0;
    // A missing count stays unset instead of becoming zero, which lets applyOverDefaults tell "not
    // stored" from a stored 0.
    if (archive.namedValue(L"nchan", count))
        stored.channels = count;
    if (archive.namedValue(L"nlayer", count))
        stored.layers = count;
    // A project saved with the theme's colours and read into a fresh one: nothing to rebuild.
    if (holdsStoredRows(archive))
    {
        stored.held = true;
        return;
    }
    std::vector<Row> rows;
    if (readRows(archive, rows))
        stored.rows = std::move(rows);
}

// What the stored palette lacks comes from the defaults; a complete one needs none of them.
void Palette::applyOverDefaults(StoredPalette& stored)
{
    detachColourObservers();
    if (stored.held)
    {
        // As the colours a read makes: following their source, with no default of their own.
        const SmartColour unset;
        for (Row& row : m_rows)
            for (SmartColour& colour : row)
                colour.copyDefaultFrom(unset);
    }
    else
        m_rows = stored.rows ? std::move(*stored.rows) : defaultPaletteRows();
    // Default rows are ten by three, so a stored count of 12 channels without stored rows gets two
    // more rows of random colours.
    completeAfterReading(stored.channels.value_or(kDefaultChannels), stored.layers.value_or(kDefaultLayers));
    notifyChanged(allChanged());
}

// Loading through here lays the stored values over the present palette and announces nothing
// itself; fromXmlText does that afterwards. readOverDefaults starts from the defaults instead.
void Palette::serialize(ulvo::Archive& archive)
{
    if (archive.isLoading())
        readArchive(archive);
    else
        writeArchive(archive);
}

void Palette::writeArchive(ulvo::Archive& archive)
{
    if (ulvo::DomBuilder* out = ulvo::xmlelement::writable(archive))
    {
        writeDocument(*out);
        return;
    }
    archive.enterChild(L"palette2");
    ulvo::Archive::LeaveChildGuard leavePalette(archive);
    // Copies, since namedValue takes a variable it can also fill when loading.
    std::uint64_t channels = m_numChannels;
    std::uint64_t layers = m_numLayers;
    archive.namedValue(L"nchan", channels);
    archive.namedValue(L"nlayer", layers);
    archive.enterChild(L"data");
    ulvo::Archive::LeaveChildGuard leaveData(archive);
    std::uint64_t rowCount = m_rows.size();
    // A zero length is left out; the readers start from 0, so a missing one means the same.
    if (rowCount != 0)
        archive.namedValue(L"length", rowCount);
    for (const Row& row : m_rows)
    {
        archive.enterChild(L"item");
        ulvo::Archive::LeaveChildGuard leaveRow(archive);
        std::uint64_t length = row.size();
        if (length != 0)
            archive.namedValue(L"length", length);
        for (const SmartColour& colour : row)
        {
            archive.enterChild(L"item");
            ulvo::Archive::LeaveChildGuard leaveColour(archive);
            ulvo::String text = paletteColourText(colour);
            archive.namedValue(L"value", text);
        }
    }
}

// As the archive's calls above write it, straight into an XML archive's document.
void Palette::writeDocument(ulvo::DomBuilder& out) const
{
    namespace paletteOut = ulvo::xmlelement;
    paletteOut::open(out, L"palette2");
    paletteOut::setNumber(out, L"nchan", std::uint64_t(m_numChannels));
    paletteOut::setNumber(out, L"nlayer", std::uint64_t(m_numLayers));
    paletteOut::open(out, L"data");
    if (!m_rows.empty())
        paletteOut::setNumber(out, L"length", std::uint64_t(m_rows.size()));
    ulvo::String text;
    for (const Row& row : m_rows)
    {
        paletteOut::open(out, L"item");
        if (!row.empty())
            paletteOut::setNumber(out, L"length", std::uint64_t(row.size()));
        for (const SmartColour& colour : row)
        {
            paletteOut::open(out, L"item");
            writePaletteColourText(colour, text);
            paletteOut::setText(out, L"value", text);
            out.close();
        }
        out.close();
    }
    // Closes "data" and then "palette2". No guard does it here, so each open needs its own close
    // in reverse order.
    out.close();
    out.close();
}

void Palette::readArchive(ulvo::Archive& archive)
{
    const bool present = archive.enterChild(L"palette2");
    ulvo::Archive::LeaveChildGuard leavePalette(archive);
    if (!present)
        return;
    detachColourObservers();
    // Counts missing from the archive keep their present values, and so do the rows when there is
    // no "data".
    std::uint64_t channels = m_numChannels;
    std::uint64_t layers = m_numLayers;
    try
    {
        archive.namedValue(L"nchan", channels);
        archive.namedValue(L"nlayer", layers);
        std::vector<Row> rows;
        if (readRows(archive, rows))
            m_rows = std::move(rows);
    }
    catch (...)
    {
        // The observers were detached above, so they must be attached on this way out too, or the
        // palette would no longer hear of theme changes. The old rows are still whole, because
        // readRows fills a local list.
        completeAfterReading(channels, layers);
        throw;
    }
    completeAfterReading(channels, layers);
}

namespace
{

// The rows of an XML archive straight from its items, as the walk by names below reads them.
void readXmlPaletteRows(const ulvo::DomElement& data, std::vector<Palette::Row>& rows)
{
    // One text for every colour, so that reading one needs no allocation.
    ulvo::String text;
    ulvo::xmlelement::forEachChild(data, L"item",
                                   [&rows, &text](const ulvo::DomElement& rowItem)
                                   {
                                       // Returning false ends the walk, so surplus rows are
                                       // dropped, as the loop conditions in readRows do.
                                       if (rows.size() >= Palette::kMaxChannels)
                                           return false;
                                       Palette::Row& row = rows.emplace_back();
                                       unsigned long long colours = 0;
                                       ulvo::xmlelement::value(rowItem, L"length", colours);
                                       // The stored length only sizes the reservation, within the
                                       // limit; the items present decide how many cells there are.
                                       row.reserve(std::min<std::uint64_t>(colours, Palette::kMaxLayers));
                                       ulvo::xmlelement::forEachChild(
                                           rowItem, L"item",
                                           [&row, &text](const ulvo::DomElement& colourItem)
                                           {
                                               if (row.size() >= Palette::kMaxLayers)
                                                   return false;
                                               // Without this, an item lacking a value would take
                                               // over the text of the colour before it.
                                               text.clear();
                                               ulvo::xmlelement::value(colourItem, L"value", text);
                                               // The cell is added before its text is parsed, so an
                                               // unreadable colour still takes its place and those
                                               // after it keep their layers.
                                               parsePaletteColour(text, row.emplace_back());
                                               return true;
                                           });
                                       return true;
                                   });
}

// True when the stored rows name, cell by cell, the theme colours `rows` follow, so that reading
// them would follow the same colours again: the first entry of a "PaletteNN" name is the one its
// reference text finds. Row lengths are read as the full read reads them, throwing alike.
bool xmlRowsFollowTheSameThemeColours(const ulvo::DomElement& data, const std::vector<Palette::Row>& rows)
{
    // Answering false costs only the full read, so every doubtful case does: more or fewer rows or
    // cells than held, a fixed colour, or a reference spelt differently.
    const ThemePalette& theme = themePalette();
    ulvo::String text;
    std::size_t rowCount = 0;
    bool same = true;
    ulvo::xmlelement::forEachChild(
        data, L"item",
        [&](const ulvo::DomElement& rowItem)
        {
            if (rowCount >= rows.size())
                return same = false;
            const Palette::Row& row = rows[rowCount++];
            unsigned long long length = 0;
            ulvo::xmlelement::value(rowItem, L"length", length);
            std::size_t colourCount = 0;
            ulvo::xmlelement::forEachChild(
                rowItem, L"item",
                [&](const ulvo::DomElement& colourItem)
                {
                    if (colourCount >= row.size())
                        return same = false;
                    // A cell with a fixed colour, or following something other than a numbered
                    // theme colour, is not found and ends the comparison.
                    const auto found =
                        std::find(theme.sources.begin(), theme.sources.end(), row[colourCount++].source());
                    if (found == theme.sources.end())
                        return same = false;
                    text.clear();
                    ulvo::xmlelement::value(colourItem, L"value", text);
                    // The position in the sources selects the text: a cell following Palette04 is
                    // found at index 3 and must be stored as the group's name, a slash and
                    // "Palette04".
                    return same = text == theme.texts[std::size_t(found - theme.sources.begin())];
                });
            // The inner walk may have stopped early with `same` already false; the count also
            // catches a stored row shorter than the one held.
            return same = same && colourCount == row.size();
        });
    return same && rowCount == rows.size();
}

} // namespace

bool Palette::holdsStoredRows(ulvo::Archive& archive) const
{
    // Looked at without the archive's walk, which would then not find the rows again.
    const ulvo::DomElement* palette = ulvo::xmlelement::readable(archive);
    const ulvo::DomElement* data = palette ? ulvo::xmlelement::firstChild(*palette, L"data") : nullptr;
    if (!data)
        return false;
    unsigned long long length = 0;
    // The value is not used. It is read so that a length the full read would throw on throws here
    // too.
    ulvo::xmlelement::value(*data, L"length", length);
    return xmlRowsFollowTheSameThemeColours(*data, m_rows);
}

bool Palette::readRows(ulvo::Archive& archive, std::vector<Row>& rows)
{
    const bool hasData = archive.enterChild(L"data");
    ulvo::Archive::LeaveChildGuard leaveData(archive);
    // False means no rows are stored and the caller keeps its own. A "data" without items gives
    // true and an empty list, which completeAfterReading then fills.
    if (!hasData)
        return false;
    std::uint64_t length = 0;
    archive.namedValue(L"length", length);
    // A stored length of a billion reserves room for 4096 rows and no more; the list still grows
    // only with the items found.
    rows.reserve(std::min(length, kMaxReserve));
    if (const ulvo::DomElement* data = ulvo::xmlelement::readable(archive))
    {
        readXmlPaletteRows(*data, rows);
        return true;
    }
    ulvo::Archive::ChildIterator rowItems(archive, L"item");
    while (rowItems.next() && rows.size() < kMaxChannels)
    {
        Row& row = rows.emplace_back();
        std::uint64_t colours = 0;
        archive.namedValue(L"length", colours);
        row.reserve(std::min(colours, kMaxLayers));
        ulvo::Archive::ChildIterator colourItems(archive, L"item");
        while (colourItems.next() && row.size() < kMaxLayers)
        {
            ulvo::String text;
            archive.namedValue(L"value", text);
            parsePaletteColour(text, row.emplace_back());
        }
    }
    return true;
}

// A short or hostile text is completed as raising the counts would complete it.
void Palette::completeAfterReading(std::uint64_t channels, std::uint64_t layers)
{
    // With counts of 5 by 4 and two stored rows of three cells, three empty rows are added, then
    // one random colour goes to each stored row and four to each new one.
    m_numChannels = clampedCount(channels, kMaxChannels);
    m_numLayers = clampedCount(layers, kMaxLayers);
    if (m_rows.size() < m_numChannels)
        m_rows.resize(m_numChannels);
    ensureLayerColours();
    // Needed even when nothing grew, because the callers detached the observers before changing
    // the rows.
    attachColourObservers();
}

ulvo::String Palette::toXmlText()
{
    try
    {
        ulvo::ArchiveXml archive(ulvo::Archive::kSaving);
        serialize(archive);
        ulvo::String text;
        archive.toString(text, false);
        return text;
    }
    catch (const ulvo::Exception&)
    {
        // A failed save yields an empty text; exceptions of other kinds pass on to the caller.
        return {};
    }
}

void Palette::fromXmlText(const ulvo::String& text)
{
    try
    {
        // Tested before the parser sees the text, so an overlong one costs no parsing and leaves
        // the colours as they are.
        if (text.length() > Palette::kMaxTextLength)
        {
            if (ulvo::logging::Logger* log = ulvo::logging::logger())
                log->write(ulvo::logging::Level::Warning, "Palette: text too long, not read");
        }
        else
        {
            ulvo::ArchiveXml archive(ulvo::Archive::kLoading);
            archive.fromString(text);
            serialize(archive);
        }
    }
    catch (const ulvo::Exception&)
    {
    }
    // Sent also after a refused or broken-off text, since a read that fails partway may already
    // have changed the counts.
    notifyAllColoursChanged();
}

// This is an exchange: the other palette is left with this one's old rows and counts, and only
// this one announces a change.
void Palette::takeColoursFrom(Palette& read)
{
    if (&read == this)
        return;
    // The cells carry their registrations with them, so swapping without detaching would leave
    // each palette observing the other's colours.
    detachColourObservers();
    read.detachColourObservers();
    m_rows.swap(read.m_rows);
    std::swap(m_numChannels, read.m_numChannels);
    std::swap(m_numLayers, read.m_numLayers);
    read.attachColourObservers();
    attachColourObservers();
    notifyAllColoursChanged();
}

void Palette::notifyAllColoursChanged()
{
    // An empty grid has no first cell, and its last index would be -1, so the whole model is
    // announced instead of a span.
    if (rowCount() == 0 || columnCount() == 0)
    {
        notifyChanged(allChanged());
        return;
    }
    notifyChanged(ulvo::ModelSelection(index(0, 0), index(rowCount() - 1, columnCount() - 1)));
}

void Palette::attachColourObservers()
{
    // Removing first keeps repeated calls from registering a cell twice, so callers need not know
    // whether observers are attached.
    detachColourObservers();
    m_undefined.addObserver(this);
    for (Row& row : m_rows)
        for (SmartColour& colour : row)
            colour.addObserver(this);
}

void Palette::detachColourObservers()
{
    m_undefined.removeObserver(this);
    for (Row& row : m_rows)
        for (SmartColour& colour : row)
            colour.removeObserver(this);
}

// Unchecked: callers must have passed the index through isValid.
const SmartColour& Palette::cell(const ulvo::ModelIndex& index) const
{
    return m_rows[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
}

ulvo::Variant Palette::data(const ulvo::ModelIndex& index, int role) const
{
    if (role != kColourRole || !isValid(index))
        return ulvo::Variant(false);
    return ulvo::Variant(cell(index).colour());
}

bool Palette::setData(const ulvo::ModelIndex& index, int role, const ulvo::Variant& value)
{
    if (role != kColourRole || !isValid(index))
        return false;
    // Stores the value as a plain colour, without a reference to a theme colour.
    setColour(index, SmartColour(value.toColour()));
    return true;
}

int Palette::rowCount(const ulvo::ModelIndex&) const
{
    return static_cast<int>(m_numChannels);
}

ulvo::String Palette::rowHeaderText(int row, const ulvo::ModelIndex&) const
{
    return ulvo::String(ulvo::translate(L"Channel %0").arg(row + 1));
}

int Palette::columnCount(const ulvo::ModelIndex&) const
{
    return static_cast<int>(m_numLayers);
}

ulvo::String Palette::columnHeaderText(int column, const ulvo::ModelIndex&) const
{
    return ulvo::String(ulvo::translate(L"Layer %0").arg(column + 1));
}

ulvo::ItemFlags Palette::flags(const ulvo::ModelIndex& index) const
{
    return Model::flags(index);
}

bool Palette::roleValue(const ulvo::ModelIndex& index, int role, std::uint32_t& colour) const
{
    if (role != kColourRole || !isValid(index))
        return false;
    const Colour& value = cell(index).colour();
    // Red takes the lowest byte and alpha the highest: red 255, green 128, blue 0, alpha 255 gives
    // 0xFF0080FF. Each part is widened first, so that shifting alpha by 24 stays in unsigned
    // arithmetic.
    colour = std::uint32_t(value.red) | std::uint32_t(value.green) << 8 | std::uint32_t(value.blue) << 16 |
             std::uint32_t(value.alpha) << 24;
    return true;
}

bool Palette::isValid(const ulvo::ModelIndex& index) const
{
    // Tested against the counts and not the stored rows, so hidden cells stay out of reach. The
    // rows always cover the counts, so an index that passes has a cell.
    return index.row() >= 0 && index.column() >= 0 &&
           static_cast<std::uint64_t>(index.row()) < m_numChannels &&
           static_cast<std::uint64_t>(index.column()) < m_numLayers;
}

void Palette::onColourChanged(ulvo::gui::wx::IColourSource*)
{
    // The call names a source and not a cell, and several cells can follow one source, so
    // everything is announced.
    notifyAllChanged();
}

} // namespace ryn
