#pragma once
// The events a log file sends to its registered receivers (ulvo::EventHandler of each type), and
// the result of a load as its signal carries it.
#include "ulvo_guarded.h"
#include "ulvo_string.h"

namespace ryn
{

class LogChannel;
class LogFile;

struct LogFileError
{
    bool success = false;
    ulvo::String message;
};

namespace events
{

// After every load: empty message on success, else the error text or "Failed to load.". A log
// that loaded may come with a warning for the user, given with this one event of its load.
struct LogLoaded
{
    bool success = false;
    ulvo::String message;
    ulvo::GuardedPtr<LogFile> logFile;
    ulvo::String warning;
};

struct LogFileRenamed
{
    LogFile* logFile = nullptr;
    ulvo::String oldPath;
};

struct DistanceScaleChanged
{
    LogFile* logFile = nullptr;
};

struct CursorData
{
    LogFile* logFile = nullptr;
};

struct LapDataChanged
{
    LogFile* logFile = nullptr;
};

struct ChannelChanged
{
    LogChannel* channel = nullptr;
};

struct PeakDataChanged
{
    LogChannel* channel = nullptr;
};

struct BaseUnitsChanged
{
    LogFile* logFile = nullptr;
};

struct ChannelsChanged
{
    LogFile* logFile = nullptr;
};

struct LimitsChanged
{
    LogFile* logFile = nullptr;
};

struct MarkersChanged
{
    LogFile* logFile = nullptr;
};

struct OffsetsChanged
{
    LogFile* logFile = nullptr;
};

} // namespace events

} // namespace ryn
