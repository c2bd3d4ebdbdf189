#include "ulvo_gui_wx_chart2d.h"

#include "ulvo_exception.h"
#include "ulvo_gui_app.h"
#include "ulvo_rounding.h"

#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>

namespace ulvo::gui::wx
{

namespace
{

bool darkChartTheme()
{
    return App::themeMode() == 1;
}

Colour chartRgb(unsigned char red, unsigned char green, unsigned char blue)
{
    return Colour{red, green, blue, 255};
}

// A span of zero counts as 1, so that a flat range still maps to finite pixels.
double usableSpan(double lower, double upper)
{
    const double span = upper - lower;
    return span == 0 || !std::isfinite(span) ? 1.0 : span;
}

// A label near a corner would overhang the chart (the last x label by half its width): it is
// moved inside along the axis.
wxPoint keepLabelInside(const wxRect& label, const wxRect& chart)
{
    const int x = std::max(chart.x, std::min(label.x, chart.x + chart.width - label.width));
    const int y = std::max(chart.y, std::min(label.y, chart.y + chart.height - label.height));
    return wxPoint(x, y);
}

// Cairo works in fixed point; coordinates far off the plot are drawn clipped all the same.
constexpr double kFarPixel = 4.0e6;
// Samples are read in blocks, one call per binding for each. Not a power of two: arrays of
// blocks a whole page long would alias in the processor's store buffer.
constexpr std::size_t kSampleBlock = 500;

void valuesOf(const ChartAxisBinding& binding, const double* times, double* values, std::size_t count)
{
    if (binding.values)
    {
        binding.values(times, values, count);
        return;
    }
    for (std::size_t i = 0; i < count; ++i)
        values[i] = binding.value(times[i]);
}

} // namespace

// Maps a data set's values to pixels for the line layer's readers.
struct ChartPixelMapping
{
    double xScale;
    double xOffset;
    double yScale;
    double yOffset;
    bool straight;

    // Leaves out points that are not finite; a step line gets a point at the height before first.
    // Answers the number of points.
    std::size_t toPixels(const double* xs, const double* ys, std::size_t count, double* pixelXs,
                         double* pixelYs, std::optional<double>& previousY) const
    {
        const double sx = xScale;
        const double ox = xOffset;
        const double sy = yScale;
        const double oy = yOffset;
        std::size_t points = 0;
        if (straight)
        {
            for (std::size_t i = 0; i < count; ++i)
            {
                const double px = sx * xs[i] + ox;
                const double py = sy * ys[i] + oy;
                pixelXs[points] = std::clamp(px, -kFarPixel, kFarPixel);
                pixelYs[points] = std::clamp(py, -kFarPixel, kFarPixel);
                points += std::isfinite(px) && std::isfinite(py);
            }
            return points;
        }
        for (std::size_t i = 0; i < count; ++i)
        {
            const double px = sx * xs[i] + ox;
            const double py = sy * ys[i] + oy;
            if (!std::isfinite(px) || !std::isfinite(py))
                continue;
            const double cy = std::clamp(py, -kFarPixel, kFarPixel);
            if (previousY)
            {
                pixelXs[points] = std::clamp(px, -kFarPixel, kFarPixel);
                pixelYs[points++] = *previousY;
            }
            pixelXs[points] = std::clamp(px, -kFarPixel, kFarPixel);
            pixelYs[points++] = cy;
            previousY = cy;
        }
        return points;
    }
};

ChartDataSet::ChartDataSet() : colour(darkChartTheme() ? chartRgb(238, 51, 51) : chartRgb(255, 0, 0)) {}

const ChartAxisBinding* ChartDataSet::xBinding() const
{
    for (const ChartAxisBinding& binding : bindings)
        if (binding.axis && binding.axis->horizontal)
            return &binding;
    return nullptr;
}

const ChartAxisBinding* ChartDataSet::yBinding() const
{
    for (const ChartAxisBinding& binding : bindings)
        if (binding.axis && !binding.axis->horizontal)
            return &binding;
    return nullptr;
}

// Keeps, of each run of points in one pixel column, the lowest and the highest, and the first two
// and last two, in their order. The polyline through them covers the pixels of that column that
// the one through every point covers, and it enters and leaves the column in the same directions,
// so the joins to the neighbouring columns come out the same.
//
// A tall run is also noted as a band: an upright line for each part of the column, from the
// part's top to its bottom. The ink of a column's points reaches into the neighbouring columns by
// half the line's width, from each part as far as its own points go, so the parts are narrow.
class ChartLayer2DLine::ColumnReducer
{
public:
    ColumnReducer(std::vector<wxPoint2DDouble>& out, std::vector<Band>& bands,
                  std::vector<ChartUpright>& uprights, std::vector<wxPoint2DDouble>& joins, bool reduce,
                  double lineWidth)
        : m_out(out), m_bands(bands), m_uprights(uprights), m_bandJoins(joins), m_reduce(reduce),
          m_halfWidth(lineWidth / 2)
    {
    }
    ~ColumnReducer() { flush(); }
    ColumnReducer(const ColumnReducer&) = delete;
    ColumnReducer& operator=(const ColumnReducer&) = delete;

    // The pixel column a point goes to; each column is reduced on its own.
    static std::int64_t columnAt(double x) { return columnOf(partOf(x)); }

    // A frame adds a million points: they come in blocks, and each part's share of a block is
    // scanned in one tight loop.
    void add(const double* xs, const double* ys, std::size_t count)
    {
        if (!m_reduce)
        {
            for (std::size_t i = 0; i < count; ++i)
                m_out.emplace_back(xs[i], ys[i]);
            return;
        }
        std::size_t i = 0;
        while (i < count)
        {
            const std::int64_t part = partOf(xs[i]);
            if (m_count == 0 || part != m_part)
            {
                if (m_count == 0 || columnOf(part) != m_column)
                {
                    flush();
                    startColumn(part, xs[i], ys[i]);
                    ++i;
                    continue;
                }
                closePart();
                startPart(part);
            }
            i = addRun(xs, ys, i, count);
        }
    }

private:
    struct Kept
    {
        double x = 0;
        double y = 0;
        std::int64_t index = 0;
    };

