#include "ulvocom_pgmfile.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <limits>
#include <sstream>

namespace ulvocom
{

namespace
{

long double numericValue(const ulvo::JsonValue& value)
{
    switch (value.numberForm())
    {
    case ulvo::JsonValue::NumberForm::Unsigned:
        return static_cast<long double>(value.asUInt64());
    case ulvo::JsonValue::NumberForm::Signed:
        return static_cast<long double>(value.asInt64());
    default:
        return static_cast<long double>(value.asDouble());
    }
}

std::optional<bool> boolOf(const ulvo::JsonValue* value)
{
    if (!value)
        return std::nullopt;
    switch (value->kind())
    {
    case ulvo::JsonValue::Kind::Boolean:
        return value->asBool();
    case ulvo::JsonValue::Kind::Number:
        return numericValue(*value) != 0;
    case ulvo::JsonValue::Kind::String:
    {
        const std::string& text = value->asString();
        if (text == "true" || text == "1")
            return true;
        if (text == "false" || text == "0")
            return false;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// A number, a boolean (0 or 1) or a text that reads as a number; one beyond the field's width
// ends the reading.
template<typename T>
std::optional<T> numberOf(const ulvo::JsonValue* value)
{
    if (!value)
        return std::nullopt;
    long double number = 0;
    switch (value->kind())
    {
    case ulvo::JsonValue::Kind::Boolean:
        number = value->asBool() ? 1 : 0;
        break;
    case ulvo::JsonValue::Kind::Number:
        number = numericValue(*value);
        break;
    case ulvo::JsonValue::Kind::String:
    {
        std::istringstream in(value->asString());
        if (!(in >> number) || !(in >> std::ws).eof())
            return std::nullopt;
        break;
    }
    default:
        return std::nullopt;
    }
    if (number < 0 || number > static_cast<long double>(std::numeric_limits<T>::max()) ||
        number != static_cast<long double>(static_cast<T>(number)))
        throw ulvo::JsonInvalidNumber();
    return static_cast<T>(number);
}

ulvo::String textOf(const ulvo::JsonValue* value)
{
    return value && value->kind() == ulvo::JsonValue::Kind::String ? ulvo::fromUtf8(value->asString().c_str())
                                                                   : ulvo::String();
}

const ulvo::JsonObject* objectOf(const ulvo::JsonValue* value)
{
    return value && value->kind() == ulvo::JsonValue::Kind::Object ? &value->asObject() : nullptr;
}

const ulvo::JsonValue::ArrayType* arrayOf(const ulvo::JsonValue* value)
{
    return value && value->kind() == ulvo::JsonValue::Kind::Array ? &value->asArray() : nullptr;
}

} // namespace

PgmFile::PgmFile(const ulvo::String& path)
{
    if (!m_archive.open(path))
        throw ulvo::Exception(ulvo::translate(L"Failed to open PGM file %0").arg(path));
    std::string text;
    if (!extractJson(L"firmware.json", text))
        throw ulvo::Exception(ulvo::translate(L"Failed to find firmware.json in PGM file %0").arg(path));
    ulvo::JsonValue document;
    const auto diagnostic = document.parse(text.data(), text.data() + text.size());
    if (diagnostic.code != 0)
        throw ulvo::Exception(ulvo::translate(L"Failed to parse firmware.json in PGM file %0; %1")
                                  .arg(path)
                                  .arg(ulvo::fromUtf8(diagnostic.message.c_str())));
    if (const ulvo::JsonObject* top = objectOf(&document))
    {
        if (const ulvo::JsonObject* properties = objectOf(top->find("properties")))
        {
            autoClearsCal = boolOf(properties->find("auto_clears_cal")).value_or(false);
            programsCalFile = boolOf(properties->find("programs_cal_file")).value_or(false);
        }
        if (const auto* entries = arrayOf(top->find("firmware")))
            for (const ulvo::JsonValue& element : *entries)
                if (const ulvo::JsonObject* object = objectOf(&element))
                    firmware.push_back(readFirmwareEntry(*object));
        if (const ulvo::JsonObject* object = objectOf(top->find("loader")))
            loader.push_back(readFirmwareEntry(*object));
        if (const auto* entries = arrayOf(top->find("verify")))
            for (const ulvo::JsonValue& element : *entries)
                if (const ulvo::JsonObject* object = objectOf(&element))
                    verify.push_back({textOf(object->find("name")),
                                      numberOf<std::uint16_t>(object->find("type")),
                                      numberOf<std::uint32_t>(object->find("verify_value"))});
    }
    if (const std::string identityText = readIdentityText(); !identityText.empty())
        identity.parse(identityText);
}

PgmFirmwareEntry PgmFile::readFirmwareEntry(const ulvo::JsonObject& object)
{
    PgmFirmwareEntry entry;
    entry.name = textOf(object.find("name"));
    entry.file = textOf(object.find("file"));
    entry.ignore = boolOf(object.find("ignore")).value_or(false);
    entry.clearOnly = boolOf(object.find("clear_only")).value_or(false);
    entry.address = numberOf<std::uint64_t>(object.find("address"));
    entry.fileAddressOffset = numberOf<std::uint64_t>(object.find("file_address_offset"));
    entry.sectorNumber = numberOf<std::uint16_t>(object.find("sector_number"));
    entry.entryPoint = numberOf<std::uint64_t>(object.find("entry_point"));
    entry.clearAddress = numberOf<std::uint64_t>(object.find("clear_address"));
    entry.clearSize = numberOf<std::uint32_t>(object.find("clear_size"));
    entry.compressionMethod = numberOf<std::uint8_t>(object.find("compression_method"));
    entry.encryptionMethod = numberOf<std::uint8_t>(object.find("encryption_method"));
    entry.programMethod = numberOf<std::uint8_t>(object.find("program_method"));
    entry.clearSequence = numberOf<std::uint8_t>(object.find("clear_sequence"));
    entry.programSequence = numberOf<std::uint8_t>(object.find("program_sequence"));
    if (!findEntry(entry.file, entry.fileIndex, entry.fileSize))
        throw ulvo::Exception(ulvo::translate(L"Failed to find file %0 in PGM file").arg(entry.file));
    return entry;
}

bool PgmFile::findEntry(const ulvo::String& name, std::int32_t& index, std::uint64_t& size)
{
    ulvo::ZipEntryInfo info;
    std::int32_t at = 0;
    for (bool more = m_archive.goToFirst(); more; more = m_archive.goToNext(), ++at)
    {
        if (m_archive.currentEntryInfo(info) && info.name == name)
        {
            index = at;
            size = info.uncompressedSize;
            return true;
        }
    }
    return false;
}

bool PgmFile::extractJson(const ulvo::String& name, std::string& text)
{
    std::int32_t index = -1;
    std::uint64_t size = 0;
    if (!findEntry(name, index, size) || size > kMaxJsonEntry)
        return false;
    std::ostringstream out;
    if (!m_archive.extract(static_cast<std::uint64_t>(index), out, kMaxJsonEntry))
        return false;
    text = out.str();
    return true;
}

std::string PgmFile::readIdentityText()
{
    std::string text;
    return extractJson(L"identity.json", text) ? text : std::string();
}

bool PgmFile::extractPayload(const PgmFirmwareEntry& entry, std::ostream& out)
{
    return entry.fileIndex >= 0 &&
           m_archive.extract(static_cast<std::uint64_t>(entry.fileIndex), out, entry.fileSize);
}

} // namespace ulvocom
