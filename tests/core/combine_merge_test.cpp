/*
 * Exercises MergeFiles and StartCombine on small source texts written into a temporary folder. The
 * tests cover merge order (letter case, number trails, file numbers, ';' and '''), line-break and
 * byte-order-mark handling, reference-list filtering, progress messages, cancellation, missing
 * inputs, and MDX sources built with MDictWriter. The CombineMerge fixture owns the folder and a
 * TCombineContext whose Settings tests change between calls, so each later Merge sees whatever the
 * earlier lines set. ScratchFolder redirects TMPDIR so a test can check that no scratch file
 * survives a run. One test checks that StartCombine's direct uniting gives the same bytes and
 * counts as MergeFiles followed by UniteHeadwords.
 */
#include "combining/merge_files.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "combine_test_helpers.h"
#include "combining/detail/merge_plan.h"
#include "combining/start_combine.h"
#include "common/error.h"
#include "readers/mdict_writer.h"

namespace lexiscribe {
namespace {

using test::Entry;
using test::RecordingProgress;

// Points $TMPDIR at a fresh folder for the length of a test, so that leftover scratch files show.
class ScratchFolder {
 public:
  // Saves any previous TMPDIR before pointing it at the fresh folder, so the destructor can put it
  // back.
  ScratchFolder() {
    const char* old = std::getenv("TMPDIR");
    if (old) m_old = old;
    // Presence is kept apart from the value: a TMPDIR that existed but was empty must be restored,
    // not unset.
    m_had = old != nullptr;
    setenv("TMPDIR", m_dir.Path().c_str(), 1);
  }
  ~ScratchFolder() {
    if (m_had)
      setenv("TMPDIR", m_old.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  // Only files created under the redirected TMPDIR can show up here.
  bool Empty() const { return std::filesystem::is_empty(m_dir.Path()); }

 private:
  test::TempDir m_dir;
  std::string m_old;
  bool m_had = false;
};

class CombineMerge : public ::testing::Test {
 protected:
  // Writes a source into the fixture folder and returns its path, for use with Merge or
  // StartCombine.
  std::filesystem::path Source(const std::string& name, std::string_view text) {
    const auto path = m_dir / name;
    test::WriteFile(path, text);
    return path;
  }
  // Each call overwrites merged.txt and returns its bytes. An empty host path names no host.
  std::string Merge(std::vector<std::filesystem::path> files, const std::filesystem::path& host = {}) {
    std::vector<TCombineSource> sources;
    for (auto& file : files) sources.push_back({file});
    MergeFiles(m_context, m_dir / "merged.txt", sources, host);
    return test::ReadFile(m_dir / "merged.txt");
  }
  test::TempDir m_dir;
  TCombineContext m_context;
};

TEST_F(CombineMerge, TwoSourcesWithTheSameHeadwordInBothModes) {
  const auto host = Source("host.txt", Entry("go", "H") + Entry("run", "R"));
  const auto guest = Source("guest.txt", Entry("apple", "A") + Entry("go", "G") + Entry("zoo", "Z"));
  // All-together mode keeps both "go" entries, the host's first because it is the earlier file.
  EXPECT_EQ(Merge({host, guest}),
            Entry("apple", "A") + Entry("go", "H") + Entry("go", "G") + Entry("run", "R") + Entry("zoo", "Z"));

  // Host-supplement: the guest's "go" is dropped; what the host lacks stays, also before its first entry.
  m_context.Settings.AllTogether = false;
  // The same expected text for both calls: naming the host puts it first even when it is listed
  // second.
  const std::string expected = Entry("apple", "A") + Entry("go", "H") + Entry("run", "R") + Entry("zoo", "Z");
  EXPECT_EQ(Merge({host, guest}), expected);
  // The host named explicitly moves to the front.
  EXPECT_EQ(Merge({guest, host}, host), expected);

  // The whole run: one united "go" when all are together.
  m_context.Settings.AllTogether = true;
  // The job holds the output path, the sources and a third, empty member. There are five input
  // entries and one repeated headword, so four headwords are united.
  const TUniteCounts counts = StartCombine(m_context, {m_dir / "out.txt", {{host}, {guest}}, {}});
  EXPECT_EQ(counts.InputHeadwords, 5);
  EXPECT_EQ(counts.UnitedHeadwords, 4);
  // The united "go" keeps the host's body before the guest's, each with the default <br> appended.
  EXPECT_NE(test::ReadFile(m_dir / "out.txt").find("go\r\nH<br>\r\nG<br>\r\n</>\r\n"), std::string::npos);
}

TEST_F(CombineMerge, CaseSensitivityDecidesTheOrder) {
  const auto a = Source("a.txt", Entry("go", "a1") + Entry("Go", "a2"));
  const auto b = Source("b.txt", Entry("Go", "b1") + Entry("go", "b2"));
  // Case-sensitive order puts "Go" before "go" because 'G' is below 'g'. Equal headwords then
  // follow file order, then position.
  EXPECT_EQ(Merge({a, b}), Entry("Go", "a2") + Entry("Go", "b1") + Entry("go", "a1") + Entry("go", "b2"));
  m_context.Settings.CaseSensitive = false;
  // Without case all four tie on the headword, so order falls back to file and start offset: a's
  // two entries, then b's two.
  EXPECT_EQ(Merge({a, b}), Entry("go", "a1") + Entry("Go", "a2") + Entry("Go", "b1") + Entry("go", "b2"));
}

TEST_F(CombineMerge, NumberTrailsAreCutFromTheKeys) {
  const auto a = Source("a.txt", Entry("go 2", "a") + Entry("goal", "g"));
  const auto b = Source("b.txt", Entry("go 1", "b") + Entry("go", "c"));
  // Without the cut "go" sorts before "go 1" before "go 2" before "goal".
  EXPECT_EQ(Merge({a, b}), Entry("go", "c") + Entry("go 1", "b") + Entry("go 2", "a") + Entry("goal", "g"));
  // RemoveNumber cuts the trailing space and digits, so "go 2", "go 1" and "go" all share the key
  // "go". They then sort by file and offset: a's "go 2", then b's "go 1" and "go".
  m_context.Settings.RemoveNumber = true;
  EXPECT_EQ(Merge({a, b}), Entry("go 2", "a") + Entry("go 1", "b") + Entry("go", "c") + Entry("goal", "g"));
}

TEST_F(CombineMerge, ElevenSourcesOrderEqualHeadwordsByFileNumberAsText) {
  std::vector<std::filesystem::path> files;
  for (int i = 0; i < 11; ++i) files.push_back(Source(std::to_string(i) + ".txt", Entry("go", std::to_string(i))));
  std::string expected;
  // File numbers compare as text in the key, so file 10 sorts between 0 and 1.
  for (const int i : {0, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9}) expected += Entry("go", std::to_string(i));
  EXPECT_EQ(Merge(files), expected);
}

TEST_F(CombineMerge, SemicolonAndApostropheSortAsIfAbsentAndGraveButAreWrittenAsTheyWere) {
  const auto a = Source("a.txt", Entry("a;c", "1") + Entry("ab", "2"));
  const auto b = Source("b.txt", Entry("a'b", "3") + Entry("a;b", "4"));
  // Keys become a`b, ab, ab and ac. '`' (0x60) is below 'b', so "a'b" comes first. The two "ab"
  // keys tie and fall back to file order, putting a.txt's "ab" before b.txt's "a;b".
  EXPECT_EQ(Merge({a, b}), Entry("a'b", "3") + Entry("ab", "2") + Entry("a;b", "4") + Entry("a;c", "1"));
}

TEST_F(CombineMerge, LastEndLineWithoutLineBreakGetsOne) {
  // The last end line has no line break, and the merge gives it CRLF. b's LF-only lines are copied
  // unchanged.
  const auto a = Source("a.txt", "zz\r\nZ\r\n</>");
  const auto b = Source("b.txt", "aa\nA\n</>\n");  // LF-only lines are copied as they are
  EXPECT_EQ(Merge({a, b}), "aa\nA\n</>\n" + Entry("zz", "Z"));
}

TEST_F(CombineMerge, BlankLinesBelongToTheNextEntryAndTrailingLinesAreDropped) {
  // The blank line before "a" travels with that entry to the top. "left over" follows the last end
  // line, belongs to no entry and is dropped.
  const auto a = Source("a.txt", Entry("b", "B") + "\r\n" + Entry("a", "A") + "left over\r\n");
  const auto b = Source("b.txt", Entry("c", "C"));
  EXPECT_EQ(Merge({a, b}), "\r\n" + Entry("a", "A") + Entry("b", "B") + Entry("c", "C"));
}

TEST_F(CombineMerge, Utf8MarkIsKeptWhenEverySourceHasIt) {
  // The mark is written once at the start only when every source has it. With c lacking it, a's
  // mark is dropped rather than carried into a headword.
  const std::string mark = "\xEF\xBB\xBF";
  const auto a = Source("a.txt", mark + Entry("b", "B"));
  const auto b = Source("b.txt", mark + Entry("a", "A"));
  const auto c = Source("c.txt", Entry("c", "C"));
  EXPECT_EQ(Merge({a, b}), mark + Entry("a", "A") + Entry("b", "B"));
  EXPECT_EQ(Merge({a, c}), Entry("b", "B") + Entry("c", "C"));
  // A single source keeps its mark through the sort.
  EXPECT_EQ(Merge({a}), mark + Entry("b", "B"));
}

TEST_F(CombineMerge, SingleSourceIsTrimmedAndSorted) {
  // Headword and body lines lose surrounding spaces. Blank lines inside an entry and between
  // entries are dropped.
  const auto a = Source("a.txt", " zz \r\n  Z  \r\n\r\n</>\r\n\r\n a;b\r\nx\r\n</>\r\ngo 1\r\n1\r\n</>\r\ngo\r\n0\r\n</>\r\n");
  // ";" ends the key's headword here, so "go 1" sorts before "go".
  EXPECT_EQ(Merge({a}), Entry("a;b", "x") + Entry("go 1", "1") + Entry("go", "0") + Entry("zz", "Z"));
  // An empty single source gives empty output rather than an error.
  EXPECT_EQ(Merge({Source("empty.txt", "")}), "");
}

TEST_F(CombineMerge, ReportsTheStepsOfTheMerge) {
  RecordingProgress progress;
  // Attaching makes the context report its labels and memo lines to the recorder.
  progress.Attach(m_context);
  const auto a = Source("a.txt", Entry("a", "A"));
  const auto b = Source("b.txt", Entry("b", "B"));
  Merge({a, b});
  EXPECT_EQ(progress.Labels, (std::vector<std::string>{"Beginning combining processes...", "Doing " + a.string() + "...",
                                                        "Doing " + b.string() + "..."}));
  // Memo[1] is not checked. Memo[2] is matched by prefix only, because it carries a measured time.
  ASSERT_EQ(progress.Memo.size(), 4u);
  EXPECT_EQ(progress.Memo[0], "Beginning combining processes...");
  EXPECT_TRUE(progress.Memo[2].starts_with("Time used: ")) << progress.Memo[2];
  EXPECT_EQ(progress.Memo[3], "Combine finshed.");

  // A single source takes the sorting path, reported as two numbered steps instead of one line per
  // file.
  progress = {};
  Merge({a});
  EXPECT_EQ(progress.Labels, (std::vector<std::string>{"Beginning combining processes...", "(1/2) Sorting ...",
                                                        "(2/2) Sorting ..."}));
}

// Every cancelled run must throw Cancelled naming the output, leave out.txt as "previous" and
// leave no scratch file. The first run that finishes ends the loop, and out.txt is reset for the
// next pass.
TEST_F(CombineMerge, CancelRemovesScratchFilesAndKeepsThePreviousOutput) {
  ScratchFolder scratch;
  const auto a = Source("a.txt", Entry("a", "A") + Entry("c", "C"));
  const auto b = Source("b.txt", Entry("b", "B"));
  test::WriteFile(m_dir / "out.txt", "previous");
  RecordingProgress progress;
  progress.Attach(m_context);
  // Cancel at the first, second, ... question until a run is quick enough to finish first.
  for (const bool single : {false, true}) {
    int cancelled = 0;
    for (int after = 0; after < 100; ++after) {
      progress = {};
      // The recorder cancels at question number "after", so each round moves the cancel point one
      // question later.
      progress.CancelAfter = after;
      TCombineJob job{m_dir / "out.txt", {{a}}, {}};
      if (!single) job.Sources.push_back({b});
      try {
        StartCombine(m_context, job);
      } catch (const Error& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::Cancelled);
        EXPECT_EQ(e.File(), m_dir / "out.txt");
        EXPECT_EQ(test::ReadFile(m_dir / "out.txt"), "previous");
        EXPECT_TRUE(scratch.Empty()) << "after " << after;
        ++cancelled;
        continue;
      }
      EXPECT_TRUE(scratch.Empty());
      EXPECT_NE(test::ReadFile(m_dir / "out.txt"), "previous");
      test::WriteFile(m_dir / "out.txt", "previous");
      break;
    }
    // At least three cancel points must come before completion, on both the two-source and the
    // single-source paths.
    EXPECT_GE(cancelled, 3) << (single ? "single" : "two sources");
  }
  // Only a.txt, b.txt and out.txt remain, so no extra output file was left in the fixture folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Path()), {}), 3);
}

TEST_F(CombineMerge, MissingSourceIsAnErrorAndLeavesNoScratchFiles) {
  ScratchFolder scratch;
  const auto a = Source("a.txt", Entry("a", "A"));
  // A missing second source throws before out.txt is created.
  EXPECT_THROW(StartCombine(m_context, {m_dir / "out.txt", {{a}, {m_dir / "missing.txt"}}, {}}), Error);
  EXPECT_FALSE(std::filesystem::exists(m_dir / "out.txt"));
  EXPECT_TRUE(scratch.Empty());
  // A job with no sources is refused, and so is one whose output path is blank.
  EXPECT_THROW(StartCombine(m_context, {m_dir / "out.txt", {}, {}}), Error);
  EXPECT_THROW(StartCombine(m_context, {"  ", {{a}}, {}}), Error);
}

TEST_F(CombineMerge, ReferenceListFiltersEverySourceASingleOneToo) {
  const auto a = Source("a.txt", Entry("apple", "A") + Entry("Go", "G") + Entry("zoo", "Z"));
  const auto b = Source("b.txt", Entry("go", "g") + Entry("run", "R"));
  test::WriteFile(m_dir / "list.txt", "\xEF\xBB\xBFgo\r\nzoo\r\n");
  m_context.Settings.UseReferenceList = true;
  m_context.Settings.ReferenceListFile = (m_dir / "list.txt").string();
  // The list entry "go" keeps "Go" even though sorting is case-sensitive by default, so list
  // matching ignores case here.
  EXPECT_EQ(Merge({a, b}), Entry("Go", "G") + Entry("go", "g") + Entry("zoo", "Z"));
  EXPECT_EQ(Merge({a}), Entry("Go", "G") + Entry("zoo", "Z"));
  // With IncludeListed off the filter is inverted: only unlisted headwords remain.
  m_context.Settings.IncludeListed = false;
  EXPECT_EQ(Merge({a, b}), Entry("apple", "A") + Entry("run", "R"));
  EXPECT_EQ(Merge({a}), Entry("apple", "A"));
}

// Records without a final line break (as some writers store them) once lost their entries: "</>"
// followed the text on the same line and the merge found no end line.
TEST_F(CombineMerge, MdxSourcesKeepEveryEntryAndLeaveNoScratchFiles) {
  ScratchFolder scratch;
  MDictWriterOptions options;
  options.StyleSheet = "1\n<b>\n</b>";
  MDictWriter writer(options);
  MemoryRecords records;
  // This record already ends in CRLF, while "walk"'s record has none. Both must come out as whole
  // entries.
  writer.Add("go", records.Add("<i>mdx</i>\r\n"));
  writer.Add("walk", records.Add("w"));
  writer.Write(m_dir / "a.mdx", records.Reader());
  const auto text = Source("b.txt", "\xEF\xBB\xBF" + Entry("go", "<i>txt</i>"));
  // The MDX source is read as text with a byte-order mark, so merged with a marked text the mark
  // stays at the start.
  EXPECT_EQ(Merge({m_dir / "a.mdx", text}), "\xEF\xBB\xBF" + Entry("go", "<i>mdx</i>") + Entry("go", "<i>txt</i>") +
                                                Entry("walk", "w"));
  EXPECT_EQ(Merge({m_dir / "a.mdx"}), "\xEF\xBB\xBF" + Entry("go", "<i>mdx</i>") + Entry("walk", "w"));
  EXPECT_TRUE(scratch.Empty());
}

// StartCombine unites the merged text straight from the inputs; it must equal uniting the text
// MergeFiles writes.
TEST_F(CombineMerge, CombineEqualsUnitingTheWrittenMergedText) {
  const std::string mark = "\xEF\xBB\xBF";
  // The sets cover unsorted sources, a last entry without a line break, marks on both sources,
  // mark-only and empty sources, and CR-only or LF-only lines.
  const std::vector<std::vector<std::string>> sets = {
      // (Blank lines between entries, a line after the last one and a blank first line are refused
      // before the run, as every reader of source text refuses them.)
      {Entry("b", "B") + Entry("a", "A"), Entry("a", " x ") + "go\r\ny\r\n</>"},
      {mark + Entry("go", "1"), mark + Entry("Go", "2") + Entry("go 1", "3")},
      {mark, mark},
      {"", Entry("x", "y")},
      {"a\nA\r\n</>\r", "b\rB\n</>\n", Entry("a", "C")},
  };
  for (std::size_t n = 0; n < sets.size(); ++n) {
    // Variant 0 is case-sensitive and all together; 1 ignores case and removes number trails; 2 is
    // case-sensitive host-supplement.
    for (int variant = 0; variant < 3; ++variant) {
      // Resetting Settings every round keeps an earlier variant's choices from leaking into the
      // next one.
      m_context.Settings = {};
      m_context.Settings.CaseSensitive = variant != 1;
      m_context.Settings.RemoveNumber = variant == 1;
      m_context.Settings.AllTogether = variant != 2;
      m_context.Settings.Jumpers = true;
      TCombineJob job{m_dir / "combined.txt", {}, {}};
      for (std::size_t i = 0; i < sets[n].size(); ++i)
        job.Sources.push_back({Source("s" + std::to_string(i) + ".txt", sets[n][i])});
      // A source without any end line is no dictionary: the run refuses it before any work.
      if (std::any_of(sets[n].begin(), sets[n].end(), [](const std::string& s) { return s.find("</>") == std::string::npos; })) {
        EXPECT_THROW(StartCombine(m_context, job), Error) << n << "/" << variant;
        continue;
      }
      const TUniteCounts counts = StartCombine(m_context, job);
      // The reference result: merge to merged.txt, then unite that file. The output bytes and both
      // counts must match StartCombine.
      MergeFiles(m_context, m_dir / "merged.txt", job.Sources);
      const TUniteCounts expected = UniteHeadwords(m_context, m_dir / "united.txt", m_dir / "merged.txt");
      EXPECT_EQ(test::ReadFile(m_dir / "combined.txt"), test::ReadFile(m_dir / "united.txt")) << n << "/" << variant;
      EXPECT_EQ(counts.InputHeadwords, expected.InputHeadwords) << n << "/" << variant;
      EXPECT_EQ(counts.UnitedHeadwords, expected.UnitedHeadwords) << n << "/" << variant;
    }
  }
}

TEST_F(CombineMerge, RealDictionariesUniteEveryRepeatedHeadword) {
  REQUIRE_REAL_DATA();
  std::set<std::string> distinct;
  std::int64_t total = 0;
  // mb_utf8_v2.0.mdx is given twice, so every headword it holds repeats and must be united.
  // "total" counts every listed line, while "distinct" counts each headword once across all three
  // lists.
  for (const char* name : {"wm_v2.0_utf8.mdx", "mb_utf8_v2.0.mdx", "mb_utf8_v2.0.mdx"}) {
    std::istringstream lines(test::ReadFile(test::RealExpectedDir() / name / "headwords.txt"));
    for (std::string line; std::getline(lines, line); ++total) distinct.insert(line);
  }
  const auto real = test::RealDataDir();
  const TUniteCounts counts = StartCombine(
      m_context, {m_dir / "out.txt", {{real / "wm_v2.0_utf8.mdx"}, {real / "mb_utf8_v2.0.mdx"}, {real / "mb_utf8_v2.0.mdx"}}, {}});
  EXPECT_EQ(counts.InputHeadwords, total);
  EXPECT_EQ(counts.UnitedHeadwords, static_cast<std::int64_t>(distinct.size()));
  const std::string out = test::ReadFile(m_dir / "out.txt");
  EXPECT_TRUE(out.starts_with("\xEF\xBB\xBF"));
  std::int64_t ends = 0;
  // Every united entry ends in a "</>" line after LF and before CRLF, so counting that pattern
  // counts entries.
  for (std::size_t at = out.find("\n</>\r\n"); at != std::string::npos; at = out.find("\n</>\r\n", at + 1)) ++ends;
  EXPECT_EQ(ends, counts.UnitedHeadwords);
}

TEST_F(CombineMerge, CopyEntryAddsAMissingLineBreakAndRefusesAShortenedInput) {
  const auto input = Source("in.txt", "go\r\nx\r\n</>");
  const combine_detail::RandomReader reader(input);
  std::string buffer;
  // Two bytes past the end: CR LF; one byte: LF; none: nothing.
  auto entry = combine_detail::CopyEntry(reader, 0, 12, buffer);
  // The file holds 10 bytes, so a length of 12 from offset 0 reaches two bytes past its end.
  EXPECT_EQ(entry.Bytes, "go\r\nx\r\n</>");
  EXPECT_EQ(entry.Tail, "\r\n");
  entry = combine_detail::CopyEntry(reader, 4, 7, buffer);
  EXPECT_EQ(entry.Bytes, "x\r\n</>");
  EXPECT_EQ(entry.Tail, "\n");
  entry = combine_detail::CopyEntry(reader, 4, 3, buffer);
  EXPECT_EQ(entry.Bytes, "x\r\n");
  EXPECT_EQ(entry.Tail, "");
  try {
    // Twenty bytes from offset 0 reach ten bytes past the 10-byte file, more than a missing line
    // break covers. The call fails with a Format error naming the input.
    combine_detail::CopyEntry(reader, 0, 20, buffer);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Format);
    EXPECT_EQ(e.File(), input);
  }
}

}  // namespace
}  // namespace lexiscribe
