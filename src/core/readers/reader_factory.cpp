#include <algorithm>

#include "readers/custom_mdict.h"
#include "readers/mdd.h"
#include "readers/mdict_txt.h"
#include "readers/mdx.h"

namespace lexiscribe {

std::unique_ptr<TCustomMDict> CreateReader(const std::filesystem::path& Name) {
  std::string extension = Name.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; });
  if (extension == ".mdx") return std::make_unique<TMdx>();
  if (extension == ".mdd") return std::make_unique<TMdd>();
  return std::make_unique<TMDictTxt>();
}

}  // namespace lexiscribe
