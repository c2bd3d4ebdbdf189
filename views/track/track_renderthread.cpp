/*
 * Runs the plots on a worker fed through a single waiting slot: render overwrites the slot and
 * wakes the worker, takeRequest copies it into m_state, and plot draws and calls the handler. The
 * mutex guards the slot and the stale flags, while the worker draws from m_state without holding
 * it.
 */
#include "track_renderthread.h"

#include <utility>

namespace ryn
{

TrackRenderThread::TrackRenderThread(ImageHandler handler, bool transparent) : m_handler(std::move(handler))
{
    m_state.transparent = transparent;
}

TrackRenderThread::~TrackRenderThread()
{
    // Stopped here, while the members and overrides that the worker uses still exist.
    stop();
}

void TrackRenderThread::render(const TrackRenderRequest& request, const TrackPtr& track)
{
    {
        std::lock_guard lock(m_mutex);
        m_pending = request;
        // The flag is only ever raised here, so a request replaced before it was taken still gets
        // its series read again.
        if (request.oneShotFlag)
        {
            m_seriesStalePending = true;
        }
        if (track)
        {
            m_pendingTrack = track;
        }
        m_requestPending = true;
    }
    if (!isRunning())
    {
        start();
    }
    m_wake.notify_one();
}

void TrackRenderThread::onStopRequest()
{
    {
        std::lock_guard lock(m_mutex);
        m_requestPending = false;
    }
    m_wake.notify_one();
}

bool TrackRenderThread::hasNewerRequest(bool seriesStale)
{
    std::lock_guard lock(m_mutex);
    // takeRequest has already cleared the flags, so the need is noted again for the next request.
    if (m_requestPending && seriesStale)
    {
        m_seriesStaleCarry = true;
    }
    return m_requestPending;
}

bool TrackRenderThread::takeRequest()
{
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return m_requestPending || !isRunning(); });
    if (!isRunning())
    {
        return false;
    }
    m_state.request = m_pending;
    // The slot lets go of its channel references; the copy in m_state keeps them until the plot is
    // over.
    m_pending.layerChannels.clear();
    if (m_pendingTrack)
    {
        m_state.track = std::move(m_pendingTrack);
        m_pendingTrack = nullptr;
        m_state.trackChanged = true;
    }
    m_state.seriesStale = m_seriesStaleCarry || m_seriesStalePending;
    m_seriesStaleCarry = false;
    m_seriesStalePending = false;
    m_requestPending = false;
    return true;
}

void TrackRenderThread::plot()
{
    TrackImage image;
    image.width = m_state.request.width;
    image.height = m_state.request.height;
    image.alpha = m_state.transparent;
    if (image.width >= 1 && image.height >= 1)
    {
        const int bytes = image.alpha ? 4 : 3;
        // The cast comes first so that the whole product is computed in size_t.
        image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * bytes);
        ulvo::gui::AggSurface surface(image.alpha ? ulvo::gui::AggSurface::Format::Rgba32
                                                  : ulvo::gui::AggSurface::Format::Rgb24);
        surface.attach(image.pixels.data(), image.width, image.height, image.width * bytes);
        surface.rasterizer().reset();
        surface.rasterizer().clip_box(0, 0, image.width, image.height);
        try
        {
            plotTrack(m_state, *this, surface);
            image.transform = m_state.projection.fitTransform(m_state.request.zoom, m_state.request.panX,
                                                              m_state.request.panY, true);
        }
        catch (const std::exception&)
        {
            // A plot that fails shows nothing rather than ending the worker.
            image = TrackImage();
        }
    }
    // Set after the catch, which replaces the image, so that a failed plot still reports its
    // request.
    image.serial = m_state.request.serial;
    m_state.request.layerChannels.clear();
    m_handler(std::move(image));
}

void TrackRenderThread::run()
{
    setName(L"TrackRender");
    while (takeRequest())
    {
        plot();
    }
}

} // namespace ryn
