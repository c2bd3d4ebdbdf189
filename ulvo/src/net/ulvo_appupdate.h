#pragma once
// The records of an update: the item an update description names, the check result, and the
// checks every installer passes before it may run: its signed manifest (Ed25519 over the exact
// manifest text, against the publisher keys built into the program) and its size and SHA-256.
#include "ulvo_exception.h"
#include "ulvo_string.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ulvo
{

struct AppUpdateItem
{
    String url;
    String error;
    String name;
    String version;
    String installer;
    String sha256;
    String file_path;
    String whats_new;
    // Bytes of the installer, decimal.
    String size;
    // Base64 of the Ed25519 signature over the manifest.
    String signature;
};

struct AppUpdateInfo
{
    std::vector<AppUpdateItem> items;
    bool manual = false;
};

class AppUpdateAlreadyInProgressException : public Exception
{
public:
    explicit AppUpdateAlreadyInProgressException(const String& version);
};

// Built without download and install (installs kept by a package manager).
#ifndef RYN_UPDATE_INSTALL
#define RYN_UPDATE_INSTALL 1
#endif
inline constexpr bool kUpdateInstallEnabled = RYN_UPDATE_INSTALL != 0;

using PublisherKey = std::array<std::uint8_t, 32>;
using PublisherKeys = std::vector<PublisherKey>;

// The raw Ed25519 public keys the program trusts; an old and a new key during a rotation.
const PublisherKeys& builtInPublisherKeys();
// Base64 texts of raw 32-byte keys separated by commas or spaces; bad entries are left out.
PublisherKeys parsePublisherKeys(const std::string& text);

// Fills the item from the description text. Throws Exception "Update description could not be
// read" when the text is no well-formed XML; a root other than "update" leaves the fields empty.
void readUpdateDescription(const String& text, AppUpdateItem& item);

// The text the publisher signs for the item.
std::string updateManifest(const AppUpdateItem& item);

// Exactly 64 hexadecimal digits, either case.
bool isSha256Text(const String& text);
// A decimal byte count; false when the text is none.
bool parseUpdateSize(const String& text, std::uint64_t& size);

// True when the signature is an Ed25519 signature of the manifest by one of the keys; otherwise
// `error` receives the reason.
bool verifyInstallerSignature(const AppUpdateItem& item, const PublisherKeys& keys, String& error);

// Hashes the whole file from its descriptor (from its start, whatever the offset).
struct DescriptorDigest
{
    std::array<std::uint8_t, 32> sha256{};
    std::uint64_t size = 0;
};
// Throws WinApiException when reading fails.
DescriptorDigest hashDescriptor(int fd);
std::string lowerHex(const std::uint8_t* bytes, std::size_t count);
// True when the digest is the item's size and SHA-256; otherwise `error` receives the reason.
bool installerMatches(const DescriptorDigest& digest, const AppUpdateItem& item, String& error);

// Four numbers read like "%d.%d.%d.%d"; parts that cannot be read are 0.
std::array<int, 4> parseVersionNumbers(const String& version);
// The first differing number decides; equal versions are not newer.
bool isNewerVersion(const String& offered, const String& running);
// Keeps ASCII letters and digits, "." and a space that does not follow a space.
String cleanInstallerNamePart(const String& text);
// "Setup <name> <version> Update".
String installerFileName(const String& name, const String& version);

// "%1 MB" with two decimals, from 1000 MB on "%1 GB".
String formatDownloadSize(std::uint64_t bytes);

// An address fit for the log: scheme, host and path, without user, query or fragment.
String loggableUrl(const String& url);

} // namespace ulvo
