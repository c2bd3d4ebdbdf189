/*
 * Draws a CAN message as a grid of bytes and bits and finds the signal under the pointer. Entries
 * are loaded from a database frame or a message item, bitRuns splits each into one piece per byte
 * row, and mapCells records which entry owns each cell. Names and hit testing read that map, so it
 * must be rebuilt whenever the entries change; repaint does this before it invalidates the canvas.
 * Painting goes in layers: background, translucent signals, then grid, numbers and names on top.
 */
#include "import_canmessageview.h"

#include "setup_canbits.h"

#include "can_signalfields.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_textfit.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_stringarg.h"

#include <agg_path_storage.h>
#include <agg_pixfmt_rgb.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>
#include <wx/dcmemory.h>
#include <wx/rawbmp.h>

#include <algorithm>
#include <cmath>

namespace ryn
{

namespace
{

namespace uw = ulvo::gui::wx;

constexpr int kWindowColour = 5;
constexpr int kWindowTextColour = 8;
constexpr int kWorkspaceColour = 12;

constexpr unsigned char kSignalPalette[25][3] = {
    {255, 0, 0},     {255, 127, 0},   {255, 255, 0},   {0, 255, 0},     {0, 255, 255},
    {0, 0, 255},     {192, 192, 192}, {255, 0, 255},   {220, 20, 60},   {184, 134, 11},
    {0, 139, 139},   {85, 107, 47},   {143, 188, 139}, {0, 206, 209},   {30, 144, 255},
    {105, 105, 105}, {218, 165, 32},  {199, 21, 133},  {205, 92, 92},   {50, 205, 50},
    {107, 142, 35},  {255, 69, 0},    {139, 69, 19},   {188, 143, 143}, {216, 191, 216}};

// Each channel moved by the share from a toward b, truncated.
wxColour movedToward(const wxColour& a, const wxColour& b, double share)
{
    // From 0 to 255 with a share of 0.3 gives 76.5, stored as 76.
    const auto channel = [share](int from, int to)
    { return static_cast<unsigned char>(from + (to - from) * share); };
    return wxColour(channel(a.Red(), b.Red()), channel(a.Green(), b.Green()), channel(a.Blue(), b.Blue()));
}

// Weighted brightness from 0 to 255: pure green gives 149 (149.685 truncated), pure blue 29.
int luminance(const wxColour& colour)
{
    return static_cast<int>(0.299 * colour.Red() + 0.587 * colour.Green() + 0.114 * colour.Blue());
}

agg::rgba8 aggColour(const wxColour& colour, unsigned alpha = 255)
{
    return agg::rgba8(colour.Red(), colour.Green(), colour.Blue(), alpha);
}

struct ViewColours
{
    wxColour background;
    wxColour foreground;
    wxColour grid;
    wxColour shaded;
    wxColour band;
    wxColour selectedName;
    unsigned alpha = 127;
};

// Theme mode 1 is treated as dark: the grid is softened to halfway between text and background,
// and the signal fill drops from alpha 127 to 95.
ViewColours viewColours(const wxWindow& view)
{
    ViewColours colours;
    colours.background = view.GetBackgroundColour();
    colours.foreground = view.GetForegroundColour();
    const bool dark = uw::App::themeMode() == 1;
    colours.grid = dark ? movedToward(colours.foreground, colours.background, 0.5) : colours.foreground;
    colours.shaded = movedToward(colours.background, colours.foreground, 0.3);
    colours.band =
        dark ? uw::SystemColour(kWorkspaceColour) : movedToward(colours.background, colours.foreground, 0.7);
    // Black on a light band and white on a dark one keep the selected signal's name readable.
    colours.selectedName = luminance(colours.band) > 127 ? *wxBLACK : *wxWHITE;
    colours.alpha = dark ? 95 : 127;
    return colours;
}

// Sizes in pixels. viewGeometry leaves the label sizes at 0, since they need a text measurement;
// paint fills them in before the painter uses them.
struct ViewGeometry
{
    int cellWidth = 0;
    int cellHeight = 0;
    int margin = 3;
    int spacing = 5;
    int labelWidth = 0;
    int labelHeight = 0;
};

ViewGeometry viewGeometry(const wxWindow& view, const wxSize& client)
{
    ViewGeometry geometry;
    // Nine columns, one for labels and eight for bits, plus one pixel for the closing grid line: a
    // client width of 460 gives 51-pixel cells and a last line at x = 459. A client too small
    // gives 0, which must be checked before dividing by it.
    geometry.cellWidth = std::max(0, (client.GetWidth() - 1) / 9);
    geometry.cellHeight = std::max(0, (client.GetHeight() - 1) / 8);
    geometry.margin = static_cast<int>(uw::ScaleForDpi(&view, 3u));
    geometry.spacing = static_cast<int>(uw::ScaleForDpi(&view, 5u));
    return geometry;
}

// The smallest cells that hold their texts: a row label in the label column; in a bit cell the
// name line at the top, the signal line with its dot or arrow, and the bit number at the bottom.
wxSize minimumViewSize(const wxWindow& view)
{
    // An empty size is enough here, as just the scaled margin and spacing are used.
    const ViewGeometry geometry = viewGeometry(view, wxSize());
    int labelWidth = 0;
    int labelHeight = 0;
    view.GetTextExtent(ulvo::translate("Byte %0").arg(0), &labelWidth, &labelHeight);
    int numberWidth = 0;
    view.GetTextExtent(ulvo::String::number(63), &numberWidth, nullptr);
    const int radius = geometry.spacing / 2;
    const int cellWidth = std::max(labelWidth, numberWidth) + 2 * geometry.margin;
    // With a text height of 10, margin 3 and spacing 5, a cell is 20 + 3 + 5 + 2 + 1 = 31 high.
    // The view then asks for 8 * 31 + 1 = 249, which viewGeometry turns back into 31.
    const int cellHeight = 2 * labelHeight + geometry.margin + geometry.spacing + radius + 1;
    return {9 * cellWidth + 1, 8 * cellHeight + 1};
}

// Rasterises the signals into the image's pixels, offset to the bit area.
class SignalPainter
{
public:
    using PixelFormat = agg::pixfmt_rgb24;

