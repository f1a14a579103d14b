#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "combining/combine_context.h"
#include "combining/detail/file_lines.h"
#include "combining/headword_rules.h"
#include "common/text.h"

namespace lexiscribe::combine_detail {

// Walks the entries of a source text as the merge takes them (see IndexSourceText) and calls
// Add(KeyHeadword, Start, Length) for each: the headword as it takes part in the sort (KeyHeadword,
// cut by RemoveNumberTrail when RemoveNumber is on) and the entry's byte range. The bar follows the
// position in Size bytes; it is set, and the cancel flag read (Error(Cancelled)), whenever the
// whole-number percentage changes to a multiple of 4. Reads Text to its end.
template <typename AddEntry>
void ScanEntries(const TCombineContext& Context, FileLines& Text, std::int64_t Size, AddEntry&& Add) {
  std::string_view line = Text.ReadLine();
  std::uint64_t pos = Text.LastLineSpan();
  std::uint64_t start = 0;
  std::string headword;
  if (HasUtf8Mark(line)) {
    KeyHeadword(line.substr(kUtf8Mark.size()), headword);
    start = kUtf8Mark.size();
  } else {
    KeyHeadword(TrimControls(line), headword);
  }

  const auto size = static_cast<std::uint64_t>(Size > 0 ? Size : 0);
  // The next position at which the percentage (64-bit integer division) changes.
  std::uint64_t nextPercentAt = 0;
  bool expectHeadword = false;
  while (!Text.AtEnd()) {
    line = Text.ReadLine();
    if (line.empty() && Text.AtEnd()) break;
    pos += Text.LastLineSpan();
    if (line.empty()) continue;
    if (expectHeadword) {
      KeyHeadword(line, headword);
      expectHeadword = false;
    }
    if (line.size() >= 3 && TrimControls(line) == "</>") {
      if (Context.Settings.RemoveNumber) headword = RemoveNumberTrail(headword);
      Add(std::string_view(headword), start, pos - start);
      start = pos;
      expectHeadword = true;
    }
    if (pos >= nextPercentAt && size > 0) {
      const auto percent = static_cast<int>(pos * 100 / size);
      Context.ProgressPoint(percent);
      nextPercentAt = (static_cast<std::uint64_t>(percent + 1) * size + 99) / 100;
    }
  }
}

}  // namespace lexiscribe::combine_detail
