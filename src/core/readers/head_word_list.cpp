#include "readers/head_word_list.h"

#include "common/atomic_file.h"

namespace lexiscribe {

void ExportHeadWordList(const THeadWords& Table, const std::filesystem::path& Name) {
  AtomicFile out(Name);
  const std::int64_t count = Table.Count();
  for (std::int64_t i = 0; i < count; ++i) {
    out.Write(Table.GetKey(i));
    out.Write("\r\n");
  }
  out.Commit();
}

}  // namespace lexiscribe
