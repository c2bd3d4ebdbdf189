/*
 * Lists HID interfaces, filters them by vendor and product, and exchanges whole reports with an
 * opened one. HidDeviceFinder steps through a HidDeviceInfoList snapshot and matches on recorded
 * ids; HidDevice then opens a path and takes its report lengths from the same kind of record.
 * Every report transfer uses these full lengths, so callers size their buffers after opening.
 */
#include "ulvo_hiddevice.h"

#include "ulvo_usbids.h"

namespace ulvo
{

namespace
{

// hidraw queues this many input reports per reader, a fixed number of the driver.
constexpr unsigned kHidrawInputBuffers = 64;
constexpr unsigned kHidWriteWaitMs = 100;
// A report needs its id byte and at least one byte of data.
constexpr std::size_t kHidShortestUsableReport = 2;
constexpr int kPotBoxProductId = 6;

// Encodes as UTF-8, the reverse of hidText, so a path from the list gets back to the HID system
// unchanged.
std::string hidPathText(const String& path)
{
    return path.ToStdString(wxConvUTF8);
}

String hidText(const std::string& utf8)
{
    return String::fromCodePage(utf8.data(), utf8.size(), 65001);
}

} // namespace

HidDeviceInfoList::~HidDeviceInfoList() = default;

bool HidDeviceInfoList::refresh()
{
    m_paths = platform::devices::hidSystem()->interfacePaths();
    m_taken = true;
    // An old index could point at a different interface in the new snapshot.
    m_selected = -1;
    return true;
}

bool HidDeviceInfoList::select(int index)
{
    if (!m_taken)
        return false;
    // The test for 0 or more keeps -1 from matching the "nothing selected" value and counting as a
    // success.
    if (index >= 0 && index == m_selected)
        return true;
    if (index < 0 || static_cast<std::size_t>(index) >= m_paths.size())
    {
        // Running past the end clears the selection, which makes the finder's currentPath empty
        // after its last match.
        m_selected = -1;
        return false;
    }
    m_selected = index;
    return true;
}

String HidDeviceInfoList::devicePath() const
{
    return m_selected < 0 ? String() : hidText(m_paths[static_cast<std::size_t>(m_selected)]);
}

HidDeviceFinder::HidDeviceFinder(int productId)
    : m_vendorId(ownUsbVendorId), m_productId(productId), m_list(new HidDeviceInfoList)
{
    // The only snapshot the finder takes; interfaces that arrive later need a new finder.
    m_list->refresh();
}

bool HidDeviceFinder::next()
{
    std::shared_ptr<platform::devices::HidSystem> system = platform::devices::hidSystem();
    // The index moves before each look: it starts at -1, so the first call tests entry 0, and a
    // call after a match goes on with the entry behind it.
    for (++m_index; m_list->select(m_index); ++m_index)
    {
        // The ids come from what the kernel recorded, so no interface is opened to match it.
        const std::optional<platform::devices::HidInfo> info =
            system->info(hidPathText(m_list->devicePath()));
        if (info && info->vendorId == m_vendorId && (m_productId == -1 || m_productId == info->productId))
            return true;
    }
    return false;
}

String HidDeviceFinder::currentPath() const
{
    return m_list->devicePath();
}

String HidDeviceFinder::currentSerialNumber() const
{
    // A temporary device that closes its channel on return, so the walk keeps nothing open.
    HidDevice device;
    if (device.openPath(currentPath()) != kHidSuccess)
        return String();
    return device.serialNumberString();
}

HidDevice::~HidDevice() = default;

// Members change only once the new channel is open, so a failed call leaves an interface opened
// earlier in use. openForIo differs: it closes the old one first.
unsigned HidDevice::openPath(const String& path)
{
    std::shared_ptr<platform::devices::HidSystem> system = platform::devices::hidSystem();
    const std::string where = hidPathText(path);
    const std::optional<platform::devices::HidInfo> info = system->info(where);
    std::unique_ptr<platform::devices::HidChannel> channel = info ? system->open(where) : nullptr;
    if (!channel)
        return kHidCannotOpen;
    m_channel = std::move(channel);
    m_info = *info;
    m_inputReportLength = static_cast<unsigned>(info->inputReportLength);
    m_outputReportLength = static_cast<unsigned>(info->outputReportLength);
    m_inputBufferCount = kHidrawInputBuffers;
    return kHidSuccess;
}

unsigned HidDevice::openForIo(const String& path)
{
    close();
    const unsigned opened = openPath(path);
    if (opened != kHidSuccess)
        return opened;
    // HidPort depends on this check. It carries length minus 1 bytes per report, and with a length
    // of 1 its transfer loops would never advance.
    if (m_inputReportLength < kHidShortestUsableReport || m_outputReportLength < kHidShortestUsableReport)
    {
        close();
        return kHidCannotOpen;
    }
    return kHidSuccess;
}

unsigned HidDevice::close()
{
    if (!m_channel)
        return kHidNotOpen;
    // Only the channel goes; the report lengths keep their last values.
    m_channel.reset();
    return kHidSuccess;
}

// The destination must have room for inputReportLength bytes. A time-out has its own code, so
// callers can tell a silent device from a broken one.
unsigned HidDevice::readReport(std::uint8_t* destination, unsigned timeoutMs)
{
    if (!m_channel)
        return kHidNotOpen;
    switch (m_channel->readReport(destination, m_inputReportLength, timeoutMs))
    {
    case platform::devices::HidIo::Done:
        return kHidSuccess;
    case platform::devices::HidIo::TimedOut:
        return kHidTimeout;
    case platform::devices::HidIo::Failed:
        break;
    }
    return kHidIoFailure;
}

// Reads outputReportLength bytes from `report`, id byte first, so shorter data must be padded by
// the caller.
unsigned HidDevice::writeReport(const std::uint8_t* report)
{
    if (!m_channel)
        return kHidNotOpen;
    switch (m_channel->writeReport(report, m_outputReportLength, kHidWriteWaitMs))
    {
    case platform::devices::HidIo::Done:
        return kHidSuccess;
    case platform::devices::HidIo::TimedOut:
        return kHidTimeout;
    case platform::devices::HidIo::Failed:
        break;
    }
    return kHidIoFailure;
}

bool HidDevice::flushQueue()
{
    return m_channel && m_channel->flush();
}

String HidDevice::productString() const
{
    return m_channel ? hidText(m_info.product) : String();
}

String HidDevice::serialNumberString() const
{
    return m_channel ? hidText(m_info.serialNumber) : String();
}

std::vector<String> listPotBoxSerials()
{
    std::vector<String> serials;
    HidDeviceFinder finder(kPotBoxProductId);
    // Adds one entry per matching interface, so one that cannot be opened appears as an empty
    // string.
    while (finder.next())
        serials.push_back(finder.currentSerialNumber());
    return serials;
}

} // namespace ulvo
