#pragma once
// The registry of this build: one typed key/value file per root, in the layout of a .reg export
// ("[Key\Path]" then "name"=string:"..." / dword:0000002a / binary:01,ff lines). Every write
// reads the file afresh under a lock and replaces it atomically, so concurrent instances never
// lose each other's values and a failed save leaves the old file as it was.
#include <cstdint>
#include <string>
#include <vector>

namespace platform
{

inline constexpr std::uint32_t kRegistryString = 1;
inline constexpr std::uint32_t kRegistryBinary = 3;
inline constexpr std::uint32_t kRegistryNumber = 4;

struct RegistryStoreValue
{
    std::uint32_t type = 0;
    // UTF-8 text for strings, four little-endian bytes for numbers.
    std::vector<unsigned char> data;
};

// Key paths use "\" (or "/") between names; empty names are skipped and names compare ignoring
// ASCII case. Every operation answers a Win32 error number: 0 done, 2 no such key or value,
// 5 a read-only store, 13 a file that is not a registry file, 87 a value type the store does
// not keep, others from the file system.
class RegistryStore
{
public:
    // An empty file name is a store that holds nothing.
    RegistryStore(std::string file, bool writable);

    std::uint32_t keyExists(const std::string& path) const;
    // Makes the key and every key above it.
    std::uint32_t createKey(const std::string& path);
    std::uint32_t queryValue(const std::string& path, const std::string& name,
                             RegistryStoreValue& value) const;
    std::uint32_t setValue(const std::string& path, const std::string& name, const RegistryStoreValue& value);

private:
    std::string m_file;
    bool m_writable;
};

} // namespace platform
