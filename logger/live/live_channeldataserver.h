#pragma once
// Serves the values at the cursor of a project's main log to other programs of the same user:
// each cursor move becomes one text message to every connected client. Everything runs on the
// GUI thread; the socket work is polled from the animation timer, never run on a thread.
#include "live_messagestream.h"
#include "live_pipeacceptor.h"

#include "log_cursordata.h"
#include "log_laps.h"
#include "log_timevalue.h"

#include "ulvo_guarded.h"

#include <boost/asio/io_context.hpp>

#include <memory>
#include <string>
#include <vector>

class AppProject;

namespace ryn
{
class LogFile;
}

namespace ulvo::gui::wx
{
class AnimTimer;
}

class ChannelDataServer : public ulvo::GuardedObject, public ryn::Message::Handler
{
public:
    static constexpr const char* kPipeName = "UlvoRynChannelDataServer";
    static constexpr int kPollRate = 100;

    explicit ChannelDataServer(AppProject& project);
    ~ChannelDataServer() override;
    ChannelDataServer(const ChannelDataServer&) = delete;
    ChannelDataServer& operator=(const ChannelDataServer&) = delete;

    // Waits for the next client; throws when the socket cannot be opened.
    void openPipeAcceptor();
    // Sends the cursor values of `logFile` when it is the project's main log file.
    void writeChannelDataMessage(ryn::LogFile* logFile);
    // Sends the main group of `data` to every client ready for it.
    void publish(const ryn::CursorData& data, const ryn::LogDataLapInfo* laps);
    void onTimer();
    // Clients' frames are read and dropped.
    void handleMessage(const ryn::Message&) override {}
    // Final: nothing is sent or accepted afterwards.
    void stop();

    bool stopped() const { return m_stopped; }
    std::size_t clientCount() const { return m_connected.size(); }
    ryn::TimeValue lastCursorTime() const { return m_lastCursorTime; }

private:
    class PipeInstance;

    void onAccept(const boost::system::error_code& error);
    void broadcast();
    template<class F>
    void guarded(F&& work);

    AppProject& m_project;
    boost::asio::io_context m_io{1};
    std::unique_ptr<PipeInstance> m_pending;
    std::vector<std::unique_ptr<PipeInstance>> m_connected;
    std::string m_payload;
    std::unique_ptr<ulvo::gui::wx::AnimTimer> m_timer;
    bool m_stopped = false;
    ryn::TimeValue m_lastCursorTime;
};
