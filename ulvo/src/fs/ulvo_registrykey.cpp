#include "ulvo_registrykey.h"

#include "ulvo_fs_folders.h"
#include "ulvo_stringarg.h"

#include "os/registry_store.h"
#include "os/win32_error.h"

namespace ulvo
{
namespace
{

constexpr std::uint32_t kErrorBadNetPath = 53;

// The file behind a root, looked up on every use so that a changed data folder is followed.
platform::RegistryStore registryStoreOf(const RegistryRoot* root)
{
    if (!root)
        return platform::RegistryStore({}, false);
    switch (root->hive)
    {
    case RegistryRoot::Hive::CurrentUser:
        return platform::RegistryStore(toUtf8(fs::userDataPath(L"registry.txt")), true);
    case RegistryRoot::Hive::LocalMachine:
        return platform::RegistryStore(
            toUtf8(fs::appFolder(fs::FolderKind::CommonAppData, false) + L"/registry.txt"), false);
    case RegistryRoot::Hive::ClassesRoot:
        break;
    }
    return platform::RegistryStore({}, false);
}

const RegistryRoot& predefinedRoot(RegistryRoot::Hive hive)
{
    static const RegistryRoot roots[] = {RegistryRoot(RegistryRoot::Hive::ClassesRoot),
                                         RegistryRoot(RegistryRoot::Hive::CurrentUser),
                                         RegistryRoot(RegistryRoot::Hive::LocalMachine)};
    return roots[static_cast<int>(hive)];
}

} // namespace

RegistryException::RegistryException(const String& message) : WinApiException(message, platform::lastError())
{
}

RegistryException::RegistryException(std::uint32_t code) : WinApiException(code) {}

RegistryException::RegistryException(const String& message, std::uint32_t code)
    : WinApiException(message, code)
{
}

RegistryValue RegistryValue::fromString(const String& text)
{
    RegistryValue value{REG_SZ, {}};
    const auto put = [&value](std::uint32_t unit)
    {
        value.data.push_back(static_cast<unsigned char>(unit & 0xFF));
        value.data.push_back(static_cast<unsigned char>(unit >> 8));
    };
    for (const wxUniChar c : text)
    {
        const std::uint32_t code = c.GetValue();
        if (code >= 0x10000)
        {
            put(0xD800 + ((code - 0x10000) >> 10));
            put(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
        else
        {
            put(code);
        }
    }
    put(0);
    return value;
}

RegistryValue RegistryValue::fromNumber(std::uint32_t number)
{
    RegistryValue value{REG_DWORD, {}};
    for (int i = 0; i < 4; ++i)
        value.data.push_back(static_cast<unsigned char>(number >> (8 * i)));
    return value;
}

String RegistryValue::toString() const
{
    if (type != REG_SZ)
        throw RegistryException(translate("Incorrect type for conversion"), platform::kErrorInvalidParameter);
    // Only whole units inside the data count: a value need not end in a zero.
    std::vector<std::uint32_t> units;
    for (std::size_t at = 0; at + 1 < data.size(); at += 2)
        units.push_back(data[at] | static_cast<std::uint32_t>(data[at + 1]) << 8);
    while (!units.empty() && units.back() == 0)
        units.pop_back();
    std::wstring text;
    for (std::size_t i = 0; i < units.size(); ++i)
    {
        std::uint32_t code = units[i];
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000)
            code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
        else if (code >= 0xD800 && code < 0xE000)
            code = 0xFFFD;
        text += static_cast<wchar_t>(code);
    }
    return String(text);
}

String normalizeRegistryPath(const String& path)
{
    String slashes = path;
    slashes.Replace(L"/", L"\\");
    std::size_t start = 0;
    while (start < slashes.length() && (slashes[start] == L' ' || slashes[start] == L'\\'))
        ++start;
    String result;
    for (std::size_t i = start; i < slashes.length(); ++i)
    {
        if (slashes[i] == L'\\' && !result.empty() && result.Last() == L'\\')
            continue;
        result += slashes[i];
    }
    if (!result.empty() && result.Last() == L'\\')
        result.RemoveLast();
    return result;
}

String joinRegistryPath(const String& base, const String& relative)
{
    if (base.empty())
        return relative;
    return normalizeRegistryPath(base + L"\\" + relative);
}

RegistryKey::RegistryKey(const RegistryRoot* root, const String& machineName)
    : m_root(root), m_open(root != nullptr), m_access(KEY_READ | KEY_WRITE)
{
    if (!machineName.empty() && root)
        throw RegistryException(
            translate("Failed to connect to the registry on machine: %1").arg(machineName), kErrorBadNetPath);
}

RegistryKey::RegistryKey(const RegistryRoot& root) : m_root(&root), m_open(true), m_access(root.access) {}

RegistryKey::RegistryKey(const RegistryKey& other)
    : m_root(other.m_root), m_open(other.m_open), m_access(other.m_access), m_path(other.m_path)
{
    if (!m_path.empty())
        open(other.m_path, other.m_access);
}

const RegistryKey& RegistryKey::classesRoot()
{
    static const RegistryKey key(&predefinedRoot(RegistryRoot::Hive::ClassesRoot), String());
    return key;
}

const RegistryKey& RegistryKey::currentUser()
{
    static const RegistryKey key(&predefinedRoot(RegistryRoot::Hive::CurrentUser), String());
    return key;
}

const RegistryKey& RegistryKey::localMachine()
{
    static const RegistryKey key(&predefinedRoot(RegistryRoot::Hive::LocalMachine), String());
    return key;
}

void RegistryKey::open(const String& path, std::uint32_t access)
{
    const std::uint32_t error =
        m_root ? registryStoreOf(m_root).keyExists(toUtf8(path)) : platform::kErrorInvalidHandle;
    if (error != platform::kErrorSuccess)
        throw RegistryException(translate("Failed to open registry path: %1").arg(path), error);
    m_open = true;
    m_access = access;
    m_path = path;
}

void RegistryKey::create(const String& relativePath, std::uint32_t access)
{
    const String joined = joinRegistryPath(m_path, relativePath);
    const std::uint32_t error =
        m_root ? registryStoreOf(m_root).createKey(toUtf8(joined)) : platform::kErrorInvalidHandle;
    if (error != platform::kErrorSuccess)
        throw RegistryException(translate("Failed to create registry path: %1").arg(joined), error);
    m_open = true;
    m_access = access;
    m_path = joined;
}

bool RegistryKey::exists(const String& relativePath, std::uint32_t access) const
{
    return m_root && registryStoreOf(m_root).keyExists(toUtf8(joinRegistryPath(m_path, relativePath))) ==
                         platform::kErrorSuccess;
}

RegistryValue RegistryKey::queryValue(const String& name, bool* found) const
{
    platform::RegistryStoreValue stored;
    const std::uint32_t error = m_root && m_open
                                    ? registryStoreOf(m_root).queryValue(toUtf8(m_path), toUtf8(name), stored)
                                    : platform::kErrorInvalidHandle;
    if (found)
        *found = error == platform::kErrorSuccess;
    if (error != platform::kErrorSuccess)
    {
        if (found)
            return RegistryValue();
        if (name.empty())
            throw RegistryException(translate("Failed to query value for key %1").arg(m_path), error);
        throw RegistryException(translate("Failed to query value: %1\\%2").arg(m_path).arg(name), error);
    }
    if (stored.type == REG_SZ)
        return RegistryValue::fromString(
            fromUtf8(std::string(stored.data.begin(), stored.data.end()).c_str()));
    return RegistryValue{stored.type, stored.data};
}

void RegistryKey::setValue(const String& name, const RegistryValue& value)
{
    platform::RegistryStoreValue stored{value.type, value.data};
    if (value.type == REG_SZ)
    {
        const std::string text = toUtf8(value.toString());
        stored.data.assign(text.begin(), text.end());
    }
    std::uint32_t error = platform::kErrorInvalidHandle;
    if (m_root && m_open)
        error = (m_access & KEY_SET_VALUE) == 0
                    ? platform::kErrorAccessDenied
                    : registryStoreOf(m_root).setValue(toUtf8(m_path), toUtf8(name), stored);
    if (error != platform::kErrorSuccess)
        throw RegistryException(translate("Failed to set value: %1\\%2").arg(m_path).arg(name), error);
}

String RegistryKey::getString(const String& name) const
{
    return queryValue(name).toString();
}

} // namespace ulvo
