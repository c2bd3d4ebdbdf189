#include "ulvo_fs_folders.h"

#include "ulvo_exception.h"
#include "ulvo_fs.h"
#include "ulvo_stringarg.h"

#include "os/xdg.h"

#include <cstdlib>

#include <unistd.h>

namespace ulvo
{
namespace
{

constexpr int kCsidlPersonal = 0x05;
constexpr int kCsidlAppData = 0x1A;
constexpr int kCsidlLocalAppData = 0x1C;
constexpr int kCsidlCommonAppData = 0x23;
constexpr int kCsidlWindows = 0x24;
constexpr int kCsidlProgramFiles = 0x26;
constexpr int kCsidlCommonDocuments = 0x2E;

// The longest value the program-files variable may have, as its buffer of 260 characters allows.
constexpr size_t kMaximumVariableLength = 259;

const char* const kProgramFolder = "/opt";
// The system's own programs and data; "/" would hand out the whole tree.
const char* const kSystemFolder = "/usr";

String fromPlatform(const std::string& path)
{
    return fs::fromNative(path.c_str());
}

String programFilesVariable()
{
    const char* value = std::getenv("ProgramW6432");
    if (value == nullptr)
        return {};
    const String text = fs::fromNative(value);
    return text.length() <= kMaximumVariableLength ? text : String();
}

String folderOfCsidl(int csidl)
{
    switch (csidl)
    {
    case kCsidlProgramFiles:
        return kProgramFolder;
    case kCsidlAppData:
    case kCsidlLocalAppData:
        return fromPlatform(platform::dataHome());
    case kCsidlCommonAppData:
    case kCsidlCommonDocuments:
        return fromPlatform(platform::firstDataDir());
    case kCsidlPersonal:
        return fromPlatform(platform::userDir("XDG_DOCUMENTS_DIR"));
    case kCsidlWindows:
        return kSystemFolder;
    }
    return {};
}

bool isPerUserData(fs::FolderKind kind)
{
    return kind == fs::FolderKind::RoamingAppData || kind == fs::FolderKind::LocalAppData;
}

bool isAllUsers(fs::FolderKind kind)
{
    return kind == fs::FolderKind::CommonAppData || kind == fs::FolderKind::CommonDocuments;
}

fs::FolderKind perUserCounterpart(fs::FolderKind kind)
{
    return kind == fs::FolderKind::CommonDocuments ? fs::FolderKind::Documents
                                                   : fs::FolderKind::RoamingAppData;
}

bool isWritableFolder(const String& folder)
{
    return ::access(fs::native(folder).c_str(), W_OK | X_OK) == 0;
}

} // namespace

int GetCSIDL(fs::FolderKind kind)
{
    switch (kind)
    {
    case fs::FolderKind::ProgramFiles:
        return kCsidlProgramFiles;
    case fs::FolderKind::RoamingAppData:
        return kCsidlAppData;
    case fs::FolderKind::LocalAppData:
        return kCsidlLocalAppData;
    case fs::FolderKind::CommonAppData:
        return kCsidlCommonAppData;
    case fs::FolderKind::Documents:
        return kCsidlPersonal;
    case fs::FolderKind::CommonDocuments:
        return kCsidlCommonDocuments;
    case fs::FolderKind::Windows:
        return kCsidlWindows;
    default:
        break;
    }
    throw Exception(translate("GetCSIDL(): Invalid path constant %1").arg(static_cast<std::int32_t>(kind)));
}

namespace fs
{

String knownFolder(FolderKind kind)
{
    switch (kind)
    {
    case FolderKind::Downloads:
        return fromPlatform(platform::userDir("XDG_DOWNLOAD_DIR"));
    case FolderKind::ProgramFilesX86:
        return kProgramFolder;
    case FolderKind::ProgramFiles:
    {
        const String variable = programFilesVariable();
        if (!variable.empty())
            return variable;
        break;
    }
    default:
        break;
    }
    return folderOfCsidl(GetCSIDL(kind));
}

String appDataOverride()
{
    const char* value = std::getenv("RYN_DATA_DIR");
    if (value == nullptr || *value == '\0')
        return {};
    return absolutePath(fromNative(value));
}

String appFolder(FolderKind kind, bool create)
{
    String folder = isPerUserData(kind) ? appDataOverride() : String();
    if (folder.empty())
    {
        String base = knownFolder(kind);
        if (base.empty())
            base = programFolder();
        folder = join(base, makerFolderName + L"/" + productFolderName);
    }
    if (create && !(createDirectories(folder) && isWritableFolder(folder)) && isAllUsers(kind))
        return appFolder(perUserCounterpart(kind), true);
    return folder;
}

String userDataFolder()
{
    return appFolder(FolderKind::RoamingAppData, true);
}

String userDataPath(const String& relative)
{
    return join(userDataFolder(), relative);
}

String userDataSubfolder(const String& relative)
{
    const String folder = userDataPath(relative);
    createDirectories(folder);
    return folder;
}

std::vector<String> sharedDataFolders()
{
    std::vector<String> folders;
    for (const std::string& base : platform::dataDirs())
        folders.push_back(join(fromPlatform(base), makerFolderName + L"/" + productFolderName));
    return folders;
}

String sharedDataFolder()
{
    return appFolder(FolderKind::CommonAppData, true);
}

String knownFolderPath(const String& relative, bool create)
{
    const String path = join(sharedDataFolder(), relative);
    if (create)
        createDirectories(path);
    return path;
}

String documentsFolder(bool create)
{
    return appFolder(FolderKind::Documents, create);
}

String userFolderPath(const String& relative, bool create)
{
    const String path = join(documentsFolder(create), relative);
    if (create)
        createDirectories(path);
    return path;
}

String downloadsFolder()
{
    return knownFolder(FolderKind::Downloads);
}

} // namespace fs
} // namespace ulvo
