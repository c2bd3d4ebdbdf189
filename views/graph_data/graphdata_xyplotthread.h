#pragma once
// The worker behind an XY plot: pairs the X channel's samples with the Y channel's values at the
// same times, keeps those in the time window that pass the conditions, and paints them into a
// picture of the plot area's size, coloured solid, by a third channel or by sample density, with
// an optional regression line; beside it a map from pixel to the time of the first sample there.
// The GUI thread hands in copies of the settings and takes copies of the results.
#include "graphdata_plotimage.h"
#include "graphdata_xyplotsettings.h"

#include "log_channelsamplereader.h"
#include "log_layer.h"
#include "log_taskprogress.h"

#include <agg_pixfmt_rgba.h>
#include <agg_renderer_base.h>
#include <agg_rendering_buffer.h>

#include "ulvo_signal.h"
#include "ulvo_thread.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace ryn
{

class LogContext;

class XYPlotThread : public ulvo::Thread
{
public:
    // Microseconds on any steady base; tests step it to reach the partial images.
    using Clock = std::function<std::int64_t()>;
    static constexpr std::int64_t kPartialInterval = 2000000;

    XYPlotThread();
    // Stops and joins: a computation in progress runs to its end first.
    ~XYPlotThread() override;

    // GUI thread. Ignored when the main layer has no open, loaded log.
    void request(const XYPlotSettings& settings, LogContext& context);
    // GUI thread. The published picture when it has the size last requested; also asks for a
    // partial one while a computation runs or none is there yet.
    bool copyImage(PlotImage& out);
    double slope();
    // The X, Y and colour ranges the published picture was painted on: an automatic axis whose
    // channel has no display range takes the limits of the samples plotted.
    std::array<ValueRange, 3> ranges();
    // The time of the pixel's sample, else of the nearest pixel with one; -1 without.
    std::int64_t timeAtPixel(int x, int y);
    // Clears the running flag, wakes the worker and waits for it; the next request starts it.
    void halt();
    // Halts and forgets the published picture, slope and times, as of a log that was closed.
    void discard();
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // A request waits or runs: until then the published picture is an older one.
    bool isBusy() const { return m_busy.load() || m_requestPending.load(); }

    // On the GUI thread after every publication, final or partial.
    ulvo::Signal<> ready;

protected:
    void run() override;
    void onStopRequest() override;

private:
    struct LayerEntry
    {
        LogFilePtr file;
        ulvo::RCPtr<Layer> layer;
        std::uint32_t colour = 0;
    };
    struct Job
    {
        XYPlotSettings settings;
        LogFilePtr mainFile;
        std::vector<LayerEntry> layers;
    };
    struct Pass;

    void compute();
    void renderPass(std::size_t index);
    void plotSamples(Pass& pass);
    void meanPhase(Pass& pass);
    void limitsPhase(Pass& pass);
    bool nextPair(Pass& pass, std::int64_t& t, double& x, double& y);
    void drawShape(double cx, double cy, std::uint32_t colour, bool filled);
    void prepareShapeStamps();
    void prepareDensity();
    void finishDensity();
    void drawRegressionLine(const Pass& pass, std::uint32_t colour);
    void publishLocked();
    void postReady();
    void maybePublishPartial();
    bool aborted() const { return m_requestPending.load(); }
    void reportProgress(const Pass& pass);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_requestPending{false};
    std::atomic<bool> m_partialWanted{false};
    std::atomic<bool> m_busy{false};
    Job m_pending;
    int m_requestedWidth = 0;
    int m_requestedHeight = 0;

    Job m_working;
    ChannelSampleReader m_x;
    ChannelSampleReader m_y;
    ChannelSampleReader m_z;
    PlotImage m_image;
    // Premultiplied while painting, which blends without dividing; published straight.
    agg::rendering_buffer m_buffer;
    agg::pixfmt_rgba32_pre m_pixels{m_buffer};
    agg::renderer_base<agg::pixfmt_rgba32_pre> m_renderer{m_pixels};
    std::optional<TaskProgress> m_progress;
    std::vector<std::int64_t> m_timeMap;
    // One bit a pixel: the time map has its sample. Most samples fall on pixels that have one,
    // and the bits stay in cache where the map does not.
    std::vector<std::uint64_t> m_timeSet;
    std::vector<float> m_counts;
    std::vector<float> m_blurRows;
    std::vector<float> m_density;
    std::vector<float> m_kernel;
    // The point shape's coverage rasterised once per quarter-pixel offset, filled and outlined:
    // every sample then only blends its stamp, so ten million points stay cheap.
    struct ShapeStamp
    {
        int size = 0;
        int half = 0;
        std::vector<std::uint8_t> cover;
        // Per row the first covered column and the count from there; 0 for an empty row.
        std::vector<std::pair<int, int>> spans;
    };
    std::array<ShapeStamp, 32> m_stamps;
    // Outlined and filled: per row the span every quarter-pixel offset's stamp lies within.
    std::array<ShapeStamp, 2> m_anyOffsetStamps;
    void startSettling(std::uint32_t colour);
    // left, top: the image pixel under the stamp's first cell.
    bool stampSettled(const ShapeStamp& stamp, int left, int top) const;
    void markSettled(const ShapeStamp& stamp, int left, int top, std::uint32_t colour);
    // Whether a stamp centred in the pixel at any quarter-pixel offset is over settled pixels
    // only; a pixel found so is kept in m_settledCentres, so most samples test one bit.
    bool centreSettled(int ix, int iy, bool filled);
    // One bit a pixel, with a stamp's size of set bits around the image: the pixel holds the
    // pass's opaque colour, which blending that colour again leaves as it is. A stamp over settled
    // pixels only is skipped; dense solid plots then blend only their fringe.
    std::vector<std::uint8_t> m_settled;
    std::size_t m_settledStride = 0;
    std::vector<std::uint64_t> m_settledCentres;
    int m_settledMargin = 0;
    bool m_settling = false;
    double m_slope = 0.0;
    std::int64_t m_lastPublication = 0;

    PlotImage m_publishedImage;
    std::vector<std::int64_t> m_publishedTimeMap;
    double m_publishedSlope = 0.0;
    std::array<ValueRange, 3> m_publishedRanges;

    Clock m_clock;
};

// The density blur's taps for a radius; empty for a radius of 0 or below.
std::vector<float> densityKernel(double radius);

} // namespace ryn
