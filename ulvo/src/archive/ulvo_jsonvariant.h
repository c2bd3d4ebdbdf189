#pragma once
// Relaxed JSON (comments, unquoted member names, hexadecimal integers, a trailing comma in
// objects) read one byte at a time into Variants, and Variants written as JSON text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ulvo_variant.h"

namespace ulvo
{

enum class JsonEvent : int
{
    ObjectBegins = 0,
    ObjectEnds = 1,
    ArrayBegins = 2,
    ArrayEnds = 3,
    Name = 4,  // the name is the token
    Value = 5, // the value type tells the kind; strings and numbers are the token
};

enum class JsonValueType : int
{
    None = 0,
    String = 1,
    Number = 2,
    True = 3,
    False = 4,
    Null = 5,
};

// The text of the current string, name or number, escapes already decoded (UTF-8).
class JsonGrowingToken
{
public:
    bool append(char c)
    {
        text_.push_back(c);
        return true;
    }
    void clear() { text_.clear(); }
    std::string_view text() const { return text_; }

private:
    std::string text_;
};

// A token of at most N bytes; appending to a full one fails, so that a longer token is an error
// and never a silently shortened text.
template<std::size_t N>
class JsonFixedToken
{
public:
    bool append(char c)
    {
        if (size_ == N)
            return false;
        bytes_[size_++] = c;
        return true;
    }
    void clear() { size_ = 0; }
    std::string_view text() const { return {bytes_, size_}; }

private:
    char bytes_[N];
    std::size_t size_ = 0;
};

// Push reader: `feed` takes one byte and reports what it completes to the handler. At most 64
// containers may be open.
template<class Token>
class BasicJsonStreamParser
{
public:
    using Handler = void (*)(JsonEvent event, BasicJsonStreamParser& parser);

    static constexpr int kMaxDepth = 64;

    BasicJsonStreamParser(Handler handler, void* user) { reset(handler, user); }

    void reset(Handler handler, void* user);

    // 0 when the byte is accepted, 1 when the text is rejected; after a rejection every byte is.
    // The byte 0 ends the input and closes a pending number or word.
    int feed(char c);

    // Handlers reject the text through this.
    void fail() { failed_ = true; }
    bool failed() const { return failed_; }
    int depth() const { return depth_; }
    JsonValueType valueType() const { return valueType_; }
    std::string_view token() const { return token_.text(); }
    void* user() const { return user_; }

    // Where the byte being fed lies, kept for the handler's messages.
    void setPosition(std::uint64_t offset, const char* at, int line, int column)
    {
        offset_ = offset;
        at_ = at;
        line_ = line;
        column_ = column;
    }
    std::uint64_t offset() const { return offset_; }
    const char* at() const { return at_; }
    int line() const { return line_; }
    int column() const { return column_; }

private:
    enum class State
    {
        Start,
        ArrayComma,
        ValueExpected,
        AfterValue,
        ObjectBegun,
        ObjectComma,
        QuotedName,
        AfterName,
        UnquotedName,
        Minus,
        Zero,
        Integer,
        Fraction,
        ExponentMark,
        ExponentSign,
        Exponent,
        Hex,
        String,
        Word,
    };
    enum class Comment
    {
        None,
        Slash,
        Line,
        Block,
        BlockStar,
    };

    bool filterComment(char c, bool& passOn);
    bool step(char c);
    bool valueExpected(char c);
    bool memberExpected(char c);
    bool quotedName(char c);
    bool unquotedName(char c);
    bool afterName(char c);
    bool stringValue(char c);
    bool escape(char c);
    bool number(char c);
    bool word(char c);
    bool afterValue(char c, JsonValueType pending);
    bool open(bool array);
    bool closeArray(JsonValueType pending);
    bool closeObject(JsonValueType pending);
    bool closeContainer(bool array, JsonValueType pending);
    bool sendValue(JsonValueType type);
    bool send(JsonEvent event);
    bool append(char c);
    bool appendCodeUnit(std::uint32_t unit);
    bool appendCodePoint(std::uint32_t codePoint);
    bool flushSurrogate();
    bool inString() const;
    bool innermostIsArray() const { return (kinds_ >> (depth_ - 1)) & 1; }

