#pragma once
// Adds up the sizes of the files under a folder on a thread of its own, reporting the running
// total at most every 0.4 s and once more at the end; a new request abandons the measurement at
// its next report. Sizes are counted as `du -sb` counts them: no link is followed, a link counts
// its own size, and a file reached through several hard links counts once.
#include "ulvo_signal.h"
#include "ulvo_string.h"
#include "ulvo_thread.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace ulvo
{

struct FolderSizeInfo
{
    String path;
    std::uint64_t totalBytes = 0;
    std::uint64_t fileCount = 0;
};

class FolderSizeThread : public Thread
{
public:
    static constexpr int kReportMicroseconds = 400000;

    FolderSizeThread();
    ~FolderSizeThread() override;

    void requestSize(const String& folder);
    // Emitted on the worker thread: receivers that touch windows forward the value themselves.
    Signal<FolderSizeInfo>& resultSignal() { return m_result; }

protected:
    void run() override;
    void onStopRequest() override;

private:
    class Walk;

    // False when the run was abandoned for a new request or a stop.
    bool measure(const String& folder);

    std::mutex m_lock;
    std::condition_variable m_wake;
    String m_requested;
    bool m_pending = false;
    Signal<FolderSizeInfo> m_result;
};

} // namespace ulvo
