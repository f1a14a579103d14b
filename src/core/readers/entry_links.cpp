#include "readers/entry_links.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "common/error.h"
#include "readers/custom_mdict.h"

namespace lexiscribe {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\0'; }

std::string Chain(const std::vector<std::string>& keys) {
  std::string text;
  for (const std::string& key : keys) {
    if (!text.empty()) text += " -> ";
    text += key;
  }
  return text;
}

}  // namespace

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
  std::vector<std::string> chain{std::string(Key)};
  for (;;) {
    const std::string& key = chain.back();
    const auto pos = Reader.HeadWords.FindRecord(key);
    if (!pos) {
      if (chain.size() == 1) throw Error(ErrorKind::NotFound, fmt::format("\"{}\" is not a headword", key), Reader.FileName);
      throw Error(ErrorKind::NotFound,
                  fmt::format("\"{}\" is not a headword (redirected to by {})", key, Chain(chain)), Reader.FileName);
    }
    Reader.GetEntry(*pos, Text);
    const auto target = LinkTarget(Text);
    if (!target) return key;
    const bool loop = std::find(chain.begin(), chain.end(), *target) != chain.end();
    chain.emplace_back(*target);
    if (loop)
      throw Error(ErrorKind::Format, fmt::format("the redirects run in a loop: {}", Chain(chain)), Reader.FileName);
    if (static_cast<int>(chain.size()) - 1 > MaxHops)
      throw Error(ErrorKind::Format, fmt::format("more than {} redirects in a row: {}", MaxHops, Chain(chain)),
                  Reader.FileName);
  }
}

}  // namespace lexiscribe
