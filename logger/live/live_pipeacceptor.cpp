#include "live_pipeacceptor.h"

#include "os/instance_socket.h"
#include "os/lock_file.h"

#include "ulvo_logging.h"
#include "ulvo_shutdowncheck.h"

#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <boost/system/system_error.hpp>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace ryn
{
namespace
{

namespace asio = boost::asio;

boost::system::error_code lastError()
{
    return {errno, boost::system::system_category()};
}

PipeSecurityAttributes::UidReader& uidReaderOverride()
{
    static PipeSecurityAttributes::UidReader reader;
    return reader;
}

void warn(const std::string& text)
{
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->write(ulvo::logging::Level::Warning, text);
}

bool isPrivateSocket(const std::string& path)
{
    struct stat info
    {
    };
    return ::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && (info.st_mode & 077) == 0 &&
           info.st_uid == ::geteuid();
}

} // namespace

// The listening end of one socket path, shared by every acceptor of the process that opens it.
struct PipeAcceptor::Listener
{
    ~Listener()
    {
        ::close(fd);
        ::unlink(path.c_str());
    }

    // Null with the error set when the socket cannot be made or another program holds it.
    static std::shared_ptr<Listener> acquire(const std::string& folder, const std::string& path,
                                             boost::system::error_code& error);

    std::string path;
    platform::LockFile lock;
    int fd = -1;
};

std::shared_ptr<PipeAcceptor::Listener> PipeAcceptor::Listener::acquire(const std::string& folder,
                                                                        const std::string& path,
                                                                        boost::system::error_code& error)
{
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<Listener>> listeners;
    const std::lock_guard hold(mutex);
    if (std::shared_ptr<Listener> shared = listeners[path].lock())
        return shared;
    std::string reason;
    if (!platform::ensurePrivateFolder(folder, reason))
    {
        warn(reason);
        error = boost::system::errc::make_error_code(boost::system::errc::permission_denied);
        return nullptr;
    }
    auto made = std::make_shared<Listener>();
    if (!made->lock.lock(path + ".lock", true))
    {
        error = boost::system::errc::make_error_code(boost::system::errc::address_in_use);
        return nullptr;
    }
    made->fd = PipeSecurityAttributes::bindPrivateSocket(path, error);
    if (made->fd < 0)
        return nullptr;
    made->path = path;
    listeners[path] = made;
    return made;
}

struct PipeAcceptor::PendingAccept
{
    PendingAccept(asio::io_context& context, int listenFd) : wait(context, ::dup(listenFd)) {}

    asio::posix::stream_descriptor wait;
    Stream* stream = nullptr;
    Handler handler;
    std::uint32_t generation = 0;
};

std::string PipeSecurityAttributes::folder()
{
    return ulvo::toUtf8(ulvo::ShutdownChecker::defaultLockFolder());
}

int PipeSecurityAttributes::bindPrivateSocket(const std::string& path, boost::system::error_code& error)
{
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path)
    {
        error = boost::system::errc::make_error_code(boost::system::errc::filename_too_long);
        return -1;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        error = lastError();
        return -1;
    }
    // We hold the lock, so a socket left at the path is a dead program's.
    ::unlink(path.c_str());
    const mode_t previous = ::umask(077);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::umask(previous);
    if (bound != 0 || ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, SOMAXCONN) != 0)
        error = lastError();
    else if (!isPrivateSocket(path))
        error = boost::system::errc::make_error_code(boost::system::errc::permission_denied);
    else
        return fd;
    ::close(fd);
    ::unlink(path.c_str());
    return -1;
}

bool PipeSecurityAttributes::admitPeer(int fd)
{
    unsigned uid = 0;
    const UidReader& reader = uidReaderOverride();
    const bool known = reader ? reader(fd, uid) : platform::peerUid(fd, uid);
    if (known && uid == ::geteuid())
        return true;
    warn("ChannelDataServer: refused peer uid " + (known ? std::to_string(uid) : std::string("unknown")));
    return false;
}

void PipeSecurityAttributes::setPeerUidReaderForTest(UidReader reader)
{
    uidReaderOverride() = std::move(reader);
}

PipeAcceptor::PipeAcceptor(asio::io_context& context) : m_context(context) {}

PipeAcceptor::~PipeAcceptor()
{
    close();
}

boost::system::error_code PipeAcceptor::open(const std::string& baseName)
{
    ++m_generation;
    m_pending.reset();
    m_listener.reset();
    const std::string folder = PipeSecurityAttributes::folder();
    m_fullName = folder + "/" + baseName;
    boost::system::error_code error;
    m_listener = Listener::acquire(folder, m_fullName, error);
    return error;
}

void PipeAcceptor::asyncAccept(Stream& stream, Handler handler)
{
    if (!m_listener)
        throw boost::system::system_error(asio::error::bad_descriptor, "assign");
    if (stream.is_open())
        throw boost::system::system_error(asio::error::already_open, "assign");
    auto pending = std::make_shared<PendingAccept>(m_context, m_listener->fd);
    pending->stream = &stream;
    pending->handler = std::move(handler);
    m_pending = pending;
    asio::post(m_context,
               [this, weak = std::weak_ptr<PendingAccept>(pending)]
               {
                   // A close drops the accept, and with it the acceptor's last hold on it.
                   if (std::shared_ptr<PendingAccept> started = weak.lock())
                       startAccept(started);
               });
}

void PipeAcceptor::close()
{
    ++m_generation;
    m_pending.reset();
    m_listener.reset();
}

void PipeAcceptor::startAccept(const std::shared_ptr<PendingAccept>& pending)
{
    pending->generation = m_generation.load();
    tryAccept(pending);
}

void PipeAcceptor::tryAccept(const std::shared_ptr<PendingAccept>& pending)
{
    for (;;)
    {
        const int fd = ::accept4(m_listener->fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0)
        {
            if (!PipeSecurityAttributes::admitPeer(fd))
            {
                ::close(fd);
                continue;
            }
            boost::system::error_code error;
            pending->stream->assign(asio::local::stream_protocol(), fd, error);
            if (error)
                ::close(fd);
            complete(pending, error);
            return;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
        {
            complete(pending, lastError());
            return;
        }
        // Another server of this process may take the client first: then wait again.
        pending->wait.async_wait(
            asio::posix::descriptor_base::wait_read,
            [this, weak = std::weak_ptr<PendingAccept>(pending)](const boost::system::error_code& error)
            {
                std::shared_ptr<PendingAccept> waiting = weak.lock();
                if (!waiting)
                    return;
                if (error)
                    complete(waiting, error);
                else
                    tryAccept(waiting);
            });
        return;
    }
}

void PipeAcceptor::complete(const std::shared_ptr<PendingAccept>& pending,
                            const boost::system::error_code& error)
{
    if (m_pending != pending)
        return;
    // The next acceptor opened from the handler finds the listener still there, with its queue.
    const std::shared_ptr<Listener> keep = m_listener;
    Handler handler = std::move(pending->handler);
    m_pending.reset();
    if (pending->generation == m_generation.load())
        handler(error);
}

} // namespace ryn
