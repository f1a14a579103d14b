/*
 * Turns the raw bytes of a word list into lines and keeps them as a TReferenceList, whose set of
 * case-folded items makes each lookup ignore case. ForEncoding and ForResourceKeys derive a copy
 * that also matches a second form of each item, either its bytes in a dictionary's 8-bit encoding
 * or its shape as a resource key, kept by line in m_otherForms. During an export, ShouldSkip
 * decides for each key whether it is left out and records the listed keys it meets in a
 * TFoundList. CollectNotFound then names every item for which neither form was met.
 */
#include "readers/reference_list.h"

#include <unistd.h>

#include <cerrno>

#include <fmt/format.h>

#include "common/charset.h"
#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "readers/list_stream.h"
#include "readers/source_text_scan.h"

namespace lexiscribe {

namespace {

// A UTF-16 list with its mark as UTF-8; Error(Format) naming the file when it does not decode.
std::string FromUtf16(std::string_view bytes, bool bigEndian, const std::filesystem::path& name) {
  // The bytes after the mark are copied so that big-endian pairs can be swapped in place into
  // little-endian order; an odd last byte is left unswapped.
  std::string little(bytes);
  if (bigEndian)
    for (std::size_t i = 0; i + 1 < little.size(); i += 2) std::swap(little[i], little[i + 1]);
  std::string text;
  if (!AppendUtf16LeAsUtf8(little, text))
    throw Error(ErrorKind::Format, "the list starts with a UTF-16 byte-order mark, but is not valid UTF-16", name);
  return text;
}

}  // namespace

std::vector<std::string> ListLines(std::string_view Bytes, const std::filesystem::path& Name) {
  std::string converted;
  if (Bytes.starts_with("\xFF\xFE") || Bytes.starts_with("\xFE\xFF")) {
    // A first byte of 0xFE means the mark "\xFE\xFF", that is big-endian; the mark itself is not
    // decoded.
    converted = FromUtf16(Bytes.substr(2), Bytes[0] == '\xFE', Name);
    // Bytes now points into converted, which stays alive until every line has been copied out
    // below.
    Bytes = converted;
  }
  Bytes = WithoutUtf8Mark(Bytes);
  std::vector<std::string> lines;
  std::size_t number = 0;
  std::size_t at = 0;
  // A final break adds no empty line ("a\r\nb\r\n" gives "a" and "b"), while empty lines between
  // breaks are kept ("a\n\nb" gives "a", "", "b").
  while (at < Bytes.size()) {
    ++number;
    const std::size_t brk = Bytes.find_first_of("\r\n", at);
    const std::size_t end = brk == std::string_view::npos ? Bytes.size() : brk;
    const std::string_view line = Bytes.substr(at, end - at);
    // Zero bytes are what a UTF-16 list without its mark shows, so they are refused rather than
    // kept inside words.
    if (line.find('\0') != std::string_view::npos)
      throw Error(ErrorKind::Format,
                  fmt::format("line {}: a zero byte inside a word (a list is text, one word a line; a UTF-16 list "
                              "needs its byte-order mark)",
                              number),
                  Name);
    if (line.size() > kMaxHeadWordBytes)
      throw Error(ErrorKind::Format,
                  fmt::format("line {}: longer than {} bytes, the most a headword can have", number,
                              kMaxHeadWordBytes),
                  Name);
    lines.emplace_back(line);
    at = end;
    // CR LF counts as one break; a lone CR or LF is a break of its own, so "a\n\rb" gives "a", "",
    // "b".
    if (at < Bytes.size()) at += (Bytes[at] == '\r' && at + 1 < Bytes.size() && Bytes[at + 1] == '\n') ? 2 : 1;
  }
  return lines;
}

std::string ReadListStream(int Fd, const std::filesystem::path& Name) {
  // Room for a headword in UTF-16 and its mark: a longer run without a break is no list.
  constexpr std::size_t kMaxRun = 2 * kMaxHeadWordBytes + 4;
  std::string bytes;
  std::size_t lineStart = 0;  // where the line being read starts
  std::size_t lines = 1;
  char buffer[1 << 16];
  for (;;) {
    // Reads until end of input; EINTR retries the read, and any other failure goes to
    // ThrowIoError.
    const ssize_t n = ::read(Fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowIoError("cannot read", Name);
    }
    if (n == 0) return bytes;
    const std::size_t from = bytes.size();
    bytes.append(buffer, static_cast<std::size_t>(n));
    // Only the bytes just appended are scanned, but bytes[i - 1] may come from an earlier read, so
    // a CR LF split across two reads still counts as one line, as in ListLines.
    for (std::size_t i = from; i < bytes.size(); ++i)
      if (bytes[i] == '\n' || bytes[i] == '\r') {
        if (!(bytes[i] == '\n' && i > 0 && bytes[i - 1] == '\r')) ++lines;
        lineStart = i + 1;
      }
    // The open run is checked after every read, so an overlong line is met within one 64 KiB
    // buffer of passing the limit instead of at the end of input.
    if (bytes.size() - lineStart > kMaxRun)
      throw Error(ErrorKind::Format,
                  fmt::format("line {}: longer than {} bytes, the most a headword can have", lines,
                              kMaxHeadWordBytes),
                  Name);
  }
}

void TReferenceList::LoadFromFile(const std::filesystem::path& Name) {
  // Read as it arrives, so a fault is met at its line rather than after the whole file.
  TListStream list(Name);
  std::vector<std::string> lines;
  for (std::string line; list.Next(line);) lines.push_back(std::move(line));
  Assign(std::move(lines));
}

// Clears the encoding and other forms, so a list made by ForEncoding or ForResourceKeys loses them
// here, and rebuilds the folded set from the new items alone.
void TReferenceList::Assign(std::vector<std::string> items) {
  m_items = std::move(items);
  m_encoding.clear();
  m_otherForms.clear();
  m_folded.clear();
  m_folded.reserve(m_items.size());
  for (const std::string& item : m_items) m_folded.insert(FoldCase(item));
}

std::optional<TReferenceList> TReferenceList::ForEncoding(std::string_view Encoding) const {
  // No new list when the encoding is empty or is the one this list was already converted for;
  // ListForEncoding then uses the list as it is.
  if (Encoding.empty() || EqualsIgnoreAsciiCase(Encoding, m_encoding)) return std::nullopt;
  std::vector<std::string> forms(m_items.size());
  bool any = false;
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    // An item that does not convert, or whose bytes stay the same (e.g. an ASCII-only word), keeps
    // an empty other form.
    std::optional<std::string> form = FromUtf8(m_items[i], Encoding);
    if (form && *form != m_items[i]) {
      forms[i] = std::move(*form);
      any = true;
    }
  }
  // When no item changed, no copy is made.
  if (!any) return std::nullopt;
  TReferenceList converted(m_items);
  converted.m_encoding = Encoding;
  for (const std::string& form : forms)
    if (!form.empty()) converted.m_folded.insert(FoldCase(form));
  converted.m_otherForms = std::move(forms);
  return converted;
}

