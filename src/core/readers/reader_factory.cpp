#include "common/text.h"
#include "readers/custom_mdict.h"
#include "readers/mdd.h"
#include "readers/mdict_txt.h"
#include "readers/mdx.h"

namespace lexiscribe {

TDictionaryKind DictionaryKindOf(const std::filesystem::path& Name) {
  const std::string extension = Name.extension().string();
  if (EqualsIgnoreAsciiCase(extension, ".mdx")) return TDictionaryKind::Entries;
  if (EqualsIgnoreAsciiCase(extension, ".mdd")) return TDictionaryKind::Resources;
  return TDictionaryKind::SourceText;
}

std::filesystem::path DefaultExportTarget(const std::filesystem::path& Name) {
  switch (DictionaryKindOf(Name)) {
    case TDictionaryKind::Entries:
      return std::filesystem::path(Name).replace_extension(".txt");
    case TDictionaryKind::Resources:
      return Name.parent_path() / "data";
    case TDictionaryKind::SourceText:
      break;
  }
  return {};
}

std::unique_ptr<TCustomMDict> CreateReader(const std::filesystem::path& Name) {
  switch (DictionaryKindOf(Name)) {
    case TDictionaryKind::Entries:
      return std::make_unique<TMdx>();
    case TDictionaryKind::Resources:
      return std::make_unique<TMdd>();
    case TDictionaryKind::SourceText:
      break;
  }
  return std::make_unique<TMDictTxt>();
}

}  // namespace lexiscribe
