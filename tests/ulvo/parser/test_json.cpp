/*
 * Covers JsonValue and JsonObject from parsing through access, copying and comparison to writing.
 * Parsing returns a Diagnostic whose code 0 means success, and on failure the target keeps its
 * former content. The parser takes strict JSON as well as a relaxed language with comments, bare
 * names, other quotes and optional commas. The last test holds the two ways of reading against
 * each other, offsets and diagnostics included. Numbers keep one of three forms, which decides the
 * accessor that may be used and counts in comparisons.
 */
#include "ulvo_json.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using ulvo::JsonObject;
using ulvo::JsonValue;
using Kind = JsonValue::Kind;
using Form = JsonValue::NumberForm;

namespace
{

// The text goes in as a pair of pointers, so documents with embedded zero bytes are read in full.
ulvo::parsers::Diagnostic parse(JsonValue& value, const std::string& text)
{
    return value.parse(text.data(), text.data() + text.size());
}

ulvo::parsers::Diagnostic parse(JsonObject& object, const std::string& text)
{
    return object.parse(text.data(), text.data() + text.size());
}

// A failure is recorded but does not end the test, because ASSERT macros cannot be used in a
// function that returns a value; the caller then gets a value of Kind::None.
JsonValue parsed(const std::string& text)
{
    JsonValue value;
    const auto result = parse(value, text);
    EXPECT_EQ(result.code, 0) << text << ": " << result.message;
    return value;
}

// JSONTestSuite documents every JSON parser must accept.
const std::string kAccepted[] = {
    "[[]   ]",
    "[\"\"]",
    "[]",
    "[\"a\"]\n",
    "[false]",
    "[null, 1, \"1\", {}]",
    "[null]",
    "[1\n]",
    " [1]",
    "[1,null,null,null,2]",
    "[2] ",
    "[123e65]",
    "[0e+1]",
    "[0e1]",
    "[ 4]",
    "[-0.000000000000000000000000000000000000000000000000000000000000000000000000000001]\n",
    "[20e1]",
    "[-0]",
    "[-123]",
    "[-1]",
    "[-0]",
    "[1E22]",
    "[1E-2]",
    "[1E+2]",
    "[123e45]",
    "[123.456e78]",
    "[1e-2]",
    "[1e+2]",
    "[123]",
    "[123.456789]",
    "{\"asd\":\"sdf\", \"dfg\":\"fgh\"}",
    "{\"asd\":\"sdf\"}",
    "{\"a\":\"b\",\"a\":\"c\"}",
    "{\"a\":\"b\",\"a\":\"b\"}",
    "{}",
    "{\"\":0}",
    "{\"foo\\u0000bar\": 42}",
    "{ \"min\": -1.0e+28, \"max\": 1.0e+28 }",
    "{\"x\":[{\"id\": \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"}], \"id\": "
    "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"}",
    "{\"a\":[]}",
    "{\"title\":\"\\u041f\\u043e\\u043b\\u0442\\u043e\\u0440\\u0430 "
    "\\u0417\\u0435\\u043c\\u043b\\u0435\\u043a\\u043e"
    "\\u043f\\u0430\" }",
    "{\n\"a\": \"b\"\n}",
    "[\"\\u0060\\u012a\\u12AB\"]",
    "[\"\\uD801\\udc37\"]",
    "[\"\\ud83d\\ude39\\ud83d\\udc8d\"]",
    "[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"]",
    "[\"\\\\u0000\"]",
    "[\"\\\"\"]",
    "[\"a/*b*/c/*d//e\"]",
    "[\"\\\\a\"]",
    "[\"\\\\n\"]",
    "[\"\\u0012\"]",
    "[\"\\uFFFF\"]",
    "[\"asd\"]",
    "[ \"asd\"]",
    "[\"\\uDBFF\\uDFFF\"]",
    "[\"new\\u00A0line\"]",
    "[\"\xF4\x8F\xBF\xBF\"]",
    "[\"\xEF\xBF\xBF\"]",
    "[\"\\u0000\"]",
    "[\"\\u002c\"]",
    "[\"\xCF\x80\"]",
    "[\"\xF0\x9B\xBF\xBF\"]",
    "[\"asd \"]",
    "\" \"",
    "[\"\\uD834\\uDd1e\"]",
    "[\"\\u0821\"]",
    "[\"\\u0123\"]",
    "[\"\xE2\x80\xA8\"]",
    "[\"\xE2\x80\xA9\"]",
    "[\"\\u0061\\u30af\\u30EA\\u30b9\"]",
    "[\"new\\u000Aline\"]",
    "[\"\x7F\"]",
    "[\"\\uA66D\"]",
    "[\"\\u005C\"]",
    "[\"\\u2342\\u3234\\u2342\"]",
    "[\"\\uDBFF\\uDFFE\"]",
    "[\"\\uD83F\\uDFFE\"]",
    "[\"\\u200B\"]",
    "[\"\\u2064\"]",
    "[\"\\uFDD0\"]",
    "[\"\\uFFFE\"]",
    "[\"\\u0022\"]",
    "[\"\xE2\x82\xAC\xF0\x9D\x84\x9E\"]",
    "[\"a\x7F"
    "a\"]",
    "false",
    "42",
    "-0.1",
    "null",
    "\"asd\"",
    "true",
    "\"\"",
    "[\"a\"]\n",
    "[true]",
    " [] ",
};

