// What a cursor move costs the GUI thread when other programs read the live channel data: a
// 1,000-channel update built and sent to 8 connected clients, against "%f" of the same 1,000
// values and a plain send of the same bytes to 8 sockets of the same kind, taken in turn. Then
// one second of polls (100 ticks) with 8 idle clients, against a 16 ms frame. The same figures
// follow over fresh processes, median and worst.
#include "bench_freshprocesses.h"
#include "bench_measured.h"
#include "bench_tempfolder.h"

#include "live_channeldataserver.h"
#include "live_payload.h"

#include "project_appproject.h"

#include <wx/app.h>
#include <wx/init.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{

// Builds a live data server with connected socket clients in one process and times its update and
// idle timer ticks on the calling thread. LiveBench holds both sides of the comparison, which
// share the cursors, the turn counter and the payload size that measure() fills in before the
// first timed pass. Clients are drained in the pass that wrote to them, so no pass begins with
// bytes left over from the one before. main() measures once in its own process, then prints the
// report over fresh ones, whose rounds start the toolkit for themselves.
constexpr int kChannels = 1000;
constexpr int kClients = 8;

// The time shifts the values, so that successive cursors differ: channel 1 is 43.25 at time 1000
// (1000 % 7 is 6), 42.25 at 2000 and 41.25 at 3000.
ryn::CursorData wideCursor(std::int64_t time)
{
    ryn::CursorData data;
    data.time = ryn::TimeValue(time);
    ryn::CursorRecord group;
    for (int i = 0; i < kChannels; ++i)
    {
        ryn::CursorChannelValue channel;
        channel.name = ulvo::fromUtf8(("Channel " + std::to_string(i)).c_str());
        channel.value = ulvocom::Var::fromDouble(i * 37.25 + time % 7);
        group.values.push_back(channel);
    }
    data.records.push_back(group);
    return data;
}

int connectTo(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    // A failed socket() ends here too, since connect on -1 fails. A path longer than sun_path is
    // cut by snprintf and then names another socket.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        std::abort();
    return fd;
}

// Reads until the socket is empty or closed and throws the bytes away. MSG_DONTWAIT is needed
// because the reference readers are blocking sockets, on which the last recv would otherwise wait
// forever.
void drain(int fd)
{
    static std::array<char, 1 << 16> sink;
    while (::recv(fd, sink.data(), sink.size(), MSG_DONTWAIT) > 0)
    {
    }
}

struct LiveBench
{
    LiveBench()
    {
        ::setenv("XDG_RUNTIME_DIR", ryn::bench::makeTempFolder("ryn-bench-live").c_str(), 1);
        // The acceptor has to be open before connectTo, which aborts the process when nobody
        // listens at the path.
        server.openPipeAcceptor();
        const std::string path = ryn::PipeSecurityAttributes::folder() + "/" + ChannelDataServer::kPipeName;
        for (int i = 0; i < kClients; ++i)
        {
            clients.push_back(connectTo(path));
            int pair[2];
            if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
                std::abort();
            referenceSenders.push_back(pair[0]);
            referenceReaders.push_back(pair[1]);
        }
        // A connect to a Unix socket can succeed before the server has accepted it, so the timer
        // is run until all 8 clients are counted; otherwise the first passes would write to fewer.
        while (server.clientCount() < kClients)
            server.onTimer();
        payloadSize = 0;
    }

    // The user's wait: the payload built and every client's write done.
    void ours()
    {
        // The turn is raised before use and shared with reference(): the passes take cursors 1, 2,
        // 0, 1 and so on, whichever side runs, so two passes in a row never use the same one.
        server.publish(cursors[++turn % cursors.size()], nullptr);
        server.onTimer();
        for (int fd : clients)
            drain(fd);
    }

