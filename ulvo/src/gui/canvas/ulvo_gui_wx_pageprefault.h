#pragma once
// Faults in the pages of fresh, zeroed pixel storage on a thread of its own, so that the first
// drawing into it finds them mapped instead of paying a page fault per 4 KiB on the GUI thread.
// The thread writes a zero into each page: nothing else may touch the storage until `wait`.
#include <cstddef>
#include <thread>

namespace ulvo::gui::wx
{

class PagePrefault
{
public:
    PagePrefault() = default;
    ~PagePrefault() { cancel(); }
    PagePrefault(const PagePrefault&) = delete;
    PagePrefault& operator=(const PagePrefault&) = delete;

    // Starts on the pages of [data, data + bytes), after cancelling the last start.
    void start(unsigned char* data, std::size_t bytes);
    // Returns once the last start is done.
    void wait();
    // Stops the last start where it is and returns once it stopped.
    void cancel();

private:
    std::jthread m_thread;
};

} // namespace ulvo::gui::wx