// JSONTestSuite documents a strict parser refuses; the relaxed language accepts some of them, but
// none may crash or hang.
const std::string kHostile[] = {
    "[1 true]",
    "[a\xE5]",
    "[\"\": 1]",
    "[\"\"],",
    "[,1]",
    "[1,,2]",
    "[\"x\",,]",
    "[\"x\"]]",
    "[\"\",]",
    "[\"x\"",
    "[x",
    "[3[4]]",
    "[\xFF]",
    "[1:2]",
    "[,]",
    "[-]",
    "[   , \"\"]",
    "[\"a\",\n4\n,1,",
    "[1,]",
    "[1,,]",
    "[\"\x0B"
    "a\"\\f]",
    "[*]",
    "[\"\"",
    "[1,",
    "[1,\n1\n,1",
    "[{}",
    "[fals]",
    "[nul]",
    "[tru]",
    std::string("123\0", 4),
    "[++1234]",
    "[+1]",
    "[+Inf]",
    "[-01]",
    "[-1.0.]",
    "[-2.]",
    "[-NaN]",
    "[.-1]",
    "[.2e-3]",
    "[0.1.2]",
    "[0.3e+]",
    "[0.3e]",
    "[0.e1]",
    "[0E+]",
    "[0e+]",
    "[1.0e+]",
    "[1 000.0]",
    "[1eE2]",
    "[2.e+3]",
    "[9.e+]",
    "[Inf]",
    "[NaN]",
    "[\xEF\xBC\x91]",
    "[1+2]",
    "[0x1]",
    "[0x42]",
    "[Infinity]",
    "[0e+-1]",
    "[-123.123foo]",
    "[-Infinity]",
    "[-foo]",
    "[- 1]",
    "[-012]",
    "[-.123]",
    "[-1x]",
    "[1ea]",
    "[1e\xE5]",
    "[1.]",
    "[.123]",
    "[1.2a-3]",
    "[1.8011670033376514H-308]",
    "[012]",
    "[\"x\", truth]",
    "{[: \"x\"}\n",
    "{\"x\", null}",
    "{\"x\"::\"b\"}",
    "{\xF0\x9F\x87\xA8\xF0\x9F\x87\xAD}",
    "{\"a\":\"a\" 123}",
    "{key: 'value'}",
    "{\"\xB9\":\"0\",}",
    "{\"a\" b}",
    "{:\"b\"}",
    "{\"a\" \"b\"}",
    "{\"a\":",
    "{\"a\"",
    "{1:1}",
    "{9999E9999:1}",
    "{null:null,null:null}",
    "{\"id\":0,,,,,}",
    "{'a':0}",
    "{\"id\":0,}",
    "{\"a\":\"b\"}/**/",
    "{\"a\":\"b\"}/**//",
    "{\"a\":\"b\"}//",
    "{\"a\":\"b\"}/",
    "{\"a\":\"b\",,\"c\":\"d\"}",
    "{a: \"b\"}",
    "{\"a\":\"a",
    "{ \"foo\" : \"bar\", \"a\" }",
    "{\"a\":\"b\"}#",
    " ",
    "[\"\\uD800\\\"]",
    "[\"\\uD800\\u\"]",
    "[\"\\uD800\\u1\"]",
    "[\"\\uD800\\u1x\"]",
    "[\xC3\xA9]",
    std::string("[\"\\\0\"]", 6),
    "[\"\\x00\"]",
    "[\"\\\\\\\"]",
    "[\"\\\t\"]",
    "[\"\\\xF0\x9F\x8C\x80\"]",
    "[\"\\\"]",
    "[\"\\u00A\"]",
    "[\"\\uD834\\uDd\"]",
    "[\"\\uD800\\uD800\\x\"]",
    "[\"\\u\xE5\"]",
    "[\"\\a\"]",
    "[\"\\uqqqq\"]",
    "[\"\\\xE5\"]",
    "[\\u0020\"asd\"]",
    "[\\n]",
    "\"",
    "['single quote']",
    "abc",
    "[\"\\",
    std::string("[\"a\0a\"]", 6),
    "[\"new\nline\"]",
    "[\"\t\"]",
    "\"\\UA66D\"",
    "\"\"x",
    "[\xE2\x81\xA0]",
    "\xEF\xBB\xBF",
    "<.>",
    "[<null>]",
    "[1]x",
    "[1]]",
    "[\"asd]",
    "a\xC3\xA5",
    "[True]",
    "1]",
    "{\"x\": true,",
    "[][]",
    "]",
    "\xEF\xBB{}",
    "\xE5",
    "[",
    "",
    std::string("[\0]", 3),
    "2@",
    "{}}",
    "{\"\":",
    "{\"a\":/*comment*/\"b\"}",
    "{\"a\": true} \"x\"",
    "['",
    "[,",
    "[{",
    "[\"a",
    "[\"a\"",
    "{",
    "{]",
    "{,",
    "{[",
    "{\"a",
    "{'a'",
    "[\"\\{[\"\\{[\"\\{[\"\\{",
    "\xE9",
    "*",
    "{\"a\":\"b\"}#{}",
    "[\\u000A\"\"]",
    "[1",
    "[ false, nul",
    "[ true, fals",
    "[ false, tru",
    "{\"asd\":\"asd\"",
    "\xC3\xA5",
    "[\x0C]",
    "[-237462374673276894279832749832423479823246327846]",
    "[1e400]",
    "[\"\\uDFAA\"]",
    "{\"\\uDFAA\":0}",
    "/* never closed",
    "`never closed",
    "\x03",
    "[\x03]",
};

