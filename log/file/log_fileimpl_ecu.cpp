// ECU definitions for logs recorded from an ECU: the readers ask through the host, the lookup
// runs on the GUI thread while the reader waits.
#include "log_file.h"
#include "log_fileimpl.h"

#include "ulvo_exception.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <memory>

namespace ryn
{

namespace
{

// The identity keys that decide which definition fits an ECU and how it is named. Everything
// else a log may carry steers the lookup away from the installed definitions: a definition file
// named by path or file name, a definition made up from the identity, or the manual choice
// offered for ECUs that cannot identify themselves.
const wchar_t* const kMatchingIdentityKeys[] = {
    L"Name",           L"Version",      L"VirtualVersion",      L"DisplayName",    L"AccessLevel",
    L"ModelBuildID",   L"ModelVersion", L"LegacyIdentity",      L"DefinitionType", L"FileSha1",
    L"ForceMatch",     L"IsXcpConnect", L"XcpStationID",        L"ProjectName",    L"ProjectLongID",
    L"ProjectVersion", L"ModuleName",   L"ModuleLongID",        L"ModuleVersion",  L"EPK",
    L"ADDR_EPK",       L"ECU",          L"HasCalBlockTransfer",
};

bool isMatchingIdentityKey(const ulvo::String& key)
{
    return std::any_of(std::begin(kMatchingIdentityKeys), std::end(kMatchingIdentityKeys),
                       [&key](const wchar_t* known) { return key == known; });
}

// A log is read from anywhere, so what it says about its ECU may only pick among the installed
// definitions.
ulvocom::EcuIdentity installedLookupIdentity(const ulvocom::EcuIdentity& recorded)
{
    ulvocom::EcuIdentity lookup;
    for (const auto& [key, value] : recorded.object().members())
        if (isMatchingIdentityKey(ulvo::String::FromUTF8(key.c_str())))
            lookup.setValue(key, value);
    return lookup;
}

} // namespace

ulvocom::OrtPtr LogFileImpl::threadOpenOrt(const ulvocom::EcuIdentity& identity)
{
    const ulvocom::EcuIdentity lookup = installedLookupIdentity(identity);
    // Shared with the question: it may be answered after this caller stopped waiting.
    auto found = std::make_shared<ulvocom::OrtPtr>();
    if (!lookup.empty())
        askGuiThread(
            [this, found, lookup]
            {
                ulvo::String failure;
                try
                {
                    *found = ulvocom::loadOrt(lookup);
                    return true;
                }
                catch (const ulvo::Exception& error)
                {
                    failure = error.message();
                }
                catch (const std::exception& error)
                {
                    failure = ulvo::fromUtf8(error.what());
                }
                Hold hold(*this);
                if (m_running.load() != 0)
                    m_errorTextForGui = failure;
                return true;
            });
    if (m_running.load() == 0)
        throw ulvo::OperationAbortedException();
    return *found;
}

} // namespace ryn
