/*
 * Paints an XY plot on a worker thread and hands pictures to the GUI thread. request() stores a
 * job under m_mutex and wakes or starts the worker; run() copies it to m_working, and compute()
 * clears the buffers, builds the shape stamps and runs one pass per layer, or a single one. A pass
 * finds missing axis limits, then the means for the regression, then walks the samples, and last
 * paints density and line. m_image and the other working buffers belong to the worker; readers get
 * the m_published copies, taken under the mutex.
 */
#include "graphdata_xyplotthread.h"

#include "log_fileaccessexception.h"
#include "log_logcontext.h"
#include "log_taskprogress.h"

#include "ulvo_clock.h"
#include "ulvo_guiqueue.h"

#include <agg_conv_stroke.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_scanline_u.h>

#include <agg_path_storage.h>
#include <agg_pixfmt_gray.h>
#include <agg_renderer_scanline.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace ryn
{

namespace
{

constexpr double kEpsilon = 2.220446049250313e-16;
constexpr std::uint64_t kProgressStride = 1024;

agg::rgba8 aggColour(std::uint32_t colour)
{
    return agg::rgba8(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff, colour >> 24);
}

// trunc(f * 256) of a fraction, held to a table index; NaN reads as 0.
int tableIndex(double fraction)
{
    // Each of the 256 entries gets an equal share: 0.5 reads entry 128. 1.0 would give 256, so
    // everything from 255 up is cut to the last entry before the cast, which infinity would not
    // survive.
    const double scaled = fraction * 256.0;
    if (scaled >= 255.0)
        return 255;
    return scaled > 0.0 ? static_cast<int>(scaled) : 0;
}

std::vector<std::pair<double, double>> shapeVertices(PlotShapeType type, double size)
{
    const double r = size / 2;
    std::vector<std::pair<double, double>> vertices;
    const auto circle = [&](int n, double radius)
    {
        for (int i = 0; i < n; ++i)
        {
            const double angle = 2 * M_PI * i / n;
            vertices.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
        }
    };
    switch (type)
    {
    case PlotShapeType::Circle:
        circle(std::max(6, static_cast<int>(size)), r);
        break;
    case PlotShapeType::Diamond:
        vertices = {{r, 0}, {0, r}, {-r, 0}, {0, -r}};
        break;
    case PlotShapeType::Square:
        vertices = {{r, r}, {-r, r}, {-r, -r}, {r, -r}};
        break;
    default:
        circle(6, 0.5);
        break;
    }
    return vertices;
}

// For values well within the range of long long, as the plotted positions are.
long long floorToInteger(double v)
{
    // The cast rounds towards zero, so a negative fraction needs one less: -2.3 casts to -2 and
    // becomes -3, while -2.0 stays -2.
    const auto n = static_cast<long long>(v);
    return v < static_cast<double>(n) ? n - 1 : n;
}

std::int64_t steadyMicroseconds()
{
    static thread_local ulvo::MicrosecondClock clock;
    return clock.rawMicroseconds();
}

} // namespace

// Weights of a triangular blur along one axis. Radius 3 gives n = 5 and h = 2, so the weights are
// 1/3, 2/3, 1, 2/3, 1/3. A radius of 0 or below, or NaN, gives none.
std::vector<float> densityKernel(double radius)
{
    std::vector<float> kernel;
    if (!(radius > 0))
        return kernel;
    const int n = static_cast<int>(2 * radius - 1);
    const int h = n / 2;
    for (int i = 0; i < n; ++i)
        kernel.push_back(static_cast<float>(1.0 - std::abs(h - i) / double(h + 1)));
    return kernel;
}

// State of one walk over one file, made afresh by renderPass and handed through its phases. The
// sample readers are not in it: they are members of the thread object, set anew for each pass.
struct XYPlotThread::Pass
{
    std::size_t index = 0;
    LogFile* file = nullptr;
    LogChannelPtr x, y, z;
    bool forceSolid = false;
    bool density = false;
    std::uint32_t colour = 0;
    ValueRange xr, yr, zr;
    // File times that bound the walk, both inclusive; nextPair applies the end just when window is
    // set.
    std::int64_t start = 0;
    std::int64_t end = 0;
    bool window = false;
    // The means come from meanPhase; plotSamples then sums the deviations from them.
    double meanX = 0, meanY = 0, sumXX = 0, sumXY = 0;
    std::uint64_t pairs = 0;
};

XYPlotThread::XYPlotThread() : m_clock(&steadyMicroseconds)
{
    m_lastPublication = m_clock();
}

XYPlotThread::~XYPlotThread()
{
    halt();
}

void XYPlotThread::halt()
{
    requestStop();
    joinAndRelease();
}

void XYPlotThread::discard()
{
    // The worker must be gone first: once joined, it cannot publish again after the fields are
    // cleared.
    halt();
    std::lock_guard lock(m_mutex);
    m_publishedImage = PlotImage();
    m_publishedTimeMap.clear();
    m_publishedSlope = 0.0;
    m_publishedRanges = {};
}

void XYPlotThread::onStopRequest()
{
    // Holding the mutex keeps the notification from falling between the worker's test of its wait
    // condition and its sleep, where it would be lost.
    std::lock_guard lock(m_mutex);
    m_requestPending = false;
    m_wake.notify_all();
}

// Gathers what the worker needs into a job of its own, so the caller may change its settings
// afterwards. Without a loaded main file it returns before touching anything, and the earlier job
// and picture stay.
void XYPlotThread::request(const XYPlotSettings& settings, LogContext& context)
{
    LogFile* main = context.getMainLogFile();
    if (main == nullptr || !main->getDataSource() || !main->isLoaded())
        return;
    Job job;
    job.settings = settings;
    job.mainFile = LogFilePtr(main);
    if (settings.plotLayers)
    {
        Layers& layers = context.getLayers();
        for (unsigned i = 0; i < layers.getActiveLayerCount(); ++i)
        {
            Layer* layer = layers.getLayer(i);
            if (layer == nullptr)
                continue;
            const ulvo::gui::wx::Colour c = layers.getLayerColour(i).colour();
            // The job gets its own copy of the layer. Null layers are skipped, so positions in
            // job.layers can differ from layer numbers.
            job.layers.push_back({LogFilePtr(layer->getLogFile()), ulvo::RCPtr<Layer>(new Layer(*layer)),
                                  packRgba(c.red, c.green, c.blue, c.alpha)});
        }
    }
    const ulvo::RCPtr<Layer> mainLayer(new Layer(main, -1));
    job.settings.conditions.bind(*mainLayer);
    m_requestedWidth = settings.plotWidth;
    m_requestedHeight = settings.plotHeight;
    std::lock_guard lock(m_mutex);
    // A job not yet taken is overwritten, as the newest request is the one that counts. The flag
    // is set before start(), so run() finds its condition true at its first wait.
    m_pending = std::move(job);
    m_requestPending = true;
    if (isRunning())
        m_wake.notify_all();
    else
        start();
}

void XYPlotThread::run()
{
    while (isRunning())
    {
        {
            std::unique_lock lock(m_mutex);
            // The condition is tested under the lock before sleeping, so a request made earlier is
            // seen at once and a wake-up without cause leads back to sleep.
            m_wake.wait(lock, [this] { return m_requestPending.load() || !isRunning(); });
            if (!isRunning())
                return;
            m_working = m_pending;
            m_pending.mainFile.reset();
            m_pending.layers.clear();
            m_busy = true;
            m_requestPending = false;
        }
        try
        {
            // A file that cannot be read ends the job here; the picture published last stays, and
            // the worker waits for the next request.
            compute();
        }
        catch (const LogFileAccessException&)
        {
        }
        m_busy = false;
        m_working.mainFile.reset();
        m_working.layers.clear();
    }
}

void XYPlotThread::compute()
{
    m_progress.emplace(ulvo::translate(L"XY Plot"));
    m_lastPublication = m_clock();
    const int width = m_working.settings.plotWidth;
    const int height = m_working.settings.plotHeight;
    if (width > 0 && height > 0)
    {
        m_image.reset(width, height);
        // The renderer draws straight into m_image through this buffer. reset() may have moved the
        // bytes, so the buffer is attached again and the clip box set to the new size.
        m_buffer.attach(m_image.rgba.data(), unsigned(width), unsigned(height), width * 4);
        m_renderer.reset_clipping(true);
        // -1 marks a pixel without a sample. m_timeSet holds one bit per pixel, 64 to a word, and
        // the + 1 covers the remainder. Both last across the passes, so an earlier layer keeps the
        // times of its pixels.
        m_timeMap.assign(std::size_t(width) * height, -1);
        m_timeSet.assign(std::size_t(width) * height / 64 + 1, 0);
        // Both come before the passes: plotSamples counts into the density buffers, and
        // startSettling and drawShape read the stamps.
        prepareDensity();
        prepareShapeStamps();
        const std::size_t passes = m_working.settings.plotLayers ? m_working.layers.size() : 1;
        for (std::size_t k = 0; k < passes && !aborted(); ++k)
            renderPass(k);
    }
    else
    {
        m_image.reset(0, 0);
        m_timeMap.clear();
    }
    {
        // The abort test and the publication happen under the lock that request() takes to store
        // its job, so no new job can slip in between them.
        std::lock_guard lock(m_mutex);
        // A newer request replaced this one: nothing of it reaches the view.
        if (!aborted())
        {
            publishLocked();
            m_publishedSlope = m_slope;
            postReady();
        }
        m_busy = false;
    }
    m_progress.reset();
}

void XYPlotThread::prepareDensity()
{
    const XYPlotSettings& s = m_working.settings;
    const std::size_t n = std::size_t(m_image.width) * m_image.height;
    if (!s.is_density_plot || s.is_solid_colour)
    {
        m_counts = {};
        m_blurRows = {};
        m_density = {};
        return;
    }
    // Cleared once per job, which is enough: the first pass alone can be a density pass, as later
    // layers are forced solid. m_counts takes the hits per pixel, m_blurRows the blur along rows
    // and m_density the result.
    m_counts.assign(n, 0.0f);
    m_blurRows.assign(n, 0.0f);
    m_density.assign(n, 0.0f);
    m_kernel = densityKernel(clampDensityRadius(s.density_plot_radius));
}

void XYPlotThread::renderPass(std::size_t k)
{
    const XYPlotSettings& s = m_working.settings;
    Pass pass;
    pass.index = k;
    pass.forceSolid = s.is_solid_colour;
    pass.colour = s.solidColour;
    pass.file = m_working.mainFile.get();
    // Without layers the single pass reads the main file. With them the first one follows the
    // colour mode of the settings, and later ones are drawn solid in their layer's colour.
    const LayerEntry* entry = s.plotLayers && k < m_working.layers.size() ? &m_working.layers[k] : nullptr;
    if (entry != nullptr)
    {
        if (k > 0)
        {
            pass.forceSolid = true;
            pass.colour = entry->colour;
        }
        pass.file = entry->file.get();
    }
    if (pass.file == nullptr)
        return;
    pass.density = s.is_density_plot && !pass.forceSolid;
    pass.x = pass.file->findChannel(s.axes[0].channel);
    pass.y = pass.file->findChannel(s.axes[1].channel);
    pass.z = pass.file->findChannel(s.axes[2].channel);
    if (!pass.x || !pass.y)
    {
        drawRegressionLine(pass, k == 0 ? s.regressionColour : pass.colour);
        return;
    }
    if (!pass.z && !pass.forceSolid && !s.is_density_plot)
    {
        drawRegressionLine(pass, s.regressionColour);
        return;
    }
    pass.xr = s.axes[0].rangeInForce();
    pass.yr = s.axes[1].rangeInForce();
    pass.zr = s.axes[2].rangeInForce();
    m_x.setChannel(pass.x);
    m_x.rewind();
    m_y.setChannel(pass.y);
    m_y.rewind();
    if (!pass.forceSolid && !s.is_density_plot)
    {
        m_z.setChannel(pass.z);
        m_z.rewind();
    }
    TRange<TimeValue> window = s.dataRange;
    LayerOffsets alignment = s.mainLayerAlignment;
    if (entry != nullptr)
    {
        window = {TimeValue(entry->layer->getLapRange().first),
                  TimeValue(entry->layer->getLapRange().second)};
        alignment = entry->layer->getOffsets();
    }
    if (window.start < window.end)
    {
        // Turns the window into this file's own times. A window that is empty or reversed selects
        // the whole file instead.
        const TimeRange mapped =
            pass.file->mapRange({window.start.count(), window.end.count()},
                                LayerOffset{alignment.start, alignment.timeOffset, alignment.distanceOffset});
        pass.start = mapped.first;
        pass.end = mapped.second;
        pass.window = true;
        // The loop steps over samples that still lie before the window after the seek. m_y needs
        // no seek, as nextPair asks it for values by time.
        m_x.seekTime(pass.start);
        while (m_x.isValid() && m_x.currentTime() < pass.start)
            m_x.next();
    }
    else
    {
        const TimeRange full = pass.file->getTimeRange();
        pass.start = 0;
        pass.end = full.second - full.first;
    }
    // The order matters: positions need the limits, and plotSamples needs the means to sum
    // deviations from them. Limits are found in the first pass and stored, so that all layers
    // share the same axes.
    if (k == 0)
        limitsPhase(pass);
    if (s.plot_regression_line)
        meanPhase(pass);
    plotSamples(pass);
    if (aborted())
        return;
    if (pass.density)
        finishDensity();
    drawRegressionLine(pass, k == 0 ? s.regressionColour : pass.colour);
}

// X drives the walk: y is what the Y channel gives at the time of the X sample, so the two need
// not share a rate. Returns false at the end of the data or past the window; NaN values are handed
// on for the callers to skip.
bool XYPlotThread::nextPair(Pass& pass, std::int64_t& t, double& x, double& y)
{
    if (!m_x.isValid())
        return false;
    t = m_x.currentTime();
    if (pass.window && t > pass.end)
        return false;
    x = m_x.currentAsReal();
    y = m_y.valueAtTime(t).toDouble();
    m_x.next();
    if (++pass.pairs % kProgressStride == 0)
        reportProgress(pass);
    return true;
}

void XYPlotThread::reportProgress(const Pass& pass)
{
    if (!m_progress || !m_x.isValid())
        return;
    // In a window, progress is elapsed time over the window's length; otherwise it is sample index
    // over sample count.
    if (pass.window && pass.end > pass.start)
        m_progress->report(std::uint64_t(std::max<std::int64_t>(0, m_x.currentTime() - pass.start)),
                           std::uint64_t(pass.end - pass.start));
    else if (m_x.sampleCount() > 0)
        m_progress->report(m_x.absoluteIndex(), m_x.sampleCount());
}

void XYPlotThread::meanPhase(Pass& pass)
{
    // m_x is put back here at the end, so that plotSamples walks the same samples again.
    const std::uint64_t position = m_x.isValid() ? m_x.absoluteIndex() : ChannelSampleReader::kNoIndex;
    std::uint64_t n = 0;
    std::int64_t t;
    double x, y;
    while (nextPair(pass, t, x, y))
    {
        if (std::isnan(x) || std::isnan(y) || !m_working.settings.conditions.evaluate(t))
            continue;
        ++n;
        // A running mean, without a sum that grows with the sample count: 2, 4, 9 gives 2, then 2
        // + 2/2 = 3, then 3 + 6/3 = 5.
        pass.meanX += (x - pass.meanX) / double(n);
        pass.meanY += (y - pass.meanY) / double(n);
        if (aborted())
            return;
    }
    m_x.seekIndex(position);
}

namespace
{

bool emptyRange(const ValueRange& range)
{
    return !(range.maximum > range.minimum);
}

// A single value gets room on both sides, so that its samples land in the middle.
ValueRange limitsRange(double lo, double hi)
{
    // Fails when no finite value was seen, as lo is then still infinity and hi minus infinity. A
    // lone 5 gives 4.5 to 5.5, a lone 0 gives -1 to 1.
    if (!(lo <= hi))
        return {};
    if (hi > lo)
        return {lo, hi};
    const double half = lo != 0 ? std::abs(lo) * 0.1 : 1.0;
    return {lo - half, hi + half};
}

} // namespace

// Finds limits from the data for each axis that is not on manual scale and has an empty range. It
// walks the same samples under the same conditions as plotSamples, then returns m_x to where it
// stood.
void XYPlotThread::limitsPhase(Pass& pass)
{
    XYPlotSettings& s = m_working.settings;
    const bool byChannel = !pass.forceSolid && !pass.density;
    const bool wanted[3] = {!s.axes[0].is_manual_scale && emptyRange(pass.xr),
                            !s.axes[1].is_manual_scale && emptyRange(pass.yr),
                            byChannel && !s.axes[2].is_manual_scale && emptyRange(pass.zr)};
    if (!wanted[0] && !wanted[1] && !wanted[2])
        return;
    const std::uint64_t position = m_x.isValid() ? m_x.absoluteIndex() : ChannelSampleReader::kNoIndex;
    double lo[3] = {INFINITY, INFINITY, INFINITY};
    double hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    std::int64_t t;
    double x, y;
    while (nextPair(pass, t, x, y))
    {
        if (aborted())
            return;
        if (std::isnan(x) || std::isnan(y) || !s.conditions.evaluate(t))
            continue;
        const double v[3] = {x, y, wanted[2] ? m_z.valueAtTime(t).toDouble() : 0.0};
        for (int i = 0; i < 3; ++i)
            if (std::isfinite(v[i]))
            {
                lo[i] = std::min(lo[i], v[i]);
                hi[i] = std::max(hi[i], v[i]);
            }
    }
    m_x.seekIndex(position);
    ValueRange* ranges[3] = {&pass.xr, &pass.yr, &pass.zr};
    for (int i = 0; i < 3; ++i)
        if (wanted[i])
        {
            // Later layer passes and the regression line read the axes from the settings.
            s.axes[i].channelRange = limitsRange(lo[i], hi[i]);
            *ranges[i] = s.axes[i].channelRange;
        }
}

void XYPlotThread::plotSamples(Pass& pass)
{
    XYPlotSettings& s = m_working.settings;
    const int width = m_image.width;
    const int height = m_image.height;
    const bool byChannel = !pass.forceSolid && !pass.density;
    // Settling serves passes of one colour; with colours taken from a channel, a later shape can
    // still change a covered pixel.
    m_settling = false;
    if (!byChannel && !pass.density)
        startSettling(pass.colour);
    std::int64_t t;
    double x, y;
    while (nextPair(pass, t, x, y))
    {
        if (aborted())
            return;
        // The clock is read every few thousand samples: reading it per sample costs more than
        // the sample.
        if ((pass.pairs & 0xfff) == 0 && m_partialWanted.load())
            maybePublishPartial();
        if (std::isnan(x) || std::isnan(y) || !s.conditions.evaluate(t))
            continue;
        // Summed before the position tests, so samples outside the plot count too. The pairs (0,
        // 1) and (2, 5) have means 1 and 3, sumXY 4 and sumXX 2, which gives slope 2 and intercept
        // 1.
        if (s.plot_regression_line)
        {
            const double d = x - pass.meanX;
            pass.sumXY += (y - pass.meanY) * d;
            pass.sumXX += d * d;
        }
        // The range spans width - 1 steps, so both limits fall on pixels: with 0 to 50 over 101
        // pixels, x = 25 gives 50. Rows count from the top, so y is flipped and its maximum gives
        // 0.
        const double px = (width - 1) * (x - pass.xr.minimum) / pass.xr.width();
        const double py = (height - 1) * (1 - (y - pass.yr.minimum) / pass.yr.width());
        // A range of zero width gives NaN or infinity and is dropped here. The bound of 1e9 keeps
        // the casts to int below and in drawShape within range.
        if (!std::isfinite(px) || !std::isfinite(py) || std::abs(px) > 1e9 || std::abs(py) > 1e9)
            continue;
        const int c = static_cast<int>(px + 0.5);
        const int r = static_cast<int>(py + 0.5);
        const bool inside = c >= 0 && c < width && r >= 0 && r < height;
        if (pass.density)
        {
            if (c < 0)
                continue;
            if (inside)
                m_counts[std::size_t(r) * width + c] += 1.0f;
        }
        else
        {
            if (byChannel)
            {
                const double v = m_z.valueAtTime(t).toDouble();
                pass.colour = s.colourTable[tableIndex((v - pass.zr.minimum) / pass.zr.width())];
            }
            // Drawn even when the centre lies outside, since the shape may still reach in; the
            // renderer clips it. The 0.5 leads from pixel numbers to pixel centres.
            drawShape(px + 0.5, py + 0.5, pass.colour, s.shapeFilled);
        }
        if (inside)
        {
            const std::size_t at = std::size_t(r) * width + c;
            const std::uint64_t bit = std::uint64_t(1) << (at % 64);
            // The first sample to hit a pixel keeps it, and timeAtPixel returns its time.
            if ((m_timeSet[at / 64] & bit) == 0)
            {
                m_timeSet[at / 64] |= bit;
                m_timeMap[at] = t;
            }
        }
    }
}

// Rasterises the shape once per job at 16 quarter-pixel offsets, outlined and filled, so that
// drawing a sample means blending ready coverage rows. Stamp filled * 16 + q has its centre q % 4
// quarters to the right and q / 4 quarters down; drawShape must compute q the same way.
void XYPlotThread::prepareShapeStamps()
{
    const XYPlotSettings& s = m_working.settings;
    const std::vector<std::pair<double, double>> vertices =
        shapeVertices(s.shapeType, clampShapeSize(s.shapeSize));
    double reach = 0;
    for (const auto& [vx, vy] : vertices)
        reach = std::max({reach, std::abs(vx), std::abs(vy)});
    // The outline's stroke and the anti-aliased edge reach one pixel past the vertices.
    const int half = static_cast<int>(std::ceil(reach)) + 2;
    // Odd, so that the centre pixel has index half. Shape size 3 reaches 1.5, which gives half 4
    // and 9 by 9 pixels; the largest size, 24, gives 29 by 29.
    const int size = 2 * half + 1;
    for (int filled = 0; filled < 2; ++filled)
        for (int q = 0; q < 16; ++q)
        {
            ShapeStamp& stamp = m_stamps[std::size_t(filled * 16 + q)];
            stamp.size = size;
            stamp.half = half;
            stamp.cover.assign(std::size_t(size) * size, 0);
            agg::rendering_buffer buffer(stamp.cover.data(), unsigned(size), unsigned(size), size);
            agg::pixfmt_gray8 pixels(buffer);
            agg::renderer_base<agg::pixfmt_gray8> base(pixels);
            agg::rasterizer_scanline_aa<> rasterizer;
            agg::scanline_u8 scanline;
            const double cx = half + (q % 4) / 4.0;
            const double cy = half + (q / 4) / 4.0;
            agg::path_storage path;
            bool first = true;
            for (const auto& [vx, vy] : vertices)
            {
                if (first)
                    path.move_to(cx + vx, cy + vy);
                else
                    path.line_to(cx + vx, cy + vy);
                first = false;
            }
            path.close_polygon();
            if (filled == 1)
                rasterizer.add_path(path);
            else
            {
                agg::conv_stroke<agg::path_storage> outline(path);
                outline.width(1.0);
                rasterizer.add_path(outline);
            }
            agg::render_scanlines_aa_solid(rasterizer, scanline, base, agg::gray8(255));
            // Each row keeps the stretch from its first to its last covered pixel, including the
            // hollow middle of an outline; a count of 0 marks a blank row.
            stamp.spans.assign(std::size_t(size), {0, 0});
            for (int row = 0; row < size; ++row)
            {
                const std::uint8_t* line = stamp.cover.data() + std::size_t(row) * size;
                int first = 0, last = size - 1;
                while (first < size && line[first] == 0)
                    ++first;
                while (last >= first && line[last] == 0)
                    --last;
                if (first <= last)
                    stamp.spans[std::size_t(row)] = {first, last - first + 1};
            }
        }
    // For each row, the stretch that encloses the spans of all 16 offsets. Once it is settled, the
    // shape changes nothing at whichever offset it lands, which is what centreSettled asks.
    for (int filled = 0; filled < 2; ++filled)
    {
        ShapeStamp& any = m_anyOffsetStamps[std::size_t(filled)];
        any.size = size;
        any.half = half;
        any.spans.assign(std::size_t(size), {0, 0});
        for (int row = 0; row < size; ++row)
        {
            int first = size, end = 0;
            for (int q = 0; q < 16; ++q)
            {
                const auto [from, count] = m_stamps[std::size_t(filled * 16 + q)].spans[std::size_t(row)];
                if (count > 0)
                {
                    first = std::min(first, from);
                    end = std::max(end, from + count);
                }
            }
            if (first < end)
                any.spans[std::size_t(row)] = {first, end - first};
        }
    }
}

void XYPlotThread::drawShape(double cx, double cy, std::uint32_t colour, bool filled)
{
    // The centre to the nearest quarter pixel: the stamp made for that offset. Integer floors:
    // without SSE4.1 std::floor is a long sequence, and this runs for every sample.
    const long long nx = floorToInteger(cx * 4 + 0.5), ny = floorToInteger(cy * 4 + 0.5);
    // For cx = 10.6, nx is floor(42.9) = 42: pixel 10 and offset 2, so the centre is 10.5. Shift
    // and mask agree below zero too: cx = -0.3 gives nx = -1, pixel -1 and offset 3, thus -0.25.
    const int ix = static_cast<int>(nx >> 2), iy = static_cast<int>(ny >> 2);
    const int q = static_cast<int>(nx & 3) + 4 * static_cast<int>(ny & 3);
    if (m_settling && centreSettled(ix, iy, filled))
        return;
    const ShapeStamp& stamp = m_stamps[std::size_t((filled ? 16 : 0) + q)];
    const int left = ix - stamp.half, top = iy - stamp.half;
    if (m_settling && stampSettled(stamp, left, top))
        return;
    agg::rgba8 c = aggColour(colour);
    // m_image holds premultiplied colour; publishLocked converts it back.
    c.premultiply();
    auto& renderer = m_renderer;
    for (int row = 0; row < stamp.size; ++row)
    {
        const auto [first, count] = stamp.spans[std::size_t(row)];
        if (count == 0)
            continue;
        const std::uint8_t* covers = stamp.cover.data() + std::size_t(row) * stamp.size + first;
        renderer.blend_solid_hspan(left + first, top + row, count, c, covers);
    }
    if (m_settling)
        markSettled(stamp, left, top, colour);
}

void XYPlotThread::startSettling(std::uint32_t colour)
{
    const int margin = m_stamps[0].size;
    // Blending an opaque colour over itself gives it back exactly; a translucent one does not.
    // Loading a row's bits eight bytes at a time needs a span within 56 bits.
    m_settling = (colour >> 24) == 0xff && margin <= 56;
    if (!m_settling)
        return;
    const int width = m_image.width + 2 * margin, height = m_image.height + 2 * margin;
    m_settledMargin = margin;
    m_settledCentres.assign(std::size_t(m_image.width) * m_image.height / 64 + 1, 0);
    // The 8 spare bytes let stampSettled load eight bytes from any position in a row without
    // leaving the buffer: 100 pixels with a margin of 9 make 118 bits, so 15 bytes plus 8.
    m_settledStride = std::size_t(width + 7) / 8 + 8;
    // Margin bits start settled and stay so, while image bits are cleared below. A stamp across
    // the edge is thus judged by its pixels inside the image.
    m_settled.assign(m_settledStride * std::size_t(height), 0xff);
    for (int r = 0; r < m_image.height; ++r)
        for (int c = 0; c < m_image.width; ++c)
        {
            const std::size_t bit = std::size_t(c + margin);
            m_settled[std::size_t(r + margin) * m_settledStride + bit / 8] &=
                std::uint8_t(~(1u << (bit % 8)));
        }
}

// Answers for a centre pixel at any quarter offset and remembers a yes in one bit, so that a
// crowded pixel costs one lookup. A no is not stored, as later shapes may change it. A centre
// outside the image has no bit and is left to the test of the exact stamp.
bool XYPlotThread::centreSettled(int ix, int iy, bool filled)
{
    if (ix < 0 || iy < 0 || ix >= m_image.width || iy >= m_image.height)
        return false;
    const std::size_t at = std::size_t(iy) * m_image.width + ix;
    const std::uint64_t bit = std::uint64_t(1) << (at % 64);
    if ((m_settledCentres[at / 64] & bit) != 0)
        return true;
    const ShapeStamp& any = m_anyOffsetStamps[filled ? 1 : 0];
    if (!stampSettled(any, ix - any.half, iy - any.half))
        return false;
    // Settled pixels stay settled for the rest of the pass.
    m_settledCentres[at / 64] |= bit;
    return true;
}

bool XYPlotThread::stampSettled(const ShapeStamp& stamp, int left, int top) const
{
    const long long bx = (long long)left + m_settledMargin, by = (long long)top + m_settledMargin;
    const long long rows = (long long)(m_settled.size() / m_settledStride);
    const long long columns = (long long)(m_image.width) + 2 * m_settledMargin;
    // Past the margin the whole stamp lies outside the image.
    if (bx < 0 || by < 0 || bx + stamp.size > columns || by + stamp.size > rows)
        return true;
    for (int row = 0; row < stamp.size; ++row)
    {
        const auto [first, count] = stamp.spans[std::size_t(row)];
        if (count == 0)
            continue;
        const std::size_t start = std::size_t(bx + first);
        std::uint64_t bits;
        // With start 21 and count 5 this loads from byte 2 and tests bits 5 to 9. The mask fits
        // the loaded word on a little-endian machine, where the first byte holds the lowest bits.
        std::memcpy(&bits, m_settled.data() + std::size_t(by + row) * m_settledStride + start / 8, 8);
        const std::uint64_t mask = ((std::uint64_t(1) << count) - 1) << (start % 8);
        if ((bits & mask) != mask)
            return false;
    }
    return true;
}

void XYPlotThread::markSettled(const ShapeStamp& stamp, int left, int top, std::uint32_t colour)
{
    for (int row = 0; row < stamp.size; ++row)
    {
        const int r = top + row;
        const auto [first, count] = stamp.spans[std::size_t(row)];
        if (count == 0 || r < 0 || r >= m_image.height)
            continue;
        const int from = std::max(left + first, 0), to = std::min(left + first + count, m_image.width);
        const std::uint8_t* pixels = m_image.row(r);
        std::uint8_t* bits = m_settled.data() + std::size_t(r + m_settledMargin) * m_settledStride;
        for (int c = from; c < to; ++c)
        {
            std::uint32_t pixel;
            // All four bytes can be compared with the packed colour because settling is limited to
            // opaque colours, which premultiplying leaves as they are. Partly covered edge pixels
            // differ and stay open until later blends bring them to the colour.
            std::memcpy(&pixel, pixels + std::size_t(c) * 4, 4);
            if (pixel == colour)
            {
                const std::size_t bit = std::size_t(c + m_settledMargin);
                bits[bit / 8] |= std::uint8_t(1u << (bit % 8));
            }
        }
    }
}

void XYPlotThread::finishDensity()
{
    const XYPlotSettings& s = m_working.settings;
    const int width = m_image.width;
    const int height = m_image.height;
    const double radius = clampDensityRadius(s.density_plot_radius);
    if (radius <= 1)
        m_density = m_counts;
    else
    {
        const int f = static_cast<int>(radius);
        const int taps = static_cast<int>(m_kernel.size());
        // The blur runs along rows and then along columns, which costs about twice the kernel's
        // length per pixel instead of its square. Cells holding 0 add nothing and are skipped.
        for (int r = 0; r < height && !aborted(); ++r)
            for (int c = 0; c < width; ++c)
            {
                const float k = m_counts[std::size_t(r) * width + c];
                if (k == 0.0f)
                    continue;
                for (int i = 0; i < taps; ++i)
                {
                    const int to = c - f + i;
                    if (to >= 0 && to < width)
                        m_blurRows[std::size_t(r) * width + to] += m_kernel[i] * k;
                }
            }
        for (int r = 0; r < height && !aborted(); ++r)
            for (int c = 0; c < width; ++c)
            {
                const float b = m_blurRows[std::size_t(r) * width + c];
                if (b == 0.0f)
                    continue;
                for (int i = 0; i < taps; ++i)
                {
                    const int to = r - f + i;
                    if (to >= 0 && to < height)
                        m_density[std::size_t(to) * width + c] += m_kernel[i] * b;
                }
            }
    }
    // Starting at 1 keeps the division below defined for a plot without hits. With a peak of 4, a
    // density of 1 reads entry 64 and the peak itself entry 255.
    float peak = 1.0f;
    for (float v : m_density)
        peak = std::max(peak, v);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
        {
            const std::size_t at = std::size_t(r) * width + c;
            const std::uint32_t colour = s.colourTable[tableIndex(m_density[at] / peak)];
            if (s.density_plot_show_points)
            {
                if (m_counts[at] > 0)
                    drawShape(c + 0.5, r + 0.5, colour, true);
            }
            else
            {
                agg::rgba8 pre = aggColour(colour);
                pre.premultiply();
                std::uint8_t* p = m_image.row(r) + std::size_t(c) * 4;
                p[0] = pre.r;
                p[1] = pre.g;
                p[2] = pre.b;
                p[3] = pre.a;
            }
        }
}

void XYPlotThread::drawRegressionLine(const Pass& pass, std::uint32_t colour)
{
    const XYPlotSettings& s = m_working.settings;
    if (!s.plot_regression_line || !m_image.valid())
        return;
    const double width = m_image.width;
    const double height = m_image.height;
    const ValueRange xr = s.axes[0].rangeInForce();
    const ValueRange yr = s.axes[1].rangeInForce();
    // An axis of no width maps nothing: no line, no slope.
    if (xr.width() == 0 || yr.width() == 0)
    {
        m_slope = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    const auto row = [&](double v) { return (1 - (v - yr.minimum) / yr.width()) * (height - 1) + 0.5; };
    double x0, y0, x1, y1;
    // Without spread in x there is nothing to divide by: the line becomes vertical at the mean and
    // the slope infinite.
    if (std::abs(pass.sumXX) > kEpsilon)
    {
        const double a = pass.sumXY / pass.sumXX;
        const double b = pass.meanY - a * pass.meanX;
        m_slope = a;
        x0 = 0.5;
        y0 = row(a * xr.minimum + b);
        x1 = width - 0.5;
        y1 = row(a * xr.maximum + b);
    }
    else
    {
        m_slope = std::numeric_limits<double>::infinity();
        x0 = x1 = (pass.meanX - xr.minimum) / xr.width() * (width - 1) + 0.5;
        y0 = row(yr.maximum);
        y1 = row(yr.minimum);
    }
    // Clipped to 0 <= y <= height, so that the rasteriser never sees far-off ends.
    double t0 = 0, t1 = 1;
    const double dy = y1 - y0;
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
        return;
    if (dy == 0)
    {
        if (y0 < 0 || y0 > height)
            return;
    }
    else
    {
        // The fractions of the line at which it crosses the top and bottom edges. From y0 = -50 to
        // y1 = 150 with height 100 they are 0.25 and 0.75, so the clipped ends lie at 0 and 100.
        double ta = (0 - y0) / dy, tb = (height - y0) / dy;
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1)
            return;
    }
    const double ax = x0 + (x1 - x0) * t0, ay = y0 + dy * t0;
    const double bx = x0 + (x1 - x0) * t1, by = y0 + dy * t1;
    const auto stroke = [&](double shift, double lineWidth, agg::rgba8 c)
    {
        agg::path_storage path;
        path.move_to(ax, ay + shift);
        path.line_to(bx, by + shift);
        agg::conv_stroke<agg::path_storage> line(path);
        line.width(lineWidth);
        agg::rasterizer_scanline_aa<> rasterizer;
        agg::scanline_u8 scanline;
        rasterizer.add_path(line);
        agg::render_scanlines_aa_solid(rasterizer, scanline, m_renderer, c.premultiply());
    };
    // The wide translucent black stroke goes first, half a pixel lower, as a shadow; drawn second
    // it would darken the coloured line.
    stroke(0.5, 3.0, agg::rgba8(0, 0, 0, 153));
    stroke(0.0, 1.0, aggColour(colour));
}

// The caller must hold m_mutex. Picture, time map and ranges are replaced together, so that
// readers find them matching; the slope is left to compute(), which sets it with the final
// picture.
void XYPlotThread::publishLocked()
{
    if (m_image.valid())
    {
        m_publishedImage = m_image;
        std::uint8_t* p = m_publishedImage.rgba.data();
        for (std::size_t i = 0; i < m_publishedImage.rgba.size(); i += 4)
        {
            const unsigned a = p[i + 3];
            if (a == 255 || a == 0)
                continue;
            // Divides the alpha out with rounding: 64 at alpha 128 becomes (16320 + 64) / 128 =
            // 128. Alpha 0 would divide by zero and 255 changes nothing, so both are skipped
            // above.
            for (int k = 0; k < 3; ++k)
                p[i + k] = std::uint8_t(std::min(255u, (p[i + k] * 255u + a / 2) / a));
        }
    }
    else
        m_publishedImage = PlotImage();
    m_publishedTimeMap = m_timeMap;
    for (std::size_t i = 0; i < m_publishedRanges.size(); ++i)
        m_publishedRanges[i] = m_working.settings.axes[i].rangeInForce();
}

void XYPlotThread::postReady()
{
    ulvo::gui::wx::GuiThreadQueue::post(ready);
}

void XYPlotThread::maybePublishPartial()
{
    const std::int64_t now = m_clock();
    // Microseconds to seconds: nothing happens within two seconds of the last stamp, which
    // compute() also sets at its start. copyImage raises the flag and it is lowered below, so
    // another partial picture waits until the view has asked again.
    if (double(now - m_lastPublication) / 1000000.0 <= 2.0)
        return;
    std::lock_guard lock(m_mutex);
    if (m_partialWanted.load() && !aborted())
    {
        m_partialWanted = false;
        publishLocked();
        postReady();
    }
    m_lastPublication = now;
}

bool XYPlotThread::copyImage(PlotImage& out)
{
    std::lock_guard lock(m_mutex);
    // With no picture yet, or a job running, the worker is asked for a partial one. A picture of
    // another size than last requested is refused, and out stays as it was.
    if (!m_publishedImage.valid() || m_busy.load())
        m_partialWanted = true;
    if (!m_publishedImage.valid() || m_publishedImage.width != m_requestedWidth ||
        m_publishedImage.height != m_requestedHeight)
        return false;
    out = m_publishedImage;
    return true;
}

double XYPlotThread::slope()
{
    std::lock_guard lock(m_mutex);
    return m_publishedSlope;
}

std::array<ValueRange, 3> XYPlotThread::ranges()
{
    std::lock_guard lock(m_mutex);
    return m_publishedRanges;
}

std::int64_t XYPlotThread::timeAtPixel(int x, int y)
{
    if (m_requestedWidth <= 0 && m_requestedHeight <= 0)
        return -1;
    std::lock_guard lock(m_mutex);
    if (!m_publishedImage.valid() || m_publishedImage.width != m_requestedWidth ||
        m_publishedImage.height != m_requestedHeight ||
        m_publishedTimeMap.size() != std::size_t(m_requestedWidth) * m_requestedHeight)
        return -1;
    const int w = m_requestedWidth;
    const int h = m_requestedHeight;
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    const std::int64_t here = m_publishedTimeMap[std::size_t(y) * w + x];
    if (here >= 0)
        return here;
    // No sample hit this pixel, so the whole map is searched for the nearest one by squared
    // distance. The strict comparison keeps the first of equals in row order, and -1 remains when
    // there is no hit at all.
    std::int64_t best = -1;
    long long bestDistance = std::numeric_limits<long long>::max();
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
        {
            const std::int64_t t = m_publishedTimeMap[std::size_t(r) * w + c];
            if (t < 0)
                continue;
            const long long d = (long long)(c - x) * (c - x) + (long long)(r - y) * (r - y);
            if (d < bestDistance)
            {
                bestDistance = d;
                best = t;
            }
        }
    return best;
}

} // namespace ryn
