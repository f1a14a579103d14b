#include "browser/entry_text.h"

#include <iconv.h>

#include <cerrno>

#include "common/charset.h"
#include "common/text.h"

namespace lexiscribe::app {

std::optional<std::string> encodeForDictionary(const QString &text, std::string_view encoding) {
  const QByteArray utf8 = text.toUtf8();
  const auto is = [&](std::string_view name) { return EqualsIgnoreAsciiCase(encoding, name); };
  if (encoding.empty() || is("UTF-8") || is("UTF8")) return utf8.toStdString();
  std::string target(encoding);
  if (is("GBK") || is("GB2312")) target = "GB18030";
  if (is("UTF-16") || is("UNICODE")) target = "UTF-16LE";
  const iconv_t cd = iconv_open(target.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(static_cast<std::size_t>(utf8.size()) * 4 + 8, '\0');
  char *in = const_cast<char *>(utf8.constData());
  std::size_t inLeft = static_cast<std::size_t>(utf8.size());
  char *dst = out.data();
  std::size_t dstLeft = out.size();
  const std::size_t rc = iconv(cd, &in, &inLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
  out.resize(out.size() - dstLeft);
  return out;
}

QString decodeFromDictionary(std::string_view bytes, std::string_view encoding) {
  const std::string utf8 = ToUtf8(bytes, encoding);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace lexiscribe::app
