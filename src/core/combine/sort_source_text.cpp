/*
 * Sorts a source text's entries by headword in two passes. The first writes a scratch copy whose
 * lines end in CRLF, with blank lines after the first dropped. It keys each entry by its headword
 * and its byte range in that copy. The second pass sorts the keys and copies each range to the
 * output in key order.
 */
#include "combine/sort_source_text.h"

#include "combine/combine_context.h"
#include "combine/detail/line_reader.h"
#include "combine/detail/random_reader.h"
#include "combine/headword_rules.h"
#include "combine/merge_key.h"
#include "combine/my_string_list.h"
#include "common/atomic_file.h"
#include "common/files.h"
#include "common/text.h"

namespace lexiscribe {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// First pass: the normalised copy in Scratch, one key per entry. Returns whether the text has the mark.
bool WriteScratch(const TCombineContext& Context, const std::filesystem::path& Input, AtomicFile& scratch,
                  TMyStringList& keys) {
  const std::int64_t size = GetFileSize64(Input);
  const int width = OffsetWidth(size);
  combine_detail::LineReader text(Input);

  std::string_view first = text.ReadLine();
  const bool hasMark = HasUtf8Mark(first);
  std::string_view rest;
  std::int64_t start = 0;
  // With a mark, the first entry's range starts just after it, so the output gets the mark once at
  // its head and never inside an entry.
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

  // After an end line, the next non-empty line is the next entry's headword; the first entry takes
  // the text's first line.
  bool expectHeadword = false;
  while (!text.AtEnd()) {
    const std::string_view line = TrimControls(text.ReadLine());
    if (line.empty()) {
      if (text.AtEnd()) break;
      continue;
    }
    scratch.Write(line);
    scratch.Write(kCrLf);
    pos += static_cast<std::int64_t>(line.size() + kCrLf.size());
    if (expectHeadword) {
      headword = KeyHeadword(line);
      expectHeadword = false;
    }
    if (line == "</>") {
      if (Context.Settings.RemoveNumber) headword = RemoveNumberTrail(headword);
      // The key's end is the offset just past this "</>" line and its CRLF, so each range holds
      // the whole entry. Lines after the last end line get no key and never reach the output.
      // RemoveNumber changes only the key's headword, never the copied text.
      keys.Add(MakeSingleKey(headword, start, pos, width));
      start = pos;
      expectHeadword = true;
    }
    Context.ProgressPoint(RoundedPercent(pos, size));
  }
  return hasMark;
}

}  // namespace

void SortSourceText(const TCombineContext& Context, const std::filesystem::path& Output,
                    const std::filesystem::path& Input) {
  Context.ShowStep("(1/2) Sorting ...");
  TempFile scratchFile = CreateTempFile();
  TMyStringList keys;
  bool hasMark = false;
  {
    // The scope closes and commits the scratch file before RandomReader opens it for the second
    // pass.
    AtomicFile scratch(scratchFile.Path());
    hasMark = WriteScratch(Context, Input, scratch, keys);
    scratch.Commit();
  }

  Context.ShowStep("(2/2) Sorting ...");
  Context.SetBar(0);
  combine_detail::RandomReader source(scratchFile.Path());
  AtomicFile out(Output);
  if (hasMark) out.Write(kUtf8Mark);
  keys.CaseSensitive = Context.Settings.CaseSensitive;
  keys.Sort();
  std::string entry;
  const std::int64_t count = keys.Count();
  for (std::int64_t i = 0; i < count; ++i) {
    const TSingleKeyParts parts = ParseSingleKey(keys[i]);
    std::string_view bytes = source.ReadAt(static_cast<std::uint64_t>(parts.Start),
                                           static_cast<std::size_t>(parts.End - parts.Start), entry);
    if (HasUtf8Mark(bytes)) bytes.remove_prefix(kUtf8Mark.size());
    out.Write(bytes);
    Context.ProgressPoint(RoundedPercent(i, count));
  }
  out.Commit();
}

}  // namespace lexiscribe
