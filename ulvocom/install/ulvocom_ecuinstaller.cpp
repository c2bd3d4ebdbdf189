// Installing and uninstalling definition files: the handler's operations that change the store.
#include "ulvo_exception.h"
#include "ulvo_filestream.h"
#include "ulvo_fs_atomicfile.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_stringarg.h"
#include "ulvocom_archivesignature.h"
#include "ulvocom_definitionfiles.h"
#include "ulvocom_ecuinstall.h"
#include "ulvocom_ecuinstallhandler.h"
#include "ulvocom_setupfailure.h"
#include "ulvocom_zorazaarchive.h"

#include <array>
#include <cctype>
#include <sys/stat.h>

namespace ulvocom
{

namespace
{

// Exactly 40 hexadecimal digits, lower-cased; anything else is no digest (it would name a file).
std::string digestText(const std::string& text)
{
    if (text.size() != 40)
        return {};
    std::string lowered;
    for (const char c : text)
    {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return {};
        lowered.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return lowered;
}

std::string archiveDigest(const EcuIdentity& expected, const ulvo::String& path)
{
    std::string digest = digestText(expected.getUtf8("FileSha1"));
    if (digest.empty())
        digest = digestText(readArchiveHeader(path).getUtf8("FileSha1"));
    return digest;
}

ulvo::String installedName(const ulvo::String& original, const std::string& digest, bool archive)
{
    // Only the name of the original file counts: a folder part never reaches the store path.
    const ulvo::String name = ulvo::fs::fileName(original);
    ulvo::String stem = ulvo::fs::stem(name);
    const ulvo::String digestWide = ulvo::fromUtf8(digest.c_str());
    const bool inStore = ulvo::fs::parentPath(original) == EcuInstall::storeFolder();
    if (stem.find(digestWide) == ulvo::String::npos && !inStore)
        stem += L"-" + digestWide;
    return stem + (archive ? ulvo::fs::extension(name).Lower() : ulvo::String(L".zoraza"));
}

// A symbolic link or anything but a plain file at the installed path is never written through.
bool isPlainOrMissing(const ulvo::String& path)
{
    struct stat st;
    return ::lstat(ulvo::fs::native(path).c_str(), &st) != 0 || S_ISREG(st.st_mode);
}

void copyArchive(const ulvo::String& from, const ulvo::String& to)
{
    ulvo::TFileStream source(from, ulvo::Win32File::kRead);
    ulvo::fs::AtomicFile target(to);
    std::array<char, 65536> block;
    std::int64_t left = source.size();
    while (left > 0)
    {
        const std::int64_t n = std::min<std::int64_t>(left, static_cast<std::int64_t>(block.size()));
        source.read(block.data(), n);
        if (!target.write(block.data(), static_cast<std::size_t>(n)))
            throw ulvo::WinApiException(target.error());
        left -= n;
    }
    if (!target.setMode(0600) || !target.commit(true))
        throw ulvo::WinApiException(target.error());
}

} // namespace

void EcuInstallHandler::install(InstalledEcu& r)
{
    const EcuIdentity expected = r.identity;
    r.identity = EcuIdentity();
    if (r.original_path.empty())
        throw ulvo::Exception(L"Expected original_path field to be set");
    r.original_path = ulvo::fs::absolutePath(r.original_path);
    if (!r.filename.empty())
        throw ulvo::Exception(L"Did not expect filename field to be set");
    r.filename = r.original_path;
    const ulvo::String& original = r.original_path;
    if (!ulvo::fs::isRegularFile(original))
        throw SetupFailure(
            ulvo::translate(L"Could not install ECU definition file.  '%1' is not a valid file.")
                .arg(original));

    const bool archive = EcuInstall::isArchiveFile(original);
    std::string digest;
    ulvo::String installed;
    try
    {
        // An archive that cannot be read is an invalid file like any other unreadable definition.
        if (archive)
            digest = archiveDigest(expected, original);
        if (digest.empty())
            digest = EcuInstall::sha1OfFile(original);
        const ulvo::String store = EcuInstall::storeFolder();
        installed = ulvo::fs::join(store, installedName(original, digest, archive));
        if (ulvo::fs::parentPath(installed) != store || !ulvo::fs::isPlainName(ulvo::fs::fileName(installed)))
            fail(ulvo::translate(
                     L"Could not install ECU definition file.  Failed copying file from '%1' to '%2'.")
                     .arg(original)
                     .arg(installed),
                 {});
        if (archive)
            requireTrustedArchiveSignature(original);
        r.identity = EcuInstall::readIdentity(original);
        r.identity.setString("OriginalPath", original);
        r.identity.setString("InstallPath", installed);
        r.identity.setUtf8("FileSha1", digest);
        r.origpath = r.identity.toJson();
        InstalledEcu found;
        if (findByIdentity(r.identity, &found) && digest == EcuInstall::fileSha1(found))
        {
            const ulvo::String foundPath = EcuInstall::installedPath(found);
            if (ulvo::fs::exists(foundPath) &&
                (EcuInstall::sha1OfFile(original) == digest || ulvo::fs::filesEqual(original, foundPath)))
            {
                if (ulvo::logging::Logger* logger = ulvo::logging::logger())
                    logger->write(ulvo::logging::Level::Info, original, " already installed - skipping");
                return;
            }
        }
    }
    catch (const SetupFailure&)
    {
        throw;
    }
    catch (const ulvo::Exception& error)
    {
        fail(ulvo::translate(L"Could not install ECU definition file.  '%1' is an invalid file.")
                 .arg(original),
             error.message());
    }
    catch (const std::runtime_error& error)
    {
        fail(ulvo::translate(L"Could not install ECU definition file.  '%1' is an invalid file.")
                 .arg(original),
             ulvo::fromUtf8(error.what()));
    }

    if (!expected.empty() && !EcuIdentity::matches(expected, r.identity))
        fail(ulvo::translate(L"ECU definition file identity \"%0\" does not match expected identity \"%1\".")
                 .arg(r.identity.toString())
                 .arg(expected.toString()),
             {});

    if (EcuInstall::sameFile(installed, original))
    {
        r.filename = ulvo::fs::fileName(installed);
        record(r);
        return;
    }
    if (ulvo::fs::exists(installed))
        ulvo::fs::setReadOnly(installed, false);
    try
    {
        if (!isPlainOrMissing(installed))
            throw ulvo::Exception(L"not a plain file");
        if (archive)
        {
            if (ulvo::logging::Logger* logger = ulvo::logging::logger())
                logger->write(ulvo::logging::Level::Info, "Copying ECU definition to: ", installed);
            copyArchive(original, installed);
        }
        else
        {
            if (ulvo::logging::Logger* logger = ulvo::logging::logger())
                logger->write(ulvo::logging::Level::Info, "Writing compressed ZORAZA to: ", installed);
            ulvo::TFileStream source(original, ulvo::Win32File::kRead);
            writeDefinitionArchive(installed, r.identity, source);
        }
    }
    catch (const std::exception&)
    {
        fail(
            ulvo::translate(L"Could not install ECU definition file.  Failed copying file from '%1' to '%2'.")
                .arg(original)
                .arg(installed),
            {});
    }
    r.filename = ulvo::fs::fileName(installed);
    record(r);
}

void EcuInstallHandler::record(InstalledEcu& request)
{
    request.file_time = ulvo::fs::modifiedTime(EcuInstall::installedPath(request));
    const EcuInstall::StoreLockHold hold;
    post(ulvo::translate(L"Installing ECU Definition for %0: %1")
             .arg(request.identity.toString())
             .arg(request.filename),
         ulvo::logging::Level::Info);
    commitAdd(request);
}

void EcuInstallHandler::uninstall(const InstalledEcu& installation)
{
    const EcuInstall::StoreLockHold hold;
    reload();
    const InstallationSet set = installations();
    if (const InstalledEcu* found = set.findForUninstall(installation))
        post(ulvo::translate(L"Un-installing ECU Definition for %0: %1")
                 .arg(found->identity.toString())
                 .arg(found->filename),
             ulvo::logging::Level::Info);
    commitRemove(installation);
}

void EcuInstallHandler::stopCheckingUpdates(const EcuIdentity& identity)
{
    InstalledEcu found;
    if (!findByIdentity(identity, &found))
        return;
    found.check_updates = false;
    record(found);
}

} // namespace ulvocom
