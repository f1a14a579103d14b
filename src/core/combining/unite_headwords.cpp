#include "combining/unite_headwords.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "combining/combine_context.h"
#include "combining/detail/file_lines.h"
#include "combining/detail/unite_lines.h"
#include "combining/headword_rules.h"
#include "combining/markup_builder.h"
#include "combining/unite_patterns.h"
#include "common/atomic_file.h"
#include "common/files.h"
#include "common/progress.h"
#include "common/text.h"
#include "readers/entry_links.h"

namespace lexiscribe {

namespace {

using combine_detail::LineSource;

// Output is handed to the file in pieces of about this size.
constexpr std::size_t kFlushSize = 1 << 20;

// The first non-empty line into Line, or empty when the text ends first.
void ReadHeadwordLine(LineSource& text, std::string& line) {
  line.clear();
  while (!text.AtEnd()) {
    const std::string_view read = text.ReadLine();
    if (!read.empty()) {
      line.assign(read);
      return;
    }
  }
}

// The body lines up to the end line into Body, each trimmed, joined; adds their lengths to BytesRead.
// Like a read at the end of a text, it reads one (empty) line even when the text has ended. Returns
// whether the body is a redirect: one line (blank lines aside) "@@@LINK=" and a target.
bool ReadBody(LineSource& text, std::int64_t& bytesRead, std::string& body) {
  body.clear();
  int lines = 0;
  do {
    const std::string_view line = TrimControls(text.ReadLine());
    bytesRead += static_cast<std::int64_t>(line.size());
    if (line == "</>") break;
    if (!line.empty()) ++lines;
    body.append(line);
  } while (!text.AtEnd());
  return lines == 1 && LinkTarget(body).has_value();
}

}  // namespace

TUniteCounts UniteHeadwords(const TCombineContext& Context, const std::filesystem::path& Output,
                            const std::filesystem::path& Input) {
  const std::int64_t size = GetFileSize64(Input);
  combine_detail::FileLines text(Input);
  return combine_detail::UniteLines(Context, Output, text, size);
}

namespace combine_detail {

namespace {

// The pass itself; Pending holds the output not yet handed to the file, Flush hands it over.
template <typename FlushFn>
TUniteCounts UnitePass(const TCombineContext& Context, const std::filesystem::path& Output, LineSource& text,
                       std::int64_t size, std::string& pending, const FlushFn& flush) {
  ThrowIfStopped(Context.Stop);  // a short text may reach no progress point
  const TUniteSettings& settings = Context.Settings;
  Context.ShowStep("Uniting identical head words ...");
  Context.AddInfo("Uniting identical head words ...");
  TUnitePatterns patterns(Context.Memos, settings.CaseSensitive);
  TMarkupBuilder builder(settings, patterns, Context.Previewing);

  std::int64_t bytesRead = 0;
  std::int64_t entriesRead = 1;
  std::int64_t groupsWritten = 1;
  std::int64_t member = 1;
  bool atEnd = false;
  std::string groupHeadword;
  std::vector<std::string> groupRedirects;

  AtomicFile out(Output);
  // Four buffers passed round, so that reading an entry allocates nothing once they have grown.
  std::string current, currentBody, next, nextBody;
  ReadHeadwordLine(text, next);
  const bool utf8 = HasUtf8Mark(next);
  if (utf8) {
    pending.append(kUtf8Mark);
    next.erase(0, kUtf8Mark.size());
    // The mark alone on the first line is no headword: the first entry starts after it.
    if (next.empty()) ReadHeadwordLine(text, next);
  }
  if (next.empty()) {
    flush(out);
    out.Commit();
    return {};
  }
  patterns.LoadPatterns(utf8);
  if (settings.RemoveNumber) next = RemoveNumberTrail(next);
  bool nextRedirect = ReadBody(text, bytesRead, nextBody);

  for (;;) {
    current.swap(next);
    currentBody.swap(nextBody);
    const bool currentRedirect = nextRedirect;
    if (!current.empty()) ++entriesRead;
    // The redirects of the group so far: a copy of one (two inputs that redirect a headword to the
    // same target) adds nothing and is dropped, so the group keeps one link, or stays a redirect.
    if (!(SameHeadword(groupHeadword, current, settings.CaseSensitive) && !settings.FilesOnly)) groupRedirects.clear();
    if (currentRedirect) groupRedirects.push_back(currentBody);
    for (;;) {
      ReadHeadwordLine(text, next);
      if (settings.RemoveNumber) next = RemoveNumberTrail(next);
      nextRedirect = ReadBody(text, bytesRead, nextBody);
      const bool copy = nextRedirect && !settings.FilesOnly && !next.empty() &&
                        SameHeadword(current, next, settings.CaseSensitive) &&
                        std::find(groupRedirects.begin(), groupRedirects.end(), nextBody) != groupRedirects.end();
      if (!copy) break;
      ++entriesRead;
    }
    // A redirect's target is a headword: patterns meant for entry texts must not change it.
    if (settings.DeleteOldHeadword && !currentRedirect) currentBody = patterns.ReplaceOldHeadword(currentBody);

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
    builder.AddMember(current, currentBody, member, isUnion, groupsWritten, currentRedirect);
    if (atEnd) {
      builder.FlushGroup(groupHeadword, groupsWritten, pending);
      ++groupsWritten;
      break;
    }
    if (text.AtEnd()) atEnd = true;
    if (pending.size() >= kFlushSize) flush(out);
    // A cancel leaves the loop here: the group being built is not written, nor is the output kept.
    Context.ProgressPoint(RoundedPercent(bytesRead, size));
  }
  flush(out);
  out.Commit();

  Context.Report(100);
  Context.ShowStep("Done.");
  Context.AddInfo("Unite finished.");
  Context.AddInfo(fmt::format("Total input headwords: {}", entriesRead - 1));
  Context.AddInfo(fmt::format("Headwords after united: {}", groupsWritten - 1));
  Context.AddInfo(fmt::format("headwords reduced: {}", entriesRead - groupsWritten));
  Context.AddInfo("United to file: " + Output.string());
  return {entriesRead - 1, groupsWritten - 1};
}

}  // namespace

TUniteCounts UniteLines(const TCombineContext& Context, const std::filesystem::path& Output, LineSource& text,
                        std::int64_t size, std::string* Written) {
  std::string pending;
  const auto flush = [Written, &pending](AtomicFile& out) {
    out.Write(pending);
    if (Written) Written->append(pending);
    pending.clear();
  };
  try {
    return UnitePass(Context, Output, text, size, pending, flush);
  } catch (...) {
    if (Written) Written->append(pending);  // what was built before the error
    throw;
  }
}

}  // namespace combine_detail
}  // namespace lexiscribe
