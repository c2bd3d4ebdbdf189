/*
 * Fills a firewall query with the running program's own path.
 */
#include "ulvo_firewall.h"

#include "ulvo_fs_file.h"

namespace ulvo
{

void WindowsFirewall::setOwnImage(FirewallPortQuery& query)
{
    query.imageFileName = fs::executablePath();
}

} // namespace ulvo
