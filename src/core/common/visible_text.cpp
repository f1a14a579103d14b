/*
 * Turns HTML-like markup into the text a reader sees, and plain text into repaired UTF-8, either
 * one optionally case-folded for comparison. Of walks the markup once and sorts each byte by
 * kClass. Blanks and block tags become one pending space, while other tags, comments and script or
 * style contents vanish. References are decoded through the sorted name table, and high bytes as
 * UTF-8, with U+FFFD for bad ones. A pending space is written only before a visible character, so
 * the result never starts or ends with a space. Of and Plain share one buffer, which each call
 * rewrites.
 */
#include "common/visible_text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "common/text.h"

namespace lexiscribe {

namespace {

// --- named character references (HTML 4) ---------------------------------------------------------

struct NamedReference {
  // The name as written after "&" without the ";". It is matched case-sensitively, so "Eacute" and
  // "eacute" are different entries.
  std::string_view Name;
  std::int32_t CodePoint;
};

// U+00A0 to U+00FF in order.
constexpr std::array<std::string_view, 96> kLatin1Names = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

// U+0391 to U+03A9 (U+03A2 has no letter) and U+03B1 to U+03C9.
constexpr std::array<std::string_view, 25> kGreekCapitals = {
    "Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta",   "Iota", "Kappa", "Lambda", "Mu", "Nu",
    "Xi",    "Omicron", "Pi", "Rho",  "",        "Sigma", "Tau", "Upsilon", "Phi",  "Chi",   "Psi",    "Omega"};
// Index 17 (U+03C2) is the final sigma, which exists in small letters only.
constexpr std::array<std::string_view, 25> kGreekSmall = {
    "alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta",   "iota", "kappa", "lambda", "mu", "nu",
    "xi",    "omicron", "pi", "rho",  "sigmaf",  "sigma", "tau", "upsilon", "phi",  "chi",   "psi",    "omega"};

constexpr NamedReference kOtherNames[] = {
    {"quot", 34},      {"amp", 38},       {"apos", 39},      {"lt", 60},        {"gt", 62},       {"OElig", 338},
    {"oelig", 339},    {"Scaron", 352},   {"scaron", 353},   {"Yuml", 376},     {"fnof", 402},    {"circ", 710},
    {"tilde", 732},    {"thetasym", 977}, {"upsih", 978},    {"piv", 982},      {"ensp", 8194},   {"emsp", 8195},
    {"thinsp", 8201},  {"zwnj", 8204},    {"zwj", 8205},     {"lrm", 8206},     {"rlm", 8207},    {"ndash", 8211},
    {"mdash", 8212},   {"lsquo", 8216},   {"rsquo", 8217},   {"sbquo", 8218},   {"ldquo", 8220},  {"rdquo", 8221},
    {"bdquo", 8222},   {"dagger", 8224},  {"Dagger", 8225},  {"bull", 8226},    {"hellip", 8230}, {"permil", 8240},
    {"prime", 8242},   {"Prime", 8243},   {"lsaquo", 8249},  {"rsaquo", 8250},  {"oline", 8254},  {"frasl", 8260},
    {"euro", 8364},    {"image", 8465},   {"weierp", 8472},  {"real", 8476},    {"trade", 8482},  {"alefsym", 8501},
    {"larr", 8592},    {"uarr", 8593},    {"rarr", 8594},    {"darr", 8595},    {"harr", 8596},   {"crarr", 8629},
    {"lArr", 8656},    {"uArr", 8657},    {"rArr", 8658},    {"dArr", 8659},    {"hArr", 8660},   {"forall", 8704},
    {"part", 8706},    {"exist", 8707},   {"empty", 8709},   {"nabla", 8711},   {"isin", 8712},   {"notin", 8713},
    {"ni", 8715},      {"prod", 8719},    {"sum", 8721},     {"minus", 8722},   {"lowast", 8727}, {"radic", 8730},
    {"prop", 8733},    {"infin", 8734},   {"ang", 8736},     {"and", 8743},     {"or", 8744},     {"cap", 8745},
    {"cup", 8746},     {"int", 8747},     {"there4", 8756},  {"sim", 8764},     {"cong", 8773},   {"asymp", 8776},
    {"ne", 8800},      {"equiv", 8801},   {"le", 8804},      {"ge", 8805},      {"sub", 8834},    {"sup", 8835},
    {"nsub", 8836},    {"sube", 8838},    {"supe", 8839},    {"oplus", 8853},   {"otimes", 8855}, {"perp", 8869},
    {"sdot", 8901},    {"lceil", 8968},   {"rceil", 8969},   {"lfloor", 8970},  {"rfloor", 8971}, {"lang", 9001},
    {"rang", 9002},    {"loz", 9674},     {"spades", 9824},  {"clubs", 9827},   {"hearts", 9829}, {"diams", 9830}};

// Merges the four tables into one vector sorted by Name, the order that the lower_bound search in
// DecodeCharacterReference needs, and leaves out the empty capital slot. The static is built on
// first use.
const std::vector<NamedReference>& NamedReferences() {
  static const std::vector<NamedReference> table = [] {
    std::vector<NamedReference> names(std::begin(kOtherNames), std::end(kOtherNames));
    for (std::size_t i = 0; i < kLatin1Names.size(); ++i)
      names.push_back({kLatin1Names[i], static_cast<std::int32_t>(0xA0 + i)});
    for (std::size_t i = 0; i < kGreekCapitals.size(); ++i)
      if (!kGreekCapitals[i].empty()) names.push_back({kGreekCapitals[i], static_cast<std::int32_t>(0x391 + i)});
    for (std::size_t i = 0; i < kGreekSmall.size(); ++i)
      names.push_back({kGreekSmall[i], static_cast<std::int32_t>(0x3B1 + i)});
    // string_view ordering compares bytes, so capitals sort before small letters; the search uses
    // the same comparison.
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
    return names;
  }();
  return table;
}

// --- character classes -------------------------------------------------------------------------

enum : unsigned char { kText, kTagOpen, kReference, kBlank, kHigh };

// Classes every byte for Of: the switch there takes runs of kText in bulk and sends each kHigh
// byte to the UTF-8 decoder.
constexpr std::array<unsigned char, 256> kClass = [] {
  std::array<unsigned char, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    unsigned char k = kText;
    if (c <= 0x20 || c == 0x7F)
      k = kBlank;  // spaces, breaks and the other controls: none is visible
    else if (c == '<')
      k = kTagOpen;
    else if (c == '&')
      k = kReference;
    else if (c >= 0x80)
      k = kHigh;
    classes[static_cast<std::size_t>(c)] = k;
  }
  return classes;
}();

// A small-letter table indexed by byte, so folding ASCII in the inner loops of Of and Plain is a
// single look-up.
constexpr std::array<char, 256> kLower = [] {
  std::array<char, 256> lower{};
  for (int c = 0; c < 256; ++c) lower[static_cast<std::size_t>(c)] = AsciiLower(static_cast<char>(c));
  return lower;
}();

// Code points that read as white space and merge into the pending space: the controls, the
// no-break space, the listed Unicode spaces, and the line and paragraph separators.
bool IsSpaceCharacter(std::int32_t c) {
  return c <= 0x20 || c == 0x7F || c == 0xA0 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
         c == 0x202F || c == 0x205F;
}

// Code points dropped without leaving a space: the soft hyphen, zero-width characters, direction
// marks, the word joiner and the byte-order mark. So "&shy;" inside a word keeps the word whole.
bool IsInvisibleCharacter(std::int32_t c) {
  return c == 0xAD || (c >= 0x200B && c <= 0x200F) || c == 0x2060 || c == 0xFEFF;
}

std::int32_t FoldCodePoint(std::int32_t c) {
  // Kana, CJK ideographs and Hangul syllables have no case: the common text of CJK dictionaries
  // skips the table look-up.
  if ((c >= 0x3040 && c < 0xA000) || (c >= 0xAC00 && c < 0xD7A4)) return c;
  return SimpleCaseFold(c);
}

// Writes one to four bytes at o and returns the position after them, so the caller needs room for
// four. Out-of-range values and surrogates are written as U+FFFD.
char* PutUtf8(std::int32_t c, char* o) {
  if (c < 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    *o++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *o++ = static_cast<char>(0xC0 | (c >> 6));
    *o++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *o++ = static_cast<char>(0xE0 | (c >> 12));
    *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *o++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *o++ = static_cast<char>(0xF0 | (c >> 18));
    *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *o++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return o;
}

// --- tags ----------------------------------------------------------------------------------------

// A tag name's first eight letters (small), packed into a number for a quick look-up.
constexpr std::uint64_t PackName(std::string_view Name) {
  // Byte i of the key holds letter i, with zeros filling the rest, so "br" and "b" differ. Names
  // that agree in their first eight letters share a key.
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < Name.size() && i < 8; ++i)
    key |= static_cast<std::uint64_t>(static_cast<unsigned char>(AsciiLower(Name[i]))) << (8 * i);
  return key;
}

// Tags that begin a block or a line: a reader sees the words on either side apart.
constexpr auto kBlockTags = [] {
  constexpr std::string_view names[] = {
      "address", "article", "aside", "blockquote", "br",     "caption", "dd",     "div",   "dl",    "dt",
      "fieldset", "figcaption", "figure", "footer", "form", "h1",  "h2",     "h3",    "h4",    "h5",
      "h6",      "header",  "hr",    "li",        "main",   "nav",     "ol",     "p",     "pre",   "section",
      "table",   "tbody",   "td",    "tfoot",     "th",     "thead",   "title",  "tr",    "ul"};
  // Sorted at compile time so that SkipMarkup can binary_search for the key of a tag name.
  std::array<std::uint64_t, std::size(names)> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = PackName(names[i]);
  std::sort(keys.begin(), keys.end());
  return keys;
}();

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiAlnum(char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9'); }

// Where the element whose contents are hidden (script, style) ends: just past "</Name ...>", or the
// end of the text.
std::size_t SkipHiddenContents(std::string_view s, std::size_t from, std::string_view name) {
  // Each "</" is tested. A match needs the name, in any case, followed by a byte that is not a
  // letter or digit, so "</scripts>" does not end a script.
  for (std::size_t at = s.find("</", from); at != std::string_view::npos; at = s.find("</", at + 2)) {
    const std::string_view rest = s.substr(at + 2);
    if (rest.size() >= name.size() && StartsWithIgnoreAsciiCase(rest, name) &&
        (rest.size() == name.size() || !IsAsciiAlnum(rest[name.size()]))) {
      const std::size_t close = s.find('>', at);
      return close == std::string_view::npos ? s.size() : close + 1;
    }
  }
  return s.size();
}

// The markup at s[i] ("<" there): where it ends (i when no tag starts there), and whether it stands
// for a space.
std::size_t SkipMarkup(std::string_view s, std::size_t i, bool& block) {
  block = false;
  const std::size_t n = s.size();
  if (i + 1 >= n) return i;
  const char first = s[i + 1];
  if (first == '!' || first == '?') {
    // A comment runs to "-->"; any other "<!" or "<?" construct, such as a doctype, runs to the
    // first ">".
    if (s.substr(i, 4) == "<!--") {
      const std::size_t end = s.find("-->", i + 4);
      return end == std::string_view::npos ? n : end + 3;
    }
    const std::size_t end = s.find('>', i + 2);
    return end == std::string_view::npos ? n : end + 1;
  }
  const bool closing = first == '/';
  std::size_t k = i + 1 + (closing ? 1 : 0);
  // A "<" not followed by a letter, as in "a < b" or "</ ", starts no tag; returning i tells Of to
  // print the "<".
  if (k >= n || !IsAsciiLetter(s[k])) return i;
  const std::size_t nameStart = k;
  while (k < n && (IsAsciiAlnum(s[k]) || s[k] == '-' || s[k] == ':')) ++k;
  const std::string_view name = s.substr(nameStart, k - nameStart);
  // To the ">" that closes the tag: one inside a quoted attribute value does not.
  bool afterEquals = false;
  while (k < n) {
    const char c = s[k];
    if (c == '>') break;
    // A quote counts only where a value starts, after "=" and any blanks, so an apostrophe
    // elsewhere in the tag starts no quoted run.
    if (afterEquals && (c == '"' || c == '\'')) {
      const std::size_t quote = s.find(c, k + 1);
      // An unclosed value runs to the end of the text.
      if (quote == std::string_view::npos) return n;
      k = quote + 1;
      afterEquals = false;
      continue;
    }
    if (c == '=')
      afterEquals = true;
    else if (static_cast<unsigned char>(c) > 0x20)
      afterEquals = false;
    ++k;
  }
  // A tag that never closes hides the rest, as in a browser.
  const std::size_t end = k < n ? k + 1 : n;
  // Opening and closing block tags both separate words: "a</p>b" reads "a b", while "a<b>b</b>"
  // reads "ab".
  block = std::binary_search(kBlockTags.begin(), kBlockTags.end(), PackName(name));
  // Only an opening script or style tag hides what follows, up to its end tag.
  if (!closing && (EqualsIgnoreAsciiCase(name, "script") || EqualsIgnoreAsciiCase(name, "style")))
    return SkipHiddenContents(s, end, name);
  return end;
}

}  // namespace

// At must be below Text.size(). Returns the code point and the number of bytes it took. Any
// ill-formed or cut-short sequence gives U+FFFD with length 1, so the caller goes on from the next
// byte.
TUtf8Char DecodeUtf8(std::string_view Text, std::size_t At) {
  const auto* p = reinterpret_cast<const unsigned char*>(Text.data()) + At;
  const std::size_t left = Text.size() - At;
  const unsigned char b = p[0];
  if (b < 0x80) return {b, 1};
  std::size_t length = 0;
  std::int32_t c = 0;
  std::int32_t min = 0;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2, c = b & 0x1F, min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3, c = b & 0x0F, min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4, c = b & 0x07, min = 0x10000;
  } else {
    return {0xFFFD, 1};
  }
  if (left < length) return {0xFFFD, 1};
  for (std::size_t k = 1; k < length; ++k) {
    if ((p[k] & 0xC0) != 0x80) return {0xFFFD, 1};
    c = (c << 6) | (p[k] & 0x3F);
  }
  // min refuses overlong forms such as E0 80 80, which is the value 0 in three bytes. Surrogates
  // and values above U+10FFFF are refused as well.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0xFFFD, 1};
  return {c, length};
}

