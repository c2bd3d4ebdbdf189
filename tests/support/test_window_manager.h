#pragma once
// A window manager on the test display for as long as the object lives, for window tests whose
// placement and keyboard focus are the window manager's to give, as on a user's desktop.
#include <sys/types.h>

namespace ulvo::testing
{

class TestWindowManager
{
public:
    // Starts openbox on the toolkit's display and waits until it manages windows; throws when it
    // cannot start.
    TestWindowManager();
    TestWindowManager(const TestWindowManager&) = delete;
    TestWindowManager& operator=(const TestWindowManager&) = delete;
    ~TestWindowManager();

    // Whether the toolkit takes a window manager to run; while it does, it holds a new frame back
    // until the window manager tells it the size of the frame's border.
    static bool toolkitSeesOne();

private:
    pid_t m_process = -1;
};

} // namespace ulvo::testing
