/*
 * Scans one source text and builds one merge key per entry, ended by a "</>" line. Each key holds
 * the entry's headword, the file number, its start offset and its byte length. Offsets come from
 * summing LineReader's line spans, so CR LF, LF and a missing final break are all counted as the
 * copier will see them.
 */
#include "combine/index_source_text.h"

#include "combine/combine_context.h"
#include "combine/detail/line_reader.h"
#include "combine/headword_rules.h"
#include "combine/merge_key.h"
#include "common/files.h"
#include "common/text.h"

namespace lexiscribe {

TMyStringList IndexSourceText(const TCombineContext& Context, const std::filesystem::path& Name, int FileNumber,
                              const std::filesystem::path& DisplayName) {
  Context.ShowStep("Doing " + (DisplayName.empty() ? Name : DisplayName).string() + "...");
  const std::int64_t size = GetFileSize64(Name);
  const int width = OffsetWidth(size);
  combine_detail::LineReader text(Name);
  TMyStringList keys;

  std::string_view line = text.ReadLine();
  std::uint64_t pos = text.LastLineSpan();
  std::uint64_t start = 0;
  std::string headword;
  // The UTF-8 mark is left out of the first entry: start begins after it, so entries never copy
  // the mark.
  if (HasUtf8Mark(line)) {
    headword = KeyHeadword(line.substr(kUtf8Mark.size()));
    start = kUtf8Mark.size();
  } else {
    headword = KeyHeadword(TrimControls(line));
  }

  bool expectHeadword = false;
  std::string key;
  while (!text.AtEnd()) {
    line = text.ReadLine();
    // A blank line at the very end stops the scan before its bytes reach pos.
    if (line.empty() && text.AtEnd()) break;
    pos += text.LastLineSpan();
    // Blank lines are skipped but still counted in pos. Ones after "</>" fall inside the next
    // entry's span. Text after the last "</>" gets no key.
    if (line.empty()) continue;
    if (expectHeadword) {
      headword = KeyHeadword(line);
      expectHeadword = false;
    }
    if (TrimControls(line) == "</>") {
      if (Context.Settings.RemoveNumber) headword = RemoveNumberTrail(headword);
      const auto startOffset = static_cast<std::int64_t>(start);
      // The span runs from start to just past the "</>" line and its break. Example: start 0, pos
      // 25 gives length 25, and the next entry begins at 25.
      MakeMergeKey(key, headword, FileNumber, startOffset, static_cast<std::int64_t>(pos - start), width);
      keys.Add(key);
      start = pos;
      expectHeadword = true;
    }
    // 64-bit integer division, as the positions of a large file need.
    const auto percent = size > 0 ? static_cast<int>(pos * 100 / static_cast<std::uint64_t>(size)) : 0;
    // Example: pos 3,000,000,000 in a 6,000,000,000-byte file gives 50. An empty file reports 0
    // instead of dividing by zero.
    Context.ProgressPoint(percent);
  }
  return keys;
}

}  // namespace lexiscribe
