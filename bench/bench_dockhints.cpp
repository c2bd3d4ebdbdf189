// The landing hint of a drag over a docking area of 30 panes, without the X server: finding the
// pane under the pointer and computing where the dragged pane would land beside it. Reference in
// the same run: laying the 30 panes out once, which a drop costs at least.
#include <benchmark/benchmark.h>

#include "dock_hintgeometry.h"
#include "dock_splitter.h"
#include "dock_test_support.h"

#include <vector>

namespace
{

constexpr int kPanes = 30;
constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

DockComponent* buildTree(int panes, bool vertical)
{
    if (panes == 1)
        return new docktest::TestPane();
    auto* splitter = new DockSplitter();
    splitter->setChildren(buildTree(panes / 2, !vertical), buildTree(panes - panes / 2, !vertical),
                          vertical ? DockSplitter::Vertical : DockSplitter::Horizontal);
    return splitter;
}

struct Layout
{
    Layout()
    {
        panel->setChild(root.get());
        root->setRect(0, 0, kWidth, kHeight, 0);
        for (int i = 0; i < kPanes; ++i)
            points.emplace_back((i * 397) % kWidth, (i * 211) % kHeight);
    }

    ulvo::RefCountedGuardedPtr<docktest::TestPanel> panel{new docktest::TestPanel()};
    DockComponentRef root{buildTree(kPanes, false)};
    std::vector<wxPoint> points;
};

void BM_HintUpdate30Panes(benchmark::State& state)
{
    Layout layout;
    DockGeometry source;
    source.horz.best = 250;
    source.vert.best = 180;
    std::size_t step = 0;
    for (auto _ : state)
    {
        const wxPoint& point = layout.points[step % layout.points.size()];
        DockComponent* under = layout.root->componentAt(point.x, point.y, nullptr);
        if (!under) // on a sash
            under = layout.root.get();
        const auto position = static_cast<DockPosition>(DockPositionTop + step % 4);
        benchmark::DoNotOptimize(computeHint(nullptr, source, under, position));
        ++step;
    }
}
BENCHMARK(BM_HintUpdate30Panes);

void BM_ReferenceLayout30Panes(benchmark::State& state)
{
    Layout layout;
    int grow = 0;
    for (auto _ : state)
    {
        layout.root->setRect(0, 0, kWidth + (grow++ & 1), kHeight, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReferenceLayout30Panes);

} // namespace
