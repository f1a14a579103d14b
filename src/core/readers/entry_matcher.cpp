/*
 * Finds a query in dictionary entry texts and cuts a display snippet around a hit. The constructor
 * checks that the query is UTF-8 and keeps either a compiled regex (caseless unless MatchCase,
 * never matching empty) or a literal, its white space collapsed unless Raw and case-folded unless
 * MatchCase. Searches run over the entry's prepared text (visible text, or plain text with Raw),
 * folded when FoldsText says so; hits in folded text are mapped back onto the unfolded text, which
 * Subject also returns and which MakeSnippet takes together with a hit's offsets.
 */
#include "readers/entry_matcher.h"

#include <algorithm>
#include <cstring>

#include "common/error.h"
#include "common/text.h"

namespace lexiscribe {

namespace {

// Redirect entries start with this; FindFirst skips them unless searching raw text.
constexpr std::string_view kRedirect = "@@@LINK=";

bool IsSpaceForQuery(std::int32_t c) {
  return c <= 0x20 || c == 0xA0 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F;
}

// A literal query as the visible text would show it: runs of white space as one space.
std::string CollapseSpaces(std::string_view Query) {
  // Example: "  a\t\tb " becomes " a b ": leading and trailing runs keep one space too.
  std::string out;
  bool space = false;
  for (std::size_t i = 0; i < Query.size();) {
    const TUtf8Char c = DecodeUtf8(Query, i);
    i += c.Length;
    if (IsSpaceForQuery(c.CodePoint)) {
      space = true;
      continue;
    }
    if (space) out += ' ';
    space = false;
    AppendUtf8(c.CodePoint, out);
  }
  if (space) out += ' ';
  return out;
}

bool IsValidUtf8(std::string_view Text) {
  for (std::size_t i = 0; i < Text.size();) {
    const TUtf8Char c = DecodeUtf8(Text, i);
    // A one-byte U+FFFD result marks a byte that does not decode, unless the bytes there really
    // spell U+FFFD.
    if (c.CodePoint == 0xFFFD && c.Length == 1 && Text.substr(i, 3) != "\xEF\xBF\xBD") return false;
    i += c.Length;
  }
  return true;
}

std::size_t CharLength(std::string_view Text, std::size_t At) { return DecodeUtf8(Text, At).Length; }

// Offsets into the unfolded text of the given offsets into the folded one (ascending): folding
// turns each character into one character, so the n-th character of one is the n-th of the other.
void UnfoldOffsets(std::string_view Folded, std::string_view Unfolded, std::vector<std::size_t*> Offsets) {
  // Both texts are walked a character at a time in step, resuming where the previous offset
  // stopped, so the offsets must ascend.
  std::size_t i = 0;
  std::size_t j = 0;
  for (std::size_t* offset : Offsets) {
    while (i < *offset && i < Folded.size() && j < Unfolded.size()) {
      i += CharLength(Folded, i);
      j += CharLength(Unfolded, j);
    }
    *offset = j;
  }
}

}  // namespace

TEntryMatcher::TEntryMatcher(std::string_view Query, const TEntrySearchOptions& Options) : m_options(Options) {
  if (Query.empty()) throw Error(ErrorKind::Usage, "the query is empty");
  if (!IsValidUtf8(Query)) throw Error(ErrorKind::Usage, "the query is not UTF-8 text: " + QuoteForMessage(Query));
  if (Options.Regex) {
    Regex::Options regex;
    regex.Caseless = !Options.MatchCase;
    // NotEmpty keeps a regex from matching the empty string, so every hit covers text.
    regex.NotEmpty = true;
    regex.Utf = true;
    m_regex = std::make_unique<Regex>(Query, regex);
    return;
  }
  m_literal = Options.Raw ? std::string(Query) : CollapseSpaces(Query);
  // Folded once here to compare against entry text folded the same way.
  if (!Options.MatchCase) m_literal = FoldCase(m_literal);
}

TEntryMatcher::~TEntryMatcher() = default;

std::string_view TEntryMatcher::Prepare(std::string_view EntryText, bool Fold, TVisibleText& Text) const {
  // FindFirst gives the folded and unfolded forms separate TVisibleText objects, so both prepared
  // views are held at once.
  return m_options.Raw ? Text.Plain(EntryText, Fold) : Text.Of(EntryText, Fold);
}

std::optional<TTextMatch> TEntryMatcher::FindIn(std::string_view Prepared, std::size_t From,
                                                std::optional<Regex::MatchScratch>& Scratch) const {
  if (m_regex) {
    if (!Scratch) Scratch.emplace(*m_regex);
    const std::optional<Regex::Match> found = m_regex->Find(Prepared, From, *Scratch);
    if (!found) return std::nullopt;
    return TTextMatch{found->Start, found->End};
  }
  // Also keeps the size subtraction below from wrapping; the returned offsets are bytes of the
  // prepared text.
  if (From >= Prepared.size() || Prepared.size() - From < m_literal.size()) return std::nullopt;
  const void* at = memmem(Prepared.data() + From, Prepared.size() - From, m_literal.data(), m_literal.size());
  if (!at) return std::nullopt;
  const auto start = static_cast<std::size_t>(static_cast<const char*>(at) - Prepared.data());
  return TTextMatch{start, start + m_literal.size()};
}

std::string TEntryMatcher::Subject(std::string_view EntryText) const {
  TVisibleText text;
  return std::string(Prepare(EntryText, false, text));
}

std::optional<TEntryMatcher::TFound> TEntryMatcher::FindFirst(std::string_view EntryText, TScratch& Scratch) const {
  if (!m_options.Raw && EntryText.starts_with(kRedirect)) return std::nullopt;
  const bool fold = FoldsText();
  const std::string_view prepared = Prepare(EntryText, fold, Scratch.Text);
  std::optional<TTextMatch> match = FindIn(prepared, 0, Scratch.Match);
  if (!match) return std::nullopt;
  // Folded text may differ in bytes from the shown text, so the hit is moved onto the unfolded
  // view before it is returned.
  if (!fold) return TFound{prepared, *match};
  const std::string_view shown = Prepare(EntryText, false, Scratch.Unfolded);
  UnfoldOffsets(prepared, shown, {&match->Start, &match->End});
  return TFound{shown, *match};
}

std::vector<TTextMatch> TEntryMatcher::FindAll(std::string_view EntryText) const {
  TScratch scratch;
  const bool fold = FoldsText();
  const std::string_view prepared = Prepare(EntryText, fold, scratch.Text);
  std::vector<TTextMatch> matches;
  std::size_t from = 0;
  while (const std::optional<TTextMatch> match = FindIn(prepared, from, scratch.Match)) {
    matches.push_back(*match);
    // A zero-length hit advances one byte so the loop cannot find it again forever.
    from = match->End > match->Start ? match->End : match->Start + 1;
  }
  // Hits come ascending and non-overlapping, so the Start and End pointers form the ascending list
  // UnfoldOffsets needs.
  if (fold && !matches.empty()) {
    std::vector<std::size_t*> offsets;
    for (TTextMatch& match : matches) {
      offsets.push_back(&match.Start);
      offsets.push_back(&match.End);
    }
    UnfoldOffsets(prepared, Prepare(EntryText, false, scratch.Unfolded), offsets);
  }
  return matches;
}

// Chars is the character target including the hit; Match comes in as offsets into Subject and
// leaves as offsets into the snippet.
std::string MakeSnippet(std::string_view Subject, TTextMatch& Match, std::size_t Chars) {
  const auto charsIn = [&](std::size_t from, std::size_t to) {
    std::size_t count = 0;
    for (std::size_t i = from; i < to; i += CharLength(Subject, i)) ++count;
    return count;
  };
  const auto back = [&](std::size_t at, std::size_t count, std::size_t& moved) {
    moved = 0;
    while (at > 0 && moved < count) {
      do --at;
      while (at > 0 && (static_cast<unsigned char>(Subject[at]) & 0xC0) == 0x80);
      ++moved;
    }
    return at;
  };
  const auto forward = [&](std::size_t at, std::size_t count, std::size_t& moved) {
    moved = 0;
    while (at < Subject.size() && moved < count) {
      at += CharLength(Subject, at);
      ++moved;
    }
    return at;
  };
  // The context left beside the match, shared between the two sides; a side that runs short gives
  // the rest to the other.
  const std::size_t matchChars = charsIn(Match.Start, Match.End);
  // Example: Chars 40 and a 10-character hit leave a budget of 30; with only 5 characters before
  // the hit, 5 go before and 25 after.
  const std::size_t budget = Chars > matchChars ? Chars - matchChars : 0;
  std::size_t movedBack = 0;
  std::size_t movedForward = 0;
  std::size_t begin = back(Match.Start, budget / 2, movedBack);
  const std::size_t forwardEnd = forward(Match.End, budget - movedBack, movedForward);
  // When the text after the hit runs out, the unused budget extends the start further back.
  if (movedBack + movedForward < budget) begin = back(begin, budget - movedBack - movedForward, movedBack);

  // A cut inside a word moves to the nearest space within a few characters, so no piece of a word shows.
  constexpr std::size_t kWordReach = 16;
  // Looks at most kWordReach bytes ahead, never past the hit's start; the end below is treated
  // alike from the other side, never before the hit's end.
  if (begin > 0 && Subject[begin - 1] != ' ')
    for (std::size_t k = begin, steps = 0; k < Match.Start && steps < kWordReach; ++k, ++steps)
      if (Subject[k] == ' ') {
        begin = k + 1;
        break;
      }
  std::size_t end = forwardEnd;
  if (end < Subject.size() && Subject[end] != ' ')
    for (std::size_t k = end, steps = 0; k > Match.End && steps < kWordReach; --k, ++steps)
      if (Subject[k - 1] == ' ') {
        end = k - 1;
        break;
      }

  std::string out;
  if (begin > 0) out += "...";
  // A pending space is written only once something follows lead, so white space right after the
  // ellipsis is dropped.
  const std::size_t lead = out.size();
  // Narrower than the query's space test: a run of control bytes, spaces or DEL becomes one space,
  // and a run at the end is dropped.
  const auto isSpace = [](std::int32_t c) { return c <= 0x20 || c == 0x7F; };
  bool space = false;  // a space is due before the next character
  TTextMatch shown;
  for (std::size_t i = begin; i <= end;) {
    if (i == end) {
      if (i == Match.End) shown.End = out.size();
      break;
    }
    const TUtf8Char c = DecodeUtf8(Subject, i);
    if (i == Match.Start)
      shown.Start = out.size() + (space && out.size() > lead && !isSpace(c.CodePoint) ? 1 : 0);
    if (i == Match.End) shown.End = out.size();
    i += c.Length;
    if (isSpace(c.CodePoint)) {
      space = true;
      continue;
    }
    if (space && out.size() > lead) out += ' ';
    space = false;
    AppendUtf8(c.CodePoint, out);
  }
  if (end < Subject.size()) out += "...";
  shown.End = std::max(shown.End, shown.Start);
  Match = shown;
  return out;
}

}  // namespace lexiscribe
