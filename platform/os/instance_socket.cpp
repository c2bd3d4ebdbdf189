/*
 * Passes messages from a newly started instance to the one already running, over a Unix stream
 * socket in a per-user folder. On the serving side start takes the lock, binds the socket and
 * launches one thread; run accepts connections one at a time, serve reads the frames of each, and
 * handle gives a message to the dispatch callback and waits before the reply goes out. The mutex
 * and condition variable tie that wait to the callback's end and to stop, which wakes the thread
 * through an eventfd and joins it. sendToRunningInstance is the client side and builds the same
 * frames.
 */
#include "os/instance_socket.h"

#include "os/lock_file.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform
{
namespace
{

using Clock = std::chrono::steady_clock;

// U+20AC takes the three-byte branch and becomes E2 82 AC. Surrogates are not filtered here;
// decodeIpcPath joins or refuses them before calling.
void appendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800)
    {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Low byte first. The unit must fit 16 bits, so larger code points are split into surrogates by
// the caller.
void appendUtf16(std::string& out, std::uint32_t unit)
{
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
}

// Decodes one UTF-8 sequence at `at`; an invalid one reads as U+FFFD and one byte.
std::uint32_t nextCodePoint(const std::string& text, std::size_t& at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // The lead byte's top bits give the length; 0 marks a stray continuation byte or a lead no
    // sequence starts with.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || at + length > text.size())
    {
        ++at;
        return 0xFFFD;
    }
    // The mask keeps the lead's payload bits: for length 3, 0x7F >> 3 is 0x0F.
    std::uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i)
    {
        if ((byte(at + i) & 0xC0) != 0x80)
        {
            // Only one byte is skipped, because the byte that broke the sequence may itself start
            // a valid character.
            ++at;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(at + i) & 0x3F);
    }
    at += length;
    return cp;
}

bool waitReadable(int fd, Clock::time_point deadline)
{
    for (;;)
    {
        // The time left is worked out anew on each round, so signals that interrupt poll cannot
        // stretch the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd entry{fd, POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0;
    }
}

// Reads exactly `size` bytes before the deadline. `eofAtStart` tells a clean end between frames.
bool readExact(int fd, char* data, std::size_t size, Clock::time_point deadline, bool* eofAtStart = nullptr)
{
    std::size_t done = 0;
    while (done < size)
    {
        if (!waitReadable(fd, deadline))
            return false;
        const ssize_t n = ::recv(fd, data + done, size - done, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 && done == 0 && eofAtStart)
            *eofAtStart = true;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool writeExact(int fd, const char* data, std::size_t size)
{
    while (size > 0)
    {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a vanished peer
        // into an error return instead of a SIGPIPE that would end the process.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Goes from the top byte down: CB 04 00 00 gives 0x4CB, which is 1227. The cast to unsigned char
// keeps bytes from 0x80 up from being sign-extended over the others.
std::uint32_t readLe32(const char* bytes)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

void writeLe32(char* bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

bool socketAddress(const std::string& folder, sockaddr_un& address, std::string& error)
{
    const std::string path = folder + "/ipc.sock";
    // The equal case is refused too, since the terminating NUL copied below needs a place.
    if (path.size() >= sizeof address.sun_path)
    {
        error = "The runtime folder path is too long for a socket: " + folder;
        return false;
    }
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

bool ensurePrivateFolder(const std::string& folder, std::string& error)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    {
        error = "Cannot create the runtime folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    struct stat info
    {
    };
    // EEXIST says nothing about what is there, so the entry is examined. lstat does not follow a
    // link, which therefore fails the directory test.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
    {
        error = "The runtime folder is not a private folder of this user: " + folder;
        return false;
    }
    // A folder of ours that others may enter is closed, never used open.
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
    {
        error = "Cannot make the runtime folder private: " + folder + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// The credentials are those the kernel recorded for the connection, not anything the peer sends.
bool peerUid(int fd, unsigned& uid)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    uid = credentials.uid;
    return true;
}

bool peerIsSameUser(int fd)
{
    unsigned uid = 0;
    return peerUid(fd, uid) && uid == ::geteuid();
}

// After a false return caused by a bad surrogate, `path` may still hold the part decoded so far.
bool decodeIpcPath(const std::string& payload, std::string& path)
{
    path.clear();
    if (payload.size() % 2 != 0)
        return false;
    const std::size_t units = payload.size() / 2;
    const auto unitAt = [&](std::size_t i)
    {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(payload[2 * i])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(payload[2 * i + 1])) << 8;
    };
    for (std::size_t i = 0; i < units; ++i)
    {
        const std::uint32_t unit = unitAt(i);
        if (unit == 0)
            break;
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return false;
        if (unit >= 0xD800 && unit <= 0xDBFF)
        {
            // A high surrogate in the last position gets 0 as its partner, which the range test
            // refuses.
            const std::uint32_t low = i + 1 < units ? unitAt(i + 1) : 0;
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            appendUtf8(path, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            ++i;
            continue;
        }
        appendUtf8(path, unit);
    }
    return true;
}

std::string encodeIpcPath(const std::string& utf8Path)
{
    std::string out;
    for (std::size_t at = 0; at < utf8Path.size();)
    {
        const std::uint32_t cp = nextCodePoint(utf8Path, at);
        if (cp >= 0x10000)
        {
            // The reverse split: 0x1F600 - 0x10000 is 0xF600, whose upper bits 0x3D give D83D and
            // whose lower ten bits 0x200 give DE00.
            appendUtf16(out, 0xD800 + ((cp - 0x10000) >> 10));
            appendUtf16(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
        else
            appendUtf16(out, cp);
    }
    return out;
}

struct InstanceSocketServer::Impl
{
    std::string folder;
    Dispatch dispatch;
    std::chrono::milliseconds readDeadline{2000};
    std::chrono::milliseconds replyLimit{30000};
    LockFile lock;
    int listenFd = -1;
    int stopFd = -1;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;

    void run();
    void serve(int fd);
    void handle(const InstanceMessage& message);
};

void InstanceSocketServer::Impl::run()
{
    for (;;)
    {
        pollfd entries[2] = {{listenFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        if (::poll(entries, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        // Tested before the listening socket, so a stop request wins over a connection that is
        // already waiting.
        if (entries[1].revents)
            return;
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        if (peerIsSameUser(fd))
            serve(fd);
        ::close(fd);
    }
}

void InstanceSocketServer::Impl::serve(int fd)
{
    for (;;)
    {
        // One deadline covers a frame's header and payload together and is renewed for the next
        // frame, so it also limits how long a peer may idle between frames.
        const auto deadline = Clock::now() + readDeadline;
        char header[8];
        if (!readExact(fd, header, sizeof header, deadline))
            return;
        const std::uint32_t id = readLe32(header);
        const std::uint32_t length = readLe32(header + 4);
        // Checked before the payload is allocated, so the peer's number cannot ask for more than
        // the limit. The connection ends because the rest of the stream could not be split into
        // frames.
        if (length > kIpcMaxPayload)
            return;
        std::string payload(length, '\0');
        if (length > 0 && !readExact(fd, payload.data(), length, deadline))
            return;
        InstanceMessage message{id, {}};
        // An unknown id or an undecodable path is not dispatched, yet still gets its reply, so the
        // sender does not wait in vain.
        const bool known =
            id == kIpcRaiseFrame || (id == kIpcOpenLogFile && decodeIpcPath(payload, message.path));
        if (known)
            handle(message);
        char reply[4];
        writeLe32(reply, 0);
        if (!writeExact(fd, reply, sizeof reply))
            return;
    }
}

void InstanceSocketServer::Impl::handle(const InstanceMessage& message)
{
    // Shared with the callback, which may come after the reply limit, when a plain local of this
    // call would be gone.
    auto finished = std::make_shared<bool>(false);
    dispatch(message,
             [this, finished]
             {
                 std::lock_guard<std::mutex> guard(mutex);
                 *finished = true;
                 changed.notify_all();
             });
    // Locked only after dispatch has returned: a dispatcher that calls `done` at once on this
    // thread would otherwise lock the same mutex twice. The predicate then finds the flag already
    // set and does not wait.
    std::unique_lock<std::mutex> guard(mutex);
    changed.wait_for(guard, replyLimit, [&] { return *finished || stopping; });
}

InstanceSocketServer::InstanceSocketServer(std::string folder, Dispatch dispatch)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->folder = std::move(folder);
    m_impl->dispatch = std::move(dispatch);
}

InstanceSocketServer::~InstanceSocketServer()
{
    stop();
}

bool InstanceSocketServer::start(std::string& error)
{
    error.clear();
    if (serving())
        return true;
    Impl& impl = *m_impl;
    sockaddr_un address{};
    if (!ensurePrivateFolder(impl.folder, error) || !socketAddress(impl.folder, address, error))
        return false;
    // The lock comes before the unlink, since only its holder may remove the socket file; without
    // it a live server's socket would vanish. `error` stays empty here, which tells this case from
    // a real failure.
    if (!impl.lock.lock(impl.folder + "/ipc.lock", true))
        return false;           // another instance serves
    ::unlink(address.sun_path); // left by an instance that died
    impl.listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    impl.stopFd = ::eventfd(0, EFD_CLOEXEC);
    if (impl.listenFd < 0 || impl.stopFd < 0 ||
        ::bind(impl.listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(impl.listenFd, 16) != 0)
    {
        // The text is built before stop, whose own system calls may overwrite errno.
        error = std::string("Cannot serve the instance socket: ") + std::strerror(errno);
        stop();
        return false;
    }
    // An earlier stop leaves this true, and handle would then stop waiting for its callbacks.
    impl.stopping = false;
    impl.thread = std::thread([&impl] { impl.run(); });
    return true;
}

void InstanceSocketServer::stop()
{
    Impl& impl = *m_impl;
    {
        // Changing the flag under the mutex ensures that handle cannot miss the wake-up between
        // testing its predicate and going to sleep.
        std::lock_guard<std::mutex> guard(impl.mutex);
        impl.stopping = true;
        impl.changed.notify_all();
    }
    if (impl.thread.joinable())
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(impl.stopFd, &one, sizeof one);
        // The thread uses both descriptors, so it must have ended before they are closed below.
        impl.thread.join();
    }
    // listenFd is set only after the lock was won, so stopping an object that never served leaves
    // another instance's socket file in place.
    if (impl.listenFd >= 0)
    {
        ::close(impl.listenFd);
        ::unlink((impl.folder + "/ipc.sock").c_str());
    }
    if (impl.stopFd >= 0)
        ::close(impl.stopFd);
    // With both at -1 a repeated stop, such as the destructor's, closes nothing twice. The lock
    // goes last, so a successor cannot bind its socket before the old file has been unlinked.
    impl.listenFd = impl.stopFd = -1;
    impl.lock.unlock();
}

bool InstanceSocketServer::serving() const
{
    return m_impl->thread.joinable();
}

// Belongs before start, as the serving thread reads the value without taking the mutex.
void InstanceSocketServer::setReadDeadline(std::chrono::milliseconds deadline)
{
    m_impl->readDeadline = deadline;
}

void InstanceSocketServer::setReplyLimit(std::chrono::milliseconds limit)
{
    m_impl->replyLimit = limit;
}

bool sendToRunningInstance(const std::string& folder, const std::vector<InstanceMessage>& messages,
                           std::string& error)
{
    sockaddr_un address{};
    if (!socketAddress(folder, address, error))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    {
        error = "No running instance serves " + folder;
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    bool ok = true;
    for (const InstanceMessage& message : messages)
    {
        const std::string payload =
            message.id == kIpcOpenLogFile ? encodeIpcPath(message.path) : std::string();
        // The server drops longer frames unanswered. The limit counts UTF-16 bytes, so 65,536 of
        // them allow 32,768 code units.
        if (payload.size() > kIpcMaxPayload)
        {
            error = "The path is too long to hand over: " + message.path;
            ok = false;
            break;
        }
        std::string frame(8, '\0');
        writeLe32(frame.data(), message.id);
        writeLe32(frame.data() + 4, static_cast<std::uint32_t>(payload.size()));
        frame += payload;
        char reply[4];
        // The running instance answers once the file is open; that may take as long as its limit.
        const auto deadline = Clock::now() + std::chrono::seconds(35);
        // Only the arrival of the four reply bytes counts, not their value. A failure ends the
        // loop, but messages answered before it have already been passed on.
        if (!writeExact(fd, frame.data(), frame.size()) || !readExact(fd, reply, sizeof reply, deadline))
        {
            error = "The running instance did not answer";
            ok = false;
            break;
        }
    }
    ::close(fd);
    return ok;
}

} // namespace platform
