#include "ulvocom_ort.h"

#include <mutex>

namespace ulvocom
{

namespace
{

struct RegisteredOrtLoader
{
    std::mutex mutex;
    OrtLoader loader = nullptr;
    void* context = nullptr;
};

RegisteredOrtLoader& registeredOrtLoader()
{
    static RegisteredOrtLoader registered;
    return registered;
}

} // namespace

Ort::~Ort() = default;

void setOrtLoaderHook(OrtLoader loader, void* context)
{
    RegisteredOrtLoader& registered = registeredOrtLoader();
    const std::lock_guard hold(registered.mutex);
    registered.loader = loader;
    registered.context = context;
}

OrtPtr loadOrt(const EcuIdentity& identity)
{
    OrtLoader loader;
    void* context;
    {
        RegisteredOrtLoader& registered = registeredOrtLoader();
        const std::lock_guard hold(registered.mutex);
        loader = registered.loader;
        context = registered.context;
    }
    // Called outside the lock: the lookup may show dialogs and ask for definitions again.
    return loader ? loader(context, identity) : OrtPtr();
}

} // namespace ulvocom
