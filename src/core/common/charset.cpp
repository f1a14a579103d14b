#include "common/charset.h"
#include "common/text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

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

}  // namespace

bool AppendUtf16LeAsUtf8(std::string_view Utf16, std::string& Out) { return ConvertUtf16Le(Utf16, Out, false); }

void Utf16LeToUtf8Lenient(std::string_view Utf16, std::string& Out) {
  Out.clear();
  ConvertUtf16Le(Utf16, Out, true);
}

struct TCharsetDecoder::Converter {
  explicit Converter(const char* from) : Handle("UTF-8", from) {}
  IconvHandle Handle;
  std::string Buffer = std::string(4096, '\0');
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
  const iconv_t cd = m_converter->Handle.Get();
  std::string& buffer = m_converter->Buffer;
  Out.clear();
  Out.reserve(Text.size() * 3 / 2 + 16);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh start for every text
  char* in = const_cast<char*>(Text.data());
  std::size_t inLeft = Text.size();
  while (inLeft > 0) {
    char* dst = buffer.data();
    std::size_t dstLeft = buffer.size();
    const std::size_t rc = iconv(cd, &in, &inLeft, &dst, &dstLeft);
    Out.append(buffer.data(), buffer.size() - dstLeft);
    if (rc != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL (a sequence cut at the end): show one replacement and skip a byte.
    Out.append(kReplacement);
    ++in;
    --inLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
}

std::string TCharsetDecoder::Decode(std::string_view Text) {
  std::string out;
  Decode(Text, out);
  return out;
}

std::string ToUtf8(std::string_view Text, std::string_view Charset) { return TCharsetDecoder(Charset).Decode(Text); }

std::string FromUtf8(std::string_view Text, std::string_view Charset) {
  const auto is = [&](std::string_view name) { return EqualsIgnoreAsciiCase(Charset, name); };
  if (Charset.empty() || is("UTF-8") || is("UTF8")) return std::string(Text);
  std::string to(Charset);
  if (is("UTF-16") || is("UNICODE")) to = "UTF-16LE";
  if (is("GBK") || is("GB2312")) to = "GB18030";
  IconvHandle handle(to.c_str(), "UTF-8");
  if (!handle.Valid()) return std::string(Text);
  std::string out;
  std::string buffer(4096, '\0');
  char* in = const_cast<char*>(Text.data());
  std::size_t inLeft = Text.size();
  while (inLeft > 0) {
    char* dst = buffer.data();
    std::size_t dstLeft = buffer.size();
    const std::size_t rc = iconv(handle.Get(), &in, &inLeft, &dst, &dstLeft);
    out.append(buffer.data(), buffer.size() - dstLeft);
    if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // A character the set lacks (or broken UTF-8): one "?" for the whole UTF-8 sequence.
    out.push_back('?');
    do {
      ++in;
      --inLeft;
    } while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80);
  }
  return out;
}

}  // namespace lexiscribe
