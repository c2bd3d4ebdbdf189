// Posted signals: eight threads post while the GUI thread drains (goal: at least 1,000,000 posts
// per second), beside the bare minimum of the same hand-over: a locked deque of weak references.
#include <benchmark/benchmark.h>

#include "ulvo_guiqueue.h"

#include <wx/init.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

// Measures how fast eight threads can hand work to one, for the toolkit's signal queue and for a
// mutex-guarded deque. Both benchmarks give a post and a drain callable to the same runner, so
// thread start, joins and the closing drain are timed in both. Posters only call post with their
// own index; the benchmark's thread alone calls drain, and the targets exist before the first
// poster starts.
constexpr int kPosters = 8;
constexpr int kPostsEach = 100000;

// Starts the posters, drains on this thread until they are done and everything ran; posts per
// second are the items.
template<class Post, class Drain>
void runPostersAndDrain(benchmark::State& state, Post post, Drain drain)
{
    for (auto _ : state)
    {
        std::atomic<int> finished{0};
        std::vector<std::thread> posters;
        // The index is captured by copy because the loop changes it while the thread runs; what is
        // captured by reference outlives the joins below.
        for (int i = 0; i < kPosters; ++i)
            posters.emplace_back(
                [&, i]
                {
                    for (int n = 0; n < kPostsEach; ++n)
                        post(i);
                    ++finished;
                });
        while (finished.load() < kPosters)
            drain();
        for (auto& poster : posters)
            poster.join();
        // A post can land after the last drain took its batch and before the count reaches eight,
        // so the rest runs here; an iteration handles 8 x 100,000 = 800,000 posts.
        drain();
    }
    state.SetItemsProcessed(state.iterations() * kPosters * kPostsEach);
}

void BM_GuiThreadQueuePost(benchmark::State& state)
{
    // Static because the library may call this function several times while it settles the
    // iteration count.
    static const bool started = wxInitialize();
    if (!started)
    {
        state.SkipWithError("no toolkit");
        return;
    }
    std::vector<std::unique_ptr<ulvo::Signal0>> signals;
    long emitted = 0;
    for (int i = 0; i < kPosters; ++i)
    {
        signals.push_back(std::make_unique<ulvo::Signal0>());
        signals.back()->connect([&emitted] { ++emitted; });
    }
    runPostersAndDrain(
        state, [&](int i) { ulvo::gui::wx::GuiThreadQueue::post(*signals[i]); },
        [] { ulvo::gui::wx::GuiThreadQueue::runPosted(); });
    benchmark::DoNotOptimize(emitted);
}
BENCHMARK(BM_GuiThreadQueuePost)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LockedDequeOfWeakReferences(benchmark::State& state)
{
    std::vector<std::shared_ptr<int>> targets;
    for (int i = 0; i < kPosters; ++i)
        targets.push_back(std::make_shared<int>(0));
    std::mutex mutex;
    std::deque<std::weak_ptr<int>> pending;
    long ran = 0;
    runPostersAndDrain(
        state,
        [&](int i)
        {
            std::weak_ptr<int> ref(targets[i]);
            std::lock_guard lock(mutex);
            pending.push_front(std::move(ref));
        },
        [&]
        {
            // Taking the whole batch by swap holds the mutex only briefly, and the targets run
            // unlocked.
            std::deque<std::weak_ptr<int>> run;
            {
                std::lock_guard lock(mutex);
                run.swap(pending);
            }
            for (const auto& ref : run)
                if (const auto target = ref.lock())
                    ++*target, ++ran;
        });
    benchmark::DoNotOptimize(ran);
}
BENCHMARK(BM_LockedDequeOfWeakReferences)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