    // Draws straight into the given pixels and keeps references to the geometry and colours, so
    // these must outlive the painter.
    SignalPainter(unsigned char* pixels, int width, int height, int stride, const ViewGeometry& geometry,
                  const ViewColours& colours)
        : m_buffer(pixels, static_cast<unsigned>(width), static_cast<unsigned>(height), stride),
          m_format(m_buffer), m_renderer(m_format), m_geometry(geometry), m_colours(colours)
    {
        // The bounds are inclusive and keep signals out of the label column and off the space
        // below the eighth row.
        m_renderer.clip_box(geometry.cellWidth, 0, 9 * geometry.cellWidth - 1, 8 * geometry.cellHeight - 1);
    }

    void draw(const CanMessageView::SignalEntry& entry, int index, bool selected)
    {
        // The palette repeats, so entry 25 has the colour of entry 0.
        const unsigned char* rgb = kSignalPalette[index % 25];
        const agg::rgba8 fill(rgb[0], rgb[1], rgb[2], m_colours.alpha);
        // Both ends are found once for the whole signal, so that drawRun can tell which run
        // carries the dot and which the arrow.
        const int low = CanMessageView::leastSignificantBit(entry);
        const int high = CanMessageView::mostSignificantBit(entry);
        for (const CanMessageView::BitRun& run : CanMessageView::bitRuns(entry))
            drawRun(run, fill, selected, low, high);
    }

private:
    void drawRun(const CanMessageView::BitRun& run, const agg::rgba8& fill, bool selected, int low, int high)
    {
        const double cw = m_geometry.cellWidth;
        const double ch = m_geometry.cellHeight;
        // Bit 7 is the leftmost bit column, just after the labels. For bits 2 to 4 (lowBit % 8 is
        // 2, count 3) and 50-pixel cells, left is 50 + 3 * 50 = 200 and right is 50 + 6 * 50 =
        // 350.
        const double left = cw + (8 - run.lowBit % 8 - run.count) * cw;
        const double right = cw + (8 - run.lowBit % 8) * cw;
        const double top = run.row * ch;
        rectangle(left + 0.5, top + 0.5, right + 0.5, top + ch + 0.5, fill);
        const agg::rgba8 ink = aggColour(m_colours.foreground);
        if (selected)
        {
            outline(left + 1.5, top + 1.5, right - 0.5, top + ch - 0.5, ink);
            // The band is as high as the name line with a margin above and below; paint later
            // writes the name into it.
            rectangle(left, top, right, top + m_geometry.labelHeight + 2 * m_geometry.margin,
                      aggColour(m_colours.band));
        }
        // The half pixel puts the signal line on exactly one pixel row: with top 0, cell height
        // 50, text height 10 and spacing 5, y is 35.5 and the line fills 35 to 36, above the bit
        // number.
        const double y = top + ch - m_geometry.labelHeight - m_geometry.spacing + 0.5;
        // Integer division, as in minimumViewSize: a spacing of 5 gives a radius of 2.
        const double r = m_geometry.spacing / 2;
        double from = left + 0.5;
        double to = right + 0.5;
        // The line ends at the centre of the dot. Runs without the least significant bit reach the
        // cell edge instead, so a signal over several rows reads as one continued line.
        if (low == run.lowBit)
        {
            to = right - m_geometry.spacing;
            fillDot(to, y, r, ink);
        }
        // The arrow points left from the most significant bit, and the line starts inside it so
        // that no gap shows.
        if (high == run.lowBit + run.count - 1)
        {
            const double tip = left + 0.5 + r;
            agg::path_storage arrow;
            arrow.move_to(tip, y);
            arrow.line_to(tip + m_geometry.spacing, y - r);
            arrow.line_to(tip + m_geometry.spacing, y + r);
            arrow.close_polygon();
            fillPath(arrow, ink);
            from = tip + r;
        }
        agg::path_storage line;
        line.move_to(from, y - 0.5);
        line.line_to(to, y - 0.5);
        line.line_to(to, y + 0.5);
        line.line_to(from, y + 0.5);
        line.close_polygon();
        fillPath(line, ink);
    }

