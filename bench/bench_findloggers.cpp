// The logger search over 26 drive roots on a disk file system, 20 raw-USB loggers on the
// in-process bus and 20 Ethernet devices heard on loopback, beside a plain stat of the same
// marker paths and the same device-list calls, interleaved; then over 5 fresh processes.
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "bench_tempfolder.h"
#include "fake_libusb.h"
#include "logger_devicelists.h"
#include "logger_findloggers.h"
#include "sim/sim_udp_ecu.h"

#include "ulvocom_portlist.h"
#include "ulvocom_uethernetlistener.h"

#include "os/drives.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/init.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Builds one fixed scene and times the logger search against bare listing calls on that same
// scene. measure puts the drive roots, the USB bus and the Ethernet listener in place first,
// because findLoggers takes none of them as arguments, and only then runs the two passes in turn.
// plainSearch is the reference pass; its count is kept but not compared, while the search's own
// list must have the expected size. main turns the pass times into ratios of medians, printed as
// bare figures in a fresh process and as a table otherwise.
constexpr int kDrives = 26;
constexpr int kUsbDevices = 20;
constexpr int kEthernetDevices = 20;
constexpr int kRounds = 41;
constexpr const char* kMarkers[] = {"RK99LOG.vmf",  "RK97LOG.vmf", "rk2_info.txt",
                                    "rk3_info.txt", "vorex3.nfo",  "kpd_info.kpi"};

// Every drive holds 24 logs and one or two markers, as loggers leave them.
std::vector<std::string> makeDrives(const std::filesystem::path& folder)
{
    std::vector<std::string> roots;
    for (int d = 0; d < kDrives; ++d)
    {
        const std::filesystem::path root = folder / ("drive" + std::to_string(d));
        std::filesystem::create_directories(root);
        for (int run = 0; run < 24; ++run)
            std::ofstream(root / ("log" + std::to_string(run) + ".bin")) << "run";
        std::ofstream(root / kMarkers[d % 6]) << "KPD Pro\nVersion: 1.2\n";
        // Drives 0, 4, 8 and so on to 24 get a second marker, seven in all, which is the 7 in
        // measure's expected count. The offset of 3 in a list of 6 gives a different name from the
        // first: drive 4 gets entries 4 and 1. An offset of 6 would write the same file twice.
        if (d % 4 == 0)
            std::ofstream(root / kMarkers[(d + 3) % 6]) << "KPD Pro\nVersion: 1.2\n";
        roots.push_back(root.string());
    }
    return roots;
}

void addUsbDevices(ryn::sim::ScopedUsbBus& bus)
{
    // Two products alternate, ten of each: even i gives product id 1 with PX10, odd i gives 30
    // with HV30, so id and name agree.
    for (int i = 0; i < kUsbDevices; ++i)
    {
        auto device = bus->addDevice(0x1B5E, i % 2 ? 30 : 1);
        device->record.manufacturerIndex = 1;
        device->record.productIndex = 2;
        device->record.manufacturer = "Ulvo Ltd.";
        // The index fields above refer to these slots, 1 for the manufacturer and 2 for the
        // product. USB keeps string index 0 for the language list, so names start at 1.
        device->strings[0] = {{4, 3, 0x09, 0x04}, 4};
        device->strings[1] = ryn::sim::FakeUsbString::of(u"Ulvo Ltd.");
        device->strings[2] = ryn::sim::FakeUsbString::of(i % 2 ? u"HV30" : u"PX10");
    }
}

