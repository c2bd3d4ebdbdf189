/*
 * Draws channels as rows of bit cells, highest bit on the left, from the values at the cursor of
 * the project's layer 0. New values only set the stale and dirty marks, and drawing does the
 * reading. From there the order is fixed: refreshBitValues finds each channel's bits and the
 * largest bit count, updateLayout turns that count and the area into cell sizes, and drawBits
 * paints with them. Edits to the channel list end in onChannelsChanged and edits to the style in
 * onColourChanged, which also updates an open configuration dialog.
 */
#include "gauges_bitgauge.h"

#include "gauges_bitgaugeconfigdialog.h"
#include "gauges_renderer.h"
#include "gauges_viewwiring.h"
#include "project_appproject.h"
#include "tools_placedialog.h"

#include "log_cursordata.h"

#include "ulvo_archive.h"
#include "ulvo_boundproperty.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_smartvalueproperties.h"
#include "ulvo_gui_wx_textcache.h"
#include "ulvo_propertymodel.h"
#include "ulvo_propertypolicies.h"
#include "ulvo_realpropertypolicy.h"
#include "ulvo_stringarg.h"
#include "ulvocom_var.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ryn
{

namespace
{

using ulvo::gui::wx::SmartColour;

// The property calls the gauge's own setter, so an edit in a grid has the same effects as a call
// from code. Getter result and setter argument are separate template types because one may be a
// value where the other is a const reference.
template<class Policy, class R, class A>
ulvo::RCPtr<ulvo::Property> bitGaugeProperty(BitGauge* gauge, const wchar_t* key, const wchar_t* label,
                                             const wchar_t* help, R (BitGauge::*getter)() const,
                                             void (BitGauge::*setter)(A), const Policy& policy)
{
    return ulvo::makeMemberProperty(
        ulvo::makePropertyDescription(key, ulvo::translate(label), ulvo::translate(help)), gauge, getter,
        setter, policy);
}

// Unlike the properties above, this one gets the address of the colour member and no setter, so
// the gauge has to outlive the model that holds the property.
ulvo::RCPtr<ulvo::Property> bitGaugeColourProperty(const wchar_t* key, const wchar_t* label,
                                                   SmartColour& colour)
{
    return ulvo::RCPtr<ulvo::Property>(new ulvo::SmartColourProperty(key, ulvo::translate(label), &colour));
}

// Compares names in order, so swapping two channels counts as a change. Values and bit counts are
// left out, as they move with the cursor. With both end iterators given, lists of different length
// are simply unequal.
bool sameNames(const std::vector<BitGaugeChannel>& a, const std::vector<BitGaugeChannel>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const BitGaugeChannel& x, const BitGaugeChannel& y) { return x.name == y.name; });
}

// An empty list gives an empty name. A gauge with no channels and no title therefore takes the
// name of the first channel it receives.
ulvo::String firstName(const std::vector<BitGaugeChannel>& channels)
{
    return channels.empty() ? ulvo::String() : channels.front().name.text();
}

bool usableDroppedName(const ulvo::String& name)
{
    return !name.empty() && name.length() <= BitGauge::kMaxDroppedNameLength;
}

} // namespace

std::uint64_t bitGaugeBits(const ulvocom::Var& value)
{
    if (!value.isFloating())
        return value.payload();
    const double real = std::trunc(value.toDouble());
    if (std::isnan(real))
        return 0;
    // 2^63 is the first double past the signed range; -2^63 is still inside it.
    constexpr double kPastSigned = 9223372036854775808.0;
    // Converting a double outside the target range is undefined in C++, so both ends are clamped
    // before the cast. 1e19 ends as the largest signed value, with every bit but the top one set.
    if (real >= kPastSigned)
        return static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (real < -kPastSigned)
        return static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::min());
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(real));
}

std::uint8_t bitGaugeBitCount(std::uint32_t sampleBytes)
{
    // Limiting before the multiplication keeps the result within 64, which fits the small return
    // type and the shifts in drawBits. Two bytes give 16 bits, twelve bytes give 64.
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(sampleBytes, 8) * 8);
}

