#pragma once
// The storage session of one schema-based setup document: every open and save carries the
// document key, an access list of a newer generation is refused, and the access questions are
// answered from the list inside the document (everything is granted without one).
#include "log_documentaccesscontrol.h"
#include "log_setupaclinterface.h"

#include "ulvo_brindlesession.h"
#include "ulvo_string.h"

namespace ryn
{

class SetupSession : public Brindle5::Session, public SetupAclInterface
{
public:
    // The code an open answers for an access list this program cannot read.
    static constexpr int kNewerAccessList = 4;

    SetupSession();
    ~SetupSession() override;

    // A location without options gets the document key; the protected form on save when the
    // document was opened in it or protection was asked for since.
    int open(const BL5_Location& location) override;
    int save(const BL5_Location& location) override;
    // Builds the access model when missing; false (and the session closed) for a newer list.
    bool ensureAccessModel();

    const ulvo::String& lastError() const { return m_lastError; }
    bool savesProtected() const { return m_saveProtected; }
    void setSaveProtected(bool on) { m_saveProtected = on; }

    bool hasAcl() const override { return m_access.hasAcl(); }
    bool isGrantedToEveryone(const std::string& right) const override
    {
        return m_access.isGrantedToEveryone(right);
    }
    SetupAclToken credentialFor(const std::string& password) const override
    {
        return m_access.credentialFor(password);
    }
    bool grants(const std::string& right, const SetupAclToken& token) const override
    {
        return m_access.grants(right, token);
    }
    bool isAdministrator(const SetupAclToken& token) const override
    {
        return m_access.isAdministrator(token);
    }
    bool holdsAdministratorCredential() const override { return m_access.holdsAdministratorCredential(); }
    bool isGranted(const std::string& right) const override { return m_access.isGranted(right); }
    void clearAcl() override;
    void copyAclFrom(Brindle5::Session& other) override;
    void copyAclTo(Brindle5::Session& other) const override { m_access.copyAclTo(other); }
    bool sameAclAs(const Brindle5::Session& other) const override { return m_access.sameAclAs(other); }

private:
    DocumentAccessControl m_access{*this};
    bool m_saveProtected = false;
    ulvo::String m_lastError;
};

} // namespace ryn
