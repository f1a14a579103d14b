// libFuzzer target for the text formats the program reads besides the MDict container: the input is
// written to one file and read as a dictionary source text (the source-text reader, its export, and
// pack's scanner through a pack into an .mdx), as a reference list, as a combine settings file and as
// pattern files; every line is also tried as an .mdd resource key against the export's path checks.
// Any Error is fine; crashes, sanitizer reports, leaks and hangs are findings. The scratch folder is
// removed when the run ends.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "combining/combine_settings_file.h"
#include "combining/unite_patterns.h"
#include "combining/unite_settings.h"
#include "common/error.h"
#include "common/text.h"
#include "readers/detail/resource_path.h"
#include "readers/mdict_pack.h"
#include "readers/mdict_txt.h"
#include "readers/reference_list.h"

namespace {

std::filesystem::path g_dir;

void RemoveWorkDir() {
  std::error_code ignored;
  if (!g_dir.empty()) std::filesystem::remove_all(g_dir, ignored);
}

const std::filesystem::path& WorkDir() {
  if (g_dir.empty()) {
    g_dir = std::filesystem::temp_directory_path() / ("lexiscribe-textfuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(g_dir);
    ::setenv("LEXISCRIBE_CACHE_DIR", (g_dir / "cache").c_str(), 1);
    std::atexit(RemoveWorkDir);
  }
  return g_dir;
}

template <class F>
void Quietly(F&& f) {
  try {
    f();
  } catch (const lexiscribe::Error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lexiscribe;
  const std::filesystem::path& dir = WorkDir();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::filesystem::path file = dir / "input.txt";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  Quietly([&] {
    TMDictTxt dict;
    dict.Open(file);
    std::string text;
    for (std::int64_t i = 0; i < dict.Count() && i < 64; ++i) dict.GetEntryByIndex(i, text);
    std::string notFound;
    dict.Export(dir / "export.txt", nullptr, notFound, true);
  });
  Quietly([&] { PackSourceText(file, dir / "packed.mdx", MDictWriterOptions{}); });
  Quietly([&] {
    TReferenceList list;
    list.LoadFromFile(file);
    for (std::size_t i = 0; i < list.Count() && i < 16; ++i) (void)list.Contains(list.Items()[i]);
  });
  Quietly([&] {
    TUniteSettings settings;
    LoadCombineSettingsFile(file, settings);
  });
  Quietly([&] {
    const std::vector<std::string> memo = LoadMemoFile(file);
    CheckPatternFile(memo, true, file);
  });
  for (const std::string_view line : SplitLines(bytes))
    Quietly([&] { (void)detail::ResourceRelativePath(line, file); });
  return 0;
}
