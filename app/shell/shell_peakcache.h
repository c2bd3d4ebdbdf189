#pragma once
// The peak-data cache of the preferences: where it lives, how its size reads, and the worker that
// deletes files older than a cut-off. Clearing never follows a link and deletes only what lies
// under the cache folder.
#include "ulvo_guarded.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"
#include "ulvo_thread.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace ryn
{

// The folder of the cached limits of every log.
ulvo::String peakDataCacheFolder();

// "999.00 B in 3 files.", "1.00 KB in 1 files." ... with GB the largest unit.
ulvo::String cacheSizeText(std::uint64_t bytes, std::uint64_t files);

// Ages of the "Clear Files Older Than" choices in file-time ticks, by choice 0 ("All Items") to 4
// ("One Year"); -1 for another choice.
std::int64_t cacheAgeTicks(unsigned choice);

// Deletes the regular files under the folder last written before the cut-off (a file time), then
// removes the direct subfolders left empty. Links are neither followed nor deleted. Stops at once,
// reporting nothing more, when `running` clears; else reports n / total after every item and 1.0
// at the end. Answers whether it went through.
bool clearCacheFolder(const ulvo::String& folder, std::uint64_t cutoff, const std::atomic<bool>& running,
                      const std::function<void(double)>& progress);

class ClearCacheThread : public ulvo::Thread
{
public:
    explicit ClearCacheThread(std::uint64_t cutoff, ulvo::String folder = peakDataCacheFolder());
    ~ClearCacheThread() override;

    // Both delivered on the GUI thread.
    ulvo::Signal<double> progress;
    // After a run that went through; then the worker stops, joins and deletes itself.
    ulvo::Signal0 finished;

    // Stops the worker at its next file, waits for it and deletes it; nothing for a dead one.
    static void complete(const ulvo::GuardedPtr<ClearCacheThread>& worker);

protected:
    void run() override;

private:
    void post(std::function<void()> call);

    std::uint64_t m_cutoff;
    ulvo::String m_folder;
};

} // namespace ryn
