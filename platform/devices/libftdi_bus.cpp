#include "devices/libftdi_bus.h"

#include "ulvo_dll.h"

#include <libftdi1/ftdi.h>
#include <libusb-1.0/libusb.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace platform::devices
{

namespace
{

constexpr unsigned kLibFtdiUsbTimeoutFloorMs = 50;

// The entry points used, resolved once; `loaded` is false when any of them is missing.
struct LibFtdiApi
{
    ulvo::DllHandler ftdiLibrary;
    ulvo::DllHandler usbLibrary;
    bool loaded = false;

    decltype(&::ftdi_new) newContext = nullptr;
    decltype(&::ftdi_free) freeContext = nullptr;
    decltype(&::ftdi_usb_find_all) findAll = nullptr;
    decltype(&::ftdi_list_free) freeList = nullptr;
    decltype(&::ftdi_usb_get_strings) getStrings = nullptr;
    decltype(&::ftdi_usb_open_dev) openDevice = nullptr;
    decltype(&::ftdi_usb_open_bus_addr) openBusAddress = nullptr;
    decltype(&::ftdi_usb_close) closeDevice = nullptr;
    decltype(&::ftdi_read_data) readData = nullptr;
    decltype(&::ftdi_write_data) writeData = nullptr;
    decltype(&::ftdi_set_line_property2) setLineProperty = nullptr;
    decltype(&::ftdi_set_baudrate) setBaudRate = nullptr;
    decltype(&::ftdi_setflowctrl) setFlowControl = nullptr;
    decltype(&::ftdi_set_latency_timer) setLatencyTimer = nullptr;
    decltype(&::ftdi_read_data_set_chunksize) setReadChunk = nullptr;
    decltype(&::ftdi_write_data_set_chunksize) setWriteChunk = nullptr;
    decltype(&::ftdi_tciflush) flushReceive = nullptr;
    decltype(&::ftdi_poll_modem_status) pollModemStatus = nullptr;
    decltype(&::ftdi_setdtr) setDtr = nullptr;
    decltype(&::ftdi_setrts) setRts = nullptr;
    decltype(&::ftdi_read_eeprom) readEeprom = nullptr;
    decltype(&::ftdi_eeprom_decode) decodeEeprom = nullptr;
    decltype(&::ftdi_get_eeprom_value) eepromValue = nullptr;
    decltype(&::libusb_get_bus_number) busNumber = nullptr;
    decltype(&::libusb_get_device_address) deviceAddress = nullptr;
    decltype(&::libusb_reset_device) resetDevice = nullptr;

    template<class Function>
    bool resolve(const ulvo::DllHandler& library, Function& target, const char* name)
    {
        target = reinterpret_cast<Function>(library.procAddress(name));
        return target != nullptr;
    }

    bool resolveAll()
    {
        const ulvo::DllHandler& f = ftdiLibrary;
        const ulvo::DllHandler& u = usbLibrary;
        return resolve(f, newContext, "ftdi_new") && resolve(f, freeContext, "ftdi_free") &&
               resolve(f, findAll, "ftdi_usb_find_all") && resolve(f, freeList, "ftdi_list_free") &&
               resolve(f, getStrings, "ftdi_usb_get_strings") &&
               resolve(f, openDevice, "ftdi_usb_open_dev") &&
               resolve(f, openBusAddress, "ftdi_usb_open_bus_addr") &&
               resolve(f, closeDevice, "ftdi_usb_close") && resolve(f, readData, "ftdi_read_data") &&
               resolve(f, writeData, "ftdi_write_data") &&
               resolve(f, setLineProperty, "ftdi_set_line_property2") &&
               resolve(f, setBaudRate, "ftdi_set_baudrate") &&
               resolve(f, setFlowControl, "ftdi_setflowctrl") &&
               resolve(f, setLatencyTimer, "ftdi_set_latency_timer") &&
               resolve(f, setReadChunk, "ftdi_read_data_set_chunksize") &&
               resolve(f, setWriteChunk, "ftdi_write_data_set_chunksize") &&
               resolve(f, flushReceive, "ftdi_tciflush") &&
               resolve(f, pollModemStatus, "ftdi_poll_modem_status") && resolve(f, setDtr, "ftdi_setdtr") &&
               resolve(f, setRts, "ftdi_setrts") && resolve(f, readEeprom, "ftdi_read_eeprom") &&
               resolve(f, decodeEeprom, "ftdi_eeprom_decode") &&
               resolve(f, eepromValue, "ftdi_get_eeprom_value") &&
               resolve(u, busNumber, "libusb_get_bus_number") &&
               resolve(u, deviceAddress, "libusb_get_device_address") &&
               resolve(u, resetDevice, "libusb_reset_device");
    }

    LibFtdiApi()
    {
        loaded = ftdiLibrary.load(L"libftdi1.so.2") && usbLibrary.load(L"libusb-1.0.so.0") && resolveAll();
    }
};

LibFtdiApi& libFtdiApi()
{
    // Kept for the whole run: chips may be closed while static objects are destroyed.
    static LibFtdiApi* api = new LibFtdiApi;
    return *api;
}

using FtdiContextPtr = std::unique_ptr<ftdi_context, void (*)(ftdi_context*)>;

FtdiContextPtr newFtdiContext()
{
    LibFtdiApi& api = libFtdiApi();
    return FtdiContextPtr(api.newContext(),
                          [](ftdi_context* context)
                          {
                              if (context)
                                  libFtdiApi().freeContext(context);
                          });
}

// The attached chips of the library's default vendor and product ids, freed on leaving scope.
class FtdiDeviceList
{
public:
    explicit FtdiDeviceList(ftdi_context* context)
    {
        if (libFtdiApi().findAll(context, &m_list, 0, 0) < 0)
            throw std::runtime_error("the FTDI device list could not be built");
    }
    ~FtdiDeviceList() { libFtdiApi().freeList(&m_list); }
    FtdiDeviceList(const FtdiDeviceList&) = delete;
    FtdiDeviceList& operator=(const FtdiDeviceList&) = delete;

    std::vector<libusb_device*> devices() const
    {
        std::vector<libusb_device*> result;
        for (ftdi_device_list* node = m_list; node; node = node->next)
            result.push_back(node->dev);
        return result;
    }

private:
    ftdi_device_list* m_list = nullptr;
};

UsbLocation locationOf(libusb_device* device)
{
    LibFtdiApi& api = libFtdiApi();
    return {api.busNumber(device), api.deviceAddress(device)};
}

ftdi_parity_type parityCode(FtdiParity parity)
{
    switch (parity)
    {
    case FtdiParity::Odd:
        return ODD;
    case FtdiParity::Even:
        return EVEN;
    case FtdiParity::Mark:
        return MARK;
    case FtdiParity::Space:
        return SPACE;
    case FtdiParity::None:
        break;
    }
    return NONE;
}

class LibFtdiChip : public FtdiChip
{
public:
    LibFtdiChip(FtdiContextPtr context, UsbLocation location)
        : m_context(std::move(context)), m_location(location)
    {
    }
    ~LibFtdiChip() override { libFtdiApi().closeDevice(m_context.get()); }

    int readSome(std::uint8_t* buffer, std::size_t size, unsigned waitMs) override
    {
        // The chip sends a status packet every latency period, so a bulk read returns within a
        // few milliseconds even when no data came; the floor only keeps a slow bus from being
        // taken for a dead chip.
        m_context->usb_read_timeout = static_cast<int>(std::max(waitMs, kLibFtdiUsbTimeoutFloorMs));
        const int moved = libFtdiApi().readData(m_context.get(), buffer, clampSize(size));
        if (moved == LIBUSB_ERROR_TIMEOUT)
            return 0;
        return moved < 0 ? -1 : moved;
    }

    int write(const std::uint8_t* data, std::size_t size, unsigned timeoutMs) override
    {
        m_context->usb_write_timeout = static_cast<int>(std::max(timeoutMs, 1u));
        const int moved = libFtdiApi().writeData(m_context.get(), data, clampSize(size));
        return moved < 0 ? -1 : moved;
    }

    bool setLineFormat(int dataBits, int stopBits, FtdiParity parity) override
    {
        m_bits = dataBits == 7 ? BITS_7 : BITS_8;
        m_stopBits = stopBits == 2 ? STOP_BIT_2 : STOP_BIT_1;
        m_parity = parityCode(parity);
        return applyLine(BREAK_OFF);
    }

    bool setBaudRate(std::uint32_t baudRate) override
    {
        return baudRate <= 0x7FFFFFFF &&
               libFtdiApi().setBaudRate(m_context.get(), static_cast<int>(baudRate)) == 0;
    }

    bool disableFlowControl() override
    {
        return libFtdiApi().setFlowControl(m_context.get(), SIO_DISABLE_FLOW_CTRL) == 0;
    }

    bool setLatencyTimer(unsigned milliseconds) override
    {
        return milliseconds >= 1 && milliseconds <= 255 &&
               libFtdiApi().setLatencyTimer(m_context.get(), static_cast<unsigned char>(milliseconds)) == 0;
    }

    bool setTransferSizes(unsigned inBytes, unsigned outBytes) override
    {
        LibFtdiApi& api = libFtdiApi();
        bool done = inBytes == 0 || api.setReadChunk(m_context.get(), inBytes) == 0;
        return (outBytes == 0 || api.setWriteChunk(m_context.get(), outBytes) == 0) && done;
    }

    bool purgeReceive() override { return libFtdiApi().flushReceive(m_context.get()) == 0; }

    bool modemStatus(std::uint16_t& status) override
    {
        unsigned short word = 0;
        if (libFtdiApi().pollModemStatus(m_context.get(), &word) != 0)
            return false;
        status = word;
        return true;
    }

    bool setBreak(bool on) override { return applyLine(on ? BREAK_ON : BREAK_OFF); }
    bool setDtr(bool on) override { return libFtdiApi().setDtr(m_context.get(), on ? 1 : 0) == 0; }
    bool setRts(bool on) override { return libFtdiApi().setRts(m_context.get(), on ? 1 : 0) == 0; }

    bool readEepromIds(std::uint16_t& vendorId, std::uint16_t& productId) override
    {
        LibFtdiApi& api = libFtdiApi();
        int vendor = 0;
        int product = 0;
        if (api.readEeprom(m_context.get()) != 0 || api.decodeEeprom(m_context.get(), 0) != 0 ||
            api.eepromValue(m_context.get(), VENDOR_ID, &vendor) != 0 ||
            api.eepromValue(m_context.get(), PRODUCT_ID, &product) != 0)
            return false;
        vendorId = static_cast<std::uint16_t>(vendor);
        productId = static_cast<std::uint16_t>(product);
        return true;
    }

    bool isPresent() override
    {
        std::uint16_t status = 0;
        return modemStatus(status);
    }

    UsbLocation location() const override { return m_location; }

private:
    static int clampSize(std::size_t size)
    {
        return static_cast<int>(std::min<std::size_t>(size, 0x7FFFFFFF));
    }

    bool applyLine(ftdi_break_type breakState)
    {
        return libFtdiApi().setLineProperty(m_context.get(), m_bits, m_stopBits, m_parity, breakState) == 0;
    }

    FtdiContextPtr m_context;
    UsbLocation m_location;
    ftdi_bits_type m_bits = BITS_8;
    ftdi_stopbits_type m_stopBits = STOP_BIT_1;
    ftdi_parity_type m_parity = NONE;
};

class LibFtdiBus : public FtdiBus
{
public:
    bool isAvailable() override { return libFtdiApi().loaded; }

    std::vector<FtdiListing> list() override
    {
        if (!isAvailable())
            return {};
        FtdiContextPtr context = newFtdiContext();
        if (!context)
            throw std::runtime_error("no FTDI context");
        const FtdiDeviceList devices(context.get());
        std::vector<FtdiListing> result;
        for (libusb_device* device : devices.devices())
            result.push_back(describe(context.get(), device));
        return result;
    }

    std::unique_ptr<FtdiChip> open(int index) override
    {
        return openFirst([index](ftdi_context*, libusb_device*, int position) { return position == index; });
    }

    std::unique_ptr<FtdiChip> openBySerial(const std::string& serialNumber) override
    {
        return openFirst([&serialNumber](ftdi_context* listing, libusb_device* device, int)
                         { return describe(listing, device).serialNumber == serialNumber; });
    }

    bool resetDevice(const UsbLocation& location) override
    {
        if (!isAvailable())
            return false;
        LibFtdiApi& api = libFtdiApi();
        FtdiContextPtr context = newFtdiContext();
        if (!context || api.openBusAddress(context.get(), location.bus, location.address) != 0)
            return false;
        const bool reset = api.resetDevice(context->usb_dev) == 0;
        api.closeDevice(context.get());
        return reset;
    }

private:
    static FtdiListing describe(ftdi_context* context, libusb_device* device)
    {
        char description[128] = {};
        char serial[64] = {};
        // A chip that is open elsewhere may refuse its strings; it is still listed.
        if (libFtdiApi().getStrings(context, device, nullptr, 0, description, sizeof description, serial,
                                    sizeof serial) != 0)
            description[0] = serial[0] = '\0';
        return {description, serial, locationOf(device)};
    }

    // Opens the first chip of the list that `match` accepts; null when none does or it refused.
    template<class Match>
    std::unique_ptr<FtdiChip> openFirst(Match match)
    {
        if (!isAvailable())
            return nullptr;
        try
        {
            FtdiContextPtr listing = newFtdiContext();
            FtdiContextPtr context = newFtdiContext();
            if (!listing || !context)
                return nullptr;
            const FtdiDeviceList list(listing.get());
            const std::vector<libusb_device*> devices = list.devices();
            for (std::size_t i = 0; i < devices.size(); ++i)
            {
                if (!match(listing.get(), devices[i], static_cast<int>(i)))
                    continue;
                if (libFtdiApi().openDevice(context.get(), devices[i]) != 0)
                    return nullptr;
                return std::make_unique<LibFtdiChip>(std::move(context), locationOf(devices[i]));
            }
        }
        catch (const std::runtime_error&)
        {
        }
        return nullptr;
    }
};

} // namespace

std::shared_ptr<FtdiBus> makeLibFtdiBus()
{
    return std::make_shared<LibFtdiBus>();
}

} // namespace platform::devices
