#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>

namespace lexiscribe::app {

// The encodings a text document is read and written in: UTF-8 and those of dictionaries (UTF-16,
// GBK, Big5). The editor holds every text as UTF-8; a text in another encoding is converted once
// when it is opened and back when it is saved.
struct TTextEncoding {
  QString name = QStringLiteral("UTF-8");  // one of names()
  bool byteOrderMark = false;              // UTF-16 only: the file starts with FF FE / FE FF

  bool isUtf8() const { return name == QLatin1String("UTF-8"); }
  bool operator==(const TTextEncoding &) const = default;

  // "UTF-8", "UTF-16LE", "UTF-16BE", "GBK", "Big5".
  static QStringList names();
};

// The encoding of a file's bytes: a UTF-16 byte-order mark; else UTF-16 without a mark when nearly
// every other byte of its start is zero; else UTF-8 when samples across the text are valid UTF-8
// (the bytes are then used as they are, so a stray byte is kept, never lost); else GBK or Big5 when the samples convert
// exactly in one of them (both: the one their character pairs resemble). Anything else stays UTF-8.
// Reads samples only: a text of any size costs about the same.
TTextEncoding detectEncoding(std::string_view bytes);

// The UTF-8 form of bytes in encoding (a UTF-16 byte-order mark dropped). False when some bytes have
// no meaning there: they became U+FFFD, and saving would write that instead of the bytes.
bool decodeText(std::string_view bytes, const TTextEncoding &encoding, std::string &utf8);

// The first character of a UTF-8 text that encoding cannot hold, with its 1-based line.
struct TUnencodable {
  QString character;
  long long line = 0;
};

// utf8 in encoding (with its byte-order mark when it has one), or the first character it cannot
// hold. UTF-8 returns the text unchanged.
std::optional<std::string> encodeText(std::string_view utf8, const TTextEncoding &encoding,
                                      TUnencodable *problem = nullptr);

// Whether a UTF-8 text is mostly Chinese, Japanese or Korean: CJK letters make at least a fifth of the
// letters of its first 64 KiB.
bool isMostlyCjk(std::string_view utf8);

}  // namespace lexiscribe::app
