#pragma once
// Frames on one connected client of a live data socket: a 6-byte header (type u16, body length
// u32, little-endian) and the body. Sent bodies are a text and its NUL; received frames go to a
// handler. A client keeps at most one message being written and one waiting.
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/system/error_code.hpp>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ryn
{

struct Message
{
    class Handler
    {
    public:
        virtual ~Handler() = default;
        virtual void handleMessage(const Message& message) = 0;
    };

    std::uint16_t type = 0;
    std::uint32_t bodyLength = 0;
    std::vector<std::uint8_t> body;
};

class MessageStream
{
public:
    using Socket = boost::asio::local::stream_protocol::socket;
    // Called when the stream fails: the owner closes the connection.
    using FailureHandler = std::function<void()>;

    static constexpr std::size_t kHeaderSize = 6;
    // A client frame above this closes that client.
    static constexpr std::uint32_t kMaxClientBody = 65536;

    MessageStream(Socket& socket, Message::Handler& handler, FailureHandler onFailure);
    MessageStream(const MessageStream&) = delete;
    MessageStream& operator=(const MessageStream&) = delete;

    void readHeader();
    void send(std::string_view text, std::function<void()> completion = {});

    bool stopped() const { return m_stopped; }
    void markStopped() { m_stopped = true; }
    // True while a message waits behind the one being written.
    bool hasWaiting() const { return !m_queue.empty(); }

private:
    struct Outgoing
    {
        std::vector<std::vector<char>> chunks;
        std::function<void()> completion;
    };

    void onHeader(const boost::system::error_code& error, std::size_t count);
    void onBody(const boost::system::error_code& error, std::size_t count);
    void startWrite();
    void onWritten(const boost::system::error_code& error);
    void fail(const char* what, const boost::system::error_code& error);

    Socket& m_socket;
    Message::Handler& m_handler;
    FailureHandler m_onFailure;
    std::array<std::uint8_t, kHeaderSize> m_header{};
    std::vector<std::uint8_t> m_body;
    Outgoing m_writing;
    bool m_writeInProgress = false;
    std::deque<Outgoing> m_queue;
    std::uint16_t m_readType = 0;
    std::uint32_t m_readLength = 0;
    bool m_stopped = false;
    // Completions that arrive after the stream is gone must not touch it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace ryn
