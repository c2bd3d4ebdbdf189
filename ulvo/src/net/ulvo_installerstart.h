#pragma once
// Starting a downloaded installer: the file is opened without following links, hashed again from
// that descriptor and checked against its signed manifest, and that same descriptor is run.
#include "ulvo_appupdate.h"

#include <functional>
#include <string>
#include <vector>

namespace ulvo
{

// Runs the open file with the argument vector; answers 0 or the errno of the failure.
using InstallerLauncher = std::function<int(int fd, const std::vector<std::string>& arguments)>;

// In a session of its own, without our descriptors, without a shell.
InstallerLauncher systemInstallerLauncher();

// Throws Exception when the file is no longer the checked installer, WinApiException
// "CreateProcess" when it cannot be started.
void startVerifiedInstaller(const AppUpdateItem& item, const PublisherKeys& keys,
                            const InstallerLauncher& launcher = systemInstallerLauncher());

} // namespace ulvo
