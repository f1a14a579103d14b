/*
 * Checks a dictionary source text, or the entries read from an .mdx file, in one pass over its
 * lines. TCheckRun observes a SourceTextScanner: Piece gets the chunks of a line too long to hold,
 * Line gets every line, Fault gets the problems the scanner itself finds, and FinishEntry runs
 * after each entry to register its headword, body hash and redirect. Checks that need every
 * headword (links to later entries, redirects) wait until the scan ends; their findings are
 * gathered and emitted sorted by line and column. TSourceChecker keeps the options and a lazily
 * opened TResourceFinder reused across checks, while CheckDictionaryFile takes encoding, case
 * folding and resources from the .mdx.
 */
#include "checking/source_check.h"

#include <xxhash.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <tuple>
#include <unordered_set>

#include <fmt/format.h>

#include "checking/detail/dictionary_text_stream.h"
#include "checking/detail/markup_check.h"
#include "checking/detail/page_refs.h"
#include "checking/detail/resource_finder.h"
#include "common/charset.h"
#include "common/error.h"
#include "common/line_reader.h"
#include "common/text.h"
#include "common/utf8_check.h"
#include "readers/custom_mdict.h"
#include "readers/source_text_scan.h"
#include "readers/entry_links.h"
#include "readers/hash_list.h"
#include "readers/mdd_volumes.h"

namespace lexiscribe {

namespace {

using check_detail::TPageRef;
using check_detail::TRefKind;

// Progress is reported at most once per 4,194,304 bytes of input.
constexpr std::uint64_t kProgressStep = std::uint64_t{4} << 20;
// Entries larger than this are not given to the markup check (Tidy holds the whole fragment).
constexpr std::size_t kMaxMarkupBytes = std::size_t{1} << 20;
// Marks an unreachable redirect distance, and caps line and column numbers narrowed to 32 bits.
constexpr std::uint32_t kFar = std::numeric_limits<std::uint32_t>::max();

struct TCodeInfo {
  std::string_view Name;
  TCheckSeverity Severity;
};

// Indexed by the numeric TCheckCode value in CheckCodeName and SeverityOf, so its order must
// follow the enumeration.
constexpr TCodeInfo kCodes[] = {
    {"blank-line", TCheckSeverity::Error},        {"empty-headword", TCheckSeverity::Error},
    {"missing-end", TCheckSeverity::Error},       {"headword-space", TCheckSeverity::Warning},
    {"long-headword", TCheckSeverity::Error},     {"invalid-encoding", TCheckSeverity::Error},
    {"nul-byte", TCheckSeverity::Error},          {"mixed-line-ends", TCheckSeverity::Note},
    {"duplicate-entry", TCheckSeverity::Warning}, {"broken-redirect", TCheckSeverity::Error},
    {"redirect-loop", TCheckSeverity::Error},     {"redirect-extra", TCheckSeverity::Warning},
    {"broken-link", TCheckSeverity::Warning},     {"missing-resource", TCheckSeverity::Warning},
    {"markup", TCheckSeverity::Warning},          {"long-entry", TCheckSeverity::Error},
};

// Kinds come from CheckBreak: 1 is CR LF, 2 is LF, any other value CR.
std::string_view BreakName(int kind) {
  switch (kind) {
    case 1: return "CR LF";
    case 2: return "LF";
    default: return "CR";
  }
}

// A link whose target was not a headword when it was met (it may be defined later). Kept small: a
// text may hold a link an entry; the target's bytes lie in one arena, ending at TargetEnd.
struct TPendingLink {
  // Byte offset of the link target in the whole text.
  std::uint64_t Offset = 0;
  // The target's bytes start where the previous link's TargetEnd stopped, so links must be read
  // back in the order they were added.
  std::uint64_t TargetEnd = 0;
  std::uint32_t Line = 0;
  std::uint32_t Column = 0;
  // Taken as the table's count while the entry is still open, i.e. before FinishEntry adds its
  // record; KeyOf turns it back into a headword.
  std::uint32_t Entry = 0;  // record number of the entry holding it
  TRefKind Kind = TRefKind::Entry;
};

// A redirect with a non-empty target, kept until every headword is known.
struct TRedirect {
  std::uint32_t Record = 0;
  // The @@@LINK= line, which is always the line after the headword.
  std::uint64_t Line = 0;
  std::uint64_t Offset = 0;
  std::uint32_t Column = 0;
  std::string Target;
};

// The entry being read.
struct TOpenEntry {
  std::string HeadWord;
  std::uint64_t Line = 0;
  // Only the first body line of an entry can make it a redirect.
  bool FirstBody = true;
  bool Redirect = false;
  std::string RedirectTarget;
  std::uint64_t RedirectOffset = 0;
  std::uint32_t RedirectColumn = 0;
  // Limits RedirectExtra to one finding per entry.
  bool ExtraReported = false;
  std::string Markup;
  // Byte offset of each line appended to Markup, so that markup findings, counted by fragment
  // line, map back to places in the text.
  std::vector<std::uint64_t> MarkupLineOffsets;
  bool MarkupTooLong = false;
};

// One check of one text: the scanner's observer, then the checks that need every headword.
class TCheckRun final : public SourceTextObserver {
 public:
  // Text is treated as UTF-8 when no encoding is given or it is "UTF-8" in any ASCII case;
  // otherwise lines are decoded to find bad bytes.
  TCheckRun(const TCheckOptions& options, check_detail::TResourceFinder& resources, const TFindingSink& sink,
            const TProgressProc& progress, void* progressData, std::stop_token stop)
      : m_options(options),
        m_resources(resources),
        m_sink(sink),
        m_progress(progress),
        m_progressData(progressData),
        m_stop(std::move(stop)),
        m_utf8(options.Encoding.empty() || EqualsIgnoreAsciiCase(options.Encoding, "UTF-8")) {
    XXH3_64bits_reset(m_hash.get());
  }

