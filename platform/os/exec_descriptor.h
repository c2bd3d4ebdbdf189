#pragma once
// Starting the very file a descriptor holds open, so that what was checked is what runs.
#include <string>
#include <vector>

#include <sys/types.h>

namespace platform
{

// Runs the open file `fd` with the argument vector (no shell, no path lookup) in a session of its
// own, its standard streams on /dev/null and no other descriptor of ours. Returns 0 and sets
// `pid`, or the errno of the failure (ENOEXEC, EACCES, ...). The child is reaped in the
// background.
int executeDescriptor(int fd, const std::vector<std::string>& arguments, pid_t& pid);

} // namespace platform
