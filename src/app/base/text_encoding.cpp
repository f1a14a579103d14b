#include "base/text_encoding.h"

#include <QByteArrayView>
#include <QChar>
#include <QString>

#include <algorithm>
#include <vector>

#include "common/charset.h"
#include "common/charset_exact.h"
#include "readers/utf16_encode.h"

namespace lexiscribe::app {

namespace {

constexpr std::size_t kFirstSample = 256 * 1024;
constexpr std::size_t kSample = 64 * 1024;
constexpr int kMoreSamples = 15;

// Pieces of the text to judge it by: its start and blocks spread evenly over the rest, each from
// the start of a line to the end of a line, so that no character is cut in two.
std::vector<std::string_view> samplesOf(std::string_view bytes) {
  if (bytes.size() <= kFirstSample + kMoreSamples * kSample) return {bytes};
  std::vector<std::string_view> samples;
  auto wholeLines = [&](std::size_t from, std::size_t size) {
    if (from > 0) {
      const std::size_t lineStart = bytes.find('\n', from);
      if (lineStart == std::string_view::npos) return;
      from = lineStart + 1;
    }
    std::string_view piece = bytes.substr(from, size);
    if (from + piece.size() < bytes.size()) {
      const std::size_t lineEnd = piece.rfind('\n');
      if (lineEnd == std::string_view::npos) return;
      piece = piece.substr(0, lineEnd + 1);
    }
    samples.push_back(piece);
  };
  wholeLines(0, kFirstSample);
  for (int i = 1; i <= kMoreSamples; ++i) wholeLines(bytes.size() / (kMoreSamples + 1) * i, kSample);
  return samples;
}

bool convertsExactly(const std::vector<std::string_view> &samples, const char *charset) {
  std::string out;
  return std::all_of(samples.begin(), samples.end(), [&](std::string_view s) { return ToUtf8Exactly(s, charset, out); });
}

// Big5 text has many characters whose second byte lies in 40-7E; simplified Chinese text in GBK
// nearly none (its common characters and punctuation have both bytes at A1 or above).
bool looksLikeBig5(const std::vector<std::string_view> &samples) {
  long long pairs = 0, lowTrail = 0;
  for (std::string_view s : samples) {
    for (std::size_t i = 0; i + 1 < s.size();) {
      const auto lead = static_cast<unsigned char>(s[i]);
      if (lead < 0x80) {
        ++i;
        continue;
      }
      const auto trail = static_cast<unsigned char>(s[i + 1]);
      ++pairs;
      if (trail >= 0x40 && trail <= 0x7E) ++lowTrail;
      i += 2;
    }
  }
  return pairs > 0 && lowTrail * 100 >= pairs * 15;
}

// UTF-16 without a mark: ASCII-heavy texts have a zero byte in nearly every character.
std::optional<QString> utf16WithoutMark(std::string_view bytes) {
  const std::string_view start = bytes.substr(0, 4096 & ~std::size_t{1});
  if (start.size() < 8) return std::nullopt;
  std::size_t zeroEven = 0, zeroOdd = 0;
  for (std::size_t i = 0; i < start.size(); ++i)
    if (start[i] == '\0') ++(i % 2 == 0 ? zeroEven : zeroOdd);
  const std::size_t units = start.size() / 2;
  if (zeroOdd * 10 >= units * 4 && zeroEven * 20 < units) return QStringLiteral("UTF-16LE");
  if (zeroEven * 10 >= units * 4 && zeroOdd * 20 < units) return QStringLiteral("UTF-16BE");
  return std::nullopt;
}

const char *charsetOf(const QString &name) {
  if (name == QLatin1String("UTF-16LE")) return "UTF-16";  // the core's own UTF-16LE conversion
  if (name == QLatin1String("UTF-16BE")) return "UTF-16BE";
  if (name == QLatin1String("GBK")) return "GBK";
  if (name == QLatin1String("Big5")) return "BIG5";
  return "UTF-8";
}

std::string_view markOf(const TTextEncoding &encoding) {
  if (!encoding.byteOrderMark) return {};
  if (encoding.name == QLatin1String("UTF-16LE")) return "\xFF\xFE";
  if (encoding.name == QLatin1String("UTF-16BE")) return "\xFE\xFF";
  return {};
}

// The first character of text that charset cannot hold, found line by line and then character by
// character (only after a whole conversion failed).
TUnencodable firstUnencodable(std::string_view text, std::string_view charset) {
  long long line = 1;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view lineText = text.substr(start, end - start);
    if (!FromUtf8(lineText, charset)) {
      const QString chars = QString::fromUtf8(lineText.data(), static_cast<qsizetype>(lineText.size()));
      for (qsizetype i = 0; i < chars.size(); ++i) {
        const qsizetype length = chars.at(i).isHighSurrogate() && i + 1 < chars.size() ? 2 : 1;
        const QString one = chars.mid(i, length);
        if (!FromUtf8(one.toStdString(), charset)) return {one, line};
        i += length - 1;
      }
      return {QString(QChar::ReplacementCharacter), line};
    }
    start = end + 1;
    ++line;
  }
  return {QString(QChar::ReplacementCharacter), line};
}

}  // namespace

