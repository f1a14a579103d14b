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

// Errors say what went wrong: a pattern that backtracks past the match limit is no syntax error
// (once it read "There might be errors in your regular expression"), and a pattern is quoted to
// at most 200 bytes with its control bytes escaped.
TEST(Regex, MatchLimitAndLongPatternsAreReportedAsSuch) {
  try {
    Regex("(a+)+$", false).Find(std::string(40, 'a') + "b");
    FAIL() << "matched";
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Regex);
    EXPECT_EQ(e.Message().find(kRegexErrorText), std::string::npos) << e.Message();
    EXPECT_TRUE(e.Message().starts_with("the pattern \"(a+)+$\" hit the match limit")) << e.Message();
  }
  const std::string pattern = "(\n\x01" + std::string(300, 'x');
  try {
    Regex{pattern, false};
    FAIL() << "compiled";
  } catch (const Error& e) {
    const std::string quoted = "\"(\\n\\x01" + std::string(197, 'x') + "\"...";
    EXPECT_NE(e.Message().find("Pattern " + quoted + ": missing closing parenthesis"), std::string::npos)
        << e.Message();
    EXPECT_EQ(e.Message().find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace lexiscribe