    // Runs shorter than this are drawn as they are.
    static constexpr std::int64_t kBandRun = 8;
    static constexpr std::int64_t kPartsPerColumn = 4;
    // As the renderer's pen joins segments.
    static constexpr double kMiterLimit = 10;
    // Parts whose ends lie this close are drawn as one.
    static constexpr double kSameReach = 0.5;
    // Spikes shorter than this go unseen.
    static constexpr double kSpikeLength = 0.25;
    // Segments this much steeper than flat turning back on each other make no miter.
    static constexpr double kSteep = 0.09;

    // Points are clamped far inside the range of a 64-bit integer.
    static std::int64_t partOf(double x)
    {
        const double scaled = x * double(kPartsPerColumn);
        const auto part = std::int64_t(scaled);
        return part - (scaled < double(part));
    }
    static std::int64_t columnOf(std::int64_t part)
    {
        return part >= 0 ? part / kPartsPerColumn : -((-part + kPartsPerColumn - 1) / kPartsPerColumn);
    }

    // Adds the points of the block from `begin` on that lie in the current part, in one pass;
    // answers where they end. The column had `m_count` points before.
    std::size_t addRun(const double* xs, const double* ys, std::size_t begin, std::size_t count)
    {
        const auto kept = [&](std::size_t i) {
            return Kept{xs[i], ys[i], m_count + std::int64_t(i - begin)};
        };
        // The turn at the last point before the run.
        if (m_count > 1)
            noteTurn(m_penultimate.x, m_penultimate.y, m_last.x, m_last.y, xs[begin], ys[begin]);
        if (m_count == 1)
            m_second = kept(begin);
        std::size_t top = begin;
        std::size_t bottom = begin;
        double topY = ys[begin];
        double bottomY = ys[begin];
        double left = std::min(m_partLeft, xs[begin]);
        double right = std::max(m_partRight, xs[begin]);
        // Only where the line turns back can its ink reach past its points: the turn at each
        // point is looked at when the next one comes.
        double beforeX = m_last.x;
        double beforeY = m_last.y;
        double turnX = xs[begin];
        double turnY = ys[begin];
        // Scaling by a power of two is exact: comparing with the part's edges is the same as
        // asking for each point's part.
        const double partLeft = double(m_part) / double(kPartsPerColumn);
        const double partRight = double(m_part + 1) / double(kPartsPerColumn);
        std::size_t end = begin + 1;
        for (; end < count && xs[end] >= partLeft && xs[end] < partRight; ++end)
        {
            const double x = xs[end];
            const double y = ys[end];
            if (y < topY)
            {
                topY = y;
                top = end;
            }
            if (y > bottomY)
            {
                bottomY = y;
                bottom = end;
            }
            left = std::min(left, x);
            right = std::max(right, x);
            if ((turnY - beforeY) * (y - turnY) <= 0)
                noteTurn(beforeX, beforeY, turnX, turnY, x, y);
            beforeX = turnX;
            beforeY = turnY;
            turnX = x;
            turnY = y;
        }
        m_partLeft = left;
        m_partRight = right;
        m_partTop = std::min(m_partTop, topY);
        m_partBottom = std::max(m_partBottom, bottomY);
        if (topY < m_top.y)
            m_top = kept(top);
        if (bottomY > m_bottom.y)
            m_bottom = kept(bottom);
        m_penultimate = end - begin > 1 ? kept(end - 2) : m_last;
        m_last = kept(end - 1);
        m_count += std::int64_t(end - begin);
        return end;
    }

    // Most turns of a noisy log turn back steeply, as below, whatever the grid does to the
    // segments: it moves each difference by a 256th of a pixel at most.
    static bool surelySteepTurnBack(double inX, double inY, double outX, double outY)
    {
        constexpr double kMoved = 1.0 / 256 + 1e-6;
        const bool turnsBack = (inY > kMoved && outY < -kMoved) || (inY < -kMoved && outY > kMoved);
        return turnsBack && std::abs(inX) + kMoved < kSteep * (std::abs(inY) - kMoved) &&
               std::abs(outX) + kMoved < kSteep * (std::abs(outY) - kMoved);
    }

    // How far above and below the ink of segments a-v and v-b goes at v. A sharp turn gets a thin
    // mitered spike from the renderer's pen, up to ten half widths long: the two segments are kept
    // to draw it as it is.
    void noteTurn(double ax, double ay, double vx, double vy, double bx, double by)
    {
        if (surelySteepTurnBack(vx - ax, vy - ay, bx - vx, by - vy))
            return;
        // The pen takes points to a 256th of a pixel: neighbouring samples may lie on one x.
        const auto onGrid = [](double value) { return std::nearbyint(value * 256) / 256; };
        const double inX = onGrid(vx) - onGrid(ax);
        const double inY = onGrid(vy) - onGrid(ay);
        const double outX = onGrid(bx) - onGrid(vx);
        const double outY = onGrid(by) - onGrid(vy);
        // Steep segments turning back meet beyond the miter limit, with ink flat at the turn.
        if (std::abs(inX) < kSteep * std::abs(inY) && std::abs(outX) < kSteep * std::abs(outY) &&
            inY * outY < 0)
            return;
        const double inLength = std::sqrt(inX * inX + inY * inY);
        const double outLength = std::sqrt(outX * outX + outY * outY);
        if (!(inLength > 0) || !(outLength > 0))
            return;
        // The corners of both segments' ends at v lie half a width off along their normals.
        const double reach = m_halfWidth * std::max(std::abs(inX) / inLength, std::abs(outX) / outLength);
        const double up = vy - reach;
        const double down = vy + reach;
        m_partInkTop = std::min(m_partInkTop, up);
        m_partInkBottom = std::max(m_partInkBottom, down);
        const double cosine = (inX * outX + inY * outY) / (inLength * outLength);
        const double halfAngleCosine = std::sqrt(std::max(0.0, (1 + cosine) / 2));
        if (halfAngleCosine < 1 / kMiterLimit || cosine >= 1)
            return;
        // The tip lies on the outer side of the turn.
        const double tipX = inX / inLength - outX / outLength;
        const double tipY = inY / inLength - outY / outLength;
        const double tipLength = std::sqrt(tipX * tipX + tipY * tipY);
        const double tip = tipLength > 0 ? vy + tipY / tipLength * m_halfWidth / halfAngleCosine : vy;
        if (tip < up - kSpikeLength || tip > down + kSpikeLength)
            m_joins.insert(m_joins.end(), {{ax, ay}, {vx, vy}, {bx, by}});
    }

