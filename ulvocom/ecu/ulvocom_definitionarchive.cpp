/*
 * Recognises archives by extension alone, lowercased first so that case does not matter.
 */
#include "ulvocom_definitionarchive.h"

#include "ulvo_fs_path.h"

namespace ulvocom
{

bool isZorAzainitionArchive(const ulvo::String& path)
{
    const ulvo::String extension = ulvo::fs::extensionWithoutDot(path).Lower();
    return extension == L"zoraza" || extension == L"aemzoraza" || extension == L"kmszoraza";
}

} // namespace ulvocom
