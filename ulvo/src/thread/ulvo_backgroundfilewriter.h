#pragma once
// Writes whole files on a thread of its own, so that the caller never waits on the disk: each
// write replaces its file completely or not at all and reaches the disk before the next starts
// (fs::writeFile: a temporary file, flushed, renamed over the target). Content for a path still
// waiting is replaced by newer content for it. Destruction writes what is waiting first.
#include "ulvo_string.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ulvo
{

class BackgroundFileWriter
{
public:
    // Writes the bytes to the path or throws.
    using WriteFunction = std::function<void(const String& path, const std::string& bytes)>;
    // Told on the writer's thread when a write threw.
    using FailureFunction = std::function<void(const String& path, const String& message)>;

    explicit BackgroundFileWriter(FailureFunction onFailure, WriteFunction write = WriteFunction());
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    void write(const String& path, std::string bytes);
    // Returns once every write asked for before it has ended.
    void flush();

private:
    void serve();
    void writeOne(const String& path, const std::string& bytes);

    FailureFunction m_onFailure;
    WriteFunction m_write;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::pair<String, std::string>> m_waiting;
    bool m_writing = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace ulvo