BitGauge::BitGauge(AppPanel* owner)
    : Gauge(owner), m_labelFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT))
{
    // Two preferences feed two colours each: background and off cells share one, labels and cell
    // lines the other. The members stay separate, so each can still be set alone.
    observeColour(L"Preferences/GaugeBackground", m_backgroundColour);
    observeColour(L"Preferences/GaugeMinorAxis", m_labelColour);
    observeColour(L"Preferences/GaugeLine", m_onColour);
    observeColour(L"Preferences/GaugeBackground", m_offColour);
    observeColour(L"Preferences/GaugeMinorAxis", m_lineColour);
}

BitGauge::~BitGauge()
{
    // The dialog edits this gauge: it must not outlive it.
    delete m_configDialog.get();
}

// The base class goes first, because the values are read through the project it stores. They are
// read at once here, unlike in refreshValues. Without a project the bit count drops to 0 and no
// cells are drawn.
void BitGauge::setProject(AppProject* project)
{
    Gauge::setProject(project);
    m_valuesStale = true;
    setDirty(true);
    refreshBitValues();
}

// Only marks the values, so several updates between two paints cost a single read.
void BitGauge::refreshValues()
{
    m_valuesStale = true;
    setDirty(true);
}

void BitGauge::serialize(ulvo::Archive& archive)
{
    Gauge::serialize(archive);
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (archive.enterChild(L"channels"))
        serializeChannels(archive);
}

// Handles both directions. Just the names are stored, since values and widths come from the cursor
// again. An empty list writes neither a length nor items.
void BitGauge::serializeChannels(ulvo::Archive& archive)
{
    if (!archive.isLoading())
    {
        if (m_channels.empty())
            return;
        unsigned int length = static_cast<unsigned int>(m_channels.size());
        archive.namedValue(L"length", length);
        for (BitGaugeChannel& channel : m_channels)
        {
            ulvo::Archive::LeaveChildGuard leaveItem(archive);
            archive.enterChild(L"item");
            ulvo::String name = channel.name.text();
            archive.namedValue(L"name", name);
        }
        return;
    }
    unsigned int length = 0;
    archive.namedValue(L"length", length);
    std::vector<BitGaugeChannel> loaded;
    // A hand-edited workspace may claim any count.
    loaded.reserve(std::min(length, kMaxReservedRows));
    // The items found decide the number of rows, and the stored length only sizes the reservation:
    // a length of 5 with three items gives three rows.
    for (ulvo::Archive::ChildIterator item(archive, L"item"); item.next();)
    {
        ulvo::String name;
        archive.namedValue(L"name", name);
        loaded.push_back(BitGaugeChannel{name});
    }
    // Loading replaces the list without going through onChannelsChanged, so the title is not
    // changed to follow the first channel.
    m_channels = std::move(loaded);
    m_valuesStale = true;
    setDirty(true);
    refreshConfigDialog();
}

void BitGauge::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, AppPanel::MenuStyle style,
                                   wxContextMenuEvent* event)
{
    // The configure entry needs a window to act on, so a gauge without an owner gets the base
    // class entries alone.
    if (AppPanel* owner = ownerWindow())
        appendConfigureItem(menu, L"Configure Gauge...", *owner);
    Gauge::addContextMenuItems(menu, style, event);
}

