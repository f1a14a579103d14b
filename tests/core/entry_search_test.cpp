#include "readers/entry_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include <fmt/format.h>

#include "common/charset.h"
#include "common/error.h"
#include "common/visible_text.h"
#include "readers/custom_mdict.h"
#include "readers/mdict.h"
#include "readers/mdict_pack.h"
#include "readers/mdx.h"
#include "test_support.h"

namespace lexiscribe {
namespace {

using test::TempDir;
using test::WriteFile;

TEST(VisibleText, ShowsWhatAReaderSees) {
  struct Case {
    const char* Markup;
    const char* Visible;
  };
  const Case cases[] = {
      {"w<b>or</b>d", "word"},                                      // inline tags split no word
      {"one<br>two<p>three</p><li>four</li>", "one two three four"},  // block tags part words
      {"<div>\r\n  a \t b\r\n</div>", "a b"},                        // white space runs, none at the ends
      {"Caf&eacute; &amp; &lt;b&gt; &#x4E00;&#19968; &Omega;", "Café & <b> 一一 Ω"},
      {"a&nbsp;b&#160;c", "a b c"},                                  // no-break spaces are spaces
      {"ex&shy;am\xE2\x80\x8Bple", "example"},                       // soft hyphen, zero-width space
      {"&unknown; &amp &#xZZ; & x", "&unknown; &amp &#xZZ; & x"},    // no reference: as written
      {"a < b <3 <-", "a < b <3 <-"},                                // "<" that starts no tag
      {"x<script>var a = '<b>';</script>y<STYLE>.c{}</STYLE>z", "xyz"},
      {"a<!-- <b>hidden</b> -->b", "ab"},
      {"<a href=\"x\" title='1>2'>link</a>", "link"},                // ">" inside a quoted value
      {"bad\xFF\xC3(", "bad\xEF\xBF\xBD\xEF\xBF\xBD("},             // bytes that are no UTF-8
      {"<span", ""},                                                 // a tag that never closes
  };
  TVisibleText text;
  for (const Case& c : cases) EXPECT_EQ(text.Of(c.Markup), c.Visible) << c.Markup;
  EXPECT_EQ(text.Of("<b>ÉCOLE</b> Straße ΟΔΟΣ", true), "école straße οδοσ");
}

// The fixture: entries in UTF-8, made into a source text and into .mdx files in three encodings.
struct Entry {
  std::string HeadWord;
  std::string Body;
};

const std::vector<Entry>& FixtureEntries() {
  static const std::vector<Entry> entries = {
      {"apple", "<div class=\"e\"><b>App</b>le pie &amp; <i>cream</i></div>"},
      {"split", "w<b>or</b>d<br>second&nbsp;line"},
      {"entity", "Caf&eacute; &#x4E00;&#19968; &lt;tag&gt;"},
      {"strasse", "<p>STRASSE</p><p>Straße and ÉCOLE</p><p>ΟΔΟΣ</p>"},
      {"cjk", "<span>中华人民共和国</span>"},
      {"hidden", "visible<script>var s = \"needle\";</script> text <!-- needle --><style>.needle{}</style>"},
      {"redirect", "@@@LINK=apple"},
      {"attribute", "<a href=\"entry://needle\" title='a>b'>anchor</a>"},
      {"spaces", "one   two\r\n\tthree"},
  };
  return entries;
}

std::string SourceText(const std::vector<Entry>& entries) {
  std::string text;
  for (const Entry& e : entries) text += e.HeadWord + "\r\n" + e.Body + "\r\n</>\r\n";
  return text;
}

struct Fixture {
  std::string Name;
  std::filesystem::path File;
};

// The fixture as a source text and as UTF-8, UTF-16 and GBK .mdx files.
std::vector<Fixture> MakeFixtures(const TempDir& dir) {
  const std::string text = SourceText(FixtureEntries());
  WriteFile(dir / "fixture.txt", "\xEF\xBB\xBF" + text);
  std::vector<Fixture> fixtures{{"source text", dir / "fixture.txt"}};
  for (const char* encoding : {"UTF-8", "UTF-16", "GBK"}) {
    MDictWriterOptions options;
    options.Encoding = encoding;
    options.RecordBlockSize = 100;  // a block for every entry or two: many units
    std::filesystem::path source = dir / "fixture.txt";
    if (std::string_view(encoding) == "GBK") {
      source = dir / "fixture-gbk.txt";
      WriteFile(source, FromUtf8(text, "GBK").value());
    }
    const std::filesystem::path target = dir / fmt::format("fixture-{}.mdx", encoding);
    PackSourceText(source, target, options);
    fixtures.push_back({encoding, target});
  }
  return fixtures;
}

struct Found {
  std::vector<std::string> HeadWords;  // UTF-8, in the order found
  std::vector<TEntryHit> Hits;
  TEntrySearchSummary Summary;
};

Found Search(const std::filesystem::path& file, std::string_view query, TEntrySearchOptions options = {}) {
  const auto reader = CreateReader(file);
  reader->Open(file);
  Found found;
  found.Summary = SearchEntries(*reader, query, options, [&](const TEntryHit& hit) {
    found.HeadWords.push_back(ToUtf8(hit.HeadWord, reader->GetEncoding()));
    found.Hits.push_back(hit);
  });
  return found;
}

TEST(EntrySearch, QueriesFindWhatAReaderSeesInEveryEncoding) {
  struct Case {
    const char* Query;
    TEntrySearchOptions Options;
    std::vector<std::string> HeadWords;  // sorted
  };
  const TEntrySearchOptions regex{.Regex = true};
  const TEntrySearchOptions raw{.Raw = true};
  const TEntrySearchOptions matchCase{.MatchCase = true};
  const std::vector<Case> cases = {
      {"apple", {}, {"apple"}},                      // "<b>App</b>le"; the redirect's text is not its own
      {"pie & cream", {}, {"apple"}},                // a reference decoded, tags between words
      {"word", {}, {"split"}},                       // markup inside a word
      {"d second line", {}, {"split"}},              // <br> and &nbsp; read as spaces
      {"café", {}, {"entity"}},
      {"一一 <TAG>", {}, {"entity"}},
      {"&amp;", {}, {}},                             // the reference is not what a reader sees...
      {"&amp;", raw, {"apple"}},                     // ...but it is what is stored
      {"école", {}, {"strasse"}},                    // non-ASCII letters fold
      {"école", matchCase, {}},
      {"ÉCOLE", matchCase, {"strasse"}},
      {"οδος", {}, {"strasse"}},                     // final sigma folds as sigma does
      {"STRASSE", {}, {"strasse"}},                  // simple folding: "ß" is no "ss"
      {"straße", {}, {"strasse"}},
      {"人民", {}, {"cjk"}},                         // no word boundaries in CJK text
      {"needle", {}, {}},                            // scripts, comments, styles, attributes are hidden
      {"needle", raw, {"attribute", "hidden"}},
      {"a>b", {}, {}},
      {"two  three", {}, {"spaces"}},                // white space in the query collapses too
      {"two three", raw, {}},
      {"LINK=apple", raw, {"redirect"}},
      {"<b>or</b>", raw, {"split"}},
      {"w.rd", regex, {"split"}},
      {"^APPLE pie", regex, {"apple"}},
      {"\\p{Han}{3}", regex, {"cjk"}},
      {"[é]", regex, {"entity", "strasse"}},         // a character class holds characters, any case
      {"^.{7}$", regex, {"cjk"}},                    // "." is a character, not a byte
      {"[\\x{4e00}-\\x{9fff}]+ <", regex, {"entity"}},
  };
  TempDir dir;
  for (const Fixture& fixture : MakeFixtures(dir)) {
    for (const Case& c : cases) {
      Found found = Search(fixture.File, c.Query, c.Options);
      std::vector<std::int64_t> rows;
      for (const TEntryHit& hit : found.Hits) rows.push_back(hit.Index);
      EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end())) << "hits in table order";
      std::sort(found.HeadWords.begin(), found.HeadWords.end());
      EXPECT_EQ(found.HeadWords, c.HeadWords) << fixture.Name << ": " << c.Query;
      EXPECT_EQ(found.Summary.Hits, static_cast<std::int64_t>(c.HeadWords.size()));
      EXPECT_EQ(found.Summary.EntriesSearched, static_cast<std::int64_t>(FixtureEntries().size()));
    }
  }
}

