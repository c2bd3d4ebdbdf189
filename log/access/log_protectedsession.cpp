/*
 * Opens and saves a storage document by path and keeps its access rules in step with what is open.
 * openPath loads the rules after a successful open and refuses any version but 0, while savePath
 * takes the protected or plain form from the type of the open file.
 */
#include "log_protectedsession.h"

#include "log_storagesave.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

namespace ryn
{

namespace
{

BL5_Location protectedLocation(int kind, const std::u16string& path, const BL5_Options* options)
{
    // Only borrows the path and options pointers, so the callers keep both in locals until the
    // open or save call has returned.
    BL5_Location location{};
    location.kind = kind;
    location.data = const_cast<char16_t*>(path.c_str());
    location.options = options;
    return location;
}

} // namespace

BL5_Options SessionOptions(bool save)
{
    return storageOptions(save);
}

ProtectedSession::ProtectedSession() : m_access(*this) {}

int ProtectedSession::openPath(const ulvo::String& path, bool streamed)
{
    const BL5_Options options = SessionOptions(false);
    const std::u16string wide = Brindle5::toUtf16(path);
    const int result =
        open(protectedLocation(streamed ? BL5_LOCATION_OPEN_PATH : BL5_LOCATION_SAVE_PATH, wide, &options));
    if (result != BL5_OK)
        return result;
    m_access.loadAcl();
    if (m_access.acl() && m_access.acl()->version() != 0)
    {
        close();
        // Run again after the close so that the refused document's rules are not kept.
        m_access.loadAcl();
        throw ulvo::Exception(ulvo::translate("This file can only be opened with a more recent version of %0")
                                  .arg(L"Ulvo Ryndesk"));
    }
    return result;
}

int ProtectedSession::savePath(const ulvo::String& path)
{
    // The rules live in the document itself (its type-254 item), so they are saved with it.
    const BL5_Options options = SessionOptions(BL5_fileType(handle()) == BL5_FILE_TYPE_PROTECTED);
    const std::u16string wide = Brindle5::toUtf16(path);
    return save(protectedLocation(BL5_LOCATION_SAVE_PATH, wide, &options));
}

} // namespace ryn
