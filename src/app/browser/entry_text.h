#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace lexiscribe::app {

// Text between the page (Unicode) and the dictionary (bytes in its "Encoding").

// The bytes of Text in the dictionary's encoding, for a lookup (the core's FromUtf8: UTF-8 for
// "UTF-8", "UTF-16" (read as UTF-8) or an empty name, GB18030 for "GBK" and "GB2312", otherwise the
// named character set). nullopt when a character has no form there or the name is unknown (no key
// can then match).
std::optional<std::string> encodeForDictionary(const QString &text, std::string_view encoding);

// The dictionary's bytes as text (U+FFFD for bytes that do not convert).
QString decodeFromDictionary(std::string_view bytes, std::string_view encoding);

}  // namespace lexiscribe::app
