#include "devices/hidraw_system.h"

#include "devices/hid_report_descriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <unistd.h>

namespace platform::devices
{

namespace
{

// hidraw keeps this many reports per reader before it drops the oldest.
constexpr std::size_t kHidrawFlushLimit = 64;

std::string readHidFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string withoutLineEnd(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// The value of "KEY=value" in a uevent file.
std::optional<std::string> ueventValue(const std::string& uevent, const std::string& key)
{
    std::size_t at = 0;
    while (at < uevent.size())
    {
        const std::size_t end = std::min(uevent.find('\n', at), uevent.size());
        if (uevent.compare(at, key.size() + 1, key + "=") == 0)
            return uevent.substr(at + key.size() + 1, end - at - key.size() - 1);
        at = end + 1;
    }
    return std::nullopt;
}

// "0003:00001B5E:00000006": bus, vendor, product in hexadecimal.
bool parseHidId(const std::string& text, HidInfo& info)
{
    unsigned bus = 0;
    unsigned vendor = 0;
    unsigned product = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%x:%x:%x%c", &bus, &vendor, &product, &tail) != 3 || vendor > 0xFFFF ||
        product > 0xFFFF)
        return false;
    info.vendorId = static_cast<std::uint16_t>(vendor);
    info.productId = static_cast<std::uint16_t>(product);
    return true;
}

// The USB product string: from the nearest USB device above the HID device, else the HID name.
std::string hidProductText(const std::filesystem::path& hidFolder, const std::filesystem::path& sysRoot,
                           const std::string& hidName)
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::canonical(hidFolder, error);
    const std::filesystem::path root = std::filesystem::canonical(sysRoot, error);
    while (!error && !folder.empty() && folder != root && folder != folder.parent_path())
    {
        if (std::filesystem::exists(folder / "idVendor") && std::filesystem::exists(folder / "product"))
            return withoutLineEnd(readHidFile(folder / "product"));
        folder = folder.parent_path();
    }
    return hidName;
}

class HidrawChannel : public HidChannel
{
public:
    HidrawChannel(int descriptor, bool numbered) : m_descriptor(descriptor), m_numbered(numbered) {}
    ~HidrawChannel() override { ::close(m_descriptor); }
    HidrawChannel(const HidrawChannel&) = delete;
    HidrawChannel& operator=(const HidrawChannel&) = delete;

    HidIo readReport(std::uint8_t* report, std::size_t length, unsigned timeoutMs) override
    {
        if (length == 0)
            return HidIo::Failed;
        const HidIo ready = waitFor(POLLIN, timeoutMs);
        if (ready != HidIo::Done)
            return ready;
        std::fill(report, report + length, 0);
        // An unnumbered device sends data only; its report id 0 goes in front.
        const std::size_t skip = m_numbered ? 0 : 1;
        const ssize_t got = ::read(m_descriptor, report + skip, length - skip);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return HidIo::TimedOut;
        // Nothing read where a report was signalled: the device is gone.
        return got <= 0 ? HidIo::Failed : HidIo::Done;
    }

    HidIo writeReport(const std::uint8_t* report, std::size_t length, unsigned timeoutMs) override
    {
        const HidIo ready = waitFor(POLLOUT, timeoutMs);
        if (ready != HidIo::Done)
            return ready;
        const ssize_t sent = ::write(m_descriptor, report, length);
        if (sent < 0 && (errno == EAGAIN || errno == EINTR))
            return HidIo::TimedOut;
        return sent < 0 || std::size_t(sent) != length ? HidIo::Failed : HidIo::Done;
    }

    bool flush() override
    {
        std::uint8_t drop[4096];
        for (std::size_t i = 0; i < kHidrawFlushLimit; ++i)
        {
            if (::read(m_descriptor, drop, sizeof drop) < 0)
                return errno == EAGAIN;
        }
        return true;
    }

private:
    HidIo waitFor(short events, unsigned timeoutMs)
    {
        pollfd entry{m_descriptor, events, 0};
        int ready = 0;
        do
            ready = ::poll(&entry, 1, static_cast<int>(std::min(timeoutMs, 0x7FFFFFFFu)));
        while (ready < 0 && errno == EINTR);
        if (ready < 0)
            return HidIo::Failed;
        if (ready == 0)
            return HidIo::TimedOut;
        // An unplugged device reports a hang-up; what it queued before stays readable.
        return (entry.revents & events) ? HidIo::Done : HidIo::Failed;
    }

    int m_descriptor;
    bool m_numbered;
};

class HidrawSystem : public HidSystem
{
public:
    HidrawSystem(std::string sysRoot, std::string devRoot)
        : m_sysRoot(std::move(sysRoot)), m_devRoot(std::move(devRoot))
    {
    }

    std::vector<std::string> interfacePaths() override
    {
        std::vector<std::pair<long, std::string>> numbered;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(classFolder(), error))
        {
            const std::string name = entry.path().filename().string();
            if (name.rfind("hidraw", 0) != 0 || name.size() == 6)
                continue;
            char* end = nullptr;
            const long number = std::strtol(name.c_str() + 6, &end, 10);
            if (*end == '\0')
                numbered.emplace_back(number, (std::filesystem::path(m_devRoot) / name).string());
        }
        std::sort(numbered.begin(), numbered.end());
        std::vector<std::string> result;
        for (auto& entry : numbered)
            result.push_back(std::move(entry.second));
        return result;
    }

    std::optional<HidInfo> info(const std::string& path) override
    {
        // Paths come back from stored port descriptors: only nodes in the device folder are ours.
        const std::filesystem::path node(path);
        if (node.parent_path() != std::filesystem::path(m_devRoot) ||
            node.filename().string().rfind("hidraw", 0) != 0)
            return std::nullopt;
        const std::filesystem::path device = classFolder() / node.filename() / "device";
        const std::string uevent = readHidFile(device / "uevent");
        const std::optional<std::string> id = ueventValue(uevent, "HID_ID");
        HidInfo info;
        if (!id || !parseHidId(*id, info))
            return std::nullopt;
        const std::string descriptor = readHidFile(device / "report_descriptor");
        const HidReportLengths lengths =
            parseHidReportLengths(std::vector<std::uint8_t>(descriptor.begin(), descriptor.end()));
        info.inputReportLength = lengths.input;
        info.outputReportLength = lengths.output;
        info.numberedReports = lengths.numbered;
        info.serialNumber = ueventValue(uevent, "HID_UNIQ").value_or("");
        info.product = hidProductText(device, m_sysRoot, ueventValue(uevent, "HID_NAME").value_or(""));
        return info;
    }

    std::unique_ptr<HidChannel> open(const std::string& path) override
    {
        const std::optional<HidInfo> described = info(path);
        if (!described)
            return nullptr;
        const int descriptor = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            return nullptr;
        return makeHidrawChannel(descriptor, described->numberedReports);
    }

    bool exists(const std::string& path) override { return ::access(path.c_str(), F_OK) == 0; }

private:
    std::filesystem::path classFolder() const { return std::filesystem::path(m_sysRoot) / "class/hidraw"; }

    std::string m_sysRoot;
    std::string m_devRoot;
};

} // namespace

std::shared_ptr<HidSystem> makeHidrawSystem(const std::string& sysRoot, const std::string& devRoot)
{
    return std::make_shared<HidrawSystem>(sysRoot, devRoot);
}

std::unique_ptr<HidChannel> makeHidrawChannel(int descriptor, bool numberedReports)
{
    return std::make_unique<HidrawChannel>(descriptor, numberedReports);
}

} // namespace platform::devices
