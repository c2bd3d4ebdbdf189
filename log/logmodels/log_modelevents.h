#pragma once
// The events the project's log file model sends to its listeners besides those it relays from
// the log files.
#include "log_cursordata.h"

#include "ulvo_string.h"

namespace ryn
{

class LogFile;

namespace events
{

// The file has left the model; views let go of it.
struct LogClosed
{
    LogFile* logFile = nullptr;
};

// Another view chose this channel.
struct ChannelSelected
{
    ulvo::String name;
};

// 0 time, 1 distance.
struct PlotModeChanged
{
    int plotMode = 0;
};

struct CursorChanged
{
    LogCursor cursor;
    // Passed through unchanged for the views.
    bool flag = false;
};

// Every log file asked for its values at the cursor has answered.
struct CursorDataAll
{
    bool value = false;
};

struct TrackChanged
{
    bool value = false;
};

struct GpsLapBeaconsChanged
{
    bool value = false;
};

} // namespace events

} // namespace ryn
