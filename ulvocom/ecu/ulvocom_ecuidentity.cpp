#include "ulvocom_ecuidentity.h"

#include "ulvo_logging.h"
#include "ulvo_narrowcast.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace ulvocom
{

namespace
{

const std::string* stringAt(const ulvo::JsonObject& object, std::string_view key)
{
    const ulvo::JsonValue* value = object.find(key);
    return value && value->kind() == ulvo::JsonValue::Kind::String ? &value->asString() : nullptr;
}

std::string stringOf(const ulvo::JsonObject& object, std::string_view key)
{
    const std::string* text = stringAt(object, key);
    return text ? *text : std::string();
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\0';
}

std::string trimmed(const std::string& text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

std::string extensionOf(const ulvo::JsonObject& object)
{
    const std::string path = stringOf(object, "Path");
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return lowered(path.substr(dot + 1));
}

bool equalNonEmpty(const std::string& s, const std::string& t)
{
    return !(s.empty() && t.empty()) && s == t;
}

// Whether arrays and objects nest deeper than the limit anywhere outside strings.
bool nestsDeeperThan(const std::string& json, int limit)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i)
    {
        const char c = json[i];
        if (inString)
        {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if ((c == '{' || c == '[') && ++depth > limit)
            return true;
        else if (c == '}' || c == ']')
            --depth;
    }
    return false;
}

bool refuseIdentityText(const char* reason)
{
    if (ulvo::logging::Logger* log = ulvo::logging::logger())
        log->write(ulvo::logging::Level::Warning, "ECU identity not read: ", reason);
    return false;
}

} // namespace

bool EcuIdentity::parse(const std::string& json)
{
    m_object = ulvo::JsonObject();
    if (json.size() > kMaxTextBytes)
        return refuseIdentityText("the text is longer than 1 MiB");
    if (nestsDeeperThan(json, kMaxDepth))
        return refuseIdentityText("the text nests deeper than 64 levels");
    ulvo::JsonObject parsed;
    try
    {
        if (parsed.parse(json.data(), json.data() + json.size()).code != 0)
            return refuseIdentityText("the text is no JSON object");
    }
    catch (const std::exception& e)
    {
        return refuseIdentityText(e.what());
    }
    m_object = std::move(parsed);
    return true;
}

const std::string* EcuIdentity::findString(std::string_view key) const
{
    return stringAt(m_object, key);
}

double EcuIdentity::getNumber(std::string_view key, double defaultValue) const
{
    const ulvo::JsonValue* value = m_object.find(key);
    if (!value || value->kind() != ulvo::JsonValue::Kind::Number)
        return defaultValue;
    switch (value->numberForm())
    {
    case ulvo::JsonValue::NumberForm::Double:
        return value->asDouble();
    case ulvo::JsonValue::NumberForm::Signed:
        return ulvo::narrow_cast<double>(value->asInt64());
    case ulvo::JsonValue::NumberForm::Unsigned:
        return ulvo::narrow_cast<double>(value->asUInt64());
    }
    throw std::logic_error("JsonNumber: Unhandled type");
}

void EcuIdentity::setNumber(std::string_view key, double value)
{
    setValue(key, ulvo::JsonValue(value));
}

ulvo::String EcuIdentity::trimmedName() const
{
    return ulvo::String::FromUTF8(trimmed(stringOf(m_object, "Name")).c_str());
}

std::string EcuIdentity::pathExtension() const
{
    return extensionOf(m_object);
}

std::string EcuIdentity::versionId() const
{
    for (const char* key : {"ModelBuildID", "Version", "EPK"})
        if (const std::string* text = stringAt(m_object, key))
            return *text;
    return stringOf(m_object, "FileSha1");
}

EcuIdentity EcuIdentity::strippedCopy() const
{
    EcuIdentity copy = *this;
    if (hasModelBuildId())
    {
        copy.removeKey("ModelBuildID");
        copy.removeKey("ModelVersion");
    }
    copy.removeKey("VirtualVersion");
    return copy;
}

ulvo::String EcuIdentity::getString(std::string_view key) const
{
    return ulvo::String::FromUTF8(getUtf8(key).c_str());
}

std::string EcuIdentity::getUtf8(std::string_view key) const
{
    return stringOf(m_object, key);
}

void EcuIdentity::setString(std::string_view key, const ulvo::String& value)
{
    setUtf8(key, ulvo::toUtf8(value));
}

void EcuIdentity::setUtf8(std::string_view key, const std::string& value)
{
    setValue(key, ulvo::JsonValue(value));
}

bool EcuIdentity::getBool(std::string_view key) const
{
    const ulvo::JsonValue* value = m_object.find(key);
    return value && value->kind() == ulvo::JsonValue::Kind::Boolean && value->asBool();
}

void EcuIdentity::setBool(std::string_view key, bool value)
{
    setValue(key, ulvo::JsonValue(value));
}

void EcuIdentity::setValue(std::string_view key, const ulvo::JsonValue& value)
{
    if (ulvo::JsonValue* existing = m_object.find(key))
        *existing = value;
    else
        m_object.add(std::string(key), value);
}

void EcuIdentity::removeKey(std::string_view key)
{
    auto& members = m_object.members();
    members.erase(std::remove_if(members.begin(), members.end(),
                                 [key](const ulvo::JsonObject::Member& member)
                                 { return member.first == key; }),
                  members.end());
}

std::vector<std::pair<ulvo::String, ulvo::String>> EcuIdentity::entries() const
{
    std::vector<std::pair<ulvo::String, ulvo::String>> texts;
    for (const auto& [key, value] : m_object.members())
    {
        const std::string text =
            value.kind() == ulvo::JsonValue::Kind::String ? value.asString() : value.toString();
        texts.emplace_back(ulvo::String::FromUTF8(key.c_str()), ulvo::String::FromUTF8(text.c_str()));
    }
    return texts;
}

std::string EcuIdentity::version() const
{
    for (const char* key : {"VirtualVersion", "Version", "ModuleVersion", "ProjectVersion"})
        if (const std::string* text = stringAt(m_object, key))
            return *text;
    const std::string project = stringOf(m_object, "ProjectName");
    if (project.empty())
        return {};
    if (const std::size_t at = project.rfind("_v"); at != std::string::npos)
        return project.substr(at + 1);
    const std::string module = stringOf(m_object, "ModuleName") + "_";
    if (project.compare(0, module.size(), module) == 0)
        return project.substr(module.size());
    return {};
}

std::map<std::string, std::string> EcuIdentity::modelVersions() const
{
    std::map<std::string, std::string> versions;
    const ulvo::JsonValue* list = m_object.find("ModelVersion");
    if (!list || list->kind() != ulvo::JsonValue::Kind::Array)
        return versions;
    for (const ulvo::JsonValue& element : list->asArray())
    {
        if (element.kind() != ulvo::JsonValue::Kind::Object)
            continue;
        const std::string* name = stringAt(element.asObject(), "n");
        const std::string* value = stringAt(element.asObject(), "v");
        if (name && value)
            versions[*name] = *value;
    }
    return versions;
}

bool EcuIdentity::isOrt() const
{
    const std::string type = lowered(stringOf(m_object, "DefinitionType"));
    if (!type.empty())
        return type == "ort";
    const std::string extension = extensionOf(m_object);
    if (!extension.empty())
        return extension == "ort";
    return !version().empty();
}

bool EcuIdentity::isA2l() const
{
    return lowered(stringOf(m_object, "DefinitionType")) == "a2l" || extensionOf(m_object) == "a2l";
}

ulvo::String EcuIdentity::text() const
{
    std::string shown;
    if (const std::string display = trimmed(stringOf(m_object, "DisplayName")); !display.empty())
    {
        std::string v = stringOf(m_object, "VirtualVersion");
        if (v.empty())
            v = trimmed(version());
        shown = v.empty() ? display : display + "-" + v;
    }
    else if (!has("Name"))
    {
        for (const char* key : {"XcpStationID", "ProjectName", "ECU", "FileName", "EPK"})
            if (has(key))
            {
                shown = stringOf(m_object, key);
                break;
            }
    }
    else
    {
        const std::string name = trimmed(stringOf(m_object, "Name"));
        std::string v = stringOf(m_object, "VirtualVersion");
        if (v.empty())
        {
            v = trimmed(version());
            if (const auto models = modelVersions(); !models.empty())
            {
                v += " SL-";
                bool first = true;
                for (const auto& [model, modelVersion] : models)
                {
                    v += (first ? "" : "/") + modelVersion;
                    first = false;
                }
            }
        }
        if (const std::string* access = stringAt(m_object, "AccessLevel"))
            v += " - " + *access;
        shown = v.empty() ? name : name + "-" + v;
    }
    return ulvo::String::FromUTF8(shown.c_str());
}

ulvo::String EcuIdentity::toString() const
{
    const ulvo::String shown = text();
    return shown.empty() ? ulvo::String(L"Unknown") : shown;
}

bool EcuIdentity::matches(const EcuIdentity& first, const EcuIdentity& second)
{
    const bool swap = second.has("IsXcpConnect") && !first.has("IsXcpConnect");
    const ulvo::JsonObject& a = (swap ? second : first).m_object;
    const ulvo::JsonObject& b = (swap ? first : second).m_object;
    const EcuIdentity& ia = swap ? second : first;
    const EcuIdentity& ib = swap ? first : second;
    const auto differs = [&](const char* key)
    {
        const bool inA = a.find(key) != nullptr;
        const bool inB = b.find(key) != nullptr;
        return inA != inB || (inA && stringOf(a, key) != stringOf(b, key));
    };
    const auto bothDiffer = [&](const char* key)
    { return a.find(key) && b.find(key) && stringOf(a, key) != stringOf(b, key); };
    const auto crossEqual = [&](const char* k1, const char* k2)
    {
        return equalNonEmpty(stringOf(a, k1), stringOf(b, k2)) ||
               equalNonEmpty(stringOf(a, k2), stringOf(b, k1));
    };

    const bool ortA = ia.isOrt();
    const bool ortB = ib.isOrt();
    if (ortA && ortB)
    {
        if (!ia.getBool("LegacyIdentity") && !ib.getBool("LegacyIdentity") && differs("ModelBuildID"))
            return false;
        if (trimmed(stringOf(a, "Name")) == trimmed(stringOf(b, "Name")) && ia.version() == ib.version())
            return true;
        return equalNonEmpty(stringOf(a, "ModelBuildID"), stringOf(b, "ModelBuildID"));
    }
    if (ortA || ortB)
        return false;
    if (a.find("ForceMatch") || b.find("ForceMatch"))
        return true;
    if (equalNonEmpty(stringOf(a, "FileSha1"), stringOf(b, "FileSha1")))
        return true;
    if (bothDiffer("EPK"))
        return false;
    if (a.find("IsXcpConnect"))
    {
        for (const char* key : {"FileName", "XcpStationID", "ECU"})
            if (crossEqual(key, "EPK"))
                return true;
        if (crossEqual("XcpStationID", "ProjectName") || crossEqual("EPK", "EPK"))
            return true;
    }
    bool anyEqual = false;
    for (const char* key : {"ProjectName", "ProjectVersion", "ProjectLongID", "ModuleName", "ModuleVersion",
                            "ModuleLongID", "EPK"})
    {
        if (bothDiffer(key))
            return false;
        anyEqual = anyEqual || equalNonEmpty(stringOf(a, key), stringOf(b, key));
    }
    return anyEqual || equalNonEmpty(stringOf(a, "FileName"), stringOf(b, "FileName"));
}

} // namespace ulvocom