TEST(EntrySearch, SnippetShowsTheTextAroundTheFirstMatch) {
  TempDir dir;
  std::string body = "<p>";
  for (int i = 0; i < 30; ++i) body += fmt::format("word{} ", i);
  body += "<b>Target</b>\r\n and more <i>words</i> after it; target again</p>";
  WriteFile(dir / "long.txt", "long\r\n" + body + "\r\n</>\r\n");
  const Found found = Search(dir / "long.txt", "target", {.SnippetChars = 40});
  ASSERT_EQ(found.Hits.size(), 1u);
  const TEntryHit& hit = found.Hits[0];
  EXPECT_EQ(hit.Snippet, "...word28 word29 Target and more words...");  // cut between words
  EXPECT_EQ(hit.Snippet.substr(hit.SnippetMatch.Start, hit.SnippetMatch.End - hit.SnippetMatch.Start), "Target");

  // Raw text: line breaks and tabs shown as single spaces; the match stays exact.
  const Found raw = Search(dir / "long.txt", "</b>\r\n and", {.Raw = true, .SnippetChars = 20});
  ASSERT_EQ(raw.Hits.size(), 1u);
  const TEntryHit& rawHit = raw.Hits[0];
  EXPECT_EQ(rawHit.Snippet.substr(rawHit.SnippetMatch.Start, rawHit.SnippetMatch.End - rawHit.SnippetMatch.Start),
            "</b> and");
}

