#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "common/progress.h"

namespace lexiscribe {

class TByteStream;

// What the checker finds in a dictionary source text. Each code has one severity.
enum class TCheckCode {
  BlankLine,        // error: a blank line where a headword is expected
  EmptyHeadword,    // error: an entry whose headword is blank, or an end line where a headword is expected
  MissingEnd,       // error: the text ends inside an entry
  HeadwordSpace,    // warning: blanks before or after a headword
  LongHeadword,     // error: a headword longer than the format allows (65,535 bytes)
  InvalidEncoding,  // error: bytes that are not valid in the text's encoding
  NulByte,          // error: a zero byte
  MixedLineEnds,    // note (once): a line break unlike the first one of the text
  DuplicateEntry,   // warning: the same headword with byte-identical text as an earlier entry
  BrokenRedirect,   // error: @@@LINK= to a headword that does not exist
  RedirectLoop,     // error: redirects that never reach an entry
  RedirectExtra,    // warning: text after the @@@LINK= line
  BrokenLink,       // warning: entry:// to a headword that does not exist
  MissingResource,  // warning: a local src, href, sound:// or url() that no resource place holds
  Markup,           // warning: unclosed or stray tags, bad nesting (only with TCheckOptions::Markup)
  LongEntry,        // error: a line or an entry larger than a record can be (2 GiB)
};

enum class TCheckSeverity { Error, Warning, Note };

// "blank-line", "empty-headword", ...: the names the command line prints.
std::string_view CheckCodeName(TCheckCode Code);
TCheckSeverity SeverityOf(TCheckCode Code);
// "error", "warning", "note".
std::string_view SeverityName(TCheckSeverity Severity);

// One finding. Line and Column count from 1; Column counts bytes (a UTF-8 mark at the start of the
// text is not counted). Offset is the byte offset of the spot in the text as given (mark included).
struct TCheckFinding {
  TCheckCode Code = TCheckCode::BlankLine;
  TCheckSeverity Severity = TCheckSeverity::Error;
  std::uint64_t Line = 0;
  std::uint64_t Column = 0;
  std::uint64_t Offset = 0;
  std::string Message;   // UTF-8 where the text is; quoted parts escaped (QuoteForMessage)
  std::string HeadWord;  // the entry's headword (empty outside an entry)
};

struct TCheckOptions {
  // The text's encoding when it has no UTF-8 mark: "UTF-8" or a name TCharsetDecoder knows (GBK, ...).
  std::string Encoding = "UTF-8";
  // entry:// links find headwords of another letter case too (an .mdx with KeyCaseSensitive="No").
  // @@@LINK= targets always compare bytes exactly, as lookups do.
  bool IgnoreCase = false;
  // Resource files (.mdd, each with its volumes NAME.1.mdd, ...), searched in this order.
  std::vector<std::filesystem::path> ResourceFiles;
  // A folder of resources searched after them (empty: none).
  std::filesystem::path ResourceFolder;
  // The text's own folder, searched last (empty: none).
  std::filesystem::path TextFolder;
  // Checks each entry's markup with HTML Tidy (costs more than every other check together).
  bool Markup = false;
};

// Counts of what a check found; Entries counts the entries read.
struct TCheckSummary {
  std::uint64_t Errors = 0;
  std::uint64_t Warnings = 0;
  std::uint64_t Notes = 0;
  std::uint64_t Entries = 0;
};

// Receives each finding as it is made. Findings of one line come in order; findings that need the
// whole text (redirects and links to headwords defined later) come at the end, in line order.
using TFindingSink = std::function<void(const TCheckFinding& Finding)>;

// Checks dictionary source texts in one pass from front to back, holding one line at a time plus,
// per entry, its headword and a few bytes (the headword table, a hash of the text for duplicates)
// and the links that are still unresolved. One object per thread; it may check several texts, and
// opens its resource files once, on the first check.
//
// Long work: Progress (percent of the text read) and Stop are checked every few MiB; a stop request
// or Abort throws Error(Cancelled). An unreadable file throws Error(Io); nothing in the text's bytes
// throws: every fault is a finding at its place. Resource files that cannot be opened throw
// Error naming them.
class TSourceChecker {
 public:
  explicit TSourceChecker(TCheckOptions Options);
  ~TSourceChecker();
  TSourceChecker(const TSourceChecker&) = delete;
  TSourceChecker& operator=(const TSourceChecker&) = delete;

  // Opens the resource files now (long for a large .mdd); a check does it when not done yet.
  void OpenResources(const TProgressProc& Progress = {}, void* ProgressData = nullptr, std::stop_token Stop = {});

  // A source text file. Only regular files are read (a FIFO or device could never end).
  TCheckSummary CheckFile(const std::filesystem::path& File, const TFindingSink& Sink,
                          const TProgressProc& Progress = {}, void* ProgressData = nullptr, std::stop_token Stop = {});
  // A text held in memory (an editor's document, saved or not); Name is for messages.
  TCheckSummary CheckText(std::string_view Text, const std::filesystem::path& Name, const TFindingSink& Sink,
                          const TProgressProc& Progress = {}, void* ProgressData = nullptr, std::stop_token Stop = {});
  // A text read from a stream to its end.
  TCheckSummary CheckStream(std::unique_ptr<TByteStream> Stream, const std::filesystem::path& Name,
                            const TFindingSink& Sink, const TProgressProc& Progress = {},
                            void* ProgressData = nullptr, std::stop_token Stop = {});

 private:
  struct Resources;
  TCheckOptions m_options;
  std::unique_ptr<Resources> m_resources;
};

// Checks an .mdx file: its entries are read as the source text an export writes (headword, CR LF,
// the entry, CR LF when it does not end with a line break, "</>" CR LF), so lines count in that text.
// The encoding and the letter-case rule come from its header; resources are Options' files, else the
// .mdx's own NAME.mdd, and its folder. Locked or damaged files throw the reader's Error.
TCheckSummary CheckDictionaryFile(const std::filesystem::path& File, TCheckOptions Options, const TFindingSink& Sink,
                                  const TProgressProc& Progress = {}, void* ProgressData = nullptr,
                                  std::stop_token Stop = {});

}  // namespace lexiscribe