    void fillDot(double x, double y, double r, const agg::rgba8& colour)
    {
        // Straight sides at steps of 22.5 degrees stand in for the circle.
        constexpr int kSides = 16;
        agg::path_storage path;
        for (int side = 0; side < kSides; ++side)
        {
            const double angle = 2 * agg::pi * side / kSides;
            const double px = x + r * std::cos(angle);
            const double py = y + r * std::sin(angle);
            if (side == 0)
                path.move_to(px, py);
            else
                path.line_to(px, py);
        }
        path.close_polygon();
        fillPath(path, colour);
    }

    void rectangle(double x0, double y0, double x1, double y1, const agg::rgba8& colour)
    {
        agg::path_storage path;
        path.move_to(x0, y0);
        path.line_to(x1, y0);
        path.line_to(x1, y1);
        path.line_to(x0, y1);
        path.close_polygon();
        fillPath(path, colour);
    }

    // A one-pixel frame as the ring between two rectangles.
    void outline(double x0, double y0, double x1, double y1, const agg::rgba8& colour)
    {
        agg::path_storage path;
        path.move_to(x0 - 0.5, y0 - 0.5);
        path.line_to(x1 + 0.5, y0 - 0.5);
        path.line_to(x1 + 0.5, y1 + 0.5);
        path.line_to(x0 - 0.5, y1 + 0.5);
        path.close_polygon();
        // The inner rectangle runs the opposite way round, so under the default non-zero winding
        // rule it cuts a hole; run the same way, it would leave a solid block.
        path.move_to(x0 + 0.5, y0 + 0.5);
        path.line_to(x0 + 0.5, y1 - 0.5);
        path.line_to(x1 - 0.5, y1 - 0.5);
        path.line_to(x1 - 0.5, y0 + 0.5);
        path.close_polygon();
        fillPath(path, colour);
    }

    template<class Source>
    void fillPath(Source& source, const agg::rgba8& colour)
    {
        // The rasterizer is shared by the shapes, so the last one must be dropped or it would be
        // filled again in this colour.
        m_rasterizer.reset();
        m_rasterizer.add_path(source);
        agg::render_scanlines_aa_solid(m_rasterizer, m_scanline, m_renderer, colour);
    }