TEST(EntrySearch, RefusesBadQueriesAndResourceFiles) {
  TempDir dir;
  WriteFile(dir / "d.txt", "a\r\nb\r\n</>\r\n");
  const auto reader = CreateReader(dir / "d.txt");
  reader->Open(dir / "d.txt");
  const auto kindOf = [&](std::string_view query, TEntrySearchOptions options) {
    try {
      SearchEntries(*reader, query, options, [](const TEntryHit&) {});
    } catch (const Error& e) {
      return e.Kind();
    }
    return ErrorKind::Io;  // not thrown
  };
  EXPECT_EQ(kindOf("", {}), ErrorKind::Usage);
  EXPECT_EQ(kindOf("a\xFF", {}), ErrorKind::Usage);
  EXPECT_EQ(kindOf("(", {.Regex = true}), ErrorKind::Regex);

  std::filesystem::create_directories(dir / "res");
  WriteFile(dir / "res" / "a.css", "b{}");
  MDictWriterOptions resourceOptions;
  resourceOptions.Kind = MDictKind::Mdd;
  PackResourceFolder(dir / "res", dir / "r.mdd", resourceOptions);
  const auto resources = CreateReader(dir / "r.mdd");
  resources->Open(dir / "r.mdd");
  try {
    SearchEntries(*resources, "b", {}, [](const TEntryHit&) {});
    FAIL() << "a resource file was searched";
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Usage);
    EXPECT_NE(std::string(e.what()).find("r.mdd"), std::string::npos) << e.what();
  }
}

// A dictionary of Count entries in small blocks: "entry N" holds "common" and, every tenth, "rare".
std::filesystem::path ManyEntries(const TempDir& dir, int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += fmt::format("w{:06}\r\n<p>entry {} common{}</p>\r\n</>\r\n", i, i, i % 10 == 0 ? " rare" : "");
  WriteFile(dir / "many.txt", text);
  MDictWriterOptions options;
  options.RecordBlockSize = 2048;
  PackSourceText(dir / "many.txt", dir / "many.mdx", options);
  return dir / "many.mdx";
}