  TCheckSummary Run(SourceTextScanner& scanner) {
    // The size sizes the headword table below: a 100,000,000-byte text gives 390,625 buckets,
    // anything under 262,144 bytes the floor of 1024, and no text more than 2^26.
    m_total = scanner.FileSize();
    // Buckets for the expected number of entries; the table links no more than that per chain.
    m_table.SetCapacity(static_cast<std::uint32_t>(std::clamp<std::uint64_t>(m_total / 256, 1024, 1u << 26)));
    if (!m_utf8) m_decoder.emplace(m_options.Encoding);
    // Must precede Next: Piece, Line and Fault are called from inside Next while FinishEntry runs
    // once per entry it returns.
    scanner.SetObserver(this);
    SourceTextEntry entry;
    while (scanner.Next(entry)) FinishEntry(entry);
    // A stop during the scan is honoured before the costlier whole-text checks start.
    ThrowIfStopped(m_stop);
    ResolveLinks();
    ResolveRedirects();
    // Deferred findings come from two passes; sorting puts them in text order, and the stable sort
    // keeps findings at one place in the order found, links before redirects.
    std::stable_sort(m_late.begin(), m_late.end(), [](const TCheckFinding& a, const TCheckFinding& b) {
      return std::tie(a.Line, a.Column) < std::tie(b.Line, b.Column);
    });
    for (const TCheckFinding& finding : m_late) Emit(finding);
    // One of one marks the check as complete.
    ReportProgress(m_progress, m_progressData, 1, 1, m_stop);
    return m_summary;
  }

  void Piece(std::string_view bytes) override {
    // A line too long to hold: only its bytes are checked (and hashed for duplicates).
    if (m_longNul == kNone)
      if (const void* nul = std::memchr(bytes.data(), 0, bytes.size()))
        m_longNul = m_longLength + static_cast<std::uint64_t>(static_cast<const char*>(nul) - bytes.data());
    // The validator counts from the line's first byte across pieces, so its offset needs no
    // adjusting; only the first bad sequence of the line is kept.
    if (m_utf8 && m_longBad == kNone) {
      const std::uint64_t bad = m_validator.Feed(bytes);
      if (bad != kNone) m_longBad = bad;
    }
    if (m_inBody) XXH3_64bits_update(m_hash.get(), bytes.data(), bytes.size());
    // The bytes of the long line seen so far, added to the position of a zero byte found in a
    // later piece.
    m_longLength += bytes.size();
  }

  void Line(const ScannedLine& line) override {
    // The report threshold moves with each report, so a text of many short lines is not reported
    // per line.
    if (line.Offset >= m_nextReport) {
      m_nextReport = line.Offset + kProgressStep;
      ReportProgress(m_progress, m_progressData, static_cast<std::int64_t>(line.Offset),
                     static_cast<std::int64_t>(m_total), m_stop);
    }
    // Opening the entry first makes the headword line's own findings carry its new headword.
    if (line.Kind == ScannedLineKind::HeadWord) OpenEntry(line);
    // Lines outside any entry are reported without a headword.
    const std::string& headword = line.Kind == ScannedLineKind::Skipped ? kNoHeadWord : m_entry.HeadWord;
    CheckBytes(line, headword);
    CheckBreak(line, headword);
    if (line.Kind == ScannedLineKind::Body) {
      BodyLine(line);
      // The break is hashed after the body text so that two bodies differing only in line breaks
      // do not count as duplicates.
      HashBreak(line);
    }
    // After the end line, pieces of following long lines no longer feed the entry's hash.
    if (line.Kind == ScannedLineKind::End) m_inBody = false;
  }

