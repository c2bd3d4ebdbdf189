// Access to a protected file before it is shown: the password prompt runs on the GUI thread.
#include "log_accessrequest.h"
#include "log_file.h"
#include "log_fileimpl.h"

#include "ulvo_fs_path.h"

#include <memory>

namespace ryn
{

namespace
{

const char* const kViewLogRight = "view_log";

} // namespace

bool LogFileImpl::grantViewAccess(const LogDataSourcePtr& source)
{
    SetupAclInterface* access = source->getAccessControl();
    if (!access || !access->hasAcl())
        return true;
    return syncMainThreadGrantAccess(*access, path(), kViewLogRight, source);
}

bool LogFileImpl::syncMainThreadGrantAccess(SetupAclInterface& access, const ulvo::String& path,
                                            const std::string& right, const LogDataSourcePtr& keep)
{
    if (access.isGranted(right))
        return true;
    const ulvo::String name = ulvo::fs::fileName(path);
    // Written before the question counts as answered, read only after that.
    auto granted = std::make_shared<bool>(false);
    SetupAclInterface* acl = &access;
    // `keep` holds the interface's owner for a prompt still open when the loader stops waiting.
    const bool answered = askGuiThread(
        [granted, acl, right, name, keep]
        {
            *granted = requestFileAccess(acl, right, name);
            return true;
        });
    return answered && *granted;
}

} // namespace ryn
