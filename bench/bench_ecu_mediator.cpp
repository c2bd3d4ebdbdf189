// Link status reports reach their owner through the ECU mediator: 10,000 reports made on an
// engine thread, each forwarded by the owner's slot to the GUI thread, timed until the GUI thread
// has run the last one; interleaved with the same count of plain message delegates posted from a
// thread to the GUI thread (goal: at most 2 times). The same figures follow over fresh processes,
// median and worst.
#include "bench_measured.h"
#include "mediator_basicecumediator.h"

#include "ulvocom_comms.h"

#include "ulvo_messagedelegate.h"
#include "ulvo_messagedelegateserver.h"

#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>
#include <string>
#include <thread>

namespace
{

constexpr int kReports = 10000;
constexpr std::uint32_t kConnected = ulvocom::commsstatus::kOpen | ulvocom::commsstatus::kReady;

// The owner's side: a window would repaint its status line; this one counts on the GUI thread.
struct Owner : ulvo::GuardedObject
{
    void post(std::uint32_t status)
    {
        const ulvo::GuardedPtr<Owner> self(this);
        ulvo::MessageDelegateServer::instance().post(new ulvo::MessageDelegate0(
            [self, status]
            {
                if (Owner* owner = self.get())
                {
                    owner->lastStatus = status;
                    ++owner->heard;
                }
            }));
    }

    int heard = 0;
    std::uint32_t lastStatus = 0;
};

class StatusBench
{
public:
    StatusBench()
    {
        m_mediator->statusSignal.connect(&m_owner, [this](std::uint32_t status) { m_owner.post(status); });
    }

    void mediatorPass()
    {
        run([this] { m_mediator->statusChanged(kConnected); });
    }
    void plainPass()
    {
        run([this] { m_owner.post(kConnected); });
    }
    std::uint32_t lastStatus() const { return m_owner.lastStatus; }

private:
    // The reports come from a thread of their own; the wait ends when the GUI thread ran the last.
    template<class Report>
    void run(Report report)
    {
        m_owner.heard = 0;
        std::thread engine(
            [&]
            {
                for (int i = 0; i < kReports; ++i)
                    report();
            });
        while (m_owner.heard < kReports)
            wxAppConsole::GetInstance()->ProcessPendingEvents();
        engine.join();
    }

    ulvo::RefCountedGuardedPtr<ryn::BasicEcuMediator> m_mediator{new ryn::BasicEcuMediator};
    Owner m_owner;
};

void measure(bool fresh)
{
    StatusBench bench;
    const auto pair = ryn::bench::interleavedPasses([&] { bench.mediatorPass(); }, [&] { bench.plainPass(); },
                                                    21, 1e9 / kReports);
    const ryn::bench::PairMedians medians = ryn::bench::pairMedians(pair);
    if (!fresh)
        std::printf("10,000 status reports: mediator %.0f ns/report wall, %.0f CPU; plain posting %.0f wall, "
                    "%.0f CPU; ratio %.2f wall, %.2f CPU (goal <= 2); last status %u\n",
                    medians.oursWall, medians.oursCpu, medians.referenceWall, medians.referenceCpu,
                    medians.ratioWall(), medians.ratioCpu(), unsigned(bench.lastStatus()));
    ryn::bench::freshPairFigures(fresh, {"mediator", "plain", "ratio", "_ns"}, medians);
}

} // namespace

int main(int argc, char** argv)
{
    if (!wxInitialize())
        return 1;
    return ryn::bench::measureHereAndFresh(
        argc, argv, "status reports through the mediator against plain posting (wall and CPU)", measure);
}
