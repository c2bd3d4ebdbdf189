#pragma once
// What an ECU connection asks of the user: which of several ports to use, and whether the ECU
// was power-cycled. The mediators stay headless; the program installs the windows' answers at
// start-up. GUI thread only.
#include "ulvo_string.h"

#include <cstddef>
#include <optional>

namespace ulvocom
{
class PortList;
struct InstalledEcu;
} // namespace ulvocom

namespace ryn
{

class MediatorUi
{
public:
    virtual ~MediatorUi();

    // Called with two or more entries; the chosen row, or none when the user chose none.
    virtual std::optional<std::size_t> choosePort(const ulvocom::PortList& ports) = 0;
    // An information box the user closes.
    virtual void showMessage(const ulvo::String& text) = 0;
    // True only when the user says the ECU was reset.
    virtual bool confirmReset() = 0;
    // Offers to install again a definition whose original file changed since it was installed;
    // true when it was, the record then describing the new installation.
    virtual bool checkInstalledUpdate(ulvocom::InstalledEcu&) { return false; }
    // The Ethernet error notification with a plain text.
    virtual void showEthernetError(const ulvo::String&) {}
    // Around a definition change, so the windows repaint once; calls nest.
    virtual void freezeWindows() {}
    virtual void thawWindows() {}
};

// The installed answers; without any, no port is chosen and no reset is confirmed.
void setMediatorUi(MediatorUi* ui);
MediatorUi* mediatorUi();

} // namespace ryn
