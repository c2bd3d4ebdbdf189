// Stands in for an update installer in tests: beside itself it writes "<own path>.ran" with its
// session leader state and the descriptors it was started with.
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 1)
        return 2;
    std::string descriptors;
    if (DIR* folder = ::opendir("/proc/self/fd"))
    {
        const int own = ::dirfd(folder);
        while (const dirent* entry = ::readdir(folder))
        {
            const std::string name = entry->d_name;
            if (name == "." || name == ".." || std::atoi(name.c_str()) == own)
                continue;
            descriptors += name + " ";
        }
        ::closedir(folder);
    }
    std::ofstream marker(std::string(argv[0]) + ".ran");
    marker << "arguments " << argc << "\nleader " << (::getsid(0) == ::getpid() ? "yes" : "no") << "\nfds "
           << descriptors << "\n";
    return 0;
}
