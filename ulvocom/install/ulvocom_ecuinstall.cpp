#include "ulvocom_ecuinstall.h"

#include "os/xdg.h"
#include "ulvo_exception.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_folders.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_registrykey.h"
#include "ulvocom_ecuinstallhandler.h"
#include "ulvocom_ort.h"

#include <memory>
#include <sys/stat.h>

namespace ulvocom::EcuInstall
{

namespace
{

struct StoreLockState
{
    std::mutex mutex;
    std::thread::id owner;
    int count = 0;
    std::mutex ownerMutex;
};

StoreLockState& storeLockState()
{
    static StoreLockState state;
    return state;
}

ulvo::String& folderName()
{
    static ulvo::String name(L"ULVO");
    return name;
}

struct HandlerHolder
{
    std::mutex mutex;
    std::unique_ptr<EcuInstallHandler> handler;
};

HandlerHolder& handlerHolder()
{
    static HandlerHolder holder;
    return holder;
}

// Made with owner-only rights: definitions and the manifest are the user's own.
ulvo::String madeFolder(const ulvo::String& base, const wchar_t* leaf)
{
    ulvo::String folder;
    {
        const StoreLockHold hold;
        folder = ulvo::fs::join(ulvo::fs::join(base, folderName()), leaf);
    }
    const mode_t previous = ::umask(077);
    ulvo::fs::createDirectories(folder);
    ::umask(previous);
    return folder;
}

ulvo::String dataHome()
{
    const std::string home = platform::dataHome();
    return home.empty() ? ulvo::fs::programFolder() : ulvo::fromUtf8(home.c_str());
}

// Callers of the program-wide test expect an answer: a manifest that cannot be read (its failure
// is logged when raised) counts as nothing installed.
bool installedPathTest(void*, const EcuIdentity& identity)
{
    try
    {
        return storeHasInstalledPath(identity);
    }
    catch (const ulvo::Exception&)
    {
        return false;
    }
}

} // namespace

void StoreLock::lock()
{
    StoreLockState& state = storeLockState();
    const std::thread::id self = std::this_thread::get_id();
    {
        const std::lock_guard hold(state.ownerMutex);
        if (state.owner == self)
        {
            ++state.count;
            return;
        }
    }
    state.mutex.lock();
    const std::lock_guard hold(state.ownerMutex);
    state.owner = self;
    state.count = 1;
}

void StoreLock::unlock()
{
    StoreLockState& state = storeLockState();
    {
        const std::lock_guard hold(state.ownerMutex);
        if (--state.count > 0)
            return;
        state.owner = std::thread::id();
    }
    state.mutex.unlock();
}

EcuInstallHandler& handler()
{
    HandlerHolder& holder = handlerHolder();
    const std::lock_guard hold(holder.mutex);
    if (!holder.handler)
        holder.handler = std::make_unique<EcuInstallHandler>(manifestPath());
    return *holder.handler;
}

ulvo::String storeFolder()
{
    return madeFolder(dataHome(), L"ORT");
}

ulvo::String manifestFolder()
{
    const ulvo::String override = ulvo::fs::appDataOverride();
    return madeFolder(override.empty() ? dataHome() : override, L"v4_00");
}

ulvo::String manifestPath()
{
    return ulvo::fs::join(manifestFolder(), L"ecu_installations.xml");
}

std::vector<ulvo::String> sharedStoreFolders()
{
    std::vector<ulvo::String> folders;
    const StoreLockHold hold;
    for (const std::string& base : platform::dataDirs())
        folders.push_back(ulvo::fs::join(ulvo::fs::join(ulvo::fromUtf8(base.c_str()), folderName()), L"ORT"));
    return folders;
}

void setFolderName(const ulvo::String& name)
{
    const StoreLockHold hold;
    folderName() = name;
}

ulvo::String registryDefinitionFolder()
{
    try
    {
        ulvo::RegistryKey key(ulvo::RegistryKey::currentUser());
        key.open(L"Software\\ULVO\\Ulvocom\\Dir", ulvo::KEY_READ);
        bool found = false;
        const ulvo::RegistryValue value = key.queryValue(L"Ort", &found);
        return found ? value.toString() : ulvo::String();
    }
    catch (const std::exception&)
    {
        return {};
    }
}

bool findByIdentity(const EcuIdentity& identity, InstalledEcu* out)
{
    return handler().findByIdentity(identity, out);
}

bool findByNameVersion(const InstalledEcuKey& key, InstalledEcu* out)
{
    return handler().findByNameVersion(key, out);
}

ulvo::String installedPathFor(const EcuIdentity& identity)
{
    InstalledEcu found;
    return findByIdentity(identity, &found) ? installedPath(found) : ulvo::String();
}

bool storeHasInstalledPath(const EcuIdentity& identity)
{
    const ulvo::String path = installedPathFor(identity);
    return !path.empty() && ulvo::fs::exists(path);
}

void registerInstalledPathTest()
{
    setInstalledPathHook(&installedPathTest, nullptr);
}

void install(InstalledEcu* request)
{
    if (!request)
        throw ulvo::InternalException(L"invalid pointer");
    handler().install(*request);
}

void installFile(const ulvo::String& path)
{
    InstalledEcu request;
    request.original_path = path;
    install(&request);
}

} // namespace ulvocom::EcuInstall
