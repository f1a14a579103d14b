/*
 * Sorts a single source by headword in two passes. WriteScratch copies the input into a scratch
 * file, trimmed and without blank lines. It records a key per entry with the entry's byte offset
 * and length in that copy. SortSourceText then sorts the keys and copies each entry's bytes from
 * the scratch file into Output in key order. The scratch copy is committed and closed before the
 * random reader opens it.
 */
#include "combining/sort_source_text.h"

#include "combining/combine_context.h"
#include "combining/detail/file_lines.h"
#include "combining/detail/merge_keys.h"
#include "combining/detail/random_reader.h"
#include "combining/headword_rules.h"
#include "common/atomic_file.h"
#include "common/files.h"
#include "common/text.h"

namespace lexiscribe {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// First pass: the normalised copy in Scratch, one key per entry. Returns whether the text has the mark.
bool WriteScratch(const TCombineContext& Context, const std::filesystem::path& Input, AtomicFile& scratch,
                  combine_detail::MergeKeys& keys) {
  const std::int64_t size = GetFileSize64(Input);
  combine_detail::FileLines text(Input);

  std::string_view first = text.ReadLine();
  const bool hasMark = HasUtf8Mark(first);
  std::string_view rest;
  std::int64_t start = 0;
  // A mark is written once at the start of the scratch file, and start skips it, so no entry's
  // span includes it. With a mark, the rest of the first line is kept untrimmed.
  if (hasMark) {
    rest = first.substr(kUtf8Mark.size());
    scratch.Write(kUtf8Mark);
    start = static_cast<std::int64_t>(kUtf8Mark.size());
  } else {
    rest = TrimControls(first);
  }
  scratch.Write(rest);
  scratch.Write(kCrLf);
  std::int64_t pos = static_cast<std::int64_t>(scratch.Position());
  std::string headword = KeyHeadword(rest);
  int shown = -1;

  bool expectHeadword = false;
  while (!text.AtEnd()) {
    const std::string_view line = TrimControls(text.ReadLine());
    if (line.empty()) {
      if (text.AtEnd()) break;
      continue;
    }
    scratch.Write(line);
    scratch.Write(kCrLf);
    // pos follows the scratch offset by hand: each kept line plus the two bytes of CR LF.
    pos += static_cast<std::int64_t>(line.size() + kCrLf.size());
    if (expectHeadword) {
      KeyHeadword(line, headword);
      expectHeadword = false;
    }
    if (line == "</>") {
      if (Context.Settings.RemoveNumber) headword = RemoveNumberTrail(headword);
      // ";" ends the headword in a single-source key: "go 1;" sorts before "go;".
      headword.push_back(';');
      // Example: headword "go" (4 bytes with CR LF), body "x" (3) and "</>" (5) give start 0 and
      // length 12. Lines after the last "</>" get no key and are not copied to Output.
      keys.Add(headword, 0, static_cast<std::uint64_t>(start), static_cast<std::uint64_t>(pos - start));
      start = pos;
      // The next line kept after "</>" is the next entry's headword.
      expectHeadword = true;
    }
    if (const int percent = RoundedPercent(pos, size); percent != shown) {
      Context.ProgressPoint(percent);
      shown = percent;
    }
  }
  return hasMark;
}

}  // namespace

void SortSourceText(const TCombineContext& Context, const std::filesystem::path& Output,
                    const std::filesystem::path& Input) {
  Context.ShowStep("(1/2) Sorting ...");
  TempFile scratchFile = CreateTempFile();
  combine_detail::MergeKeys keys;
  bool hasMark = false;
  {
    AtomicFile scratch(scratchFile.Path());
    hasMark = WriteScratch(Context, Input, scratch, keys);
    scratch.Commit();
  }

  Context.ShowStep("(2/2) Sorting ...");
  Context.Report(0);
  combine_detail::RandomReader source(scratchFile.Path());
  AtomicFile out(Output);
  // Written once at the top of Output, because no key's span holds the mark.
  if (hasMark) out.Write(kUtf8Mark);
  keys.Sort(Context.Settings.CaseSensitive);
  std::string entry;
  const auto count = static_cast<std::int64_t>(keys.Count());
  int shown = -1;
  for (std::int64_t i = 0; i < count; ++i) {
    const combine_detail::MergeKeys::Entry place = keys.At(static_cast<std::size_t>(i));
    std::string_view bytes = source.ReadAt(place.Start, static_cast<std::size_t>(place.Length), entry);
    if (HasUtf8Mark(bytes)) bytes.remove_prefix(kUtf8Mark.size());
    out.Write(bytes);
    // In this pass progress counts entries, not bytes.
    if (const int percent = RoundedPercent(i, count); percent != shown) {
      Context.ProgressPoint(percent);
      shown = percent;
    }
  }
  out.Commit();
}

}  // namespace lexiscribe
