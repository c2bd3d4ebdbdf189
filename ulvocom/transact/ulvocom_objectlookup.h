#pragma once
// Definition items the transactions find by name alone, whatever their kind.
#include "ulvo_string.h"

namespace ulvocom
{

class EcuObject;
class Ort;

// The first memory item called `name`, in kind order; null for none.
EcuObject* findObjectByName(const Ort& definition, const ulvo::String& name);

} // namespace ulvocom
