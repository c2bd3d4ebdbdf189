#include "ulvocom_archivesignature.h"

#include "ulvo_stringarg.h"

#include "os/xdg.h"
#include "ulvo_digest.h"
#include "ulvo_filestream.h"
#include "ulvo_memorystream.h"
#include "ulvo_settings.h"
#include "ulvo_storageerror.h"
#include "ulvocom_zorazaarchive.h"

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace ulvocom
{

namespace
{

std::atomic<ulvo::ISettings*> s_keySettings{nullptr};

struct KeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree
{
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct SigFree
{
    void operator()(ECDSA_SIG* signature) const { ECDSA_SIG_free(signature); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;

// Strict: an odd length or a character that is no hexadecimal digit gives no bytes.
std::vector<unsigned char> hexBytes(const std::string& text)
{
    auto digit = [](char c) -> int
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::vector<unsigned char> bytes;
    if (text.size() % 2 != 0)
        return bytes;
    for (std::size_t i = 0; i < text.size(); i += 2)
    {
        const int high = digit(text[i]);
        const int low = digit(text[i + 1]);
        if (high < 0 || low < 0)
            return {};
        bytes.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return bytes;
}

// An EC key on a prime-field curve, else null.
KeyPtr primeCurveKey(const std::string& hex)
{
    const std::vector<unsigned char> der = hexBytes(hex);
    const unsigned char* at = der.data();
    KeyPtr key(der.empty() ? nullptr : d2i_PUBKEY(nullptr, &at, static_cast<long>(der.size())));
    if (!key || at != der.data() + der.size() || EVP_PKEY_base_id(key.get()) != EVP_PKEY_EC)
        return nullptr;
    char field[32] = {};
    if (EVP_PKEY_get_utf8_string_param(key.get(), "field-type", field, sizeof field, nullptr) != 1 ||
        std::string(field) != "prime-field")
        return nullptr;
    return key;
}

// DER as it is; r followed by s (each half the length) converted to DER.
std::vector<unsigned char> derSignature(const std::vector<unsigned char>& signature, const EVP_PKEY* key)
{
    const unsigned char* at = signature.data();
    std::unique_ptr<ECDSA_SIG, SigFree> parsed(
        d2i_ECDSA_SIG(nullptr, &at, static_cast<long>(signature.size())));
    if (parsed && at == signature.data() + signature.size())
        return signature;
    const std::size_t half = static_cast<std::size_t>((EVP_PKEY_get_bits(key) + 7) / 8);
    if (signature.size() != 2 * half)
        return {};
    std::unique_ptr<ECDSA_SIG, SigFree> pair(ECDSA_SIG_new());
    BIGNUM* r = BN_bin2bn(signature.data(), static_cast<int>(half), nullptr);
    BIGNUM* s = BN_bin2bn(signature.data() + half, static_cast<int>(half), nullptr);
    if (!pair || !r || !s || ECDSA_SIG_set0(pair.get(), r, s) != 1)
    {
        BN_free(r);
        BN_free(s);
        return {};
    }
    unsigned char* out = nullptr;
    const int length = i2d_ECDSA_SIG(pair.get(), &out);
    std::vector<unsigned char> der;
    if (length > 0)
        der.assign(out, out + length);
    OPENSSL_free(out);
    return der;
}

bool verifyDigest(const ulvo::hash::Sha256::Digest& digest, const std::vector<unsigned char>& signature,
                  EVP_PKEY* key)
{
    const std::vector<unsigned char> der = derSignature(signature, key);
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    return !der.empty() && context &&
           EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key) == 1 &&
           EVP_DigestVerify(context.get(), der.data(), der.size(), digest.data(), digest.size()) == 1;
}

void addKeys(std::vector<std::string>& keys, const std::string& text)
{
    std::string cleaned = text;
    for (char& c : cleaned)
        if (c == ',' || c == ';')
            c = ' ';
    std::istringstream words(cleaned);
    std::string word;
    while (words >> word)
        keys.push_back(word);
}

void addKeyFiles(std::vector<std::string>& keys, const std::string& base)
{
    if (base.empty())
        return;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(base) / "ULVO" / "Ryndesk" / "ecu-keys";
    for (const auto& item : std::filesystem::directory_iterator(folder, error))
    {
        if (!item.is_regular_file(error))
            continue;
        std::ifstream in(item.path());
        std::string word;
        if (in >> word)
            keys.push_back(word);
    }
}

struct SignatureEntry
{
    ulvo::hash::Sha256::Digest digest{};
    std::vector<unsigned char> signature;
};

// The signed digest and the signature of the archive's last entry; false without one.
bool readSignature(const ulvo::String& path, SignatureEntry& out)
{
    ulvo::TFileStream file(path, ulvo::Win32File::kRead);
    const ZorAzaArchive archive(file, true);
    if (archive.entryCount() == 0 || archive.entry(archive.entryCount() - 1).type != ZorAza::kSignature)
        return false;
    const ZorAza& last = archive.entry(archive.entryCount() - 1);
    ulvo::TDynamicMemStream content;
    if (!archive.readEntry(last.index, content, ZorAzaAccess{}) || content.size() < 2)
        return false;
    std::uint16_t form = 0;
    std::memcpy(&form, content.data(), sizeof form);
    if (form != 1)
        return false;
    out.signature.assign(content.data() + 2, content.data() + content.size());
    file.seek(0, 0);
    out.digest = ulvo::streamSha256(file, last.headerOffset);
    return true;
}

} // namespace

bool verifyArchiveSignature(const ulvo::String& path, const std::string& publicKeyHex)
{
    SignatureEntry entry;
    if (!readSignature(path, entry))
        return false;
    const KeyPtr key = primeCurveKey(publicKeyHex);
    return key && verifyDigest(entry.digest, entry.signature, key.get());
}

void setArchiveKeySettings(ulvo::ISettings* settings)
{
    s_keySettings.store(settings);
}

std::vector<std::string> trustedArchiveKeys()
{
    std::vector<std::string> keys;
    if (ulvo::ISettings* settings = s_keySettings.load())
        addKeys(keys,
                ulvo::toUtf8(
                    settings->valueForKey(kArchiveKeysSetting, ulvo::Variant(ulvo::String())).toString()));
    addKeyFiles(keys, platform::configHome());
    for (const std::string& folder : platform::dataDirs())
        addKeyFiles(keys, folder);
    return keys;
}

bool hasArchiveSignature(const ulvo::String& path)
{
    ulvo::TFileStream file(path, ulvo::Win32File::kRead);
    const ZorAzaArchive archive(file, true);
    return archive.entryCount() != 0 && archive.entry(archive.entryCount() - 1).type == ZorAza::kSignature;
}

void requireTrustedArchiveSignature(const ulvo::String& path)
{
    if (!hasArchiveSignature(path))
        return;
    SignatureEntry entry;
    bool trusted = false;
    try
    {
        trusted = readSignature(path, entry);
    }
    catch (const ulvo::Exception&)
    {
        trusted = false;
    }
    if (trusted)
    {
        trusted = false;
        for (const std::string& hex : trustedArchiveKeys())
        {
            const KeyPtr key = primeCurveKey(hex);
            if (key && verifyDigest(entry.digest, entry.signature, key.get()))
            {
                trusted = true;
                break;
            }
        }
    }
    if (!trusted)
        throw ulvo::ArchiveException(
            ulvo::translate(L"The signature of the ECU definition archive \"%0\" is not valid.").arg(path));
}

} // namespace ulvocom
