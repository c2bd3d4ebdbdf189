#pragma once
// The access rights of one protected storage document: named groups, each with a password record
// and a set of rights, kept in the document's access-control item. "Administrator" holds every
// right; the rights of "Everyone" need no password. A typed password becomes a token that the
// process keeps until it ends, so one password opens every file with the same record.
//
// This guards against casual use only: the records are salted hashes, the rights are read by the
// program, and nothing here hides the document's contents.
#include "log_setupacltoken.h"

#include "ulvo_elementmodel.h"
#include "ulvo_refcount.h"
#include "ulvo_string.h"

#include "brindle5/brindle5.h"

#include <cstdint>
#include <string>

namespace Brindle5
{
class Session;
}

namespace ryn
{

class SetupAclGroup : public ulvo::RCObject
{
public:
    // Name and built-in role are read from the item once, here.
    explicit SetupAclGroup(BL5_Item item);

    BL5_Item item() const { return m_item; }
    const ulvo::String& name() const { return m_name; }
    bool isAdministrator() const { return m_isAdministrator; }
    bool isEveryone() const { return m_isEveryone; }
    bool isBuiltIn() const { return m_isAdministrator || m_isEveryone; }

    bool hasRight(const std::string& right) const;
    bool checkPassword(const std::string& password) const;
    // Empty when absent.
    std::string passwordRecord() const;
    SetupAclToken issueToken() const;
    std::string signToken(const std::string& id, const std::string& group) const;
    bool acceptsToken(const SetupAclToken& token) const;
    // Not consulted by any access check.
    bool isChecked() const;
    // ulvo::Exception "Invalid operation" for a built-in group or a group whose item is gone.
    void setChecked(bool checked);
    // Keeps the built-in role the group had when it was read.
    void rename(const ulvo::String& name);

private:
    bool itemIsLive() const;
    void requireEditable() const;

    BL5_Item m_item;
    ulvo::String m_name;
    bool m_isAdministrator = false;
    bool m_isEveryone = false;
};

// One column: the group name as text and its check flag as a check box; the built-in groups can be
// neither renamed nor unchecked.
class SetupAclGroupTraits : public ulvo::ModelTraits<ulvo::RCPtr<SetupAclGroup>>
{
public:
    SetupAclGroupTraits();
    ulvo::String getDisplayText(const ulvo::RCPtr<SetupAclGroup>& group, int column) const override;
};

using SetupAclGroupModel = ulvo::DequeModel<ulvo::RCPtr<SetupAclGroup>, SetupAclGroupTraits>;

bool verifyPasswordRecord(const std::string& record, const std::string& password);

class SetupAcl
{
public:
    // Loads the document's access-control item, creating it when there is none; the built-in
    // groups are added when missing (Administrator first).
    explicit SetupAcl(const Brindle5::Session& document);
    SetupAcl(const SetupAcl&) = delete;
    SetupAcl& operator=(const SetupAcl&) = delete;

    BL5_Item item() const { return m_item; }
    // Only version 0 is understood: any other answers no to every question.
    std::uint16_t version() const;
    SetupAclGroupModel& groups() { return m_groups; }
    const SetupAclGroupModel& groups() const { return m_groups; }

    ulvo::RCPtr<SetupAclGroup> addGroup(const std::string& name);
    ulvo::RCPtr<SetupAclGroup> addEveryoneGroup();
    ulvo::RCPtr<SetupAclGroup> addAdministratorGroup();
    ulvo::RCPtr<SetupAclGroup> everyoneGroup() const;
    ulvo::RCPtr<SetupAclGroup> administratorGroup() const;

    bool everyoneHasRight(const std::string& right) const;
    ulvo::RCPtr<SetupAclGroup> groupForToken(const SetupAclToken& token) const;
    bool tokenHasRight(const std::string& right, const SetupAclToken& token) const;
    bool tokenIsAdministrator(const SetupAclToken& token) const;
    using PasswordCheck = bool (*)(const std::string& record, const std::string& password);
    // Groups sharing a password resolve to the one listed first; every group is compared.
    ulvo::RCPtr<SetupAclGroup> groupForPassword(const std::string& password,
                                                PasswordCheck check = verifyPasswordRecord) const;
    // An empty token when no group has the password.
    SetupAclToken grantAccess(const std::string& password) const;

    // Against the tokens granted in this program run.
    bool hasRight(const std::string& right) const;
    bool isAdministrator() const;
    // Ignores an empty token and one already held.
    static void addGrantedToken(const SetupAclToken& token);

private:
    void loadGroups();
    template<class Predicate>
    ulvo::RCPtr<SetupAclGroup> firstGroup(Predicate predicate) const;

    BL5_Item m_item = nullptr;
    SetupAclGroupModel m_groups;
};

// The root has an access-control item.
bool isProtectedSession(const Brindle5::Session& document);
bool verifyPasswordRecord(const std::string& record, const std::string& password);
// version "$" salt "$" the Base64 of the first 24 bytes of SHA-256 over salt ":" password.
std::string makePasswordRecord(const std::string& version, const std::string& salt,
                               const std::string& password);
// 16 characters of Base64, from a hashed new UUID.
std::string newTokenId();
// "S-1-22-1-<uid>", the identity a token is bound to.
std::string currentUserSid();

} // namespace ryn