    void startColumn(std::int64_t part, double x, double y)
    {
        m_column = columnOf(part);
        m_first = m_second = m_top = m_bottom = m_penultimate = m_last = {x, y, 0};
        m_count = 1;
        startPart(part);
        m_partLeft = m_partRight = x;
    }

    // The segment from the last point into the part is drawn by the part's upright: the part
    // reaches as high and low as that point.
    void startPart(std::int64_t part)
    {
        m_part = part;
        m_partTop = m_partBottom = m_partInkTop = m_partInkBottom = m_last.y;
        m_partLeft = INFINITY;
        m_partRight = -INFINITY;
    }

    void closePart()
    {
        m_parts.push_back({(m_partLeft + m_partRight) / 2, std::min(m_partInkTop, m_partTop),
                           std::max(m_partInkBottom, m_partBottom)});
    }

    // Neighbouring parts that reach about as far make one upright, or two at their ends when they
    // lie wider apart than a part.
    void addUprights()
    {
        for (std::size_t first = 0; first < m_parts.size();)
        {
            ChartUpright merged = m_parts[first];
            std::size_t last = first;
            while (last + 1 < m_parts.size() && std::abs(m_parts[last + 1].top - merged.top) <= kSameReach &&
                   std::abs(m_parts[last + 1].bottom - merged.bottom) <= kSameReach)
            {
                ++last;
                merged.top = std::min(merged.top, m_parts[last].top);
                merged.bottom = std::max(merged.bottom, m_parts[last].bottom);
            }
            const double from = m_parts[first].x;
            const double to = m_parts[last].x;
            if (std::abs(to - from) <= 1.0 / kPartsPerColumn)
                m_uprights.push_back({(from + to) / 2, merged.top, merged.bottom});
            else
            {
                m_uprights.push_back({from, merged.top, merged.bottom});
                m_uprights.push_back({to, merged.top, merged.bottom});
            }
            first = last + 1;
        }
    }

    void flush()
    {
        if (m_count == 0)
            return;
        closePart();
        const std::size_t begin = m_out.size();
        std::array<const Kept*, 6> kept{&m_first, &m_second, &m_top, &m_bottom, &m_penultimate, &m_last};
        const size_t used = m_count == 1 ? 1 : kept.size();
        std::sort(kept.begin(), kept.begin() + used,
                  [](const Kept* a, const Kept* b) { return a->index < b->index; });
        std::int64_t emitted = -1;
        for (size_t i = 0; i < used; ++i)
            if (kept[i]->index > emitted)
            {
                m_out.emplace_back(kept[i]->x, kept[i]->y);
                emitted = kept[i]->index;
            }
        // A run no taller than the line is as cheap to draw as it is.
        if (m_count >= kBandRun && m_bottom.y - m_top.y > 4 * m_halfWidth)
        {
            const std::size_t firstUpright = m_uprights.size();
            addUprights();
            m_bands.push_back({begin, m_out.size(), firstUpright, m_uprights.size(), m_bandJoins.size(),
                               m_bandJoins.size() + m_joins.size()});
            m_bandJoins.insert(m_bandJoins.end(), m_joins.begin(), m_joins.end());
        }
        m_parts.clear();
        m_joins.clear();
        m_count = 0;
    }

    std::vector<wxPoint2DDouble>& m_out;
    std::vector<Band>& m_bands;
    std::vector<ChartUpright>& m_uprights;
    std::vector<wxPoint2DDouble>& m_bandJoins;
    bool m_reduce;
    double m_halfWidth;
    std::int64_t m_column = 0;
    std::int64_t m_count = 0;
    Kept m_first;
    Kept m_second;
    // Top and bottom on the screen: the lowest and highest y.
    Kept m_top;
    Kept m_bottom;
    Kept m_penultimate;
    Kept m_last;
    std::int64_t m_part = 0;
    double m_partTop = 0;
    double m_partBottom = 0;
    double m_partLeft = 0;
    double m_partRight = 0;
    // How far the ink of the part's points reaches.
    double m_partInkTop = 0;
    double m_partInkBottom = 0;
    // The column's uprights and the joins at its spikes, three points each.
    std::vector<ChartUpright> m_parts;
    std::vector<wxPoint2DDouble> m_joins;
};

void ChartLayer2DLine::computeTransform(const wxRect& plot, const ChartAxis& xAxis, const ChartAxis& yAxis)
{
    m_xLower = xAxis.lower();
    m_xUpper = xAxis.upper();
    const double xSpan = usableSpan(m_xLower, m_xUpper);
    const double y0 = yAxis.lower();
    const double ySpan = usableSpan(y0, yAxis.upper());
    m_xScale = plot.width / xSpan;
    m_xOffset = plot.x - m_xLower * plot.width / xSpan;
    m_yScale = -plot.height / ySpan;
    m_yOffset = plot.y + plot.height + y0 * plot.height / ySpan;
}

// Reads the samples of a data set in blocks and maps them to pixels: times start + n step for
// n below `count`, then the end. Block b holds samples [b kSampleBlock, (b + 1) kSampleBlock).
class ChartLayer2DLine::SampleReader
{
public:
    SampleReader(const ChartAxisBinding& x, const ChartAxisBinding& y, const ChartPixelMapping& mapping,
                 double start, double step, double end, std::int64_t count)
        : m_x(x), m_y(y), m_mapping(mapping), m_start(start), m_step(step), m_end(end), m_count(count)
    {
    }

