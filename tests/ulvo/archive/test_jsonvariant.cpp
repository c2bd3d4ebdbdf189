#include "string_printer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "ulvo_json.h"
#include "ulvo_jsonvariant.h"

using namespace ulvo;
using Kind = Variant::Kind;

namespace
{

Variant read(std::string_view text, bool* ok = nullptr)
{
    return parseJsonVariant(text, ok);
}

bool accepted(std::string_view text)
{
    bool ok = false;
    read(text, &ok);
    return ok;
}

std::string nested(int depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonRead, NumbersTakeTheirKindFromTheirText)
{
    const struct
    {
        const char* text;
        Kind kind;
        double value;
    } cases[] = {
        {"5", Kind::UInt64, 5},
        {"-5", Kind::Int32, -5},
        {"-2147483648", Kind::Int32, -2147483648.0},
        {"-3000000000", Kind::Int64, -3e9},
        {"-0", Kind::Int32, 0},
        {"18446744073709551615", Kind::UInt64, 18446744073709551615.0},
        {"0x1F", Kind::UInt64, 31},
        {"-0x10", Kind::Int32, -16},
        {"0x1E", Kind::Double, 30}, // its digits contain "E"
        {"5.0", Kind::Double, 5},
        {"5.", Kind::Double, 5},
        {"1e5", Kind::Double, 1e5},
        {"1.5e10", Kind::Double, 1.5e10},
        {"1.5e-3", Kind::Double, 1.5e-3},
        {"0e0", Kind::Double, 0},
        {"1E+2", Kind::Double, 100},
        // Beyond 64 bits: the nearest real rather than a clamped integer.
        {"18446744073709551616", Kind::Double, 18446744073709551616.0},
        {"-9223372036854775809", Kind::Double, -9223372036854775809.0},
        // The whole text counts, also past 63 characters.
        {"0.0000000000000000000000000000000000000000000000000000000000000001e64", Kind::Double, 1},
    };
    for (const auto& c : cases)
    {
        bool ok = false;
        const Variant value = read(c.text, &ok);
        EXPECT_TRUE(ok) << c.text;
        EXPECT_EQ(static_cast<int>(c.kind), static_cast<int>(value.kind())) << c.text;
        EXPECT_EQ(c.value, value.toDouble()) << c.text;
    }
}

TEST(JsonRead, AcceptsTheRelaxedGrammarAndRejectsTheRest)
{
    const struct
    {
        std::string text;
        bool ok;
    } cases[] = {
        {"", false},
        {" \t\r\n", false},
        {"true", true},
        {"null", true},
        {"tru", false},
        {"truex", false},
        {"nul", false},
        {"01", false},
        {"1.5e", false},
        {"1e+", false},
        {"0x", false},
        {"-", false},
        {"-a", false},
        {"1.2.3", false},
        {"[]", true},
        {"{}", true},
        {"[1,2,]", false},
        {"[,]", false},
        {"{\"a\":1,}", true},
        {"{,}", false},
        {"{\"a\":1 ,}", true},
        {"{a: 1, b_2: \"x\"}", true},
        {"{_a : 1}", true},
        {"{2a: 1}", false},
        {"{a b: 1}", false},
        {"{\"a\" 1}", false},
        {"[1}", false},
        {"{\"a\":1]", false},
        {"]", false},
        {"}", false},
        {"[1", false},
        {"\"abc", false},
        {"\"a\\", false},
        {"\"\\u12", false},
        {"\"\\q\"", false},
        {"{\"a\":1}{\"b\":2}", false},
        {"[1] [2]", false},
        {"5,", false},
        {"1 2", false},
        // Comments.
        {"[1/*c*/,2]", true},
        {"[1,//c\n2]", true},
        {"[1//c\n2]", false}, // the line end separates like any white space
        {"/**/5", true},
        {"5 // to the end", true},
        {"5 /* never closed", true},
        {"[1 /* ** */ ]", true},
        {"1/2", false},
        {"[\"/*not a comment*/\"]", true},
        {nested(64), true},
        {nested(65), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.ok, accepted(c.text)) << c.text;
}

TEST(JsonRead, BuildsMapsAndLists)
{
    bool ok = false;
    const Variant value = read("{b: [1, \"x\", [], {}], a: null, \"c\\u0041\": true, a: false}", &ok);
    ASSERT_TRUE(ok);
    const VariantMap map = value.toMap();
    ASSERT_EQ(3u, map.size());
    EXPECT_EQ(Kind::Bool, map.at("a").kind());
    EXPECT_FALSE(map.at("a").toBool());
    EXPECT_TRUE(map.at("cA").toBool());
    const VariantList list = map.at("b").toList();
    ASSERT_EQ(4u, list.size());
    EXPECT_EQ(1, list[0].toInt());
    EXPECT_EQ(String("x"), list[1].toString());
    EXPECT_EQ(Kind::List, list[2].kind());
    EXPECT_EQ(Kind::Map, list[3].kind());
    Variant null = read("[null]").toList()[0];
    EXPECT_EQ(Kind::Null, null.kind());
}

TEST(JsonRead, ANameGivenTwiceKeepsTheLastValue)
{
    const VariantMap map = read("{\"a\":[1],\"a\":[2]}").toMap();
    const VariantList list = map.at("a").toList();
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(2, list[0].toInt());
}

TEST(JsonRead, EscapesAndNonAsciiText)
{
    const struct
    {
        const char* text;
        const wchar_t* result;
    } cases[] = {
        {"\"\\u00e9\"", L"\u00E9"},
        {"\"\\\"\\/\\\\\\b\\f\\n\\r\\t\"", L"\"/\\\b\f\n\r\t"},
        {"\"\\ud83d\\ude00\"", L"\U0001F600"},
        {"\"\\ud83dx\"", L"\uFFFDx"},
        {"\"\\ud83d\"", L"\uFFFD"},
        {"\"\\ude00\\u0041\"", L"\uFFFDA"},
        {"\"\xC3\xA9\xF0\x9F\x98\x80\"", L"\u00E9\U0001F600"},
        {"\"\xFF\"", L"\uFFFD"},
    };
    for (const auto& c : cases)
    {
        bool ok = false;
        const Variant value = read(c.text, &ok);
        EXPECT_TRUE(ok) << c.text;
        EXPECT_EQ(String(c.result), value.toString()) << c.text;
    }
    EXPECT_EQ(String(std::wstring(L"a\0b", 3)), read("\"a\\u0000b\"").toString());
    // Characters that are not hexadecimal digits count as 0.
    EXPECT_EQ(String(std::wstring(1, L'\0')), read("\"\\u00zz\"").toString());
}

TEST(JsonRead, WideAndNarrowTextGiveTheSameValues)
{
    const String wide(L"{\"\u00E9\U0001F600\": [\"\u4E2D\u00E9\", 1]}");
    const std::string narrow = toUtf8(wide);
    Variant fromWide;
    Variant fromNarrow;
    EXPECT_EQ(0, parseJson(wide, fromWide).code);
    EXPECT_EQ(0, parseJson(std::string_view(narrow), fromNarrow).code);
    EXPECT_TRUE(fromWide.equals(fromNarrow));
    EXPECT_EQ(String(L"\u4E2D\u00E9"),
              fromWide.toMap().at(String(L"\u00E9\U0001F600")).toList()[0].toString());
}

TEST(JsonRead, ReportsWhereReadingStopped)
{
    const struct
    {
        const char* text;
        int line;
        int column;
    } cases[] = {
        {"[1,\n  x]", 2, 2},
        {"[1,\r\n  x]", 2, 2},
        {"[\"\xC3\xA9\xC3\xA9\", x]", 1, 7}, // columns count characters
        {"[1,\n2", 2, 1},                    // the end of the text
    };
    for (const auto& c : cases)
    {
        Variant root;
        const JsonParseResult result = parseJson(std::string_view(c.text), root);
        EXPECT_NE(0, result.code) << c.text;
        EXPECT_EQ(c.line, result.line) << c.text;
        EXPECT_EQ(c.column, result.column) << c.text;
    }
}

TEST(JsonRead, TheRootIsReplacedAndKeepsWhatWasReadBeforeAnError)
{
    Variant root(VariantList{Variant(9)});
    EXPECT_NE(0, parseJson(std::string_view("[1, 2, x]"), root).code);
    EXPECT_EQ(2u, root.toList().size());
    EXPECT_EQ(0, parseJson(std::string_view("[3]"), root).code);
    EXPECT_EQ(1u, root.toList().size());
}

TEST(JsonRead, ListAndMapEntryPoints)
{
    const struct
    {
        const char* text;
        bool isList;
        bool isMap;
    } cases[] = {
        {"[1,2]", true, false},    {"{}", false, true}, {"{\"a\":[1]}", false, true},
        {"[1,2] x", false, false}, {"5", false, false}, {"", false, false},
    };
    for (const auto& c : cases)
    {
        VariantList list{Variant(7)};
        VariantMap map{{"x", Variant(7)}};
        bool listOk = !c.isList;
        bool mapOk = !c.isMap;
        parseJsonList(String(c.text), list, &listOk);
        parseJsonMap(std::string_view(c.text), map, &mapOk);
        EXPECT_EQ(c.isList, listOk) << c.text;
        EXPECT_EQ(c.isMap, mapOk) << c.text;
        EXPECT_EQ(c.isList, !list.empty()) << c.text;
        if (!c.isMap)
        {
            EXPECT_TRUE(map.empty()) << c.text;
        }
    }
    bool ok = false;
    EXPECT_EQ(2u, Variant("[1,2]").toList(&ok).size());
    EXPECT_TRUE(ok);
    EXPECT_TRUE(Variant("{}").toList(&ok).empty());
    EXPECT_FALSE(ok);
    VariantMap map;
    EXPECT_TRUE(Variant::fromUtf8("{\"\xC3\xA9\":1}").toMap(map));
    EXPECT_EQ(1, map.at(String(L"\u00E9")).toInt());
    EXPECT_FALSE(Variant(5).toMap(map));
    EXPECT_TRUE(map.empty());
}

TEST(JsonStreamParser, ReportsEventsInOrder)
{
    const struct
    {
        const char* text;
        std::vector<std::pair<JsonEvent, std::string>> events;
    } cases[] = {
        {"[1,2]",
         {{JsonEvent::ArrayBegins, ""},
          {JsonEvent::Value, "1"},
          {JsonEvent::Value, "2"},
          {JsonEvent::ArrayEnds, ""}}},
        // The value is reported at the space; the comma then expects a member, and the brace
        // closes the object without one.
        {"{\"a\":1 ,}",
         {{JsonEvent::ObjectBegins, ""},
          {JsonEvent::Name, "a"},
          {JsonEvent::Value, "1"},
          {JsonEvent::ObjectEnds, ""}}},
        {"{k :\"v\"}",
         {{JsonEvent::ObjectBegins, ""},
          {JsonEvent::Name, "k"},
          {JsonEvent::Value, "v"},
          {JsonEvent::ObjectEnds, ""}}},
    };
    for (const auto& c : cases)
    {
        JsonTokenList tokens;
        JsonStreamParser parser(&JsonTokenList::handle<JsonStreamParser>, &tokens);
        const std::string_view text(c.text);
        EXPECT_EQ(0, parseJsonText(text.data(), text.data() + text.size(), parser).code) << c.text;
        ASSERT_EQ(c.events.size(), tokens.nodes().size()) << c.text;
        for (size_t i = 0; i < c.events.size(); ++i)
        {
            const JsonTokenList::Node& node = tokens.nodes()[i];
            EXPECT_EQ(c.events[i].first, node.event) << c.text << " " << i;
            if (node.event == JsonEvent::Name || node.event == JsonEvent::Value)
            {
                EXPECT_EQ(c.events[i].second, node.text) << c.text << " " << i;
            }
        }
    }
    JsonTokenList tokens;
    JsonStreamParser parser(&JsonTokenList::handle<JsonStreamParser>, &tokens);
    for (const char c : std::string_view("{\"a\":true,b:null}"))
        ASSERT_EQ(0, parser.feed(c));
    EXPECT_EQ("b", tokens.currentKey());
    const JsonTokenList::Node& last = tokens.nodes()[tokens.nodes().size() - 2];
    EXPECT_EQ(JsonEvent::Value, last.event);
    EXPECT_EQ(JsonValueType::Null, last.valueType);
}

TEST(JsonStreamParser, EveryByteAfterARejectionIsRejected)
{
    JsonTokenList tokens;
    JsonStreamParser parser(&JsonTokenList::handle<JsonStreamParser>, &tokens);
    EXPECT_EQ(0, parser.feed('['));
    EXPECT_EQ(1, parser.feed('}'));
    EXPECT_TRUE(parser.failed());
    EXPECT_EQ(1, parser.feed(']'));
    parser.reset(&JsonTokenList::handle<JsonStreamParser>, &tokens);
    EXPECT_EQ(0, parser.feed('['));
}

TEST(JsonStreamParser, FixedTokensThatDoNotFitAreErrors)
{
    const auto inQuotes = [](const std::string& text) { return std::string("\"").append(text).append("\""); };
    const auto parse = [](const std::string& text)
    {
        JsonTokenList tokens;
        JsonStreamParserFixed parser(&JsonTokenList::handle<JsonStreamParserFixed>, &tokens);
        const JsonParseResult result = parseJsonText(text.data(), text.data() + text.size(), parser);
        return std::make_pair(result.code, tokens.nodes().empty() ? std::string() : tokens.nodes()[0].text);
    };
    const std::string fits(127, 'a');
    EXPECT_EQ(std::make_pair(0, fits), parse(inQuotes(fits)));
    EXPECT_EQ(1, parse(inQuotes(fits + "a")).first);
    EXPECT_EQ(1, parse(std::string(128, '1')).first);
    // A character of several bytes must fit whole.
    EXPECT_EQ(1, parse(inQuotes(std::string(126, 'a').append("\\u00e9"))).first);
    EXPECT_EQ(0, parse(inQuotes(std::string(125, 'a').append("\\u00e9"))).first);
}

struct UnknownValueParser
{
    VariantJsonBuilder* builder;
    JsonValueType valueType() const { return static_cast<JsonValueType>(9); }
    std::string_view token() const { return {}; }
    void* user() const { return builder; }
    void fail() {}
};

TEST(VariantJsonBuilder, AnUnknownValueTypeThrows)
{
    Variant root;
    VariantJsonBuilder builder;
    builder.push(root);
    UnknownValueParser parser{&builder};
    EXPECT_THROW(VariantJsonBuilder::handle(JsonEvent::Value, parser), JsonUnhandledValueType);
}

TEST(JsonWrite, EachKindHasItsForm)
{
    Variant null;
    null.setNull();
    const struct
    {
        Variant value;
        const char* json;
    } cases[] = {
        {null, "null"},
        {Variant(), "null"},
        {Variant(true), "true"},
        {Variant(-5), "-5"},
        {Variant(7u), "7"},
        {Variant::hexInteger(0x1F), "0x1F"},
        {Variant(std::int64_t(5)), "\"5\""},
        {Variant(std::numeric_limits<std::uint64_t>::max()), "\"18446744073709551615\""},
        {Variant(ColourRgba<unsigned char>{0x10, 0x20, 0x30, 0xFF}), "\"#FF102030\""},
        {Variant("a\"b\\c/"), "\"a\\\"b\\\\c/\""},
        {Variant::fromUtf8("\xC3\xA9"), "\"\\u00E9\""},
        {Variant(ByteVector{'h', 'i', 0, 'x'}), "\"hi\""},
        {Variant(3.0), "3.0"},
        {Variant(0.1), "0.1"},
        {Variant(1e20), "1e+20"},
        {Variant(0.1f), "0.1"},
        {Variant(VariantMap{{"b", Variant(std::int64_t(5))}, {"a", Variant("x")}}),
         "{\"a\":\"x\",\"b\":\"5\"}"},
        {Variant(VariantList{Variant(1), Variant(VariantList{}), Variant(VariantMap{})}), "[1,[],{}]"},
    };
    for (const auto& c : cases)
    {
        bool ok = false;
        EXPECT_EQ(String(c.json), c.value.toJson(&ok));
        EXPECT_TRUE(ok) << c.json;
    }
}

TEST(JsonWrite, KindsWithoutJsonFailTheWholeText)
{
    int object = 0;
    for (const Variant& value :
         {Variant(VariantList{Variant(1), Variant(gui::wx::Icon())}),
          Variant(VariantMap{{"p", Variant(static_cast<void*>(&object))}}), Variant(Variant::Handle{1})})
    {
        bool ok = true;
        EXPECT_EQ(String(), value.toJson(&ok));
        EXPECT_FALSE(ok);
    }
    bool ok = true;
    EXPECT_EQ(String(), Variant(VariantList{Variant(gui::wx::Icon())}).toString(&ok));
    EXPECT_FALSE(ok);
}

TEST(JsonWrite, EscapesUtf16CodeUnits)
{
    const struct
    {
        const wchar_t* text;
        const char* escaped;
    } cases[] = {
        {L"\t\u00E9", "\\t\\u00E9"},
        {L"\n\r\x01\x1F \x7F", "\\n\\r\\u0001\\u001F \x7F"},
        {L"\u0080\uFFFF", "\\u0080\\uFFFF"},
        {L"\U0001F600", "\\uD83D\\uDE00"},
        {L"\"\\", "\\\"\\\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(String(c.escaped), escapeJsonText(c.text));
}

TEST(JsonRoundTrip, DoublesComeBackExactly)
{
    const double cases[] = {1e-15,
                            1e300,
                            0.1,
                            -0.0,
                            0.0,
                            3.0,
                            1.0 / 3,
                            -2.5e-8,
                            123456789.123456789,
                            9007199254740993.0,
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::denorm_min()};
    for (const double value : cases)
    {
        const String json = Variant(value).toJson();
        const Variant back = parseJsonVariant(json);
        EXPECT_EQ(Kind::Double, back.kind()) << json;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(back.toDouble())) << json;
    }
    const float single = 0.1f;
    EXPECT_EQ(single, parseJsonVariant(Variant(single).toJson()).toFloat());
}

TEST(JsonRoundTrip, NonFiniteValuesBecomeNullAndTheRestStaysReadable)
{
    const VariantMap settings{{"nan", Variant(std::numeric_limits<double>::quiet_NaN())},
                              {"inf", Variant(-std::numeric_limits<float>::infinity())},
                              {"x", Variant(1.5)}};
    const String json = Variant(settings).toJson();
    EXPECT_EQ(String("{\"inf\":null,\"nan\":null,\"x\":1.5}"), json);
    bool ok = false;
    VariantMap back;
    parseJsonMap(json, back, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Kind::Null, back.at("nan").kind());
    EXPECT_EQ(1.5, back.at("x").toDouble());
}

TEST(JsonRoundTrip, TextsSurviveWithEveryCharacter)
{
    const String text(std::wstring(L"tab\t\u00E9 \u4E2D \U0001F600 \"q\" \\ /\x01") + std::wstring(1, L'\0'));
    const Variant value(VariantMap{{text, Variant(VariantList{Variant(text)})}});
    const String json = value.toJson();
    for (const wchar_t c : json)
        EXPECT_LT(static_cast<unsigned>(c), 128u);
    const Variant back = parseJsonVariant(json);
    EXPECT_TRUE(back.equals(value));
    EXPECT_EQ(text, back.toMap().begin()->first);
    EXPECT_EQ(String("\"\\t\\u00E9\""), Variant(L"\t\u00E9").toJson());
    EXPECT_EQ(String(L"\t\u00E9"), parseJsonVariant(String("\"\\t\\u00E9\"")).toString());
}

} // namespace

TEST(JsonStreamParser, LongStringsAreWhole)
{
    const std::string body(10000, 'x');
    const std::string text = "[\"" + body + "\"]";
    JsonTokenList tokens;
    JsonStreamParser parser(&JsonTokenList::handle<JsonStreamParser>, &tokens);
    ASSERT_EQ(0, parseJsonText(text.data(), text.data() + text.size(), parser).code);
    ASSERT_EQ(3u, tokens.nodes().size());
    EXPECT_EQ(body, tokens.nodes()[1].text);
}

TEST(JsonRead, StorageLayerEntryPointsReturnOnlyWhatTheWholeTextGives)
{
    bool ok = false;
    EXPECT_EQ(3u, jsonTextToList(std::string_view("[1,2,3]"), &ok).size());
    EXPECT_TRUE(ok);
    EXPECT_EQ(3, jsonTextToList(String(L"[1,2,3]"), &ok).at(2).toInt());
    EXPECT_TRUE(ok);
    EXPECT_TRUE(jsonTextToMap(String(L"{}"), &ok).empty());
    EXPECT_TRUE(ok);
    EXPECT_TRUE(jsonTextToList(String(L"{}"), &ok).empty());
    EXPECT_FALSE(ok);
    // A text the reader refuses gives nothing, even when it began as a list or map.
    EXPECT_TRUE(jsonTextToList(std::string_view("[1,2"), &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(jsonTextToMap(std::string_view("{\"a\":1} x"), &ok).empty());
    EXPECT_FALSE(ok);

    // Characters beyond Latin-1 survive: wide text is read as UTF-8, not through a code page.
    const VariantMap map = jsonTextToMap(String(L"{\"k\":\"\u00E9\u20AC\u4E2D\"}"), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(String(L"\u00E9\u20AC\u4E2D"), map.at(String(L"k")).toString());

    Variant target;
    jsonTextToVariant(target, String(L"{\"a\":[true,null]}"), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Variant::Kind::Map, target.kind());
    jsonTextToVariant(target, String(L"[1,]"), &ok);
    EXPECT_FALSE(ok);

    const JsonParseResult stop = parseJsonText(target, String(L"[1,\n 2 x]"));
    EXPECT_NE(0, stop.code);
    EXPECT_EQ(2, stop.line);
    EXPECT_EQ(3, stop.column);
    EXPECT_EQ(0, parseJsonText(target, std::string_view("[1]")).code);
}
