/*
 * Wraps 8-bit PCRE2 for the core: a Regex compiles its pattern once, with JIT where available, and
 * keeps it in Impl; each match needs match data, which MatchScratch holds so a caller can reuse it
 * over many Find calls. Compile failures and match failures both become Error(Regex) naming the
 * pattern.
 */
#include "common/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <fmt/format.h>

#include "common/error.h"
#include "common/text.h"

namespace lexiscribe {

namespace {

// PCRE2 10.42 refuses a null pointer even with length 0, which an empty string_view may carry.
PCRE2_SPTR Bytes(std::string_view text) {
  return reinterpret_cast<PCRE2_SPTR>(text.data() ? text.data() : "");
}

std::string PcreMessage(int code) {
  PCRE2_UCHAR buffer[256];
  // A negative length means no message could be written, so the number is shown instead.
  const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
  if (length < 0) return fmt::format("PCRE2 error {}", code);
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

// A pattern that compiled but could not be matched is not an error in the pattern's syntax: the
// message says what stopped it, the match limit above all.
[[noreturn]] void ThrowMatchError(const std::string& pattern, int code) {
  // These codes mean PCRE2 gave up on resource limits, not that the pattern is malformed.
  const bool limit = code == PCRE2_ERROR_MATCHLIMIT || code == PCRE2_ERROR_DEPTHLIMIT ||
                     code == PCRE2_ERROR_HEAPLIMIT || code == PCRE2_ERROR_JIT_STACKLIMIT;
  if (limit)
    throw Error(ErrorKind::Regex,
                fmt::format("the pattern {} hit the match limit ({}): it tries too many ways to match this text; "
                            "write it with less nesting or fewer repeats",
                            QuoteForMessage(pattern), PcreMessage(code)));
  throw Error(ErrorKind::Regex,
              fmt::format("the pattern {} could not be matched: {}", QuoteForMessage(pattern), PcreMessage(code)));
}

}  // namespace

// Keeps the PCRE2 type out of the header; the code is freed with the Regex.
struct Regex::Impl {
  pcre2_code* code = nullptr;
  ~Impl() { pcre2_code_free(code); }
};

Regex::MatchScratch::MatchScratch(const Regex& regex)
    : m_data(pcre2_match_data_create_from_pattern(regex.m_impl->code, nullptr)) {
  if (!m_data) throw std::bad_alloc();
}

Regex::MatchScratch::~MatchScratch() { pcre2_match_data_free(static_cast<pcre2_match_data*>(m_data)); }

Regex::Regex(std::string_view pattern, bool caseless) : Regex(pattern, Options{caseless, false, false, false}) {}

Regex::Regex(std::string_view pattern, const Options& options)
    : m_pattern(pattern), m_matchOptions(options.NotEmpty ? PCRE2_NOTEMPTY : 0), m_impl(std::make_unique<Impl>()) {
  int code = 0;
  PCRE2_SIZE offset = 0;
  struct ContextFree {
    void operator()(pcre2_compile_context* c) const { pcre2_compile_context_free(c); }
  };
  std::unique_ptr<pcre2_compile_context, ContextFree> context;
  // A context is made only when the newline rule differs from the default; a null context means
  // the defaults.
  if (options.AnyNewline) {
    context.reset(pcre2_compile_context_create(nullptr));
    if (!context) throw std::bad_alloc();
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANY);
  }
  std::uint32_t flags = options.Caseless ? PCRE2_CASELESS : 0;
  // MATCH_INVALID_UTF lets subjects with invalid UTF-8 be searched instead of failing; UCP makes
  // \w and the classes use Unicode properties.
  if (options.Utf) flags |= PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
  m_impl->code = pcre2_compile(Bytes(pattern), pattern.size(), flags, &code, &offset, context.get());
  if (!m_impl->code)
    throw Error(ErrorKind::Regex,
                fmt::format("{} Pattern {}: {} at offset {}", kRegexErrorText, QuoteForMessage(m_pattern),
                            PcreMessage(code), offset));
  // JIT is an optimisation only: when the platform lacks it, the interpreter runs the same pattern.
  pcre2_jit_compile(m_impl->code, PCRE2_JIT_COMPLETE);
}

Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

std::optional<Regex::Match> Regex::Find(std::string_view subject, std::size_t offset) const {
  // New match data on every call; a loop can pass its own scratch to avoid this.
  MatchScratch scratch(*this);
  return Find(subject, offset, scratch);
}

std::optional<Regex::Match> Regex::Find(std::string_view subject, std::size_t offset, MatchScratch& scratch) const {
  // An offset equal to the size is still matched, so an empty match at the end can be found.
  if (offset > subject.size()) return std::nullopt;
  auto* data = static_cast<pcre2_match_data*>(scratch.m_data);
  const int rc = pcre2_match(m_impl->code, Bytes(subject), subject.size(), offset, m_matchOptions, data, nullptr);
  if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
  if (rc < 0) ThrowMatchError(m_pattern, rc);
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
  // The first two ovector entries are the start and end of the whole match: "b+" in "abbc" gives 1
  // and 3.
  return Match{ovector[0], ovector[1]};
}

std::optional<std::string> Regex::ReplaceFirst(std::string_view subject, std::string_view replacement) const {
  // A first guess at the output size; PCRE2 reports the real need when it is too small.
  std::string result(subject.size() + replacement.size() + 64, '\0');
  for (;;) {
    PCRE2_SIZE length = result.size();
    // Without PCRE2_SUBSTITUTE_GLOBAL only the first match is replaced; replacement uses PCRE2's
    // substitution syntax.
    const int rc = pcre2_substitute(m_impl->code, Bytes(subject), subject.size(), 0,
                                    PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | m_matchOptions, nullptr, nullptr,
                                    Bytes(replacement), replacement.size(),
                                    reinterpret_cast<PCRE2_UCHAR*>(result.data()), &length);
    // rc counts the replacements made, so 0 means no match.
    if (rc == 0) return std::nullopt;
    if (rc == PCRE2_ERROR_NOMEMORY) {
      result.resize(length);  // the length needed, reported thanks to OVERFLOW_LENGTH
      continue;
    }
    if (rc < 0) ThrowMatchError(m_pattern, rc);
    // On success length is the output without its terminating zero, so the string is trimmed to
    // it.
    result.resize(length);
    return result;
  }
}

}  // namespace lexiscribe
