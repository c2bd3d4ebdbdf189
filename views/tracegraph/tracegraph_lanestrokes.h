#pragma once
// A lane's trace lines, sample markers and alarm bound rows, gathered on the GUI thread and
// rasterised afterwards. Lanes own disjoint rows of the image, so the lanes of one pass are
// rasterised side by side; the lines of one lane stay in their order.
#include "tracegraph_lanemath.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ryn
{

struct LaneStrokes
{
    struct Stroke
    {
        // Polylines [firstLine, endLine) of `lines`.
        std::size_t firstLine = 0;
        std::size_t endLine = 0;
        LaneRgba colour{};
        LaneRgba glow{};
        bool glowing = false;
        double width = 1.0;
        // Sample markers [firstDot, endDot) of `dots`, in `dotColour`.
        std::size_t firstDot = 0;
        std::size_t endDot = 0;
        LaneRgba dotColour{};

        friend bool operator==(const Stroke&, const Stroke&) = default;
    };
    struct Dot
    {
        double x;
        double y;

        friend bool operator==(const Dot&, const Dot&) = default;
    };

    void reset(unsigned char* first, int width, int height, int stride);
    // Appends `polylines` as the next stroke's lines, less the vertices the outline rasteriser
    // would merge: any stretch of them then draws as it does within the whole line.
    Stroke& addStroke(const TraceVertices& polylines);
    bool empty() const { return strokes.empty() && boundRows.empty(); }
    // Same block of the same pixels and the same lines, markers and rows: rasterised over the same
    // pixels, both give the same bytes.
    bool sameDrawing(const LaneStrokes& other) const;

    // The lane's block of the image; null when there is nothing to draw into.
    unsigned char* first = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    TraceVertices lines;
    // Per line of `lines`: its vertices never step left, so a strip finds its part by search.
    std::vector<std::uint8_t> ordered;
    std::vector<Stroke> strokes;
    std::vector<Dot> dots;
    std::vector<int> boundRows;
    LaneRgba boundColour{};

private:
    void addMergedVertex(std::size_t start, const SubpixelVertex& vertex);
    void closeMergedLine(std::size_t start);
};

// Rasterises lanes' strokes on the calling thread and a few helper threads, each with a painter
// and line renderer of its own made once.
class LaneStrokeWorkers
{
public:
    LaneStrokeWorkers() = default;
    ~LaneStrokeWorkers();
    LaneStrokeWorkers(const LaneStrokeWorkers&) = delete;
    LaneStrokeWorkers& operator=(const LaneStrokeWorkers&) = delete;

    // Returns when every lane is drawn; `besides`, when set, runs on the calling thread once the
    // helpers are at work, before it draws lanes itself.
    void run(const std::vector<LaneStrokes>& lanes, const std::function<void()>& besides = {});
    // Runs `job` for each of 0 to `count` - 1 on the calling thread and the helpers; returns
    // when all are done.
    void runEach(std::size_t count, const std::function<void(std::size_t)>& job);

private:
    // A vertical strip of one lane, or without a lane `job` of `x0`.
    struct Task
    {
        const LaneStrokes* lane;
        int x0;
        int x1;
        const std::function<void(std::size_t)>* job = nullptr;
    };

    // Runs `tasks`, `besides` as `run` says.
    void runTasks(std::vector<Task> tasks, const std::function<void()>& besides);
    static void runTask(const Task& task);
    void work();
    // Runs tasks until none is left.
    void drain();

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<Task> m_tasks;
    std::size_t m_next = 0;
    std::size_t m_busy = 0;
    std::size_t m_generation = 0;
    bool m_stop = false;
};

// Draws the columns [x0, x1) of one lane's strokes with the calling thread's painter; the pixels
// are those of drawing the whole lane.
void rasteriseLaneStrokes(const LaneStrokes& lane, int x0, int x1);

} // namespace ryn
