#pragma once
// The far end of a serial line: a pseudo-terminal whose slave a port opens as its device. The
// peer answers requests on its own thread and can delay, drop or corrupt replies, or unplug.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ryn::sim
{

class PtyPeer
{
public:
    using Bytes = std::vector<std::uint8_t>;
    // Answers one request; an empty reply sends nothing.
    using Handler = std::function<Bytes(const Bytes& request)>;

    PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;
    ~PtyPeer();

    // The device path a port opens (/dev/pts/N).
    const std::string& devicePath() const { return m_slavePath; }
    // The master side, for tests that drive the line by hand.
    int masterFd() const { return m_master; }
    // The rate the port last set on the line, in bits per second (0 when unknown).
    std::uint32_t lineRate() const;
    // Returns once this end has read all the port wrote, or after `timeout`.
    void waitUntilRead(std::chrono::milliseconds timeout) const;

    // Sends bytes to the port at once.
    void send(const Bytes& bytes);
    // What the port wrote: up to `count` bytes, waiting at most `timeout`.
    Bytes receive(std::size_t count, std::chrono::milliseconds timeout);

    // Serves requests of `requestSize` bytes on a thread until the peer goes or unplugs.
    void serve(std::size_t requestSize, Handler handler);

    // Faults applied to the replies that follow.
    void setReplyDelay(std::chrono::milliseconds delay) { m_delayMs = delay.count(); }
    void dropReplies(int count) { m_dropCount = count; }
    // The next reply has these bits of its first byte inverted.
    void flipNextReply(std::uint8_t mask) { m_flipMask = mask; }

    // Closes the master: the port sees the line hang up. Its device name stays taken until the
    // peer goes, so a port that reopens it never reaches another process's pseudo-terminal.
    void unplug();

private:
    void serveLoop(std::size_t requestSize, Handler handler);
    Bytes applyFaults(Bytes reply);
    void stopServing();

    int m_master = -1;
    // Held open so that the line stays up while no port has it, and after an unplug so that the
    // kernel does not hand its number to the next pseudo-terminal opened.
    int m_slave = -1;
    std::string m_slavePath;
    std::thread m_server;
    std::atomic<bool> m_stop{false};
    std::atomic<std::int64_t> m_delayMs{0};
    std::atomic<int> m_dropCount{0};
    std::atomic<std::uint8_t> m_flipMask{0};
    std::mutex m_masterLock;
};

} // namespace ryn::sim
