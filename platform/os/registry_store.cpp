#include "registry_store.h"

#include "win32_error.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{

constexpr std::uint32_t kErrorInvalidData = 13;
constexpr const char* kRegistryHeader = "Ryndesk registry 1";

std::string lowerAscii(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

struct CaseLess
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        return lowerAscii(a) < lowerAscii(b);
    }
};

struct RegistryKeyData
{
    // The name as first written, for the file.
    std::string path;
    std::map<std::string, RegistryStoreValue, CaseLess> values;
};

using RegistryKeyMap = std::map<std::string, RegistryKeyData, CaseLess>;

// "a/b\\\\c\\" -> "a\\b\\c"
std::string canonicalKeyPath(const std::string& path)
{
    std::string result;
    std::string name;
    const auto flush = [&]
    {
        if (name.empty())
            return;
        if (!result.empty())
            result += '\\';
        result += name;
        name.clear();
    };
    for (const char c : path)
    {
        if (c == '\\' || c == '/')
            flush();
        else
            name += c;
    }
    flush();
    return result;
}

void addKeyWithParents(RegistryKeyMap& keys, const std::string& path)
{
    for (std::size_t end = 0; end != std::string::npos;)
    {
        end = path.find('\\', end + 1);
        const std::string part = path.substr(0, end);
        keys.try_emplace(part, RegistryKeyData{part, {}});
    }
}

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out + '"';
}

// Reads a quoted text at `at`, moving past it.
bool readQuoted(const std::string& line, std::size_t& at, std::string& text)
{
    if (at >= line.size() || line[at] != '"')
        return false;
    text.clear();
    for (++at; at < line.size(); ++at)
    {
        char c = line[at];
        if (c == '"')
        {
            ++at;
            return true;
        }
        if (c == '\\')
        {
            if (++at >= line.size())
                return false;
            c = line[at] == 'n' ? '\n' : line[at] == 'r' ? '\r' : line[at];
        }
        text += c;
    }
    return false;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool readValueData(const std::string& text, RegistryStoreValue& value)
{
    value.data.clear();
    if (text.rfind("string:", 0) == 0)
    {
        std::size_t at = 7;
        std::string content;
        if (!readQuoted(text, at, content) || at != text.size())
            return false;
        value.type = kRegistryString;
        value.data.assign(content.begin(), content.end());
        return true;
    }
    if (text.rfind("dword:", 0) == 0 && text.size() == 14)
    {
        std::uint32_t number = 0;
        for (std::size_t i = 6; i < 14; ++i)
        {
            const int digit = hexValue(text[i]);
            if (digit < 0)
                return false;
            number = number * 16 + static_cast<std::uint32_t>(digit);
        }
        value.type = kRegistryNumber;
        for (int i = 0; i < 4; ++i)
            value.data.push_back(static_cast<unsigned char>(number >> (8 * i)));
        return true;
    }
    if (text.rfind("binary:", 0) == 0)
    {
        value.type = kRegistryBinary;
        for (std::size_t at = 7; at < text.size(); at += 3)
        {
            const int high = hexValue(text[at]);
            const int low = at + 1 < text.size() ? hexValue(text[at + 1]) : -1;
            if (high < 0 || low < 0 || (at + 2 < text.size() && text[at + 2] != ','))
                return false;
            value.data.push_back(static_cast<unsigned char>(high * 16 + low));
        }
        return true;
    }
    return false;
}

std::string valueDataText(const RegistryStoreValue& value)
{
    if (value.type == kRegistryString)
        return "string:" + quoted(std::string(value.data.begin(), value.data.end()));
    char buffer[16];
    if (value.type == kRegistryNumber)
    {
        std::uint32_t number = 0;
        for (int i = 3; i >= 0; --i)
            number = number << 8 | value.data[static_cast<std::size_t>(i)];
        std::snprintf(buffer, sizeof buffer, "%08x", number);
        return std::string("dword:") + buffer;
    }
    std::string text = "binary:";
    for (std::size_t i = 0; i < value.data.size(); ++i)
    {
        std::snprintf(buffer, sizeof buffer, i ? ",%02x" : "%02x", value.data[i]);
        text += buffer;
    }
    return text;
}

// 0 with the keys of the file (none when it does not exist), else the error.
std::uint32_t loadRegistryFile(const std::string& file, RegistryKeyMap& keys)
{
    keys.clear();
    addKeyWithParents(keys, "");
    if (file.empty())
        return kErrorSuccess;
    std::FILE* stream = std::fopen(file.c_str(), "rbe");
    if (!stream)
        return errno == ENOENT ? kErrorSuccess : lastError();
    std::string content;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0;)
        content.append(buffer, got);
    const bool failed = std::ferror(stream) != 0;
    std::fclose(stream);
    if (failed)
        return kErrorInvalidData;

    RegistryKeyData* current = nullptr;
    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start < content.size(); ++lineNumber)
    {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        const std::string line = content.substr(start, end - start);
        start = end + 1;
        if (lineNumber == 0)
        {
            if (line != kRegistryHeader)
                return kErrorInvalidData;
            continue;
        }
        if (line.empty())
            continue;
        if (line.front() == '[' && line.back() == ']')
        {
            const std::string path = canonicalKeyPath(line.substr(1, line.size() - 2));
            addKeyWithParents(keys, path);
            current = &keys[path];
            continue;
        }
        std::size_t at = 0;
        std::string name;
        RegistryStoreValue value;
        if (!current || !readQuoted(line, at, name) || at >= line.size() || line[at] != '=' ||
            !readValueData(line.substr(at + 1), value))
            return kErrorInvalidData;
        current->values[name] = value;
    }
    return kErrorSuccess;
}

