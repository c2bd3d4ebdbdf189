#pragma once
// The access questions every holder of a possibly protected document answers. A document without
// an access-control item allows everything.
//
// The log file model knows some of these operations by other names:
//   hasAcl -> isProtected                  isGrantedToEveryone -> everyoneHasRight
//   credentialFor -> grantAccess           grants -> tokenHasRight
//   isAdministrator -> tokenIsAdministrator   holdsAdministratorCredential -> isAdministrator
//   isGranted -> hasRight                  clearAcl -> removeProtection
//   copyAclFrom -> copyProtectionFrom      copyAclTo -> copyProtectionTo
//   sameAclAs -> hasSameProtection
#include "log_setupacltoken.h"

#include <string>

namespace Brindle5
{
class Session;
}

namespace ryn
{

class SetupAclInterface
{
public:
    virtual ~SetupAclInterface() = default;

    virtual bool hasAcl() const = 0;
    virtual bool isGrantedToEveryone(const std::string& right) const = 0;
    // The token of the first group whose password matches; empty when none does.
    virtual SetupAclToken credentialFor(const std::string& password) const = 0;
    virtual bool grants(const std::string& right, const SetupAclToken& token) const = 0;
    virtual bool isAdministrator(const SetupAclToken& token) const = 0;
    // Decided by the first granted token of this program run that belongs to a group here.
    virtual bool holdsAdministratorCredential() const = 0;
    // Granted to everyone, or to a token of this program run.
    virtual bool isGranted(const std::string& right) const = 0;
    virtual void clearAcl() = 0;
    virtual void copyAclFrom(Brindle5::Session& other) = 0;
    virtual void copyAclTo(Brindle5::Session& other) const = 0;
    virtual bool sameAclAs(const Brindle5::Session& other) const = 0;
};

} // namespace ryn