// Documents even the relaxed language refuses.
const std::string kRefused[] = {
    "[1,,2]",
    "[",
    "{",
    "{\"a\":",
    "[1]]",
    "[][]",
    "{}}",
    "]",
    "[\"\\x00\"]",
    "{\"a\" b}",
    "[0x]",
    "[1.0.]",
    "[1e400]",
    "[-1x]",
    "{1:1}",
    "[\"new\nline\"]",
    "[\"\\u00A\"]",
    "{:\"b\"}",
    "[1]x",
    "[*]",
    "[18446744073709551616]",
    "[-9223372036854775809]",
};

} // namespace

TEST(JsonDocument, AcceptsEveryValidDocument)
{
    for (const std::string& text : kAccepted)
    {
        JsonValue value;
        const auto result = parse(value, text);
        EXPECT_EQ(result.code, 0) << text << ": " << result.message;
        // A value still at None would mean that the parser reported success without storing
        // anything.
        EXPECT_NE(value.kind(), Kind::None) << text;
    }
}

TEST(JsonDocument, SurvivesHostileDocuments)
{
    // Success is allowed here, since the relaxed language takes some of these texts. What must
    // hold is that a refused document leaves the earlier value untouched, hence the "before" to
    // compare with.
    for (const std::string& text : kHostile)
    {
        JsonValue value(std::string("before"));
        const auto result = parse(value, text);
        if (result.code != 0)
        {
            EXPECT_EQ(value, JsonValue("before")) << text;
        }
    }
    // These must fail, and a fresh value must stay None. The two long integers lie one above the
    // largest unsigned and one below the smallest signed 64-bit number, and 1e400 is beyond the
    // range of double.
    for (const std::string& text : kRefused)
    {
        JsonValue value;
        EXPECT_NE(parse(value, text).code, 0) << text;
        EXPECT_EQ(value.kind(), Kind::None) << text;
    }
}

TEST(JsonDocument, RefusesDeepNestingWithADiagnostic)
{
    // Three shapes go far past the limit: arrays never closed, arrays properly closed, and arrays
    // alternating with objects. The last opens two levels per round, so 50000 rounds also make
    // 100000 levels. The limit must be reported as an ordinary diagnostic before recursion can use
    // up the stack.
    for (const std::string& text :
         {std::string(100000, '['), std::string(100000, '[') + std::string(100000, ']'),
          []
          {
              std::string nested;
              for (int i = 0; i < 50000; ++i)
                  nested += "[{\"\":";
              return nested;
          }()})
    {
        JsonValue value;
        const auto result = parse(value, text);
        EXPECT_EQ(result.code, 1000);
        EXPECT_EQ(result.message, "Objects and arrays nested deeper than 512 levels.");
    }
    // Exactly 512 levels are still accepted. Copying, writing and comparing the result walk the
    // same depth, so these must cope with it as well.
    const std::string deepest = std::string(512, '[') + std::string(512, ']');
    const JsonValue value = parsed(deepest);
    EXPECT_EQ(JsonValue(value).toString(), deepest);
    EXPECT_EQ(value, parsed(deepest));
}