void BitGauge::defineProperties(ulvo::PropertyModel& model)
{
    defineCommonProperties(model);
    ulvo::PropertyCategory* labels = model.category(L"label", ulvo::translate(L"Labels"));
    // The size a new gauge starts with, so that a chosen other size is the one stored.
    ulvo::RealPropertyPolicy fontSizePolicy;
    fontSizePolicy.defaultValue = kDefaultFontSize;
    model.add(bitGaugeProperty(this, L"font_size", L"Font Size", L"Size of the font used to draw the label.",
                               &BitGauge::fontSize, &BitGauge::setFontSize, fontSizePolicy),
              labels);
    model.add(bitGaugeProperty(this, L"show_labels", L"Show Labels", L"Display channel name labels.",
                               &BitGauge::showLabels, &BitGauge::setShowLabels, ulvo::BoolPropertyPolicy()),
              labels);
    ulvo::PropertyCategory* style = model.category(L"style", ulvo::translate(L"Style"));
    model.add(bitGaugeColourProperty(L"background_colour", L"Background Colour", m_backgroundColour), style);
    model.add(bitGaugeColourProperty(L"label_colour", L"Label Colour", m_labelColour), style);
    model.add(bitGaugeColourProperty(L"on_colour", L"On Colour", m_onColour), style);
    model.add(bitGaugeColourProperty(L"off_colour", L"Off Colour", m_offColour), style);
    model.add(bitGaugeColourProperty(L"line_colour", L"Line Colour", m_lineColour), style);
}

// The background comes first because its fill would cover the cells.
void BitGauge::draw(wxBitmap& target, const GaugeDrawFlags& flags)
{
    drawBackground(target, rect(), flags);
    drawBits(target, rect());
}

void BitGauge::configure()
{
    AppPanel* owner = ownerWindow();
    // The dialog is built on first use and shown again afterwards. The guarded pointer is tested
    // each time, so an empty one leads to a new dialog. Without an owner the dialog has no parent
    // and is not placed.
    if (!m_configDialog)
        m_configDialog = ulvo::GuardedPtr<BitGaugeConfigDialog>(new BitGaugeConfigDialog(owner, *this));
    BitGaugeConfigDialog* dialog = m_configDialog.get();
    if (owner != nullptr)
        placeDialogBeside(dialog, owner->GetScreenRect());
    dialog->Show();
}

void BitGauge::onChannelRenamed(const ChannelName& oldName, const ChannelName& newName)
{
    // Taken before the loop overwrites it: the title can only be recognised as the channel's name
    // by comparing it with the old one. A gauge titled A whose first channel A becomes B is then
    // titled B.
    const ulvo::String oldFirst = firstName(m_channels);
    bool changed = false;
    for (BitGaugeChannel& channel : m_channels)
    {
        if (channel.name == oldName)
        {
            channel.name = newName;
            changed = true;
        }
    }
    if (changed)
        onChannelsChanged(oldFirst);
}

void BitGauge::refreshConfigDialog()
{
    if (BitGaugeConfigDialog* dialog = m_configDialog.get())
        dialog->updateFromGauge();
}

// Adds dropped names to a copy and sets the list once. Each name is checked against the growing
// copy, so repeats within one drop are caught as well: dropping a, b, b on a list with a gives a,
// b. Names past the limit are not looked at, and skipped ones still count towards it.
int BitGauge::dropChannels(const std::vector<ulvo::String>& names, ulvo::gui::wx::DragDropEvent&,
                           int proposed)
{
    std::vector<BitGaugeChannel> channels = m_channels;
    const std::size_t considered = std::min(names.size(), kMaxDroppedNames);
    for (std::size_t i = 0; i < considered; ++i)
    {
        const ulvo::String& name = names[i];
        const bool listed = std::any_of(channels.begin(), channels.end(),
                                        [&](const BitGaugeChannel& channel) { return channel.name == name; });
        if (usableDroppedName(name) && !listed)
            channels.push_back(BitGaugeChannel{name});
    }
    setChannels(channels);
    return proposed;
}

// Serves as the common end of font, label, colour and channel changes, not of colours alone. The
// base class reacts first, then an open dialog is brought up to date.
void BitGauge::onColourChanged()
{
    Gauge::onColourChanged();
    refreshConfigDialog();
}

void BitGauge::setChannels(const std::vector<BitGaugeChannel>& channels)
{
    // An unchanged list stops here, without a redraw or a dialog update, and the values already
    // read stay valid.
    if (sameNames(channels, m_channels))
        return;
    const ulvo::String oldFirst = firstName(m_channels);
    m_channels = channels;
    onChannelsChanged(oldFirst);
}