  // Only a missing end is always tied to the open entry; an over-long entry is tied to it only
  // while its body is being read.
  void Fault(ScanFault fault, std::uint64_t lineNumber, std::uint64_t offset, const std::string& message) override {
    TCheckCode code = TCheckCode::BlankLine;
    bool inEntry = false;
    switch (fault) {
      case ScanFault::BlankLine: code = TCheckCode::BlankLine; break;
      case ScanFault::EmptyHeadWord: code = TCheckCode::EmptyHeadword; break;
      case ScanFault::MissingEnd: code = TCheckCode::MissingEnd, inEntry = true; break;
      case ScanFault::LongHeadWord: code = TCheckCode::LongHeadword; break;
      case ScanFault::LongRecord: code = TCheckCode::LongEntry, inEntry = m_inBody; break;
      case ScanFault::NotUtf8: code = TCheckCode::InvalidEncoding; break;
    }
    Report(code, lineNumber, 1, offset, message, inEntry ? m_entry.HeadWord : kNoHeadWord);
  }

 private:
  static constexpr std::uint64_t kNone = Utf8Validator::kNone;
  inline static const std::string kNoHeadWord;

  struct HashStateDeleter {
    void operator()(XXH3_state_t* state) const { XXH3_freeState(state); }
  };

  // Late findings wait in m_late until Run sorts them; all others are counted and passed on at
  // once.
  void Report(TCheckCode code, std::uint64_t line, std::uint64_t column, std::uint64_t offset, std::string message,
              const std::string& headword, bool late = false) {
    TCheckFinding finding;
    finding.Code = code;
    finding.Severity = SeverityOf(code);
    finding.Line = line;
    finding.Column = column;
    finding.Offset = offset;
    finding.Message = std::move(message);
    finding.HeadWord = headword;
    if (late)
      m_late.push_back(std::move(finding));
    else
      Emit(finding);
  }

  // Findings are counted by severity even when no sink is given.
  void Emit(const TCheckFinding& finding) {
    switch (finding.Severity) {
      case TCheckSeverity::Error: ++m_summary.Errors; break;
      case TCheckSeverity::Warning: ++m_summary.Warnings; break;
      case TCheckSeverity::Note: ++m_summary.Notes; break;
    }
    if (m_sink) m_sink(finding);
  }

  // RedirectOffset and RedirectColumn are left as they are; they are only read once BodyLine has
  // set them along with a target.
  void OpenEntry(const ScannedLine& line) {
    m_entry.HeadWord.assign(line.Text);
    m_entry.Line = line.Number;
    m_entry.FirstBody = true;
    m_entry.Redirect = false;
    m_entry.RedirectTarget.clear();
    m_entry.ExtraReported = false;
    m_entry.Markup.clear();
    m_entry.MarkupLineOffsets.clear();
    m_entry.MarkupTooLong = false;
    m_inBody = true;
    // Each entry's body hash starts afresh.
    XXH3_64bits_reset(m_hash.get());
    const std::string_view text = line.Text;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // For "cat  " the front is not blank, so at walks back from 5 to 3 and the finding points at
    // column 4, the first trailing blank; a leading blank is reported at column 1, even when the
    // end is blank too.
    if (!text.empty() && (blank(text.front()) || blank(text.back()))) {
      const bool front = blank(text.front());
      std::size_t at = 0;
      if (!front) {
        at = text.size();
        while (at > 0 && blank(text[at - 1])) --at;
      }
      Report(TCheckCode::HeadwordSpace, line.Number, at + 1, line.Offset + at,
             fmt::format("the headword {} has blanks at its {}; a lookup must type them too", QuoteForMessage(text),
                         front ? "start" : "end"),
             m_entry.HeadWord);
    }
  }

