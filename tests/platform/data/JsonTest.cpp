// ParseJson/ToJson at the edges, and the located parse the loader reports lines from.
#include <gtest/gtest.h>

#include "platform/data/Json.h"
#include "platform/data/JsonDocument.h"

#include <cstdint>
#include <string>

#include <fmt/format.h>

namespace rl {
namespace {

// Pins down how JSON text becomes a Value and back, and how the located parse reports places.
// ParseJson gives the Value or one error string that starts with the line; ParseDocument gives the
// tree with a flat list of ValueLine entries, or a JsonSyntaxError that keeps line, pointer and
// message apart. RoundTrip and SyntaxCase are tables, each run through one parameterised test, so
// a new edge case is usually one more row.
struct RoundTrip {
  const char* text;     // what is parsed
  const char* written;  // what ToJson writes back
};

class JsonRoundTripTest : public testing::TestWithParam<RoundTrip> {};

TEST_P(JsonRoundTripTest, WritesBackCompactlyInKeyOrder) {
  std::string error;
  std::optional<Value> v = ParseJson(GetParam().text, &error);
  ASSERT_TRUE(v) << error;
  EXPECT_EQ(ToJson(*v), GetParam().written);
  // What is written reads back to the same value.
  std::optional<Value> again = ParseJson(ToJson(*v));
  ASSERT_TRUE(again);
  // Value's == takes 3 and 3.0 for equal, so this line alone would not notice a number changing
  // kind.
  EXPECT_EQ(*again, *v);
}

INSTANTIATE_TEST_SUITE_P(
    Json, JsonRoundTripTest,
    testing::Values(RoundTrip{"null", "null"}, RoundTrip{" true ", "true"}, RoundTrip{"-12", "-12"},
                    RoundTrip{"2.5", "2.5"}, RoundTrip{"0.1", "0.1"}, RoundTrip{"1e300", "1e+300"},
                    RoundTrip{"9223372036854775807", "9223372036854775807"},
                    RoundTrip{"[1, 2.5, \"a\", [], {}]", "[1,2.5,\"a\",[],{}]"},
                    RoundTrip{"{\"z\": 1, \"a\": {\"m\": [true, null]}}", "{\"z\":1,\"a\":{\"m\":[true,null]}}"},
                    RoundTrip{"\"quote \\\" slash \\\\ tab \\t nl \\n\"", "\"quote \\\" slash \\\\ tab \\t nl \\n\""},
                    RoundTrip{"\"\\u0001 and \\u00e9\"", "\"\\u0001 and \xc3\xa9\""}));

TEST(JsonParse, KeepsIntegersAsIntegersAndOtherNumbersAsDoubles) {
  std::optional<Value> v = ParseJson("[3, 3.0, -4, 18446744073709551615]");
  ASSERT_TRUE(v);
  const Value::List& l = v->asList();
  EXPECT_TRUE(l[0].isInt());
  EXPECT_FALSE(l[1].isInt());
  // A false isInt() would fit other kinds too, so the stored alternative is checked as well.
  EXPECT_TRUE(std::holds_alternative<double>(l[1].storage()));
  EXPECT_EQ(l[2].asInt(), -4);
  EXPECT_FALSE(l[3].isInt());  // beyond int64: kept as a number
  EXPECT_DOUBLE_EQ(l[3].asDouble(), 18446744073709551615.0);
}

TEST(JsonParse, DuplicateKeysAreKeptInOrder) {
  std::optional<Value> v = ParseJson(R"({"a": 1, "b": 2, "a": 3})");
  ASSERT_TRUE(v);
  ASSERT_EQ(v->asObject().size(), 3u);
  // Index 2 is the second "a": an object is a list of pairs, and a later key does not replace an
  // earlier one.
  EXPECT_EQ(v->asObject()[2].first, "a");
}

TEST(JsonParse, BadTextGivesTheParsersMessage) {
  std::string error;
  EXPECT_FALSE(ParseJson("{\"a\": 1,\n}", &error));
  EXPECT_EQ(error, "line 2: syntax error while parsing object key - unexpected '}'; expected string literal");
  EXPECT_FALSE(ParseJson("", &error));
  EXPECT_FALSE(ParseJson("[1] [2]", &error));
  // The depth limit is met before the text runs out, so the message names nesting and not the
  // missing brackets.
  EXPECT_FALSE(ParseJson(std::string(1000, '['), &error));
  EXPECT_EQ(error, "line 1: nesting deeper than 256 levels");
}

TEST(JsonWrite, FloatsAndDoublesPrintInTheirShortestForm) {
  // Widened to double first, 0.1f would print as 0.10000000149011612, so floats need their own
  // shortest form.
  EXPECT_EQ(ToJson(Value(0.1f)), "0.1");
  EXPECT_EQ(ToJson(Value(2.5f)), "2.5");
  EXPECT_EQ(ToJson(Value(1.0f / 3.0f)), "0.33333334");
  EXPECT_EQ(ToJson(Value(0.1)), "0.1");
  EXPECT_EQ(ToJson(Value(100.0f)), "100");
  EXPECT_EQ(ToJson(Value(Value::List{Value(0.1f), Value(-0.5f)})), "[0.1,-0.5]");
  EXPECT_EQ(ToJson(Value(std::numeric_limits<double>::quiet_NaN())), "null");
  EXPECT_EQ(ToJson(Value(Value::Object{{"k", Value(0.3f)}})), "{\"k\":0.3}");
}

TEST(JsonWrite, InvalidUtf8IsReplacedNotThrown) {
  // The literal is split because "\xffb" would be read as one longer hex escape.
  std::string bad =
      "a\xff"
      "b";
  EXPECT_EQ(ToJson(Value(bad)),
            "\"a\xef\xbf\xbd"
            "b\"");
}

// --- Located parse -------------------------------------------------------------------------------

TEST(JsonDocument, RecordsTheLineOfEveryValueInDocumentOrder) {
  const char* text =
      "{\n"
      "  \"a\": 1,\n"
      "  \"b\": [\n"
      "    true,\n"
      "    {\"c\": \"x\"}\n"
      "  ],\n"
      "  \"d\": 2.5\n"
      "}\n";
  JsonDocument doc;
  JsonSyntaxError error;
  ASSERT_TRUE(ParseDocument(text, doc, error)) << error.message;
  // root, a, b, true, {c}, "x", d
  std::vector<uint32_t> lines, sizes;
  for (const ValueLine& l : doc.lines) {
    lines.push_back(l.line);
    sizes.push_back(l.size);
  }
  EXPECT_EQ(lines, (std::vector<uint32_t>{1, 2, 3, 4, 5, 5, 7}));
  // A size counts the value and everything below it, so index plus size is the next sibling: "b"
  // at index 2 has size 4, and "d" is at 6.
  EXPECT_EQ(sizes, (std::vector<uint32_t>{7, 1, 4, 1, 2, 1, 1}));
}

TEST(JsonDocument, ANumberEndingALineIsOnThatLine) {
  JsonDocument doc;
  JsonSyntaxError error;
  ASSERT_TRUE(ParseDocument("[1\n,\n2\r\n,3]", doc, error));
  ASSERT_EQ(doc.lines.size(), 4u);
  EXPECT_EQ(doc.lines[1].line, 1u);
  EXPECT_EQ(doc.lines[2].line, 3u);
  EXPECT_EQ(doc.lines[3].line, 4u);
}

struct SyntaxCase {
  const char* text;
  uint32_t line;
  const char* pointer;
  const char* message;
};

class JsonSyntaxTest : public testing::TestWithParam<SyntaxCase> {};

TEST_P(JsonSyntaxTest, SaysWhereTheTextBreaks) {
  JsonDocument doc;
  JsonSyntaxError error;
  ASSERT_FALSE(ParseDocument(GetParam().text, doc, error));
  EXPECT_EQ(error.line, GetParam().line);
  EXPECT_EQ(error.pointer, GetParam().pointer);
  EXPECT_EQ(error.message, GetParam().message);
  EXPECT_TRUE(doc.lines.empty());
}

// The pointer names the entry being read when the text breaks: after two entries that is index 2.
// A slash inside a key is written ~1.
INSTANTIATE_TEST_SUITE_P(
    Json, JsonSyntaxTest,
    testing::Values(
        SyntaxCase{"{\n  \"objects\": [\n    {\"name\": \"A\"}\n    {\"name\": \"B\"}\n  ]\n}", 4, "/objects/1",
                   "syntax error while parsing array - unexpected '{'; expected ']'"},
        SyntaxCase{"{\"a\": {\"b\": tru}}", 1, "/a/b",
                   "syntax error while parsing value - invalid literal; last read: '\"b\": tru}'"},
        SyntaxCase{"{\"a/b\": [1, 2,\n]}", 2, "/a~1b/2",
                   "syntax error while parsing value - unexpected ']'; expected '[', '{', or a literal"},
        SyntaxCase{"", 1, "",
                   "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"}));

// Nesting up to the limit reads; one level more is refused with its place, as is a NUL byte
// anywhere in the text.
TEST(JsonDocument, DeepNestingAndNulBytesAreRefused) {
  JsonDocument doc;
  JsonSyntaxError error;
  EXPECT_TRUE(ParseDocument(std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']'), doc, error));
  for (size_t depth : {kMaxJsonDepth + 1, size_t{1000}}) {
    ASSERT_FALSE(ParseDocument(std::string(depth, '[') + std::string(depth, ']'), doc, error)) << depth;
    EXPECT_EQ(error.message, fmt::format("nesting deeper than {} levels", kMaxJsonDepth)) << depth;
    EXPECT_EQ(error.pointer.size(), 2 * kMaxJsonDepth) << depth;  // "/0" for every open list
    // The successful parse above filled doc, so this also shows that a failed parse clears old
    // lines.
    EXPECT_TRUE(doc.lines.empty()) << depth;
  }
  // The explicit length 6 keeps the NUL and the bracket; a plain C string would end before them.
  EXPECT_FALSE(ParseDocument(std::string_view("[1,\n\0]", 6), doc, error));
  EXPECT_EQ(error.line, 2u);
  EXPECT_EQ(error.message, "a NUL byte, which JSON text never holds");
}

}  // namespace
}  // namespace rl