    // The order matters: the format wraps the buffer and the renderer wraps the format, and
    // members are initialised as declared.
    agg::rendering_buffer m_buffer;
    PixelFormat m_format;
    agg::renderer_base<PixelFormat> m_renderer;
    agg::rasterizer_scanline_aa<> m_rasterizer;
    agg::scanline_u8 m_scanline;
    const ViewGeometry& m_geometry;
    const ViewColours& m_colours;
};

// The cells from a named cell to the right that the same entry fills.
int contiguousCells(const CanMessageView::Layout& layout, int cell)
{
    // Stops at the end of the row, so that a name is not measured into the next one: from cell 11
    // (row 1, column 3) at most 5 cells count.
    int count = 1;
    while (cell % 8 + count < 8 && layout.cellMap[static_cast<std::size_t>(cell + count)] ==
                                       layout.cellMap[static_cast<std::size_t>(cell)])
        ++count;
    return count;
}

} // namespace

void CanMessageView::Layout::loadFrame(const sdb::Frame& frame)
{
    // Entry indexes follow the frame's signal order; source stays null for these entries.
    entries.clear();
    for (std::size_t s = 0; s < frame.signalCount(); ++s)
    {
        const sdb::SignalSpec& spec = frame.signal(s)->spec();
        SignalEntry entry;
        entry.name = ulvo::fromUtf8(spec.name.c_str());
        entry.start = spec.startBit;
        entry.length = spec.bitLength;
        entry.bigEndian = spec.bigEndian();
        entry.comment = ulvo::fromUtf8(spec.comment.c_str());
        entries.push_back(std::move(entry));
    }
    messageLength = static_cast<std::uint8_t>(frame.dlc());
}

namespace
{

// The kTid numbers choose children by type, and the kVid numbers choose the values read from an
// item.
constexpr std::uint16_t kTidMultiplexor = 233;
constexpr std::uint16_t kTidSignal = 246;
constexpr std::uint16_t kTidMultiplexGroup = 278;
constexpr std::uint16_t kVidExcluded = 6129;
constexpr std::uint16_t kVidMultiplexValue = 10034;
constexpr std::uint16_t kVidBitLength = 6074;
constexpr std::uint16_t kVidLittleEndian = 6055;
constexpr std::uint16_t kVidComment = 4003;
constexpr std::uint16_t kVidMessageLength = 1044;

bool isExcluded(const kps::Item& item)
{
    // A missing value counts as 0, so an item is included unless it says otherwise.
    return item.valueOr<std::uint8_t>(kVidExcluded, 0) != 0;
}

CanMessageView::SignalEntry signalItemEntry(const kps::Item& item)
{
    CanMessageView::SignalEntry entry;
    entry.name = ulvo::fromUtf8(item.name().c_str());
    entry.length = item.valueOr<std::uint8_t>(kVidBitLength, 0);
    // The stored flag means little-endian and defaults to 1, so an item without it is not
    // big-endian.
    entry.bigEndian = item.valueOr<std::uint8_t>(kVidLittleEndian, 1) == 0;
    // Needs the length and byte order set above to convert the item's start bit to the numbering
    // of SignalEntry.
    entry.start = kps::byteWiseStartBit(item.startBit(), entry.length, entry.bigEndian);
    entry.comment = ulvo::fromUtf8(item.utf8(kVidComment).c_str());
    // Lets selectSource find the entry again from the item's handle.
    entry.source = item.handle();
    return entry;
}

// Each child of one type that is not excluded, in order.
template<class Visit>
void forEachIncluded(const kps::Item& parent, std::uint16_t type, Visit&& visit)
{
    for (int i = 0; i < parent.childCount(type); ++i)
        if (const kps::Item child = parent.child(type, i); !isExcluded(child))
            visit(child);
}

} // namespace

void CanMessageView::Layout::loadMessageItem(const kps::Item& message, std::uint32_t multiplexorValue)
{
    entries.clear();
    const auto add = [this](const kps::Item& item) { entries.push_back(signalItemEntry(item)); };
    // An excluded multiplexor takes its groups with it, as they are reached just from here.
    forEachIncluded(message, kTidMultiplexor,
                    [&](const kps::Item& multiplexor)
                    {
                        add(multiplexor);
                        for (int g = 0; g < multiplexor.childCount(kTidMultiplexGroup); ++g)
                        {
                            const kps::Item group = multiplexor.child(kTidMultiplexGroup, g);
                            // A group without a value counts as 0. The same multiplexorValue is
                            // compared under each multiplexor, and each matching group adds its
                            // signals.
                            if (group.valueOr<std::uint32_t>(kVidMultiplexValue, 0) == multiplexorValue)
                                forEachIncluded(group, kTidSignal, add);
                        }
                    });
    forEachIncluded(message, kTidSignal, add);
    // Keeps the low eight bits, so a stored 256 would become 0.
    messageLength = message.valueOr<std::uint16_t>(kVidMessageLength, 0) & 0xFF;
}

void CanMessageView::Layout::mapCells()
{
    // Uncovered cells must read -1, and the former owners must go before the new entries are laid
    // down.
    cellMap.fill(-1);
    // Bit 12 lies in byte 1 and goes to cell 8 + 7 - 4 = 11, the fourth bit column of the second
    // row. Runs stay within rows 0 to 7, which keeps the index below 64.
    for (std::size_t index = 0; index < entries.size(); ++index)
        for (const BitRun& run : bitRuns(entries[index]))
            for (int j = 0; j < run.count; ++j)
                cellMap[static_cast<std::size_t>(cellOfBit(run.lowBit + j))] = static_cast<int>(index);
}

int CanMessageView::leastSignificantBit(const SignalEntry& entry)
{
    return lsbBitPosition(entry.start, entry.length, entry.bigEndian);
}

// Gives the bit's place in the grid, not in the signal's own numbering. For a big-endian signal
// with its lowest bit at 12 and a length of 12, top is 23 and g is 16; byte is (16 - 16) / 8 = 0,
// so the result is 7, the highest bit of byte 0.
int CanMessageView::mostSignificantBit(const SignalEntry& entry)
{
    const int low = leastSignificantBit(entry);
    const int top = low + entry.length - 1;
    if (!entry.bigEndian)
        return top;
    // Big-endian numbering grows by 8 for each byte before the least significant bit's own.
    const int g = 16 * (low / 8);
    const int byte = (g - (top - top % 8)) / 8;
    return 8 * byte + top % 8;
}

// Runs come in row order, at most one per row, with lowBit in grid numbering. A little-endian
// signal over bits 4 to 15 gives {0, 4, 4} and {1, 8, 8}; a length of 0 or less gives none.
std::vector<CanMessageView::BitRun> CanMessageView::bitRuns(const SignalEntry& entry)
{
    std::vector<BitRun> runs;
    if (entry.length <= 0)
        return runs;
    const int low = leastSignificantBit(entry);
    const int top = low + entry.length - 1;
    // With this value, g - 8 * row equals 8 * row in the least significant bit's own row and grows
    // by 8 for each row above it.
    const int g = 16 * (low / 8);
    for (int row = 0; row < 8; ++row)
    {
        // The row's bits in the signal's own numbering.
        const int rowLow = entry.bigEndian ? g - 8 * row : 8 * row;
        // Big-endian with low 12 and top 23: row 0 covers 16 to 23 and gives {0, 0, 8}, row 1
        // covers 8 to 15 and gives {1, 12, 4}, and row 2 covers 0 to 7, where from exceeds to.
        const int from = std::max(low, rowLow);
        const int to = std::min(top, rowLow + 7);
        if (from > to)
            continue;
        runs.push_back({row, 8 * row + from % 8, to - from + 1});
    }
    return runs;
}

CanMessageView::CanMessageView(wxWindow* parent) : Panel(parent, wxBORDER_NONE | wxTAB_TRAVERSAL)
{
    SetBackgroundColour(uw::SystemColour(kWindowColour));
    SetForegroundColour(uw::SystemColour(kWindowTextColour));
    wxFont font = GetFont();
    font.SetPointSize(7);
    SetFont(font);
    // Must follow SetFont, as the texts are measured in the view's font.
    SetMinSize(minimumViewSize(*this));
    // The array starts as zeros, which would give each cell to entry 0.
    m_layout.cellMap.fill(-1);
    m_canvas.attach(this, [this](uw::OffscreenBitmap& image) { paint(image); });
    Bind(wxEVT_LEFT_DOWN, &CanMessageView::onLeftDown, this);
    Bind(wxEVT_MOTION, &CanMessageView::onMotion, this);
}

CanMessageView::~CanMessageView() = default;

void CanMessageView::setFrame(const sdb::Frame* frame)
{
    if (!frame)
    {
        clear();
        return;
    }
    // The selected index is kept and so applies to the new entries by position.
    m_layout.loadFrame(*frame);
    repaint();
}

void CanMessageView::clear()
{
    m_layout.entries.clear();
    // A full length leaves the empty grid without shaded rows.
    m_layout.messageLength = 8;
    // Index 0 selects nothing while the list is empty, but marks the first entry once others are
    // loaded.
    m_layout.selected = 0;
    m_layout.hovered = 0;
    repaint();
}

void CanMessageView::setSignals(const Layout& layout)
{
    // Takes over just the entries and the length; selection and hover stay this view's own, and
    // repaint rebuilds the map.
    m_layout.entries = layout.entries;
    m_layout.messageLength = layout.messageLength;
    repaint();
}

void CanMessageView::setSelected(int index)
{
    // An index outside the entries is accepted and leaves none drawn as selected.
    m_layout.selected = index;
    repaint();
}

void CanMessageView::selectSource(const void* source)
{
    // Without a match nothing is selected; with several, the last one wins.
    m_layout.selected = -1;
    for (std::size_t index = 0; index < m_layout.entries.size(); ++index)
        if (m_layout.entries[index].source == source)
            m_layout.selected = static_cast<int>(index);
    repaint();
}

void CanMessageView::repaint()
{
    // Mapped at once and not left to paint, as the mouse may ask entryAt before the next painting.
    m_layout.mapCells();
    m_canvas.invalidate();
}

int CanMessageView::entryAt(const wxPoint& point) const
{
    const ViewGeometry geometry = viewGeometry(*this, GetClientSize());
    // Cells of size zero would divide by zero, and a small negative y would round to row 0.
    if (geometry.cellWidth <= 0 || geometry.cellHeight <= 0 || point.x < geometry.cellWidth || point.y < 0)
        return -1;
    // With cells 50 wide and 40 high, the point (175, 90) gives column 2 and row 2, so cell 18.
    const int column = (point.x - geometry.cellWidth) / geometry.cellWidth;
    const int row = point.y / geometry.cellHeight;
    // Pixels left over when viewGeometry rounds down belong to no cell.
    if (column > 7 || row > 7)
        return -1;
    return m_layout.cellMap[static_cast<std::size_t>(column + 8 * row)];
}

void CanMessageView::onMotion(wxMouseEvent& event)
{
    event.Skip();
    const int hit = entryAt(event.GetPosition());
    // Moves within one entry end here, so the tip is set just when the entry changes.
    if (hit == m_layout.hovered)
        return;
    m_layout.hovered = hit;
    ulvo::String tip;
    // Over an empty cell the tip stays an empty string, which replaces the last signal's text.
    if (hit >= 0 && static_cast<std::size_t>(hit) < m_layout.entries.size())
    {
        const SignalEntry& entry = m_layout.entries[static_cast<std::size_t>(hit)];
        tip = entry.comment.empty() ? entry.name : entry.name + "\n\n" + entry.comment;
    }
    m_layout.toolTip = tip;
    SetToolTip(tip);
}

void CanMessageView::onLeftDown(wxMouseEvent& event)
{
    event.Skip();
    const int hit = entryAt(event.GetPosition());
    // The selection does not change here; that is left to whoever receives the signal.
    if (hit >= 0)
        signalClicked(hit);
}

void CanMessageView::paint(uw::OffscreenBitmap& image)
{
    const wxSize client = image.size();
    const ViewColours colours = viewColours(*this);
    ViewGeometry geometry = viewGeometry(*this, client);
    m_layout.mapCells();
    const int cw = geometry.cellWidth;
    const int ch = geometry.cellHeight;
    {
        // The scope releases the bitmap from this DC before its pixels are opened directly; the
        // pixel access below is scoped likewise, ahead of the second DC.
        wxMemoryDC dc(image.bitmap());
        dc.SetFont(GetFont());
        dc.GetTextExtent(ulvo::translate("Byte %0").arg(0), &geometry.labelWidth, &geometry.labelHeight);
        dc.SetBackground(wxBrush(colours.background));
        dc.Clear();
        if (m_layout.messageLength < 8)
        {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(colours.shaded));
            // A length of 6 shades rows 6 and 7, label column included; a negative length counts
            // as 0.
            const int first = std::max(0, m_layout.messageLength);
            dc.DrawRectangle(0, first * ch, 9 * cw, (8 - first) * ch);
        }
    }
    {
        wxNativePixelData pixels(image.bitmap());
        if (pixels && cw > 0 && ch > 0)
        {
            wxNativePixelData::Iterator origin(pixels);
            SignalPainter painter(reinterpret_cast<unsigned char*>(origin.m_ptr), pixels.GetWidth(),
                                  pixels.GetHeight(), pixels.GetRowStride(), geometry, colours);
            const int count = static_cast<int>(m_layout.entries.size());
            // The selected signal is drawn last, so that its frame and band lie over the signals
            // it overlaps.
            for (int index = 0; index < count; ++index)
                if (index != m_layout.selected)
                    painter.draw(m_layout.entries[static_cast<std::size_t>(index)], index, false);
            if (m_layout.selected >= 0 && m_layout.selected < count)
                painter.draw(m_layout.entries[static_cast<std::size_t>(m_layout.selected)], m_layout.selected,
                             true);
        }
    }
    wxMemoryDC dc(image.bitmap());
    dc.SetFont(GetFont());
    dc.SetPen(wxPen(colours.grid));
    // DrawLine leaves out its end point, hence the extra pixel to reach the bottom line.
    for (int i = 0; i <= 9; ++i)
        dc.DrawLine(i * cw, 0, i * cw, 8 * ch + 1);
    for (int i = 0; i <= 9; ++i)
        dc.DrawLine(0, i * ch, 9 * cw, i * ch);
    dc.SetTextForeground(colours.foreground);
    for (int row = 0; row < 8; ++row)
        dc.DrawText(ulvo::translate("Byte %0").arg(row), (cw - geometry.labelWidth) / 2,
                    row * ch + (ch - geometry.labelHeight) / 2);
    for (int cell = 0; cell < 64; ++cell)
    {
        const int row = cell / 8;
        const int column = cell % 8;
        // The reverse of cellOfBit: cell 11 is row 1, column 3, and shows 8 + 7 - 3 = 12.
        const ulvo::String number = ulvo::String::number(8 * row + 7 - column);
        const wxSize extent = dc.GetTextExtent(number);
        // Right-aligned: the label column shifts the cells by one, so a cell's right edge is at
        // (column + 2) * cw.
        dc.DrawText(number, (column + 2) * cw - geometry.margin - extent.GetWidth(),
                    (row + 1) * ch - geometry.margin - geometry.labelHeight);
    }
    // Each name is written once, in the first cell its entry owns, read row by row from the left.
    // An entry whose cells were all taken by later ones gets no name.
    std::vector<bool> named(m_layout.entries.size(), false);
    for (int cell = 0; cell < 64; ++cell)
    {
        const int index = m_layout.cellMap[static_cast<std::size_t>(cell)];
        if (index < 0 || named[static_cast<std::size_t>(index)])
            continue;
        // Marked before the width check, so a name without room is not tried again in a later
        // cell.
        named[static_cast<std::size_t>(index)] = true;
        const int width = contiguousCells(m_layout, cell) * cw - 2 * geometry.margin;
        if (width <= 0)
            continue;
        dc.SetTextForeground(index == m_layout.selected ? colours.selectedName : colours.foreground);
        ulvo::String name = m_layout.entries[static_cast<std::size_t>(index)].name;
        ulvo::fitTextToWidth(name, width, dc);
        dc.DrawText(name, (cell % 8 + 1) * cw + geometry.margin, (cell / 8) * ch + geometry.margin);
    }
}

} // namespace ryn
