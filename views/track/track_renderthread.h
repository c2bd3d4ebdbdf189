#pragma once
// The track panel's render worker: takes the newest request, plots it into an image of plain
// memory off the GUI thread and hands the image over; a newer request makes a running plot give
// up at its next check.
#include "track_plot.h"

#include "ulvo_thread.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace ryn
{

// Rows of 3 bytes per pixel (r, g, b), or 4 (r, g, b, straight alpha) with a transparent
// background; no pixels below a size of 1.
struct TrackImage
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool alpha = false;
    std::vector<unsigned char> pixels;
    // Normalised track positions to the image's pixels, as the image was drawn.
    agg::trans_affine transform;
    // The serial of the request drawn.
    std::uint64_t serial = 0;
};

class TrackRenderThread : public ulvo::Thread, private ITrackPlotControl
{
public:
    // Called on the render thread after every plot; the receiver moves the image to its own
    // thread. Set before the first render.
    using ImageHandler = std::function<void(TrackImage)>;

    explicit TrackRenderThread(ImageHandler handler, bool transparent = false);
    ~TrackRenderThread() override;

    // GUI thread: replaces the waiting request; a track given is taken over with it. The
    // request's one-shot flag asks for the colour series to be read again.
    void render(const TrackRenderRequest& request, const TrackPtr& track);

protected:
    void run() override;
    void onStopRequest() override;

private:
    bool isStopping() const override { return !isRunning(); }
    bool hasNewerRequest(bool seriesStale) override;
    // Under the lock: false when stopping.
    bool takeRequest();
    void plot();

    ImageHandler m_handler;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    TrackRenderRequest m_pending;
    TrackPtr m_pendingTrack;
    bool m_requestPending = false;
    bool m_seriesStalePending = false;
    // Kept from a plot that gave up before it read the series.
    bool m_seriesStaleCarry = false;
    TrackPlotState m_state;
};

} // namespace ryn
