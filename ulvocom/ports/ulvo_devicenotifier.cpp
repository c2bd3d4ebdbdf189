/*
 * Takes waiting change messages from a DeviceWatch and raises them as signals, one message per
 * pumpMessage call. Interface changes must pass a filter of registered class UUIDs, in which the
 * nil UUID matches every class; drive and node changes skip it. Registrations last only as long as
 * the watch, so createWindow has to come before any register call. The ids that accompany an
 * interface signal are parsed out of the device path.
 */
#include "ulvo_devicenotifier.h"

#include "devices/device_watch.h"
#include "os/win32_error.h"
#include "ulvo_exception.h"

#include <cstdint>
#include <vector>

namespace ulvo
{

namespace
{

// The removal of something that is no open handle.
void* const kNoHandle = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));

// Changes ASCII letters only and keeps the length, so a position found in the result also fits the
// original text.
std::wstring asciiUpper(std::wstring text)
{
    for (wchar_t& c : text)
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    return text;
}

// The caller must make sure that four characters follow `at` and that letters are upper case; a
// lower-case digit gives nullopt. Each digit shifts the value by four bits, so the text 0403
// becomes 0x0403, which is 1027.
std::optional<std::uint16_t> fourHexDigits(const std::wstring& text, std::size_t at)
{
    std::uint16_t value = 0;
    for (std::size_t i = at; i < at + 4; ++i)
    {
        const wchar_t c = text[i];
        const int digit = c >= L'0' && c <= L'9' ? c - L'0' : c >= L'A' && c <= L'F' ? c - L'A' + 10 : -1;
        if (digit < 0)
            return std::nullopt;
        value = static_cast<std::uint16_t>(value << 4 | digit);
    }
    return value;
}

// USB\VID_vvvv&PID_pppp\serial from the first three '#' parts of the path, as received.
String instanceIdOf(const std::wstring& path)
{
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    while (start <= path.size())
    {
        std::size_t end = path.find(L'#', start);
        if (end == std::wstring::npos)
            end = path.size();
        // Empty parts are not stored, so a doubled '#' does not shift the ids or the serial to
        // another index.
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    if (parts.size() < 3)
        return {};
    // In \\?\USB the mark sits at position 2 and the bus name starts at 4, giving USB. Without the
    // mark only the first character is dropped, so \USB gives USB as well.
    const std::size_t mark = parts[0].find(L"?\\");
    const std::wstring bus = mark == std::wstring::npos ? parts[0].substr(1) : parts[0].substr(mark + 2);
    return String(bus + L"\\" + parts[1] + L"\\" + parts[2]);
}

Uuid interfaceClassOf(const std::string& text)
{
    Uuid uuid;
    Uuid::tryParse(text, uuid);
    return uuid;
}

} // namespace

std::optional<UsbInterfaceId> parseUsbInterfacePath(const String& path)
{
    const std::wstring original = path.ToStdWstring();
    const std::wstring upper = asciiUpper(original);
    const std::size_t usb = upper.find(L"\\USB");
    const std::size_t vid = upper.find(L"VID_");
    const std::size_t pid = upper.find(L"PID_");
    // Each marker takes four characters and its digits four more, hence the 8. fourHexDigits
    // relies on this check, as it tests no bounds itself.
    if (usb == std::wstring::npos || vid == std::wstring::npos || pid == std::wstring::npos ||
        upper.size() < vid + 8 || upper.size() < pid + 8)
        return std::nullopt;
    const auto vendor = fourHexDigits(upper, vid + 4);
    const auto product = fourHexDigits(upper, pid + 4);
    if (!vendor || !product)
        return std::nullopt;
    // The instance id is cut from the original text to keep the case of the serial. A path with
    // fewer than three parts still yields its ids, with an empty instance id.
    return UsbInterfaceId{*vendor, *product, instanceIdOf(original)};
}

DeviceNotifier::DeviceNotifier() = default;

DeviceNotifier::~DeviceNotifier()
{
    destroyWindow();
}

void DeviceNotifier::createWindow()
{
    createWindow(platform::DeviceWatchSources{});
}

void DeviceNotifier::createWindow(const platform::DeviceWatchSources& sources)
{
    // The old watch goes first, so when start fails and this throws, the notifier is left without
    // a window or registrations.
    destroyWindow();
    auto watch = std::make_unique<platform::DeviceWatch>(sources);
    if (const int err = watch->start(); err != 0)
        throw WinApiException("Failed to create DeviceNotifier server window",
                              platform::win32ErrorFromErrno(err));
    m_watch = std::move(watch);
}

void DeviceNotifier::destroyWindow()
{
    // The registrations belong to the window: a window made later starts without them.
    m_registrations.clear();
    m_watch.reset();
}

bool DeviceNotifier::registerNotifyAllInterfaces()
{
    return registerClass(Uuid::nil());
}

bool DeviceNotifier::registerNotifyInterfaceGUID(const Uuid& interfaceClass)
{
    return registerClass(interfaceClass);
}

bool DeviceNotifier::registerClass(const Uuid& interfaceClass)
{
    if (!m_watch || m_registrations.count(interfaceClass))
        return false;
    // The filter looks at the key alone; the number is just a running count that destroyWindow
    // does not reset.
    m_registrations.emplace(interfaceClass, m_nextRegistration++);
    return true;
}

bool DeviceNotifier::pumpMessage()
{
    platform::DeviceMessage message;
    if (!m_watch || !m_watch->take(message))
        return false;
    // The result is true even when the filter drops the message, so a caller can loop until false
    // to empty the queue.
    handle(message);
    return true;
}

int DeviceNotifier::messageFd() const
{
    return m_watch ? m_watch->messageFd() : -1;
}

void DeviceNotifier::post(const platform::DeviceMessage& message)
{
    if (m_watch)
        m_watch->post(message);
}

bool DeviceNotifier::wantsInterface(const Uuid& interfaceClass) const
{
    return m_registrations.count(interfaceClass) || m_registrations.count(Uuid::nil());
}

void DeviceNotifier::handle(const platform::DeviceMessage& message)
{
    using Kind = platform::DeviceMessage::Kind;
    const Uuid interfaceClass = interfaceClassOf(message.interfaceClass);
    switch (message.kind)
    {
    case Kind::NodesChanged:
        devNodesChanged();
        break;
    case Kind::InterfaceArrived:
        if (!wantsInterface(interfaceClass))
            break;
        // A path without USB ids skips only the typed signal; deviceArrived follows either way.
        if (const auto id = parseUsbInterfacePath(fromUtf8(message.interfacePath.c_str())))
            interfaceArrived(id->vendorId, id->productId, id->instanceId, interfaceClass);
        deviceArrived();
        break;
    case Kind::InterfaceRemoved:
        if (!wantsInterface(interfaceClass))
            break;
        if (const auto id = parseUsbInterfacePath(fromUtf8(message.interfacePath.c_str())))
            interfaceRemoved(id->vendorId, id->productId, id->instanceId, interfaceClass);
        removeComplete(kNoHandle);
        break;
    case Kind::DriveArrived:
        driveArrived(fromUtf8(message.mountPath.c_str()));
        deviceArrived();
        break;
    case Kind::DriveRemoved:
        driveRemoved(fromUtf8(message.mountPath.c_str()));
        removeComplete(kNoHandle);
        break;
    }
}

} // namespace ulvo