    Handler handler_ = nullptr;
    void* user_ = nullptr;
    State state_;
    Comment comment_;
    int depth_ = 0;
    std::uint64_t kinds_ = 0; // bit d set when the container at depth d + 1 is an array
    bool inName_ = false;
    int escapeStep_ = -1; // -1 none, 0 after the backslash, 1 to 4 hexadecimal digits read
    std::uint32_t escapeCode_ = 0;
    std::uint32_t highSurrogate_ = 0;
    const char* word_ = nullptr; // the rest of true, false or null still to come
    JsonValueType wordType_ = JsonValueType::None;
    JsonValueType valueType_ = JsonValueType::None;
    bool failed_ = false;
    Token token_;
    std::uint64_t offset_ = 0;
    const char* at_ = nullptr;
    int line_ = 1;
    int column_ = 0;
};

// The ECU definition readers keep tokens of up to 127 bytes.
using JsonStreamParser = BasicJsonStreamParser<JsonGrowingToken>;
using JsonStreamParserFixed = BasicJsonStreamParser<JsonFixedToken<127>>;

extern template class BasicJsonStreamParser<JsonGrowingToken>;
extern template class BasicJsonStreamParser<JsonFixedToken<127>>;

struct JsonParseResult
{
    int code = 0;   // 0 success
    int line = 1;   // where reading stopped, from 1
    int column = 0; // in characters, from 0
};

// One character into the reader: 0 to go on, non-zero once the text is refused.
template<class Parser>
int jsonReaderStep(Parser& reader, char c)
{
    return reader.feed(c);
}

// Feeds the UTF-8 text to the parser, stopping at the first rejected byte, then the closing 0.
// Fails when a byte was rejected or containers are still open.
template<class Parser>
JsonParseResult parseJsonText(const char* begin, const char* end, Parser& parser)
{
    int line = 1;
    int column = 0;
    for (const char* at = begin; at != end; ++at)
    {
        parser.setPosition(static_cast<std::uint64_t>(at - begin), at, line, column);
        if (jsonReaderStep(parser, *at) != 0)
            return {1, line, column};
        if (*at == '\n')
        {
            ++line;
            column = 0;
        }
        // Columns count characters: UTF-8 continuation bytes and carriage returns add none.
        else if (*at != '\r' && (static_cast<unsigned char>(*at) & 0xC0) != 0x80)
            ++column;
    }
    parser.setPosition(static_cast<std::uint64_t>(end - begin), end, line, column);
    const bool rejected = jsonReaderStep(parser, 0) != 0 || parser.depth() != 0;
    return {rejected ? 1 : 0, line, column};
}

// Handler that fills a Variant tree: push the root, then feed.
class VariantJsonBuilder
{
public:
    void push(Variant& target) { stack_.push_back(&target); }

    // Throws JsonUnhandledValueType for a value type outside 1 to 5.
    template<class Parser>
    static void handle(JsonEvent event, Parser& parser)
    {
        if (!static_cast<VariantJsonBuilder*>(parser.user())
                 ->onEvent(event, parser.valueType(), parser.token()))
            parser.fail();
    }

private:
    bool onEvent(JsonEvent event, JsonValueType type, std::string_view token);
    Variant& slot();

    std::vector<Variant*> stack_;
};

// Handler that records every event with a copy of its token.
class JsonTokenList
{
public:
    struct Node
    {
        JsonEvent event;
        std::string text;
        JsonValueType valueType;
    };

    template<class Parser>
    static void handle(JsonEvent event, Parser& parser)
    {
        static_cast<JsonTokenList*>(parser.user())->add(event, parser.valueType(), parser.token());
    }

    const std::vector<Node>& nodes() const { return nodes_; }
    // The text of the last name.
    const std::string& currentKey() const { return currentKey_; }

private:
    void add(JsonEvent event, JsonValueType type, std::string_view token);

    std::vector<Node> nodes_;
    std::string currentKey_;
};

// The root is emptied first; what was filled before a rejection stays.
JsonParseResult parseJson(const String& text, Variant& root);
JsonParseResult parseJson(std::string_view utf8, Variant& root);
// Empty output and false unless the whole text reads into a List (a Map).
void parseJsonList(const String& text, VariantList& list, bool* ok = nullptr);
void parseJsonList(std::string_view utf8, VariantList& list, bool* ok = nullptr);
void parseJsonMap(const String& text, VariantMap& map, bool* ok = nullptr);
void parseJsonMap(std::string_view utf8, VariantMap& map, bool* ok = nullptr);
Variant parseJsonVariant(const String& text, bool* ok = nullptr);
Variant parseJsonVariant(std::string_view utf8, bool* ok = nullptr);

// The same reading for the application's storage layer, results returned. Wide text goes in as
// UTF-8, and a list or map counts only when the whole text was accepted.
JsonParseResult parseJsonText(Variant& target, const String& text);
JsonParseResult parseJsonText(Variant& target, std::string_view utf8);
VariantList jsonTextToList(const String& text, bool* ok = nullptr);
VariantList jsonTextToList(std::string_view utf8, bool* ok = nullptr);
VariantMap jsonTextToMap(const String& text, bool* ok = nullptr);
VariantMap jsonTextToMap(std::string_view utf8, bool* ok = nullptr);
void jsonTextToVariant(Variant& target, const String& text, bool* ok = nullptr);

// The body of a JSON string: quotes and backslashes escaped, tab, line feed and carriage return
// as \t, \n and \r, every other UTF-16 code unit below 32 or above 127 as \uXXXX.
String escapeJsonText(const String& text);

} // namespace ulvo
