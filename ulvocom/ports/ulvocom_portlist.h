#pragma once
// The ports that exist now, listed kind by kind, and the text form of a chosen port.
#include "ulvo_string.h"
#include "ulvocom_portkind.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ulvo
{
class Archive;
}

namespace ulvocom
{

struct PortDescriptor
{
    int type = kPortKindNone;
    ulvo::String name; // shown to the user
    ulvo::String dev;  // what opens the port
    // Ethernet entries only: from the ECU's announcement.
    std::string ecuName;
    std::string ecuVersion;
    bool ecuFlag = false;
};

// Where an Ethernet entry's dev text points.
struct EthernetTarget
{
    std::string address = "127.0.0.1";
    std::uint16_t port = 37373;
    std::uint32_t serial = 0;
    // The supported-file-formats byte of the ECU's announcement.
    std::uint8_t formats = 0;
};

// How ethernetTarget reads a dev text.
enum class EthernetFields
{
    // Parts 1 to 3 split at ';': empty parts count and read as 0; missing parts keep `target`.
    Leading,
    // The non-empty fields, so the fields after an empty one move up (stored texts rely on it):
    // three or more give address, port and serial number, four or more also formats; fewer keep
    // `target` whole.
    Full,
};

class PortList
{
public:
    using Lister = std::function<void(PortList&)>;

    // Empties the list, then lists each kind in the given order; a listing that throws leaves
    // the entries added before it.
    void refresh(const std::vector<int>& kinds);
    // Kinds without a lister add nothing.
    void listKind(int kind);
    void addPort(int kind, const ulvo::String& name, const ulvo::String& dev);
    void append(const PortDescriptor& descriptor);
    const std::vector<PortDescriptor>& descriptors() const { return m_ports; }

    // Replaces the lister of a kind for the whole process (an empty one removes it) and returns
    // the one it replaced.
    static Lister setKindLister(int kind, Lister lister);

    // The element "port" with the named values "type" (the kind's name), "name" and "dev";
    // nothing is read when the element is absent.
    static void serialize(PortDescriptor& descriptor, ulvo::Archive& archive);
    static ulvo::String toXml(const PortDescriptor& descriptor);
    static void fromXml(PortDescriptor& descriptor, const ulvo::String& text);

    // Address, UDP port, serial number and formats of an Ethernet entry's dev text, read as
    // `fields` says; a port of 0 is the default 37373. A number that does not fit its field (port
    // above 65535, formats above 255) or a field that is no number throws ulvo::BadStringConversion.
    static EthernetTarget ethernetTarget(const PortDescriptor& descriptor, EthernetTarget target = {},
                                         EthernetFields fields = EthernetFields::Leading);

private:
    std::vector<PortDescriptor> m_ports;
};

} // namespace ulvocom
