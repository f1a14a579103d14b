// The checker of source texts: every fault at its line and column, nothing on a clean text, and a
// real dictionary's findings.

#include "checking/source_check.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "readers/mdx.h"
#include "test_support.h"

namespace lexiscribe {
namespace {

using test::TempDir;
using test::WriteFile;

// Reduces a finding to its code and position, so that expected and actual lists compare with the
// defaulted ==.
struct Spot {
  TCheckCode code;
  std::uint64_t line;
  std::uint64_t column;
  friend bool operator==(const Spot&, const Spot&) = default;
};

// GoogleTest prints mismatched Spots through this, showing the code name and line:column.
std::ostream& operator<<(std::ostream& out, const Spot& spot) {
  return out << CheckCodeName(spot.code) << " at " << spot.line << ":" << spot.column;
}

// Runs the checker on in-memory text under the name "t.txt" and keeps every finding the callback
// receives. Options default to empty.
std::vector<TCheckFinding> Check(std::string_view text, TCheckOptions options = {}) {
  std::vector<TCheckFinding> findings;
  TSourceChecker checker(std::move(options));
  checker.CheckText(text, "t.txt", [&](const TCheckFinding& f) { findings.push_back(f); });
  return findings;
}

// Keeps the order of the findings, so the expectations also fix the order in which they are
// reported.
std::vector<Spot> Spots(const std::vector<TCheckFinding>& findings) {
  std::vector<Spot> spots;
  for (const TCheckFinding& f : findings) spots.push_back({f.Code, f.Line, f.Column});
  return spots;
}

TEST(SourceCheck, EachFaultIsFoundAtItsLineAndColumn) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<Spot> expected;
    // Only the "tag left open" case sets this, so the other cases run without markup checking.
    bool markup = false;
  };
  using C = TCheckCode;
  // Lines and columns are 1-based and count bytes. In "@@@LINK=zz" the eight bytes of "@@@LINK="
  // put the target at column 9. In "xy\xC3(z" the bad byte is the third, so the column is 3.
  const Case cases[] = {
      {"blank line before a headword", "a\r\nx\r\n</>\r\n\r\nb\r\ny\r\n</>\r\n", {{C::BlankLine, 4, 1}}},
      {"blank line then end line", "a\nx\n</>\n\n</>\nb\ny\n</>\n", {{C::EmptyHeadword, 4, 1}}},
      {"end line where a headword is expected", "a\nx\n</>\n</>\n", {{C::EmptyHeadword, 4, 1}}},
      {"text ends inside an entry", "a\nx\n</>\nb\ny\n", {{C::MissingEnd, 4, 1}}},
      {"blank after a headword", "a\nx\n</>\nb \ny\n</>\n", {{C::HeadwordSpace, 4, 2}}},
      {"blank before a headword", "\tb\ny\n</>\n", {{C::HeadwordSpace, 1, 1}}},
      {"headword too long", std::string(70000, 'h') + "\nx\n</>\n", {{C::LongHeadword, 1, 1}}},
      {"not UTF-8", "a\nxy\xC3(z\n</>\n", {{C::InvalidEncoding, 2, 3}}},
      {"UTF-8 cut at the end of a line", "a\nxy\xE2\x82\n</>\n", {{C::InvalidEncoding, 2, 3}}},
      {"zero byte", std::string("a\nab\0c\n</>\n", 11), {{C::NulByte, 2, 3}}},
      {"line breaks mixed", "a\r\nxy\n</>\r\nb\rz\r</>\r\n", {{C::MixedLineEnds, 2, 3}}},
      {"the same entry twice", "a\nx\n</>\nb\nx\n</>\na\nx\n</>\n", {{C::DuplicateEntry, 7, 1}}},
      {"redirect to no headword", "a\n@@@LINK=zz\n</>\n", {{C::BrokenRedirect, 2, 9}}},
      {"redirect naming nothing", "a\n@@@LINK= \n</>\n", {{C::BrokenRedirect, 2, 9}}},
      {"redirects in a loop", "a\n@@@LINK=b\n</>\nb\n@@@LINK=a\n</>\n",
       {{C::RedirectLoop, 2, 9}, {C::RedirectLoop, 5, 9}}},
      {"text after a redirect", "a\n@@@LINK=b\nmore\n</>\nb\nx\n</>\n", {{C::RedirectExtra, 3, 1}}},
      {"link to no headword", "a\n<a href=\"entry://zz\">z</a>\n</>\n", {{C::BrokenLink, 2, 18}}},
      {"plain link to neither headword nor resource", "a\n<p><a href='zz.htm'>z</a>\n</>\n", {{C::BrokenLink, 2, 13}}},
      {"picture nowhere", "a\n<img src=\"p.png\">\n</>\n", {{C::MissingResource, 2, 11}}},
      {"sound nowhere", "a\n<a href=\"sound://s.mp3\">s</a>\n</>\n", {{C::MissingResource, 2, 18}}},
      {"style sheet url nowhere", "a\n<p style=\"background:url('bg.png')\">x</p>\n</>\n", {{C::MissingResource, 2, 27}}},
      {"tag left open", "a\n<p>x <b>bold\n</p>\n</>\n", {{C::Markup, 2, 6}}, true},
  };
  // The folder stays empty, so any picture, sound or style sheet named by a case is missing there.
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCheckOptions options;
    // Resource lookups resolve against this folder rather than the working directory.
    options.TextFolder = dir.Path();
    options.Markup = c.markup;
    // Requires exactly the listed findings in order; any extra finding fails the case.
    EXPECT_EQ(Spots(Check(c.text, options)), c.expected);
  }
}

