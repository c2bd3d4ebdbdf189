#include "ulvocom_extensionfilesource.h"

#include "ulvo_fs_path.h"
#include "ulvo_sha256.h"

namespace ulvocom
{

namespace
{

std::string pathIdentifier(const ulvo::String& path)
{
    const std::string utf8 = ulvo::toUtf8(path);
    ulvo::hash::Sha256::Digest digest;
    ulvo::hash::sha256(utf8.data(), utf8.size(), digest.data());
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(digest.size() * 2);
    for (const std::uint8_t byte : digest)
    {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0xF]);
    }
    return text;
}

} // namespace

ExtensionFileSource::ExtensionFileSource(const ulvo::String& path, std::string content)
    : ExtensionFileSource(pathIdentifier(path), path, std::move(content))
{
}

ExtensionFileSource::ExtensionFileSource(std::string identifier, const ulvo::String& path,
                                         std::string content)
    : m_fileName(ulvo::fs::fileName(path)), m_identifier(std::move(identifier)),
      m_content(std::move(content)), m_path(path)
{
}

ExtensionFileSourcePtr makeExtensionFileSource(const ulvo::String& path, std::string content)
{
    return std::make_shared<const ExtensionFileSource>(path, std::move(content));
}

ExtensionFileSourcePtr makeExtensionFileSource(std::string identifier, const ulvo::String& path,
                                               std::string content)
{
    return std::make_shared<const ExtensionFileSource>(std::move(identifier), path, std::move(content));
}

} // namespace ulvocom
