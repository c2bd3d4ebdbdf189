#pragma once
// One channel drawn in one lane of a log view, once per layer: keeps a background plot per layer
// up to date, asks again only when an input changed, shows the previous plot remapped while a
// new one is computed, and maps values to pixels. It never reads samples itself.
#include "plot_logtracefuture.h"
#include "plot_logtraceinfo.h"
#include "plot_traceplot.h"

#include "log_channellimit.h"

#include "ulvo_refcount.h"
#include "ulvo_signal.h"
#include "ulvo_uuid.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ulvo
{
class Archive;
class ISettings;
} // namespace ulvo

namespace ryn
{

class Layer;
class LogViewAsync;

// NaN stays NaN; a range of no height puts every finite value in the middle.
double valueToPixel(double value, double height, double minimum, double maximum);

struct LogTraceSnapshot
{
    struct LayerKey
    {
        std::int64_t lapStart = 0;
        std::int64_t timeOffset = 0;
        double distanceOffset = 0.0;
        friend bool operator==(const LayerKey&, const LayerKey&) = default;
    };

    std::uint64_t width = 0;
    RangeVariant range;
    LayerKey key;
    std::vector<TracePoint> points;
    std::uint64_t sampleCount = 0;
    double multiplier = 1.0;
    double offset = 0.0;
    ulvo::Uuid channel;
    std::uint32_t definitionRevision = 0;
    std::uint32_t dataRevision = 0;
    std::uint64_t definitionWord = 0;

    // Every input but the points and the sample count.
    bool sameInputs(const LogTraceSnapshot& other) const;
};

class LogTraceLayer
{
public:
    LogTraceLayer(LogViewAsync* service, Layer* layer, ulvo::ISettings* settings);
    // Cancels the outstanding request.
    ~LogTraceLayer();
    LogTraceLayer(const LogTraceLayer&) = delete;
    LogTraceLayer& operator=(const LogTraceLayer&) = delete;

    void request(const LogTraceInfo& info, std::uint64_t width, const RangeVariant& range);
    void collect();
    // Answers whether the plot is complete.
    bool plotPoints(const LogTraceInfo& info, double height, std::uint64_t width,
                    std::vector<TracePoint>& out, double minimum, double maximum, const RangeVariant& range);
    // The points as `plotPoints` gives them, without asking for or taking a plot first.
    bool pointsNow(double height, std::uint64_t width, std::vector<TracePoint>& out, double minimum,
                   double maximum, const RangeVariant& range) const;
    // Moves on whenever the points `pointsNow` gives for the same arguments may change; no two
    // layers ever share a value, so equal revisions mean equal points.
    std::uint64_t revision() const { return m_revision; }
    // The columns whose value lies outside the limits; true when taken from the current plot.
    bool alarmPoints(const LogTraceInfo& info, std::uint64_t width, std::vector<TracePoint>& out,
                     const ChannelLimits& alarms, const RangeVariant& range);
    bool valueRange(double& minimum, double& maximum);
    bool isPending() const { return m_future && !m_future->isComplete(); }
    // The outstanding plot of the trace shown by `info` goes through every sample, its channel
    // having no envelope now. Asks the channel under its lock, which plotting threads take often.
    bool isPendingOverSamples(const LogTraceInfo& info) const;

    const LogTraceSnapshot& current() const { return m_current; }
    const LogTraceSnapshot& previous() const { return m_previous; }
    // Requests sent to the service.
    std::uint64_t requestCount() const { return m_requests; }
    // When it last took a result from the service, whole or partial, on a count all layers share;
    // 0 before any.
    std::uint64_t lastTaken() const { return m_taken; }
    // A plot was asked for whose whole result is not taken yet.
    bool holdsPlot() const { return static_cast<bool>(m_future); }
    bool lastPlotFailed() const { return m_failed; }
    // Made for this layer, drawn for `service` with `settings`.
    bool madeFor(const Layer* layer, const LogViewAsync* service, const ulvo::ISettings* settings) const
    {
        return m_layer.get() == layer && m_service == service && m_settings == settings;
    }

private:
    // Scale and shift from the previous plot's columns to the current ones; false when either
    // has no width or span to map.
    bool previousMapping(std::uint64_t width, const RangeVariant& range, double& scale, double& shift) const;
    // The previous plot's points beyond column `highest`, remapped to the current range.
    void fillFromPrevious(std::uint64_t width, const RangeVariant& range, double height, double minimum,
                          double maximum, std::int64_t highest, std::vector<TracePoint>& out) const;

