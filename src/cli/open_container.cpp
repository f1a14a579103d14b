/*
 * Builds the reader that matches the kind DictionaryKindOfFile reports for a file, a TMdx for
 * entries and a TMdd for resources, then opens it and hands ownership to the caller.
 */
#include "open_container.h"

#include "common/error.h"
#include "readers/mdd.h"
#include "readers/mdx.h"

namespace lexiscribe::cli {

std::unique_ptr<TMDict> OpenContainer(const std::filesystem::path& Name, TProgressProc Progress,
                                      const TRegistration& Registration) {
  std::unique_ptr<TMDict> reader;
  const TDictionaryKind kind = DictionaryKindOfFile(Name);
  if (kind == TDictionaryKind::Entries)
    reader = std::make_unique<TMdx>();
  else if (kind == TDictionaryKind::Resources)
    reader = std::make_unique<TMdd>();
  else
    throw Error(ErrorKind::Usage, "not an MDict file: expected the extension .mdx or .mdd", Name);
  // Registration and the progress handler are set before Open, so they are in place while the file
  // is read.
  reader->Registration = Registration;
  reader->SetProgressHandler(std::move(Progress), nullptr);
  reader->Open(Name);
  return reader;
}

}  // namespace lexiscribe::cli
