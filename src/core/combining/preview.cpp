/*
 * Builds the wizard's two preview texts from the sample entries. Each entry is flattened to one
 * line and wrapped into two small source texts, which go through the uniting pass on temporary
 * files. Unite collects the output through UniteLines' Written pointer, so a pattern error still
 * yields the text written before it.
 */
#include "combining/preview.h"

#include <fmt/format.h>

#include "combining/combine_context.h"
#include "combining/detail/file_lines.h"
#include "combining/detail/unite_lines.h"
#include "common/error.h"
#include "common/files.h"

namespace lexiscribe {

namespace {

std::string OneLine(const std::string& entry) {
  std::string line;
  line.reserve(entry.size());
  for (std::size_t i = 0; i < entry.size(); ++i) {
    // At "</>", i moves on two and the loop's ++i one more, so all three bytes are dropped:
    // "a</>b" gives "ab".
    if (entry.compare(i, 3, "</>") == 0) {
      i += 2;
      continue;
    }
    if (entry[i] != '\r' && entry[i] != '\n') line.push_back(entry[i]);
  }
  return line;
}

// The pass over Text; a pattern error leaves what was written before it and its text in Error.
std::string Unite(const TCombineContext& context, const std::string& text, std::string& error) {
  const TempFile input = CreateTempFile();
  const TempFile output = CreateTempFile();
  WriteBufferToFile(text, input.Path());
  std::string written;
  try {
    combine_detail::FileLines lines(input.Path());
    combine_detail::UniteLines(context, output.Path(), lines, static_cast<std::int64_t>(text.size()), &written);
  } catch (const Error& e) {
    if (e.Kind() != ErrorKind::Regex) throw;
    // Both passes share PatternError, so only the first error text is kept.
    if (error.empty()) error = e.what();
  }
  return written;
}

}  // namespace

std::optional<TPreviewTexts> BuildPreview(TCombineContext Context, const std::vector<std::string>& SampleEntries) {
  if (SampleEntries.empty()) return std::nullopt;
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
  TPreviewTexts texts;
  texts.Single = Unite(Context, single, texts.PatternError);
  texts.Combination = Unite(Context, combination, texts.PatternError);
  return texts;
}

}  // namespace lexiscribe
