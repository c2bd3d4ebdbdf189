#include "dbc_parser.h"

#include "dbc_index.h"
#include "dbc_membuf.h"
#include "dbc_text.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>

namespace sdb::dbc
{

namespace
{

// The keyword at the start of the line followed by a blank, or by ":" when `colon` allows it.
bool dbcLineStartsWith(std::string_view line, std::string_view keyword, bool colon = false)
{
    if (line.size() <= keyword.size() || line.substr(0, keyword.size()) != keyword)
        return false;
    const char next = line[keyword.size()];
    return isBlank(next) || (colon && next == ':');
}

std::string_view withoutLeadingBlanks(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    return line.substr(i);
}

// A line of the "NS_" list: one keyword or nothing. Such a keyword is no statement, even where
// blanks follow it.
bool isNewSymbolLine(std::string_view statement)
{
    Cursor cursor(statement);
    std::string_view word;
    bool highBytes = false;
    if (cursor.identifier(word, highBytes))
        cursor.skipBlanks();
    return cursor.atEnd();
}

// The object keyword of an attribute statement; the cursor stays when there is none.
std::optional<std::string_view> readDbcObjectKeyword(Cursor& cursor)
{
    const std::size_t start = cursor.position();
    std::string_view word;
    bool highBytes = false;
    if (cursor.identifier(word, highBytes) && (word == "BO_" || word == "SG_" || word == "BU_"))
        return word;
    cursor.setPosition(start);
    return std::nullopt;
}

std::string readWholeStream(std::istream& stream)
{
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

} // namespace

Parser::Parser(Database& database, std::istream& stream, ReadFailure* failure)
    : m_database(database), m_stream(stream), m_failure(failure)
{
}

bool Parser::run()
{
    if (!m_stream || !m_stream.rdbuf())
    {
        fail(ReadFailure::Kind::Unreadable);
        return false;
    }
    // Memory input is read in place; other streams are read once into a buffer. The records
    // hold views of the text until they are resolved.
    std::string buffer;
    std::string_view text;
    if (auto* memory = dynamic_cast<membuf*>(m_stream.rdbuf()))
        text = memory->remaining();
    else
        text = buffer = readWholeStream(m_stream);
    if (!readLines(text))
        return false;
    resolve();
    return true;
}

bool Parser::readLines(std::string_view text)
{
    std::size_t position = 0;
    while (position < text.size())
    {
        const void* found = std::memchr(text.data() + position, '\n', text.size() - position);
        const std::size_t end =
            found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : text.size();
        // Blanks before a keyword carry no meaning.
        const std::string_view statement = withoutLeadingBlanks(text.substr(position, end - position));
        std::size_t next = end + 1;
        ++m_line;
        if (m_newSymbols && isNewSymbolLine(statement))
        {
            position = next;
            continue;
        }
        m_newSymbols = dbcLineStartsWith(statement, "NS_", true);
        if (dbcLineStartsWith(statement, "CM_"))
        {
            if (!readComment(text, end - statement.size(), next))
                return false;
            // The further lines the comment went on to: the line ends it used but its last.
            const char* first = text.data() + position;
            const auto ends = std::count(first, text.data() + std::min(next, text.size()), '\n');
            m_line += static_cast<std::size_t>(ends) - (next <= text.size() ? 1 : 0);
        }
        else
            readStatement(statement);
        position = next;
    }
    return true;
}

bool Parser::readComment(std::string_view text, std::size_t lineStart, std::size_t& next)
{
    bool quoted = false;
    bool protectedChar = false;
    std::size_t i = lineStart;
    for (; i < text.size(); ++i)
    {
        if (!quoted && !protectedChar)
        {
            // Outside a text only a quote or the closing semicolon matters: skip to the first.
            while (i < text.size() && text[i] != '"' && text[i] != ';')
                ++i;
            if (i == text.size())
                break;
        }
        const char c = text[i];
        if (quoted && !protectedChar)
        {
            // Jump to the closing quote when no backslash comes before it.
            const std::size_t quote = text.find('"', i);
            if (quote != std::string_view::npos &&
                text.substr(i, quote - i).find('\\') == std::string_view::npos)
            {
                quoted = false;
                i = quote;
                continue;
            }
        }
        if (protectedChar)
            protectedChar = false;
        else if (quoted && c == '\\')
            protectedChar = true;
        else if (c == '"')
            quoted = !quoted;
        else if (c == ';' && !quoted)
            break;
    }
    if (i == text.size())
    {
        fail(quoted ? ReadFailure::Kind::CommentQuoteOpen : ReadFailure::Kind::CommentNotEnded);
        return false;
    }
    const void* found = std::memchr(text.data() + i, '\n', text.size() - i);
    const std::size_t end =
        found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : text.size();
    next = end + 1;
    readComment(text.substr(lineStart, end - lineStart));
    return true;
}

void Parser::readStatement(std::string_view line)
{
    if (line.starts_with("BU_:"))
        readNodeList(line);
    else if (line.starts_with("BS_:"))
        return;
    else if (dbcLineStartsWith(line, "BO_", true))
        readFrame(line);
    else if (dbcLineStartsWith(line, "SG_", true))
        readSignal(line);
    else if (dbcLineStartsWith(line, "SIG_VALTYPE_"))
        readSignalValueType(line);
    else if (dbcLineStartsWith(line, "VAL_"))
        readValueDescriptions(line);
    else if (dbcLineStartsWith(line, "BA_", true))
        readAttributeValue(line);
    else if (dbcLineStartsWith(line, "BA_DEF_DEF_"))
        readAttributeDefault(line);
    else if (dbcLineStartsWith(line, "BA_DEF_"))
        readAttributeDefinition(line);
}

void Parser::readField16(Cursor& cursor, std::uint16_t& out, const char* field)
{
    try
    {
        cursor.unsigned16(out);
    }
    catch (const narrow_cast_error& error)
    {
        fail(ReadFailure::Kind::NumberTooLarge);
        if (m_failure)
        {
            m_failure->field = field;
            m_failure->number = error.number();
        }
        throw;
    }
}

void Parser::fail(ReadFailure::Kind kind)
{
    if (!m_failure)
        return;
    *m_failure = ReadFailure();
    m_failure->kind = kind;
    m_failure->line = m_line;
}

bool Parser::readName(Cursor& cursor, std::string_view& name)
{
    bool highBytes = false;
    if (!cursor.identifier(name, highBytes))
        return false;
    if (highBytes)
    {
        std::string& repaired = m_repairedNames.emplace_back(name);
        repairTextEncoding(repaired);
        name = repaired;
    }
    return true;
}

Network& Parser::currentNetwork()
{
    if (!m_network)
        m_network = m_database.createNetwork();
    return *m_network;
}

void Parser::readComment(std::string_view statement)
{
    Cursor cursor(statement.substr(4));
    CommentRecord& record = m_comments.emplace_back();
    cursor.skipBlanks();
    std::string_view object;
    bool highBytes = false;
    if (cursor.peek() != '"' && cursor.identifier(object, highBytes))
    {
        if (object == "BO_")
            record.object = CommentObject::Frame;
        else if (object == "SG_")
            record.object = CommentObject::Signal;
        else if (object == "BU_")
            record.object = CommentObject::Node;
        else
            record.object = CommentObject::Unsupported;
        const bool hasId = record.object == CommentObject::Frame || record.object == CommentObject::Signal;
        if (hasId && !cursor.signedValue(record.frameId))
            return;
        if (record.object == CommentObject::Signal || record.object == CommentObject::Node)
            readName(cursor, record.name);
    }
    cursor.quoted(record.text);
}

void Parser::readNodeList(std::string_view line)
{
    Cursor cursor(line.substr(4));
    // Node lists are blank-separated in most files: every name is kept.
    currentNetwork().setNodeNames(cursor.identifierList(true));
}

void Parser::readFrame(std::string_view line)
{
    Cursor cursor(line.substr(3));
    cursor.literal(":");
    std::uint32_t id = 0;
    cursor.unsignedValue(id);
    std::string name;
    cursor.identifier(name);
    // The colon after the name may be missing or have blanks before it.
    cursor.literalAfterBlanks(':');
    std::uint16_t dlc = 0;
    readField16(cursor, dlc, "DLC");
    std::string transmitter;
    cursor.identifier(transmitter);
    m_frame = currentNetwork().createFrame();
    m_frame->setName(name);
    m_frame->setId(id);
    m_frame->setDlc(dlc);
    m_frame->setTransmitter(transmitter);
}

void Parser::readSignal(std::string_view line)
{
    // Without a frame the signal has no place; it is skipped.
    if (!m_frame)
        return;
    Cursor cursor(line.substr(3));
    cursor.literal(":");
    SignalSpec spec;
    cursor.identifier(spec.name);
    cursor.skipBlanks();
    bool readRest = true;
    if (cursor.literal("M"))
    {
        spec.setFlag(SignalSpec::Multiplexor, true);
        cursor.skipBlanks();
    }
    else if (cursor.literal("m"))
    {
        spec.setFlag(SignalSpec::Multiplexed, true);
        cursor.unsignedValue(spec.multiplexerValue);
        // Combined multiplexing ("m3M") is not read.
        readRest = cursor.peek() != 'M';
        cursor.skipBlanks();
    }
    if (readRest)
    {
        cursor.literal(":");
        cursor.skipBlanks();
        readField16(cursor, spec.startBit, "start bit");
        if (cursor.literal("|"))
            readField16(cursor, spec.bitLength, "bit length");
        cursor.skipBlanks();
        if (cursor.literal("@"))
        {
            std::uint32_t order = 0;
            cursor.unsignedValue(order);
            spec.setFlag(SignalSpec::BigEndian, order == 0);
            if (!cursor.atEnd())
            {
                spec.setFlag(SignalSpec::IsSigned, cursor.peek() == '-');
                cursor.setPosition(cursor.position() + 1);
            }
        }
        cursor.skipBlanks();
        if (cursor.literal("("))
        {
            cursor.real(spec.factor);
            cursor.skipBlanks();
            cursor.literal(",");
            cursor.real(spec.offset);
            cursor.skipBlanks();
            cursor.literal(")");
        }
        cursor.skipBlanks();
        if (cursor.literal("["))
        {
            cursor.real(spec.minimum);
            cursor.skipBlanks();
            cursor.literal("|");
            cursor.real(spec.maximum);
            cursor.skipBlanks();
            cursor.literal("]");
        }
        cursor.skipBlanks();
        cursor.quoted(spec.unit);
        spec.receivers = cursor.identifierList();
    }
    m_frame->createSignal()->spec() = std::move(spec);
}

void Parser::readSignalValueType(std::string_view line)
{
    Cursor cursor(line.substr(12));
    ValueTypeRecord record;
    cursor.unsignedValue(record.frameId);
    readName(cursor, record.signalName);
    if (!cursor.literalAfterBlanks(':'))
        return;
    std::uint32_t type = 0;
    cursor.unsignedValue(type);
    record.valueType = static_cast<std::uint8_t>(type == 1 || type == 2 ? type : 0);
    m_valueTypes.push_back(record);
}

void Parser::readValueDescriptions(std::string_view line)
{
    Cursor cursor(line.substr(4));
    ValueDescriptionRecord& record = m_valueDescriptions.emplace_back();
    cursor.unsignedValue(record.frameId);
    readName(cursor, record.signalName);
    cursor.skipBlanks();
    // Every pair has two quotes: the list is made once at its size.
    record.descriptions.reserve(static_cast<std::size_t>(std::count(line.begin(), line.end(), '"')) / 2);
    ValueDescription pair;
    std::int64_t value = 0;
    // Negative values are read too: signed signals describe them.
    while (cursor.signedValue(value) && cursor.quoted(pair.text))
    {
        pair.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
        record.descriptions.push_back(std::move(pair));
        if (cursor.literalAfterBlanks(';'))
            break;
    }
}

void Parser::readAttributeValue(std::string_view line)
{
    Cursor cursor(line.substr(3));
    cursor.literal(":");
    AttributeRecord record;
    cursor.quoted(record.attributeName);
    cursor.skipBlanks();
    if (const auto object = readDbcObjectKeyword(cursor))
    {
        if (*object == "BO_")
        {
            record.objectKind = AttributeDefinition::FrameObject;
            if (!cursor.signedValue(record.frameId))
                return;
        }
        else if (*object == "SG_")
        {
            record.objectKind = AttributeDefinition::SignalObject;
            if (!cursor.signedValue(record.frameId))
                readName(cursor, record.nodeName);
            readName(cursor, record.signalName);
        }
        else
        {
            record.objectKind = AttributeDefinition::NodeObject;
            if (!readName(cursor, record.nodeName))
                return;
        }
    }
    cursor.skipBlanks();
    if (cursor.peek() == '"')
        cursor.quoted(record.valueText);
    else
        cursor.bareWord(record.valueText);
    if (!cursor.literalAfterBlanks(';'))
        return;
    if (record.attributeName == "DBName")
        m_dbName = record.valueText;
    m_attributes.push_back(std::move(record));
}

void Parser::readAttributeDefault(std::string_view line)
{
    Cursor cursor(line.substr(11));
    std::string name;
    if (!cursor.quoted(name))
        return;
    AttributeDefinition* definition = m_database.findAttributeDefinition(name);
    if (!definition)
        return;
    AttributeValue value;
    value.kind = definition->defaultValue().kind;
    bool read = false;
    switch (value.kind)
    {
    case AttributeValue::Integer:
        read = cursor.signedValue(value.integer);
        break;
    case AttributeValue::Float:
        read = cursor.real(value.real);
        break;
    case AttributeValue::Enumeration:
        // An unquoted enumeration default turns the definition into a string definition.
        value.kind = AttributeValue::String;
        read = cursor.identifier(value.text);
        break;
    default:
        value.kind = AttributeValue::String;
        read = cursor.quoted(value.text);
        break;
    }
    if (read)
        definition->setDefaultValue(std::move(value));
}

void Parser::readAttributeDefinition(std::string_view line)
{
    Cursor cursor(line.substr(7));
    int objectKind = AttributeDefinition::DatabaseObject;
    if (const auto object = readDbcObjectKeyword(cursor))
        objectKind = *object == "BO_"   ? AttributeDefinition::FrameObject
                     : *object == "SG_" ? AttributeDefinition::SignalObject
                                        : AttributeDefinition::NodeObject;
    std::string name;
    if (!cursor.quoted(name))
        return;
    std::string type;
    cursor.identifier(type);
    AttributeRange range;
    std::vector<std::string> texts;
    int valueKind = AttributeValue::String;
    if (type == "INT")
    {
        valueKind = AttributeValue::Integer;
        if (!cursor.signedValue(range.integerMinimum) || !cursor.signedValue(range.integerMaximum))
            return;
    }
    else if (type == "FLOAT")
    {
        valueKind = range.kind = AttributeValue::Float;
        if (!cursor.real(range.realMinimum) || !cursor.real(range.realMaximum))
            return;
    }
    else if (type == "ENUM")
    {
        valueKind = AttributeValue::Enumeration;
        std::string text;
        while (cursor.quoted(text))
        {
            texts.push_back(text);
            if (!cursor.literal(","))
                break;
        }
    }
    else if (type != "STRING")
        return;
    auto definition = std::make_unique<AttributeDefinition>(std::move(name), objectKind, valueKind);
    definition->setRange(range);
    definition->setEnumTexts(std::move(texts));
    m_database.addAttributeDefinition(std::move(definition));
}

void Parser::resolve()
{
    if (!m_network)
    {
        resolveValueTypes(nullptr);
        return;
    }
    m_network->setName(m_dbName);
    const NetworkIndex index(*m_network);
    resolveValueTypes(&index);
    resolveValueDescriptions(index);
    resolveAttributes(index);
    resolveComments(index);
}

void Parser::resolveValueTypes(const NetworkIndex* ownIndex)
{
    if (m_valueTypes.empty())
        return;
    for (std::size_t n = 0; n < m_database.networkCount(); ++n)
    {
        const Network& network = *m_database.network(n);
        std::optional<NetworkIndex> otherIndex;
        if (&network != m_network || !ownIndex)
            otherIndex.emplace(network);
        const NetworkIndex& index = otherIndex ? *otherIndex : *ownIndex;
        for (const auto& record : m_valueTypes)
            if (Frame* frame = index.frame(record.frameId))
                if (Signal* signal = index.signal(frame, record.signalName))
                    signal->spec().valueType = record.valueType;
    }
}

void Parser::resolveValueDescriptions(const NetworkIndex& index)
{
    for (auto& record : m_valueDescriptions)
        if (Frame* frame = index.frame(record.frameId))
            if (Signal* signal = index.signal(frame, record.signalName))
                signal->spec().valueDescriptions = std::move(record.descriptions);
}

Frame* Parser::frameById(const NetworkIndex& index, std::int64_t id) const
{
    return id < 0 ? nullptr : index.frame(static_cast<std::uint32_t>(id));
}

void Parser::resolveAttributes(const NetworkIndex& index)
{
    std::unordered_map<std::string_view, AttributeDefinition*> definitions;
    for (std::size_t i = 0; i < m_database.attributeDefinitionCount(); ++i)
        definitions.emplace(m_database.attributeDefinition(i)->name(), m_database.attributeDefinition(i));
    for (const auto& record : m_attributes)
    {
        const auto found = definitions.find(record.attributeName);
        if (found == definitions.end())
            continue;
        const AttributeDefinition* definition = found->second;
        AttributeValue value = definition->convert(record.valueText);
        const int kind = record.objectKind != 0 ? record.objectKind : definition->objectKind();
        Frame* frame = frameById(index, record.frameId);
        AttributeList* list = nullptr;
        if (kind == AttributeDefinition::FrameObject && frame)
            list = &frame->attributes();
        else if (kind == AttributeDefinition::NodeObject)
        {
            if (Node* node = m_network->findNode(record.nodeName))
                list = &node->attributes();
        }
        else if (kind == AttributeDefinition::SignalObject)
        {
            Signal* signal = frame ? index.signal(frame, record.signalName) : index.signal(record.signalName);
            if (signal)
                list = &signal->attributes();
        }
        else if (kind == AttributeDefinition::DatabaseObject)
            list = &m_database.attributes();
        if (list)
            list->set(definition, std::move(value));
    }
}

void Parser::resolveComments(const NetworkIndex& index)
{
    for (auto& record : m_comments)
    {
        if (record.object == CommentObject::General)
        {
            m_database.setComment(record.text);
            continue;
        }
        if (record.object != CommentObject::Frame && record.object != CommentObject::Signal)
            continue;
        Frame* frame = frameById(index, record.frameId);
        if (!frame)
            continue;
        if (record.object == CommentObject::Frame)
            frame->setComment(std::move(record.text));
        else if (Signal* signal = index.signal(frame, record.name))
            signal->spec().comment = std::move(record.text);
    }
}

} // namespace sdb::dbc
