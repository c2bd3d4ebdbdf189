/*
 * Reads and writes the access rules of a document: groups under one type-254 item, each with a
 * name, a flag, a password record and right items. A password that fits a group's record yields a
 * token signed with that record. Accepted tokens go into one list shared by the whole process, and
 * hasRight tries them against the groups of whichever document asks. A token therefore also works
 * in another document where a group has the same password record. With a rules version other than
 * 0, lookups by password, by token and for Everyone find nothing.
 */
#include "log_setupacl.h"

#include "ulvo_base64.h"
#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"
#include "ulvo_exception.h"
#include "ulvo_sha256.h"
#include "ulvo_stringarg.h"
#include "ulvo_uuid.h"

#include <openssl/crypto.h>

#include <mutex>
#include <unistd.h>
#include <vector>

namespace ryn
{

namespace
{

constexpr std::uint16_t kAclItemType = 254;
constexpr std::uint16_t kAclGroupItemType = 110;
constexpr std::uint16_t kAclRightItemType = 255;
constexpr std::uint16_t kAclReservedValue = 8031;
constexpr std::uint16_t kAclVersionValue = 8032;
constexpr std::uint16_t kAclNameValue = 1002;
constexpr std::uint16_t kAclFlagValue = 1097;
constexpr std::uint16_t kAclPasswordValue = 2012;
constexpr std::size_t kAclHashBytes = 24;
constexpr std::size_t kAclTokenIdBytes = 12;

struct GrantedTokens
{
    std::mutex mutex;
    std::vector<SetupAclToken> tokens;
};

// Tokens live until the program ends; no file revokes them.
GrantedTokens& grantedTokens()
{
    static GrantedTokens granted;
    return granted;
}

// Secrets are compared without an early exit; only their lengths may show.
bool aclSecretsEqual(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Cuts the digest before encoding, so digestBytes must not exceed 32. Both lengths in use are
// multiples of three and need no padding: 24 bytes give 32 characters, 12 give 16.
std::string sha256Base64(const std::string& bytes, std::size_t digestBytes)
{
    ulvo::hash::Sha256::Digest digest{};
    ulvo::hash::sha256(bytes.data(), bytes.size(), digest.data());
    return ulvo::base64Encode(digest.data(), digestBytes);
}

bool liveAclItem(BL5_Item item)
{
    return item && !BL5_isItemDetached(item);
}

// A 1-byte flag; `absent` when the value is missing.
bool readAclFlag(BL5_Item item, bool absent)
{
    std::uint8_t flag = 0;
    if (BL5_getValue(item, kAclFlagValue, &flag, 1) != 1)
        return absent;
    return flag != 0;
}

// Empty pieces are dropped: "0$ab$xyz" gives three pieces, but "0$$xyz" only two, which
// verifyPasswordRecord then refuses.
std::vector<std::string> splitRecordPieces(const std::string& record)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= record.size())
    {
        std::size_t end = record.find('$', start);
        if (end == std::string::npos)
            end = record.size();
        if (end > start)
            pieces.push_back(record.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

} // namespace

SetupAclGroup::SetupAclGroup(BL5_Item item) : m_item(item)
{
    std::string name;
    Brindle5::Item::getUtf8(item, kAclNameValue, name);
    m_name = ulvo::fromUtf8(name.c_str());
    // The name alone decides the role, and case does not matter: a group stored as "everyone" is
    // the Everyone group too.
    m_isAdministrator = m_name.CmpNoCase(L"Administrator") == 0;
    m_isEveryone = m_name.CmpNoCase(L"Everyone") == 0;
}

bool SetupAclGroup::itemIsLive() const
{
    return liveAclItem(m_item);
}

bool SetupAclGroup::hasRight(const std::string& right) const
{
    if (!itemIsLive())
        return false;
    // The administrator group needs no right items. Any other group needs a live child with the
    // right's name and a non-zero flag; the group's own checked flag plays no part.
    if (m_isAdministrator)
        return true;
    BL5_Item rightItem = BL5_findShallowUtf8(m_item, kAclRightItemType, kAclNameValue, right.c_str());
    return liveAclItem(rightItem) && readAclFlag(rightItem, false);
}

std::string SetupAclGroup::passwordRecord() const
{
    std::string record;
    Brindle5::Item::getUtf8(m_item, kAclPasswordValue, record);
    return record;
}

bool SetupAclGroup::checkPassword(const std::string& password) const
{
    return itemIsLive() && verifyPasswordRecord(passwordRecord(), password);
}

// The hash covers the id, the group name, the user and the password record, so a new password or
// another user makes earlier tokens fail. The id and group also stand readable in front: a
// 16-character id, "Service" and the 32-character hash make 55 characters.
std::string SetupAclGroup::signToken(const std::string& id, const std::string& group) const
{
    const std::string message = id + ":" + group + ":" + currentUserSid() + ":" + passwordRecord();
    return id + group + sha256Base64(message, kAclHashBytes);
}

SetupAclToken SetupAclGroup::issueToken() const
{
    SetupAclToken token;
    token.id = newTokenId();
    token.group = ulvo::toUtf8(m_name);
    token.signature = signToken(token.id, token.group);
    return token;
}

// Signs the token's id and group again with this group's password record and compares the results;
// that record is what ties a token to a group.
bool SetupAclGroup::acceptsToken(const SetupAclToken& token) const
{
    return itemIsLive() && aclSecretsEqual(signToken(token.id, token.group), token.signature);
}

bool SetupAclGroup::isChecked() const
{
    return itemIsLive() && readAclFlag(m_item, true);
}

// Called before anything is changed, so a refused edit leaves both the object and the document
// item as they were.
void SetupAclGroup::requireEditable() const
{
    if (!itemIsLive() || isBuiltIn())
        throw ulvo::Exception(ulvo::translate(L"Invalid operation"));
}

void SetupAclGroup::setChecked(bool checked)
{
    requireEditable();
    const std::uint8_t flag = checked ? 1 : 0;
    BL5_setValue(m_item, kAclFlagValue, &flag, 1);
}

void SetupAclGroup::rename(const ulvo::String& name)
{
    requireEditable();
    m_name = name;
    BL5_setUtf16(m_item, kAclNameValue, Brindle5::toUtf16(name).c_str());
}

// The single column works on the group itself, so an edit in the view reaches the document item at
// once. The hook tests for built-in groups before it calls rename or setChecked, which would throw
// for them.
SetupAclGroupTraits::SetupAclGroupTraits()
{
    using GroupPtr = ulvo::RCPtr<SetupAclGroup>;
    Column& column = addColumn(ulvo::String());
    column.textFunction = [](const GroupPtr& group) { return group->name(); };
    column.dataMap[ulvo::RoleText] = [](const GroupPtr& group) { return ulvo::Variant(group->name()); };
    // Copies the text function, so that entry has to be assigned first.
    column.dataMap[ulvo::RoleToolTip] = column.dataMap[ulvo::RoleText];
    column.dataMap[ulvo::RoleCheckState] = [](const GroupPtr& group)
    { return ulvo::Variant(group->isChecked()); };
    column.flagsFunction = [](const GroupPtr& group)
    {
        return group->isBuiltIn() ? ulvo::ItemFlags{ulvo::ItemSelectable | ulvo::ItemDefaultBit}
                                  : ulvo::ItemDefaultFlags;
    };
    // A rename of a built-in row is dropped, yet still reported as a change.
    column.setDataHook = [](GroupPtr& group, const ulvo::ModelIndex&, int role, const ulvo::Variant& value)
    {
        if (role == ulvo::RoleText)
        {
            if (!group->isBuiltIn())
                group->rename(value.toString());
            return true;
        }
        if (role == ulvo::RoleCheckState && !group->isBuiltIn())
        {
            group->setChecked(value.toBool());
            return true;
        }
        return false;
    };
}

ulvo::String SetupAclGroupTraits::getDisplayText(const ulvo::RCPtr<SetupAclGroup>& group, int) const
{
    return group->name();
}

// Over a document without a live rules item this writes one, with version 0 and the two standard
// groups, and the document counts as protected from then on. In an existing item only a missing
// standard group is added.
SetupAcl::SetupAcl(const Brindle5::Session& document)
{
    BL5_Item root = BL5_getRoot(document.handle());
    m_item = BL5_getItem(root, kAclItemType, 0);
    if (!liveAclItem(m_item))
    {
        m_item = Brindle5::Item::appendItem(root, kAclItemType);
        const std::uint16_t zero = 0;
        BL5_setValue(m_item, kAclReservedValue, &zero, sizeof zero);
        BL5_setValue(m_item, kAclVersionValue, &zero, sizeof zero);
        // The new group has no password record, and verifyPasswordRecord accepts no password
        // against an empty one, so nobody gets its token until a record is stored.
        addAdministratorGroup();
        addEveryoneGroup();
        return;
    }
    loadGroups();
    if (!administratorGroup())
        addAdministratorGroup();
    if (!everyoneGroup())
        addEveryoneGroup();
}

// Appends without clearing the list, so it must run only once for each object.
void SetupAcl::loadGroups()
{
    const int count = BL5_getItemCount(m_item, kAclGroupItemType);
    for (int index = 0; index < count; ++index)
    {
        BL5_Item groupItem = BL5_getItem(m_item, kAclGroupItemType, index);
        if (liveAclItem(groupItem))
            m_groups.append(ulvo::RCPtr<SetupAclGroup>(new SetupAclGroup(groupItem)));
    }
}

std::uint16_t SetupAcl::version() const
{
    std::uint16_t version = 0;
    // A missing version value counts as version 0.
    if (BL5_getValue(m_item, kAclVersionValue, &version, sizeof version) != sizeof version)
        return 0;
    return version;
}

ulvo::RCPtr<SetupAclGroup> SetupAcl::addGroup(const std::string& name)
{
    BL5_Item groupItem = Brindle5::Item::appendItem(m_item, kAclGroupItemType);
    BL5_setUtf8(groupItem, kAclNameValue, name.c_str());
    const std::uint8_t checked = 1;
    BL5_setValue(groupItem, kAclFlagValue, &checked, 1);
    // Must follow the writes above: the group's constructor reads its name, and with it its role,
    // from the item.
    ulvo::RCPtr<SetupAclGroup> group(new SetupAclGroup(groupItem));
    m_groups.append(group);
    return group;
}

ulvo::RCPtr<SetupAclGroup> SetupAcl::addEveryoneGroup()
{
    return addGroup("Everyone");
}

ulvo::RCPtr<SetupAclGroup> SetupAcl::addAdministratorGroup()
{
    return addGroup("Administrator");
}

// The first match in list order wins when several groups qualify; null means none did.
template<class Predicate>
ulvo::RCPtr<SetupAclGroup> SetupAcl::firstGroup(Predicate predicate) const
{
    for (const ulvo::RCPtr<SetupAclGroup>& group : m_groups.elements())
    {
        if (predicate(*group))
            return group;
    }
    return nullptr;
}

ulvo::RCPtr<SetupAclGroup> SetupAcl::everyoneGroup() const
{
    return firstGroup([](const SetupAclGroup& group) { return group.isEveryone(); });
}

ulvo::RCPtr<SetupAclGroup> SetupAcl::administratorGroup() const
{
    return firstGroup([](const SetupAclGroup& group) { return group.isAdministrator(); });
}

bool SetupAcl::everyoneHasRight(const std::string& right) const
{
    // Rules of an unknown version are not interpreted, so the answer is no.
    if (version() != 0)
        return false;
    const ulvo::RCPtr<SetupAclGroup> everyone = everyoneGroup();
    return everyone && everyone->hasRight(right);
}

ulvo::RCPtr<SetupAclGroup> SetupAcl::groupForToken(const SetupAclToken& token) const
{
    if (version() != 0)
        return nullptr;
    return firstGroup([&token](const SetupAclGroup& group) { return group.acceptsToken(token); });
}

bool SetupAcl::tokenHasRight(const std::string& right, const SetupAclToken& token) const
{
    // The token only selects the group. The right is read from the document at each call, so a
    // changed right also applies to tokens issued earlier.
    const ulvo::RCPtr<SetupAclGroup> group = groupForToken(token);
    return group && group->hasRight(right);
}

bool SetupAcl::tokenIsAdministrator(const SetupAclToken& token) const
{
    const ulvo::RCPtr<SetupAclGroup> group = groupForToken(token);
    return group && group->isAdministrator();
}

ulvo::RCPtr<SetupAclGroup> SetupAcl::groupForPassword(const std::string& password, PasswordCheck check) const
{
    if (version() != 0)
        return nullptr;
    // Every group is checked, so the time taken does not tell which one matched.
    ulvo::RCPtr<SetupAclGroup> found;
    for (const ulvo::RCPtr<SetupAclGroup>& group : m_groups.elements())
    {
        const bool matches = check(group->passwordRecord(), password);
        // When two groups share a password, the earlier one is kept.
        if (matches && !found)
            found = group;
    }
    return found;
}

SetupAclToken SetupAcl::grantAccess(const std::string& password) const
{
    const ulvo::RCPtr<SetupAclGroup> group = groupForPassword(password);
    return group ? group->issueToken() : SetupAclToken();
}

bool SetupAcl::hasRight(const std::string& right) const
{
    GrantedTokens& granted = grantedTokens();
    // The lock is held through the whole search and is not recursive, so nothing called from here
    // may add a token.
    const std::lock_guard lock(granted.mutex);
    if (everyoneHasRight(right))
        return true;
    for (const SetupAclToken& token : granted.tokens)
    {
        // One fitting token is enough, so the rights of all held tokens add up. Tokens from other
        // documents simply match no group here.
        if (tokenHasRight(right, token))
            return true;
    }
    return false;
}

bool SetupAcl::isAdministrator() const
{
    GrantedTokens& granted = grantedTokens();
    const std::lock_guard lock(granted.mutex);
    for (const SetupAclToken& token : granted.tokens)
    {
        if (const ulvo::RCPtr<SetupAclGroup> group = groupForToken(token))
            return group->isAdministrator();
    }
    return false;
}

void SetupAcl::addGrantedToken(const SetupAclToken& token)
{
    // An empty token stands for a failed password and is never kept.
    if (token.empty())
        return;
    GrantedTokens& granted = grantedTokens();
    const std::lock_guard lock(granted.mutex);
    for (const SetupAclToken& held : granted.tokens)
    {
        if (held == token)
            return;
    }
    granted.tokens.push_back(token);
}

bool isProtectedSession(const Brindle5::Session& document)
{
    // Tests only that the item is there, so a document with rules of a newer version is reported
    // as protected too.
    return BL5_getItemCount(BL5_getRoot(document.handle()), kAclItemType) > 0;
}

// Builds version, salt and hash joined by '$': version "0" and salt "ab" give "0$ab$" and 32
// characters, 37 in all. The salt must not be empty or contain '$', or the record would split
// differently when it is verified.
std::string makePasswordRecord(const std::string& version, const std::string& salt,
                               const std::string& password)
{
    // The salted password is wiped, not left in freed memory.
    std::string salted = salt + ":" + password;
    std::string record = version + "$" + salt + "$" + sha256Base64(salted, kAclHashBytes);
    OPENSSL_cleanse(salted.data(), salted.size());
    return record;
}

bool verifyPasswordRecord(const std::string& record, const std::string& password)
{
    // An empty record means no password is set, and that must not match an empty password.
    if (record.empty() || password.empty())
        return false;
    const std::vector<std::string> pieces = splitRecordPieces(record);
    if (pieces.size() < 3 || pieces[0] != "0")
        return false;
    // Rebuilds the record from its own salt and compares the whole text, so a record with a fourth
    // piece passes the count above but fails here.
    return aclSecretsEqual(makePasswordRecord(pieces[0], pieces[1], password), record);
}

// Hashes the 16 UUID bytes and keeps 12, which gives an id of 16 characters.
std::string newTokenId()
{
    const ulvo::Uuid uuid(true);
    return sha256Base64(std::string(reinterpret_cast<const char*>(uuid.data()), 16), kAclTokenIdBytes);
}

std::string currentUserSid()
{
    // User id 1000 gives "S-1-22-1-1000". As this is part of each signature, tokens stop matching
    // if the process changes its effective user.
    return "S-1-22-1-" + std::to_string(::geteuid());
}

} // namespace ryn