namespace {

// "%20" and the like decoded; the text itself when an escape is not two hexadecimal digits.
std::string PercentDecoded(std::string_view text) {
  const auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // A '%' without two hex digits after it makes the whole text literal: "100%" and "a%2" come
    // back unchanged.
    if (i + 2 >= text.size() || hex(text[i + 1]) < 0 || hex(text[i + 2]) < 0) return std::string(text);
    // Two hex digits give one byte, e.g. "%20" gives a blank.
    out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
    i += 2;
  }
  return out;
}

// A path as a resource file's key holds it: "\" separators, no separator in front.
std::string ResourceKeyForm(std::string_view path) {
  // E.g. "/img/a%20b.png" becomes "\img\a b.png" and then, without its leading separator, "img\a
  // b.png".
  std::string key = PercentDecoded(path);
  for (char& c : key)
    if (c == '/') c = '\\';
  const std::size_t first = key.find_first_not_of('\\');
  // A path of separators only gives an empty form, which ForResourceKeys treats as no other form.
  return first == std::string::npos ? std::string() : key.substr(first);
}

}  // namespace

std::optional<TReferenceList> TReferenceList::ForResourceKeys() const {
  std::vector<std::string> forms(m_items.size());
  bool any = false;
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    std::string form = ResourceKeyForm(m_items[i]);
    if (!form.empty() && form != m_items[i]) {
      forms[i] = std::move(form);
      any = true;
    }
  }
  if (!any) return std::nullopt;
  TReferenceList converted(m_items);
  for (const std::string& form : forms)
    if (!form.empty()) converted.m_folded.insert(FoldCase(form));
  converted.m_otherForms = std::move(forms);
  return converted;
}

const std::string& TReferenceList::OtherForm(std::size_t Line) const {
  static const std::string kNone;
  // Lines past m_otherForms (a list never converted has none) get a shared empty string, read as
  // no other form.
  return Line < m_otherForms.size() ? m_otherForms[Line] : kNone;
}

const TReferenceList* ListForEncoding(const TReferenceList* RefList, std::string_view Encoding,
                                      std::optional<TReferenceList>& Converted) {
  if (!RefList) return nullptr;
  Converted = RefList->ForEncoding(Encoding);
  // The result points into Converted when a conversion was made, so Converted must outlive every
  // use of it.
  return Converted ? &*Converted : RefList;
}

bool TReferenceList::Contains(std::string_view Key) const { return m_folded.contains(FoldCase(Key)); }

bool TFoundList::Contains(std::string_view Key) const { return m_folded.contains(FoldCase(Key)); }

bool ShouldSkip(std::string_view Key, const TReferenceList* RefList, bool IncludeListed, TFoundList& Found) {
  // Without a list nothing is skipped and nothing is recorded.
  if (!RefList) return false;
  std::string folded = FoldCase(Key);
  const bool listed = RefList->ContainsFolded(folded);
  if (listed) Found.AddFolded(std::move(folded));
  // The key is folded once for both the lookup and Found. Listed keys are recorded either way;
  // with IncludeListed only listed keys are kept, without it only unlisted ones: a listed key with
  // IncludeListed true gives false, not skipped.
  return IncludeListed != listed;
}

bool ShouldSkip(const THeadWord& Word, const TReferenceList* RefList, bool IncludeListed, TFoundList& Found) {
  return ShouldSkip(Word.Key, RefList, IncludeListed, Found);
}

void CollectNotFound(const TReferenceList* RefList, const TFoundList& Found, std::string& NotFound) {
  if (!RefList) return;
  const std::vector<std::string>& items = RefList->Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string& other = RefList->OtherForm(i);
    // An item counts as found when either its own text or its other form met a key.
    if (Found.Contains(items[i]) || (!other.empty() && Found.Contains(other))) continue;
    NotFound += items[i];
    // Each missing item ends with CR LF and is appended after what NotFound already holds.
    NotFound += "\r\n";
  }
}

}  // namespace lexiscribe
