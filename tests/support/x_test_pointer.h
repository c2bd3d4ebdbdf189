#pragma once
// The real pointer of the X server the toolkit draws on, moved and pressed through the XTest
// extension: the server makes the events, and the toolkit reads them as it reads a user's.
// The X headers stay in the source, so their macros reach no test.
#include <atomic>
#include <thread>
#include <vector>

namespace ulvo::testing
{

class XTestPointer
{
public:
    // False when the toolkit's display has no XTest extension.
    static bool available();
    // Screen coordinates.
    static void moveTo(int x, int y);
    // Buttons as X numbers them: 1 left, 2 middle, 3 right.
    static void press(unsigned button);
    static void release(unsigned button);
    // Returns once the toolkit's connection holds every event the server has made so far.
    static void sync();
};

// Presses and releases at a hand's pace, from a thread and an X connection of their own: they
// come while the toolkit's thread is still busy with the last one, as a user's do.
class XTestPointerHand
{
public:
    struct Step
    {
        unsigned button;
        bool press;
        int afterMilliseconds;
    };
    explicit XTestPointerHand(std::vector<Step> steps);
    XTestPointerHand(const XTestPointerHand&) = delete;
    XTestPointerHand& operator=(const XTestPointerHand&) = delete;
    // Waits for the last step.
    ~XTestPointerHand();

    bool done() const { return m_done; }

private:
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

} // namespace ulvo::testing
