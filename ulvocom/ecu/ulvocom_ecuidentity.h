#pragma once
// Which ECU a definition, a log or a calibration belongs to: a JSON object of keys such as "Name",
// "Version" and "DefinitionType", shown to the user as one text and matched by type and version.
#include "ulvo_json.h"
#include "ulvo_string.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace A2L
{
class File;
}

namespace ulvocom
{

class EcuIdentity
{
public:
    EcuIdentity() = default;

    // Texts beyond these bounds are refused before they reach the reader.
    static constexpr std::size_t kMaxTextBytes = 1 << 20;
    static constexpr int kMaxDepth = 64;

    // False for a text that is no JSON object, is too long or nests too deep; the identity is then
    // empty and the program log has a warning. Never throws for the text.
    bool parse(const std::string& json);
    bool parse(const ulvo::String& json) { return parse(ulvo::toUtf8(json)); }
    std::string toJson() const { return m_object.toString(); }

    bool empty() const { return m_object.empty(); }
    bool has(std::string_view key) const { return m_object.find(key) != nullptr; }
    const ulvo::JsonValue* find(std::string_view key) const { return m_object.find(key); }
    // The key's text, or null when it is absent or holds no string.
    const std::string* findString(std::string_view key) const;
    // The text of a key; empty when it is absent or holds no string.
    ulvo::String getString(std::string_view key) const;
    std::string getUtf8(std::string_view key) const;
    // Replaces the value of the key, or appends the key.
    void setString(std::string_view key, const ulvo::String& value);
    void setUtf8(std::string_view key, const std::string& value);
    bool getBool(std::string_view key) const;
    void setBool(std::string_view key, bool value);
    // The default when the key is absent or holds no number. Throws ulvo::narrow_cast_error for an
    // integer a double cannot hold exactly.
    double getNumber(std::string_view key, double defaultValue = 0) const;
    void setNumber(std::string_view key, double value);
    void removeKey(std::string_view key);
    // Keys and values as texts in their order: strings as they are, other values as JSON.
    std::vector<std::pair<ulvo::String, ulvo::String>> entries() const;
    // Members in their order, for copying selected keys.
    const ulvo::JsonObject& object() const { return m_object; }
    void setValue(std::string_view key, const ulvo::JsonValue& value);

    ulvo::String name() const { return getString("Name"); }
    ulvo::String epk() const { return getString("EPK"); }
    ulvo::String versionField() const { return getString("Version"); }
    ulvo::String virtualVersion() const { return getString("VirtualVersion"); }
    bool hasModelBuildId() const { return has("ModelBuildID"); }
    bool hasCalBlockTransfer() const { return getBool("HasCalBlockTransfer"); }
    void setHasCalBlockTransfer(bool value) { setBool("HasCalBlockTransfer", value); }
    // "Name" without white space and NUL characters at either end.
    ulvo::String trimmedName() const;
    // The lower-case extension of "Path", without the dot.
    std::string pathExtension() const;
    // The identity has one key, and it is "Name" / "Path".
    bool isNameOnly() const { return isOnly("Name"); }
    bool isPathOnly() const { return isOnly("Path"); }

    // "VirtualVersion", "Version", "ModuleVersion" or "ProjectVersion", else from "ProjectName".
    std::string version() const;
    // "ModelBuildID", "Version" or "EPK", else the file digest.
    std::string versionId() const;
    // Model versions by model name.
    std::map<std::string, std::string> modelVersions() const;
    bool isOrt() const;
    bool isA2l() const;
    // The text shown for the identity; empty when nothing names it.
    ulvo::String text() const;
    // The text, or "Unknown".
    ulvo::String toString() const;

    // The identity of a parsed A2L description: its path, file name and digest, its project's
    // and first module's names, versions and EPK. Reads the file for its digest.
    static EcuIdentity fromA2l(const ulvo::String& path, const A2L::File& model);

    // Without the model build and versions (when it has a build id) and the virtual version.
    EcuIdentity strippedCopy() const;

    // Whether two identities designate the same definition.
    static bool matches(const EcuIdentity& a, const EcuIdentity& b);

    bool operator==(const EcuIdentity&) const = default;

private:
    bool isOnly(std::string_view key) const { return m_object.members().size() == 1 && has(key); }

    ulvo::JsonObject m_object;
};

} // namespace ulvocom