    LogViewAsync* m_service;
    ulvo::GuardedPtr<Layer> m_layer;
    ulvo::ISettings* m_settings;
    LogTraceFuturePtr m_future;
    LogTraceSnapshot m_current;
    LogTraceSnapshot m_previous;
    std::uint64_t m_requests = 0;
    std::uint64_t m_taken = 0;
    std::uint64_t m_revision;
    bool m_failed = false;
};

class LogTrace : public ulvo::RefCountedGuardedObject
{
public:
    // Every change inside it notifies once, when the outermost scope ends.
    class ChangeScope
    {
    public:
        explicit ChangeScope(LogTrace& trace);
        ~ChangeScope();
        ChangeScope(const ChangeScope&) = delete;
        ChangeScope& operator=(const ChangeScope&) = delete;

    private:
        ulvo::GuardedPtr<LogTrace> m_trace;
    };

    LogTrace();
    ~LogTrace() override;

    void attach(TraceOwner* lane, const LogTraceInfo& info);
    void applyInfo(const LogTraceInfo& info);
    void serialize(ulvo::Archive& archive);
    void updateRange();
    void range(double& minimum, double& maximum);
    void rebuildLayers();
    // Its layers are those the context shows now, in order: a rebuild would only ask again for
    // the plots they hold.
    bool layersCurrent() const;
    void updateChannelColour();
    void requestPlots(int width, const RangeVariant& range);
    bool plotPoints(unsigned layer, double height, std::uint64_t width, std::vector<TracePoint>& out,
                    double minimum, double maximum, const RangeVariant& range);
    // Asks for the layer's plot at `width` over `range` where an input changed and takes what
    // the service has of it; answers the layer's revision, 0 without the layer.
    std::uint64_t updateLayer(unsigned layer, std::uint64_t width, const RangeVariant& range);
    // The layer's points as last updated, in pixels of `height`; false while incomplete.
    bool layerPoints(unsigned layer, double height, std::uint64_t width, std::vector<TracePoint>& out,
                     double minimum, double maximum, const RangeVariant& range) const;
    bool alarmPoints(std::uint64_t width, std::vector<TracePoint>& out, const RangeVariant& range);
    bool dataRange(double& minimum, double& maximum);
    bool isPlotting() const;
    bool isPlottingOverSamples() const;
    // The latest of its layers' takes, and whether one still waits for a whole result.
    std::uint64_t lastPlotTaken() const;
    bool holdsPlot() const;
    ulvo::gui::wx::Colour colour(unsigned layer);
    void setChannelName(const ulvo::String& name);
    std::uint64_t layerResult(unsigned layer) const;

    const LogTraceInfo& info() const { return m_info; }
    TraceOwner* lane() const { return m_lane; }
    std::size_t layerCount() const { return m_layers.size(); }
    LogTraceLayer* layer(std::size_t index) const
    {
        return index < m_layers.size() ? m_layers[index].get() : nullptr;
    }
    ulvo::Signal<LogTrace*>& changed() { return m_changed; }

private:
    void endChange();

    TraceOwner* m_lane = nullptr;
    std::vector<std::unique_ptr<LogTraceLayer>> m_layers;
    LogTraceInfo m_info;
    ulvo::Signal<LogTrace*> m_changed;
    std::int32_t m_changeDepth = 0;
};

using LogTracePtr = ulvo::RCPtr<LogTrace>;

} // namespace ryn
