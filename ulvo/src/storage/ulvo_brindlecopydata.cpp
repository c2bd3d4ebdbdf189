#include "ulvo_brindlecopydata.h"

#include "ulvo_brindleerror.h"
#include "ulvo_brindleitem.h"
#include "ulvo_logging.h"
#include "ulvo_stringarg.h"

namespace
{

// The client pointer of a copy data's root item says that it holds items of a protected
// document; it lives only as long as the copy data session. Client objects begin with a 4-byte
// tag, by which their readers tell them apart.
char brindleProtectedCopyMark[4] = {'C', 'P', 'Y', 'P'};

void logCopyDataError(const char* text)
{
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->write(ulvo::logging::Level::Error, ulvo::translate(text));
}

bool isProtectedCopyData(BL5_Session session)
{
    return BL5_fileType(session) == BL5_FILE_TYPE_PROTECTED ||
           BL5_getClientPtr(BL5_getRoot(session)) == brindleProtectedCopyMark;
}

BL5_Options brindleProtectedFormOptions()
{
    BL5_Options options{};
    options.kind = 2;
    options.protection.kind = 3;
    options.protection.protectedForm = 1;
    return options;
}

} // namespace

namespace Brindle5
{

void createCopyData(Session& session)
{
    session.create();
    Item::appendItem(BL5_getRoot(session.handle()), TID_COPY_ROOT);
}

BL5_Item copyDataRoot(const Session& session)
{
    BL5_Item root = BL5_getRoot(session.handle());
    return BL5_getItemCount(root, TID_COPY_ROOT) > 0 ? BL5_getItem(root, TID_COPY_ROOT, 0) : nullptr;
}

bool addToCopyData(Session& session, BL5_Item item)
{
    BL5_Item copyRoot = copyDataRoot(session);
    if (!copyRoot || BL5_isItemDetached(copyRoot))
    {
        logCopyDataError("Could not find copy data root");
        return false;
    }
    if (BL5_fileType(BL5_getItemSession(item)) == BL5_FILE_TYPE_PROTECTED)
        BL5_setClientPtr(BL5_getRoot(session.handle()), brindleProtectedCopyMark);
    return BL5_copyItem(item, copyRoot) != nullptr;
}

std::vector<unsigned char> saveCopyData(Session& session)
{
    const BL5_Options options = brindleProtectedFormOptions();
    return saveToMemory(session.handle(), isProtectedCopyData(session.handle()) ? &options : nullptr);
}

bool openCopyData(Session& session, const void* image, std::size_t size)
{
    if (size > kMaxCopyDataImageSize)
    {
        logCopyDataError("Brindle data object is too large");
        return false;
    }
    BL5_Location location{};
    location.kind = BL5_LOCATION_MEMORY;
    location.size = size;
    // The library only reads an image it opens.
    location.data = const_cast<void*>(image);
    if (session.open(location) != BL5_OK)
    {
        logCopyDataError("Brindle could not deserialize data object");
        return false;
    }
    BL5_Item copyRoot = copyDataRoot(session);
    if (!copyRoot || BL5_isItemDetached(copyRoot))
    {
        logCopyDataError("Brindle data does not appear to be valid copy data");
        return false;
    }
    return true;
}

} // namespace Brindle5