TEST(JsonDocument, AcceptsTheRelaxedLanguage)
{
    // Shows the extensions side by side: three comment styles, bare member names, single quotes
    // and backquotes (the latter may span lines), numbers in base 16, 2 and 8, list items without
    // commas, a trailing comma, and a bare word read as a string. 0x1F is 31, 0b101 is 5 and 0o17
    // is 15.
    const JsonValue value = parsed("// settings\n{\n"
                                   "  bare: 'single',  # hash comment\n"
                                   "  \"hex\": 0x1F, bin: 0b101, oct: 0o17, /* block */\n"
                                   "  `back`: `two\nlines`\n"
                                   "  list: [1 2 3,],\n"
                                   "  ident: some_name,\n"
                                   "}");
    const JsonObject& object = value.asObject();
    EXPECT_EQ(object.find("bare")->asString(), "single");
    EXPECT_EQ(object.find("hex")->asUInt64(), 31u);
    EXPECT_EQ(object.find("bin")->asUInt64(), 5u);
    EXPECT_EQ(object.find("oct")->asUInt64(), 15u);
    EXPECT_EQ(object.find("back")->asString(), "two\nlines");
    EXPECT_EQ(object.find("list")->asArray().size(), 3u);
    EXPECT_EQ(object.find("ident")->asString(), "some_name");
    // A sign may precede a prefixed number and makes it Signed.
    EXPECT_EQ(parsed("-0x10").asInt64(), -16);
}

TEST(JsonDocument, KeepsDuplicateMembersInOrder)
{
    // Both members are stored, and a lookup by name returns the first. For a missing name
    // findMember gives the end iterator and find gives a null pointer, so callers have to test
    // before they dereference.
    const JsonValue value = parsed("{\"a\":1,\"a\":2}");
    const JsonObject& object = value.asObject();
    ASSERT_EQ(object.size(), 2u);
    EXPECT_EQ(object.find("a")->asUInt64(), 1u);
    EXPECT_EQ(object.findMember("a"), object.members().begin());
    EXPECT_EQ(object.findMember("b"), object.members().end());
    EXPECT_EQ(object.find(std::string("b")), nullptr);
}

TEST(JsonDocument, ObjectParseWantsAnObjectAtTheRoot)
{
    // The object already has a member so that each failure can be shown to leave it alone. A valid
    // document with the wrong root gives 3010, a syntax error gives 1000.
    JsonObject object;
    object.add("keep", JsonValue(true));
    const auto result = parse(object, "[1,2]");
    EXPECT_EQ(result.code, 3010);
    EXPECT_EQ(result.message, "JSON does not specify an object at the document root.");
    ASSERT_EQ(object.size(), 1u);
    EXPECT_EQ(parse(object, "{\"x\":").code, 1000);
    EXPECT_EQ(object.size(), 1u);
    // A successful parse replaces the content rather than merging into it, so "keep" is gone
    // afterwards.
    EXPECT_EQ(parse(object, "{\"x\": 1}").code, 0);
    EXPECT_NE(object.find("x"), nullptr);
    EXPECT_EQ(object.find("keep"), nullptr);
    EXPECT_EQ(parsed("[1,2]").asArray().size(), 2u);
}