  // Zero bytes and bytes invalid in the text's encoding: the first of each in a line.
  void CheckBytes(const ScannedLine& line, const std::string& headword) {
    // For a long line, Piece has already gathered the first zero byte and the first bad sequence.
    std::uint64_t nul = kNone, bad = kNone;
    if (line.Long) {
      nul = m_longNul;
      // A bad sequence met in the pieces wins; otherwise Finish reports a sequence left open where
      // the line ended.
      bad = m_utf8 ? (m_longBad != kNone ? m_longBad : m_validator.Finish()) : kNone;
      // The long-line state is cleared so the next long line counts from zero.
      m_longNul = m_longBad = kNone;
      m_longLength = 0;
      // Finish restarts the validator for the next line even when it was skipped above.
      m_validator.Finish();
    } else {
      if (const void* at = std::memchr(line.Text.data(), 0, line.Text.size()))
        nul = static_cast<std::uint64_t>(static_cast<const char*>(at) - line.Text.data());
      if (m_utf8) {
        // An error inside the line takes precedence over a sequence cut short at its end.
        bad = m_validator.Feed(line.Text);
        const std::uint64_t cut = m_validator.Finish();
        if (bad == kNone) bad = cut;
      } else if (!line.Text.empty()) {
        // The decoder gives no position, so a U+FFFD replacement character anywhere in the decoded
        // text is reported at the line's first byte.
        m_decoder->Decode(line.Text, m_decoded);
        if (m_decoded.find("\xEF\xBF\xBD") != std::string::npos) bad = 0;
      }
    }
    // Columns are one-based: a zero byte at offset 4 is column 5.
    if (nul != kNone) Report(TCheckCode::NulByte, line.Number, nul + 1, line.Offset + nul, "a zero byte", headword);
    if (bad != kNone)
      Report(TCheckCode::InvalidEncoding, line.Number, bad + 1, line.Offset + bad,
             m_utf8 ? std::string("bytes that are not valid UTF-8")
                    : fmt::format("bytes that are not valid {}", m_options.Encoding),
             headword);
  }

  void CheckBreak(const ScannedLine& line, const std::string& headword) {
    // The last line of a text may have no break and then takes no part in the comparison.
    if (line.BreakLength == 0) return;
    // A two-byte break is CR LF; one byte is LF or CR.
    const int kind = line.BreakLength == 2 ? 1 : (line.Break == '\n' ? 2 : 3);
    if (m_firstBreak == 0) {
      m_firstBreak = kind;
      m_firstBreakLine = line.Number;
      return;
    }
    // Only the first line that differs from the first break is reported, once per text.
    if (kind == m_firstBreak || m_mixedReported) return;
    m_mixedReported = true;
    // A long line's text is not held, so it is reported at column 1; for "abc" ending in CR LF in
    // an LF text the break is at column 4.
    const std::uint64_t column = line.Long ? 1 : line.Text.size() + 1;
    Report(TCheckCode::MixedLineEnds, line.Number, column, line.Offset + column - 1,
           fmt::format("this line ends with {}, line {} with {}: the text mixes line breaks", BreakName(kind),
                       m_firstBreakLine, BreakName(m_firstBreak)),
           headword);
  }

  void HashBreak(const ScannedLine& line) {
    static constexpr char kBreaks[] = "\r\n";
    // LF starts at the second character; CR and CR LF start at the first, and BreakLength then
    // takes one or two characters.
    const char* start = line.Break == '\n' ? kBreaks + 1 : kBreaks;
    // A long line's text was hashed piece by piece in Piece, so only its break is added here.
    if (!line.Long) XXH3_64bits_update(m_hash.get(), line.Text.data(), line.Text.size());
    XXH3_64bits_update(m_hash.get(), start, line.BreakLength);
  }

  void BodyLine(const ScannedLine& line) {
    const std::string_view text = line.Text;
    const bool first = m_entry.FirstBody;
    m_entry.FirstBody = false;
    // A target that LinkTarget cannot find is reported at the byte after the prefix; either way
    // the entry counts as a redirect and its other lines are not checked as a page.
    if (first && text.starts_with(kLinkPrefix)) {
      m_entry.Redirect = true;
      if (const auto target = LinkTarget(text)) {
        m_entry.RedirectTarget.assign(*target);
        const std::size_t at = static_cast<std::size_t>(target->data() - text.data());
        m_entry.RedirectOffset = line.Offset + at;
        m_entry.RedirectColumn = static_cast<std::uint32_t>(at + 1);
      } else {
        Report(TCheckCode::BrokenRedirect, line.Number, kLinkPrefix.size() + 1, line.Offset + kLinkPrefix.size(),
               "@@@LINK= names no headword", m_entry.HeadWord);
      }
      return;
    }
    if (m_entry.Redirect) {
      // Lines holding nothing but control characters may follow a redirect; a long line is never
      // treated as blank.
      const bool blank = !line.Long && TrimControls(text).empty();
      if (!blank && !m_entry.ExtraReported) {
        m_entry.ExtraReported = true;
        Report(TCheckCode::RedirectExtra, line.Number, 1, line.Offset,
               "text after the @@@LINK= line: a redirect shows its target, never this text", m_entry.HeadWord);
      }
      return;
    }
    // The text of a long line is not held, so its references and markup are not checked.
    if (line.Long) return;
    m_refs.clear();
    check_detail::FindPageRefs(text, m_refs);
    for (TPageRef& ref : m_refs) CheckRef(line, ref);
    if (m_options.Markup && !m_entry.MarkupTooLong) {
      // Once an entry's markup would reach 1 MiB its buffer is released and the entry's markup
      // check is skipped.
      if (m_entry.Markup.size() + text.size() >= kMaxMarkupBytes) {
        m_entry.MarkupTooLong = true;
        std::string().swap(m_entry.Markup);
      } else {
        m_entry.MarkupLineOffsets.push_back(line.Offset);
        m_entry.Markup.append(text);
        // The newline keeps fragment line n at MarkupLineOffsets[n - 1].
        m_entry.Markup.push_back('\n');
      }
    }
  }

