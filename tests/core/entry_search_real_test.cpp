// The search over real dictionaries against a plain scan of their exported source text: one thread,
// no record blocks, the text split at its end lines and converted entry by entry.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "common/charset.h"
#include "common/error.h"
#include "readers/custom_mdict.h"
#include "readers/entry_search.h"
#include "test_support.h"

namespace lexiscribe {
namespace {

struct ScannedHit {
  std::string HeadWord;  // UTF-8
  std::string Snippet;
  friend bool operator==(const ScannedHit&, const ScannedHit&) = default;
};

std::ostream& operator<<(std::ostream& out, const ScannedHit& hit) { return out << hit.HeadWord << "\t" << hit.Snippet; }

// The entries of an export: a headword line, the text, "</>" on a line of its own (the text ends
// with CR LF or LF before it, or is empty).
std::vector<std::pair<std::string, std::string>> ParseExport(std::string text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  std::vector<std::pair<std::string, std::string>> entries;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t headEnd = text.find("\r\n", at);
    if (headEnd == std::string::npos) break;
    const std::size_t bodyStart = headEnd + 2;
    const std::size_t end = text.find("\n</>\r\n", headEnd + 1);
    if (end == std::string::npos) break;
    entries.emplace_back(text.substr(at, headEnd - at),
                         end >= bodyStart ? text.substr(bodyStart, end - bodyStart) : std::string());
    at = end + 6;
  }
  return entries;
}

std::vector<ScannedHit> ScanExport(const std::filesystem::path& exported, const std::string& encoding,
                                   std::string_view query, const TEntrySearchOptions& options) {
  const TEntryMatcher matcher(query, options);
  TEntryMatcher::TScratch scratch;
  std::vector<ScannedHit> hits;
  for (const auto& [head, body] : ParseExport(test::ReadFile(exported))) {
    const std::string text = ToUtf8(body, encoding);
    if (const auto found = matcher.FindFirst(text, scratch)) {
      TTextMatch match = found->Match;
      hits.push_back({ToUtf8(head, encoding), MakeSnippet(found->Subject, match, options.SnippetChars)});
    }
  }
  return hits;
}

TEST(EntrySearchReal, HitsEqualAScanOfTheExport) {
  REQUIRE_REAL_DATA();
  struct Query {
    const char* Text;
    TEntrySearchOptions Options;
  };
  const Query queries[] = {
      {"e", {}},
      {"the", {}},
      {"A", {.MatchCase = true}},
      {"\\p{Han}{2}", {.Regex = true}},
      {"[0-9]+\\s*\\w", {.Regex = true}},
      {"<", {.Raw = true}},
  };
  test::TempDir dir;
  int searched = 0;
  for (const auto& item : std::filesystem::directory_iterator(test::RealDataDir())) {
    if (item.path().extension() != ".mdx") continue;
    const auto reader = CreateReader(item.path());
    try {
      reader->Open(item.path());
    } catch (const Error& e) {
      if (e.Kind() == ErrorKind::Locked) continue;  // needs its owner's code
      throw;
    }
    const std::filesystem::path exported = dir / (item.path().stem().string() + ".txt");
    std::string notFound;
    reader->Export(exported, nullptr, notFound, false);
    const std::string encoding = reader->GetEncoding();
    for (const Query& query : queries) {
      std::vector<ScannedHit> hits;
      SearchEntries(*reader, query.Text, query.Options, [&](const TEntryHit& hit) {
        hits.push_back({ToUtf8(hit.HeadWord, encoding), hit.Snippet});
      });
      const std::vector<ScannedHit> expected = ScanExport(exported, encoding, query.Text, query.Options);
      if (query.Options.Raw) {
        // The export ends every text with a line break; the scan's raw snippets may differ there.
        ASSERT_EQ(hits.size(), expected.size()) << item.path() << ": " << query.Text;
        for (std::size_t i = 0; i < hits.size(); ++i) EXPECT_EQ(hits[i].HeadWord, expected[i].HeadWord);
      } else {
        EXPECT_EQ(hits, expected) << item.path() << ": " << query.Text;
      }
    }
    ++searched;
  }
  EXPECT_GT(searched, 10);
}

}  // namespace
}  // namespace lexiscribe