    std::int64_t blocks() const
    {
        return (m_count + std::int64_t(kSampleBlock)) / std::int64_t(kSampleBlock);
    }
    // Answers the number of points of the block, in `xs()` and `ys()`.
    std::size_t read(std::int64_t block)
    {
        const std::int64_t first = block * std::int64_t(kSampleBlock);
        const auto filled = std::size_t(std::min(std::int64_t(kSampleBlock), m_count + 1 - first));
        for (std::size_t i = 0; i < filled; ++i)
        {
            const std::int64_t n = first + std::int64_t(i);
            // Multiplying instead of adding up keeps the last sample from drifting over the end.
            m_times[i] = n < m_count ? m_start + double(n) * m_step : m_end;
        }
        valuesOf(m_x, m_times.data(), m_xs.data(), filled);
        valuesOf(m_y, m_times.data(), m_ys.data(), filled);
        return m_mapping.toPixels(m_xs.data(), m_ys.data(), filled, m_pointXs.data(), m_pointYs.data(),
                                  m_previousY);
    }
    const double* xs() const { return m_pointXs.data(); }
    const double* ys() const { return m_pointYs.data(); }

private:
    const ChartAxisBinding& m_x;
    const ChartAxisBinding& m_y;
    ChartPixelMapping m_mapping;
    double m_start;
    double m_step;
    double m_end;
    std::int64_t m_count;
    std::optional<double> m_previousY;
    std::array<double, kSampleBlock> m_times;
    std::array<double, kSampleBlock> m_xs;
    std::array<double, kSampleBlock> m_ys;
    // A step line has up to two points a sample.
    std::array<double, 2 * kSampleBlock> m_pointXs;
    std::array<double, 2 * kSampleBlock> m_pointYs;
};

struct ChartLayer2DLine::ReducedChunk
{
    std::vector<wxPoint2DDouble> points;
    std::vector<Band> bands;
    std::vector<ChartUpright> uprights;
    std::vector<wxPoint2DDouble> joins;
    std::exception_ptr error;
};

namespace
{

// A thread reduces at least this many blocks.
constexpr std::int64_t kBlocksPerThread = 32;
constexpr unsigned kMaxSampleThreads = 8;

// The first of points [from, count) that starts a column after the one of the point before,
// `column`, which follows; `count` when none does.
template<class ColumnAt>
std::size_t nextColumnStart(const double* xs, std::size_t from, std::size_t count,
                            std::optional<std::int64_t>& column, const ColumnAt& columnAt)
{
    for (std::size_t i = from; i < count; ++i)
    {
        const std::int64_t at = columnAt(xs[i]);
        if (!column || at != *column)
        {
            column = at;
            return i;
        }
    }
    return count;
}

} // namespace

// A column's reduction depends on its own points and on where the blocks end, so a thread that
// starts at the first column beginning in its blocks and stops at the first beginning after
// them gives what one pass over every sample gives there.
void ChartLayer2DLine::reduceChunk(SampleReader& reader, std::int64_t first, std::int64_t last,
                                   ReducedChunk& chunk) const
{
    const auto columnAt = [](double x) { return ColumnReducer::columnAt(x); };
    std::optional<std::int64_t> column;
    for (std::int64_t block = first - 1; block >= 0 && !column; --block)
        if (const std::size_t count = reader.read(block))
            column = columnAt(reader.xs()[count - 1]);
    ColumnReducer reducer(chunk.points, chunk.bands, chunk.uprights, chunk.joins, true, m_lineWidth);
    bool started = false;
    for (std::int64_t block = first; block < reader.blocks(); ++block)
    {
        if (!started && block >= last)
            return;
        const std::size_t count = reader.read(block);
        std::size_t from = 0;
        if (!started)
        {
            from = nextColumnStart(reader.xs(), 0, count, column, columnAt);
            started = from < count;
        }
        std::size_t to = count;
        if (block >= last)
            to = nextColumnStart(reader.xs(), 0, count, column, columnAt);
        else if (count > 0)
            column = columnAt(reader.xs()[count - 1]);
        if (started)
            reducer.add(reader.xs() + from, reader.ys() + from, to - from);
        if (to < count)
            return;
    }
}

bool ChartLayer2DLine::sampleOnThreads(const ChartAxisBinding& x, const ChartAxisBinding& y,
                                       const SampleReader& reader)
{
    if (!m_decimate || !m_straight || !x.values || !y.values)
        return false;
    const std::int64_t blocks = reader.blocks();
    const auto threads =
        unsigned(std::min<std::int64_t>({std::int64_t(std::max(1u, std::thread::hardware_concurrency())),
                                         kMaxSampleThreads, blocks / kBlocksPerThread}));
    if (threads < 2)
        return false;
    std::vector<ReducedChunk> chunks(threads);
    const auto reduce = [&](unsigned index)
    {
        try
        {
            SampleReader own = reader;
            reduceChunk(own, blocks * index / threads, blocks * (index + 1) / threads, chunks[index]);
        }
        catch (...)
        {
            chunks[index].error = std::current_exception();
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(threads - 1);
    unsigned started = 1;
    try
    {
        for (; started < threads; ++started)
            workers.emplace_back(reduce, started);
    }
    catch (const std::system_error&)
    {
        // Out of threads: this one reduces what is left.
    }
    reduce(0);
    for (unsigned index = started; index < threads; ++index)
        reduce(index);
    for (std::thread& worker : workers)
        worker.join();
    for (ReducedChunk& chunk : chunks)
    {
        if (chunk.error)
            std::rethrow_exception(chunk.error);
        const std::size_t points = m_points.size();
        const std::size_t uprights = m_uprights.size();
        const std::size_t joins = m_joins.size();
        m_points.insert(m_points.end(), chunk.points.begin(), chunk.points.end());
        m_uprights.insert(m_uprights.end(), chunk.uprights.begin(), chunk.uprights.end());
        m_joins.insert(m_joins.end(), chunk.joins.begin(), chunk.joins.end());
        for (Band band : chunk.bands)
        {
            band.begin += points;
            band.end += points;
            band.firstUpright += uprights;
            band.endUpright += uprights;
            band.firstJoin += joins;
            band.endJoin += joins;
            m_bands.push_back(band);
        }
    }
    return true;
}

bool ChartLayer2DLine::sample(const ChartAxisBinding& x, const ChartAxisBinding& y)
{
    const double start = m_dataSet->start;
    const double end = m_dataSet->end;
    double step = m_dataSet->step;
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(start) || !std::isfinite(end))
        return false;
    const double span = std::max(0.0, end - start);
    if (!std::isfinite(span))
        return false;
    if (span / step > double(kMaxSamples))
        step = span / double(kMaxSamples);
    // The times rise with n: the samples before the end are those before the first at or past it.
    auto count = span > 0 ? std::int64_t(std::ceil(span / step)) : 0;
    while (count > 0 && !(start + double(count - 1) * step < end))
        --count;
    const ChartPixelMapping mapping{m_xScale, m_xOffset, m_yScale, m_yOffset, m_straight};
    SampleReader reader(x, y, mapping, start, step, end, count);
    if (sampleOnThreads(x, y, reader))
        return true;
    ColumnReducer reducer(m_points, m_bands, m_uprights, m_joins, m_decimate, m_lineWidth);
    for (std::int64_t block = 0; block < reader.blocks(); ++block)
    {
        const std::size_t points = reader.read(block);
        reducer.add(reader.xs(), reader.ys(), points);
    }
    return true;
}

void ChartLayer2DLine::draw(Chart2D& chart, ChartRenderer& renderer)
{
    const ChartAxisBinding* x = m_dataSet->xBinding();
    const ChartAxisBinding* y = m_dataSet->yBinding();
    if (!x || !y || !x->value || !y->value)
        return;
    m_points.clear();
    m_bands.clear();
    m_uprights.clear();
    m_joins.clear();
    computeTransform(chart.plotRect(), *x->axis, *y->axis);
    if (!sample(*x, *y) || m_points.empty())
        return;
    renderer.setClip(chart.plotRect());
    renderer.setPen(m_dataSet->colour, m_lineWidth);
    if (m_bands.empty())
        renderer.strokeLines(m_points.data(), m_points.size());
    else
        renderer.strokeColumnLine(columnLine());
    renderer.setClip(chart.chartRect());
}

// The kept points between a band's second and its last but one lie in the band; the pieces
// between the bands keep the rest.
const ChartColumnLine& ChartLayer2DLine::columnLine()
{
    ChartColumnLine& line = m_columnLine;
    line.points.clear();
    line.pieceEnds.clear();
    line.uprights.clear();
    line.joins.clear();
    line.startsInBand = m_bands.front().begin == 0;
    line.endsInBand = m_bands.back().end == m_points.size();
    std::size_t from = 0;
    auto addPiece = [&](std::size_t to)
    {
        if (to <= from + 1)
            return;
        line.points.insert(line.points.end(), m_points.begin() + std::ptrdiff_t(from),
                           m_points.begin() + std::ptrdiff_t(to));
        line.pieceEnds.push_back(line.points.size());
    };
    for (const Band& band : m_bands)
    {
        if (band.begin > 0)
            addPiece(band.begin + 2);
        line.uprights.insert(line.uprights.end(), m_uprights.begin() + std::ptrdiff_t(band.firstUpright),
                             m_uprights.begin() + std::ptrdiff_t(band.endUpright));
        line.joins.insert(line.joins.end(), m_joins.begin() + std::ptrdiff_t(band.firstJoin),
                          m_joins.begin() + std::ptrdiff_t(band.endJoin));
        from = band.end - 2;
    }
    if (!line.endsInBand)
        addPiece(m_points.size());
    return line;
}

std::pair<double, double> ChartLayer2DLine::valueAt(double pixelX) const
{
    double xValue = m_xScale == 0 ? m_xLower : (pixelX - m_xOffset) / m_xScale;
    const ChartAxisBinding* x = m_dataSet->xBinding();
    const ChartAxisBinding* y = m_dataSet->yBinding();
    if (x)
    {
        const int decimals = std::max(0, -int(std::log10(usableSpan(m_xLower, m_xUpper)) - 3));
        xValue = roundTo(xValue, decimals);
    }
    double yValue = xValue;
    if (y && x && x->back)
    {
        yValue = x->back(xValue);
        if (y->value)
            yValue = y->value(yValue);
    }
    return {xValue, yValue};
}

void ChartAxisTickGenMetrics::begin()
{
    if (!m_renderer)
        throw InternalException("ChartAxisTickGenMetrics: Invalid renderer pointer");
}

AxisTickGenMetrics::Extent ChartAxisTickGenMetrics::textExtent(const String& text)
{
    if (!m_renderer)
        throw InternalException("ChartAxisTickGenMetrics: Invalid renderer pointer");
    const ChartRenderer::Extent extent = m_renderer->textExtent(text);
    return {extent.width, extent.height};
}

class Chart2D::RendererScope
{
public:
    RendererScope(ChartAxisTickGenMetrics& metrics, ChartRenderer& renderer)
        : m_metrics(metrics), m_previous(metrics.renderer())
    {
        metrics.setRenderer(&renderer);
    }
    ~RendererScope() { m_metrics.setRenderer(m_previous); }
    RendererScope(const RendererScope&) = delete;
    RendererScope& operator=(const RendererScope&) = delete;

private:
    ChartAxisTickGenMetrics& m_metrics;
    ChartRenderer* m_previous;
};

std::array<Colour, 8> Chart2D::defaultStyle()
{
    if (darkChartTheme())
        return {chartRgb(34, 34, 34),    chartRgb(34, 34, 34),   chartRgb(241, 241, 241),
                chartRgb(40, 40, 40),    chartRgb(52, 52, 52),   chartRgb(102, 102, 102),
                chartRgb(136, 136, 136), chartRgb(136, 136, 136)};
    return {chartRgb(238, 238, 238), chartRgb(255, 255, 255), chartRgb(0, 0, 0), chartRgb(238, 238, 255),
            chartRgb(221, 221, 255), chartRgb(170, 170, 238), chartRgb(0, 0, 0), chartRgb(0, 0, 0)};
}

Chart2D::Chart2D()
    : m_style(defaultStyle()), m_labelFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT)),
      m_titleFont(m_labelFont), m_metrics(std::make_shared<ChartAxisTickGenMetrics>())
{
    m_titleFont.SetNumericWeight(700);
}