void BitGauge::setSingleChannel(const ulvo::String& name)
{
    setChannels({BitGaugeChannel{name}});
}

void BitGauge::setChannelNames(const std::vector<ulvo::String>& names)
{
    std::vector<BitGaugeChannel> channels;
    channels.reserve(names.size());
    for (const ulvo::String& name : names)
        channels.push_back(BitGaugeChannel{name});
    setChannels(channels);
}

void BitGauge::onChannelsChanged(const ulvo::String& oldFirst)
{
    // The title follows the first channel only as long as it still equals that channel's old name.
    // A title chosen by the user differs from it and is kept.
    if (title() == oldFirst)
        setTitle(firstName(m_channels));
    m_valuesStale = true;
    setDirty(true);
    onColourChanged();
}

// Returns null without a project or without a cursor record. The result points into the project's
// own record, so use it at once and do not store it.
const std::vector<CursorChannelValue>* BitGauge::cursorValues() const
{
    AppProject* bound = project();
    const CursorRecord* record = bound != nullptr ? bound->getLayerCursorRecord(0) : nullptr;
    return record != nullptr ? &record->values : nullptr;
}

// Looks each channel up by name in the cursor record. A channel not found there shows 0 but keeps
// its last bit count, so its cells do not vanish. The largest count applies to all rows: with
// channels of 8 and 16 bits, both rows get 16 cells. Without a record the count stays 0.
void BitGauge::refreshBitValues()
{
    m_bitCount = 0;
    if (const std::vector<CursorChannelValue>* values = cursorValues())
    {
        for (BitGaugeChannel& channel : m_channels)
        {
            const auto entry =
                std::find_if(values->begin(), values->end(),
                             [&](const CursorChannelValue& value) { return channel.name == value.name; });
            if (entry != values->end())
            {
                channel.value = bitGaugeBits(entry->rawValue);
                channel.bitCount = bitGaugeBitCount(entry->rawWidth);
            }
            else
                channel.value = 0;
            m_bitCount = std::max<int>(m_bitCount, channel.bitCount);
        }
    }
    m_valuesStale = false;
}

// Splits the area into a label column on the left and a cell grid on the right. With no rows or no
// bits it returns early, which also keeps the divisions below from dividing by zero.
void BitGauge::updateLayout(const wxRect& area)
{
    wxRect r = area;
    r.Inflate(-1, -1);
    const int rows = static_cast<int>(std::min<std::size_t>(m_channels.size(), kMaxSize));
    if (rows == 0 || m_bitCount == 0)
        return;
    int labelWidth = 0;
    int labelHeight = 0;
    if (m_showLabels)
    {
        // The fraction of the size is cut off, so 9.7 gives 9 points. Sizes below 1 are raised to
        // 1.
        m_labelFont.SetPointSize(std::max(1, static_cast<int>(m_fontSize)));
        wxScreenDC dc;
        dc.SetFont(m_labelFont);
        for (const BitGaugeChannel& channel : m_channels)
        {
            const wxSize extent = dc.GetTextExtent(channel.name.text());
            labelWidth = std::max(labelWidth, extent.x + 2);
            labelHeight = std::max(labelHeight, extent.y);
        }
    }
    const int slot = r.height / rows;
    // Two pixels of each slot form the gap between rows. Four rows in a height of 100 give slots
    // of 25, a row height of 23 and a step of 25. The floor of 3 pixels can push rows past the
    // lower edge, where drawBits stops.
    m_rowHeight = std::max(slot > 2 ? slot - 2 : 1, 3);
    m_rowStep = m_rowHeight + 2;
    int cellsWidth = 0;
    if (r.width > labelWidth)
        cellsWidth = r.width - labelWidth;
    else
    {
        // Names as wide as the area or wider would leave no room for cells, so each side gets
        // half. drawBits clips the names to their half.
        labelWidth = r.width / 2;
        cellsWidth = r.width - labelWidth;
    }
    // Works like the rows, with one pixel between cells: 160 pixels for 16 bits give a step of 10
    // and cells 9 wide.
    const int c = cellsWidth / m_bitCount;
    m_cellWidth = std::max(c > 1 ? c - 1 : 1, 3);
    m_cellStep = m_cellWidth + 1;
    m_cellsRect = wxRect(r.x + labelWidth, r.y, cellsWidth, m_rowHeight);
    // Centres the name in the height of its row. With labels off the rectangle has no width, and
    // drawBits takes that as the sign to draw no names.
    m_labelRect = wxRect(r.x, r.y + (m_rowHeight - labelHeight) / 2, labelWidth, labelHeight);
    wxScreenDC dc;
    fitNumberFont(dc);
}

