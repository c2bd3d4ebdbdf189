#pragma once
// A loaded ECU definition, and the process-wide hook through which the ECU core and the log files
// ask the application for the installed definition of an identity. The definition holds its items
// in one table per kind, its memory regions and the weak link to its bound calibration; reading
// and writing definition files come with those files.
#include "ulvocom_ecuidentity.h"
#include "ulvocom_ecuobject.h"
#include "ulvocom_icalibration.h"

#include "ulvo_guarded.h"
#include "ulvo_unitsystem.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace ulvocom
{

class Ort;

// A calibration image read for one definition.
class Calibration
{
public:
    explicit Calibration(std::vector<std::uint8_t> image) : m_image(std::move(image)) {}
    virtual ~Calibration() = default;

    // The image read by the definition; throws what the definition's reader throws.
    static std::shared_ptr<Calibration> load(const Ort& definition, std::vector<std::uint8_t> bytes);
    const std::vector<std::uint8_t>& image() const { return m_image; }
    // Bytes of a memory space from an address; 0 when every byte was read. The plain image is
    // one space: bytes past its end answer 1 and leave `out` as it was.
    virtual int read(std::uint32_t space, std::uint32_t address, std::span<std::uint8_t> out) const;

private:
    std::vector<std::uint8_t> m_image;
};

// How items are found by name: case-insensitive and under old names unless told otherwise.
struct FindOptions
{
    bool caseSensitive = false;
    bool withAliases = true;
};

class Ort : public ulvo::RefCountedGuardedObject
{
public:
    // Results of bindCalibration.
    static constexpr int kBound = 0;
    static constexpr int kWrongEcu = 8;
    static constexpr int kNotBound = 10;

    // A memory region: its bytes and the endian mode of the items in it (0 = the default).
    struct RegionSpan
    {
        EcuDataRef ref;
        std::uint32_t endianMode = 0;
    };

    Ort() = default;
    ~Ort() override;
    Ort(const Ort&) = delete;
    Ort& operator=(const Ort&) = delete;

    // Appends the item to the table of its kind and gives it its position there; items of kind
    // 23 are kept without a position.
    OrtItem& addItem(std::unique_ptr<OrtItem> item);
    std::uint32_t itemCount(int kind) const;
    // Null for an index outside the table.
    OrtItem* itemAt(int kind, std::int32_t index) const;
    OrtItem* findItem(int kind, const ulvo::String& name, FindOptions options = {}) const;
    UserScalar* findUserScalar(const ulvo::String& name, FindOptions options = {}) const;
    // Every item of the kinds 0 to 22, table by table.
    template<class F>
    void forEachItem(F&& visit) const
    {
        for (const auto& table : m_tables)
            for (const auto& item : table)
                visit(*item);
    }

    // Moves with every change of the definition's items that caches depend on.
    std::uint32_t changeCount() const { return m_changeCount; }
    void bumpChangeCount() { ++m_changeCount; }
    // 1 little-endian or 2 big-endian.
    std::uint32_t defaultEndianMode() const { return m_defaultEndianMode; }
    void setDefaultEndianMode(std::uint32_t mode) { m_defaultEndianMode = mode; }
    // Whether items take their display names from their naming Options.
    bool namesItemsByOptions() const { return m_namesItemsByOptions; }
    void setNamesItemsByOptions(bool names) { m_namesItemsByOptions = names; }

    void addRegion(const RegionSpan& region) { m_regions.push_back(region); }
    const std::vector<RegionSpan>& regions() const { return m_regions; }
    // The first region holding the address on the page; null for none.
    const RegionSpan* regionAt(std::int32_t address, std::uint16_t page = 0) const;
    void addUnsecurePage(const EcuDataRef& page) { m_unsecurePages.push_back(page); }
    const std::vector<EcuDataRef>& unsecurePages() const { return m_unsecurePages; }

    // The calibration items read and write when given none; the link breaks when it goes.
    ICalibration* currentCalibration() const { return m_current.get(); }
    // Lets every item in memory prepare its raw layout for the calibration.
    void setCurrentCalibration(ICalibration* calibration);

    const ulvo::units::UnitSystem& unitSystem() const { return m_units; }
    void setUnitSystem(const ulvo::units::UnitSystem& units) { m_units = units; }

    virtual ulvo::String name() const { return {}; }
    virtual ulvo::String versionText() const { return {}; }
    // The identity as JSON text.
    virtual ulvo::String identityJson() const { return {}; }
    // The items in memory, in table order.
    virtual std::size_t objectCount() const;
    // The objects that use a byte of `ref`, in definition order.
    virtual std::vector<const EcuObject*> objectsAt(const EcuDataRef& ref) const;
    // Valid for indexes below objectCount.
    virtual const EcuObject& objectAt(std::size_t index) const;
    // Refuses (throws) an image that is not one of this definition's calibrations.
    virtual void checkCalibrationImage(const std::vector<std::uint8_t>& image) const;
    virtual int bindCalibration(const std::shared_ptr<Calibration>& calibration);

private:
    const std::vector<const EcuObject*>& objects() const;

    std::array<std::vector<std::unique_ptr<OrtItem>>, ItemKind::kTableCount> m_tables;
    std::vector<std::unique_ptr<OrtItem>> m_untabled;
    mutable std::vector<const EcuObject*> m_objects;
    mutable bool m_objectsBuilt = false;
    std::uint32_t m_changeCount = 0;
    std::uint32_t m_defaultEndianMode = 1;
    bool m_namesItemsByOptions = true;
    std::vector<RegionSpan> m_regions;
    std::vector<EcuDataRef> m_unsecurePages;
    ulvo::GuardedPtr<ICalibration> m_current;
    ulvo::units::UnitSystem m_units;
};

using OrtPtr = ulvo::RefCountedGuardedPtr<Ort>;

// The application's lookup, called with the context it registered; may throw.
using OrtLoader = OrtPtr (*)(void* context, const EcuIdentity& identity);

// Registers the lookup; a null loader removes it. The main frame registers one at start-up.
void setOrtLoaderHook(OrtLoader loader, void* context);

// The definition the registered lookup finds for the identity; null when none is registered or
// nothing matches. Exceptions of the lookup reach the caller.
OrtPtr loadOrt(const EcuIdentity& identity);

namespace EcuInstall
{

// The installer's test of the folder an identity's definition installs into.
using InstalledPathTest = bool (*)(void* context, const EcuIdentity& identity);
void setInstalledPathHook(InstalledPathTest test, void* context);
// False while no installer has registered its test.
bool isInstalledPath(const EcuIdentity& identity);

} // namespace EcuInstall

} // namespace ulvocom
