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

// The entry of Key, following redirects: Text receives the first entry that is no redirect, and the
// headword it was found under is returned. Lookups compare bytes exactly. Throws Error(NotFound)
// naming the missing headword (and the redirect that led to it), Error(Format) naming the chain when
// the redirects run in a loop or past MaxHops.
std::string GetEntryFollowingLinks(TCustomMDict& Reader, std::string_view Key, std::string& Text,
                                   int MaxHops = kMaxLinkHops);

}  // namespace lexiscribe
