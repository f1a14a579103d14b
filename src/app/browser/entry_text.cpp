/*
 * Converts between Qt's text and the dictionary's bytes, going through UTF-8 both ways with the
 * core's FromUtf8 and ToUtf8, which take the dictionary's encoding name.
 */
#include "browser/entry_text.h"

#include "common/charset.h"

namespace lexiscribe::app {

std::optional<std::string> encodeForDictionary(const QString &text, std::string_view encoding) {
  const QByteArray utf8 = text.toUtf8();
  return FromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), encoding);
}

QString decodeFromDictionary(std::string_view bytes, std::string_view encoding) {
  const std::string utf8 = ToUtf8(bytes, encoding);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace lexiscribe::app
