#include "tty_devices.h"

#include <filesystem>
#include <fstream>
#include <libudev.h>
#include <memory>
#include <sstream>

namespace platform
{

namespace
{

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

std::string firstLineOf(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// udev's "\x20" escapes of ID_MODEL_ENC.
std::string decodeUdevEscapes(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x')
        {
            try
            {
                out += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
                i += 3;
                continue;
            }
            catch (const std::exception&)
            {
            }
        }
        out += text[i];
    }
    // Trailing blanks pad fixed-width product fields.
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// The USB product of the device the tty belongs to: the first "product" file above it.
std::string sysfsUsbProduct(const std::filesystem::path& deviceDir)
{
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::canonical(deviceDir, ec);
    if (ec)
        return {};
    for (int level = 0; level < 4 && dir.has_relative_path(); ++level, dir = dir.parent_path())
        if (std::filesystem::exists(dir / "product", ec))
            return firstLineOf(dir / "product");
    return {};
}

struct UdevDeleter
{
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};

std::string udevText(const char* text)
{
    return text ? text : "";
}

TtyDevice ttyDeviceOfUdev(udev_device* device)
{
    TtyDevice tty;
    tty.name = udevText(udev_device_get_sysname(device));
    tty.devNode = udevText(udev_device_get_devnode(device));
    if (tty.devNode.empty())
        tty.devNode = "/dev/" + tty.name;
    tty.devPath = udevText(udev_device_get_devpath(device));
    tty.uartType = udevText(udev_device_get_sysattr_value(device, "type"));
    // The parent is owned by the child.
    if (udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device"))
        tty.model = udevText(udev_device_get_sysattr_value(usb, "product"));
    if (tty.model.empty())
        tty.model = decodeUdevEscapes(udevText(udev_device_get_property_value(device, "ID_MODEL_ENC")));
    return tty;
}

} // namespace

bool listTtyDevicesFromUdev(std::vector<TtyDevice>& out)
{
    std::unique_ptr<udev, UdevDeleter> context(udev_new());
    if (!context)
        return false;
    std::unique_ptr<udev_enumerate, UdevDeleter> scan(udev_enumerate_new(context.get()));
    if (!scan || udev_enumerate_add_match_subsystem(scan.get(), "tty") < 0 ||
        udev_enumerate_scan_devices(scan.get()) < 0)
        return false;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(scan.get()))
    {
        std::unique_ptr<udev_device, UdevDeleter> device(
            udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        if (device)
            out.push_back(ttyDeviceOfUdev(device.get()));
    }
    return true;
}

bool listTtyDevicesFromSysfs(const std::string& sysRoot, const std::string& devRoot,
                             std::vector<TtyDevice>& out)
{
    const std::filesystem::path classDir = std::filesystem::path(sysRoot) / "class" / "tty";
    std::error_code ec;
    std::filesystem::directory_iterator it(classDir, ec);
    if (ec)
        return false;
    for (const auto& entry : it)
    {
        TtyDevice tty;
        tty.name = entry.path().filename().string();
        tty.devNode = devRoot + "/" + tty.name;
        const std::filesystem::path real = std::filesystem::canonical(entry.path(), ec);
        if (!ec)
            tty.devPath = real.string().substr(std::min(real.string().size(), sysRoot.size()));
        if (std::filesystem::exists(entry.path() / "type", ec))
            tty.uartType = firstLineOf(entry.path() / "type");
        tty.model = sysfsUsbProduct(entry.path() / "device");
        out.push_back(std::move(tty));
    }
    return true;
}

std::vector<TtyDevice> parseUdevDatabase(const std::string& text)
{
    std::vector<TtyDevice> devices;
    std::istringstream in(text);
    std::string line;
    TtyDevice current;
    bool isTty = false;
    std::string modelText;
    std::string databaseModel;
    const auto finish = [&]()
    {
        if (isTty && !current.name.empty())
        {
            // The product string the device gives, else the name the USB id database knows.
            current.model = modelText.empty() ? databaseModel : decodeUdevEscapes(modelText);
            if (current.devNode.empty())
                current.devNode = "/dev/" + current.name;
            devices.push_back(current);
        }
        current = {};
        isTty = false;
        modelText.clear();
        databaseModel.clear();
    };
    while (std::getline(in, line))
    {
        if (line.empty())
            finish();
        else if (startsWith(line, "P: "))
            current.devPath = line.substr(3);
        else if (startsWith(line, "N: "))
            current.name = line.substr(3);
        else if (startsWith(line, "E: DEVNAME="))
            current.devNode = line.substr(11);
        else if (startsWith(line, "E: SUBSYSTEM="))
            isTty = line.substr(13) == "tty";
        else if (startsWith(line, "E: ID_MODEL_FROM_DATABASE="))
            databaseModel = line.substr(26);
        else if (startsWith(line, "E: ID_MODEL_ENC="))
            modelText = line.substr(16);
    }
    finish();
    return devices;
}

bool listTtyDevices(std::vector<TtyDevice>& out)
{
    return listTtyDevicesFromUdev(out) || listTtyDevicesFromSysfs("/sys", "/dev", out);
}

bool isSerialPortDevice(const TtyDevice& device)
{
    if (startsWith(device.name, "ttyUSB") || startsWith(device.name, "ttyACM"))
        return true;
    if (!startsWith(device.name, "ttyS"))
        return false;
    // Ports the 8250 driver reserves answer type 0 (no UART) and sit below its platform device.
    if (!device.uartType.empty())
        return device.uartType != "0";
    return device.devPath.find("/serial8250") == std::string::npos;
}

} // namespace platform