Chart2D::~Chart2D() = default;

void Chart2D::clearLayers()
{
    m_layers.clear();
    m_dirty = true;
}

void Chart2D::addLayer(std::shared_ptr<ChartLayer2D> layer)
{
    m_layers.push_back(std::move(layer));
    m_dirty = true;
}

void Chart2D::addAxisRecord(const std::shared_ptr<ChartAxis>& axis, bool isX)
{
    if (!axis || std::any_of(m_allAxes.begin(), m_allAxes.end(),
                             [&axis](const AxisRecord* record) { return record->axis == axis; }))
        return;
    auto record = std::make_unique<AxisRecord>();
    record->axis = axis;
    record->labelFont = m_labelFont;
    record->titleFont = m_titleFont;
    record->side = isX ? (axis->oppositeSide ? Top : Bottom) : (axis->oppositeSide ? Right : Left);
    m_allAxes.push_back(record.get());
    (isX ? m_xAxes : m_yAxes).push_back(record.get());
    m_groups[record->side].push_back(std::move(record));
}

void Chart2D::rebuildAxes(ChartRenderer& renderer)
{
    for (auto& group : m_groups)
        group.clear();
    m_allAxes.clear();
    m_xAxes.clear();
    m_yAxes.clear();
    for (const std::shared_ptr<ChartLayer2D>& layer : m_layers)
    {
        const auto* line = dynamic_cast<const ChartLayer2DLine*>(layer.get());
        if (!line || !line->dataSet())
            continue;
        if (const ChartAxisBinding* x = line->dataSet()->xBinding())
            addAxisRecord(x->axis, true);
        if (const ChartAxisBinding* y = line->dataSet()->yBinding())
            addAxisRecord(y->axis, false);
    }
    measureAxes(renderer);
    m_dirty = false;
}

