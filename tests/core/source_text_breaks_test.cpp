// The source-text reader, pack and combine read a text's entries by one line-break rule: CR LF, LF
// and a lone CR. Once pack refused a CR-only text ("has no end line"), combine wrote an empty output
// for it, and with mixed breaks both kept only the first entry.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "combining/combine_context.h"
#include "combining/start_combine.h"
#include "common/text.h"
#include "readers/mdict_pack.h"
#include "readers/mdict_txt.h"
#include "readers/mdx.h"
#include "test_support.h"

namespace lexiscribe::test {
namespace {

struct BreakCase {
  const char* Name;
  std::string Text;
};

// An entry as headword and body lines, whatever the breaks were.
using EntryLines = std::vector<std::string>;

std::vector<EntryLines> EntriesOf(TCustomMDict& reader) {
  std::vector<EntryLines> entries;
  std::string text;
  for (std::int64_t i = 0; i < reader.Count(); ++i) {
    EntryLines entry{std::string(reader.HeadWords.GetKey(i))};
    reader.GetEntryByIndex(i, text);
    for (const std::string_view line : SplitLines(text))
      if (TrimControls(line) != "</>") entry.emplace_back(line);
    entries.push_back(std::move(entry));
  }
  return entries;
}

void PrintTo(const BreakCase& c, std::ostream* out) { *out << c.Name; }

class SourceTextBreaksTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(SourceTextBreaksTest, ReaderPackAndCombineFindTheSameEntries) {
  const std::vector<EntryLines> expected{
      {"apple", "<b>a</b>"}, {"banana", "b1", "b2"}, {"cherry", "c"}, {"date", "d"}};
  TempDir dir;
  WriteFile(dir / "s.txt", GetParam().Text);

  TMDictTxt text;
  text.Open(dir / "s.txt");
  EXPECT_EQ(EntriesOf(text), expected) << "source-text reader";

  PackSourceText(dir / "s.txt", dir / "s.mdx", {});
  TMdx packed(dir / "s.mdx");
  EXPECT_EQ(EntriesOf(packed), expected) << "pack";

  TCombineContext context;
  StartCombine(context, {dir / "combined.txt", {{dir / "s.txt"}}, {}});
  TMDictTxt combined;
  combined.Open(dir / "combined.txt");
  // The uniting pass writes every body as one line ending in "<br>".
  std::vector<EntryLines> united;
  for (const EntryLines& entry : expected) {
    std::string body;
    for (std::size_t i = 1; i < entry.size(); ++i) body += entry[i];
    united.push_back({entry[0], body + "<br>"});
  }
  EXPECT_EQ(EntriesOf(combined), united) << "combine";
}

std::string WithBreaks(const char* brk, bool finalBreak = true) {
  const std::vector<std::string> lines{"apple", "<b>a</b>", "</>", "banana", "b1", "b2", "</>",
                                       "cherry", "c", "</>", "date", "d", "</>"};
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text += lines[i];
    if (i + 1 < lines.size() || finalBreak) text += brk;
  }
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SourceTextBreaksTest,
    ::testing::Values(BreakCase{"CrLf", WithBreaks("\r\n")}, BreakCase{"Lf", WithBreaks("\n")},
                      BreakCase{"Cr", WithBreaks("\r")},
                      BreakCase{"Mixed", "apple\r\n<b>a</b>\n</>\rbanana\rb1\r\nb2\n</>\r\ncherry\nc\r</>\n"
                                         "date\r\nd\r</>\r"},
                      BreakCase{"NoFinalBreakCrLf", WithBreaks("\r\n", false)},
                      BreakCase{"NoFinalBreakCr", WithBreaks("\r", false)}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace lexiscribe::test
