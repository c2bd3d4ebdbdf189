#pragma once
// One pass of the DBC reader over a text: statements line by line, references resolved at the end.
#include "dbc_cursor.h"
#include "sdb_database.h"
#include "sdb_error.h"

#include <deque>
#include <istream>

namespace sdb::dbc
{

class NetworkIndex;

class Parser
{
public:
    // A failure, when there is one, is described in `failure` when it is given.
    Parser(Database& database, std::istream& stream, ReadFailure* failure = nullptr);

    // False when the stream cannot be read or a comment is not terminated.
    bool run();

private:
    enum class CommentObject
    {
        General,
        Frame,
        Signal,
        Node,
        Unsupported,
    };

    // Names in records are views of the text, which outlives the records, or of a repaired copy
    // in `m_repairedNames`.
    struct ValueTypeRecord
    {
        std::uint32_t frameId = 0;
        std::string_view signalName;
        std::uint8_t valueType = 0;
    };
    struct ValueDescriptionRecord
    {
        std::uint32_t frameId = 0;
        std::string_view signalName;
        std::vector<ValueDescription> descriptions;
    };
    struct CommentRecord
    {
        CommentObject object = CommentObject::General;
        std::int64_t frameId = -1;
        std::string_view name;
        std::string text;
    };
    struct AttributeRecord
    {
        int objectKind = AttributeDefinition::DatabaseObject;
        std::int64_t frameId = -1;
        std::string attributeName;
        std::string valueText;
        std::string_view nodeName;
        std::string_view signalName;
    };

    bool readLines(std::string_view text);
    // False when the text ends inside the comment; `next` moves past the lines used.
    bool readComment(std::string_view text, std::size_t lineStart, std::size_t& next);
    // `line` starts at its keyword.
    void readStatement(std::string_view line);
    // Notes the field and the number before the narrow_cast_error passes on.
    void readField16(Cursor& cursor, std::uint16_t& out, const char* field);
    void fail(ReadFailure::Kind kind);
    void readComment(std::string_view statement);
    void readNodeList(std::string_view line);
    void readFrame(std::string_view line);
    void readSignal(std::string_view line);
    void readSignalValueType(std::string_view line);
    void readValueDescriptions(std::string_view line);
    void readAttributeValue(std::string_view line);
    void readAttributeDefault(std::string_view line);
    void readAttributeDefinition(std::string_view line);
    Network& currentNetwork();
    // A name as `Cursor::identifier` reads it, repaired where it needs it.
    bool readName(Cursor& cursor, std::string_view& name);

    void resolve();
    // Applies to every network of the database; `ownIndex` is that of the network read, if any.
    void resolveValueTypes(const NetworkIndex* ownIndex);
    void resolveValueDescriptions(const NetworkIndex& index);
    void resolveAttributes(const NetworkIndex& index);
    void resolveComments(const NetworkIndex& index);
    Frame* frameById(const NetworkIndex& index, std::int64_t id) const;

    Database& m_database;
    std::istream& m_stream;
    ReadFailure* m_failure;
    // The first line of the statement being read, counting from 1.
    std::size_t m_line = 0;
    Network* m_network = nullptr;
    Frame* m_frame = nullptr;
    // Within the keyword list that follows "NS_".
    bool m_newSymbols = false;
    std::string m_dbName;
    std::vector<ValueTypeRecord> m_valueTypes;
    std::vector<ValueDescriptionRecord> m_valueDescriptions;
    std::vector<CommentRecord> m_comments;
    std::vector<AttributeRecord> m_attributes;
    std::deque<std::string> m_repairedNames;
};

} // namespace sdb::dbc
