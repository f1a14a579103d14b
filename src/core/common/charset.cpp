#include "common/charset.h"
#include "common/charset_exact.h"
#include "common/text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>

namespace lexiscribe {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

void AppendCodePoint(std::uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Converts UTF-16LE; on an invalid unit either stops (strict) or appends U+FFFD and goes on.
bool ConvertUtf16Le(std::string_view in, std::string& out, bool lenient) {
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  const std::size_t units = in.size() / 2;
  out.reserve(out.size() + in.size() + in.size() / 2);
  bool ok = true;
  for (std::size_t i = 0; i < units; ++i) {
    const std::uint32_t u = p[2 * i] | (std::uint32_t{p[2 * i + 1]} << 8);
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
      continue;
    }
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      const std::uint32_t v = p[2 * i + 2] | (std::uint32_t{p[2 * i + 3]} << 8);
      if (v >= 0xDC00 && v <= 0xDFFF) {
        AppendCodePoint(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00), out);
        ++i;
        continue;
      }
    }
    if (u >= 0xD800 && u <= 0xDFFF) {
      if (!lenient) return false;
      out.append(kReplacement);
      ok = false;
      continue;
    }
    AppendCodePoint(u, out);
  }
  if (in.size() % 2 != 0) {
    if (!lenient) return false;
    out.append(kReplacement);
    ok = false;
  }
  return ok;
}

// An iconv descriptor, closed with the object.
class IconvHandle {
 public:
  IconvHandle(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  ~IconvHandle() {
    if (Valid()) iconv_close(m_cd);
  }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;
  bool Valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return m_cd; }

 private:
  iconv_t m_cd;
};

// Converts Text through cd into Out (replacing it), one replacement for each byte that does not
// convert. True when every byte converted. Writes into Out directly (growing it when needed) and gives
// iconv at most kChunk input bytes a call: a checking build's iconv wrapper looks at all the input it
// is handed on every call, which made a 200 MB text take minutes.
bool IconvToUtf8(iconv_t cd, std::string_view Text, std::string& Out) {
  constexpr std::size_t kChunk = 64 * 1024;
  bool exact = true;
  // Two bytes of GBK, Big5 or UTF-16 take at most three in UTF-8; growing covers the rest.
  Out.resize(Text.size() + Text.size() / 2 + 16);
  std::size_t written = 0;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh start for every text
  char* in = const_cast<char*>(Text.data());
  std::size_t inLeft = Text.size();
  while (inLeft > 0) {
    if (Out.size() - written < kReplacement.size() + 4) Out.resize(Out.size() + Out.size() / 2 + 16);
    char* dst = Out.data() + written;
    std::size_t dstLeft = Out.size() - written;
    std::size_t chunkLeft = std::min(inLeft, kChunk);
    const std::size_t chunk = chunkLeft;
    const std::size_t rc = iconv(cd, &in, &chunkLeft, &dst, &dstLeft);
    inLeft -= chunk - chunkLeft;
    written = static_cast<std::size_t>(dst - Out.data());
    if (rc != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) {
      Out.resize(Out.size() + Out.size() / 2 + 16);
      continue;
    }
    // A character cut by the end of the piece, not of the text: the next call has all of it.
    if (errno == EINVAL && inLeft > chunkLeft) continue;
    // EILSEQ or EINVAL (a sequence cut at the end): show one replacement and skip a byte.
    exact = false;
    if (Out.size() - written < kReplacement.size()) Out.resize(Out.size() + Out.size() / 2 + 16);
    Out.replace(written, kReplacement.size(), kReplacement);
    written += kReplacement.size();
    ++in;
    --inLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  Out.resize(written);
  return exact;
}

}  // namespace

bool AppendUtf16LeAsUtf8(std::string_view Utf16, std::string& Out) { return ConvertUtf16Le(Utf16, Out, false); }

