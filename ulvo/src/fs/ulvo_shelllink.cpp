/*
 * Turns a link into the text of a desktop entry group and back. Saving escapes the description and
 * writes the target as a file URL; loading collects the keys of the main group, undoes the escapes
 * and resolves the URL to a ShellPath. Both touch the stored record only after their last check
 * has passed, so a false result leaves it as it was.
 */
#include "ulvo_shelllink.h"

#include "ulvo_exception.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_shell.h"

#include <map>
#include <sstream>
#include <string>

namespace ulvo
{
namespace
{

constexpr size_t kDescriptionLimit = 254;
constexpr const char* kGroup = "[Desktop Entry]";

// The value escapes of the desktop entry format.
std::string unescapeValue(const std::string& value)
{
    std::string out;
    for (size_t i = 0; i < value.size(); ++i)
    {
        // A backslash that ends the value has nothing to escape and is kept as it stands.
        if (value[i] != '\\' || i + 1 == value.size())
        {
            out += value[i];
            continue;
        }
        switch (value[++i])
        {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            // Drops the backslash and keeps the character. This is also how a doubled backslash
            // becomes one: two backslashes and an "n" give a backslash and an "n", not a line
            // break.
            out += value[i];
        }
    }
    return out;
}

// The reverse of unescapeValue. Line breaks must be escaped because mainGroupKeys reads one key
// per line. Of several leading blanks only the first is replaced, which is enough: trimming stops
// at its backslash.
std::string escapeValue(const std::string& value)
{
    std::string out;
    for (char c : value)
    {
        switch (c)
        {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    // Leading blanks would be trimmed by readers.
    if (!out.empty() && out[0] == ' ')
        out.replace(0, 1, "\\s");
    return out;
}

// The plain keys of the main group; localised keys ("Name[de]") and other groups are ignored.
std::map<std::string, std::string> mainGroupKeys(const std::string& text)
{
    std::map<std::string, std::string> keys;
    std::istringstream lines(text);
    std::string line;
    bool inGroup = false;
    while (std::getline(lines, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[')
        {
            // Another group's header switches collecting off until the main header comes again.
            inGroup = line == kGroup;
            continue;
        }
        // The first "=" divides the line, so later ones stay in the value.
        const size_t equals = line.find('=');
        if (!inGroup || equals == std::string::npos)
            continue;
        std::string key = line.substr(0, equals);
        while (!key.empty() && key.back() == ' ')
            key.pop_back();
        size_t start = equals + 1;
        while (start < line.size() && line[start] == ' ')
            ++start;
        // The first of two equal keys wins, as emplace does not overwrite. Unescaping comes after
        // trimming, so a leading blank written as an escape survives.
        keys.emplace(key, unescapeValue(line.substr(start)));
    }
    return keys;
}

} // namespace

struct ShellLink::Record
{
    ShellPath target;
    String description;
    String filePath;
};

ShellLink::ShellLink() : m_record(std::make_unique<Record>()) {}

// Clones the record, so a setter called on one link does not change the other.
ShellLink::ShellLink(const ShellLink& other) : m_record(std::make_unique<Record>(*other.m_record)) {}

ShellLink& ShellLink::operator=(const ShellLink& other)
{
    if (this != &other)
        m_record = std::make_unique<Record>(*other.m_record);
    return *this;
}

// Defined here because unique_ptr needs the complete Record to delete it.
ShellLink::~ShellLink() = default;

const ShellPath& ShellLink::target() const
{
    return m_record->target;
}

void ShellLink::setTarget(const ShellPath& path)
{
    m_record->target = path;
}

const String& ShellLink::description() const
{
    return m_record->description;
}

void ShellLink::setDescription(const String& text)
{
    m_record->description = text;
}

String ShellLink::filePath() const
{
    return m_record->filePath;
}

bool ShellLink::load(const String& path)
{
    const auto keys = mainGroupKeys(fs::readTextFile(path));
    const auto type = keys.find("Type");
    const auto url = keys.find("URL");
    if (type == keys.end() || type->second != "Link" || url == keys.end())
        return false;
    const String address = fromUtf8(url->second.c_str());
    if (!fs::isFileUrl(address))
        return false;
    const String local = fs::pathFromFileUrl(address);
    const ShellPath target = local.empty() ? ShellPath() : ShellPath::fromPath(local);
    // An address whose place does not exist ends here, with an invalid target.
    if (!target.isValid())
        return false;
    m_record->filePath = path;
    m_record->target = target;
    const auto name = keys.find("Name");
    if (name != keys.end())
        m_record->description = fromUtf8(name->second.c_str()).Left(kDescriptionLimit);
    return true;
}

bool ShellLink::save(const String& path)
{
    // The computer and the empty node have an empty path and cannot be saved.
    const String targetPath = m_record->target.displayPath();
    if (targetPath.empty())
        return false;
    const std::string text = std::string(kGroup) +
                             "\nVersion=1.0\nType=Link\nName=" + escapeValue(toUtf8(m_record->description)) +
                             "\nURL=" + toUtf8(fs::fileUrl(targetPath)) + "\n";
    try
    {
        fs::writeFile(path, text.data(), text.size());
    }
    catch (const Exception&)
    {
        return false;
    }
    m_record->filePath = path;
    return true;
}

String resolveShellLink(const String& path)
{
    // Follows one step only: a link to another link file gives that file's path.
    ShellLink link;
    return link.load(path) ? link.target().displayPath() : path;
}

} // namespace ulvo