void hearEthernetDevices(ulvocom::UEthernetBroadcastListener& listener)
{
    for (std::uint32_t serial = 1; serial <= kEthernetDevices; ++serial)
        ryn::sim::simSendDatagram(listener.announcementPort(),
                                  ryn::sim::simAnnouncement("ECU", "1.0", serial & 1, serial));
    // Each announcement is sent once and UDP does not promise delivery, so the wait needs a limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (listener.ecus().size() < kEthernetDevices && std::chrono::steady_clock::now() < deadline)
    {
        // No main event loop runs here, so pending events are processed by hand between two looks
        // at the list.
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The loop also ends at the deadline; going on with fewer devices would time a smaller search.
    if (listener.ecus().size() < kEthernetDevices)
        throw std::runtime_error("the Ethernet devices were not heard");
}

std::size_t plainSearch(const std::vector<std::string>& roots, ulvocom::UEthernetBroadcastListener& listener)
{
    std::size_t found = 0;
    std::vector<ulvo::LibUsbDeviceInfo> usb;
    ryn::listPx10Devices(usb);
    found += usb.size();
    ryn::listDisplayLoggerDevices(usb);
    found += usb.size();
    std::vector<ulvo::FtdiDeviceInfo> adapters;
    ryn::listRk1Adapters(adapters);
    found += adapters.size();
    struct stat about;
    // With measure's 26 roots and 6 markers this is 156 stat calls a pass. Each hit adds 1, so 33
    // of them count.
    for (const std::string& root : platform::listDriveRoots())
        for (const char* marker : kMarkers)
            found += ::stat((root + "/" + marker).c_str(), &about) == 0;
    ulvocom::PortList ports;
    ryn::listMz90Ports(ports);
    found += ports.descriptors().size();
    ryn::listEthernetPorts(&listener, ports);
    return found + ports.descriptors().size();
}

ryn::bench::PassPair measure()
{
    const std::filesystem::path folder = ryn::bench::makeDiskFolder("ryn-bench-find");
    const std::vector<std::string> roots = makeDrives(folder);
    platform::setDriveRootsForTest(roots);
    ryn::sim::ScopedUsbBus bus;
    addUsbDevices(bus);
    ulvocom::UEthernetBroadcastListener listener(0);
    ryn::setEthernetListener(&listener);
    hearEthernetDevices(listener);

    // One list serves every pass, so the size check below, 26 + 7 + 20 + 20 = 73, also fails if
    // entries pile up from pass to pass.
    ryn::LoggerFactoryList list;
    std::size_t plain = 0;
    const auto ours = [&]
    {
        ryn::findLoggers(list, false);
        benchmark::DoNotOptimize(list.data());
    };
    const auto reference = [&] { benchmark::DoNotOptimize(plain = plainSearch(roots, listener)); };
    ryn::bench::PassPair pair = ryn::bench::interleavedPasses(ours, reference, kRounds, 1e3);
    // 26 drives with 1 or 2 markers, 20 USB loggers, 20 Ethernet devices.
    if (list.size() != kDrives + 7 + kUsbDevices + kEthernetDevices)
        throw std::runtime_error("the search found " + std::to_string(list.size()) + " loggers");
    // The listener is a local of this function, so its pointer is withdrawn before the return
    // destroys it.
    ryn::setEthernetListener(nullptr);
    platform::setDriveRootsForTest(std::nullopt);
    return pair;
}

} // namespace

int main(int argc, char** argv)
{
    // Waiting for the Ethernet devices goes through wxTheApp, so the toolkit must be up before
    // measure.
    if (!wxInitialize())
        return 2;
    const ryn::bench::PassPair pair = measure();
    // A ratio of two medians, not a median of ratios: 6 ms against 3 ms gives 2.0. The flag
    // selects wall time when false and CPU time when true.
    const double wall = ryn::bench::median(pair.ours, false) / ryn::bench::median(pair.reference, false);
    const double cpu = ryn::bench::median(pair.ours, true) / ryn::bench::median(pair.reference, true);
    // Returning here keeps a fresh process from starting fresh processes of its own.
    if (ryn::bench::isFreshRound(argc, argv))
    {
        ryn::bench::printFreshFigure("find_ratio_wall", wall);
        ryn::bench::printFreshFigure("find_ratio_cpu", cpu);
        return 0;
    }
    std::printf("findLoggers, median of %d interleaved rounds (ms):\n  %-6s %10s %10s %8s %6s\n", kRounds,
                "time", "ours", "plain", "ratio", "goal");
    for (const bool onCpu : {false, true})
        std::printf("  %-6s %10.3f %10.3f %8.3f %6.1f\n", onCpu ? "cpu" : "wall",
                    ryn::bench::median(pair.ours, onCpu), ryn::bench::median(pair.reference, onCpu),
                    onCpu ? cpu : wall, 3.0);
    ryn::bench::printFreshReport("ratios ours / plain", ryn::bench::runFreshProcesses());
    return 0;
}