  void CheckRef(const ScannedLine& line, TPageRef& ref) {
    const std::uint64_t offset = line.Offset + ref.At;
    const auto column = static_cast<std::uint32_t>(std::min<std::uint64_t>(ref.At + 1, kFar));
    switch (ref.Kind) {
      case TRefKind::Sound:
      case TRefKind::Resource:
        if (!m_resources.Has(ref.Target))
          Report(TCheckCode::MissingResource, line.Number, column, offset,
                 fmt::format("{} is in none of the resource places ({})", QuoteForMessage(ref.Target),
                             m_resources.Places()),
                 m_entry.HeadWord);
        return;
      case TRefKind::Link:
        if (IsHeadWord(ref.Target, false) || m_resources.Has(ref.Target)) return;
        break;
      case TRefKind::Entry:
        if (IsHeadWord(ref.Target, false)) return;
        break;
    }
    // Perhaps a headword of a later entry: looked at again once every headword is known.
    m_pendingTargets += ref.Target;
    // TargetEnd is the arena's length after the append, i.e. where this target's bytes end.
    m_pending.push_back({offset, m_pendingTargets.size(), static_cast<std::uint32_t>(std::min<std::uint64_t>(line.Number, kFar)),
                         column, static_cast<std::uint32_t>(m_table.Count()), ref.Kind});
  }

  // The forms of a link target the page tries: as written, without surrounding blanks, with percent
  // escapes decoded; each also without an "#anchor".
  bool IsHeadWord(std::string_view target, bool folded) {
    const auto known = [&](std::string_view form) {
      if (form.empty()) return false;
      if (m_table.IndexOf(form)) return true;
      if (!folded) return false;
      const std::string key = FoldCase(form);
      return m_folded.contains(XXH3_64bits(key.data(), key.size()));
    };
    const std::string_view trimmed = TrimControls(target);
    if (known(target) || known(trimmed)) return true;
    // Without a '%' the decoded form stays empty, and an empty form never matches.
    const std::string decoded = trimmed.find('%') != std::string_view::npos ? PercentDecoded(trimmed) : std::string();
    if (known(decoded)) return true;
    for (const std::string_view form : {trimmed, std::string_view(decoded)}) {
      const std::size_t hash = form.find('#');
      if (hash != std::string_view::npos && known(form.substr(0, hash))) return true;
    }
    return false;
  }

  // "%41" becomes 'A'; a '%' not followed by two hex digits is kept as it is.
  static std::string PercentDecoded(std::string_view text) {
    const auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
        out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
        i += 2;
      } else {
        out.push_back(text[i]);
      }
    }
    return out;
  }