void Utf16LeToUtf8Lenient(std::string_view Utf16, std::string& Out) {
  Out.clear();
  ConvertUtf16Le(Utf16, Out, true);
}

struct TCharsetDecoder::Converter {
  explicit Converter(const char* from) : Handle("UTF-8", from) {}
  IconvHandle Handle;
};

TCharsetDecoder::TCharsetDecoder(std::string_view Charset) {
  const auto is = [&](std::string_view name) { return EqualsIgnoreAsciiCase(Charset, name); };
  if (Charset.empty() || is("UTF-8") || is("UTF8")) return;
  if (is("UTF-16") || is("UTF-16LE") || is("UNICODE")) {
    m_mode = Mode::Utf16;
    return;
  }
  std::string from(Charset);
  if (is("GBK") || is("GB2312")) from = "GB18030";
  auto converter = std::make_unique<Converter>(from.c_str());
  if (!converter->Handle.Valid()) return;
  m_converter = std::move(converter);
  m_mode = Mode::Iconv;
}

TCharsetDecoder::~TCharsetDecoder() = default;

bool TCharsetDecoder::PassesThrough() const { return m_mode == Mode::PassThrough; }

void TCharsetDecoder::Decode(std::string_view Text, std::string& Out) {
  if (m_mode == Mode::PassThrough) {
    Out.assign(Text);
    return;
  }
  if (m_mode == Mode::Utf16) {
    Utf16LeToUtf8Lenient(Text, Out);
    return;
  }
  IconvToUtf8(m_converter->Handle.Get(), Text, Out);
}

std::string TCharsetDecoder::Decode(std::string_view Text) {
  std::string out;
  Decode(Text, out);
  return out;
}

std::string ToUtf8(std::string_view Text, std::string_view Charset) { return TCharsetDecoder(Charset).Decode(Text); }

bool ToUtf8Exactly(std::string_view Text, std::string_view Charset, std::string& Out) {
  const auto is = [&](std::string_view name) { return EqualsIgnoreAsciiCase(Charset, name); };
  if (is("UTF-16") || is("UTF-16LE") || is("UNICODE")) {
    Out.clear();
    return ConvertUtf16Le(Text, Out, true);
  }
  if (Charset.empty() || is("UTF-8") || is("UTF8")) {
    Out.assign(Text);
    return true;
  }
  std::string from(Charset);
  if (is("GBK") || is("GB2312")) from = "GB18030";
  IconvHandle cd("UTF-8", from.c_str());
  if (!cd.Valid()) {
    Out.assign(Text);
    return true;
  }
  return IconvToUtf8(cd.Get(), Text, Out);
}

std::optional<std::string> FromUtf8(std::string_view Text, std::string_view Charset) {
  const auto is = [&](std::string_view name) { return EqualsIgnoreAsciiCase(Charset, name); };
  if (Charset.empty() || is("UTF-8") || is("UTF8") || is("UTF-16") || is("UTF-16LE") || is("UNICODE"))
    return std::string(Text);  // UTF-16 dictionaries are read as UTF-8
  std::string to(Charset);
  if (is("GBK") || is("GB2312")) to = "GB18030";
  IconvHandle cd(to.c_str(), "UTF-8");
  if (!cd.Valid()) return std::nullopt;
  std::string out;
  std::string buffer(4096, '\0');
  char* in = const_cast<char*>(Text.data());
  std::size_t inLeft = Text.size();
  while (inLeft > 0) {
    char* dst = buffer.data();
    std::size_t dstLeft = buffer.size();
    const std::size_t rc = iconv(cd.Get(), &in, &inLeft, &dst, &dstLeft);
    out.append(buffer.data(), buffer.size() - dstLeft);
    if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) return std::nullopt;
  }
  char* dst = buffer.data();
  std::size_t dstLeft = buffer.size();
  if (iconv(cd.Get(), nullptr, nullptr, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
  out.append(buffer.data(), buffer.size() - dstLeft);
  return out;
}

}  // namespace lexiscribe
