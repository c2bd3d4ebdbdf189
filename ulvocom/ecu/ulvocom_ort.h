#pragma once
// A loaded ECU definition, and the process-wide hook through which the ECU core and the log files
// ask the application for the installed definition of an identity. Only what the log files use
// is here; the definition's items and queries come with the definition files.
#include "ulvocom_ecuidentity.h"
#include "ulvocom_ecuobject.h"

#include "ulvo_guarded.h"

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

class Ort : public ulvo::RefCountedGuardedObject
{
public:
    // Results of bindCalibration.
    static constexpr int kBound = 0;
    static constexpr int kWrongEcu = 8;
    static constexpr int kNotBound = 10;

    Ort() = default;
    ~Ort() override;

    virtual ulvo::String name() const { return {}; }
    virtual ulvo::String versionText() const { return {}; }
    // The identity as JSON text.
    virtual ulvo::String identityJson() const { return {}; }
    virtual std::size_t objectCount() const { return 0; }
    // The objects that use a byte of `ref`, in definition order.
    virtual std::vector<const EcuObject*> objectsAt(const EcuDataRef& ref) const;
    // Valid for indexes below objectCount.
    virtual const EcuObject& objectAt(std::size_t index) const;
    // Refuses (throws) an image that is not one of this definition's calibrations.
    virtual void checkCalibrationImage(const std::vector<std::uint8_t>& image) const;
    virtual int bindCalibration(const std::shared_ptr<Calibration>& calibration);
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