TEST(SourceCheck, FindingsCarrySeverityHeadwordAndOffset) {
  // Offset counts bytes from the start of the text, including the 3-byte mark and every CR LF. The
  // substring at Offset is therefore the redirect target "zz".
  const std::string text = "\xEF\xBB\xBF" "a\r\nx\r\n</>\r\nb\r\n@@@LINK=zz\r\n</>\r\n";
  const auto findings = Check(text);
  ASSERT_EQ(findings.size(), 1u);
  // A redirect to a missing headword is reported as an Error, not a Warning or Note.
  EXPECT_EQ(findings[0].Severity, TCheckSeverity::Error);
  EXPECT_EQ(findings[0].HeadWord, "b");
  EXPECT_EQ(text.substr(findings[0].Offset, 2), "zz");
  // The message quotes the target exactly as written in the text.
  EXPECT_EQ(findings[0].Message, "@@@LINK= leads to \"zz\", which is not a headword");
}

TEST(SourceCheck, CleanTextGivesNoFinding) {
  // Redirects to homonyms (a headword stored as an entry and as a redirect back) are no loop; links
  // to later headwords, escapes, anchors and resources found in the text's folder are fine.
  TempDir dir;
  // These files make "./p.png?v=2", "url(p.png)" and "s.css" resolve, so none of them is reported
  // missing.
  WriteFile(dir / "p.png", "png");
  WriteFile(dir / "s.css", "css");
  // Holds four entries: two "apple" entries (one body, one redirect), "fruit" and "pear tree". It
  // ends with a blank line after the last end line.
  const std::string text =
      "\xEF\xBB\xBF"
      "apple\r\n<link rel=\"stylesheet\" href=\"s.css\"><img src=\"./p.png?v=2\">"
      "<a href=\"entry://pear tree#top\">pear</a> <a href=\"entry://pear%20tree\">p</a> "
      "<a href=\"entry://#sense1\">1</a> <a href=\"https://example.org/x.png\">w</a>\r\n</>\r\n"
      "apple\r\n@@@LINK=fruit\r\n</>\r\n"
      "fruit\r\n@@@LINK=apple\r\n</>\r\n"
      "pear tree\r\n<p style=\"background: url(p.png)\">caf&eacute; &amp; <a href=\"apple\">apple</a></p>\r\n</>\r\n"
      "\r\n";
  TCheckOptions options;
  options.TextFolder = dir.Path();
  options.Markup = true;
  // Markup is on here, so the entities and nested tags must also pass without a finding.
  EXPECT_EQ(Spots(Check(text, options)), std::vector<Spot>{});
  // CheckFile goes through the file path. With an empty callback it still counts findings into the
  // summary.
  TSourceChecker checker(options);
  WriteFile(dir / "d.txt", text);
  const TCheckSummary summary = checker.CheckFile(dir / "d.txt", {});
  // The trailing blank line is not counted, leaving 4 entries.
  EXPECT_EQ(summary.Entries, 4u);
  EXPECT_EQ(summary.Errors + summary.Warnings + summary.Notes, 0u);
}

