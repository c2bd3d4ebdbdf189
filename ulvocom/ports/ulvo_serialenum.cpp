/*
 * Builds the sorted list of serial ports from the tty devices the platform reports, then merges in
 * the extra paths set by the program. Both sources go through the same insertion step, which keeps
 * order and uniqueness. The extra paths are process-wide state behind their own mutex.
 */
#include "ulvo_serialenum.h"

#include <algorithm>
#include <mutex>

namespace ulvo
{

namespace
{

std::mutex& extraSerialPortsLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<std::string>& extraSerialPorts()
{
    static std::vector<std::string> paths;
    return paths;
}

// Ordinal over code units; a prefix sorts first.
bool serialEntryLess(const SerialPortInfo& a, const SerialPortInfo& b)
{
    // The comparison is textual, not numeric: /dev/ttyS10 comes before /dev/ttyS2.
    const int byPath = a.devicePath.compare(b.devicePath);
    if (byPath != 0)
        return byPath < 0;
    return a.displayName.compare(b.displayName) < 0;
}

// A later device with the same path (whatever its case) replaces the earlier one; the new entry
// goes after every entry that is not greater.
void insertSerialEntry(std::vector<SerialPortInfo>& list, SerialPortInfo entry)
{
    // Erasing before the search leaves the list sorted, which upper_bound relies on. Matching
    // ignores case while sorting does not, so the equal path may stand anywhere and the whole list
    // is scanned.
    std::erase_if(list,
                  [&](const SerialPortInfo& old) { return old.devicePath.CmpNoCase(entry.devicePath) == 0; });
    const auto at = std::upper_bound(list.begin(), list.end(), entry, serialEntryLess);
    list.insert(at, std::move(entry));
}

SerialPortInfo serialEntryOf(const std::string& devicePath, const std::string& name, const std::string& model)
{
    SerialPortInfo info;
    info.devicePath = fromUtf8(devicePath.c_str());
    info.displayName = fromUtf8(name.c_str());
    if (!model.empty())
        info.displayName += " (" + fromUtf8(model.c_str()) + ")";
    return info;
}

} // namespace

std::vector<SerialPortInfo> serialPortsOf(const std::vector<platform::TtyDevice>& devices)
{
    std::vector<SerialPortInfo> list;
    for (const platform::TtyDevice& device : devices)
        if (platform::isSerialPortDevice(device))
            insertSerialEntry(list, serialEntryOf(device.devNode, device.name, device.model));
    return list;
}

std::vector<SerialPortInfo> listSerialPorts()
{
    std::vector<platform::TtyDevice> devices;
    if (!platform::listTtyDevices(devices))
        throw SerialEnumException("Can't get create device information set.");
    std::vector<SerialPortInfo> list = serialPortsOf(devices);
    // Held while the paths are read, so setExtraSerialPorts cannot replace the vector during the
    // loop.
    std::lock_guard<std::mutex> guard(extraSerialPortsLock());
    // Extra paths come last and so replace a detected port of the same path, along with its model
    // text. The name loses a leading /dev/ only: /dev/pts/3 shows as pts/3.
    for (const std::string& path : extraSerialPorts())
        insertSerialEntry(list, serialEntryOf(path, path.rfind("/dev/", 0) == 0 ? path.substr(5) : path, {}));
    return list;
}

void setExtraSerialPorts(std::vector<std::string> devicePaths)
{
    std::lock_guard<std::mutex> guard(extraSerialPortsLock());
    // Replaces the whole earlier set rather than adding to it.
    extraSerialPorts() = std::move(devicePaths);
}

} // namespace ulvo
