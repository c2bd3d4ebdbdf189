#include "setup_setupsession.h"

#include "log_storagesave.h"

#include "ulvo_stringarg.h"

namespace ryn
{

SetupSession::SetupSession() = default;

SetupSession::~SetupSession() = default;

int SetupSession::open(const BL5_Location& location)
{
    const BL5_Options options = storageOptions(false);
    BL5_Location keyed = location;
    if (!keyed.options)
        keyed.options = &options;
    int result = Session::open(keyed);
    m_access.loadAcl();
    if (result != BL5_OK)
    {
        m_lastError = ulvo::fromUtf8(BL5_lastErrorString(handle()));
        return result;
    }
    m_lastError.clear();
    m_saveProtected = BL5_fileType(handle()) == BL5_FILE_TYPE_PROTECTED;
    if (!ensureAccessModel())
    {
        result = kNewerAccessList;
        m_lastError = ulvo::translate("This file can only be opened with a more recent software version");
    }
    return result;
}

int SetupSession::save(const BL5_Location& location)
{
    const BL5_Options options = storageOptions(m_saveProtected);
    BL5_Location keyed = location;
    if (!keyed.options)
        keyed.options = &options;
    return Session::save(keyed);
}

bool SetupSession::ensureAccessModel()
{
    if (!m_access.acl())
        m_access.loadAcl();
    if (m_access.acl() && m_access.acl()->version() != 0)
    {
        close();
        m_access.loadAcl();
        return false;
    }
    return true;
}

void SetupSession::clearAcl()
{
    if (handle())
        m_access.clearAcl();
}

void SetupSession::copyAclFrom(Brindle5::Session& other)
{
    m_access.copyAclFrom(other);
}

} // namespace ryn