void Chart2D::configureAxis(AxisRecord& record)
{
    const ChartAxis& axis = *record.axis;
    const bool alongWidth = record.side == Bottom || record.side == Top;
    const int length = alongWidth ? m_plotRect.width : m_plotRect.height;
    if (length < 0)
        return;
    record.ticks.setFixedDecimals(true);
    record.ticks.setSwapExtent(axis.rotatedLabels);
    record.ticks.setFontMetrics(m_metrics);
    record.ticks.setup(axis.lower(), axis.upper(), std::uint32_t(length), m_metrics, axis.timeFormat,
                       axis.horizontal, axis.logarithmic);
}

void Chart2D::layout(const wxRect& chart, ChartRenderer& renderer)
{
    RendererScope scope(*m_metrics, renderer);
    renderer.setFont(m_labelFont, chartRgb(0, 0, 0));
    m_chartRect = chart;
    if (m_dirty)
        rebuildAxes(renderer);
    layoutAxes(renderer);
}

void Chart2D::measureAxes(ChartRenderer& renderer)
{
    m_plotRect = m_chartRect;
    for (AxisRecord* record : m_allAxes)
        configureAxis(*record);
    for (auto& group : m_groups)
        for (auto& record : group)
            measureAxis(*record, renderer);
}

void Chart2D::measureAxis(AxisRecord& record, ChartRenderer& renderer)
{
    const ChartAxis& axis = *record.axis;
    renderer.setFont(record.labelFont, chartRgb(0, 0, 0));
    record.space = m_reserved[2] >= 0 ? m_reserved[2] : renderer.textExtent(" ").width;
    record.labelSize = wxSize(0, 0);
    if (axis.labels)
        record.labelSize = widestLabel(record, renderer);
    record.titleSize = wxSize(0, 0);
    if (axis.showTitle && !axis.title.empty())
    {
        renderer.setFont(record.titleFont, chartRgb(0, 0, 0));
        const ChartRenderer::Extent extent = renderer.textExtent(axis.title);
        record.titleSize = wxSize(extent.width, extent.height);
        renderer.setFont(m_labelFont, chartRgb(0, 0, 0));
    }
    if (axis.rotatedTitle)
        record.titleSize = wxSize(record.titleSize.y, record.titleSize.x);
    if (axis.rotatedLabels)
        record.labelSize = wxSize(record.labelSize.y, record.labelSize.x);
}

// Measured label by label: the label with the most characters need not be the widest ("-1.0"
// against "10.0").
wxSize Chart2D::widestLabel(AxisRecord& record, ChartRenderer& renderer)
{
    wxSize widest(0, 0);
    if (!record.ticks.hasTicks())
        return widest;
    AxisTick tick;
    record.ticks.restart();
    while (record.ticks.next(tick))
    {
        if (!tick.labelled)
            continue;
        int along = 0;
        record.ticks.currentLabel(along, m_label);
        if (m_label.empty())
            continue;
        const ChartRenderer::Extent extent = renderer.textExtent(m_label);
        widest.x = std::max(widest.x, extent.width);
        widest.y = std::max(widest.y, extent.height);
    }
    record.ticks.restart();
    return widest;
}

