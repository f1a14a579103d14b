/*
 * Turns the raw header bytes of an MDict file into attributes and reads the engine version number.
 * DecodeText guesses UTF-16LE or UTF-8, cuts the text at its terminator and drops a leading mark.
 * ParseHeaderText then parses the result with pugixml and copies the root element's attributes
 * into the THeader. ParseEngineVersion stands alone and accepts only a plain decimal number.
 */
#include "readers/detail/mdict_header.h"

#include <charconv>
#include <string>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "common/charset.h"
#include "common/error.h"
#include "common/text.h"
#include "readers/custom_mdict.h"

namespace lexiscribe::detail {

namespace {

// UTF-16LE when the text starts with a byte-order mark or with an ASCII character and a zero byte.
bool LooksLikeUtf16(std::string_view bytes) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
    return true;
  // An ASCII first character followed by a zero byte, such as '<' in UTF-16LE, is taken as UTF-16.
  return bytes.size() >= 2 && bytes[1] == '\0' && bytes[0] != '\0';
}

std::string DecodeText(std::string_view bytes) {
  std::string text;
  if (LooksLikeUtf16(bytes)) {
    std::size_t units = bytes.size() / 2;
    // Only aligned pairs are checked, so a character's zero high byte is not taken for the end.
    // For example, "<\0D\0\0\0" gives 2 units.
    for (std::size_t i = 0; i < units; ++i)
      if (bytes[2 * i] == '\0' && bytes[2 * i + 1] == '\0') {
        units = i;
        break;
      }
    Utf16LeToUtf8Lenient(bytes.substr(0, units * 2), text);
    // A leading U+FEFF, now in UTF-8 form, is removed.
    if (HasUtf8Mark(text)) text.erase(0, kUtf8Mark.size());
  } else {
    // UTF-8 text ends at its first NUL, or at the end of the bytes when there is none.
    text.assign(bytes.substr(0, bytes.find('\0')));
    if (HasUtf8Mark(text)) text.erase(0, kUtf8Mark.size());
  }
  return text;
}

}  // namespace

void ParseHeaderText(std::string_view Bytes, THeader& Header) {
  const std::string text = DecodeText(Bytes);
  pugi::xml_document doc;
  // Only entity decoding: attribute line breaks and tabs stay as they are written.
  const pugi::xml_parse_result result =
      doc.load_buffer(text.data(), text.size(), pugi::parse_escapes, pugi::encoding_utf8);
  if (!result)
    throw Error(ErrorKind::Format,
                fmt::format("header is not valid XML: {} (character {})", result.description(), result.offset));
  const pugi::xml_node root = doc.document_element();
  if (!root) throw Error(ErrorKind::Format, "header holds no XML element");
  // Attributes are added in document order, and repeated names are passed on as they come.
  for (const pugi::xml_attribute attribute : root.attributes()) Header.Add(attribute.name(), attribute.value());
}

bool ParseEngineVersion(std::string_view Text, double& Version) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!Text.empty() && blank(Text.front())) Text.remove_prefix(1);
  while (!Text.empty() && blank(Text.back())) Text.remove_suffix(1);
  // A leading digit is required, so "-2.0" and ".5" are refused even though from_chars would read
  // them.
  if (Text.empty() || !(Text.front() >= '0' && Text.front() <= '9')) return false;
  const auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Version, std::chars_format::fixed);
  // The whole text must be read, so "2.0beta" fails.
  return ec == std::errc() && end == Text.data() + Text.size();
}

}  // namespace lexiscribe::detail