  void FinishEntry(const SourceTextEntry& entry) {
    ++m_summary.Entries;
    // Markup is checked for ordinary entries only, and not once its buffer was dropped as too
    // large.
    if (m_options.Markup && !m_entry.Redirect && !m_entry.MarkupTooLong && !m_entry.Markup.empty()) CheckMarkup();
    // A headword too long to hold is not registered, so it cannot be duplicated, linked to or
    // redirected to.
    if (entry.LongHeadWord) return;  // no headword to register
    const std::uint64_t hash = XXH3_64bits_digest(m_hash.get());
    // Only earlier records with the same headword and the same body hash count; the first one
    // found is reported.
    for (const TKeyRecord& earlier : m_table.FindRecords(entry.HeadWord)) {
      if (!earlier.Index || m_hashes[static_cast<std::size_t>(*earlier.Index)] != hash) continue;
      Report(TCheckCode::DuplicateEntry, entry.Line, 1, entry.HeadOffset,
             fmt::format("the entry {} repeats the entry at line {} byte for byte", QuoteForMessage(entry.HeadWord),
                         earlier.Pos.Size),
             m_entry.HeadWord);
      break;
    }
    const std::int64_t record = m_table.AddRecord(entry.HeadWord, TEntryPos{static_cast<std::int64_t>(entry.HeadOffset),
                                                                            static_cast<std::int64_t>(entry.Line)});
    // m_hashes and m_real are indexed by record number, so each must grow exactly once per record
    // added.
    m_hashes.push_back(hash);
    m_real.push_back(!m_entry.Redirect);
    // A redirect whose target was missing is already reported and is not queued.
    if (m_entry.Redirect && !m_entry.RedirectTarget.empty())
      m_redirects.push_back({static_cast<std::uint32_t>(record), entry.Line + 1, m_entry.RedirectOffset,
                             m_entry.RedirectColumn, std::move(m_entry.RedirectTarget)});
  }

  void CheckMarkup() {
    const std::uint64_t first = m_entry.Line + 1;
    m_markup.Check(m_entry.Markup, [&](std::uint64_t line, std::uint64_t column, const std::string& message) {
      // A finding past the last stored line is placed on the last line.
      const std::size_t index = std::min<std::size_t>(line - 1, m_entry.MarkupLineOffsets.size() - 1);
      // The offset is the line's start plus column - 1.
      Report(TCheckCode::Markup, first + index, column, m_entry.MarkupLineOffsets[index] + column - 1, message,
             m_entry.HeadWord);
    });
  }

  std::string KeyOf(std::uint32_t record) const {
    // A record number that was never registered gives an empty headword.
    return record < m_table.Count() ? std::string(m_table.GetKey(record)) : std::string();
  }

  void ResolveLinks() {
    if (m_pending.empty()) return;
    // The folded set is built only when lookups ignore case and some link is still unresolved.
    if (m_options.IgnoreCase) {
      m_folded.reserve(static_cast<std::size_t>(m_table.Count()));
      for (std::int64_t i = 0; i < m_table.Count(); ++i) {
        const std::string folded = FoldCase(m_table.GetKey(i));
        m_folded.insert(XXH3_64bits(folded.data(), folded.size()));
      }
    }
    std::uint64_t start = 0;
    for (const TPendingLink& link : m_pending) {
      // A stop is checked every 4096 links.
      if ((&link - m_pending.data()) % 4096 == 0) ThrowIfStopped(m_stop);
      const std::string_view target = std::string_view(m_pendingTargets).substr(start, link.TargetEnd - start);
      start = link.TargetEnd;
      if (IsHeadWord(target, m_options.IgnoreCase)) continue;
      std::string message =
          link.Kind == TRefKind::Entry
              ? fmt::format("the entry:// link leads to {}, which is not a headword", QuoteForMessage(target))
              : fmt::format("{} is neither a headword nor in any of the resource places ({})",
                            QuoteForMessage(target), m_resources.Places());
      Report(TCheckCode::BrokenLink, link.Line, link.Column, link.Offset, std::move(message), KeyOf(link.Entry), true);
    }
    // Pending links, their targets and the folded set are released once resolved.
    std::vector<TPendingLink>().swap(m_pending);
    std::string().swap(m_pendingTargets);
    std::unordered_set<std::uint64_t>().swap(m_folded);
  }

