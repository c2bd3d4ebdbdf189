// Screens and gauges of a built document: the user's screen order, gauges bound to channels,
// the generated channel-list screens and the previous/next keys of every displayed screen.
#include "px10_legacysetup.h"

#include "px10_items.h"

#include "ulvo_stringarg.h"

#include <algorithm>
#include <map>
#include <set>

namespace ryn
{

using namespace px10;

namespace
{

constexpr std::size_t kRowsPerColumn = 12;
// Two columns of kRowsPerColumn rows, matching the two frames drawn by layOutPage; changing one of
// the two constants requires the other and the layout to follow.
constexpr std::size_t kChannelsPerPage = 24;
constexpr std::uint32_t kHighestScreen = 127;

// The numbers are written to and read from the elements' kind value, so they are part of the
// document format and must not be renumbered.
enum ElementKind : std::uint16_t
{
    kRpmGauge = 5,
    kValue = 6,
    kTextElement = 7,
    kShiftLights = 8,
    kHiddenLink = 10,
    kFrame = 14,
};

// Until the program sets the measured font: a plausible average width of its letters.
int averageTextWidth(const ulvo::String& text)
{
    return static_cast<int>(text.length()) * 8;
}

// One measure shared by all setups. Being a local static, it is set to the average on first use
// and so is never empty before setTextMeasure runs.
LegacySetup::TextMeasure& textMeasure()
{
    static LegacySetup::TextMeasure measure = averageTextWidth;
    return measure;
}

// Leaves out 0, 10 to 19 and everything above 127. Screens outside these ranges get no navigation
// keys and do not count towards the highest id.
bool isDisplayedScreen(std::uint32_t id)
{
    return (id >= 1 && id <= 9) || (id >= 20 && id <= kHighestScreen);
}

std::uint32_t highestScreenId(BL5_Item config)
{
    std::uint32_t highest = 0;
    for (BL5_Item screen : children(config, kTidScreen))
        if (const auto id = screenId(screen); id && isDisplayedScreen(*id))
            highest = std::max(highest, *id);
    return highest;
}

// Continues after the highest displayed screen and jumps over 10 to 19: 0 gives 1, 4 gives 5, 9
// gives 20. After 127 it returns 128, which the caller has to refuse.
std::uint32_t nextScreenId(BL5_Item config)
{
    const std::uint32_t highest = highestScreenId(config);
    return highest >= 9 && highest <= 18 ? 20 : highest + 1;
}

// Keyed by the source numbers of slotsWithSources, so 4 and 5 are the first two aux slots; further
// ones share white. The legend and the channel rows both use it, which is what ties a row to its
// source.
std::uint32_t sourceColour(int source)
{
    switch (source)
    {
    case 1:
        return 0x00FF00;
    case 2:
        return 0x00D8FF;
    case 3:
        return 0xFF9400;
    case 4:
        return 0x7F7F00;
    case 5:
        return 0xFF00B2;
    default:
        return 0xFFFFFF;
    }
}

// Lets numbered copies of a gauge share one name: "RPM2" becomes "RPM". A name made of digits
// alone becomes empty.
ulvo::String withoutTrailingDigits(ulvo::String name)
{
    while (!name.empty() && name.Last() >= L'0' && name.Last() <= L'9')
        name.RemoveLast();
    return name;
}

BL5_Item addText(BL5_Item screen, const ulvo::String& name, const ulvo::String& text, int x, int y,
                 std::uint32_t colour)
{
    BL5_Item element = appendChild(screen, kTidElement);
    if (!element)
        return nullptr;
    set16(element, kVidKind, kTextElement);
    setText(element, kVidName, name);
    set16(element, kVidX, static_cast<std::uint16_t>(x));
    set16(element, kVidY, static_cast<std::uint16_t>(y));
    set32(element, kVidColour1, colour);
    setText(element, kVidText, text);
    set16(element, kVidFontSize, 18);
    setText(element, kVidFont, L"Arial");
    set8(element, kVidTextFlag, 0);
    set32(element, kVidZero, 0);
    return element;
}

// Each frame is 218 wide and 242 high from y 25, so the two at x 20 and 242 span 20 to 238 and 242
// to 460. Twelve rows of 20 starting at y 28 put the last row at 248, inside the lower edge at
// 267.
void addFrame(BL5_Item screen, const wchar_t* name, int x)
{
    BL5_Item frame = appendChild(screen, kTidElement);
    if (!frame)
        return;
    set16(frame, kVidKind, kFrame);
    set8(frame, kVidFrame1, 1);
    set8(frame, kVidFrame2, 1);
    setText(frame, kVidName, name);
    set16(frame, kVidX, static_cast<std::uint16_t>(x));
    set16(frame, kVidY, 25);
    set16(frame, kVidWidth, 218);
    set16(frame, kVidHeight, 242);
    set32(frame, kVidColour4, 0);
    set32(frame, kVidColour3, 0x000040);
}

BL5_Item addKey(BL5_Item screen, std::uint8_t key, std::uint8_t action)
{
    BL5_Item binding = appendChild(screen, kTidKey);
    if (!binding)
        return nullptr;
    set8(binding, kVidKeyNumber, key);
    set8(binding, kVidAction, action);
    set16(binding, kVidId, 0);
    set16(binding, kVidKeyZero, 0);
    return binding;
}

// Returns the first binding of that key. A binding without a key number never matches, since an
// empty optional equals no number.
BL5_Item findKey(BL5_Item screen, std::uint8_t key)
{
    for (BL5_Item binding : children(screen, kTidKey))
        if (getUnsigned(binding, kVidKeyNumber) == key)
            return binding;
    return nullptr;
}

// Keys 5 and 4 are created without a target; linkNavigation finds them by number and fills in the
// next and previous screen once all screens exist.
void addNavigationKeys(BL5_Item screen)
{
    if (BL5_Item menu = addKey(screen, 1, 6))
        set16(menu, kVidCount, 10);
    addKey(screen, 5, 6);
    addKey(screen, 4, 6);
}

// Fewer decimals for larger ranges: a maximum of 99 gives two, 100 gives one, 1000 gives none. A
// sensor without a maximum counts as 0 and gets two decimals, as does a missing sensor.
const wchar_t* numberFormat(BL5_Item sensor)
{
    if (!sensor)
        return L"#.##";
    const double maximum = getDouble(sensor, kVidRpmMax).value_or(0.0);
    return maximum < 100 ? L"#.##" : maximum < 1000 ? L"#.#" : L"#";
}

} // namespace

void LegacySetup::setTextMeasure(TextMeasure measure)
{
    // No measure puts the average back: a build never calls an empty one.
    textMeasure() = measure ? std::move(measure) : LegacySetup::TextMeasure(averageTextWidth);
}

// Turns the user's selection into screen numbers and removes the selectable screens that were not
// picked. It has to run before list screens are added, because those are numbered after the
// highest id found.
bool LegacySetup::numberScreens(Build& build)
{
    if (!build.config)
        return true;
    std::uint32_t position = 1;
    for (int selected : selectedScreens)
    {
        // Only a found screen takes the number, but the position advances for every entry, so an
        // empty or unknown one leaves a gap. An id listed twice is not found again under its old
        // id the second time, as the first pass has already renumbered it.
        if (selected >= 0)
            if (BL5_Item screen = findScreen(build.config, static_cast<std::uint32_t>(selected)))
            {
                if (position > kHighestScreen)
                {
                    emitError("Too many PX10 screens");
                    return false;
                }
                set16(screen, kVidId, static_cast<std::uint16_t>(position));
            }
        ++position;
    }
    // Picked screens now carry ids below 128, so whatever is still between 128 and 252 was not
    // selected. Running this before the renumbering would delete the picked ones too.
    const std::vector<BL5_Item> screens = children(build.config, kTidScreen);
    for (auto it = screens.rbegin(); it != screens.rend(); ++it)
        if (const auto id = screenId(*it); id && *id >= 128 && *id <= 252)
            BL5_deleteItem(*it);
    return true;
}

void LegacySetup::bindGauges(Build& build)
{
    if (!build.config)
        return;
    const std::vector<BL5_Item> screens = children(build.config, kTidScreen);
    for (auto screen = screens.rbegin(); screen != screens.rend(); ++screen)
    {
        const std::vector<BL5_Item> elements = children(*screen, kTidElement);
        for (auto element = elements.rbegin(); element != elements.rend(); ++element)
        {
            // Matching works on the name without its trailing digits, so "Gear1" and "RPM2" are
            // treated like "gear" and "RPM".
            const ulvo::String name = withoutTrailingDigits(getText(*element));
            if (!showGearGauges && equalsNoCase(name, L"gear"))
            {
                BL5_deleteItem(*element);
                // The element no longer exists after the deletion, so none of the steps below may
                // touch it.
                continue;
            }
            // The stripped name is looked up among the gauge choices, which map a short name to
            // one channel; the link then uses that channel's full name to find its item.
            if (const auto channel = build.gaugeChoices.find(name.ToStdWstring());
                channel != build.gaugeChoices.end())
                build.link(*element, 66, build.channelItem(channel->second->fullName));
            if (name != L"RPM")
                continue;
            const std::uint32_t kind = getUnsigned(*element, kVidKind).value_or(0);
            // The same name is used for two kinds of element: the gauge takes range, warning and
            // shift start, the lights take a start and a step.
            if (kind == kRpmGauge)
            {
                setDouble(*element, kVidRpmMin, rpmMin);
                setDouble(*element, kVidRpmMax, rpmMax);
                set8(*element, kVidFlag, rpmWarning ? 1 : 0);
                setDouble(*element, kVidShiftStart, shiftStart);
            }
            else if (kind == kShiftLights)
            {
                if (const auto lights = getUnsigned(*element, kVidCount))
                {
                    // With n lights there are n - 1 gaps: 7 lights from 5000 to 8000 give 3000 / 6
                    // = 500 per light. Lights without a count value are left as the fragment has
                    // them.
                    const int steps = static_cast<int>(*lights) - 1;
                    setDouble(*element, kVidShiftStart, shiftStart);
                    // One light has no step between lights.
                    setDouble(*element, kVidShiftEnd, steps == 0 ? 0.0 : (shiftEnd - shiftStart) / steps);
                }
            }
        }
    }
}

// Lays the source labels out from the right edge leftwards. The highest source goes first, so that
// read from left to right they appear in ascending order.
void LegacySetup::addLegend(BL5_Item screen, const std::vector<const Px10Channel*>& list) const
{
    std::set<int> sources;
    for (const Px10Channel* channel : list)
        sources.insert(channel->sourceIndex);
    int right = 460;
    for (auto source = sources.rbegin(); source != sources.rend(); ++source)
    {
        // The label comes from any channel of the source, not just those listed. A source with no
        // label at all is left out and takes up no room.
        const auto labelled = std::find_if(m_channels.begin(), m_channels.end(),
                                           [&](const Px10Channel& c)
                                           { return c.sourceIndex == *source && !c.sourceLabel.empty(); });
        if (labelled == m_channels.end())
            continue;
        const ulvo::String& label = labelled->sourceLabel;
        const int x = right - textMeasure()(label);
        addText(screen, L"Legend" + label, label, x, 5, sourceColour(*source));
        // Ten units separate neighbours: with the average width of 8, a label of 5 letters starts
        // at 420 and the one to its left ends at 410.
        right = x - 10;
    }
}

void LegacySetup::layOutPage(Build& build, BL5_Item screen, const std::vector<const Px10Channel*>& page) const
{
    set32(screen, kVidColour1, 0xFFFF00);
    set32(screen, kVidColour2, 0x808000);
    set32(screen, kVidColour3, 0xFF0000);
    set32(screen, kVidColour4, 0xFFFF00);
    set32(screen, kVidColour5, 0);
    set32(screen, kVidColour6, 0x0000FF);
    setText(screen, kVidFont, L"Arial");
    set16(screen, kVidFontSize, 18);
    addFrame(screen, L"rect1", 20);
    addFrame(screen, L"rect2", 242);
    addText(screen, L"KeyMenu", L"M", 5, 70, 0x404080);
    addText(screen, L"KeyUp", L"+", 470, 70, 0x404080);
    addText(screen, L"KeyDown", L"-", 470, 200, 0x404080);
    for (std::size_t i = 0; i < page.size(); ++i)
    {
        const Px10Channel& channel = *page[i];
        // Fills the left column first. Index 13 gives column 1 and row 1: its label stands at x
        // 246, its value at x 456, both at y 48.
        const int column = static_cast<int>(i / kRowsPerColumn);
        const int y = 28 + 20 * static_cast<int>(i % kRowsPerColumn);
        const std::uint32_t colour = sourceColour(channel.sourceIndex);
        // Counts within the page, so the element names start again at 0 on every page.
        const ulvo::String number = ulvo::String::number(static_cast<int>(i));
        addText(screen, L"Text" + number, channel.shortName, 24 + 222 * column, y, colour);
        BL5_Item value = appendChild(screen, kTidElement);
        if (!value)
            continue;
        BL5_Item item = build.channelItem(channel.fullName);
        set16(value, kVidKind, kValue);
        setText(value, kVidName, L"Value" + number);
        set16(value, kVidX, static_cast<std::uint16_t>(234 + 222 * column));
        set16(value, kVidY, static_cast<std::uint16_t>(y));
        set32(value, kVidColour1, colour);
        set32(value, kVidColour2, 0);
        // The number of decimals follows the maximum of the item referenced through slot 65; a
        // channel that has no item in the document falls back to two decimals.
        setText(value, kVidFormat, numberFormat(item ? build.reference(item, 65) : nullptr));
        set16(value, kVidFontSize, 18);
        setText(value, kVidFont, L"Arial");
        set8(value, kVidValueFlag, 2);
        set32(value, kVidZero, 0);
        build.link(value, 1, item);
    }
}

bool LegacySetup::addListScreens(Build& build, const std::vector<const Px10Channel*>& list, const char* title,
                                 bool minMax)
{
    // Rounds up: 50 channels give (50 + 23) / 24 = 3 pages, the last with 2 channels. An empty
    // list gives no page and the result is true.
    const std::size_t pages = (list.size() + kChannelsPerPage - 1) / kChannelsPerPage;
    for (std::size_t k = 1; k <= pages; ++k)
    {
        // Asked anew for each page, as the screen appended in the previous round has raised the
        // highest id.
        const std::uint32_t id = nextScreenId(build.config);
        // Ids above the displayed range would be taken for selectable screens.
        if (id > kHighestScreen)
        {
            emitError("Too many PX10 screens");
            return false;
        }
        BL5_Item screen = appendChild(build.config, kTidScreen);
        if (!screen)
            continue;
        ulvo::String name = ulvo::translate(title);
        if (pages > 1)
            name += ulvo::String(L" %0").arg(static_cast<int>(k));
        setText(screen, kVidName, name);
        set16(screen, kVidId, static_cast<std::uint16_t>(id));
        addText(screen, name, name, 20, 5, 0x0000FF);
        // Gets the whole list and not just this page, so every page shows the same legend.
        addLegend(screen, list);
        addNavigationKeys(screen);
        if (minMax)
            if (BL5_Item toggle = addKey(screen, 2, 17))
                build.link(toggle, 66, build.channelItem(L"min max toggle"));
        // Half-open range of this page. For page 3 of 50 channels it runs from 48 to 50; the
        // minimum keeps the last page from reaching past the end.
        const auto first = list.begin() + static_cast<std::ptrdiff_t>((k - 1) * kChannelsPerPage);
        const auto last =
            list.begin() + static_cast<std::ptrdiff_t>(std::min(list.size(), k * kChannelsPerPage));
        layOutPage(build, screen, std::vector<const Px10Channel*>(first, last));
        if (minMax)
            addText(screen, L"KeyReset", L"R", 5, 200, 0x404080);
    }
    return true;
}

bool LegacySetup::addDiagnosticsScreens(Build& build)
{
    std::vector<const Px10Channel*> list;
    for (const Px10Channel& channel : m_channels)
        if (channel.logged && channel.kind == 0 && !channel.sourceLabel.empty())
            list.push_back(&channel);
    // Nothing to show is a success, so the build goes on without these screens.
    if (list.empty() || !build.config)
        return true;
    return addListScreens(build, list, "Diagnostics", false);
}

bool LegacySetup::addMinMaxScreens(Build& build)
{
    // Gauge channels by base name and source label: each one lists its min and max channels.
    std::map<std::pair<std::wstring, std::wstring>, int> partners;
    // Counted in a pass of its own, so that a min or max channel finds its gauge channel wherever
    // the two stand in m_channels.
    for (const Px10Channel& channel : m_channels)
        if (channel.usedByGauges)
            ++partners[{channel.baseName.ToStdWstring(), channel.sourceLabel.ToStdWstring()}];
    std::vector<const Px10Channel*> list;
    for (const Px10Channel& channel : m_channels)
    {
        if (channel.kind == 0 || channel.sourceLabel.empty())
            continue;
        const auto found =
            partners.find({channel.baseName.ToStdWstring(), channel.sourceLabel.ToStdWstring()});
        // Adds the channel once per matching gauge channel, and not at all when no gauge channel
        // shares its base name and source label.
        for (int i = 0; found != partners.end() && i < found->second; ++i)
            list.push_back(&channel);
    }
    if (list.empty() || !build.config)
        return true;
    // Screen 0 is not a displayed one. It receives a hidden link to every listed channel, in
    // addition to the visible values on the list screens.
    if (BL5_Item system = findScreen(build.config, 0))
        for (const Px10Channel* channel : list)
            if (BL5_Item link = appendChild(system, kTidElement))
            {
                set16(link, kVidKind, kHiddenLink);
                build.link(link, 66, build.channelItem(channel->fullName));
            }
    return addListScreens(build, list, "Min / Max", true);
}

void LegacySetup::linkNavigation(Build& build)
{
    if (!build.config)
        return;
    // Read once before the loop, which adds keys but no screens, so the value stays right
    // throughout.
    const std::uint32_t highest = highestScreenId(build.config);
    for (BL5_Item screen : children(build.config, kTidScreen))
    {
        const auto id = screenId(screen);
        if (!id || !isDisplayedScreen(*id))
            continue;
        // Keys the fragment already has are reused and only their target is changed; a missing one
        // is added, so every displayed screen can be left in both directions.
        BL5_Item next = findKey(screen, 5);
        if (!next)
            next = addKey(screen, 5, 6);
        // Closes the ring: with screens 1 to 4, next on 4 leads to 1 and previous on 1 leads to 4.
        if (next)
            set16(next, kVidCount, static_cast<std::uint16_t>(*id + 1 > highest ? 1 : *id + 1));
        BL5_Item previous = findKey(screen, 4);
        if (!previous)
            previous = addKey(screen, 4, 6);
        if (previous)
            set16(previous, kVidCount, static_cast<std::uint16_t>(*id == 1 ? highest : *id - 1));
    }
}

} // namespace ryn
