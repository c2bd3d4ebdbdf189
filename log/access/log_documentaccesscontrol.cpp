/*
 * Answers access questions for one storage document from a SetupAcl built over its type-254 item,
 * and removes, copies or compares that item between documents. A null m_acl means unrestricted:
 * the yes/no questions about rights answer true and credentialFor gives an empty token. The
 * SetupAcl holds handles into the session, so loadAcl has to run after each open, and m_acl is
 * reset before this document's item is deleted.
 */
#include "log_documentaccesscontrol.h"

#include "ulvo_brindlesession.h"

#include <vector>

namespace ryn
{

namespace
{

constexpr std::uint16_t kDocumentAclItemType = 254;

BL5_Item firstAclItem(const Brindle5::Session& document)
{
    return BL5_getItem(BL5_getRoot(document.handle()), kDocumentAclItemType, 0);
}

bool attachedAclItem(BL5_Item item)
{
    return item && !BL5_isItemDetached(item);
}

std::vector<std::uint16_t> childTypeList(BL5_Item item)
{
    // The first call passes no buffer and only learns the number of types; the second fills the
    // vector.
    std::vector<std::uint16_t> types(static_cast<std::size_t>(BL5_getTypeList(item, nullptr, 0)));
    BL5_getTypeList(item, types.data(), static_cast<int>(types.size()));
    return types;
}

// Same values, and the same children of each type in the same order, all the way down.
bool aclSubtreesEqual(BL5_Item a, BL5_Item b)
{
    if (!BL5_areValuesEqual(a, b))
        return false;
    const std::vector<std::uint16_t> types = childTypeList(a);
    if (types != childTypeList(b))
        return false;
    for (const std::uint16_t tid : types)
    {
        const int count = BL5_getItemCount(a, tid);
        if (count != BL5_getItemCount(b, tid))
            return false;
        for (int index = 0; index < count; ++index)
        {
            BL5_Item childA = BL5_getItem(a, tid, index);
            BL5_Item childB = BL5_getItem(b, tid, index);
            // A detached child matches only a detached one at the same index, and the pair must
            // still have equal contents.
            if ((BL5_isItemDetached(childA) != 0) != (BL5_isItemDetached(childB) != 0) ||
                !aclSubtreesEqual(childA, childB))
                return false;
        }
    }
    return true;
}

} // namespace

DocumentAccessControl::DocumentAccessControl(Brindle5::Session& document) : m_document(document) {}

void DocumentAccessControl::loadAcl()
{
    m_acl.reset();
    // The test must come first: the SetupAcl constructor appends a rules item when it finds none,
    // which would turn an open document into a protected one.
    if (isProtectedSession(m_document))
        m_acl = std::make_unique<SetupAcl>(m_document);
}

bool DocumentAccessControl::hasAcl() const
{
    return m_acl != nullptr;
}

bool DocumentAccessControl::isGrantedToEveryone(const std::string& right) const
{
    return !m_acl || m_acl->everyoneHasRight(right);
}

SetupAclToken DocumentAccessControl::credentialFor(const std::string& password) const
{
    return m_acl ? m_acl->grantAccess(password) : SetupAclToken();
}

bool DocumentAccessControl::grants(const std::string& right, const SetupAclToken& token) const
{
    return !m_acl || m_acl->tokenHasRight(right, token);
}

bool DocumentAccessControl::isAdministrator(const SetupAclToken& token) const
{
    return !m_acl || m_acl->tokenIsAdministrator(token);
}

// Looks at the tokens the program already holds, whereas isAdministrator judges the one passed in.
bool DocumentAccessControl::holdsAdministratorCredential() const
{
    return !m_acl || m_acl->isAdministrator();
}

bool DocumentAccessControl::isGranted(const std::string& right) const
{
    return !m_acl || m_acl->hasRight(right);
}

void DocumentAccessControl::clearAcl()
{
    m_acl.reset();
    BL5_deleteItems(BL5_getRoot(m_document.handle()), kDocumentAclItemType);
}

void DocumentAccessControl::copyAclFrom(Brindle5::Session& other)
{
    m_acl.reset();
    // The old rules go before the source is looked at, so copying from a document without live
    // rules leaves this one without any.
    if (BL5_Item own = firstAclItem(m_document))
        BL5_deleteItem(own);
    BL5_Item source = firstAclItem(other);
    if (!attachedAclItem(source))
        return;
    // Built only once the copy is in place; otherwise the constructor would append a fresh default
    // set.
    if (BL5_copyItem(source, BL5_getRoot(m_document.handle())))
        m_acl = std::make_unique<SetupAcl>(m_document);
}

void DocumentAccessControl::copyAclTo(Brindle5::Session& other) const
{
    if (BL5_Item theirs = firstAclItem(other))
        BL5_deleteItem(theirs);
    BL5_Item own = firstAclItem(m_document);
    if (attachedAclItem(own))
        BL5_copyItem(own, BL5_getRoot(other.handle()));
}

// Both documents need a live rules item: two documents without rules do not count as having the
// same ones.
bool DocumentAccessControl::sameAclAs(const Brindle5::Session& other) const
{
    BL5_Item own = firstAclItem(m_document);
    BL5_Item theirs = firstAclItem(other);
    return attachedAclItem(own) && attachedAclItem(theirs) && aclSubtreesEqual(own, theirs);
}

} // namespace ryn
