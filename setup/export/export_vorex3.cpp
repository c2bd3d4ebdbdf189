#include "export_rk3exporter.h"

#include "loggers_vorex3processor.h"

#include "ulvo_aes.h"
#include "ulvo_deflate.h"
#include "ulvo_exception.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace ryn
{

void VOREX3Exporter::writeHeaderText(ExportBytes& out)
{
    static constexpr char text[] = "VOREX3v01 KVTP file";
    out.setText(0, std::string_view(text, sizeof text));
}

void VOREX3Exporter::writeCompressedSetup(const std::vector<std::uint8_t>& image, ExportBytes& out)
{
    std::array<std::uint8_t, 16> salt{};
    // The salt is the cipher's initialisation vector: it must not be predictable.
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        throw ulvo::Exception(ulvo::translate("Failed to generate random bytes"));
    ContainerKey key = deriveContainerKey(salt);

    ulvo::cbuffer<unsigned char> packed;
    if (!deflateToBuffer(image.data(), static_cast<int>(image.size()), packed))
        throw ulvo::Exception(ulvo::String(L"Compressor failure"));
    std::vector<std::uint8_t> data(packed.data(), packed.data() + packed.size());
    data.resize((data.size() + 15) / 16 * 16, 0);

    ulvo::crypto::AesContext context;
    ulvo::crypto::Aes::init(context, key.data(), salt.data(), ulvo::crypto::Aes::kKey256);
    ulvo::crypto::Aes::encryptCbc(context, data.data(), data.data(), data.size());
    OPENSSL_cleanse(key.data(), key.size());
    OPENSSL_cleanse(context.key.data(), context.key.size());

    out.putText("VOREX001");
    out.append(salt.data(), salt.size());
    out.append(data.data(), data.size());
}

} // namespace ryn
