#include "common/regex.h"

#include <gtest/gtest.h>

#include "common/error.h"

namespace lexiscribe {
namespace {

TEST(Regex, MatchesBytesWithoutUtfMode) {
  const Regex any("\\xE9.", false);
  // Invalid UTF-8 is a valid subject.
  const auto match = any.Find("ab\xE9\xFFz");
  ASSERT_TRUE(match);
  EXPECT_EQ(match->Start, 2u);
  EXPECT_EQ(match->End, 4u);
  EXPECT_FALSE(any.Find(""));
  // One "." is one byte, not one character.
  EXPECT_EQ(Regex("^.$", false).Find("\xC3\xA9"), std::nullopt);
}

TEST(Regex, CaselessFoldsAsciiLetters) {
  EXPECT_TRUE(Regex("GO", true).Find("to go"));
  EXPECT_FALSE(Regex("GO", false).Find("to go"));
}

TEST(Regex, ReplaceFirstOnlyWithGroupReferences) {
  const Regex pattern("(o+)", false);
  EXPECT_EQ(pattern.ReplaceFirst("foo boo", "<$1>"), "f<oo> boo");
  EXPECT_EQ(pattern.ReplaceFirst("foo", "plain text"), "fplain text");
  EXPECT_EQ(pattern.ReplaceFirst("xyz", "q"), std::nullopt);
  const std::string longer(5000, 'a');
  EXPECT_EQ(Regex("o", false).ReplaceFirst("o", longer), longer);
  EXPECT_THROW(pattern.ReplaceFirst("foo", "$9"), Error);
}

TEST(Regex, CompileErrorCarriesPcreMessageAndOffset) {
  try {
    Regex("ab(c", false);
    FAIL() << "compiled";
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Regex);
    EXPECT_EQ(e.Message(),
              "There might be errors in your regular expression. Pattern \"ab(c\": missing closing parenthesis at "
              "offset 4");
  }
}

}  // namespace
}  // namespace lexiscribe
