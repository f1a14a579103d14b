/*
 * Produces the wizard's preview texts by writing sample entries into temporary source texts and
 * running each through the uniting pass.
 */
#include "combine/preview.h"

#include <fmt/format.h>

#include "combine/combine_context.h"
#include "combine/unite_headwords.h"
#include "common/files.h"

namespace lexiscribe {

namespace {

std::string OneLine(const std::string& entry) {
  std::string line;
  line.reserve(entry.size());
  for (std::size_t i = 0; i < entry.size(); ++i) {
    // Skips all three bytes of "</>": i moves two here and the loop's ++i moves the third, so
    // "a\r\n</>\r\n" becomes "a".
    if (entry.compare(i, 3, "</>") == 0) {
      i += 2;
      continue;
    }
    if (entry[i] != '\r' && entry[i] != '\n') line.push_back(entry[i]);
  }
  return line;
}

std::string Unite(const TCombineContext& context, const std::string& text) {
  const TempFile input = CreateTempFile();
  const TempFile output = CreateTempFile();
  WriteBufferToFile(text, input.Path());
  UniteHeadwords(context, output.Path(), input.Path());
  return ReadFileBytes(output.Path());
}

}  // namespace

std::optional<TPreviewTexts> BuildPreview(TCombineContext Context, const std::vector<std::string>& SampleEntries) {
  if (SampleEntries.empty()) return std::nullopt;
  // Context is a copy, so the caller's Previewing flag is left untouched.
  Context.Previewing = true;
  std::string single;
  std::string combination;
  int n = 1;
  for (const std::string& entry : SampleEntries) {
    const std::string line = OneLine(entry);
    single += fmt::format("Single {}\r\n{}\r\n<br>\r\n</>\r\n", n, line);
    combination += fmt::format("Combination\r\n{}\r\n</>\r\n", line);
    ++n;
  }
  // Every "Combination" entry has the same headword line, so the uniting pass can join them all. A
  // single sample is doubled so that there are still two entries to join.
  if (SampleEntries.size() == 1) combination += combination;
  return TPreviewTexts{Unite(Context, single), Unite(Context, combination)};
}

}  // namespace lexiscribe
