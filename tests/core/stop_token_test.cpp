// Long operations stop when their std::stop_token is requested: Error(Cancelled), and no output left
// behind (the previous file stays as it was).

#include <functional>
#include <stop_token>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "combining/combine_context.h"
#include "combining/preview.h"
#include "combining/start_combine.h"
#include "common/error.h"
#include "export_test_helpers.h"
#include "readers/head_word_list.h"
#include "readers/mdict_pack.h"
#include "readers/mdict_txt.h"
#include "readers/mdx.h"
#include "test_support.h"

namespace lexiscribe::test {
namespace {

// Pairs an operation with the file it would write, so the test can check that this file is kept.
struct StopCase {
  const char* Name;
  // Runs the operation with the token; Output is where it would write.
  std::function<void(const TempDir& dir, std::stop_token stop)> Run;
  // A name relative to the test folder. Preview writes no file and uses "none".
  const char* Output;
};

// GoogleTest uses this to name the case in failure output.
void PrintTo(const StopCase& c, std::ostream* out) { *out << c.Name; }

class StopTokenTest : public ::testing::TestWithParam<StopCase> {
 protected:
  // Builds the same 50 entries as a container and as a source text. The zero padding keeps "w07"
  // before "w10" when compared as text.
  void SetUp() override {
    Entries entries;
    std::string text;
    for (int i = 0; i < 50; ++i) {
      entries.emplace_back(fmt::format("w{:02}", i), fmt::format("body {}\r\n", i));
      text += fmt::format("w{:02}\r\nbody {}\r\n</>\r\n", i, i);
    }
    MakeDictionary(m_dir / "d.mdx", entries);
    WriteFile(m_dir / "d.txt", text);
  }
  // Each test gets a fresh folder, so leftover files from one operation cannot affect another.
  TempDir m_dir;
};

TEST_P(StopTokenTest, ARequestedStopCancelsAndKeepsThePreviousOutput) {
  const StopCase& c = GetParam();
  const auto output = m_dir / c.Output;
  // Creates a placeholder when the output does not exist yet. For d.mdx and d.txt the input itself
  // is the file that must stay unchanged.
  if (!std::filesystem::exists(output)) WriteFile(output, "previous");
  const std::string before = std::filesystem::is_regular_file(output) ? ReadFile(output) : "";
  std::stop_source stop;
  // A stop requested before the run means the operation must cancel at its first check.
  stop.request_stop();
  try {
    c.Run(m_dir, stop.get_token());
    ADD_FAILURE() << "not cancelled";
  } catch (const Error& e) {
    // Prints the error text, so a different kind of failure shows why.
    EXPECT_EQ(e.Kind(), ErrorKind::Cancelled) << e.what();
  }
  if (std::filesystem::is_regular_file(output)) {
    // A cancelled run must leave the earlier content byte for byte.
    EXPECT_EQ(ReadFile(output), before);
  }
  // Nothing but the inputs and the previous output is left in the folder.
  for (const auto& item : std::filesystem::directory_iterator(m_dir.Path())) {
    const std::string name = item.path().filename().string();
    // Any temporary or partial file left by a cancelled run fails the test.
    EXPECT_TRUE(name == "d.mdx" || name == "d.txt" || name == c.Output) << "left behind: " << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Operations, StopTokenTest,
    ::testing::Values(
        StopCase{"OpenContainer", [](const TempDir& d, std::stop_token s) { TMdx().Open(d / "d.mdx", s); }, "d.mdx"},
        StopCase{"OpenSourceText", [](const TempDir& d, std::stop_token s) { TMDictTxt().Open(d / "d.txt", s); },
                 "d.txt"},
        StopCase{"ExportContainer",
                 [](const TempDir& d, std::stop_token s) {
                   // The constructor opens the container without the token, so only Export sees
                   // the stop.
                   TMdx reader(d / "d.mdx");
                   std::string notFound;
                   reader.Export(d / "out.txt", nullptr, notFound, true, s);
                 },
                 "out.txt"},
        StopCase{"ExportSourceText",
                 [](const TempDir& d, std::stop_token s) {
                   TMDictTxt reader;
                   reader.Open(d / "d.txt");
                   std::string notFound;
                   reader.Export(d / "out.txt", nullptr, notFound, true, s);
                 },
                 "out.txt"},
        StopCase{"ExportHeadWordList",
                 [](const TempDir& d, std::stop_token s) {
                   TMdx reader(d / "d.mdx");
                   // Writes the headword list from the opened container's HeadWords.
                   ExportHeadWordList(reader.HeadWords, d / "out.txt", s);
                 },
                 "out.txt"},
        StopCase{"Pack", [](const TempDir& d, std::stop_token s) { PackSourceText(d / "d.txt", d / "out.mdx", {}, {}, nullptr, s); },
                 "out.mdx"},
        StopCase{"Combine",
                 [](const TempDir& d, std::stop_token s) {
                   TCombineContext context;
                   // Combine and Preview read the token from the context rather than taking it as
                   // an argument.
                   context.Stop = s;
                   // Combines both inputs, the container and the source text, into out.txt.
                   StartCombine(context, {d / "out.txt", {{d / "d.mdx"}, {d / "d.txt"}}, {}});
                 },
                 "out.txt"},
        StopCase{"Preview",
                 [](const TempDir&, std::stop_token s) {
                   TCombineContext context;
                   context.Stop = s;
                   // Stops before writing anything, so the "none" placeholder is the only output.
                   BuildPreview(context, {"one", "two"});
                 },
                 "none"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace lexiscribe::test
