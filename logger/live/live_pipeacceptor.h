#pragma once
// Waits for the next client of a live data socket. The socket is a Unix domain socket in the
// user's private runtime folder; every server of this process shares its listening end, a lock
// file beside it keeps other running programs off it, and only peers of this user are handed on.
#include <boost/asio/io_context.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/system/error_code.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ryn
{

// The folder, socket mode and peer rules that keep the socket to its user.
class PipeSecurityAttributes
{
public:
    using UidReader = std::function<bool(int fd, unsigned& uid)>;

    // The runtime folder the sockets live in.
    static std::string folder();
    // Binds a listening socket at `path` readable and writable by this user only; -1 with the
    // error set otherwise, never a socket open to others.
    static int bindPrivateSocket(const std::string& path, boost::system::error_code& error);
    // A peer of another user is refused with a warning in the program log.
    static bool admitPeer(int fd);
    // Replaces the peer credential reader for the process; an empty reader restores the real one.
    static void setPeerUidReaderForTest(UidReader reader);
};

class PipeAcceptor
{
public:
    using Stream = boost::asio::local::stream_protocol::socket;
    using Handler = std::function<void(const boost::system::error_code&)>;

    explicit PipeAcceptor(boost::asio::io_context& context);
    virtual ~PipeAcceptor();
    PipeAcceptor(const PipeAcceptor&) = delete;
    PipeAcceptor& operator=(const PipeAcceptor&) = delete;

    // Makes the socket of `baseName` ready for a client. "Address already in use" when another
    // program holds it.
    boost::system::error_code open(const std::string& baseName);
    // Connects the next admitted client to `stream` and then calls `handler`, from a poll of the
    // context. Throws "assign" when the acceptor is not open or the stream already is.
    void asyncAccept(Stream& stream, Handler handler);
    // An accept waiting or not yet started never reaches its handler.
    void close();

    const std::string& fullName() const { return m_fullName; }

private:
    struct Listener;
    struct PendingAccept;

    void startAccept(const std::shared_ptr<PendingAccept>& pending);
    void tryAccept(const std::shared_ptr<PendingAccept>& pending);
    void complete(const std::shared_ptr<PendingAccept>& pending, const boost::system::error_code& error);

    std::string m_fullName;
    boost::asio::io_context& m_context;
    std::shared_ptr<Listener> m_listener;
    std::atomic<std::uint32_t> m_generation{0};
    std::shared_ptr<PendingAccept> m_pending;
};

} // namespace ryn
