#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "readers/mdict_writer.h"

namespace lexiscribe::test {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Writes an .mdx (or, with Kind Mdd, an .mdd) holding the entries; small record blocks by default so
// that a few entries already span several blocks.
inline void MakeDictionary(const std::filesystem::path& name, const Entries& entries, MDictWriterOptions options = {}) {
  if (options.RecordBlockSize == MDictWriterOptions{}.RecordBlockSize) options.RecordBlockSize = 64;
  MemoryRecords records;
  MDictWriter writer(options);
  for (const auto& [key, record] : entries) writer.Add(key, records.Add(record));
  writer.Write(name, records.Reader());
}

inline void MakeResources(const std::filesystem::path& name, const Entries& resources) {
  MDictWriterOptions options;
  options.Kind = MDictKind::Mdd;
  MakeDictionary(name, resources, options);
}

}  // namespace lexiscribe::test
