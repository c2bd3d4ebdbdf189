#pragma once
// The access answers of one open storage document, for the file classes that open protected
// documents: they forward their SetupAclInterface here. Without an access-control item every
// question answers "allowed".
#include "log_setupacl.h"
#include "log_setupaclinterface.h"

#include <memory>

namespace ryn
{

class DocumentAccessControl : public SetupAclInterface
{
public:
    // The session must outlive this object; nothing is read until loadAcl.
    explicit DocumentAccessControl(Brindle5::Session& document);

    // Builds the access rights when the document is protected, drops them otherwise. The caller
    // refuses a document whose acl()->version() is not 0.
    void loadAcl();
    SetupAcl* acl() const { return m_acl.get(); }

    bool hasAcl() const override;
    bool isGrantedToEveryone(const std::string& right) const override;
    SetupAclToken credentialFor(const std::string& password) const override;
    bool grants(const std::string& right, const SetupAclToken& token) const override;
    bool isAdministrator(const SetupAclToken& token) const override;
    bool holdsAdministratorCredential() const override;
    bool isGranted(const std::string& right) const override;
    void clearAcl() override;
    void copyAclFrom(Brindle5::Session& other) override;
    void copyAclTo(Brindle5::Session& other) const override;
    bool sameAclAs(const Brindle5::Session& other) const override;

private:
    Brindle5::Session& m_document;
    std::unique_ptr<SetupAcl> m_acl;
};

} // namespace ryn