  // A redirect reaches an entry when its target has a record that is an entry, or a redirect that
  // reaches one (a lookup gathers every record of a key, DESIGN's rule for homonyms). Distances in
  // redirects to the nearest entry are relaxed round by round, at most the most hops a lookup takes.
  void ResolveRedirects() {
    if (m_redirects.empty()) return;
    // Real entries start at distance 0; redirects start as unreachable.
    std::vector<std::uint32_t> distance(m_real.size(), kFar);
    for (std::size_t i = 0; i < m_real.size(); ++i)
      if (m_real[i]) distance[i] = 0;
    std::vector<std::vector<std::uint32_t>> targets(m_redirects.size());
    // A redirect can reach any record of its target's key, as a lookup gathers them all.
    for (std::size_t r = 0; r < m_redirects.size(); ++r)
      for (const TKeyRecord& record : m_table.FindRecords(m_redirects[r].Target))
        if (record.Index) targets[r].push_back(static_cast<std::uint32_t>(*record.Index));
    // Each round gives a redirect one more than the nearest of its targets; for A to B to entry C,
    // B gets 1 and A gets 2, in the same round if B is handled first. Rounds stop early once
    // nothing changes.
    for (int round = 0; round <= kMaxLinkHops; ++round) {
      ThrowIfStopped(m_stop);
      bool changed = false;
      for (std::size_t r = 0; r < m_redirects.size(); ++r) {
        std::uint32_t best = kFar;
        for (const std::uint32_t t : targets[r]) best = std::min(best, distance[t]);
        // The strict comparison means a round with no shorter distance ends the loop.
        if (best != kFar && best + 1 < distance[m_redirects[r].Record]) {
          distance[m_redirects[r].Record] = best + 1;
          changed = true;
        }
      }
      if (!changed) break;
    }
    for (std::size_t r = 0; r < m_redirects.size(); ++r) {
      const TRedirect& redirect = m_redirects[r];
      const std::string target = QuoteForMessage(redirect.Target);
      // A target with no record at all is a broken redirect, not a loop.
      if (targets[r].empty()) {
        Report(TCheckCode::BrokenRedirect, redirect.Line, redirect.Column, redirect.Offset,
               fmt::format("@@@LINK= leads to {}, which is not a headword", target), KeyOf(redirect.Record), true);
        continue;
      }
      const std::uint32_t hops = distance[redirect.Record];
      if (hops == kFar)
        Report(TCheckCode::RedirectLoop, redirect.Line, redirect.Column, redirect.Offset,
               fmt::format("@@@LINK= leads to {}, whose redirects run in a loop and never reach an entry", target),
               KeyOf(redirect.Record), true);
      else if (hops > static_cast<std::uint32_t>(kMaxLinkHops))
        Report(TCheckCode::RedirectLoop, redirect.Line, redirect.Column, redirect.Offset,
               fmt::format("@@@LINK= leads to {}, which reaches an entry only after more than {} redirects", target,
                           kMaxLinkHops),
               KeyOf(redirect.Record), true);
    }
  }

  // Held by reference: options, finder, sink and progress must outlive the run.
  const TCheckOptions& m_options;
  check_detail::TResourceFinder& m_resources;
  const TFindingSink& m_sink;
  const TProgressProc& m_progress;
  void* m_progressData;
  std::stop_token m_stop;
  bool m_utf8;
  std::optional<TCharsetDecoder> m_decoder;
  std::string m_decoded;
  std::uint64_t m_total = 0;
  std::uint64_t m_nextReport = 0;
  TCheckSummary m_summary;
  // Findings held back until every headword is known.
  std::vector<TCheckFinding> m_late;

  // The line being read when it is too long to hold.
  Utf8Validator m_validator;
  std::uint64_t m_longLength = 0;
  std::uint64_t m_longNul = kNone;
  std::uint64_t m_longBad = kNone;

  int m_firstBreak = 0;  // 1 CR LF, 2 LF, 3 CR
  std::uint64_t m_firstBreakLine = 0;
  bool m_mixedReported = false;

  TOpenEntry m_entry;
  bool m_inBody = false;
  std::unique_ptr<XXH3_state_t, HashStateDeleter> m_hash{XXH3_createState()};
  std::vector<TPageRef> m_refs;
  check_detail::TMarkupChecker m_markup;

  // Per registered entry (record number): the headword table (offset of the headword line, line
  // number as the size), the hash of the body, whether it is an entry rather than a redirect.
  THeadWords m_table;
  // Body hash per record, compared in FinishEntry to find duplicates.
  std::vector<std::uint64_t> m_hashes;
  // Per record: true for an entry, false for a redirect; sets the start distances in
  // ResolveRedirects.
  std::vector<bool> m_real;
  std::vector<TRedirect> m_redirects;
  std::vector<TPendingLink> m_pending;
  // Arena holding every pending target back to back.
  std::string m_pendingTargets;
  // Hashes of case-folded headwords, filled only while links are resolved.
  std::unordered_set<std::uint64_t> m_folded;
};

}  // namespace

std::string_view CheckCodeName(TCheckCode Code) { return kCodes[static_cast<std::size_t>(Code)].Name; }

TCheckSeverity SeverityOf(TCheckCode Code) { return kCodes[static_cast<std::size_t>(Code)].Severity; }

std::string_view SeverityName(TCheckSeverity Severity) {
  switch (Severity) {
    case TCheckSeverity::Error: return "error";
    case TCheckSeverity::Warning: return "warning";
    case TCheckSeverity::Note: return "note";
  }
  // Reached only for a value outside the enumeration.
  return "error";
}