// The labels of the laid-out ticks against the room the layout gave them; true when some need
// more, which they then get.
bool Chart2D::growLabelRoom(ChartRenderer& renderer)
{
    bool grown = false;
    for (AxisRecord* record : m_allAxes)
    {
        if (!record->axis->labels)
            continue;
        renderer.setFont(record->labelFont, chartRgb(0, 0, 0));
        wxSize needed = widestLabel(*record, renderer);
        if (record->axis->rotatedLabels)
            needed = wxSize(needed.y, needed.x);
        if (needed.x > record->labelSize.x || needed.y > record->labelSize.y)
        {
            record->labelSize.IncTo(needed);
            grown = true;
        }
    }
    renderer.setFont(m_labelFont, chartRgb(0, 0, 0));
    return grown;
}

int Chart2D::layoutSide(Side side, ChartRenderer& renderer)
{
    const wxRect& c = m_chartRect;
    const auto& group = m_groups[side];
    const bool horizontal = side == Bottom || side == Top;
    const int margin = renderer.textExtent("0000").width;
    // The last axis of a group is outermost, so the stack starts with it at the chart's edge.
    int e = side == Bottom ? c.y + c.height - 1 : side == Top ? c.y : side == Left ? c.x : c.x + c.width - 1;
    int s = -margin;
    for (auto it = group.rbegin(); it != group.rend(); ++it)
    {
        AxisRecord& r = **it;
        s = r.space;
        const int titleBand = (horizontal ? r.titleSize.y : r.titleSize.x) + s;
        const int tickBand = 5 + (horizontal ? r.labelSize.y : r.labelSize.x) + s;
        switch (side)
        {
        case Bottom:
            r.titleRect = wxRect(c.x, e - titleBand, r.titleSize.x, titleBand);
            r.axisRect = wxRect(c.x, r.titleRect.y - tickBand, c.width, tickBand);
            e -= titleBand + tickBand + s;
            break;
        case Top:
            r.titleRect = wxRect(c.x, e + 1, r.titleSize.x, titleBand);
            r.axisRect = wxRect(c.x, e + titleBand + 1, c.width, tickBand);
            e += titleBand + tickBand + s;
            break;
        case Left:
            r.titleRect = wxRect(e, c.y, titleBand, r.titleSize.y);
            r.axisRect = wxRect(r.titleRect.x + r.titleRect.width - 1, c.y, tickBand, c.height);
            e += titleBand + tickBand + s;
            break;
        case Right:
            r.titleRect = wxRect(e - titleBand + 1, c.y, titleBand, r.titleSize.y);
            r.axisRect = wxRect(r.titleRect.x - tickBand + 1, c.y, tickBand, c.height);
            e -= titleBand + tickBand + s;
            break;
        }
    }
    // The plot's outermost row or column on this side.
    return side == Bottom || side == Right ? e + s : e - s;
}

// The ticks, and so the labels, depend on the plot's size, which depends on the labels: the
// layout is repeated until every label has room (a few rounds at most, since room only grows).
void Chart2D::layoutAxes(ChartRenderer& renderer)
{
    constexpr int kMostRounds = 4;
    for (AxisRecord* record : m_allAxes)
        measureAxis(*record, renderer);
    renderer.setFont(m_labelFont, chartRgb(0, 0, 0));
    for (int round = 0; round < kMostRounds; ++round)
    {
        placeAxes(renderer);
        if (!growLabelRoom(renderer))
            break;
    }
}

void Chart2D::placeAxes(ChartRenderer& renderer)
{
    const int bottom = layoutSide(Bottom, renderer);
    const int right = layoutSide(Right, renderer);
    const int top = layoutSide(Top, renderer);
    const int left = layoutSide(Left, renderer);
    m_plotRect = wxRect(left, top, std::max(0, right - left + 1), std::max(0, bottom - top + 1));
    for (AxisRecord* r : m_xAxes)
    {
        r->axisRect.x = m_plotRect.x;
        r->axisRect.width = m_plotRect.width;
        r->titleRect.x = m_plotRect.x + (m_plotRect.width - r->titleRect.width) / 2;
    }
    for (AxisRecord* r : m_yAxes)
    {
        r->axisRect.y = m_plotRect.y;
        r->axisRect.height = m_plotRect.height;
        r->titleRect.y = m_plotRect.y + (m_plotRect.height - r->titleRect.height) / 2;
    }
    for (AxisRecord* r : m_allAxes)
    {
        r->bounds = r->axisRect.Union(r->titleRect);
        configureAxis(*r);
    }
}

void Chart2D::draw(ChartRenderer& renderer)
{
    RendererScope scope(*m_metrics, renderer);
    drawBackground(renderer);
    drawOverBackground(renderer);
    const bool havePlot = !m_plotRect.IsEmpty();
    if (havePlot)
        drawPlotArea(renderer);
    drawAxisTitles(renderer);
    if (havePlot)
    {
        drawLayers(renderer);
        drawPlotBorder(renderer);
    }
}

void Chart2D::drawBackground(ChartRenderer& renderer)
{
    renderer.setBrush(m_style[ChartBackground]);
    renderer.fillRect(wxRect2DDouble(m_chartRect.x, m_chartRect.y, m_chartRect.width, m_chartRect.height));
}

void Chart2D::drawGridLines(AxisRecord& record, ChartRenderer& renderer, bool minor)
{
    const wxRect& p = m_plotRect;
    const bool alongX = record.side == Bottom || record.side == Top;
    AxisTick tick;
    record.ticks.restart();
    while (record.ticks.next(tick))
    {
        if (tick.minor != minor)
            continue;
        if (alongX)
        {
            const int x = p.x + tick.position;
            if (x >= p.x && x <= p.x + p.width - 1)
                renderer.drawLine(wxPoint(x, p.y), wxPoint(x, p.y + p.height));
        }
        else
        {
            const int y = p.y + p.height - tick.position - 1;
            if (y >= p.y && y <= p.y + p.height - 1)
                renderer.drawLine(wxPoint(p.x, y), wxPoint(p.x + p.width, y));
        }
    }
}

