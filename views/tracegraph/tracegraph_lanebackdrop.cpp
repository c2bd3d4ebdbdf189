#include "tracegraph_lanebackdrop.h"

#include "tracegraph_backdropstepcache.h"

#include "ulvo_gui_wx_dcpixels.h"
#include "ulvo_gui_wx_textcache.h"

#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/math.h>

#include <algorithm>
#include <limits>

namespace ryn
{

void drawLaneText(wxDC& dc, const wxString& text, int x, int y, double degrees)
{
    ulvo::gui::wx::TextCache& texts = ulvo::gui::wx::TextCache::shared();
    if (degrees == 0.0)
        texts.draw(dc, text, x, y);
    else
        texts.drawRotated(dc, text, x, y, degrees);
}

namespace
{

using BackdropBox = std::array<int, 4>;

// Left, top, right, bottom (inclusive) of what a step may touch, or all of the image.
constexpr BackdropBox kBackdropEverywhere{
    std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::min() / 2,
    std::numeric_limits<int>::max() / 2, std::numeric_limits<int>::max() / 2};

constexpr int kGlyphReach = 4;

BackdropBox grownBox(int left, int top, int right, int bottom, int by)
{
    return {left - by, top - by, right + by, bottom + by};
}

bool boxesMeet(const BackdropBox& a, const BackdropBox& b)
{
    return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

std::uint32_t* backdropRow(const ulvo::gui::wx::DCPixels& pixels, int y)
{
    return reinterpret_cast<std::uint32_t*>(pixels.data() + static_cast<std::ptrdiff_t>(y) * pixels.stride());
}

} // namespace

bool LaneBackdrop::Grid::sameLines(const Grid& other) const
{
    return left == other.left && right == other.right && top == other.top && bottom == other.bottom &&
           minor == other.minor && major == other.major;
}

void LaneBackdrop::Recording::clear()
{
    steps.clear();
    lines.clear();
    textCount = 0;
    fonts.clear();
    grids.clear();
    columns.clear();
}

bool LaneBackdrop::Recording::sameBase(const Recording& other) const
{
    if (steps.size() != other.steps.size() || grids.size() != other.grids.size())
        return false;
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        const Step& a = steps[i];
        const Step& b = other.steps[i];
        if (a.kind != b.kind || !(a.pen == b.pen) || a.colour != b.colour || a.box != b.box ||
            a.degrees != b.degrees)
            return false;
        switch (a.kind)
        {
        case Step::Kind::Lines:
            if (!std::equal(lines.begin() + a.first, lines.begin() + a.end, other.lines.begin() + b.first,
                            other.lines.begin() + b.end))
                return false;
            break;
        case Step::Kind::Text:
            if (texts[a.first] != other.texts[b.first] || !(fonts[a.end] == other.fonts[b.end]))
                return false;
            break;
        case Step::Kind::Grid:
            if (!grids[a.first].sameLines(other.grids[b.first]))
                return false;
            break;
        default:
            break;
        }
    }
    return true;
}

bool LaneBackdrop::Recording::sameColumns(const Recording& other) const
{
    for (std::size_t i = 0; i < grids.size(); ++i)
    {
        const Grid& a = grids[i];
        const Grid& b = other.grids[i];
        if (!std::equal(columns.begin() + a.minorFirst, columns.begin() + a.minorEnd,
                        other.columns.begin() + b.minorFirst, other.columns.begin() + b.minorEnd) ||
            !std::equal(columns.begin() + a.majorFirst, columns.begin() + a.majorEnd,
                        other.columns.begin() + b.majorFirst, other.columns.begin() + b.majorEnd))
            return false;
    }
    return true;
}

void LaneBackdrop::begin()
{
    m_current.clear();
    m_lineStart = 0;
}

void LaneBackdrop::clear(const wxColour& colour)
{
    Step& step = m_current.steps.emplace_back();
    step.kind = Step::Kind::Clear;
    step.colour = colour.GetRGBA();
}

void LaneBackdrop::rectangle(const wxRect& rect, const wxColour& brush, const BackdropPen& pen)
{
    Step& step = m_current.steps.emplace_back();
    step.kind = Step::Kind::Rectangle;
    step.pen = pen;
    step.colour = brush.GetRGBA();
    step.box = {rect.x, rect.y, rect.width, rect.height};
}

void LaneBackdrop::line(const BackdropPen& pen, int x1, int y1, int x2, int y2)
{
    Step& step = m_current.steps.emplace_back();
    step.kind = Step::Kind::Line;
    step.pen = pen;
    step.box = {x1, y1, x2, y2};
}

void LaneBackdrop::addLine(int x1, int y1, int x2, int y2)
{
    m_current.lines.push_back({x1, y1, x2, y2});
}

void LaneBackdrop::strokeLines(const BackdropPen& pen)
{
    const std::size_t end = m_current.lines.size();
    const std::size_t first = std::exchange(m_lineStart, end);
    if (first == end)
        return;
    Step& step = m_current.steps.emplace_back();
    step.kind = Step::Kind::Lines;
    step.pen = pen;
    step.first = first;
    step.end = end;
    BackdropBox bounds{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                       std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
    for (std::size_t i = first; i < end; ++i)
    {
        const auto& [x1, y1, x2, y2] = m_current.lines[i];
        bounds = {std::min({bounds[0], x1, x2}), std::min({bounds[1], y1, y2}), std::max({bounds[2], x1, x2}),
                  std::max({bounds[3], y1, y2})};
    }
    step.box = bounds;
}

void LaneBackdrop::text(const wxFont& font, const wxColour& colour, const ulvo::String& text, int x, int y,
                        double degrees, const wxSize& extent)
{
    Recording& r = m_current;
    if (r.textCount < r.texts.size())
        r.texts[r.textCount] = text;
    else
        r.texts.push_back(text);
    if (r.fonts.empty() || !(r.fonts.back() == font))
        r.fonts.push_back(font);
    Step& step = r.steps.emplace_back();
    step.kind = Step::Kind::Text;
    step.colour = colour.GetRGBA();
    step.box = {x, y, extent.x, extent.y};
    step.degrees = degrees;
    step.first = r.textCount++;
    step.end = r.fonts.size() - 1;
}

void LaneBackdrop::beginGrid(int left, int right, int top, int bottom, const BackdropPen& minor,
                             const BackdropPen& major)
{
    m_openGrid = Grid{left, right, top, bottom, minor, major};
    m_minorColumns.clear();
    m_majorColumns.clear();
}

void LaneBackdrop::gridColumn(int x, bool minor)
{
    (minor ? m_minorColumns : m_majorColumns).push_back(x);
}

void LaneBackdrop::endGrid()
{
    Recording& r = m_current;
    Grid grid = m_openGrid;
    grid.minorFirst = r.columns.size();
    r.columns.insert(r.columns.end(), m_minorColumns.begin(), m_minorColumns.end());
    grid.minorEnd = grid.majorFirst = r.columns.size();
    r.columns.insert(r.columns.end(), m_majorColumns.begin(), m_majorColumns.end());
    grid.majorEnd = r.columns.size();
    Step& step = r.steps.emplace_back();
    step.kind = Step::Kind::Grid;
    step.first = r.grids.size();
    r.grids.push_back(grid);
}

void LaneBackdrop::setKeeping(bool on)
{
    m_keeping = on;
}

LaneBackdrop::~LaneBackdrop()
{
    if (!m_keeping || m_what != Kept::Whole)
        return;
    Handed& slot = handed();
    slot.steps = std::move(m_kept);
    slot.pixels = std::move(m_pixels);
    slot.width = m_width;
    slot.height = m_height;
    slot.scale = m_scale;
}

LaneBackdrop::Handed& LaneBackdrop::handed()
{
    static Handed slot;
    return slot;
}

void LaneBackdrop::takeHanded(const wxSize& size, double scale)
{
    Handed& slot = handed();
    if (slot.pixels.empty())
        return;
    if (size == wxSize(slot.width, slot.height) && scale == slot.scale && m_current.sameBase(slot.steps) &&
        m_current.sameColumns(slot.steps))
    {
        m_kept = std::move(slot.steps);
        m_pixels = std::move(slot.pixels);
        m_width = slot.width;
        m_height = slot.height;
        m_scale = slot.scale;
        m_what = Kept::Whole;
        m_stripsTried = false;
    }
    slot = Handed{};
}

void LaneBackdrop::release()
{
    m_what = Kept::Nothing;
    m_kept.clear();
    m_painted = false;
    m_pixels.release();
    std::vector<std::uint32_t>().swap(m_stripPixels);
    m_strips.clear();
}

void LaneBackdrop::put(wxDC& dc, bool ahead)
{
    wxSize size;
    const unsigned char* image = nullptr;
    {
        const ulvo::gui::wx::DCPixels pixels(dc);
        if (pixels)
        {
            size = wxSize(pixels.width(), pixels.height());
            image = pixels.data();
        }
    }
    if (!m_keeping || size.x <= 0)
    {
        replay(dc, GridDraw::AsRecorded);
        m_lastSource = Source::Drawn;
        // Without pixels to keep, what is kept stays as it was.
        m_ahead = nullptr;
        m_painted = false;
        return;
    }
    const double scale = dc.GetContentScaleFactor();
    if (m_what == Kept::Nothing)
        takeHanded(size, scale);
    const bool sameBase = m_what != Kept::Nothing && scale == m_scale && size == wxSize(m_width, m_height) &&
                          m_current.sameBase(m_kept);
    const bool there = sameBase && m_ahead == image && m_current.sameColumns(m_kept);
    m_ahead = ahead ? image : nullptr;
    // Each way below leaves the steps of this put in `m_kept`.
    m_painted = !ahead;
    if (there)
    {
        m_lastSource = Source::AlreadyThere;
        return;
    }
    if (sameBase && m_what == Kept::Whole && m_current.sameColumns(m_kept))
    {
        placeKept(dc);
        m_lastSource = Source::Copied;
    }
    else if (sameBase && gridsPlaceable(size.x))
    {
        if (m_what != Kept::WithoutGrid)
            keepForPlacing(dc);
        placeKept(dc);
        m_lastSource = Source::GridPlaced;
    }
    else
    {
        replay(dc, GridDraw::AsRecorded);
        keepPixels(dc, Kept::Whole);
        m_stripsTried = false;
        m_lastSource = Source::Drawn;
    }
    std::swap(m_current, m_kept);
}

bool LaneBackdrop::repeatsLastPaint() const
{
    return m_keeping && m_painted && m_current.sameBase(m_kept) && m_current.sameColumns(m_kept);
}

void LaneBackdrop::keepAsPainted()
{
    std::swap(m_current, m_kept);
    m_ahead = nullptr;
    m_lastSource = Source::Copied;
}

void LaneBackdrop::keepForPlacing(wxDC& dc)
{
    replay(dc, GridDraw::EveryMinor);
    keepStrips(dc, true);
    replay(dc, GridDraw::EveryMajor);
    keepStrips(dc, false);
    replay(dc, GridDraw::None);
    keepPixels(dc, Kept::WithoutGrid);
}

bool LaneBackdrop::wantsGridStrips() const
{
    return m_keeping && m_what == Kept::Whole && !m_stripsTried && !m_kept.grids.empty() &&
           (m_lastSource == Source::Copied || m_lastSource == Source::AlreadyThere);
}

void LaneBackdrop::keepGridStrips(wxDC& scratch)
{
    if (!wantsGridStrips())
        return;
    m_stripsTried = true;
    {
        const ulvo::gui::wx::DCPixels pixels(scratch);
        if (!pixels || pixels.width() != m_width || pixels.height() != m_height)
            return;
    }
    // The helpers work on the current steps; between passes those are the kept ones.
    std::swap(m_current, m_kept);
    if (gridsPlaceable(m_width))
        keepForPlacing(scratch);
    std::swap(m_current, m_kept);
}

bool LaneBackdrop::gridPlaceable(const Grid& grid, int imageWidth)
{
    const auto placeablePen = [](const BackdropPen& pen)
    { return pen.visible && pen.dashCount == 0 && pen.width <= 1; };
    if (!placeablePen(grid.minor) || !placeablePen(grid.major) || grid.left >= grid.right ||
        grid.top > grid.bottom)
        return false;
    // A column with both a minor and a major line shows the two blended.
    std::vector<std::uint8_t>& used = m_columnUse;
    used.assign(static_cast<std::size_t>(grid.right - grid.left), 0);
    for (std::size_t i = grid.minorFirst; i < grid.majorEnd; ++i)
    {
        const int x = m_current.columns[i];
        // A line beside the image draws nothing.
        if (x < 0 || x >= imageWidth)
            continue;
        if (x < grid.left || x >= grid.right)
            return false;
        std::uint8_t& mark = used[static_cast<std::size_t>(x - grid.left)];
        const std::uint8_t kind = i < grid.minorEnd ? 1 : 2;
        if (mark != 0 && mark != kind)
            return false;
        mark = kind;
    }
    return true;
}

bool LaneBackdrop::gridsPlaceable(int imageWidth)
{
    return std::all_of(m_current.grids.begin(), m_current.grids.end(),
                       [&](const Grid& grid) { return gridPlaceable(grid, imageWidth); });
}

std::array<int, 4> LaneBackdrop::reachOf(const Step& step)
{
    const auto& [a, b, c, d] = step.box;
    const int reach = step.pen.visible ? step.pen.width + 1 : 1;
    switch (step.kind)
    {
    case Step::Kind::Rectangle:
        return grownBox(a, b, a + c - 1, b + d - 1, reach);
    case Step::Kind::Line:
    case Step::Kind::Lines:
        return grownBox(std::min(a, c), std::min(b, d), std::max(a, c), std::max(b, d), reach);
    case Step::Kind::Text:
        // Glyphs may reach a little outside the text's box.
        if (step.degrees == 0.0)
            return grownBox(a, b, a + c - 1, b + d - 1, kGlyphReach);
        if (step.degrees == 90.0)
            return grownBox(a, b - c + 1, a + d - 1, b, kGlyphReach);
        break;
    default:
        break;
    }
    return kBackdropEverywhere;
}

bool LaneBackdrop::touchesStrips(const Step& step) const
{
    const BackdropBox box = reachOf(step);
    for (const Grid& grid : m_current.grids)
        if (boxesMeet(box, {grid.left, grid.top - 1, grid.right - 1, grid.bottom + 1}))
            return true;
    return false;
}

namespace
{

// Lines stroked as they are at each end of a grid drawn in every column.
constexpr int kGridEndLines = 5;

// Whether rows [top, bottom] of columns [left, right) are each of one colour.
bool rowsPlain(const ulvo::gui::wx::DCPixels& pixels, int left, int right, int top, int bottom)
{
    if (!pixels || left < 0 || right > pixels.width() || top < 0 || bottom >= pixels.height())
        return false;
    for (int y = top; y <= bottom; ++y)
    {
        const std::uint32_t* row = backdropRow(pixels, y);
        if (!std::all_of(row + left, row + right, [&](std::uint32_t p) { return p == row[left]; }))
            return false;
    }
    return true;
}

} // namespace

template<typename Stroke>
void LaneBackdrop::everyColumnGrid(wxDC& dc, const Grid& grid, const BackdropPen& pen, Stroke& stroke)
{
    const auto lines = [&](int from, int to)
    {
        return [&grid, from, to](auto&& add)
        {
            for (int x = from; x < to; ++x)
                add(x, grid.top, x, grid.bottom);
        };
    };
    // Rows a line may touch, its ends included.
    const int top = grid.top - 1;
    const int bottom = grid.bottom + 1;
    bool plain = false;
    if (grid.right - grid.left > 2 * kGridEndLines)
    {
        const ulvo::gui::wx::DCPixels pixels(dc);
        plain = rowsPlain(pixels, grid.left, grid.right, top, bottom);
    }
    if (!plain)
    {
        stroke(pen, lines(grid.left, grid.right));
        return;
    }
    // Over rows of one colour every line between the ends comes out as the one in the middle of
    // the left end: stroking thousands of lines costs far more than copying that column.
    stroke(pen, lines(grid.left, grid.left + kGridEndLines));
    stroke(pen, lines(grid.right - kGridEndLines, grid.right));
    const ulvo::gui::wx::DCPixels pixels(dc);
    const int model = grid.left + kGridEndLines / 2;
    for (int y = top; y <= bottom; ++y)
    {
        std::uint32_t* row = backdropRow(pixels, y);
        std::fill(row + grid.left + kGridEndLines, row + grid.right - kGridEndLines, row[model]);
    }
}

template<typename Stroke>
bool LaneBackdrop::copiedGrid(wxDC& dc, const Grid& grid, Stroke& stroke)
{
    const std::vector<int>& columns = m_current.columns;
    const int top = grid.top - 1;
    const int bottom = grid.bottom + 1;
    std::array<int, 2> models{-1, -1};
    {
        const ulvo::gui::wx::DCPixels pixels(dc);
        if (!pixels || top < 0 || bottom >= pixels.height() || !gridPlaceable(grid, pixels.width()))
            return false;
        const int width = pixels.width();
        for (const bool minor : {true, false})
        {
            const auto first =
                columns.begin() + static_cast<std::ptrdiff_t>(minor ? grid.minorFirst : grid.majorFirst);
            const auto end =
                columns.begin() + static_cast<std::ptrdiff_t>(minor ? grid.minorEnd : grid.majorEnd);
            const auto model = std::find_if(first, end, [&](int x) { return x >= 0 && x < width; });
            models[minor ? 0 : 1] = model == end ? -1 : *model;
        }
        // A 1-pixel line changes only its own column, so over a column alike it comes out alike.
        for (int y = top; y <= bottom; ++y)
        {
            const std::uint32_t* row = backdropRow(pixels, y);
            for (std::size_t i = grid.minorFirst; i < grid.majorEnd; ++i)
            {
                const int x = columns[i];
                if (x >= 0 && x < width && row[x] != row[models[i < grid.minorEnd ? 0 : 1]])
                    return false;
            }
        }
    }
    for (const bool minor : {true, false})
    {
        const int x = models[minor ? 0 : 1];
        if (x >= 0)
            stroke(minor ? grid.minor : grid.major, [&](auto&& add) { add(x, grid.top, x, grid.bottom); });
    }
    const ulvo::gui::wx::DCPixels pixels(dc);
    for (int y = top; y <= bottom; ++y)
    {
        std::uint32_t* row = backdropRow(pixels, y);
        for (std::size_t i = grid.minorFirst; i < grid.majorEnd; ++i)
        {
            const int x = columns[i];
            if (x >= 0 && x < pixels.width())
                row[x] = row[models[i < grid.minorEnd ? 0 : 1]];
        }
    }
    return true;
}

bool LaneBackdrop::cacheBlock(const Step& step, const wxSize& image, BackdropStepCache::Block& block)
{
    BackdropBox reach = reachOf(step);
    if (reach == kBackdropEverywhere)
        return false;
    // The extent a label is recorded with may fall short of its glyphs: a block a line of text wider
    // on every side takes in all that its drawing may change.
    if (step.kind == Step::Kind::Text)
    {
        const int more = std::max(0, step.box[3] - kGlyphReach);
        reach = {reach[0] - more, reach[1] - more, reach[2] + more, reach[3] + more};
    }
    // Cut to the image: the key's coordinates from the cut block's corner tell cut steps apart.
    const int left = std::max(reach[0], 0);
    const int top = std::max(reach[1], 0);
    block = {left, top, std::min(reach[2], image.x - 1) - left + 1,
             std::min(reach[3], image.y - 1) - top + 1};
    return block[2] > 0 && block[3] > 0;
}

bool LaneBackdrop::cacheKey(wxDC& dc, const Step& step, const wxSize& image, BackdropStepCache::Key& key,
                            BackdropStepCache::Block& block) const
{
    const bool dashedLine = step.kind == Step::Kind::Line && step.pen.dashCount > 0;
    if (!m_keeping || !(dashedLine || step.kind == Step::Kind::Text))
        return false;
    // Steps are recorded in the image's pixels.
    double scaleX = 0.0;
    double scaleY = 0.0;
    dc.GetUserScale(&scaleX, &scaleY);
    if (scaleX != 1.0 || scaleY != 1.0 || dc.GetDeviceOrigin() != wxPoint() ||
        dc.GetLogicalOrigin() != wxPoint())
        return false;
    // Text the device context draws itself fills a background the key does not hold.
    wxGraphicsContext* graphics = dc.GetGraphicsContext();
    if (!graphics || dc.GetBackgroundMode() != wxBRUSHSTYLE_TRANSPARENT || !cacheBlock(step, image, block))
        return false;
    const int left = block[0];
    const int top = block[1];
    key.kind = static_cast<int>(step.kind);
    key.colour = step.colour;
    key.pen = step.pen;
    key.degrees = step.degrees;
    key.antialias = static_cast<int>(graphics->GetAntialiasMode());
    key.width = block[2];
    key.height = block[3];
    const auto& [a, b, c, d] = step.box;
    if (dashedLine)
    {
        key.box = {a - left, b - top, c - left, d - top};
        return true;
    }
    key.box = {a - left, b - top, c, d};
    key.text = m_current.texts[step.first];
    key.font = m_current.fonts[step.end];
    return true;
}

template<typename Draw>
void LaneBackdrop::drawThroughCache(wxDC& dc, const Step& step, Draw&& draw)
{
    BackdropStepCache::Key key;
    BackdropStepCache::Block block{};
    BackdropStepCache& cache = BackdropStepCache::instance();
    std::vector<std::uint32_t> before;
    {
        const ulvo::gui::wx::DCPixels pixels(dc);
        if (pixels && cacheKey(dc, step, wxSize(pixels.width(), pixels.height()), key, block))
        {
            if (cache.recall(key, pixels, block))
                return;
            before = BackdropStepCache::copyOut(pixels, block);
        }
    }
    draw();
    if (before.empty())
        return;
    const ulvo::gui::wx::DCPixels pixels(dc);
    if (pixels)
        cache.remember(key, std::move(before), pixels, block);
}

void LaneBackdrop::replay(wxDC& dc, GridDraw grids)
{
    const Recording& r = m_current;
    wxGraphicsContext* graphics = dc.GetGraphicsContext();
    std::array<wxDash, 2> dashes{};
    const wxFont* font = nullptr;
    std::uint32_t textColour = 0;
    bool colourSet = false;
    const bool everyColumn = grids == GridDraw::EveryMinor || grids == GridDraw::EveryMajor;
    // Over a grid line in every column nothing repeats: the cache would only fill up.
    const auto cached = [&](const Step& step, auto&& draw)
    {
        if (everyColumn)
            draw();
        else
            drawThroughCache(dc, step, draw);
    };
    const auto stroke = [&](const BackdropPen& pen, auto&& addLines)
    {
        if (!graphics)
        {
            dc.SetPen(pen.make(dashes));
            addLines([&](int x1, int y1, int x2, int y2) { dc.DrawLine(x1, y1, x2, y2); });
            return;
        }
        wxGraphicsPath path = graphics->CreatePath();
        addLines(
            [&](int x1, int y1, int x2, int y2)
            {
                path.MoveToPoint(x1, y1);
                path.AddLineToPoint(x2, y2);
            });
        dc.SetPen(pen.make(dashes));
        graphics->StrokePath(path);
    };
    for (const Step& step : r.steps)
    {
        if (everyColumn && step.kind != Step::Kind::Grid && !touchesStrips(step))
            continue;
        switch (step.kind)
        {
        case Step::Kind::Clear:
        {
            wxColour colour;
            colour.SetRGBA(step.colour);
            dc.SetBackground(wxBrush(colour));
            dc.Clear();
            break;
        }
        case Step::Kind::Rectangle:
        {
            wxColour colour;
            colour.SetRGBA(step.colour);
            dc.SetPen(step.pen.make(dashes));
            dc.SetBrush(wxBrush(colour));
            dc.DrawRectangle(step.box[0], step.box[1], step.box[2], step.box[3]);
            break;
        }
        case Step::Kind::Line:
            cached(step,
                   [&]
                   {
                       dc.SetPen(step.pen.make(dashes));
                       dc.DrawLine(step.box[0], step.box[1], step.box[2], step.box[3]);
                   });
            break;
        case Step::Kind::Lines:
            stroke(step.pen,
                   [&](auto&& add)
                   {
                       for (std::size_t i = step.first; i < step.end; ++i)
                           add(r.lines[i][0], r.lines[i][1], r.lines[i][2], r.lines[i][3]);
                   });
            break;
        case Step::Kind::Text:
            cached(step,
                   [&]
                   {
                       if (!font || !(*font == r.fonts[step.end]))
                       {
                           font = &r.fonts[step.end];
                           dc.SetFont(*font);
                       }
                       if (!colourSet || textColour != step.colour)
                       {
                           wxColour colour;
                           colour.SetRGBA(step.colour);
                           dc.SetTextForeground(colour);
                           textColour = step.colour;
                           colourSet = true;
                       }
                       drawLaneText(dc, r.texts[step.first], step.box[0], step.box[1], step.degrees);
                   });
            break;
        case Step::Kind::Grid:
        {
            const Grid& grid = r.grids[step.first];
            if (grids == GridDraw::None)
                break;
            if (everyColumn)
            {
                everyColumnGrid(dc, grid, grids == GridDraw::EveryMinor ? grid.minor : grid.major, stroke);
                break;
            }
            if (m_keeping && copiedGrid(dc, grid, stroke))
                break;
            for (const bool minor : {true, false})
            {
                const std::size_t first = minor ? grid.minorFirst : grid.majorFirst;
                const std::size_t end = minor ? grid.minorEnd : grid.majorEnd;
                if (first == end)
                    continue;
                stroke(minor ? grid.minor : grid.major,
                       [&](auto&& add)
                       {
                           for (std::size_t i = first; i < end; ++i)
                               add(r.columns[i], grid.top, r.columns[i], grid.bottom);
                       });
            }
            break;
        }
        }
    }
}

void LaneBackdrop::keepPixels(wxDC& dc, Kept what)
{
    const ulvo::gui::wx::DCPixels pixels(dc);
    if (!pixels)
    {
        m_what = Kept::Nothing;
        return;
    }
    m_width = pixels.width();
    m_height = pixels.height();
    m_scale = dc.GetContentScaleFactor();
    m_pixels.keep(pixels.data(), pixels.stride(), m_width, m_height, m_runEach);
    m_what = what;
}

void LaneBackdrop::keepStrips(wxDC& dc, bool minor)
{
    const ulvo::gui::wx::DCPixels pixels(dc);
    if (minor)
    {
        m_strips.assign(2 * m_current.grids.size(), Strip{});
        m_stripPixels.clear();
    }
    if (!pixels)
        return;
    for (std::size_t g = 0; g < m_current.grids.size(); ++g)
    {
        const Grid& grid = m_current.grids[g];
        Strip& strip = m_strips[2 * g + (minor ? 0 : 1)];
        strip.left = std::max(0, grid.left);
        strip.right = std::min(pixels.width(), grid.right);
        strip.top = std::max(0, grid.top - 1);
        strip.bottom = std::min(pixels.height() - 1, grid.bottom + 1);
        strip.rowColour.clear();
        strip.rowStart.clear();
        for (int y = strip.top; y <= strip.bottom && strip.left < strip.right; ++y)
        {
            const std::uint32_t* row = backdropRow(pixels, y) + strip.left;
            const std::uint32_t* end = backdropRow(pixels, y) + strip.right;
            const bool plain = std::all_of(row, end, [&](std::uint32_t p) { return p == row[0]; });
            strip.rowColour.push_back(row[0]);
            strip.rowStart.push_back(plain ? -1 : static_cast<std::ptrdiff_t>(m_stripPixels.size()));
            if (!plain)
                m_stripPixels.insert(m_stripPixels.end(), row, end);
        }
    }
}

void LaneBackdrop::placeKept(wxDC& dc)
{
    const ulvo::gui::wx::DCPixels pixels(dc);
    if (!pixels)
        return;
    const Recording& r = m_current;
    const bool grids = m_what == Kept::WithoutGrid;
    // Each grid's columns inside its strips, minor then major.
    m_placed.clear();
    m_placedEnds.clear();
    for (std::size_t g = 0; grids && g < r.grids.size(); ++g)
    {
        const Grid& grid = r.grids[g];
        const Strip& strip = m_strips[2 * g];
        for (const bool minor : {true, false})
        {
            for (std::size_t i = minor ? grid.minorFirst : grid.majorFirst;
                 i < (minor ? grid.minorEnd : grid.majorEnd); ++i)
                if (r.columns[i] >= strip.left && r.columns[i] < strip.right)
                    m_placed.push_back(r.columns[i]);
            m_placedEnds.push_back(m_placed.size());
        }
    }
    // Row by row, each row's grid columns put in while it is at hand. The kept rows come out into
    // a row of their own, which holds the row before as kept.
    m_row.resize(static_cast<std::size_t>(m_width));
    for (int y = 0; y < m_height; ++y)
    {
        std::uint32_t* row = backdropRow(pixels, y);
        m_pixels.putRow(y, m_row.data());
        std::copy(m_row.begin(), m_row.end(), row);
        for (std::size_t g = 0; grids && g < r.grids.size(); ++g)
        {
            const Strip& minorStrip = m_strips[2 * g];
            if (y < minorStrip.top || y > minorStrip.bottom)
                continue;
            const std::size_t k = static_cast<std::size_t>(y - minorStrip.top);
            std::size_t first = g == 0 ? 0 : m_placedEnds[2 * g - 1];
            for (int kind = 0; kind < 2; ++kind)
            {
                const Strip& strip = m_strips[2 * g + kind];
                const std::size_t end = m_placedEnds[2 * g + kind];
                const std::ptrdiff_t start = strip.rowStart[k];
                if (start < 0)
                    for (std::size_t i = first; i < end; ++i)
                        row[m_placed[i]] = strip.rowColour[k];
                else
                    for (std::size_t i = first; i < end; ++i)
                        row[m_placed[i]] =
                            m_stripPixels[static_cast<std::size_t>(start + m_placed[i] - strip.left)];
                first = end;
            }
        }
    }
}

} // namespace ryn
