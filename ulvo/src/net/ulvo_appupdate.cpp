/*
 * Turns an update description into an item and supplies the checks an installer is held to. One
 * signed manifest binds the item's name, version, SHA-256 and size together, and comparing a
 * file's digest with the item then ties the file to that manifest. Both checks are needed, since
 * neither covers the other's part. The remaining helpers compare versions and build file names,
 * size texts and log addresses.
 */
#include "ulvo_appupdate.h"

#include "os/win32_error.h"
#include "ulvo_base64.h"
#include "ulvo_dom.h"
#include "ulvo_domxml.h"
#include "ulvo_sha256.h"
#include "ulvo_stringarg.h"
#include "ulvo_urlparts.h"

#include <openssl/evp.h>

#include <cerrno>
#include <charconv>
#include <memory>

#include <unistd.h>

#ifndef RYN_UPDATE_PUBLISHER_KEYS
#define RYN_UPDATE_PUBLISHER_KEYS ""
#endif

namespace ulvo
{

namespace
{

// Text and CDATA children joined, white space at both ends dropped.
String elementText(const DomElement* element)
{
    String text;
    if (!element)
        return text;
    for (const DomChild& child : element->children())
    {
        if (const DomText* part = child->asText())
            text += part->text();
        else if (const DomCDATA* data = child->asCDATA())
            text += data->text();
    }
    return text.Trim().Trim(false);
}

bool isHexDigit(wchar_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

struct EvpKeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct EvpContextFree
{
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

bool signedBy(const PublisherKey& key, const std::vector<std::uint8_t>& signature,
              const std::string& manifest)
{
    std::unique_ptr<EVP_PKEY, EvpKeyFree> publicKey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
    std::unique_ptr<EVP_MD_CTX, EvpContextFree> context(EVP_MD_CTX_new());
    // Ed25519 hashes internally, so no digest is named and the whole manifest goes through one
    // EVP_DigestVerify call instead of update steps.
    if (!publicKey || !context ||
        EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, publicKey.get()) != 1)
        return false;
    return EVP_DigestVerify(context.get(), signature.data(), signature.size(),
                            reinterpret_cast<const unsigned char*>(manifest.data()), manifest.size()) == 1;
}

} // namespace

AppUpdateAlreadyInProgressException::AppUpdateAlreadyInProgressException(const String& version)
    : Exception(translate("An update for version %0 is already in progress.").arg(version))
{
}

PublisherKeys parsePublisherKeys(const std::string& text)
{
    PublisherKeys keys;
    std::size_t at = 0;
    while (at < text.size())
    {
        // Either a comma or a space ends an entry, so "A, B" yields A, an empty entry that is
        // skipped, and B.
        const std::size_t end = text.find_first_of(", ", at);
        const std::string entry = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        if (entry.empty())
            continue;
        std::vector<std::uint8_t> bytes;
        try
        {
            base64Decode(entry.data(), entry.size(), bytes);
        }
        catch (const Exception&)
        {
            continue;
        }
        // A raw Ed25519 public key has exactly 32 bytes; the check also keeps the copy below
        // inside the fixed array.
        if (bytes.size() != 32)
            continue;
        PublisherKey key;
        std::copy(bytes.begin(), bytes.end(), key.begin());
        keys.push_back(key);
    }
    return keys;
}

const PublisherKeys& builtInPublisherKeys()
{
    static const PublisherKeys keys = parsePublisherKeys(RYN_UPDATE_PUBLISHER_KEYS);
    return keys;
}

void readUpdateDescription(const String& text, AppUpdateItem& item)
{
    Dom document;
    DomXmlFormat format;
    format.setThrowOnError(false);
    if (!format.parseText(document, text).ok)
        throw Exception(translate("Update description could not be read"));
    const DomElement* root = document.document().firstChildElement("update");
    if (!root)
        return;
    // An absent element empties its field, as elementText accepts null. The url, error and
    // file_path fields stay as the caller set them.
    item.name = elementText(root->firstChildElement("name"));
    item.version = elementText(root->firstChildElement("version"));
    item.installer = elementText(root->firstChildElement("installer"));
    item.sha256 = elementText(root->firstChildElement("sha256"));
    item.size = elementText(root->firstChildElement("size"));
    item.signature = elementText(root->firstChildElement("signature"));
    // The notes may hold nested elements, which elementText would skip, so their content is
    // written back as XML text. Without the element, whats_new keeps its value.
    if (const DomElement* notes = root->firstChildElement("whats_new"))
    {
        DomXmlFormat writer;
        writer.setCodePage(65001);
        writer.setLineBreaks(false);
        String whatsNew;
        writer.contentToText(*notes, whatsNew);
        item.whats_new = whatsNew;
    }
}

std::string updateManifest(const AppUpdateItem& item)
{
    // The signature covers these exact bytes: changing the order, a label or a newline here
    // invalidates existing signatures. The hash is lowered first, so its letter case in the
    // description does not matter.
    return "ryndesk-update-v1\nname=" + toUtf8(item.name) + "\nversion=" + toUtf8(item.version) +
           "\nsha256=" + toUtf8(item.sha256.Lower()) + "\nsize=" + toUtf8(item.size) + "\n";
}

bool isSha256Text(const String& text)
{
    if (text.length() != 64)
        return false;
    for (const wchar_t c : text.ToStdWstring())
        if (!isHexDigit(c))
            return false;
    return true;
}

bool parseUpdateSize(const String& text, std::uint64_t& size)
{
    const std::string digits = toUtf8(text);
    // Nineteen digits reach at most 9999999999999999999, which still fits in 64 unsigned bits.
    // Signs, spaces and an empty text are refused.
    if (digits.empty() || digits.size() > 19 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), size);
    return error == std::errc() && end == digits.data() + digits.size();
}

bool verifyInstallerSignature(const AppUpdateItem& item, const PublisherKeys& keys, String& error)
{
    const std::string text = toUtf8(item.signature);
    if (text.empty())
    {
        error = translate("The installer is not signed.");
        return false;
    }
    std::vector<std::uint8_t> signature;
    try
    {
        base64Decode(text.data(), text.size(), signature);
    }
    catch (const Exception&)
    {
        // Undecodable text ends as a zero-length signature, which fails the length test below and
        // gets the same error as a wrong signature.
        signature.clear();
    }
    const std::string manifest = updateManifest(item);
    // Ed25519 signatures are 64 bytes long. One matching key is enough, and an empty key list
    // accepts nothing.
    if (signature.size() == 64)
        for (const PublisherKey& key : keys)
            if (signedBy(key, signature, manifest))
                return true;
    error = translate("The installer signature is present but not trusted.");
    return false;
}

DescriptorDigest hashDescriptor(int fd)
{
    DescriptorDigest digest;
    hash::Sha256 sha;
    std::vector<std::uint8_t> block(1 << 20);
    off_t offset = 0;
    for (;;)
    {
        // pread takes its own position, so the descriptor's file offset is neither used nor moved.
        // Short reads are fine: offset advances by what arrived and ends as the file size.
        const ssize_t got = ::pread(fd, block.data(), block.size(), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw WinApiException(translate("Failed to read the installer."),
                                  platform::win32ErrorFromErrno(errno));
        if (got == 0)
            break;
        sha.update(block.data(), static_cast<std::size_t>(got));
        offset += got;
    }
    sha.final(digest.sha256.data());
    digest.size = static_cast<std::uint64_t>(offset);
    return digest;
}

std::string lowerHex(const std::uint8_t* bytes, std::size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i)
    {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

bool installerMatches(const DescriptorDigest& digest, const AppUpdateItem& item, String& error)
{
    std::uint64_t size = 0;
    // The cheap size test comes first, and an unreadable size counts as a mismatch. The item's
    // hash is lowered because lowerHex writes lower case.
    if (!parseUpdateSize(item.size, size) || size != digest.size ||
        lowerHex(digest.sha256.data(), digest.sha256.size()) != toUtf8(item.sha256.Lower()))
    {
        error = translate("The downloaded installer does not match its description.");
        return false;
    }
    return true;
}

std::array<int, 4> parseVersionNumbers(const String& version)
{
    std::array<int, 4> numbers{0, 0, 0, 0};
    const std::string text = toUtf8(version);
    const char* at = text.c_str();
    const char* end = at + text.size();
    for (std::size_t i = 0; i < numbers.size(); ++i)
    {
        // Parts after the first need a dot before them: "2.5-beta" reads 2 and 5, stops at the
        // hyphen and gives 2, 5, 0, 0.
        if (i > 0)
        {
            if (at == end || *at != '.')
                break;
            ++at;
        }
        while (at != end && (*at == ' ' || *at == '\t'))
            ++at;
        // from_chars takes no plus sign, so one is stepped over. On failure or overflow it leaves
        // the number at 0, and reading stops.
        const auto [next, error] = std::from_chars(*at == '+' ? at + 1 : at, end, numbers[i]);
        if (error != std::errc())
            break;
        at = next;
    }
    return numbers;
}

bool isNewerVersion(const String& offered, const String& running)
{
    const std::array<int, 4> a = parseVersionNumbers(offered);
    const std::array<int, 4> b = parseVersionNumbers(running);
    // Numbers are compared, not text: 1.10 is newer than 1.9 because 10 exceeds 9, and 1.2 equals
    // 1.2.0.0.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return a[i] > b[i];
    return false;
}

String cleanInstallerNamePart(const String& text)
{
    const std::wstring source = text.ToStdWstring();
    std::wstring kept;
    for (std::size_t i = 0; i < source.size(); ++i)
    {
        const wchar_t c = source[i];
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        // Slashes are dropped with the other punctuation, so a name or version cannot add a folder
        // to the file name.
        if (alnum || c == '.' || (c == ' ' && (i == 0 || source[i - 1] != ' ')))
            kept += c;
    }
    return String(kept);
}

String installerFileName(const String& name, const String& version)
{
    return "Setup " + cleanInstallerNamePart(name) + " " + cleanInstallerNamePart(version) + " Update";
}

String formatDownloadSize(std::uint64_t bytes)
{
    // The shift drops any partial kilobyte. 1572864 bytes become 1536, then 1.50 MB; 1048576000
    // bytes are 1000 MB and read 1.00 GB, as the last step divides by 1000.
    const double megabytes = static_cast<double>(bytes >> 10) / 1024.0;
    if (megabytes >= 1000.0)
        return translate("%1 GB").arg(megabytes / 1000.0, 'f', 2);
    return translate("%1 MB").arg(megabytes, 'f', 2);
}

String loggableUrl(const String& url)
{
    UrlParts parts(toUtf8(url));
    std::string host = parts.host;
    // Cut before looking for the user part, or an @ inside a query would be taken for its end:
    // "host?m=a@b" must keep "host".
    if (const std::size_t end = host.find_first_of("?#"); end != std::string::npos)
        host.erase(end);
    // The last @ ends the user part, so a password that contains one is removed whole.
    if (const std::size_t at = host.rfind('@'); at != std::string::npos)
        host.erase(0, at + 1);
    std::string path = parts.path;
    if (const std::size_t fragment = path.find('#'); fragment != std::string::npos)
        path.erase(fragment);
    return fromUtf8((parts.scheme + "://" + host + path).c_str());
}

} // namespace ulvo
