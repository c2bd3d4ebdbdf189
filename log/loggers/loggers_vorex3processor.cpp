#include "loggers_vorex3processor.h"

#include "vmf_ids.h"
#include "vmf_values.h"

#include "ulvo_aes.h"
#include "ulvo_exception.h"
#include "ulvo_sha1.h"

#include <cstring>

#include <zlib.h>

namespace ryn
{

namespace
{

constexpr char kVorexMagic[] = "VOREX001";
constexpr std::size_t kVorexHeader = 24;
constexpr std::size_t kInflateChunk = 128 * 1024;

ulvo::Exception decompressorFailure()
{
    return ulvo::Exception(ulvo::translate("Decompressor failure - possibly due to a corrupted file"));
}

// Inflates one zlib stream, ignoring whatever follows its end.
void inflateVorexDocument(const std::vector<std::uint8_t>& plain, std::vector<std::uint8_t>& document)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        throw decompressorFailure();
    stream.next_in = const_cast<Bytef*>(plain.data());
    stream.avail_in = static_cast<uInt>(plain.size());
    int code = Z_OK;
    while (code == Z_OK)
    {
        if (document.size() >= VOREX3Processor::kMaxDocument)
            break;
        const std::size_t before = document.size();
        document.resize(before + kInflateChunk);
        stream.next_out = document.data() + before;
        stream.avail_out = static_cast<uInt>(kInflateChunk);
        code = inflate(&stream, Z_NO_FLUSH);
        document.resize(before + (kInflateChunk - stream.avail_out));
        if (code == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
    inflateEnd(&stream);
    if (code != Z_STREAM_END || document.size() > VOREX3Processor::kMaxDocument)
        throw decompressorFailure();
}

// The setting's default, until start-up puts the setting's value in.
ContainerKey& containerKeyBlockSlot()
{
    static ContainerKey block = {0x3a, 0x91, 0x5c, 0x07, 0xe2, 0x4f, 0xb8, 0x16, 0x6d, 0xc3, 0x28,
                                 0x7e, 0x05, 0xa9, 0xf4, 0x52, 0x8b, 0x30, 0xd7, 0x69, 0x1e, 0xc5,
                                 0x43, 0xfa, 0x97, 0x2c, 0x60, 0xbd, 0x14, 0x88, 0xe1, 0x5b};
    return block;
}

} // namespace

const ContainerKey& containerKeyBlock()
{
    return containerKeyBlockSlot();
}

void setContainerKeyBlock(const ContainerKey& block)
{
    containerKeyBlockSlot() = block;
}

ContainerKey deriveContainerKey(const std::array<std::uint8_t, 16>& salt, const ContainerKey& block)
{
    std::uint8_t input[48];
    std::memcpy(input, salt.data(), 16);
    std::memcpy(input + 16, block.data(), 32);
    std::uint8_t digest[20];
    ulvo::hash::sha1(input, sizeof input, digest);
    ContainerKey key{};
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<std::uint8_t>(block[i] ^ digest[i % 20]);
    return key;
}

void buildSourceKindMap(SourceKindMap& map, BL5_Item parent)
{
    map = SourceKindMap();
    const int count = BL5_getItemCount(parent, vmf::kTidSource);
    map.kind3Ordinals.assign(static_cast<std::size_t>(std::max(count, 0)), 0);
    for (int i = 0; i < count; ++i)
    {
        BL5_Item source = BL5_getItem(parent, vmf::kTidSource, i);
        if (!source)
            continue;
        const std::uint32_t kind = vmf::valueOr<std::uint16_t>(source, vmf::kVidKind, 0);
        map.kinds.push_back(kind);
        if (kind != 3)
            continue;
        map.kind3Ordinals[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(map.kind3Count);
        ++map.kind3Count;
        map.kind3Sources.push_back(static_cast<std::uint32_t>(i));
    }
}

void VOREX3Processor::readSetupDocument(const std::vector<std::uint8_t>& binary,
                                        std::vector<std::uint8_t>& document)
{
    document.clear();
    const std::size_t offset = documentOffset();
    if (binary.size() < offset + kVorexHeader || std::memcmp(binary.data() + offset, kVorexMagic, 8) != 0)
        return;
    std::array<std::uint8_t, 16> salt{};
    std::memcpy(salt.data(), binary.data() + offset + 8, 16);
    std::vector<std::uint8_t> plain(binary.begin() + static_cast<std::ptrdiff_t>(offset + kVorexHeader),
                                    binary.end());
    if (plain.empty() || plain.size() % 16 != 0)
        throw decompressorFailure();
    const ContainerKey key = deriveContainerKey(salt);
    ulvo::crypto::AesContext context;
    ulvo::crypto::Aes::init(context, key.data(), salt.data(), ulvo::crypto::Aes::kKey256);
    ulvo::crypto::Aes::prepareDecryption(context);
    ulvo::crypto::Aes::decryptCbc(context, plain.data(), plain.data(), plain.size());
    inflateVorexDocument(plain, document);
}

} // namespace ryn
