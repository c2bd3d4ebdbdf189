#include "ulvocom_ort.h"

#include "ulvocom_userscalar.h"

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

OrtItem& Ort::addItem(std::unique_ptr<OrtItem> item)
{
    OrtItem& added = *item;
    added.setOwner(this);
    const int kind = added.kind();
    if (kind >= 0 && kind < ItemKind::kTableCount)
    {
        auto& table = m_tables[static_cast<std::size_t>(kind)];
        added.setPosition(static_cast<std::int32_t>(table.size()));
        table.push_back(std::move(item));
    }
    else
        m_untabled.push_back(std::move(item));
    m_objectsBuilt = false;
    if (ICalibration* calibration = currentCalibration())
        added.onCalibrationBound(calibration);
    return added;
}

std::uint32_t Ort::itemCount(int kind) const
{
    if (kind < 0 || kind >= ItemKind::kTableCount)
        return 0;
    return static_cast<std::uint32_t>(m_tables[static_cast<std::size_t>(kind)].size());
}

OrtItem* Ort::itemAt(int kind, std::int32_t index) const
{
    if (index < 0 || static_cast<std::uint32_t>(index) >= itemCount(kind))
        return nullptr;
    return m_tables[static_cast<std::size_t>(kind)][static_cast<std::size_t>(index)].get();
}

OrtItem* Ort::findItem(int kind, const ulvo::String& name, FindOptions options) const
{
    const auto matches = [&](const ulvo::String& candidate)
    { return options.caseSensitive ? candidate == name : candidate.CmpNoCase(name) == 0; };
    for (std::uint32_t i = 0; i < itemCount(kind); ++i)
    {
        OrtItem* item = itemAt(kind, static_cast<std::int32_t>(i));
        if (matches(item->name()))
            return item;
        if (options.withAliases && std::any_of(item->oldNames().begin(), item->oldNames().end(), matches))
            return item;
    }
    return nullptr;
}

UserScalar* Ort::findUserScalar(const ulvo::String& name, FindOptions options) const
{
    OrtItem* item = findItem(ItemKind::kUserScalar, name, options);
    return item ? item->asUserScalar() : nullptr;
}

const Ort::RegionSpan* Ort::regionAt(std::int32_t address, std::uint16_t page) const
{
    const EcuDataRef byte{address, 1, page};
    for (const RegionSpan& region : m_regions)
        if (sharesBytes(region.ref, byte))
            return &region;
    return nullptr;
}

void Ort::setCurrentCalibration(ICalibration* calibration)
{
    m_current = calibration;
    forEachItem([calibration](OrtItem& item) { item.onCalibrationBound(calibration); });
}

const std::vector<const EcuObject*>& Ort::objects() const
{
    if (!m_objectsBuilt)
    {
        m_objects.clear();
        forEachItem(
            [this](OrtItem& item)
            {
                if (const EcuObject* object = item.asEcuObject())
                    m_objects.push_back(object);
            });
        m_objectsBuilt = true;
    }
    return m_objects;
}

std::size_t Ort::objectCount() const
{
    return objects().size();
}

const EcuObject& Ort::objectAt(std::size_t index) const
{
    if (index >= objects().size())
        throw std::out_of_range("Ort::objectAt: no such object");
    return *objects()[index];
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

} // namespace ulvocom
