/*
 * Headword rules that work on bytes: ASCII-only case folding, removal of a trailing number, and
 * clean-up for sort keys. None of them decode UTF-8, so the bytes of multibyte characters pass
 * through unchanged.
 */
#include "combining/headword_rules.h"

#include "common/text.h"

namespace lexiscribe {

namespace {

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

}  // namespace

bool SameHeadword(std::string_view A, std::string_view B, bool CaseSensitive) {
  // Strings of different lengths never match, since folding only maps a-z to A-Z, one byte for one
  // byte.
  if (A.size() != B.size()) return false;
  if (CaseSensitive) return A == B;
  for (std::size_t i = 0; i < A.size(); ++i)
    if (AsciiUpper(A[i]) != AsciiUpper(B[i])) return false;
  return true;
}

std::string RemoveNumberTrail(std::string_view S) {
  std::size_t i = S.size();
  while (i > 0 && S[i - 1] >= '0' && S[i - 1] <= '9') --i;
  // No digits at the end, only digits, or digits that don't follow a blank: S comes back whole and
  // untrimmed.
  if (i == 0 || S[i - 1] != ' ') return std::string(S);
  return std::string(TrimControls(S.substr(0, i)));
}

std::string KeyHeadword(std::string_view S) {
  std::string key;
  KeyHeadword(S, key);
  return key;
}

void KeyHeadword(std::string_view S, std::string& Out) {
  if (HasUtf8Mark(S)) S.remove_prefix(kUtf8Mark.size());
  Out.clear();
  Out.reserve(S.size());
  for (const char c : S) {
    if (c == ';') continue;
    Out.push_back(c == '\'' ? '`' : c);
  }
}


}  // namespace lexiscribe
