/*
 * Drives the tool's pack command end to end. It packs a source text and a resource folder, then
 * reads the result back through headwords, info, show and export to check that the container holds
 * what went in. A parameterized suite feeds bad calls and checks three things for each: the exit
 * status, the message on standard error, and that an existing output file and the folder are left
 * as they were. Each test works in a temporary folder of its own.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "test_support.h"

extern char** environ;

namespace lexiscribe {
namespace {

using test::FixturesDir;
using test::ReadFile;
using test::CliResult;
using test::RunCli;
using test::TempDir;
using test::WriteFile;

// The entries of a source text, each "headword CR LF body </> CR LF", BOM dropped.
std::vector<std::string> EntriesOf(std::string text) {
  // The export writes a leading UTF-8 byte order mark, so dropping it lets the export and the
  // fixture be compared on entry content alone.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  std::vector<std::string> entries;
  std::size_t start = 0;
  // Each match of the end line closes one entry, and start moves past its 7 bytes. For example,
  // "a\r\n1\r\n</>\r\n" finds the end at 3, pushes substr(0, 10), and start becomes 10.
  for (std::size_t end; (end = text.find("\r\n</>\r\n", start)) != std::string::npos; start = end + 7)
    entries.push_back(text.substr(start, end + 7 - start));
  // Bytes left after the last end line keep start below the size, which flags a trailing entry
  // with no end line.
  EXPECT_EQ(start, text.size());
  // Sorting makes the comparison ignore order, since the packed order need not match the source's.
  std::sort(entries.begin(), entries.end());
  return entries;
}

TEST(PackCli, SampleSourcePacksListsSortedAndExportsEveryEntryBack) {
  TempDir dir;
  const auto sample = (FixturesDir() / "sample.txt").string();
  const auto mdx = (dir / "sample.mdx").string();
  CliResult r = RunCli(dir, {"pack", sample, "-o", mdx});
  ASSERT_EQ(r.code, 0) << r.err;
  // A successful pack prints nothing on standard output.
  EXPECT_EQ(r.out, "");

  r = RunCli(dir, {"headwords", mdx});
  ASSERT_EQ(r.code, 0) << r.err;
  // One CR LF follows each headword. Duplicate headwords such as "bank" are listed twice, and
  // letter-case variants such as apple and Apple sit side by side.
  EXPECT_EQ(r.out,
            "apple\r\nApple\r\nbank\r\nbank\r\ncafe\r\ncaf\xC3\xA9\r\ndictionary\r\ne-mail\r\nheadword\r\nnaive\r\n"
            "na\xC3\xAFve\r\nNew York\r\norchard\r\nriver\r\ntea\r\nTea\r\nzebra\r\nZ\xC3\xBCrich\r\n"
            "\xC3\x85ngstr\xC3\xB6m\r\n\xC3\xBC" "ber\r\n\xE8\x8C\xB6\r\n");

  r = RunCli(dir, {"export", mdx, "-o", (dir / "back.txt").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string back = ReadFile(dir / "back.txt");
  EXPECT_TRUE(back.starts_with("\xEF\xBB\xBF"));
  // Comparing sorted entry lists allows reordering but catches any lost, added or altered entry.
  EXPECT_EQ(EntriesOf(back), EntriesOf(ReadFile(sample)));
}

TEST(PackCli, OptionsReachTheHeaderAndTheBlocks) {
  TempDir dir;
  WriteFile(dir / "style.txt", "\xEF\xBB\xBF" "1\r\n<b>\r\n</b>\r\n");
  const auto mdx = (dir / "o.mdx").string();
  CliResult r = RunCli(dir, {"pack", (FixturesDir() / "sample.txt").string(), "-o", mdx, "--encoding", "utf-16",
                             "--title", "T & T", "--description", "D", "--stylesheet", (dir / "style.txt").string(),
                             "--no-compress", "--block-size", "200", "--encrypt-key-info"});
  ASSERT_EQ(r.code, 0) << r.err;
  r = RunCli(dir, {"info", mdx});
  ASSERT_EQ(r.code, 0) << r.err;
  // Each expected line is searched with a newline on both sides, so it cannot match inside another
  // value. The style sheet is shown with its line breaks written as "\n".
  for (const char* line : {"\nEncrypted=2\n", "\nDescription=D\n", "\nTitle=T & T\n", "\nEncoding=UTF-16\n",
                           "\nStyleSheet=1\\n<b>\\n</b>\\n\n", "\nheadwords: 21\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << " not in\n" << r.out;
  // Reads the integer after "label: " at the start of a line; the offset label.size() + 3 skips
  // the newline, the colon and the space. It yields -1 when the label is absent, which fails both
  // checks below.
  const auto number = [&r](const std::string& label) {
    const std::size_t at = r.out.find("\n" + label + ": ");
    return at == std::string::npos ? -1 : std::stoi(r.out.substr(at + label.size() + 3));
  };
  // With no compression and 200-byte blocks, the 21 entries must spread over several key blocks
  // and more than 20 record blocks.
  EXPECT_GT(number("key blocks"), 1);
  EXPECT_GT(number("record blocks"), 20);
}

TEST(PackCli, FolderPacksIntoAnMddWithBackslashKeys) {
  TempDir dir;
  const auto mdd = (dir / "res.mdd").string();
  CliResult r = RunCli(dir, {"pack", (FixturesDir() / "sample-res").string(), "-o", mdd});
  ASSERT_EQ(r.code, 0) << r.err;
  r = RunCli(dir, {"headwords", mdd});
  ASSERT_EQ(r.code, 0) << r.err;
  // Resource keys use backslashes for nested files.
  EXPECT_EQ(r.out, "img\\logo.png\r\nsample.css\r\n");
  r = RunCli(dir, {"show", mdd, "img\\logo.png"});
  ASSERT_EQ(r.code, 0) << r.err;
  // show prints the stored resource bytes, which must equal the packed file.
  EXPECT_TRUE(r.out == ReadFile(FixturesDir() / "sample-res" / "img" / "logo.png"));
}

struct BadCall {
  const char* Name;
  std::string Source;  // written to dir/src.txt unless empty
  std::vector<std::string> Args;
  // The expected exit status: 1 for file problems and 2 for bad usage, in the cases below.
  int Status;
  std::string Message;  // expected in standard error
};

// gtest calls this to print a parameter, so failure messages show only the case name.
void PrintTo(const BadCall& c, std::ostream* out) { *out << c.Name; }

class PackCliErrorTest : public ::testing::TestWithParam<BadCall> {};

// $D in arguments and messages stands for the test's folder.
TEST_P(PackCliErrorTest, ClearErrorAndThePreviousOutputStays) {
  const BadCall& c = GetParam();
  TempDir dir;
  const auto expand = [&](std::string text) {
    // Replaces every "$D" with the test folder's path before the call and before the message
    // check.
    for (std::size_t at; (at = text.find("$D")) != std::string::npos;) text.replace(at, 2, dir.Path().string());
    return text;
  };
  if (!c.Source.empty()) WriteFile(dir / "src.txt", c.Source);
  // Seeds an existing output, so the test can check that a failed pack leaves it as it was.
  WriteFile(dir / "out.mdx", "previous");
  std::vector<std::string> args{"pack"};
  for (const auto& arg : c.Args) args.push_back(expand(arg));
  const CliResult r = RunCli(dir, args);
  EXPECT_EQ(r.code, c.Status);
  EXPECT_NE(r.err.find(expand(c.Message)), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(dir / "out.mdx"), "previous");
  // Only out.mdx, plus src.txt when written, may remain, so a failed pack leaves no partial or
  // temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), c.Source.empty() ? 1 : 2);
}

// The name generator makes each instance read as its case name, for example NoEndLine.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackCliErrorTest,
    ::testing::Values(
        BadCall{"MissingSource", "", {"$D/none.txt", "-o", "$D/out.mdx"}, 1,
                "lexiscribe-cli: $D/none.txt: cannot open: No such file or directory\n"},
        BadCall{"NoEndLine", "a\r\n1\r\n</>\r\nb\r\n2\r\n", {"$D/src.txt", "-o", "$D/out.mdx"}, 1,
                "lexiscribe-cli: $D/src.txt: line 4: the entry \"b\" has no end line \"</>\"\n"},
        BadCall{"UnwritableTarget", "a\r\n1\r\n</>\r\n", {"$D/src.txt", "-o", "$D/no/out.mdx"}, 1,
                "lexiscribe-cli: $D/no/out.mdx: cannot write: the folder $D/no does not exist\n"},
        BadCall{"TextIntoMdd", "a\r\n1\r\n</>\r\n", {"$D/src.txt", "-o", "$D/out.mdd"}, 2,
                "a source text packs into an .mdx file"},
        BadCall{"UnknownEncoding", "a\r\n1\r\n</>\r\n", {"$D/src.txt", "-o", "$D/out.mdx", "--encoding", "UTF-7"}, 2,
                "--encoding"},
        BadCall{"NoOutput", "a\r\n1\r\n</>\r\n", {"$D/src.txt"}, 2, "--output is required"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace lexiscribe