// Looks for the largest font, from the label size down to 5 points, in which the highest bit
// number fits a cell. Cells 9 wide and 23 high allow text up to 7 wide and 10 high. The loop
// starts at 5 or more, so it runs at least once and m_showNumbers is decided on each call. If
// nothing fits, the numbers are left out.
void BitGauge::fitNumberFont(wxDC& dc)
{
    constexpr int kSmallestPoints = 5;
    const ulvo::String widest = ulvo::toString(m_bitCount - 1);
    m_numberFont = m_labelFont;
    for (int points = std::max(kSmallestPoints, static_cast<int>(m_fontSize)); points >= kSmallestPoints;
         --points)
    {
        m_numberFont.SetPointSize(points);
        dc.SetFont(m_numberFont);
        const wxSize extent = dc.GetTextExtent(widest);
        m_showNumbers = extent.x <= m_cellWidth - 2 && extent.y <= m_rowHeight / 2 - 1;
        if (m_showNumbers)
            return;
    }
}

// The caller must have selected the number font, as the text is measured with it. The number is
// centred across the cell and ends one pixel above its lower edge, in a colour that contrasts with
// the cell's fill.
void BitGauge::drawBitNumber(wxDC& dc, int bit, int x, int y, bool set)
{
    const wxColour fill = ulvo::gui::wx::toWxColour((set ? m_onColour : m_offColour).colour());
    const ulvo::String text = ulvo::toString(bit);
    dc.SetTextForeground(ulvo::gui::wx::contrastingTextColour(fill));
    ulvo::gui::wx::TextCache& texts = ulvo::gui::wx::TextCache::shared();
    const wxSize extent = texts.extent(dc, text);
    texts.draw(dc, text, x + (m_cellWidth - extent.x) / 2, y + m_rowHeight - extent.y - 1);
}

void BitGauge::drawBackground(wxBitmap& target, const wxRect& area, const GaugeDrawFlags& flags)
{
    {
        // The inner block ends the life of this DC before anything else draws: a bitmap may be
        // selected into only one memory DC at a time, and drawBits opens its own on the same
        // bitmap.
        wxMemoryDC dc(target);
        const wxBrush background(ulvo::gui::wx::toWxColour(m_backgroundColour.colour()));
        dc.SetTextForeground(ulvo::gui::wx::toWxColour(m_labelColour.colour()));
        if (!flags.transparent())
        {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(background);
            dc.DrawRectangle(area);
        }
    }
    // drawBits makes the same test, so the values are read once per change whichever of the two
    // runs first.
    if (m_valuesStale)
        refreshBitValues();
}