TEST(JsonDocument, NumbersKeepTheirForm)
{
    // The spelling decides the form: a minus sign gives Signed, even for -0, plain digits give
    // Unsigned, and a fraction gives Double. 18446744073709551615 is the largest number that the
    // unsigned form can hold.
    const JsonValue value =
        parsed("{\"a\": -5, \"b\": 5, \"c\": 2.5, \"d\": 18446744073709551615, \"e\": -0}");
    const JsonObject& object = value.asObject();
    EXPECT_EQ(object.find("a")->numberForm(), Form::Signed);
    EXPECT_EQ(object.find("a")->asInt64(), -5);
    EXPECT_EQ(object.find("b")->numberForm(), Form::Unsigned);
    EXPECT_EQ(object.find("c")->numberForm(), Form::Double);
    EXPECT_EQ(object.find("c")->asDouble(), 2.5);
    EXPECT_EQ(object.find("d")->asUInt64(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(object.find("e")->numberForm(), Form::Signed);
    // The accessor has to match the form; a Signed number is not converted on request but throws.
    EXPECT_THROW(object.find("a")->asUInt64(), ulvo::JsonInvalidType);
}

TEST(JsonDocument, ReportsNumbersThatDoNotConvert)
{
    JsonValue value;
    // The integer is one too large for 64 bits. The location counts lines and columns from 1 and
    // points at the first digit: two blanks, five characters of name with quotes, the colon and a
    // blank put it in column 10.
    auto result = parse(value, "{\n  \"big\": 18446744073709551616}");
    EXPECT_EQ(result.code, 1000);
    EXPECT_EQ(result.message, "Failed to parse integer value 18446744073709551616");
    EXPECT_EQ(result.location.line, 2);
    EXPECT_EQ(result.location.column, 10);
    result = parse(value, "[1e999]");
    EXPECT_EQ(result.message, "Failed to parse double value 1e999");
    EXPECT_EQ(value.kind(), Kind::None);
}

TEST(JsonDocument, ValuesRememberWhereTheyWereRead)
{
    // Offsets count bytes from 0 and point at the first character of a value: the bracket at 6,
    // the 1 of 10 at 7, the opening quote of "x" at 11. Values built in code report 0, which is
    // also the offset of a root at the start of the text.
    const JsonValue value = parsed("{\"a\": [10, \"x\"]}");
    const JsonValue& array = *value.asObject().find("a");
    EXPECT_EQ(value.sourceOffset(), 0u);
    EXPECT_EQ(array.sourceOffset(), 6u);
    EXPECT_EQ(array.asArray()[0].sourceOffset(), 7u);
    EXPECT_EQ(array.asArray()[1].sourceOffset(), 11u);
    EXPECT_EQ(JsonValue(1.0).sourceOffset(), 0u);
}

TEST(JsonDocument, CharactersBeyondTheBasicPlane)
{
    // The pair D834 DD1E combines as 0x10000 + (0x34 << 10) + 0x11E = 0x1D11E, which takes four
    // bytes in UTF-8. In the wrong order the halves do not combine, and each becomes the
    // replacement character U+FFFD. The writer emits the character itself, not escapes.
    const std::string clef = "\xF0\x9D\x84\x9E";
    EXPECT_EQ(parsed("\"\\uD834\\uDD1E\"").asString(), clef);
    EXPECT_EQ(parsed("\"" + clef + "\"").asString(), clef);
    EXPECT_EQ(parsed("\"\\uDD1E\\uD834\"").asString(), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(JsonValue(clef).toString(), "\"" + clef + "\"");
}

TEST(JsonWriter, WritesCompactText)
{
    JsonValue array(Kind::Array);
    array.asArray().emplace_back(true);
    array.asArray().emplace_back(Kind::Null);
    EXPECT_EQ(array.toString(), "[true,null]");

    JsonObject object;
    object.add("q", JsonValue("x\"y\\"));
    object.add("ctl", JsonValue(std::string("\x1F\x7F\x01\b\t\n\f\r\x0B/", 11)));
    object.add("utf8", JsonValue("\xC3\xA9"));
    object.add("n", JsonValue(std::int64_t(-3)));
    object.add("u", JsonValue(std::uint64_t(3)));
    object.add("empty", JsonValue(Kind::Object));
    // Members are written in the order in which they were added.
    EXPECT_EQ(object.toString(),
              "{\"q\":\"x\\\"y\\\\\",\"ctl\":\"\\u001f\\u007f\\u0001\\b\\t\\n\\f\\r\\u000b/\\u0000\","
              "\"utf8\":\"\xC3\xA9\",\"n\":-3,\"u\":3,\"empty\":{}}");
    EXPECT_EQ(JsonValue(object).toString(), object.toString());
}

TEST(JsonWriter, DoublesReadBackExactly)
{
    // The texts carry no ".0", so 2.0 is written as "2". 2 to the power of 63 is written out in
    // full, while 2 to the power of 64 switches to an exponent.
    const struct
    {
        double value;
        const char* text;
    } cases[] = {{1.5, "1.5"},
                 {2.0, "2"},
                 {100.0, "100"},
                 {1e100, "1e+100"},
                 {1e-7, "1e-07"},
                 {0.1, "0.1"},
                 {-2.5e-300, "-2.5e-300"},
                 {123456789.125, "123456789.125"},
                 {0x1p63, "9223372036854775808"},
                 {0x1p64, "1.8446744073709552e+19"},
                 {-0x1p63, "-9223372036854775808"},
                 {-0x1p64, "-1.8446744073709552e+19"},
                 {4444444444444444327936.0, "4.4444444444444443e+21"}};
    for (const auto& c : cases)
    {
        const std::string text = JsonValue(c.value).toString();
        EXPECT_EQ(text, c.text);
        const JsonValue back = parsed("[" + text + "]").asArray()[0];
        // A double written without point or exponent comes back as an integer, so the accessor is
        // chosen by form: 2.0 becomes "2", is read as Unsigned and is cast back to 2.0. Calling
        // asDouble regardless would rely on a conversion between forms.
        const double read = back.numberForm() == Form::Double   ? back.asDouble()
                            : back.numberForm() == Form::Signed ? double(back.asInt64())
                                                                : double(back.asUInt64());
        EXPECT_EQ(read, c.value) << text;
    }
    std::string out;
    // This double is a neighbour of 0.3, and 17 digits are needed to tell the two apart.
    JsonValue(0.30000000000000004).toText(out);
    EXPECT_EQ(out, "0.30000000000000004");
}

TEST(JsonWriter, RefusesWhatJsonCannotHold)
{
    // JSON has no spelling for NaN or infinity. Such a value can be built and stored in an array;
    // the exception comes only when the text is written.
    for (const double bad :
         {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
    {
        JsonValue array(Kind::Array);
        array.asArray().emplace_back(bad);
        EXPECT_THROW(array.toString(), ulvo::JsonInvalidNumber);
    }
    // None is not a JSON value, so it cannot be written as a member, although add accepts it.
    JsonObject object;
    object.add("none", JsonValue());
    EXPECT_THROW(object.toString(), ulvo::JsonUnhandledType);
    EXPECT_STREQ(ulvo::JsonUnhandledType().what(), "JsonUnhandledType");
    // A number cast to Kind that names no kind is refused at construction, before it could reach
    // code that switches on the kind.
    EXPECT_THROW(JsonValue(static_cast<Kind>(7)), ulvo::JsonUnhandledType);
}

TEST(JsonValueModel, KindsAndTexts)
{
    // toText gives a plain text rather than JSON: strings come without quotes, None is empty, and
    // arrays and objects are reduced to one word. A value built from a Kind alone starts out as
    // false, 0 or an empty container.
    const struct
    {
        JsonValue value;
        const char* text;
    } cases[] = {{JsonValue(), ""},
                 {JsonValue(Kind::Null), "null"},
                 {JsonValue(false), "false"},
                 {JsonValue(Kind::Boolean), "false"},
                 {JsonValue(Kind::Number), "0"},
                 {JsonValue(7), "7"},
                 {JsonValue(-7), "-7"},
                 {JsonValue(7u), "7"},
                 {JsonValue("s"), "s"},
                 {JsonValue(Kind::Array), "array"},
                 {JsonValue(Kind::Object), "object"}};
    for (const auto& c : cases)
    {
        std::string text;
        c.value.toText(text);
        EXPECT_EQ(text, c.text);
    }
    // The form follows the C++ type, so a plain int gives Signed even when positive. The parser
    // reads 7 as Unsigned, which means that JsonValue(7) does not equal a parsed 7.
    EXPECT_EQ(JsonValue(7).numberForm(), Form::Signed);
    EXPECT_EQ(JsonValue(7u).numberForm(), Form::Unsigned);
    EXPECT_THROW(JsonValue("s").asArray(), ulvo::JsonInvalidType);
    EXPECT_THROW(JsonValue(Kind::Array).asObject(), ulvo::JsonInvalidType);
}

TEST(JsonValueModel, CopiesDeepAndMovesOut)
{
    // Changing a string two containers down in the copy must not show in the original, so a copy
    // shares no nested content.
    JsonValue original = parsed("{\"a\": [1, {\"b\": \"c\"}]}");
    JsonValue copy = original;
    copy.asObject().find("a")->asArray()[1].asObject().find("b")->asString() = "changed";
    EXPECT_EQ(original.asObject().find("a")->asArray()[1].asObject().find("b")->asString(), "c");
    EXPECT_FALSE(copy == original);

    // A moved-from value is not left unspecified: it is None and may be used again.
    JsonValue moved = std::move(original);
    EXPECT_EQ(original.kind(), Kind::None);
    EXPECT_EQ(moved.kind(), Kind::Object);

    // Assigning a part of a value to the value itself.
    moved = std::move(moved.asObject().find("a")->asArray()[0]);
    EXPECT_EQ(moved.asUInt64(), 1u);
    // As in the move above, the source lies inside the tree that the assignment gives up. It has
    // to be taken over before the old content is released, or the assignment would read destroyed
    // memory.
    copy = copy.asObject().find("a")->asArray()[1];
    EXPECT_EQ(copy.asObject().find("b")->asString(), "changed");
    copy.clear();
    EXPECT_EQ(copy.kind(), Kind::None);
    // makeArray turns the cleared value into an empty array and returns that array, so it can be
    // filled at once.
    EXPECT_EQ(copy.makeArray().size(), 0u);
    EXPECT_EQ(copy.kind(), Kind::Array);
}

TEST(JsonValueModel, EqualityComparesFormsAndBits)
{
    // Equality is stricter than numeric comparison: signed 1 differs from unsigned 1, and 0.0
    // differs from -0.0 because the bits are compared. None and Null are different kinds.
    EXPECT_EQ(JsonValue(), JsonValue());
    EXPECT_EQ(JsonValue(Kind::Null), JsonValue(Kind::Null));
    EXPECT_FALSE(JsonValue() == JsonValue(Kind::Null));
    EXPECT_FALSE(JsonValue(std::int64_t(1)) == JsonValue(std::uint64_t(1)));
    EXPECT_FALSE(JsonValue(0.0) == JsonValue(-0.0));
    EXPECT_EQ(JsonValue(1.5), JsonValue(1.5));
    // The two spellings put their values at different offsets and still compare equal, so offsets
    // do not count. The order of members does, as the next check shows.
    EXPECT_EQ(parsed("{\"a\":[1,\"x\"]}"), parsed("{ a : [ 1 'x' ] }"));
    EXPECT_FALSE(parsed("{\"a\":1,\"b\":2}") == parsed("{\"b\":2,\"a\":1}"));
    EXPECT_FALSE(parsed("[1,2]") == parsed("[1]"));
}

TEST(JsonDocument, CommentsMayFollowTheRoot)
{
    // After the root only blanks and comments may follow, in any of the three styles; a block
    // comment left open at the end is accepted too.
    for (const std::string text :
         {"[1] // tail", "[1] # tail", "[1] /* tail */", "[1] /* open", "42 // c", "{} # a\n/* b */ // c\n"})
    {
        JsonValue value;
        const auto result = parse(value, text);
        EXPECT_EQ(result.code, 0) << text << ": " << result.message;
        EXPECT_NE(value.kind(), Kind::None) << text;
    }
    JsonValue value;
    // A second value after the comment is an error with a code of its own, 1001 instead of 1000.
    // The comment fills columns 5 to 14, which puts the stray 2 in column 16.
    const auto result = parse(value, "[1] /* tail */ 2");
    EXPECT_EQ(result.code, 1001);
    EXPECT_EQ(result.message, "Unexpected symbol: IntegerLiteral \"2\".");
    EXPECT_EQ(result.location.column, 16);
}

TEST(JsonValueModel, ToTextReplacesTheOutput)
{
    // Each value writes once over old content and once into an empty string. None matters most
    // here: its text is empty, so the output has to be cleared even though there is nothing to
    // write.
    for (const JsonValue& value : {JsonValue(), JsonValue(7), JsonValue("s"), JsonValue(Kind::Array)})
    {
        std::string out = "before";
        value.toText(out);
        std::string fresh;
        value.toText(fresh);
        EXPECT_EQ(out, fresh);
    }
}

// Numbers take the lexer's value for plain digits and a general conversion for the rest.
TEST(JsonDocument, NumbersAtTheEdgesOfTheirForms)
{
    // Leading zeros add digits but no value, so the number of digits alone must not signal an
    // overflow. The smallest signed number has a magnitude that does not fit the positive signed
    // range. 1e-400 quietly becomes 0, unlike 1e400, which is refused, and 4.9e-324 is the
    // smallest double above zero.
    const JsonValue value = parsed("[18446744073709551615, -9223372036854775808, 00000000000000000000042, "
                                   "+7, 0x10, 1e-400, +1.5, 4.9e-324, -0]");
    const JsonValue::ArrayType& numbers = value.asArray();
    EXPECT_EQ(numbers[0].asUInt64(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(numbers[1].asInt64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(numbers[2].asUInt64(), 42u);
    EXPECT_EQ(numbers[3].asUInt64(), 7u);
    EXPECT_EQ(numbers[4].asUInt64(), 16u);
    EXPECT_EQ(numbers[5].asDouble(), 0.0);
    EXPECT_EQ(numbers[6].asDouble(), 1.5);
    EXPECT_EQ(numbers[7].asDouble(), 4.9e-324);
    EXPECT_EQ(numbers[8].asInt64(), 0);
    // Pins the size of a value, so a new field that makes it grow fails here.
    EXPECT_EQ(sizeof(JsonValue), 16u);
}

// 1e22 is the largest power of ten that a double holds exactly, so 1e23 and 1e-23 need a more
// careful conversion. 9007199254740993 is 2 to the power of 53 plus 1, lies halfway between two
// doubles and must round to the even one.
TEST(JsonDocument, DecimalTextsReadAsTheNearestDouble)
{
    // Inside and just outside the range read by one exact multiplication or division.
    const char* texts[] = {"0.1",
                           "-0.0",
                           "4.35",
                           "123.456e-5",
                           "1e22",
                           "1e23",
                           "1e-22",
                           "1e-23",
                           "0.000001",
                           "3E+2",
                           "-5e-1",
                           "2.5E0",
                           "9007199254740992.0",
                           "9007199254740993.0",
                           "1234567890123456789.0",
                           "12345678901234567890.5",
                           "0.30000000000000004",
                           "1.7976931348623157e308",
                           "2.2250738585072014e-308",
                           "1e0009"};
    for (const char* text : texts)
    {
        const JsonValue value = parsed(std::string("[") + text + "]");
        double expected = 0;
        // std::from_chars rounds correctly and ignores the locale, which makes it a fit reference.
        // It takes no leading plus sign, so none of the texts begins with one.
        std::from_chars(text, text + std::strlen(text), expected);
        const double read = value.asArray()[0].asDouble();
        // Comparing bits catches an error in the last place and also a lost sign on -0.0, which ==
        // would let pass.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(expected)) << text;
    }
}

namespace
{

// Offsets are not part of equality, so they are compared on their own, member by member.
void expectSameOffsets(const JsonValue& got, const JsonValue& expected, const std::string& text)
{
    EXPECT_EQ(got.sourceOffset(), expected.sourceOffset()) << text;
    // The recursion goes on only where kind and size agree; otherwise the index could run past the
    // shorter array. Trees that differ in shape are reported by the comparison of the values in
    // the caller.
    if (got.kind() == Kind::Array && expected.kind() == Kind::Array &&
        got.asArray().size() == expected.asArray().size())
    {
        for (std::size_t i = 0; i < got.asArray().size(); ++i)
            expectSameOffsets(got.asArray()[i], expected.asArray()[i], text);
    }
    if (got.kind() == Kind::Object && expected.kind() == Kind::Object &&
        got.asObject().size() == expected.asObject().size())
    {
        for (std::size_t i = 0; i < got.asObject().size(); ++i)
            expectSameOffsets(got.asObject().members()[i].second, expected.asObject().members()[i].second,
                              text);
    }
}

} // namespace

// A trailing comment takes a document off the plain JSON path, so each text is read both ways:
// values, forms, offsets and diagnostics must agree.
TEST(JsonDocument, PlainJsonReadsAsTheRelaxedLanguageReadsIt)
{
    // Strict, relaxed and malformed texts are mixed on purpose: the two readings have to agree on
    // failures as much as on values. Among the edge cases are integers around the 64-bit limits,
    // broken UTF-8, lone surrogates, a byte order mark and empty documents.
    const std::string texts[] = {
        "{\"a\": {\"b\": [1, -2, 3.5, true, false, null, {}, []]}, \"c\": \"d\"}",
        " \t\r\n[ [ ] , { } , [[[\"deep\"]]] ]\n",
        "\"root\"",
        "-0",
        "[0123, -0, 1844674407370955161, -9223372036854775808, 9223372036854775807]",
        "[18446744073709551615, 9223372036854775808]",
        "[-9223372036854775809, 12345678901234567890, 123456789012345678901]",
        "[1.5e-3, 1E+2, -0.0, 5e-324, 0.1e1, 123456789012345678901.5]",
        "[1e400]",
        "[2e-400]",
        "[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u0000\\u0041\\u00e9\\u20AC\", \"tab\there\"]",
        "{\"n\\u00e4me\": 1, \"plain\": 2, \"\\\"q\\\"\": {\"x\\ty\": 3}}",
        "{\"caf\xC3\xA9\": \"\xE2\x82\xAC \xF0\x9D\x84\x9E\\n\"}",
        "[\"\xC3\x28\", \"\xED\xA0\x80\", \"\xEF\xBF\xBD\", \"\xC0\x80\"]",
        "[\"\\ud834\\udd1e\", \"\\udd1e\", \"\\ud834x\"]",
        "['single', `back`, \"it's\"]",
        "{a: 1, \"b\": 2,}",
        "[1, 2,]",
        "[1 2]",
        "[1., .5, +1, 0x1F, 1e, 1e+]",
        "[true1, nul, falsey]",
        "\xEF\xBB\xBF[1]",
        "[1]\f",
        "[\"line\nbreak\"]",
        "[\"\\x\"]",
        "[\"\\u12\"]",
        "{\"a\" 1}",
        "{\"a\": }",
        "[1] 2",
        "[1}",
        "{\"a\": 1]",
        "",
        "   ",
    };
    for (const std::string& text : texts)
    {
        JsonValue plain;
        JsonValue relaxed;
        const auto plainResult = parse(plain, text);
        // The comment goes after the text, so the offsets of all values stay the same. The line
        // break keeps it apart from the last token.
        const auto relaxedResult = parse(relaxed, text + "\n// tail");
        EXPECT_EQ(plainResult.code, relaxedResult.code) << text;
        EXPECT_EQ(plainResult.message, relaxedResult.message) << text;
        EXPECT_EQ(plainResult.location.offset, relaxedResult.location.offset) << text;
        // When both parses fail, both values are still None and compare equal, so this check needs
        // no special case.
        EXPECT_EQ(plain, relaxed) << text;
        expectSameOffsets(plain, relaxed, text);
    }
}
