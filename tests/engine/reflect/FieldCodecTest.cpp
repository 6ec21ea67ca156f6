/*
 * Checks the short text Describe gives for a JSON value: its type name, then the start of its
 * compact form. Ordinary samples are compared with a reference that renders the value whole; a
 * very deep array and a string of two-byte letters have checks of their own.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/reflect/FieldCodec.hpp"

namespace {

using engine::detail::Describe;
using nlohmann::json;

// The whole compact text, cut to its first 37 characters and "..." past 40.
std::string Expected(const json& value) {
  std::string text = value.dump();
  // Text of 40 characters stays whole; 41 becomes 37 plus three dots, 40 again.
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return std::string(value.type_name()) + " " + text;
}

TEST(DescribeTest, ShowsTheKindAndTheStartOfTheText) {
  json many = json::array();
  for (int i = 0; i < 1000; ++i)
    many.push_back({{"at", i}, {"label", "item"}});
  const json samples[] = {5,
                          -2.5,
                          true,
                          nullptr,
                          "abc",
                          std::string(100, 'x'),
                          "line\nbreak \"quoted\"",
                          json::array({1, 2, 3}),
                          json::array(),
                          json::object(),
                          {{"a", 1}, {"b", {1, 2}}},
                          {{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 1}},
                          many};
  for (const json& sample : samples)
    EXPECT_EQ(Describe(sample), Expected(sample));
}

TEST(DescribeTest, NeverRendersAHugeOrDeepValueWhole) {
  const size_t levels = 100000;
  const json deep = json::parse(std::string(levels, '[') + std::string(levels, ']'));
  // Expected is not used here: dump() recurses once per level and could run out of stack.
  EXPECT_EQ(Describe(deep), "array " + std::string(37, '[') + "...");

  std::string accents = "a";  // so that the 37th character falls inside an é
  for (int i = 0; i < 30; ++i)
    accents += "\xC3\xA9";  // é, two bytes each
  // The opening quote and the a take bytes 1 and 2, so the 18th é covers bytes 37 and 38; a plain
  // cut after 37 would split it.
  const std::string shown = Describe(accents);
  EXPECT_EQ(shown.rfind("string \"a\xC3\xA9", 0), 0u) << shown;
  // dump() throws on invalid UTF-8, so half a letter would fail here.
  EXPECT_NO_THROW(static_cast<void>(json(shown).dump())) << "cut between characters, never inside one";
}

}  // namespace
