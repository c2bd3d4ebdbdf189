#include "install_ortlookup.h"

#include "install_installecusearchflow.h"
#include "install_ortloading.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_stringarg.h"
#include "ulvocom_ecuinstall.h"
#include "ulvocom_ecuinstallationinprogress.h"
#include "ulvocom_ecuinstallhandler.h"

#include <filesystem>
#include <vector>

namespace tqcore
{

namespace
{

std::vector<ulvocom::EcuIdentity>& useBaseList()
{
    static std::vector<ulvocom::EcuIdentity> list;
    return list;
}

bool searchOpen = false;

bool fileExists(const ulvo::String& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::exists(ulvo::fs::native(path), error);
}

bool baseInstalled(const ulvocom::EcuIdentity& base)
{
    ulvocom::InstalledEcu found;
    return ulvocom::EcuInstall::findByIdentity(base, &found) &&
           fileExists(ulvocom::EcuInstall::installedPath(found));
}

ulvo::String decisionContent(const ulvocom::EcuIdentity& identity, bool compatibleBase)
{
    ulvo::String text =
        compatibleBase ? ulvo::translate(L"A fully compatible ECU definition file is not installed for %0.")
                             .arg(identity.toString())
                             .toString()
                       : ulvo::translate(L"An ECU definition file is not installed for %0.")
                             .arg(identity.toString())
                             .toString();
    const auto line = [&](const char* key, const wchar_t* format)
    {
        if (identity.findString(key))
            text += ulvo::translate(format).arg(identity.getString(key)).toString();
    };
    line("ECU", L"\nECU: %0");
    line("URL", L"\nURL: %0");
    line("FileName", L"\nFile: %0");
    line("POD", L"\nPOD: %0");
    if (identity.findString("XcpStationID") || identity.findString("EPK"))
    {
        text += L"\n";
        line("XcpStationID", L"\nXCP Station ID: %0");
        line("EPK", L"\nEPK: %0");
    }
    return text;
}

// One round of the install decision; null asks again, `stop` ends the loop.
ulvocom::OrtPtr askInstallOnce(const InstallContext& context, const ulvocom::EcuIdentity& identity,
                               const ulvocom::EcuIdentity& base, std::uint32_t options, bool& stop)
{
    bool compatibleBase = false;
    if ((options & kAskInstallNoAutoBase) == 0 && identity.hasModelBuildId())
    {
        compatibleBase = baseInstalled(base);
        if (compatibleBase && IsBaseOrtAccepted(identity))
            if (ulvocom::OrtPtr ort = ulvocom::loadOrt(base))
                return ort;
    }
    InstallDecisionQuestion question;
    question.content = decisionContent(identity, compatibleBase);
    question.searchLabel = ulvo::translate(L"Search for %0 definitions").arg(identity.toString());
    if (compatibleBase)
        question.baseLabel = ulvo::translate(L"Use base ECU definition file (%0)").arg(base.toString());
    switch (context.prompts->askInstallDecision(question))
    {
    case kAnswerUseBase:
        useBaseList().push_back(identity);
        return ulvocom::loadOrt(base);
    case kAnswerLoadFile:
        if (InstallOrtFromFileDialog(context, identity, nullptr, true) &&
            ulvocom::EcuInstall::storeHasInstalledPath(identity))
            return ulvocom::loadOrt(identity);
        return {};
    case kAnswerSearch:
    {
        ulvo::String path;
        ulvocom::InstalledEcu installed;
        if (context.prompts->runSearchWizard(identity, false, path) == kAnswerOk &&
            context.prompts->installWithProgress(path, &installed, false))
            return ulvocom::loadOrt(installed.identity);
        return {};
    }
    default:
        stop = true;
        return {};
    }
}

ulvocom::OrtPtr selectOnce(const InstallContext& context, const ulvocom::OrtPtr& current, bool& stop)
{
    const bool offerCurrent = current && current->isFromA2l();
    const ulvo::String currentLabel =
        offerCurrent ? ulvo::String(ulvo::translate(L"Use %0").arg(current->identityText())) : ulvo::String();
    switch (context.prompts->askSelectDefinition(currentLabel))
    {
    case kAnswerUseCurrent:
        if (offerCurrent)
            return current;
        break;
    case kAnswerLoadFile:
    {
        ulvocom::InstalledEcu installed;
        if (InstallOrtFromFileDialog(context, {}, &installed, false))
            return ulvocom::loadOrt(installed.identity);
        return {};
    }
    case kAnswerChooseInstalled:
    {
        ulvocom::InstalledEcu picked;
        if (!context.prompts->pickInstalled(current ? &current->identity() : nullptr, picked))
            return {};
        if (!ulvocom::EcuInstall::findByIdentity(picked.identity) &&
            !context.prompts->installWithProgress(ulvocom::EcuInstall::installedPath(picked), &picked, false))
            return {};
        return ulvocom::loadOrt(picked.identity);
    }
    default:
        break;
    }
    stop = true;
    return {};
}

} // namespace

bool CanCreateOrtFromIdentity(const ulvocom::EcuIdentity& identity)
{
    if (identity.getBool("DisableCreateFromIdentity"))
        return false;
    const std::string* kps = identity.findString("KpsVersion");
    if (!kps || kps->empty())
        return false;
    const ulvo::JsonValue* reason = identity.find("ConnectReason");
    const double value =
        reason && reason->kind() == ulvo::JsonValue::Kind::Number ? identity.getNumber("ConnectReason") : -1;
    return value == 1 || value == 8;
}

ulvocom::OrtPtr CreateOrtFromIdentity(ulvocom::EcuIdentity identity)
{
    ulvocom::OrtPtr ort(new ulvocom::Ort);
    identity.setBool("CreatedFromIdentity", true);
    ort->setTypeText(identity.getString("Name"));
    ort->setVersionText(identity.getString("Version"));
    ort->setIdentity(identity);
    return ort;
}

bool IsBaseOrtAccepted(const ulvocom::EcuIdentity& identity)
{
    for (const ulvocom::EcuIdentity& accepted : useBaseList())
        if (ulvocom::EcuIdentity::matches(accepted, identity))
            return true;
    return false;
}

ulvocom::OrtPtr SelectOrtForEcu(const InstallContext& context, const ulvocom::EcuIdentity&,
                                const ulvocom::OrtPtr& current)
{
    ulvocom::OrtPtr result;
    try
    {
        bool stop = false;
        while (!result && !stop)
            result = selectOnce(context, current, stop);
    }
    catch (const ulvo::Exception& failure)
    {
        context.prompts->showError(failure.message());
    }
    return result;
}

ulvocom::OrtPtr AskInstallOrt(const InstallContext& context, const ulvocom::EcuIdentity& identity,
                              std::uint32_t options)
{
    if (identity.empty())
        return InstallAndLoadOrt(context);
    const ulvocom::EcuIdentity base = identity.strippedCopy();
    ulvocom::OrtPtr result;
    try
    {
        bool stop = false;
        while (!result && !stop)
            result = askInstallOnce(context, identity, base, options, stop);
    }
    catch (const ulvo::Exception& failure)
    {
        context.prompts->showError(failure.message());
    }
    return result;
}

ulvocom::OrtPtr SearchAndInstallOrt(const InstallContext& context, const ulvocom::EcuIdentity& identity)
{
    const ulvocom::EcuIdentity base = identity.strippedCopy();
    ulvocom::OrtPtr result;
    try
    {
        if (identity.hasModelBuildId() && baseInstalled(base) && IsBaseOrtAccepted(identity))
            if ((result = ulvocom::loadOrt(base)))
                return result;
        if (searchOpen || InstallEcuSearchFlow::current())
            throw ulvocom::EcuInstallationInProgress();
        ulvo::String path;
        int code = 0;
        {
            searchOpen = true;
            struct Close
            {
                ~Close() { searchOpen = false; }
            } close;
            code = context.prompts->runSearchWizard(identity, true, path);
        }
        ulvocom::InstalledEcu installed;
        if (code == kAnswerOk && context.prompts->installWithProgress(path, &installed, false) &&
            ulvocom::EcuInstall::storeHasInstalledPath(identity))
            result = ulvocom::loadOrt(identity);
        if (!result)
            result = AskInstallOrt(context, identity, 0);
    }
    catch (const ulvocom::EcuInstallationInProgress&)
    {
        throw;
    }
    catch (const ulvo::Exception& failure)
    {
        context.prompts->showError(failure.message());
    }
    return result;
}

ulvocom::OrtPtr LoadOrtForEcu(const InstallContext& context, const ulvocom::EcuIdentity& identity,
                              const ulvocom::OrtPtr& current)
{
    if (!ulvo::detail::isGuiThread())
        throw ulvo::InternalException(L"Must be only executed from main thread");
    if (identity.has("IsXcpIdentityNotSupported") && identity.has("IsXcpConnect"))
        return SelectOrtForEcu(context, identity, current);
    const bool byPath = identity.isPathOnly();
    ulvo::String path = byPath ? identity.getString("Path") : ulvo::String();
    ulvocom::InstalledEcu installation;
    if (ulvocom::EcuInstall::findByIdentity(identity, &installation))
        path = ulvocom::EcuInstall::installedPath(installation);
    if (!path.empty())
    {
        installation.filename = path;
        if (!byPath)
        {
            CheckInstalledOrtUpdate(context, installation);
            path = ulvocom::EcuInstall::installedPath(installation);
        }
    }
    ulvocom::OrtPtr ort;
    if (path.empty())
    {
        if (CanCreateOrtFromIdentity(identity))
            ort = CreateOrtFromIdentity(identity);
    }
    else if (fileExists(path))
        return LoadOrtFile(OrtLoadContext{context.extractionFolder}, path, &installation);
    if (byPath || ort)
        return ort;
    ort = SearchAndInstallOrt(context, identity);
    if (ort && !ulvocom::EcuIdentity::matches(ort->identity(), identity) &&
        !ulvocom::EcuIdentity::matches(ort->identity(), identity.strippedCopy()))
        return {};
    return ort;
}

bool CheckInstalledOrtUpdate(const InstallContext& context, ulvocom::InstalledEcu& record)
{
    if (!context.checkForUpdates || !record.check_updates)
        return false;
    const ulvo::String installed = ulvocom::EcuInstall::installedPath(record);
    const ulvo::String original = record.original_path;
    if (!fileExists(installed) || !fileExists(original))
        return false;
    std::error_code error;
    const auto installedTime = std::filesystem::last_write_time(ulvo::fs::native(installed), error);
    const auto originalTime = std::filesystem::last_write_time(ulvo::fs::native(original), error);
    if (error || !(installedTime < originalTime))
        return false;
    switch (context.prompts->askReinstall(original))
    {
    case kAnswerOk:
        try
        {
            ulvocom::InstalledEcu request;
            request.original_path = original;
            ulvocom::EcuInstall::install(&request);
            ulvocom::InstalledEcu refreshed;
            if (ulvocom::EcuInstall::findByNameVersion(ulvocom::InstalledEcuKey::of(record.identity),
                                                       &refreshed))
                record = refreshed;
            else
                record = request;
            return true;
        }
        catch (const ulvo::Exception& failure)
        {
            context.prompts->showError(failure.message());
            return false;
        }
    case kAnswerDoNotAskAgain:
        ulvocom::EcuInstall::handler().stopCheckingUpdates(record.identity);
        record.check_updates = false;
        return false;
    default:
        return false;
    }
}

bool InstallOrtFromFileDialog(const InstallContext& context, const ulvocom::EcuIdentity& identity,
                              ulvocom::InstalledEcu* out, bool notify)
{
    const ulvo::String title =
        identity.empty()
            ? ulvo::String(ulvo::translate(L"Install ECU Definition"))
            : ulvo::String(ulvo::translate(L"Install ECU Definition for %0").arg(identity.toString()));
    ulvo::String path;
    if (!context.prompts->chooseDefinitionFile(title, path))
        return false;
    ulvocom::InstalledEcu installed;
    if (!context.prompts->installWithProgress(path, &installed, notify))
        return false;
    if (out)
        *out = installed;
    return true;
}

ulvocom::OrtPtr InstallAndLoadOrt(const InstallContext& context)
{
    ulvocom::InstalledEcu installed;
    if (!InstallOrtFromFileDialog(context, {}, &installed, true))
        return {};
    return ulvocom::loadOrt(installed.identity);
}

ulvo::String ZorAzainitionFilePatterns(std::uint32_t flags)
{
    static const wchar_t* const patterns[] = {L"*.zoraza", L"*.ort", L"*.a2l"};
    ulvo::String joined;
    for (int bit = 0; bit < 3; ++bit)
        if (flags & (1u << bit))
            joined += (joined.empty() ? L"" : L";") + ulvo::String(patterns[bit]);
    return joined;
}

ulvo::String ZorAzainitionFileFilter(std::uint32_t flags)
{
    static const wchar_t* const names[] = {L"Zoraza Files", L"ORT Files", L"A2L Files"};
    const ulvo::String all = ZorAzainitionFilePatterns(flags);
    ulvo::String filter = ulvo::translate(L"ECU Definition Files (%0)|%0").arg(all);
    int count = 0;
    for (int bit = 0; bit < 3; ++bit)
        count += (flags >> bit) & 1;
    if (count < 2)
        return filter;
    for (int bit = 0; bit < 3; ++bit)
    {
        if (!(flags & (1u << bit)))
            continue;
        const ulvo::String pattern = ZorAzainitionFilePatterns(1u << bit);
        filter += L"|" + ulvo::translate(names[bit]) + ulvo::String(L" (%0)|%0").arg(pattern).toString();
    }
    return filter;
}

} // namespace tqcore
