/*
 * Finds the bytes an entry page asks for, first in the dictionary's .mdd set and then in the page
 * folder. The constructor picks the .mdd file, but the set itself is opened only by the first
 * lookup, and only once. readPageFolderFile accepts only plain names below the page folder.
 */
#include "browser/resource_set.h"

#include <algorithm>
#include <system_error>

#include "browser/entry_page.h"
#include "common/files.h"
#include "readers/custom_mdict.h"
#include "readers/mdd_volumes.h"

namespace lexiscribe::app {

TResourceSet::TResourceSet(std::shared_ptr<lexiscribe::TCustomMDict> reader) : m_reader(std::move(reader)) {
  if (!m_reader || m_reader->FileName.empty()) return;
  // A resource file serves as its own set; an entry file uses its companion .mdd.
  if (DictionaryKindOf(m_reader->FileName) == TDictionaryKind::Resources)
    m_resourceFile = m_reader->FileName;
  else
    m_resourceFile = TMddVolumes::CompanionOf(m_reader->FileName);
}

TResourceSet::~TResourceSet() = default;

bool TResourceSet::ensureOpen() {
  // m_tried means a failed open is never retried; later calls just report false.
  if (m_tried) return m_volumes != nullptr;
  m_tried = true;
  if (m_resourceFile.empty()) return false;
  try {
    auto volumes = std::make_unique<TMddVolumes>();
    // A companion locked to the same owner opens with the registration its dictionary opened with.
    volumes->Registration = m_reader->Registration;
    volumes->Open(m_resourceFile);
    // m_volumes is set only after Open succeeds, so it stays null on failure and the error text is
    // kept.
    m_volumes = std::move(volumes);
  } catch (const std::exception &error) {
    m_openError = error.what();
  }
  return m_volumes != nullptr;
}

bool TResourceSet::findInResourceFile(std::string_view urlPath, std::string &data) {
  if (!ensureOpen()) return false;
  try {
    return m_volumes->FindResource(urlPath, data);
  } catch (const std::exception &) {
    // A damaged record reads as a missing resource; the page shows without it.
    return false;
  }
}

bool TResourceSet::find(std::string_view urlPath, std::string &data) {
  return findInResourceFile(urlPath, data) || readPageFolderFile(urlPath, data);
}

bool TResourceSet::readPageFolderFile(std::string_view urlPath, std::string &data) {
  std::string key = ResourceKeyOfUrlPath(urlPath);
  std::filesystem::path relative;
  std::size_t start = 0;
  // The key is split at each backslash; the last part ends at key.size(), after which start passes
  // the end and the loop stops. For example, "img\a.png" gives "img" then "a.png". An empty key,
  // or a leading, trailing or doubled separator, yields an empty part and is refused.
  while (start <= key.size()) {
    const std::size_t end = std::min(key.find('\\', start), key.size());
    const std::string part = key.substr(start, end - start);
    // Only plain names below the folder: no "..", no ".", no empty parts.
    if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string::npos) return false;
    relative /= part;
    start = end + 1;
  }
  if (relative.empty()) return false;
  const std::filesystem::path file = PageDir() / relative;
  std::error_code error;
  // The error_code overload keeps a missing or unreadable path a plain false rather than an
  // exception.
  if (!std::filesystem::is_regular_file(file, error)) return false;
  try {
    data = ReadFileBytes(file);
  } catch (const std::exception &) {
    return false;
  }
  return true;
}

}  // namespace lexiscribe::app
