#pragma once
// The firewall question the Ethernet transport asks: is the firewall on, and may the
// announcements reach this program? This build has no firewall manager to ask; the answer is
// fixed: off, allowed, not restricted.
#include "ulvo_string.h"

namespace ulvo
{

struct FirewallPortQuery
{
    String imageFileName;
    int ipVersion6 = 0;
    int udp = 0;
    int port = 0;
    String localAddress;
};

struct FirewallPortAnswer
{
    bool allowed = false;
    bool restricted = false;
};

class WindowsFirewall
{
public:
    bool isEnabled() const { return false; }
    FirewallPortAnswer isPortAllowed(const FirewallPortQuery&) const { return {true, false}; }
    // The program's own executable, empty when it cannot be found.
    static void setOwnImage(FirewallPortQuery& query);
};

} // namespace ulvo