void BitGauge::drawBits(wxBitmap& target, const wxRect& area)
{
    // Cleared before the early return below, so a gauge with nothing to show does not stay dirty.
    setDirty(false);
    if (m_valuesStale)
        refreshBitValues();
    if (m_channels.empty() || m_bitCount == 0)
        return;
    // Worked out anew for each draw, because the area, the font and the bit count may all have
    // changed since the last one.
    updateLayout(area);
    wxMemoryDC dc(target);
    dc.SetPen(wxPen(ulvo::gui::wx::toWxColour(m_lineColour.colour()), 1));
    dc.SetTextForeground(ulvo::gui::wx::toWxColour(m_labelColour.colour()));
    m_offBrush.SetColour(ulvo::gui::wx::toWxColour(m_offColour.colour()));
    m_onBrush.SetColour(ulvo::gui::wx::toWxColour(m_onColour.colour()));
    m_offBrush.SetStyle(wxBRUSHSTYLE_SOLID);
    m_onBrush.SetStyle(wxBRUSHSTYLE_SOLID);
    dc.SetFont(m_labelFont);
    // Rows below the area are clipped anyway; stop before their coordinates leave the int range.
    const int lastRow = area.GetBottom();
    for (std::size_t k = 0; k < m_channels.size(); ++k)
    {
        const long long offset = static_cast<long long>(k) * m_rowStep;
        if (m_cellsRect.y + offset > lastRow)
            break;
        const int y = m_cellsRect.y + static_cast<int>(offset);
        const int labelY = m_labelRect.y + static_cast<int>(offset);
        const BitGaugeChannel& channel = m_channels[k];
        if (!m_labelRect.IsEmpty())
        {
            // Clipping regions in wxWidgets intersect, so the one for the name must be removed
            // before the cells get theirs. Otherwise the cells would be cut to the label column.
            dc.SetClippingRegion(wxRect(m_labelRect.x, labelY, m_labelRect.width, m_labelRect.height));
            ulvo::gui::wx::TextCache::shared().draw(dc, channel.name.text(), m_labelRect.x, labelY);
            dc.DestroyClippingRegion();
        }
        dc.SetClippingRegion(area);
        for (int i = 0; i < m_bitCount; ++i)
        {
            // Cells run from left to right and bits from high to low: with 8 bits, cell 0 shows
            // bit 7 and cell 7 shows bit 0. A value of 5 fills cells 5 and 7.
            const int bit = m_bitCount - 1 - i;
            const bool set = ((channel.value >> bit) & 1u) != 0;
            dc.SetBrush(set ? m_onBrush : m_offBrush);
            dc.DrawRectangle(m_cellsRect.x + i * m_cellStep, y, m_cellWidth, m_rowHeight);
        }
        // The numbers get a pass of their own, so the font changes once per row and not once per
        // cell.
        if (m_showNumbers)
        {
            dc.SetFont(m_numberFont);
            for (int i = 0; i < m_bitCount; ++i)
            {
                const int bit = m_bitCount - 1 - i;
                drawBitNumber(dc, bit, m_cellsRect.x + i * m_cellStep, y, ((channel.value >> bit) & 1u) != 0);
            }
            // The next row's name relies on the label font and colour, and the number pass has
            // replaced both.
            dc.SetFont(m_labelFont);
            dc.SetTextForeground(ulvo::gui::wx::toWxColour(m_labelColour.colour()));
        }
        dc.DestroyClippingRegion();
    }
}

// Only the member changes here. The new size takes effect when the next draw runs updateLayout,
// and the values need no new read.
void BitGauge::setFontSize(double size)
{
    m_fontSize = size;
    onColourChanged();
}

void BitGauge::setShowLabels(bool show)
{
    m_showLabels = show;
    onColourChanged();
}

// Shared path of the public colour setters. The colour is stored before the notification, so the
// redraw and an open dialog both see the new one.
void BitGauge::setColour(SmartColour& target, const SmartColour& colour)
{
    target = colour;
    onColourChanged();
}

void BitGauge::setBackgroundColour(const SmartColour& colour)
{
    setColour(m_backgroundColour, colour);
}

void BitGauge::setLabelColour(const SmartColour& colour)
{
    setColour(m_labelColour, colour);
}

void BitGauge::setOnColour(const SmartColour& colour)
{
    setColour(m_onColour, colour);
}

void BitGauge::setOffColour(const SmartColour& colour)
{
    setColour(m_offColour, colour);
}

void BitGauge::setLineColour(const SmartColour& colour)
{
    setColour(m_lineColour, colour);
}

} // namespace ryn