    void reference()
    {
        const ryn::CursorData& data = cursors[++turn % cursors.size()];
        text.clear();
        char number[64];
        for (const ryn::CursorChannelValue& channel : data.records[0].values)
        {
            // The numbers are joined without separators; the longest, such as 37217.750000, has 12
            // characters and fits the buffer easily.
            const int n = std::snprintf(number, sizeof number, "%f", channel.value.toDouble());
            text.append(number, static_cast<std::size_t>(n));
        }
        // Pads with spaces up to the server's byte count and never cuts, as the larger size wins.
        // While payloadSize is 0 the text goes out at its own length.
        text.resize(std::max(text.size(), payloadSize), ' ');
        // These sockets block and their readers are drained only after the last send, on this same
        // thread, so the text must fit into a socket's buffer or the send would never return.
        for (int fd : referenceSenders)
            if (::send(fd, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size()))
                std::abort();
        for (int fd : referenceReaders)
            drain(fd);
    }

    AppProject project;
    ChannelDataServer server{project};
    std::vector<int> clients;
    std::vector<int> referenceSenders;
    std::vector<int> referenceReaders;
    std::vector<ryn::CursorData> cursors{wideCursor(1000), wideCursor(2000), wideCursor(3000)};
    std::size_t payloadSize = 0;
    std::size_t turn = 0;
    std::string text;
};

void measure(bool fresh)
{
    LiveBench bench;
    // The same bytes: the reference sends as many as our frames carry.
    std::string payload;
    // Only the size of this payload is used, taken from cursor 0; the server builds its own in
    // each pass.
    ryn::writeChannelDataPayload(payload, bench.cursors[0].records[0], false);
    bench.payloadSize = payload.size() + 7;
    const auto pair =
        ryn::bench::interleavedPasses([&] { bench.ours(); }, [&] { bench.reference(); }, 200, 1e6);
    const ryn::bench::PairMedians medians = ryn::bench::pairMedians(pair);
    // The second side is empty, because a poll has no counterpart; only the medians of the first
    // are read.
    const auto polls = ryn::bench::interleavedPasses(
        [&]
        {
            for (int i = 0; i < ChannelDataServer::kPollRate; ++i)
                bench.server.onTimer();
        },
        [] {}, 50, 1e6);
    const double pollWall = ryn::bench::median(polls.ours, false);
    const double pollCpu = ryn::bench::median(polls.ours, true);
    if (!fresh)
    {
        std::printf("update of %d channels to %d clients (%zu bytes): ours %.1f us wall, %.1f us CPU; "
                    "%%f and send %.1f us wall, %.1f us CPU; ratio %.2f wall, %.2f CPU (goal <= 2)\n",
                    kChannels, kClients, payload.size(), medians.oursWall, medians.oursCpu,
                    medians.referenceWall, medians.referenceCpu, medians.ratioWall(), medians.ratioCpu());
        // The times are in microseconds: a 16 ms frame is 16000 us, so dividing by 160 gives
        // percent, and 80 us make 0.5 %.
        std::printf("100 polls with %d idle clients: %.1f us wall, %.1f us CPU, %.3f %% of a 16 ms frame "
                    "(goal <= 1 %%)\n",
                    kClients, pollWall, pollCpu, pollWall / 160.0);
    }
    ryn::bench::freshPairFigures(fresh, {"update_ours", "update_reference", "update_ratio", "_us"}, medians);
    ryn::bench::freshFigure(fresh, "poll_100_ticks_wall_us", pollWall);
    ryn::bench::freshFigure(fresh, "poll_100_ticks_percent_of_frame", pollWall / 160.0);
}

int gArgc = 1;
char* gArgv0 = nullptr;

// The toolkit sees the program name alone, never the benchmark's own arguments. The application
// object must be set before wxEntryStart, which initialises the one it finds. wxEntryStart takes
// the count by reference, hence the variable gArgc.
void startToolkit()
{
    wxApp::SetInstance(new wxApp());
    char* argv[] = {gArgv0, nullptr};
    if (!wxEntryStart(gArgc, argv))
        std::exit(1);
}

void freshRound()
{
    startToolkit();
    measure(true);
}

} // namespace

int main(int argc, char** argv)
{
    // Line buffering lets each line out at once even when stdout is a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    gArgv0 = argv[0];
    // Comes before startToolkit() because freshRound starts the toolkit itself, and a process
    // should do so only once.
    ryn::bench::exitAfterFreshRound(argc, argv, freshRound);
    startToolkit();
    measure(false);
    ryn::bench::printFreshReport("live data updates and polls (wall and CPU)",
                                 ryn::bench::runFreshProcesses());
    std::fflush(stdout);
    std::exit(0);
}
