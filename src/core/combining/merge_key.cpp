/*
 * Builds and parses the combine's two kinds of sort key: the merge key (headword, 01 01, file,
 * start, length) and the single-source key (headword, start, end). Numbers are appended with
 * to_chars and parsed with from_chars. Both parsers look for the last two ";" from the right, so a
 * ";" inside the headword can't shift the number fields. A malformed key throws Error(Format) with
 * the key quoted.
 */
#include "combining/merge_key.h"

#include <charconv>
#include <cstring>

#include <fmt/format.h>

#include "common/error.h"

namespace lexiscribe {

namespace {

constexpr std::string_view kSeparator = "\x01\x01";

template <typename Number>
Number ParseNumber(std::string_view text, std::string_view key) {
  Number value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Rejects an empty field, characters left after the digits and a negative value, so "12x", ""
  // and "-3" all throw.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() || value < 0)
    throw Error(ErrorKind::Format, fmt::format("malformed sort key \"{}\"", key));
  return value;
}

// The last ";" in Text before End, or npos.
std::size_t LastSemicolon(std::string_view text, std::size_t end) {
  // memrchr, a GNU extension, searches the first end bytes backwards.
  const void* hit = end == 0 ? nullptr : ::memrchr(text.data(), ';', end);
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : std::string_view::npos;
}

// The last two ";" fields of Key (start and the third), and what stands before them.
void SplitLastFields(std::string_view Key, std::string_view& first, std::string_view& second,
                     std::string_view& third) {
  const std::size_t last = LastSemicolon(Key, Key.size());
  // The second ";" is looked for only before the last one: "go;0000000007;42" gives first "go",
  // second "0000000007", third "42".
  const std::size_t middle = last == std::string_view::npos ? last : LastSemicolon(Key, last);
  if (middle == std::string_view::npos) throw Error(ErrorKind::Format, fmt::format("malformed sort key \"{}\"", Key));
  first = Key.substr(0, middle);
  second = Key.substr(middle + 1, last - middle - 1);
  third = Key.substr(last + 1);
}

// Appends Number in decimal with zeros in front up to Width digits (keys are built per entry, so this
// avoids the allocations of formatting).
void AppendNumber(std::string& out, std::int64_t number, int width) {
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
  const auto length = static_cast<int>(end - digits);
  // For example, 42 at width 10 gives "0000000042"; width 0, or a number already as long as the
  // width, adds no zeros.
  if (width > length) out.append(static_cast<std::size_t>(width - length), '0');
  out.append(digits, end);
}

}  // namespace

int OffsetWidth(std::int64_t Size) {
  // A negative size counts as 0; a size of 12,345,678,901 has 11 digits, so the width is 11.
  const int digits = static_cast<int>(fmt::formatted_size("{}", Size < 0 ? 0 : Size));
  return digits > 10 ? digits : 10;
}

void MakeMergeKey(std::string& Key, std::string_view Headword, int FileNumber, std::int64_t Start,
                  std::int64_t Length, int Width) {
  Key.assign(Headword);
  Key.append(kSeparator);
  // The file number and the length are unpadded (width 0); only Start is padded, so only positions
  // compare by value as text.
  AppendNumber(Key, FileNumber, 0);
  Key.push_back(';');
  AppendNumber(Key, Start, Width);
  Key.push_back(';');
  AppendNumber(Key, Length, 0);
}

std::string MakeMergeKey(std::string_view Headword, int FileNumber, std::int64_t Start, std::int64_t Length,
                         int Width) {
  std::string key;
  MakeMergeKey(key, Headword, FileNumber, Start, Length, Width);
  return key;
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
  std::string key;
  // 40 bytes hold two unpadded 19-digit int64 values and both ";" separators.
  key.reserve(Headword.size() + 40);
  key.append(Headword);
  key.push_back(';');
  AppendNumber(key, Start, Width);
  key.push_back(';');
  AppendNumber(key, End, 0);
  return key;
}

TSingleKeyParts ParseSingleKey(std::string_view Key) {
  std::string_view first, start, end;
  SplitLastFields(Key, first, start, end);
  return {ParseNumber<std::int64_t>(start, Key), ParseNumber<std::int64_t>(end, Key)};
}

}  // namespace lexiscribe
