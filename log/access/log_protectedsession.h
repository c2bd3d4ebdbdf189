#pragma once
// A VMF or KVT setup document with its access rules: opening refuses rules of a newer format,
// saving writes the rules with the document.
#include "log_documentaccesscontrol.h"
#include "log_setupacl.h"

#include "ulvo_brindlesession.h"
#include "ulvo_string.h"

namespace ryn
{

// The access-control model under the setup model's name.
using SetupAclModel = SetupAcl;

// The storage parameters of these documents: the protected form on save when `save` asks for it.
BL5_Options SessionOptions(bool save);

class ProtectedSession : public Brindle5::LegacySession
{
public:
    ProtectedSession();

    // Storage failures answer the library's code; rules of a newer format throw
    // "This file can only be opened with a more recent version of %0".
    int openPath(const ulvo::String& path, bool streamed = false);
    int savePath(const ulvo::String& path);
    SetupAclInterface& access() { return m_access; }
    static bool isProtected(const Brindle5::Session& session) { return isProtectedSession(session); }

private:
    DocumentAccessControl m_access;
};

} // namespace ryn