TEST(SourceCheck, BinaryAndHugeLinesAreFindingsNotFailures) {
  // A line of 3 MiB of zero bytes is not held whole; it is one finding of each kind at its place.
  std::string text = "a\nx\n</>\nb\n" + std::string(std::size_t{3} << 20, '\0') + "\n</>\n";
  const auto spots = Spots(Check(text));
  EXPECT_EQ(spots, (std::vector<Spot>{{TCheckCode::NulByte, 5, 1}}));
  TempDir dir;
  // A device and a directory both raise Error rather than being read.
  EXPECT_THROW(TSourceChecker({}).CheckFile("/dev/zero", {}), Error);
  EXPECT_THROW(TSourceChecker({}).CheckFile(dir.Path(), {}), Error);
}

TEST(SourceCheck, StopRequestCancels) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "w" + std::to_string(i) + "\nbody\n</>\n";
  std::stop_source stop;
  // The stop is requested before the call, so the checker must throw at its first check however
  // long the text is.
  stop.request_stop();
  try {
    TSourceChecker({}).CheckText(text, "t.txt", {}, {}, nullptr, stop.get_token());
    ADD_FAILURE() << "not cancelled";
  } catch (const Error& e) {
    // Cancellation is reported as an Error of kind Cancelled, not as findings.
    EXPECT_EQ(e.Kind(), ErrorKind::Cancelled);
  }
}

TEST(SourceCheck, RealDictionariesExportedAndChecked) {
  REQUIRE_REAL_DATA();
  // What an independent look at the exports shows: plants has three headwords ending in a blank
  // ("Lasiandra, ", ...) and bodies with lone CRs; demo names pictures, sounds and style sheets
  // that its .mdd holds under the page's path rules ("/1 .jpg", "inline0.css") and nothing else does.
  struct Case {
    const char* mdx;
    const char* mdd;
    std::vector<Spot> expected;
    // The number of entries the summary must report for the exported text.
    std::uint64_t entries;
  };
  using C = TCheckCode;
  const Case cases[] = {
      {"plants_v2.0_utf8.mdx",
       "",
       {{C::MixedLineEnds, 2, 72}, {C::HeadwordSpace, 34204, 11}, {C::HeadwordSpace, 35599, 10},
        {C::HeadwordSpace, 60716, 12}},
       17457},
      {"demo_v3.0_utf8.mdx", "demo_v3.0.mdd", {{C::MixedLineEnds, 56, 93}}, 14},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mdx);
    TMdx reader;
    reader.Open(test::RealFile(c.mdx));
    std::string notFound;
    // Exports to the same file on each pass, so after the loop export.txt holds the last case's
    // text.
    reader.Export(dir / "export.txt", nullptr, notFound, false);
    TCheckOptions options;
    // An empty mdd string means no resource file is given.
    if (*c.mdd) options.ResourceFiles.push_back(test::RealFile(c.mdd));
    std::vector<TCheckFinding> findings;
    TSourceChecker checker(options);
    const TCheckSummary summary =
        checker.CheckFile(dir / "export.txt", [&](const TCheckFinding& f) { findings.push_back(f); });
    EXPECT_EQ(summary.Entries, c.entries);
    // The spots must match the listed ones, and in the same order.
    EXPECT_EQ(Spots(findings), c.expected);
  }
  // Without its resource file, demo's pictures and sounds are missing where the entries name them.
  TSourceChecker bare({});
  std::vector<TCheckFinding> findings;
  bare.CheckFile(dir / "export.txt", [&](const TCheckFinding& f) { findings.push_back(f); });
  // Demo's entries name 12 resources in all, and without the .mdd each of them is reported
  // missing.
  EXPECT_EQ(std::count_if(findings.begin(), findings.end(),
                          [](const TCheckFinding& f) { return f.Code == TCheckCode::MissingResource; }),
            12);
}

}  // namespace
}  // namespace lexiscribe
