#pragma once

#include <cstdint>
#include <filesystem>

namespace lexiscribe {

struct TCombineContext;

// What a uniting pass counted: entries read, entries written (groups) and the difference.
struct TUniteCounts {
  std::int64_t InputHeadwords = 0;
  std::int64_t UnitedHeadwords = 0;
  std::int64_t Reduced() const { return InputHeadwords - UnitedHeadwords; }
};

// The uniting pass: reads the sorted source text Input, forms groups of consecutive entries whose
// headwords are equal under SameHeadword (each cut by RemoveNumberTrail when RemoveNumber is on; with
// FilesOnly every entry is a group of its own) and writes every group as one entry through the markup
// builder into Output. A body is the entry's lines, each trimmed, joined with nothing between them.
// An input beginning with EF BB BF gives an output beginning with it.
//
// Output is written beside its name and renamed into place at the end, so an error or a cancel leaves
// the previous file as it was. An input without any non-empty line gives an empty Output (just the
// UTF-8 mark when the input holds nothing else) and no summary. Reports "Uniting identical head words
// ...", the bar, and at the end "Done." and the summary lines. Throws Error(Regex) for a pattern that
// does not compile, Error(Cancelled) when cancelled.
TUniteCounts UniteHeadwords(const TCombineContext& Context, const std::filesystem::path& Output,
                            const std::filesystem::path& Input);

}  // namespace lexiscribe
