#include "combining/combine_inputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include <fmt/format.h>

#include "common/error.h"
#include "common/files.h"
#include "common/line_reader.h"
#include "common/text.h"
#include "readers/mdx.h"
#include "readers/source_text_facts.h"

namespace lexiscribe {

namespace {

constexpr std::string_view kMark = "\xEF\xBB\xBF";

bool IsResourceFile(const std::filesystem::path& name) {
  return DictionaryKindOfFile(name) == TDictionaryKind::Resources;
}

// Whether a text holds an end line; a dictionary's first entry ends early, so this reads little.
// Encoding becomes "UTF-8" when the text begins with the UTF-8 mark.
bool HasEndLine(const std::filesystem::path& name, std::string& encoding) {
  LineReader text(name, std::size_t{1} << 20);
  std::string_view line;
  bool first = true;
  while (text.Next(line)) {
    if (first && HasUtf8Mark(line)) encoding = "UTF-8";
    first = false;
    if (TrimControls(line) == "</>") return true;
  }
  return false;
}

std::string FirstBytes(const std::filesystem::path& name, std::size_t count) {
  std::string bytes(count, '\0');
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowIoError("cannot open", name);
  const ssize_t n = ::read(fd, bytes.data(), count);
  ::close(fd);
  bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return bytes;
}

// UTF-16 texts are read as UTF-8, and an .mdx without an Encoding is one or the other.
std::string ReadAs(const std::string& stored) {
  if (stored.empty() || EqualsIgnoreAsciiCase(stored, "UTF-16") || EqualsIgnoreAsciiCase(stored, "UTF-8"))
    return "UTF-8";
  return stored;
}

}  // namespace

bool OfferedToCombine(const std::filesystem::path& Name) {
  switch (DictionaryKindOf(Name)) {
    case TDictionaryKind::Entries:
      return true;
    case TDictionaryKind::SourceText:
      return EqualsIgnoreAsciiCase(Name.extension().string(), ".txt");
    case TDictionaryKind::Resources:
      break;
  }
  return false;
}

std::string DeclaredEncoding(const TCombineSource& Source) {
  if (IsMdxSource(Source.FileName)) {
    TMdx reader;
    reader.Registration = Source.Registration;
    reader.LoadFile(Source.FileName);  // header and section headers only
    return ReadAs(reader.StoredHeader().Value("Encoding"));
  }
  return FirstBytes(Source.FileName, kMark.size()) == kMark ? "UTF-8" : "";
}

void CheckCombineInputs(const std::vector<TCombineSource>& Sources) {
  // The encoding each input brings. An .mdx says it; a source text says UTF-8 by its mark, or by
  // bytes above 0x7F that are all well-formed UTF-8; one whose bytes are not UTF-8 is in some 8-bit
  // encoding the text does not name. A text of ASCII only fits every encoding.
  struct Claim {
    std::filesystem::path name;
    std::string label;  // as the message says it
    bool utf8 = false;
    bool named = false;  // an .mdx's encoding: two different names disagree
  };
  std::optional<Claim> firstUtf8, firstEightBit, firstNamed;
  const auto refuse = [](const Claim& later, const Claim& earlier) {
    throw Error(ErrorKind::Format,
                fmt::format("its text is {}, but {} is {}; combine dictionaries of one encoding (convert one "
                            "of them first: \"lexiscribe-cli export --utf8 FILE.mdx -o FILE.txt\" writes an 8-bit "
                            "dictionary's text in UTF-8)",
                            later.label, earlier.name.string(), earlier.label),
                later.name);
  };
  for (const TCombineSource& source : Sources) {
    const std::filesystem::path& name = source.FileName;
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) ThrowIoError("cannot open", name);
    if (!S_ISREG(st.st_mode)) throw Error(ErrorKind::Io, "cannot combine: not a regular file", name);
    if (IsResourceFile(name))
      throw Error(ErrorKind::Format,
                  "a resource file (.mdd) holds no entries to combine; give .mdx files or source texts", name);
    Claim claim;
    claim.name = name;
    if (IsMdxSource(name)) {
      TMdx reader;
      reader.Registration = source.Registration;
      reader.LoadFile(name);
      if (reader.KeyEntryCount == 0) throw Error(ErrorKind::Format, "the dictionary holds no entry", name);
      claim.label = ReadAs(reader.StoredHeader().Value("Encoding"));
      claim.utf8 = claim.label == "UTF-8";
      claim.named = !claim.utf8;
    } else {
      std::string marked;
      if (!HasEndLine(name, marked))
        throw Error(ErrorKind::Format,
                    st.st_size == 0 ? std::string("the file is empty: it holds no entry")
                                    : std::string("no line \"</>\" ends an entry: this is not a dictionary source text"),
                    name);
      // The whole text, by the rules every other reader of source text keeps: the merge itself
      // would take blank lines between entries, or a doubled "</>", as entries of their own.
      const TSourceTextFacts facts = ReadSourceTextFacts(name);
      if (facts.ByteOrderMark || (facts.NonAscii && facts.FirstNonUtf8 == 0)) {
        claim.label = "UTF-8";
        claim.utf8 = true;
      } else if (facts.FirstNonUtf8 != 0) {
        claim.label = fmt::format("not UTF-8 (line {}; GBK, Big5 or another 8-bit encoding)", facts.FirstNonUtf8);
      } else {
        continue;  // ASCII only
      }
    }
    if (claim.utf8 && firstEightBit) refuse(claim, *firstEightBit);
    if (!claim.utf8 && firstUtf8) refuse(claim, *firstUtf8);
    if (claim.named && firstNamed && !EqualsIgnoreAsciiCase(claim.label, firstNamed->label)) refuse(claim, *firstNamed);
    std::optional<Claim>& first = claim.utf8 ? firstUtf8 : firstEightBit;
    if (!first) first = claim;
    if (claim.named && !firstNamed) firstNamed = claim;
  }
}

std::vector<std::pair<std::filesystem::path, std::filesystem::path>> RepeatedSources(
    const std::vector<TCombineSource>& Sources) {
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> repeated;
  for (std::size_t i = 0; i < Sources.size(); ++i)
    for (std::size_t j = i + 1; j < Sources.size(); ++j)
      if (SameFile(Sources[i].FileName, Sources[j].FileName))
        repeated.emplace_back(Sources[i].FileName, Sources[j].FileName);
  return repeated;
}

}  // namespace lexiscribe
