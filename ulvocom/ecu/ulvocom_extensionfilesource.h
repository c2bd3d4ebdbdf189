#pragma once
// The text of one extension file kept in memory with the name it came under. Definition archives
// hand their extension files to the loaded definition this way; calibrations add their own.
#include "ulvo_string.h"

#include <memory>
#include <string>

namespace ulvocom
{

class ExtensionFileSource
{
public:
    // The identifier is the lower-case hexadecimal SHA-256 of the path's UTF-8 text.
    ExtensionFileSource(const ulvo::String& path, std::string content);
    // Keeps an identifier stored earlier, whatever the path is now.
    ExtensionFileSource(std::string identifier, const ulvo::String& path, std::string content);

    const ulvo::String& fileName() const { return m_fileName; }
    const std::string& identifier() const { return m_identifier; }
    // The whole file as UTF-8 JSON text.
    const std::string& content() const { return m_content; }
    const ulvo::String& path() const { return m_path; }
    // The path, or the file name when there is no path.
    const ulvo::String& displayPath() const { return m_path.empty() ? m_fileName : m_path; }

    bool operator==(const ExtensionFileSource&) const = default;

private:
    ulvo::String m_fileName;
    std::string m_identifier;
    std::string m_content;
    ulvo::String m_path;
};

using ExtensionFileSourcePtr = std::shared_ptr<const ExtensionFileSource>;

ExtensionFileSourcePtr makeExtensionFileSource(const ulvo::String& path, std::string content);
ExtensionFileSourcePtr makeExtensionFileSource(std::string identifier, const ulvo::String& path,
                                               std::string content);

} // namespace ulvocom
