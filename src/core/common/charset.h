#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace lexiscribe {

// Appends the UTF-8 form of UTF-16LE text to Out. Returns false (Out then holds a partial result)
// when the input has an odd length or an unpaired surrogate.
bool AppendUtf16LeAsUtf8(std::string_view Utf16, std::string& Out);

// Replaces Out with the UTF-8 form of UTF-16LE text; invalid units (an unpaired surrogate, a final
// odd byte) become U+FFFD, so the call never fails. For texts shown to people, not for keys.
void Utf16LeToUtf8Lenient(std::string_view Utf16, std::string& Out);

// Converts text in a named character set ("GBK", "Big5", "UTF-16", ...; the name is compared without
// regard to case, "GB2312" and "GBK" are read as GB18030) to UTF-8 through iconv. Bytes that do not
// convert become U+FFFD. Empty, "UTF-8" and unknown names return the text unchanged. For display only:
// the readers keep the dictionary's own bytes.
std::string ToUtf8(std::string_view Text, std::string_view Charset);

// The reverse of ToUtf8: UTF-8 text (typed by the user) in the named character set, so that it can be
// compared with a dictionary's own bytes. Same names as ToUtf8 ("UTF-16" gives UTF-16LE); empty,
// "UTF-8" and unknown names return the text unchanged. A character the set cannot hold becomes "?".
std::string FromUtf8(std::string_view Text, std::string_view Charset);

// ToUtf8 for many texts in one character set (the rows of a headword list, entry pages): the
// converter is opened once. Same names and rules as ToUtf8. Keeps conversion state: one object per
// thread.
class TCharsetDecoder {
 public:
  explicit TCharsetDecoder(std::string_view Charset);
  ~TCharsetDecoder();
  TCharsetDecoder(const TCharsetDecoder&) = delete;
  TCharsetDecoder& operator=(const TCharsetDecoder&) = delete;

  // Replaces Out with the UTF-8 form of Text.
  void Decode(std::string_view Text, std::string& Out);
  std::string Decode(std::string_view Text);
  // Whether the texts are taken as they are (empty, "UTF-8", or a name iconv does not know).
  bool PassesThrough() const;

 private:
  enum class Mode { PassThrough, Utf16, Iconv };
  Mode m_mode = Mode::PassThrough;
  struct Converter;
  std::unique_ptr<Converter> m_converter;
};

}  // namespace lexiscribe
