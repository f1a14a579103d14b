#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lexiscribe {

// A compiled PCRE2 pattern working on bytes: 8-bit code units, no UTF mode unless Options.Utf asks
// for it, so any byte string is a valid subject and case-insensitive matching folds ASCII letters only. JIT-compiled where available.
// The compiled pattern is never changed after construction: one object may be used from several
// threads at once (each call, or each MatchScratch, brings its own match data).
class Regex {
 public:
  struct Match {
    std::size_t Start = 0;  // byte offset of the first matched byte
    std::size_t End = 0;    // byte offset just past the match
  };

  struct Options {
    bool Caseless = false;    // ASCII letters match either case
    bool AnyNewline = false;  // CR, LF, CR LF and the other Unicode breaks all count as line breaks
    bool NotEmpty = false;    // an empty match is no match (the search goes on for a longer one)
    // Pattern and subjects are UTF-8 and match as characters: "." and "[é]" take one character,
    // \x{4e00} and \p{Han} work, \w, \d and case folding follow Unicode. A subject that is not
    // well-formed UTF-8 is still searched: its bad bytes match nothing.
    bool Utf = false;
  };

  // Match data for a run of Find calls on one thread: saves an allocation per call.
  class MatchScratch {
   public:
    explicit MatchScratch(const Regex& regex);
    ~MatchScratch();
    MatchScratch(const MatchScratch&) = delete;
    MatchScratch& operator=(const MatchScratch&) = delete;

   private:
    friend class Regex;
    void* m_data;
  };

  // Throws Error(Regex) whose text starts with "There might be errors in your regular expression."
  // followed by PCRE2's own message and the offset in the pattern where it stopped.
  Regex(std::string_view pattern, bool caseless);
  Regex(std::string_view pattern, const Options& options);
  ~Regex();
  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;

  const std::string& Pattern() const { return m_pattern; }

  // The first match at or after Offset; nullopt when there is none. A matching failure throws
  // Error(Regex) saying so ("hit the match limit" for a pattern that backtracks too much), without
  // the opening sentence of pattern errors. Patterns are quoted as QuoteForMessage does.
  std::optional<Match> Find(std::string_view subject, std::size_t offset = 0) const;
  std::optional<Match> Find(std::string_view subject, std::size_t offset, MatchScratch& scratch) const;

  // Subject with its first match replaced by Replacement, or nullopt when nothing matches.
  // Replacement syntax is PCRE2's: $1 or ${1} insert a group, $0 or $& the whole match, $$ a dollar;
  // text without "$" is inserted unchanged. A reference to a group the pattern lacks throws Error(Regex).
  std::optional<std::string> ReplaceFirst(std::string_view subject, std::string_view replacement) const;

 private:
  struct Impl;
  std::string m_pattern;
  std::uint32_t m_matchOptions = 0;
  std::unique_ptr<Impl> m_impl;
};

// The opening sentence of every pattern error.
inline constexpr std::string_view kRegexErrorText = "There might be errors in your regular expression.";

}  // namespace lexiscribe
