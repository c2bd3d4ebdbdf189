#pragma once
// The X display a window test process draws on. Under ./test.sh CTest hands each process one
// server of a pool (resource "displays"); run any other way, the process starts an Xvfb of its
// own. Either way no two processes share a clipboard, a focus or a pointer, so window tests run
// side by side.
#include <sys/types.h>

namespace ulvo::testing
{

class TestDisplay
{
public:
    // Points DISPLAY at the server; throws when none can be had.
    TestDisplay();
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;
    // Stops the server this process started, if any.
    ~TestDisplay();

private:
    void startOwnServer();

    pid_t m_server = -1;
};

} // namespace ulvo::testing
