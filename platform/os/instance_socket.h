#pragma once
// The inter-process window of a running instance: a Unix domain socket "ipc.sock" in the
// user's private runtime folder, served by the one instance that holds "ipc.lock" exclusively.
// Each frame is a 32-bit little-endian message id, a 32-bit little-endian payload length (at most
// 65,536) and the payload; every frame is answered with a 32-bit 0 once it has been handled.
// Only peers of the same user are served, and a peer that stalls is dropped after 2 s.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform
{

constexpr std::uint32_t kIpcOpenLogFile = 1226; // payload: UTF-16LE path, ends at NUL or the end
constexpr std::uint32_t kIpcRaiseFrame = 1227;  // no payload
constexpr std::uint32_t kIpcMaxPayload = 65536;

struct InstanceMessage
{
    std::uint32_t id = 0;
    std::string path; // UTF-8; only for kIpcOpenLogFile
};

// The path of a 1226 payload: UTF-16LE up to the first NUL code unit or the end. False for an odd
// byte count or an unpaired surrogate: such a message is dropped.
// The folder must be ours and private: made 0700 when missing or open to others, refused when it
// is a link or belongs to someone else.
bool ensurePrivateFolder(const std::string& folder, std::string& error);
// The uid of the process at the other end of a connected Unix socket.
bool peerUid(int fd, unsigned& uid);
bool peerIsSameUser(int fd);

bool decodeIpcPath(const std::string& payload, std::string& path);
std::string encodeIpcPath(const std::string& utf8Path);

class InstanceSocketServer
{
public:
    // Runs a message on the program's own thread and calls `done` when it has; the peer's answer
    // waits for it, but not longer than the reply limit.
    using Dispatch = std::function<void(const InstanceMessage&, std::function<void()> done)>;

    InstanceSocketServer(std::string folder, Dispatch dispatch);
    ~InstanceSocketServer();
    InstanceSocketServer(const InstanceSocketServer&) = delete;
    InstanceSocketServer& operator=(const InstanceSocketServer&) = delete;

    // Serves when no other instance does: false when another holds the lock or the socket cannot
    // be made (`error` then says why, empty when another instance serves).
    bool start(std::string& error);
    void stop();
    bool serving() const;

    void setReadDeadline(std::chrono::milliseconds deadline);
    void setReplyLimit(std::chrono::milliseconds limit);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Hands `messages` to the instance serving in `folder`, each answered before the next is sent.
// False when none serves there or the exchange fails.
bool sendToRunningInstance(const std::string& folder, const std::vector<InstanceMessage>& messages,
                           std::string& error);

} // namespace platform
