#pragma once
// A loaded ECU definition, and the process-wide hook through which the ECU core and the log files
// ask the application for the installed definition of an identity. Only what the log files use
// is here; the definition's items and queries come with the definition files.
#include "ulvocom_ecuidentity.h"

#include "ulvo_guarded.h"

namespace ulvocom
{

class Ort : public ulvo::RefCountedGuardedObject
{
public:
    Ort() = default;
    ~Ort() override;
};

using OrtPtr = ulvo::RefCountedGuardedPtr<Ort>;

// The application's lookup, called with the context it registered; may throw.
using OrtLoader = OrtPtr (*)(void* context, const EcuIdentity& identity);

// Registers the lookup; a null loader removes it. The main frame registers one at start-up.
void setOrtLoaderHook(OrtLoader loader, void* context);

// The definition the registered lookup finds for the identity; null when none is registered or
// nothing matches. Exceptions of the lookup reach the caller.
OrtPtr loadOrt(const EcuIdentity& identity);

} // namespace ulvocom
