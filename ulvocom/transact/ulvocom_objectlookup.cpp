#include "ulvocom_objectlookup.h"

#include "ulvocom_ecuobject.h"
#include "ulvocom_ort.h"

namespace ulvocom
{

EcuObject* findObjectByName(const Ort& definition, const ulvo::String& name)
{
    for (int kind = 0; kind < ItemKind::kTableCount; ++kind)
        if (OrtItem* item = definition.findItem(kind, name))
            if (EcuObject* object = item->asEcuObject())
                return object;
    return nullptr;
}

} // namespace ulvocom
