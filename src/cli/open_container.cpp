#include "open_container.h"

#include <algorithm>
#include <string>

#include "common/error.h"
#include "readers/mdd.h"
#include "readers/mdx.h"

namespace lexiscribe::cli {

std::unique_ptr<TMDict> OpenContainer(const std::filesystem::path& Name, TProgressProc Progress) {
  std::string extension = Name.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::unique_ptr<TMDict> reader;
  if (extension == ".mdx")
    reader = std::make_unique<TMdx>();
  else if (extension == ".mdd")
    reader = std::make_unique<TMdd>();
  else
    throw Error(ErrorKind::Usage, "not an MDict file: expected the extension .mdx or .mdd", Name);
  reader->SetProgressHandler(std::move(Progress), nullptr);
  reader->Open(Name);
  return reader;
}

}  // namespace lexiscribe::cli
