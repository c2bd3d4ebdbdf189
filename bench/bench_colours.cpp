// A theme switch with 10,000 smart colours following system colours (goal: under 10 ms), beside
// the bare minimum of the same work: 10,000 callbacks each storing a colour.
#include <benchmark/benchmark.h>

#include "ulvo_colourgroups.h"

#include <functional>
#include <memory>
#include <vector>

namespace
{

namespace cw = ulvo::gui::wx;

constexpr int kFollowers = 10000;

// Stands in for a widget that would repaint: it only counts notifications, whichever colour they
// come from.
struct CountingColourObserver : cw::IColourObserver
{
    void onColourChanged(cw::IColourSource*) override { ++count; }
    long count = 0;
};

void BM_ThemeSwitchSmartColours(benchmark::State& state)
{
    bool dark = false;
    // The provider reads dark by reference, so flipping the flag changes the answer for every
    // system colour. It must be removed before this function returns.
    cw::setSystemColourProvider(
        [&](int number) {
            return dark ? cw::Colour{30, 30, 30, 255} : cw::Colour{240, 240, 240, 255};
        });
    std::vector<std::unique_ptr<cw::SmartColour>> colours;
    CountingColourObserver repaint;
    for (int i = 0; i < kFollowers; ++i)
    {
        // Followers are dealt out over the system colours in turn.
        colours.push_back(std::make_unique<cw::SmartColour>(i % cw::ColourGroupSystem::kCount));
        colours.back()->addObserver(&repaint);
    }
    for (auto _ : state)
    {
        dark = !dark;
        cw::systemColoursChanged();
    }
    benchmark::DoNotOptimize(repaint.count);
    // The observer is declared after the colours and so destroyed before them. Detaching it here
    // keeps them from holding a dangling pointer.
    for (auto& colour : colours)
        colour->removeObserver(&repaint);
    cw::setSystemColourProvider(nullptr);
    state.SetItemsProcessed(state.iterations() * kFollowers);
}
BENCHMARK(BM_ThemeSwitchSmartColours)->Unit(benchmark::kMicrosecond);

void BM_ThemeSwitchPlainCallbacks(benchmark::State& state)
{
    bool dark = false;
    std::vector<cw::Colour> colours(kFollowers);
    std::vector<std::function<void()>> callbacks;
    // Each callback keeps its own index but refers to the shared vector, which has its full size
    // from the start.
    for (int i = 0; i < kFollowers; ++i)
        callbacks.emplace_back(
            [&colours, &dark, i] {
                colours[i] = dark ? cw::Colour{30, 30, 30, 255} : cw::Colour{240, 240, 240, 255};
            });
    for (auto _ : state)
    {
        dark = !dark;
        for (const auto& callback : callbacks)
            callback();
        // Makes the compiler treat the stored colours as read, so the stores cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFollowers);
}
BENCHMARK(BM_ThemeSwitchPlainCallbacks)->Unit(benchmark::kMicrosecond);

} // namespace