QStringList TTextEncoding::names() {
  return {QStringLiteral("UTF-8"), QStringLiteral("UTF-16LE"), QStringLiteral("UTF-16BE"), QStringLiteral("GBK"),
          QStringLiteral("Big5")};
}

TTextEncoding detectEncoding(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) return {QStringLiteral("UTF-16LE"), true};
  if (bytes.starts_with("\xFE\xFF")) return {QStringLiteral("UTF-16BE"), true};
  if (std::optional<QString> utf16 = utf16WithoutMark(bytes)) return {*utf16, false};
  const std::vector<std::string_view> samples = samplesOf(bytes);
  const bool utf8 = std::all_of(samples.begin(), samples.end(),
                                [](std::string_view s) { return QByteArrayView(s.data(), static_cast<qsizetype>(s.size())).isValidUtf8(); });
  if (utf8) return {};
  const bool gbk = convertsExactly(samples, "GBK");
  const bool big5 = convertsExactly(samples, "BIG5");
  if (big5 && (!gbk || looksLikeBig5(samples))) return {QStringLiteral("Big5"), false};
  if (gbk) return {QStringLiteral("GBK"), false};
  return {};
}

bool decodeText(std::string_view bytes, const TTextEncoding &encoding, std::string &utf8) {
  if (encoding.isUtf8()) {
    utf8.assign(bytes);
    return QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())).isValidUtf8();
  }
  if (encoding.name == QLatin1String("UTF-16LE") && bytes.starts_with("\xFF\xFE")) bytes.remove_prefix(2);
  if (encoding.name == QLatin1String("UTF-16BE") && bytes.starts_with("\xFE\xFF")) bytes.remove_prefix(2);
  return ToUtf8Exactly(bytes, charsetOf(encoding.name), utf8);
}

std::optional<std::string> encodeText(std::string_view utf8, const TTextEncoding &encoding, TUnencodable *problem) {
  if (encoding.isUtf8()) return std::string(utf8);
  std::string out(markOf(encoding));
  if (encoding.name.startsWith(QLatin1String("UTF-16"))) {
    if (!lexiscribe::AppendUtf16Le(utf8, out)) {
      // Bytes that are no UTF-8 (kept as they were read) have no UTF-16 form.
      if (problem) *problem = firstUnencodable(utf8, "UTF-16BE");
      return std::nullopt;
    }
    if (encoding.name == QLatin1String("UTF-16BE"))
      for (std::size_t i = markOf(encoding).size(); i + 1 < out.size(); i += 2) std::swap(out[i], out[i + 1]);
    return out;
  }
  // Converted a piece of whole lines at a time (the conversion keeps no state between lines), so
  // that a failure is looked for in its piece only.
  constexpr std::size_t kPiece = 64 * 1024;
  out.reserve(utf8.size());
  long long lines = 0;
  for (std::size_t start = 0; start < utf8.size();) {
    std::size_t end = std::min(utf8.size(), start + kPiece);
    if (end < utf8.size()) {
      // Up to the last line break in the piece, or past a line longer than a piece.
      std::size_t lineEnd = utf8.rfind('\n', end - 1);
      if (lineEnd == std::string_view::npos || lineEnd < start) lineEnd = utf8.find('\n', end);
      end = lineEnd == std::string_view::npos ? utf8.size() : lineEnd + 1;
    }
    const std::string_view piece = utf8.substr(start, end - start);
    const std::optional<std::string> converted = FromUtf8(piece, charsetOf(encoding.name));
    if (!converted) {
      if (problem) {
        *problem = firstUnencodable(piece, charsetOf(encoding.name));
        problem->line += lines;
      }
      return std::nullopt;
    }
    out += *converted;
    lines += std::count(piece.begin(), piece.end(), '\n');
    start = end;
  }
  return out;
}

bool isMostlyCjk(std::string_view utf8) {
  std::string_view start = utf8.substr(0, 64 * 1024);
  // Not in the middle of a character.
  while (!start.empty() && start.size() < utf8.size() && (static_cast<unsigned char>(utf8[start.size()]) & 0xC0) == 0x80)
    start.remove_suffix(1);
  const QString text = QString::fromUtf8(start.data(), static_cast<qsizetype>(start.size()));
  long long letters = 0, cjk = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text.at(i).unicode();
    if (text.at(i).isHighSurrogate() && i + 1 < text.size()) {
      c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
      ++i;
    }
    if (!QChar::isLetter(c)) continue;
    ++letters;
    switch (QChar::script(c)) {
      case QChar::Script_Han:
      case QChar::Script_Hiragana:
      case QChar::Script_Katakana:
      case QChar::Script_Hangul:
      case QChar::Script_Bopomofo: ++cjk; break;
      default: break;
    }
  }
  return cjk > 0 && cjk * 5 >= letters;
}

}  // namespace lexiscribe::app
