#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lexiscribe {

class TCustomMDict;

// An entry whose text starts with "@@@LINK=" is a redirect to another headword.
inline constexpr std::string_view kLinkPrefix = "@@@LINK=";
// Redirects followed at most by one lookup; more means a chain too long to be meant (or a loop).
inline constexpr int kMaxLinkHops = 16;

// The headword an entry text redirects to: the rest of its first line after "@@@LINK=", without
// blanks and zero bytes at either end. nullopt when the text is no redirect (or names nothing).
std::optional<std::string_view> LinkTarget(std::string_view Text);

// The first entry that a lookup of Key with redirects followed shows (LookUpKey in entry_lookup.h):
// Text receives it, and the headword it is stored under is returned. Lookups compare bytes exactly.
// Throws as LookUpKey: Error(NotFound) naming the missing headword (and the redirects that led to it),
// Error(Format) naming the chain when the redirects run in a loop or past MaxHops.
std::string GetEntryFollowingLinks(TCustomMDict& Reader, std::string_view Key, std::string& Text,
                                   int MaxHops = kMaxLinkHops);

}  // namespace lexiscribe