void Chart2D::drawZeroLine(AxisRecord& record, ChartRenderer& renderer)
{
    const wxRect& p = m_plotRect;
    const std::int32_t zero = record.ticks.zeroPosition();
    if (record.side == Bottom || record.side == Top)
    {
        const int x = p.x + zero;
        if (x > p.x && x < p.x + p.width - 1)
            renderer.drawLine(wxPoint(x, p.y), wxPoint(x, p.y + p.height));
    }
    else
    {
        const int y = p.y + p.height - zero - 1;
        if (y > p.y && y < p.y + p.height - 1)
            renderer.drawLine(wxPoint(p.x, y), wxPoint(p.x + p.width, y));
    }
}

void Chart2D::drawPlotArea(ChartRenderer& renderer)
{
    renderer.setBrush(m_style[PlotBackground]);
    renderer.fillRect(wxRect2DDouble(m_plotRect.x, m_plotRect.y, m_plotRect.width, m_plotRect.height));
    auto gridded = [this](auto&& each)
    {
        for (AxisRecord* record : m_allAxes)
            if (record->axis->grid && record->ticks.hasTicks() && record->ticks.span() > 0)
                each(*record);
    };
    renderer.setPen(m_style[MinorGrid], 1);
    gridded([&](AxisRecord& record) { drawGridLines(record, renderer, true); });
    renderer.setPen(m_style[MajorGrid], 1);
    gridded([&](AxisRecord& record) { drawGridLines(record, renderer, false); });
    renderer.setPen(m_style[ZeroLine], 1);
    gridded([&](AxisRecord& record) { drawZeroLine(record, renderer); });
    for (AxisRecord* record : m_allAxes)
        drawAxis(*record, renderer);
}

wxPoint Chart2D::axisLineStart(const AxisRecord& record) const
{
    const wxRect& a = record.axisRect;
    switch (record.side)
    {
    case Bottom:
        return {m_plotRect.x, a.y + 1};
    case Top:
        return {m_plotRect.x, a.y + a.height - 2};
    case Left:
        return {a.x + a.width, m_plotRect.y};
    case Right:
        break;
    }
    return {a.x - 1, m_plotRect.y};
}

void Chart2D::drawAxis(AxisRecord& record, ChartRenderer& renderer)
{
    const wxRect& a = record.axisRect;
    const bool alongX = record.side == Bottom || record.side == Top;
    const wxPoint line = axisLineStart(record);
    renderer.setPen(m_style[AxisLine], 1);
    if (alongX)
        renderer.drawLine(line, wxPoint(line.x + m_plotRect.width, line.y));
    else
        renderer.drawLine(line, wxPoint(line.x, line.y + m_plotRect.height));
    if (!record.ticks.hasTicks() || !(record.ticks.span() > 0))
        return;

    // Ticks point away from the plot.
    const int away = record.side == Bottom || record.side == Right ? 1 : -1;
    const bool rotated = record.axis->rotatedLabels;
    AxisTick tick;
    record.ticks.restart();
    while (record.ticks.next(tick))
    {
        const int length = tick.minor ? record.minorTickLength : record.majorTickLength;
        wxPoint at;
        if (alongX)
        {
            // The range's end lies on the plot border, as it does for y axes.
            at = wxPoint(a.x + tick.position, line.y);
            if (at.x > a.x + a.width)
                continue;
            renderer.setPen(m_style[AxisLine], 1);
            renderer.drawLine(at, wxPoint(at.x, at.y + away * length));
        }
        else
        {
            at = wxPoint(line.x, a.y + a.height - tick.position - 1);
            if (at.y < a.y - 1)
                continue;
            renderer.setPen(m_style[AxisLine], 1);
            renderer.drawLine(at, wxPoint(at.x + away * length, at.y));
        }
        if (!tick.labelled || !record.axis->labels)
            continue;
        int along = 0;
        record.ticks.currentLabel(along, m_label);
        if (m_label.empty())
            continue;
        renderer.setFont(record.labelFont, m_style[Text]);
        ChartRenderer::Extent extent = renderer.textExtent(m_label);
        if (rotated)
            std::swap(extent.width, extent.height);
        const int w = extent.width;
        const int h = extent.height;
        const int major = record.majorTickLength;
        wxPoint label;
        switch (record.side)
        {
        case Bottom:
            label = wxPoint(at.x - w / 2, line.y + major + record.space);
            break;
        case Top:
            label = wxPoint(at.x - w / 2, line.y - major - record.space - h);
            break;
        case Left:
            label = wxPoint(line.x - record.space - w - major, at.y - h / 2);
            break;
        case Right:
            label = wxPoint(line.x + record.space + major, at.y - h / 2);
            break;
        }
        label = keepLabelInside(wxRect(label, wxSize(w, h)), m_chartRect);
        if (rotated)
            renderer.drawRotatedText(m_label, wxPoint2DDouble(label.x, label.y + h + 1), M_PI / 2);
        else
            renderer.drawText(m_label, wxPoint2DDouble(label.x, label.y - 2));
    }
}

void Chart2D::drawAxisTitles(ChartRenderer& renderer)
{
    for (AxisRecord* record : m_allAxes)
        if (!record->titleRect.IsEmpty())
            drawAxisTitle(*record, renderer);
}

void Chart2D::drawAxisTitle(AxisRecord& record, ChartRenderer& renderer)
{
    renderer.setFont(record.titleFont, m_style[Text]);
    const wxRect& t = record.titleRect;
    if (record.axis->rotatedTitle)
        renderer.drawRotatedText(record.axis->title, wxPoint2DDouble(t.x, t.y + t.height), M_PI / 2);
    else
        renderer.drawText(record.axis->title, wxPoint2DDouble(t.x, t.y));
}

void Chart2D::drawLayers(ChartRenderer& renderer)
{
    for (const std::shared_ptr<ChartLayer2D>& layer : m_layers)
        layer->draw(*this, renderer);
}

void Chart2D::drawPlotBorder(ChartRenderer& renderer)
{
    renderer.setPen(m_style[PlotBorder], 1);
    wxRect border = m_plotRect;
    border.Inflate(1);
    renderer.drawRect(border);
}

} // namespace ulvo::gui::wx
