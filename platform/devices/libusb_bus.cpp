#include "devices/libusb_bus.h"

#include "ulvo_dll.h"

#include <libusb-1.0/libusb.h>

#include <algorithm>
#include <mutex>

namespace platform::devices
{

namespace
{

constexpr unsigned kUsbStringTimeoutMs = 1000;

struct LibUsbApi
{
    ulvo::DllHandler library;
    bool loaded = false;
    libusb_context* context = nullptr;

    decltype(&::libusb_init) init = nullptr;
    decltype(&::libusb_get_device_list) getDeviceList = nullptr;
    decltype(&::libusb_free_device_list) freeDeviceList = nullptr;
    decltype(&::libusb_get_bus_number) busNumber = nullptr;
    decltype(&::libusb_get_device_address) deviceAddress = nullptr;
    decltype(&::libusb_open) open = nullptr;
    decltype(&::libusb_close) close = nullptr;
    decltype(&::libusb_set_auto_detach_kernel_driver) autoDetach = nullptr;
    decltype(&::libusb_set_configuration) setConfiguration = nullptr;
    decltype(&::libusb_claim_interface) claimInterface = nullptr;
    decltype(&::libusb_release_interface) releaseInterface = nullptr;
    decltype(&::libusb_clear_halt) clearHalt = nullptr;
    decltype(&::libusb_bulk_transfer) bulkTransfer = nullptr;
    decltype(&::libusb_control_transfer) controlTransfer = nullptr;
    decltype(&::libusb_strerror) errorText = nullptr;

    template<class Function>
    bool resolve(Function& target, const char* name)
    {
        target = reinterpret_cast<Function>(library.procAddress(name));
        return target != nullptr;
    }

    LibUsbApi()
    {
        loaded = library.load(L"libusb-1.0.so.0") && resolve(init, "libusb_init") &&
                 resolve(getDeviceList, "libusb_get_device_list") &&
                 resolve(freeDeviceList, "libusb_free_device_list") &&
                 resolve(busNumber, "libusb_get_bus_number") &&
                 resolve(deviceAddress, "libusb_get_device_address") && resolve(open, "libusb_open") &&
                 resolve(close, "libusb_close") &&
                 resolve(autoDetach, "libusb_set_auto_detach_kernel_driver") &&
                 resolve(setConfiguration, "libusb_set_configuration") &&
                 resolve(claimInterface, "libusb_claim_interface") &&
                 resolve(releaseInterface, "libusb_release_interface") &&
                 resolve(clearHalt, "libusb_clear_halt") && resolve(bulkTransfer, "libusb_bulk_transfer") &&
                 resolve(controlTransfer, "libusb_control_transfer") && resolve(errorText, "libusb_strerror");
    }
};

LibUsbApi& libUsbApi()
{
    // Kept for the whole run: handles may be closed while static objects are destroyed.
    static LibUsbApi* api = new LibUsbApi;
    return *api;
}

class LibUsbHandle : public UsbHandle
{
public:
    explicit LibUsbHandle(libusb_device_handle* handle) : m_handle(handle)
    {
        // Linux binds a kernel driver to most interfaces; it gives way while we hold the interface.
        libUsbApi().autoDetach(m_handle, 1);
    }
    ~LibUsbHandle() override
    {
        if (m_claimed >= 0)
            libUsbApi().releaseInterface(m_handle, m_claimed);
        libUsbApi().close(m_handle);
    }

    int readStringDescriptor(std::uint8_t index, std::uint16_t language, std::uint8_t* buffer,
                             std::size_t size) override
    {
        const auto length = static_cast<std::uint16_t>(std::min<std::size_t>(size, 0xFFFF));
        return libUsbApi().controlTransfer(m_handle, LIBUSB_ENDPOINT_IN, LIBUSB_REQUEST_GET_DESCRIPTOR,
                                           static_cast<std::uint16_t>((LIBUSB_DT_STRING << 8) | index),
                                           language, buffer, length, kUsbStringTimeoutMs);
    }

    void setConfiguration(int value) override { libUsbApi().setConfiguration(m_handle, value); }

    bool claimInterface(int number) override
    {
        if (libUsbApi().claimInterface(m_handle, number) != 0)
            return false;
        m_claimed = number;
        return true;
    }

    bool clearHalt(std::uint8_t endpoint) override { return libUsbApi().clearHalt(m_handle, endpoint) == 0; }

    int bulkRead(std::uint8_t endpoint, std::uint8_t* buffer, std::size_t size, unsigned timeoutMs) override
    {
        return transfer(endpoint, buffer, size, timeoutMs);
    }

    int bulkWrite(std::uint8_t endpoint, const std::uint8_t* data, std::size_t size,
                  unsigned timeoutMs) override
    {
        // The library does not write through the pointer of an OUT transfer.
        return transfer(endpoint, const_cast<std::uint8_t*>(data), size, timeoutMs);
    }

    std::string errorText(int code) override
    {
        const char* text = libUsbApi().errorText(code);
        return text ? text : "";
    }

private:
    // Bytes moved when any were, else the library's error code (0 when it reported none).
    int transfer(std::uint8_t endpoint, std::uint8_t* buffer, std::size_t size, unsigned timeoutMs)
    {
        int moved = 0;
        const int length = static_cast<int>(std::min<std::size_t>(size, 0x7FFFFFFF));
        const int result = libUsbApi().bulkTransfer(m_handle, endpoint, buffer, length, &moved, timeoutMs);
        return moved > 0 ? moved : std::min(result, 0);
    }

    libusb_device_handle* m_handle;
    int m_claimed = -1;
};

class LibUsbBus : public UsbBus
{
public:
    explicit LibUsbBus(std::string sysRoot) : m_sysRoot(std::move(sysRoot)) {}

    bool isAvailable() override { return libUsbApi().loaded; }

    bool initialise() override
    {
        if (!isAvailable())
            return false;
        static std::once_flag once;
        static bool started = false;
        std::call_once(once,
                       []
                       {
                           LibUsbApi& api = libUsbApi();
                           started = api.init(&api.context) == 0;
                       });
        return started;
    }

    std::vector<UsbDeviceRecord> devices() override { return scanUsbDevices(m_sysRoot); }

    std::unique_ptr<UsbHandle> open(const UsbLocation& location) override
    {
        if (!initialise())
            return nullptr;
        LibUsbApi& api = libUsbApi();
        libusb_device** list = nullptr;
        const ssize_t count = api.getDeviceList(api.context, &list);
        std::unique_ptr<UsbHandle> result;
        for (ssize_t i = 0; i < count && !result; ++i)
        {
            if (api.busNumber(list[i]) != location.bus || api.deviceAddress(list[i]) != location.address)
                continue;
            libusb_device_handle* handle = nullptr;
            if (api.open(list[i], &handle) == 0)
                result = std::make_unique<LibUsbHandle>(handle);
            break;
        }
        if (list)
            api.freeDeviceList(list, 1);
        return result;
    }

private:
    std::string m_sysRoot;
};

} // namespace

std::shared_ptr<UsbBus> makeLibUsbBus(const std::string& sysRoot)
{
    return std::make_shared<LibUsbBus>(sysRoot);
}

} // namespace platform::devices
