#include "combine/unite_headwords.h"

#include <fmt/format.h>

#include "combine/combine_context.h"
#include "combine/detail/line_reader.h"
#include "combine/headword_rules.h"
#include "combine/markup_builder.h"
#include "combine/unite_patterns.h"
#include "common/atomic_file.h"
#include "common/files.h"
#include "common/text.h"

namespace lexiscribe {

namespace {

using combine_detail::LineReader;

// Output is handed to the file in pieces of about this size.
constexpr std::size_t kFlushSize = 1 << 20;

// The first non-empty line, or empty when the text ends first.
std::string ReadHeadwordLine(LineReader& text) {
  while (!text.AtEnd()) {
    const std::string_view line = text.ReadLine();
    if (!line.empty()) return std::string(line);
  }
  return {};
}

// The body lines up to the end line, each trimmed, joined; adds their lengths to BytesRead. Like a
// read at the end of a text, it reads one (empty) line even when the text has ended.
std::string ReadBody(LineReader& text, std::int64_t& bytesRead) {
  std::string body;
  do {
    const std::string_view line = TrimControls(text.ReadLine());
    bytesRead += static_cast<std::int64_t>(line.size());
    if (line == "</>") break;
    body.append(line);
  } while (!text.AtEnd());
  return body;
}

}  // namespace

TUniteCounts UniteHeadwords(const TCombineContext& Context, const std::filesystem::path& Output,
                            const std::filesystem::path& Input) {
  const TUniteSettings& settings = Context.Settings;
  Context.ShowStep("Uniting identical head words ...");
  Context.AddInfo("Uniting identical head words ...");
  TUnitePatterns patterns(Context.Memos, settings.CaseSensitive);
  TMarkupBuilder builder(settings, patterns, Context.Previewing);

  const std::int64_t size = GetFileSize64(Input);
  std::int64_t bytesRead = 0;
  std::int64_t entriesRead = 1;
  std::int64_t groupsWritten = 1;
  std::int64_t member = 1;
  bool atEnd = false;
  std::string groupHeadword;

  LineReader text(Input);
  AtomicFile out(Output);
  std::string next = ReadHeadwordLine(text);
  if (next.empty()) {
    out.Commit();
    return {};
  }
  std::string pending;
  if (HasUtf8Mark(next)) {
    pending.append(kUtf8Mark);
    next.erase(0, kUtf8Mark.size());
    patterns.LoadPatterns(true);
  } else {
    patterns.LoadPatterns(false);
  }
  if (settings.RemoveNumber) next = RemoveNumberTrail(next);
  std::string nextBody = ReadBody(text, bytesRead);

  for (;;) {
    std::string current = std::move(next);
    std::string currentBody = std::move(nextBody);
    if (!current.empty()) ++entriesRead;
    next = ReadHeadwordLine(text);
    if (settings.RemoveNumber) next = RemoveNumberTrail(next);
    nextBody = ReadBody(text, bytesRead);
    if (settings.DeleteOldHeadword) currentBody = patterns.ReplaceOldHeadword(currentBody);

    bool isUnion = SameHeadword(groupHeadword, current, settings.CaseSensitive) && !settings.FilesOnly;
    if (isUnion) {
      ++member;
      if (Context.OnUnite) Context.OnUnite(current);
    } else {
      if (builder.HasGroup()) {
        builder.FlushGroup(groupHeadword, groupsWritten, pending);
        ++groupsWritten;
      }
      if (current.empty()) break;
      groupHeadword = current;
      member = 1;
      builder.StartGroup();
      isUnion = SameHeadword(current, next, settings.CaseSensitive) && !settings.FilesOnly;
    }
    builder.AddMember(current, currentBody, member, isUnion, groupsWritten);
    if (atEnd) {
      builder.FlushGroup(groupHeadword, groupsWritten, pending);
      ++groupsWritten;
      break;
    }
    if (text.AtEnd()) atEnd = true;
    if (pending.size() >= kFlushSize) {
      out.Write(pending);
      pending.clear();
    }
    // A cancel leaves the loop here: the group being built is not written, nor is the output kept.
    Context.ProgressPoint(RoundedPercent(bytesRead, size));
  }
  out.Write(pending);
  out.Commit();

  Context.SetBar(100);
  Context.SetButtonCaption("Finished");
  Context.ShowStep("Done.");
  Context.AddInfo("Unite finished.");
  Context.AddInfo(fmt::format("Total input headwords: {}", entriesRead - 1));
  Context.AddInfo(fmt::format("Headwords after united: {}", groupsWritten - 1));
  Context.AddInfo(fmt::format("headwords reduced: {}", entriesRead - groupsWritten));
  Context.AddInfo("United to file: " + Output.string());
  return {entriesRead - 1, groupsWritten - 1};
}

}  // namespace lexiscribe