struct TSourceChecker::Resources {
  // The finder starts with no folders; each check sets its own.
  explicit Resources(std::vector<std::filesystem::path> Files) : Finder(std::move(Files), {}) {}
  check_detail::TResourceFinder Finder;
};

TSourceChecker::TSourceChecker(TCheckOptions Options) : m_options(std::move(Options)) {}

TSourceChecker::~TSourceChecker() = default;

void TSourceChecker::OpenResources(const TProgressProc& Progress, void* ProgressData, std::stop_token Stop) {
  // The new finder is built and opened before it replaces the old one, so a failed Open keeps the
  // earlier resources.
  auto resources = std::make_unique<Resources>(m_options.ResourceFiles);
  resources->Finder.Open(Progress, ProgressData, std::move(Stop));
  m_resources = std::move(resources);
}

TCheckSummary TSourceChecker::CheckFile(const std::filesystem::path& File, const TFindingSink& Sink,
                                        const TProgressProc& Progress, void* ProgressData, std::stop_token Stop) {
  SourceTextScanner scanner(File);
  TCheckOptions options = m_options;
  // The copy gives this check alone a default text folder: the file's folder, or "." for a bare
  // name.
  if (options.TextFolder.empty()) options.TextFolder = File.parent_path().empty() ? "." : File.parent_path();
  // Resources opened here report no progress.
  if (!m_resources) OpenResources({}, nullptr, Stop);
  std::vector<std::filesystem::path> folders;
  // The resource folder is searched before the text folder; empty ones are skipped.
  for (const auto* folder : {&options.ResourceFolder, &options.TextFolder})
    if (!folder->empty()) folders.push_back(*folder);
  m_resources->Finder.SetFolders(std::move(folders));
  TCheckRun run(options, m_resources->Finder, Sink, Progress, ProgressData, std::move(Stop));
  return run.Run(scanner);
}

TCheckSummary TSourceChecker::CheckText(std::string_view Text, const std::filesystem::path& Name,
                                        const TFindingSink& Sink, const TProgressProc& Progress, void* ProgressData,
                                        std::stop_token Stop) {
  return CheckStream(std::make_unique<TMemoryStream>(Text), Name, Sink, Progress, ProgressData, std::move(Stop));
}

// Uses the options as they stand, so no text folder is derived from Name.
TCheckSummary TSourceChecker::CheckStream(std::unique_ptr<TByteStream> Stream, const std::filesystem::path& Name,
                                          const TFindingSink& Sink, const TProgressProc& Progress, void* ProgressData,
                                          std::stop_token Stop) {
  SourceTextScanner scanner(std::move(Stream), Name);
  if (!m_resources) OpenResources({}, nullptr, Stop);
  std::vector<std::filesystem::path> folders;
  for (const auto* folder : {&m_options.ResourceFolder, &m_options.TextFolder})
    if (!folder->empty()) folders.push_back(*folder);
  m_resources->Finder.SetFolders(std::move(folders));
  TCheckRun run(m_options, m_resources->Finder, Sink, Progress, ProgressData, std::move(Stop));
  return run.Run(scanner);
}

TCheckSummary CheckDictionaryFile(const std::filesystem::path& File, TCheckOptions Options, const TFindingSink& Sink,
                                  const TProgressProc& Progress, void* ProgressData, std::stop_token Stop) {
  const std::unique_ptr<TCustomMDict> reader = CreateReader(File);
  // Only a dictionary of entries is accepted.
  if (reader->Kind() != TDictionaryKind::Entries)
    throw Error(ErrorKind::Usage, "only a source text or an .mdx file can be checked", File);
  reader->Registration = {};
  reader->Open(File, Stop);
  Options.Encoding = reader->GetEncoding();
  // Lookups ignore case when the header's KeyCaseSensitive is "No", in any ASCII case.
  Options.IgnoreCase = EqualsIgnoreAsciiCase(reader->Header.Value("KeyCaseSensitive"), "No");
  // A companion resource file is used only when none was named.
  if (Options.ResourceFiles.empty())
    if (std::filesystem::path companion = TMddVolumes::CompanionOf(File); !companion.empty())
      Options.ResourceFiles.push_back(std::move(companion));
  if (Options.TextFolder.empty()) Options.TextFolder = File.parent_path().empty() ? "." : File.parent_path();
  TSourceChecker checker(std::move(Options));
  // The reader lives until the check returns, as the stream reads entries from it.
  return checker.CheckStream(std::make_unique<check_detail::TDictionaryTextStream>(*reader), File, Sink, Progress,
                             ProgressData, std::move(Stop));
}

}  // namespace lexiscribe
