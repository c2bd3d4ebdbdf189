/*
 * Makes a fresh Ed25519 key pair for each object and signs text with the private half. The public
 * half is handed out in the form the update code takes, so a test can have signatures checked
 * against it. describe() ties these together: it fills in an item from installer bytes and signs
 * the manifest built from that item.
 */
#pragma once
// A publisher key made for one test and the signatures it gives update manifests.
#include "ulvo_appupdate.h"
#include "ulvo_base64.h"
#include "ulvo_sha256.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace ulvo::testing
{

class TestPublisher
{
public:
    TestPublisher()
    {
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
            EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), &EVP_PKEY_CTX_free);
        EVP_PKEY* made = nullptr;
        if (!context || EVP_PKEY_keygen_init(context.get()) != 1 ||
            EVP_PKEY_keygen(context.get(), &made) != 1)
            throw std::runtime_error("no Ed25519 key");
        // Ownership passes to key_ at once, so the key is freed with the object.
        key_.reset(made);
        std::size_t length = publicKey_.size();
        EVP_PKEY_get_raw_public_key(key_.get(), publicKey_.data(), &length);
    }

    const PublisherKey& publicKey() const { return publicKey_; }
    PublisherKeys keys() const { return {publicKey_}; }

    String sign(const std::string& message) const
    {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        unsigned char signature[64];
        std::size_t length = sizeof signature;
        // Ed25519 does its own hashing, so no digest is named, and the message is signed in one
        // call. The signature is 64 bytes.
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_.get());
        EVP_DigestSign(context.get(), signature, &length,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size());
        return String(base64Encode(signature, length));
    }

    // Fills hash, size and signature of the item for these installer bytes.
    void describe(AppUpdateItem& item, const std::string& installer) const
    {
        std::uint8_t digest[32];
        hash::sha256(installer.data(), installer.size(), digest);
        item.sha256 = String(lowerHex(digest, sizeof digest)).Upper();
        item.size = String(std::to_string(installer.size()));
        // Signed last, because the manifest is built from the item as it stands now; changing a
        // field that the manifest covers afterwards invalidates the signature.
        item.signature = sign(updateManifest(item));
    }

private:
    struct KeyFree
    {
        void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    };
    std::unique_ptr<EVP_PKEY, KeyFree> key_;
    PublisherKey publicKey_{};
};

} // namespace ulvo::testing
