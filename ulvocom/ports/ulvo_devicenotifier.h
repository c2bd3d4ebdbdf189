#pragma once
// Turns the system's device changes into typed signals on the thread that created the notifier:
// device nodes changed, USB interfaces arriving and leaving, drives mounted and unmounted.
#include "ulvo_signal.h"
#include "ulvo_string.h"
#include "ulvo_uuid.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace platform
{
class DeviceWatch;
struct DeviceMessage;
struct DeviceWatchSources;
} // namespace platform

namespace ulvo
{

struct UsbInterfaceId
{
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    String instanceId; // USB\VID_vvvv&PID_pppp\serial
};

// The ids in a device interface path such as \\?\USB#VID_0403&PID_6001#A1B2C3#{class}; none
// for paths of other buses.
std::optional<UsbInterfaceId> parseUsbInterfacePath(const String& path);

class DeviceNotifier
{
public:
    DeviceNotifier();
    DeviceNotifier(const DeviceNotifier&) = delete;
    DeviceNotifier& operator=(const DeviceNotifier&) = delete;
    ~DeviceNotifier();

    // Starts watching (closing an earlier watch); throws ulvo::Exception when it cannot.
    void createWindow();
    // The same over other sources, for tests.
    void createWindow(const platform::DeviceWatchSources& sources);
    // Stops watching and forgets every registration, so a new window starts clean.
    void destroyWindow();

    bool registerNotifyAllInterfaces();
    // False without a window or when the class is registered already.
    bool registerNotifyInterfaceGUID(const Uuid& interfaceClass);

    // Handles one waiting change, if any; never waits.
    bool pumpMessage();
    // Readable while changes wait, for a caller that polls; -1 without a window.
    int messageFd() const;

    // Feeds a change as the system would report it, for tests and for callers that learn of
    // devices themselves.
    void post(const platform::DeviceMessage& message);

    Signal<> devNodesChanged;
    Signal<> deviceArrived;
    Signal<std::uint16_t, std::uint16_t, const String&, const Uuid&> interfaceArrived;
    Signal<> removePending;
    Signal<void*> removeComplete;
    Signal<std::uint16_t, std::uint16_t, const String&, const Uuid&> interfaceRemoved;
    Signal<const String&> driveArrived;
    Signal<const String&> driveRemoved;

private:
    void handle(const platform::DeviceMessage& message);
    bool wantsInterface(const Uuid& interfaceClass) const;
    bool registerClass(const Uuid& interfaceClass);

    std::unique_ptr<platform::DeviceWatch> m_watch;
    // Registered interface classes; the nil UUID stands for all of them.
    std::map<Uuid, int> m_registrations;
    int m_nextRegistration = 1;
};

} // namespace ulvo
