/*
 * Publishes the channel values at the main log file's cursor to clients connected through a pipe.
 * A cursor change builds one shared payload, which is then offered to the connected clients in
 * turn. Accepting and other socket completions run when the timer polls m_io, so openPipeAcceptor
 * must be called once to begin. One pending instance waits for the next client and joins the
 * connected list when it arrives. An exception caught during polling or sending stops the server
 * for good, as m_stopped is not reset here.
 */
#include "live_channeldataserver.h"

#include "live_payload.h"

#include "project_appproject.h"

#include "log_file.h"

#include "ulvo_animtimer.h"
#include "ulvo_logging.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace
{

void logError(const std::string& text)
{
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->write(ulvo::logging::Level::Error, text);
}

} // namespace

// One client's end of the socket: waiting for its client, then carrying its messages.
class ChannelDataServer::PipeInstance
{
public:
    explicit PipeInstance(boost::asio::io_context& io) : m_socket(io), m_acceptor(io) {}
    ~PipeInstance() { close(); }
    PipeInstance(const PipeInstance&) = delete;
    PipeInstance& operator=(const PipeInstance&) = delete;

    boost::system::error_code open() { return m_acceptor.open(m_name); }
    void asyncAccept(ryn::PipeAcceptor::Handler handler)
    {
        m_acceptor.asyncAccept(m_socket, std::move(handler));
    }
    void startStream(ryn::Message::Handler& handler)
    {
        m_stream = std::make_unique<ryn::MessageStream>(m_socket, handler, [this] { closeHandle(); });
        m_stream->readHeader();
    }
    ryn::MessageStream* stream() const { return m_stream.get(); }

    void close()
    {
        try
        {
            if (m_stream && !m_stream->stopped())
            {
                // Marked before the cancel, so that handlers completed by it find the stream
                // already stopped.
                m_stream->markStopped();
                boost::system::error_code ignored;
                m_socket.cancel(ignored);
            }
            closeHandle();
        }
        catch (const std::exception& e)
        {
            // The destructor calls close, and an exception leaving a destructor would end the
            // program, so it is logged instead.
            logError(std::string("ChannelDataServer::PipeInstance finalization exception: ") + e.what());
        }
    }

private:
    void closeHandle()
    {
        m_acceptor.close();
        boost::system::error_code ignored;
        if (m_socket.is_open())
            m_socket.close(ignored);
    }

    ryn::PipeAcceptor::Stream m_socket;
    ryn::PipeAcceptor m_acceptor;
    std::string m_name = kPipeName;
    // Declared last and so destroyed first, while the socket it was built on still exists.
    std::unique_ptr<ryn::MessageStream> m_stream;
};

ChannelDataServer::ChannelDataServer(AppProject& project) : m_project(project)
{
    project.cursorDataChanged.connect(this,
                                      [this](ryn::LogFile* logFile) { writeChannelDataMessage(logFile); });
}

ChannelDataServer::~ChannelDataServer()
{
    stop();
    if (m_timer)
        m_timer->tick.disconnectReceiver(this);
}

void ChannelDataServer::openPipeAcceptor()
{
    if (m_stopped)
        return;
    m_pending = std::make_unique<PipeInstance>(m_io);
    if (const boost::system::error_code error = m_pending->open())
        throw std::runtime_error("Failed to open pipe acceptor: " + error.message());
    m_pending->asyncAccept([this](const boost::system::error_code& error) { onAccept(error); });
    if (!m_timer)
    {
        m_timer = std::make_unique<ulvo::gui::wx::AnimTimer>(kPollRate);
        m_timer->tick.connect(this, [this] { onTimer(); });
    }
}

void ChannelDataServer::onAccept(const boost::system::error_code& error)
{
    // Thrown out of poll_one into guarded, which logs it and stops the server.
    if (error)
        throw std::runtime_error("Pipe accept failure: " + error.message());
    m_pending->startStream(*this);
    // The move empties m_pending before openPipeAcceptor fills it with the next instance.
    m_connected.push_back(std::move(m_pending));
    openPipeAcceptor();
}

template<class F>
void ChannelDataServer::guarded(F&& work)
{
    try
    {
        work();
    }
    catch (const std::exception& e)
    {
        logError(ulvo::toUtf8(ulvo::translate(L"ChannelDataServer exception: %0").arg(e.what())));
        stop();
    }
}

void ChannelDataServer::onTimer()
{
    if (m_stopped)
    {
        if (m_timer)
            m_timer->tick.disconnectReceiver(this);
        return;
    }
    guarded(
        [this]
        {
            // A bounded share of the frame, so the GUI never waits on the clients.
            const auto start = std::chrono::steady_clock::now();
            // poll_one does not block, and the clock is read after each handler: with handlers of
            // 200 microseconds, three run before the limit of 500 is passed.
            while (m_io.poll_one() != 0 &&
                   std::chrono::steady_clock::now() - start < std::chrono::microseconds(500))
            {
            }
        });
}

void ChannelDataServer::writeChannelDataMessage(ryn::LogFile* logFile)
{
    if (m_stopped || m_connected.empty())
        return;
    if (!logFile || logFile != m_project.getMainLogFile())
        return;
    publish(logFile->cursorData(), logFile->lapInfo().get());
}

void ChannelDataServer::publish(const ryn::CursorData& data, const ryn::LogDataLapInfo* laps)
{
    if (m_stopped || m_connected.empty())
        return;
    const auto group = std::find_if(data.records.begin(), data.records.end(),
                                    [](const ryn::CursorRecord& record) { return record.activeIndex == 0; });
    if (group == data.records.end())
        return;
    // The lap test spans from the last published cursor time to this one, so the time is updated
    // only after it.
    const bool lapStarted = ryn::lapStartedBetween(laps, m_lastCursorTime, data.time);
    m_lastCursorTime = data.time;
    ryn::writeChannelDataPayload(m_payload, *group, lapStarted);
    guarded([this] { broadcast(); });
}

void ChannelDataServer::broadcast()
{
    for (std::unique_ptr<PipeInstance>& instance : m_connected)
    {
        ryn::MessageStream* stream = instance->stream();
        if (!stream)
            continue;
        if (stream->stopped())
            instance.reset();
        else if (!stream->hasWaiting())
            stream->send(m_payload);
    }
    std::erase(m_connected, nullptr);
}

// May run more than once, from guarded and again from the destructor; the second call finds
// nothing left to close.
void ChannelDataServer::stop()
{
    m_stopped = true;
    m_io.stop();
    m_pending.reset();
    for (std::unique_ptr<PipeInstance>& instance : m_connected)
        instance->close();
    m_connected.clear();
}