std::string registryFileText(const RegistryKeyMap& keys)
{
    std::string text = std::string(kRegistryHeader) + "\n";
    for (const auto& [lookup, key] : keys)
    {
        text += "\n[" + key.path + "]\n";
        for (const auto& [name, value] : key.values)
            text += quoted(name) + "=" + valueDataText(value) + "\n";
    }
    return text;
}

bool writeAllBytes(int fd, const std::string& text)
{
    for (std::size_t done = 0; done < text.size();)
    {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

void makeFolders(const std::string& folder)
{
    for (std::size_t at = 1; at != std::string::npos;)
    {
        at = folder.find('/', at + 1);
        ::mkdir(folder.substr(0, at).c_str(), 0700);
    }
}

// Temporary file in the same folder, fsync, rename over the file, fsync the folder.
std::uint32_t replaceRegistryFile(const std::string& file, const std::string& text)
{
    const std::string folder = file.substr(0, file.find_last_of('/'));
    makeFolders(folder);
    std::string temporary = file + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return lastError();
    std::uint32_t error = kErrorSuccess;
    if (::fchmod(fd, 0600) != 0 || !writeAllBytes(fd, text) || ::fsync(fd) != 0)
        error = lastError();
    if (::close(fd) != 0 && error == kErrorSuccess)
        error = lastError();
    if (error == kErrorSuccess && ::rename(temporary.c_str(), file.c_str()) != 0)
        error = lastError();
    if (error != kErrorSuccess)
    {
        ::unlink(temporary.c_str());
        return error;
    }
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0)
    {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return kErrorSuccess;
}

// Holds the store's lock file, so that read-modify-write runs one process at a time.
class RegistryWriteLock
{
public:
    explicit RegistryWriteLock(const std::string& file)
    {
        makeFolders(file.substr(0, file.find_last_of('/')));
        m_fd = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
        {
            m_error = lastError();
            return;
        }
        while (::flock(m_fd, LOCK_EX) != 0)
        {
            if (errno != EINTR)
            {
                m_error = lastError();
                return;
            }
        }
    }
    ~RegistryWriteLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RegistryWriteLock(const RegistryWriteLock&) = delete;
    RegistryWriteLock& operator=(const RegistryWriteLock&) = delete;

    std::uint32_t error() const { return m_error; }

private:
    int m_fd = -1;
    std::uint32_t m_error = kErrorSuccess;
};

bool validRegistryValue(const RegistryStoreValue& value)
{
    return value.type == kRegistryString || value.type == kRegistryBinary ||
           (value.type == kRegistryNumber && value.data.size() == 4);
}

} // namespace

RegistryStore::RegistryStore(std::string file, bool writable) : m_file(std::move(file)), m_writable(writable)
{
}

std::uint32_t RegistryStore::keyExists(const std::string& path) const
{
    RegistryKeyMap keys;
    if (const std::uint32_t error = loadRegistryFile(m_file, keys))
        return error;
    return keys.count(canonicalKeyPath(path)) ? kErrorSuccess : kErrorFileNotFound;
}

std::uint32_t RegistryStore::createKey(const std::string& path)
{
    if (!m_writable || m_file.empty())
        return kErrorAccessDenied;
    const RegistryWriteLock lock(m_file);
    if (lock.error())
        return lock.error();
    RegistryKeyMap keys;
    if (const std::uint32_t error = loadRegistryFile(m_file, keys))
        return error;
    const std::string key = canonicalKeyPath(path);
    if (keys.count(key))
        return kErrorSuccess;
    addKeyWithParents(keys, key);
    return replaceRegistryFile(m_file, registryFileText(keys));
}

std::uint32_t RegistryStore::queryValue(const std::string& path, const std::string& name,
                                        RegistryStoreValue& value) const
{
    RegistryKeyMap keys;
    if (const std::uint32_t error = loadRegistryFile(m_file, keys))
        return error;
    const auto key = keys.find(canonicalKeyPath(path));
    if (key == keys.end())
        return kErrorFileNotFound;
    const auto found = key->second.values.find(name);
    if (found == key->second.values.end())
        return kErrorFileNotFound;
    value = found->second;
    return kErrorSuccess;
}

std::uint32_t RegistryStore::setValue(const std::string& path, const std::string& name,
                                      const RegistryStoreValue& value)
{
    if (!m_writable || m_file.empty())
        return kErrorAccessDenied;
    if (!validRegistryValue(value))
        return kErrorInvalidParameter;
    const RegistryWriteLock lock(m_file);
    if (lock.error())
        return lock.error();
    RegistryKeyMap keys;
    if (const std::uint32_t error = loadRegistryFile(m_file, keys))
        return error;
    const auto key = keys.find(canonicalKeyPath(path));
    if (key == keys.end())
        return kErrorFileNotFound;
    key->second.values[name] = value;
    return replaceRegistryFile(m_file, registryFileText(keys));
}

} // namespace platform
