#include "live_messagestream.h"

#include "ulvo_logging.h"

#include <boost/asio/error.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <stdexcept>

namespace ryn
{
namespace
{

namespace asio = boost::asio;

void putLittleEndian(char* out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void logError(const std::string& text)
{
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->write(ulvo::logging::Level::Error, text);
}

} // namespace

MessageStream::MessageStream(Socket& socket, Message::Handler& handler, FailureHandler onFailure)
    : m_socket(socket), m_handler(handler), m_onFailure(std::move(onFailure))
{
}

void MessageStream::readHeader()
{
    if (m_stopped)
        return;
    asio::async_read(m_socket, asio::buffer(m_header), asio::transfer_exactly(kHeaderSize),
                     [this, alive = std::weak_ptr<bool>(m_alive)](const boost::system::error_code& error,
                                                                  std::size_t count)
                     {
                         if (alive.lock())
                             onHeader(error, count);
                     });
}

void MessageStream::onHeader(const boost::system::error_code& error, std::size_t count)
{
    if (error)
        return fail("Host IO read error:", error);
    if (count != kHeaderSize)
        throw std::logic_error("Header read incorrect length");
    m_readType = static_cast<std::uint16_t>(m_header[0] | m_header[1] << 8);
    m_readLength = static_cast<std::uint32_t>(m_header[2]) | static_cast<std::uint32_t>(m_header[3]) << 8 |
                   static_cast<std::uint32_t>(m_header[4]) << 16 |
                   static_cast<std::uint32_t>(m_header[5]) << 24;
    if (m_readLength == 0)
    {
        m_handler.handleMessage(Message{m_readType, 0, {}});
        return readHeader();
    }
    // The length comes from the client: nothing large is allocated for it.
    if (m_readLength > kMaxClientBody)
    {
        if (ulvo::logging::Logger* log = ulvo::logging::logger())
            log->write(ulvo::logging::Level::Warning,
                       "Client frame too large: " + std::to_string(m_readLength));
        m_stopped = true;
        return m_onFailure();
    }
    m_body.resize(m_readLength);
    if (m_stopped)
        return;
    asio::async_read(m_socket, asio::buffer(m_body), asio::transfer_exactly(m_readLength),
                     [this, alive = std::weak_ptr<bool>(m_alive)](const boost::system::error_code& error,
                                                                  std::size_t count)
                     {
                         if (alive.lock())
                             onBody(error, count);
                     });
}

void MessageStream::onBody(const boost::system::error_code& error, std::size_t count)
{
    if (error)
        return fail("Host IO read error:", error);
    if (count != m_readLength)
        throw std::logic_error("Body read incorrect length");
    m_handler.handleMessage(Message{m_readType, m_readLength, m_body});
    readHeader();
}

void MessageStream::send(std::string_view text, std::function<void()> completion)
{
    if (m_queue.empty() || m_queue.back().completion)
        m_queue.emplace_back();
    Outgoing& message = m_queue.back();
    if (completion)
        message.completion = std::move(completion);
    std::vector<char> header(kHeaderSize);
    const std::uint32_t length = static_cast<std::uint32_t>(text.size() + 1);
    putLittleEndian(header.data(), 0, 2);
    putLittleEndian(header.data() + 2, length, 4);
    message.chunks.push_back(std::move(header));
    std::vector<char> body(text.begin(), text.end());
    body.push_back('\0');
    message.chunks.push_back(std::move(body));
    if (!m_writeInProgress && !m_stopped)
        startWrite();
}

void MessageStream::startWrite()
{
    m_writing = std::move(m_queue.front());
    m_queue.pop_front();
    m_writeInProgress = true;
    std::vector<asio::const_buffer> buffers;
    buffers.reserve(m_writing.chunks.size());
    for (const std::vector<char>& chunk : m_writing.chunks)
        buffers.emplace_back(asio::buffer(chunk));
    asio::async_write(
        m_socket, buffers,
        [this, alive = std::weak_ptr<bool>(m_alive)](const boost::system::error_code& error, std::size_t)
        {
            if (alive.lock())
                onWritten(error);
        });
}

void MessageStream::onWritten(const boost::system::error_code& error)
{
    m_writeInProgress = false;
    if (error)
        return fail("Host IO write error:", error);
    if (m_writing.completion)
        m_writing.completion();
    m_writing = {};
    if (!m_queue.empty() && !m_stopped)
        startWrite();
}

void MessageStream::fail(const char* what, const boost::system::error_code& error)
{
    if (error != asio::error::operation_aborted)
        logError(what + error.message());
    m_stopped = true;
    m_onFailure();
}

} // namespace ryn
