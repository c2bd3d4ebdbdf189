#pragma once
// Definition files of version 2.00: fixed-size records of parameters, options, maps and tables
// behind a block of registers, one region and counts. Read only.
#include "ulvocom_ortarchive.h"

namespace ulvocom
{

class Ort;

// From position 64 to the end of the records. A negative count fails the read; a region that
// is not well formed refuses the file.
void readV200Form(OrtArchive& archive, Ort& ort);

} // namespace ulvocom