TEST(EntrySearch, MaxHitsAndThreadsKeepFileOrder) {
  TempDir dir;
  const std::filesystem::path file = ManyEntries(dir, 5000);
  for (const unsigned threads : {1u, 2u, 7u}) {
    const Found all = Search(file, "rare", {.Threads = threads});
    ASSERT_EQ(all.Hits.size(), 500u) << threads;
    for (std::size_t i = 0; i < all.Hits.size(); ++i) EXPECT_EQ(all.Hits[i].Index, static_cast<std::int64_t>(i * 10));
    EXPECT_EQ(all.Summary.EntriesSearched, 5000);
  }
  const Found first = Search(file, "rare", {.MaxHits = 3});
  ASSERT_EQ(first.Hits.size(), 3u);
  EXPECT_EQ(first.Hits.back().Index, 20);
  EXPECT_EQ(first.Summary.EntriesSearched, 21);
}

TEST(EntrySearch, StopRequestCancelsAtOnce) {
  TempDir dir;
  const std::filesystem::path file = ManyEntries(dir, 20000);
  TMdx dict(file);

  // Asked to stop before it starts.
  std::stop_source before;
  before.request_stop();
  EXPECT_THROW(SearchEntries(dict, "common", {}, [](const TEntryHit&) {}, before.get_token()), Error);

  // Asked to stop by the receiver of the first hit: no hit after it comes through.
  std::stop_source stop;
  int hits = 0;
  try {
    SearchEntries(dict, "common", {.Threads = 2}, [&](const TEntryHit&) {
      ++hits;
      stop.request_stop();
    }, stop.get_token());
    FAIL() << "not cancelled";
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Cancelled);
  }
  // The hits of the unit at hand are handed over; no later unit's.
  EXPECT_GE(hits, 1);
  EXPECT_LT(hits, 100);

  // Asked to stop from another thread while it runs (a window's Cancel).
  std::stop_source other;
  std::atomic<int> seen = 0;
  std::jthread canceller([&] {
    while (seen.load() == 0) std::this_thread::yield();
    other.request_stop();
  });
  EXPECT_THROW(SearchEntries(dict, "common", {}, [&](const TEntryHit&) { ++seen; }, other.get_token()), Error);
  EXPECT_LT(seen.load(), 20000);
}

TEST(EntrySearch, DamagedBlockIsNamedAfterTheHitsBeforeIt) {
  TempDir dir;
  const std::filesystem::path file = ManyEntries(dir, 2000);
  std::size_t damaged = 0;
  std::int64_t firstRowOfDamaged = 0;
  {
    TMdx dict(file);
    ASSERT_GT(dict.RecordBlockCount(), 10u);
    damaged = dict.RecordBlockCount() / 2;
    std::uint64_t pos = static_cast<std::uint64_t>(dict.RecordDataPos);
    for (std::size_t b = 0; b < damaged; ++b) pos += dict.RecordBlocks[b].CompressedSize;
    // Garbles the compressed data after the block's type and checksum.
    std::string bytes = test::ReadFile(file);
    for (std::size_t k = 8; k < 40; ++k) bytes[pos + k] = static_cast<char>(bytes[pos + k] ^ 0x5A);
    WriteFile(file, bytes);
    const std::uint64_t start = dict.RecordBlockOffsets()[damaged];
    while (static_cast<std::uint64_t>(dict.HeadWords.GetPos(firstRowOfDamaged).Offset) < start) ++firstRowOfDamaged;
  }
  TMdx dict(file);
  std::vector<std::int64_t> rows;
  try {
    SearchEntries(dict, "common", {}, [&](const TEntryHit& hit) { rows.push_back(hit.Index); });
    FAIL() << "the damage went unnoticed";
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Format);
    EXPECT_NE(std::string(e.what()).find(fmt::format("record block {}", damaged)), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("many.mdx"), std::string::npos) << e.what();
  }
  // Every entry before the damaged block was handed over, none after it.
  ASSERT_EQ(static_cast<std::int64_t>(rows.size()), firstRowOfDamaged);
  EXPECT_EQ(rows.back(), firstRowOfDamaged - 1);
}

}  // namespace
}  // namespace lexiscribe
