/*
 * Recognises redirect entries and resolves a key to the first entry its lookup shows, with
 * redirects followed.
 */
#include "readers/entry_links.h"

#include <vector>

#include "readers/custom_mdict.h"
#include "readers/entry_lookup.h"

namespace lexiscribe {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\0'; }

}  // namespace

// The result views Text's bytes, so it must not outlive Text.
std::optional<std::string_view> LinkTarget(std::string_view Text) {
  if (!Text.starts_with(kLinkPrefix)) return std::nullopt;
  std::string_view target = Text.substr(kLinkPrefix.size());
  target = target.substr(0, target.find_first_of("\r\n"));
  while (!target.empty() && IsBlank(target.front())) target.remove_prefix(1);
  while (!target.empty() && IsBlank(target.back())) target.remove_suffix(1);
  if (target.empty()) return std::nullopt;
  return target;
}

std::string GetEntryFollowingLinks(TCustomMDict& Reader, std::string_view Key, std::string& Text, int MaxHops) {
  // LookUpKey throws rather than return an empty list, so front() has an element; its text and key
  // are moved out.
  std::vector<TFoundEntry> entries = LookUpKey(Reader, Key, true, MaxHops);
  Text = std::move(entries.front().Text);
  return std::move(entries.front().Key);
}

}  // namespace lexiscribe
