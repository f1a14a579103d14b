/*
 * Builds and parses the text sort keys of a combine. A merge key is a headword, two 0x01 bytes and
 * a file number, then start and length after ';'. A single key is a headword, start and end joined
 * by ';'. Both parsers split from the right, so a headword may hold ';'. Any number field that is
 * not a whole non-negative number throws Error(Format) naming the full key.
 */
#include "combine/merge_key.h"

#include <charconv>

#include <fmt/format.h>

#include "common/error.h"
#include "common/text.h"

namespace lexiscribe {

namespace {

constexpr std::string_view kSeparator = "\x01\x01";

template <typename Number>
Number ParseNumber(std::string_view text, std::string_view key) {
  Number value{};
  // from_chars must consume the whole field: "12x" stops at x and "" parses nothing, so both are
  // refused, as is any value below zero.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() || value < 0)
    throw Error(ErrorKind::Format, fmt::format("malformed sort key \"{}\"", key));
  return value;
}

// The last two ";" fields of Key (start and the third), and what stands before them.
void SplitLastFields(std::string_view Key, std::string_view& first, std::string_view& second,
                     std::string_view& third) {
  // Example: "a;b;15;40" splits into "a;b", "15" and "40". A key with only one ';', or with its
  // last ';' at the very front, is refused.
  const std::size_t last = Key.rfind(';');
  const std::size_t middle = last == std::string_view::npos || last == 0 ? std::string_view::npos
                                                                          : Key.rfind(';', last - 1);
  if (middle == std::string_view::npos) throw Error(ErrorKind::Format, fmt::format("malformed sort key \"{}\"", Key));
  first = Key.substr(0, middle);
  second = Key.substr(middle + 1, last - middle - 1);
  third = Key.substr(last + 1);
}

}  // namespace

int OffsetWidth(std::int64_t Size) {
  // Start offsets get at least 10 digits, or more when the size itself needs more: 12345678901
  // bytes gives 11. A negative size counts as 0.
  const int digits = static_cast<int>(fmt::formatted_size("{}", Size < 0 ? 0 : Size));
  return digits > 10 ? digits : 10;
}

std::string MakeMergeKey(std::string_view Headword, int FileNumber, std::int64_t Start, std::int64_t Length,
                         int Width) {
  return fmt::format("{}{}{};{};{}", Headword, kSeparator, FileNumber, ZeroPad(Start, Width), Length);
}

TMergeKeyParts ParseKey(std::string_view Key) {
  std::string_view first, start, length;
  SplitLastFields(Key, first, start, length);
  // The last 01 01: a headword may end with a 01 byte, the file number never holds one.
  const std::size_t mark = first.rfind(kSeparator);
  if (mark == std::string_view::npos) throw Error(ErrorKind::Format, fmt::format("malformed sort key \"{}\"", Key));
  TMergeKeyParts parts;
  parts.Headword = first.substr(0, mark);
  parts.File = ParseNumber<int>(first.substr(mark + kSeparator.size()), Key);
  parts.Start = ParseNumber<std::int64_t>(start, Key);
  parts.Length = ParseNumber<std::int64_t>(length, Key);
  return parts;
}

std::string MakeSingleKey(std::string_view Headword, std::int64_t Start, std::int64_t End, int Width) {
  return fmt::format("{};{};{}", Headword, ZeroPad(Start, Width), End);
}

TSingleKeyParts ParseSingleKey(std::string_view Key) {
  std::string_view first, start, end;
  SplitLastFields(Key, first, start, end);
  return {ParseNumber<std::int64_t>(start, Key), ParseNumber<std::int64_t>(end, Key)};
}

}  // namespace lexiscribe
