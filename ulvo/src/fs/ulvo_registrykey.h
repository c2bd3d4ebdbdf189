#pragma once
// Registry keys: paths below one of three roots, each value a type and its bytes. In this build
// the current user's root is a file in the per-user folder; the classes and local-machine roots
// can be read but not written, and other machines cannot be reached.
#include "ulvo_exception.h"
#include "ulvo_string.h"

#include <cstdint>
#include <vector>

namespace ulvo
{

class RegistryException : public WinApiException
{
public:
    // The code is the calling thread's last error.
    explicit RegistryException(const String& message);
    explicit RegistryException(std::uint32_t code);
    RegistryException(const String& message, std::uint32_t code);
};

inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr std::uint32_t KEY_READ = 0x20019;
inline constexpr std::uint32_t KEY_WRITE = 0x20006;

// A predefined root and the access keys below it are opened with.
struct RegistryRoot
{
    enum class Hive
    {
        ClassesRoot,
        CurrentUser,
        LocalMachine,
    };

    explicit RegistryRoot(Hive hive) : hive(hive) {}

    Hive hive;
    std::uint32_t access = KEY_READ | KEY_WRITE;
};

struct RegistryValue
{
    std::uint32_t type = 0;
    std::vector<unsigned char> data;

    // A REG_SZ value: the text as UTF-16 with its terminating zero, as the system keeps it.
    static RegistryValue fromString(const String& text);
    static RegistryValue fromNumber(std::uint32_t number);
    // REG_SZ data read up to the end of the data, trailing zeros dropped; RegistryException
    // "Incorrect type for conversion" for any other type.
    String toString() const;
};

// "/" becomes "\", leading blanks and separators go, runs of "\" collapse, one trailing "\" goes.
String normalizeRegistryPath(const String& path);
// `relative` unchanged below an empty base, else the normalised join.
String joinRegistryPath(const String& base, const String& relative);

class RegistryKey
{
public:
    // The root itself; a machine name throws "Failed to connect to the registry on machine: %1",
    // since remote registries do not exist here. A null root never connects.
    RegistryKey(const RegistryRoot* root, const String& machineName);
    explicit RegistryKey(const RegistryRoot& root);
    // Opens the other key's path again with its access.
    RegistryKey(const RegistryKey& other);
    RegistryKey& operator=(const RegistryKey&) = delete;
    ~RegistryKey() = default;

    static const RegistryKey& classesRoot();
    static const RegistryKey& currentUser();
    static const RegistryKey& localMachine();

    const String& path() const { return m_path; }
    std::uint32_t access() const { return m_access; }

    // Below the root; RegistryException "Failed to open registry path: %1" when it is missing.
    void open(const String& path, std::uint32_t access);
    // Below this key, made with its parents; "Failed to create registry path: %1" on failure.
    void create(const String& relativePath, std::uint32_t access);
    bool exists(const String& relativePath, std::uint32_t access) const;
    // Throws "Failed to query value: %1\%2" ("Failed to query value for key %1" for the
    // default value) unless `found` is given, which is then set instead.
    RegistryValue queryValue(const String& name, bool* found = nullptr) const;
    // "Failed to set value: %1\%2" on failure.
    void setValue(const String& name, const RegistryValue& value);
    String getString(const String& name) const;

private:
    const RegistryRoot* m_root;
    bool m_open;
    std::uint32_t m_access;
    String m_path;
};

} // namespace ulvo
