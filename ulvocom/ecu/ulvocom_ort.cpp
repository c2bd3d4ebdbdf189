#include "ulvocom_ort.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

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

struct RegisteredInstallTest
{
    std::mutex mutex;
    EcuInstall::InstalledPathTest test = nullptr;
    void* context = nullptr;
};

RegisteredInstallTest& registeredInstallTest()
{
    static RegisteredInstallTest registered;
    return registered;
}

} // namespace

std::shared_ptr<Calibration> Calibration::load(const Ort& definition, std::vector<std::uint8_t> bytes)
{
    definition.checkCalibrationImage(bytes);
    return std::make_shared<Calibration>(std::move(bytes));
}

int Calibration::read(std::uint32_t, std::uint32_t address, std::span<std::uint8_t> out) const
{
    if (address > m_image.size() || out.size() > m_image.size() - address)
        return 1;
    std::copy_n(m_image.begin() + address, out.size(), out.begin());
    return 0;
}

Ort::~Ort() = default;

const EcuObject& Ort::objectAt(std::size_t) const
{
    throw std::out_of_range("Ort::objectAt: no such object");
}

void Ort::checkCalibrationImage(const std::vector<std::uint8_t>& image) const
{
    if (image.empty())
        throw std::invalid_argument("Empty calibration image");
}

int Ort::bindCalibration(const std::shared_ptr<Calibration>&)
{
    return kNotBound;
}

namespace EcuInstall
{

void setInstalledPathHook(InstalledPathTest test, void* context)
{
    RegisteredInstallTest& registered = registeredInstallTest();
    const std::lock_guard hold(registered.mutex);
    registered.test = test;
    registered.context = context;
}

bool isInstalledPath(const EcuIdentity& identity)
{
    InstalledPathTest test;
    void* context;
    {
        RegisteredInstallTest& registered = registeredInstallTest();
        const std::lock_guard hold(registered.mutex);
        test = registered.test;
        context = registered.context;
    }
    return test && test(context, identity);
}

} // namespace EcuInstall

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

std::vector<const EcuObject*> Ort::objectsAt(const EcuDataRef& ref) const
{
    std::vector<const EcuObject*> found;
    for (std::size_t i = 0; i < objectCount(); ++i)
        if (objectAt(i).coversAnyByte(ref))
            found.push_back(&objectAt(i));
    return found;
}

bool EcuObject::coversAnyByte(const EcuDataRef& ref) const
{
    const EcuDataRef own = dataRef();
    if (own.page != ref.page || own.byteCount == 0 || ref.byteCount == 0)
        return false;
    const std::uint64_t mask = bitMask();
    for (std::uint32_t i = 0; i < own.byteCount; ++i)
    {
        const std::uint64_t address = std::uint64_t{own.address} + i;
        if (address < ref.address || address >= std::uint64_t{ref.address} + ref.byteCount)
            continue;
        // The mask counts from the value's least significant byte, which big-endian objects keep last.
        const std::uint32_t significance = endianMode() == 1 ? i : own.byteCount - 1 - i;
        if (mask == 0 || significance >= 8 || ((mask >> (8 * significance)) & 0xFF) != 0)
            return true;
    }
    return false;
}

} // namespace ulvocom