void AppendUtf8(std::int32_t CodePoint, std::string& Out) {
  char buffer[4];
  const char* end = PutUtf8(CodePoint, buffer);
  Out.append(buffer, static_cast<std::size_t>(end - buffer));
}

// An empty result means Text does not begin with a complete reference, and Of then keeps the "&"
// as text. The closing ";" is required.
TCharacterReference DecodeCharacterReference(std::string_view Text) {
  if (Text.size() < 3 || Text[0] != '&') return {};
  std::size_t k = 1;
  if (Text[1] == '#') {
    k = 2;
    const bool hex = k < Text.size() && (Text[k] == 'x' || Text[k] == 'X');
    if (hex) ++k;
    const std::size_t digitsStart = k;
    std::int64_t value = 0;
    // At most 16 digits are read and the value is capped at 0x110000, so it cannot overflow. A
    // seventeenth digit where the ";" is due makes it no reference.
    while (k < Text.size() && k - digitsStart < 16) {
      const char c = Text[k];
      int digit = -1;
      if (c >= '0' && c <= '9')
        digit = c - '0';
      else if (hex && c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
      else if (hex && c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
      if (digit < 0) break;
      value = std::min<std::int64_t>(value * (hex ? 16 : 10) + digit, 0x110000);
      ++k;
    }
    if (k == digitsStart || k >= Text.size() || Text[k] != ';') return {};
    std::int32_t c = static_cast<std::int32_t>(value);
    // Zero, surrogates and anything past U+10FFFF, the capped value included, become U+FFFD.
    // "&#x41;" gives 65 with length 6, and "&#0;" gives U+FFFD.
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    return {c, k + 1};
  }
  while (k < Text.size() && k < 12 && IsAsciiAlnum(Text[k])) ++k;
  if (k == 1 || k >= Text.size() || Text[k] != ';') return {};
  const std::string_view name = Text.substr(1, k - 1);
  const auto& names = NamedReferences();
  // Binary search over the sorted table; an unknown name such as "&foo;" gives no reference.
  const auto found = std::lower_bound(names.begin(), names.end(), name,
                                      [](const NamedReference& a, std::string_view b) { return a.Name < b; });
  if (found == names.end() || found->Name != name) return {};
  return {found->CodePoint, k + 1};
}

char* TVisibleText::Room(std::size_t Bytes) {
  // The buffer only grows, never shrinks; growing may move it, which invalidates any view returned
  // earlier.
  if (m_out.size() < Bytes) m_out.resize(Bytes);
  return m_out.data();
}

std::string_view TVisibleText::Of(std::string_view Markup, bool Fold) {
  // A byte that is no UTF-8 grows most: into U+FFFD, three bytes. References and tags shrink.
  char* const begin = Room(Markup.size() * 3 + 8);
  char* o = begin;
  bool space = false;  // a space is due before the next visible character
  const auto* p = reinterpret_cast<const unsigned char*>(Markup.data());
  const std::size_t n = Markup.size();
  std::size_t i = 0;
  // Emits one decoded code point. A space character only marks a space as due, never at the very
  // start, and an invisible one vanishes. Any other character first writes the due space, then
  // itself, folded when asked.
  const auto put = [&](std::int32_t c) {
    if (IsSpaceCharacter(c)) {
      space = o != begin;
      return;
    }
    if (IsInvisibleCharacter(c)) return;
    if (space) {
      *o++ = ' ';
      space = false;
    }
    if (c < 0x80)
      *o++ = Fold ? kLower[static_cast<std::size_t>(c)] : static_cast<char>(c);
    else
      o = PutUtf8(Fold ? FoldCodePoint(c) : c, o);
  };
  while (i < n) {
    switch (kClass[p[i]]) {
      case kText:
        if (space) {
          *o++ = ' ';
          space = false;
        }
        // A run of plain ASCII text, the bulk of most entries (a local pointer the compiler keeps
        // in a register: "o" is shared with put).
        if (Fold) {
          char* w = o;
          std::size_t k = i;
          do *w++ = kLower[p[k++]];
          while (k < n && kClass[p[k]] == kText);
          o = w;
          i = k;
        } else {
          const std::size_t start = i;
          do ++i;
          while (i < n && kClass[p[i]] == kText);
          std::memcpy(o, p + start, i - start);
          o += i - start;
        }
        break;
      case kBlank:
        // A blank at the start of the output marks nothing, so leading blanks disappear; several
        // blanks in a row still give one space.
        space = o != begin;
        ++i;
        break;
      case kTagOpen: {
        bool block = false;
        const std::size_t end = SkipMarkup(Markup, i, block);
        if (end == i) {
          put('<');
          ++i;
        } else {
          // A block tag at the very start leaves no space, just as a blank there would.
          if (block && o != begin) space = true;
          i = end;
        }
        break;
      }
      case kReference: {
        const TCharacterReference reference = DecodeCharacterReference(Markup.substr(i));
        // An "&" that starts no reference, as in "a & b", is printed as text.
        if (reference.Length == 0) {
          put('&');
          ++i;
        } else {
          // The decoded character passes through put like any other, so "&nbsp;" becomes a due
          // space and "&lt;" a visible "<".
          put(reference.CodePoint);
          i += reference.Length;
        }
        break;
      }
      default: {
        // For bytes at 0x80 and above, one UTF-8 character is read, or U+FFFD with a one-byte step
        // for a bad byte.
        const TUtf8Char c = DecodeUtf8(Markup, i);
        put(c.CodePoint);
        i += c.Length;
        break;
      }
    }
  }
  return std::string_view(begin, static_cast<std::size_t>(o - begin));
}

// Unlike Of, no markup is parsed and nothing is merged. ASCII bytes, controls and spaces included,
// are copied, lowered when Fold is set, and the rest is re-encoded with bad bytes turned into
// U+FFFD.
std::string_view TVisibleText::Plain(std::string_view Text, bool Fold) {
  // Three output bytes per input byte cover the worst case, a lone bad byte becoming U+FFFD.
  char* const begin = Room(Text.size() * 3 + 8);
  char* o = begin;
  const auto* p = reinterpret_cast<const unsigned char*>(Text.data());
  std::size_t i = 0;
  while (i < Text.size()) {
    if (p[i] < 0x80) {
      *o++ = Fold ? kLower[p[i]] : static_cast<char>(p[i]);
      ++i;
      continue;
    }
    const TUtf8Char c = DecodeUtf8(Text, i);
    o = PutUtf8(Fold ? FoldCodePoint(c.CodePoint) : c.CodePoint, o);
    i += c.Length;
  }
  return std::string_view(begin, static_cast<std::size_t>(o - begin));
}

}  // namespace lexiscribe
