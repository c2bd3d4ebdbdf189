/*
 * Holds one prompt for the whole process behind a mutex and uses it to turn a missing right into a
 * question to the user. requestFileAccess asks the prompt only when the right is not held yet. The
 * password typed there goes to acceptAccessPassword, which keeps the token that later checks find.
 */
#include "log_accessrequest.h"

#include "log_setupacl.h"

#include <mutex>
#include <utility>

namespace ryn
{

namespace
{

struct InstalledAccessPrompt
{
    std::mutex mutex;
    AccessPrompt prompt;
};

InstalledAccessPrompt& installedAccessPrompt()
{
    static InstalledAccessPrompt installed;
    return installed;
}

AccessPrompt currentAccessPrompt()
{
    InstalledAccessPrompt& installed = installedAccessPrompt();
    const std::lock_guard lock(installed.mutex);
    return installed.prompt;
}

} // namespace

void setAccessPrompt(AccessPrompt prompt)
{
    InstalledAccessPrompt& installed = installedAccessPrompt();
    const std::lock_guard lock(installed.mutex);
    installed.prompt = std::move(prompt);
}

bool requestFileAccess(SetupAclInterface* acl, const std::string& right, const ulvo::String& fileName)
{
    if (!acl || acl->isGranted(right))
        return true;
    // Called outside the lock: the prompt runs a modal loop.
    const AccessPrompt prompt = currentAccessPrompt();
    return prompt && prompt(*acl, right, fileName);
}

bool acceptAccessPassword(SetupAclInterface& acl, const std::string& right, const std::string& password)
{
    const SetupAclToken token = acl.credentialFor(password);
    // An empty token means no group matched or no rules are loaded. The test is needed because
    // grants answers yes to any token when there are no rules.
    if (token.empty() || !acl.grants(right, token))
        return false;
    SetupAcl::addGrantedToken(token);
    return true;
}

} // namespace ryn
