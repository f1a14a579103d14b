// The UTF-8 check that pack and the combine use to refuse texts of another encoding.

#include <string>

#include <gtest/gtest.h>

#include "common/utf8_check.h"

namespace lexiscribe {
namespace {

TEST(Utf8Check, RefusesWhatIsNotUtf8WhereverThePiecesAreCut) {
  struct Case {
    const char* name;
    std::string text;
    bool utf8;
  };
  const Case cases[] = {
      {"ASCII", "plain text, long enough for the eight-byte steps", true},
      {"two, three and four bytes", "\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80", true},
      {"GBK", "\xC6\xBB\xB9\xFB", false},
      {"a lone continuation byte", "a\x80z", false},
      {"an overlong slash", "\xC0\xAF", false},
      {"an overlong three-byte form", "\xE0\x80\xAF", false},
      {"a surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"cut short at the end", "ok \xE4\xB8", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every split point from 0 to the full size is tried, empty pieces included. A sequence cut
    // between two Feed calls must therefore be carried over, and Complete must refuse one still
    // unfinished at the end.
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
      Utf8Check check;
      check.Feed(std::string_view(c.text).substr(0, cut));
      check.Feed(std::string_view(c.text).substr(cut));
      EXPECT_EQ(check.Complete(), c.utf8) << "cut at " << cut;
    }
    // The one-shot IsUtf8 must agree with the streamed result.
    EXPECT_EQ(IsUtf8(c.text), c.utf8);
  }
}

}  // namespace
}  // namespace lexiscribe
