/*
 * Holds a dictionary header's name/value pairs, picks the per-user cache folder and checks its
 * index subfolder, and manages the cached index of a TCustomMDict. The index file is named after
 * the dictionary's file name and a hash of its full path, and a ".stamp" file beside it holds the
 * dictionary's size and modification time. CheckIndex builds only when that stamp does not match,
 * and SaveIndex writes the stamp only after the index is saved.
 */
#include "readers/custom_mdict.h"
#include "common/text.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include <fmt/format.h>

#include "common/atomic_file.h"
#include "common/error.h"
#include "common/files.h"

namespace lexiscribe {

namespace {

// FNV-1a, 64-bit: names a cache after the dictionary's full path.
std::uint64_t PathHash(std::string_view text) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const char c : text) {
    // Bytes go in as unsigned, so bytes of 0x80 and above are not sign-extended. The product wraps
    // modulo 2^64.
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  return h;
}

// "size mtime-in-nanoseconds" of a file, or empty when it cannot be stat'ed.
std::string FileStamp(const std::filesystem::path& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return {};
  // The nanoseconds are padded to nine digits: size 1234, 12 s and 5 ns give "1234 12.000000005".
  // Any change of size or time changes the text.
  return fmt::format("{} {}.{:09}", static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
                     static_cast<long>(st.st_mtim.tv_nsec));
}

std::filesystem::path StampFileName(const std::filesystem::path& index) {
  std::filesystem::path stamp = index;
  stamp += ".stamp";
  return stamp;
}

}  // namespace

// --- THeader ----------------------------------------------------------------------------------------

void THeader::Add(std::string Name, std::string Value) { m_items.emplace_back(std::move(Name), std::move(Value)); }

// Replaces the value of the first item whose name matches without regard to ASCII case, or else
// appends. Add appends even a repeated name, and Value and Has then see the first one.
void THeader::Set(std::string_view Name, std::string Value) {
  for (auto& [name, value] : m_items)
    if (EqualsIgnoreAsciiCase(name, Name)) {
      value = std::move(Value);
      return;
    }
  m_items.emplace_back(std::string(Name), std::move(Value));
}

// Empty both for a missing name and for an empty value; Has tells the two apart.
std::string THeader::Value(std::string_view Name) const {
  for (const auto& [name, value] : m_items)
    if (EqualsIgnoreAsciiCase(name, Name)) return value;
  return {};
}

bool THeader::Has(std::string_view Name) const {
  for (const auto& item : m_items)
    if (EqualsIgnoreAsciiCase(item.first, Name)) return true;
  return false;
}

std::vector<std::string> THeader::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(m_items.size());
  for (const auto& [name, value] : m_items) lines.push_back(name + "=" + value);
  return lines;
}

// --- cache folder -----------------------------------------------------------------------------------

std::filesystem::path CacheDir() {
  // The override is used as written, relative or not; PrepareOwnFolder checks it later.
  if (const char* dir = std::getenv("LEXISCRIBE_CACHE_DIR"); dir && *dir) return dir;
  // A relative XDG_CACHE_HOME is invalid and ignored, as the XDG rules say: it would name a folder
  // below wherever the program happens to run.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
    return std::filesystem::path(xdg) / "lexiscribe";
  // A home folder is used only when it exists: it is never created (HOME may name a place that is
  // not there, as /nonexistent for system users).
  std::error_code ec;
  if (const char* home = std::getenv("HOME"); home && *home && std::filesystem::is_directory(home, ec))
    return std::filesystem::path(home) / ".cache" / "lexiscribe";
  return GetTempDir() / fmt::format("lexiscribe-{}", static_cast<unsigned long>(::geteuid()));
}

namespace {

// Makes Folder (mode 0700) when missing, its parents as usual; then checks that it is this user's own.
bool PrepareOwnFolder(const std::filesystem::path& folder, std::string& problem) {
  struct stat st {};
  // stat follows symbolic links, so a link to a folder is judged by the folder it leads to.
  if (::stat(folder.c_str(), &st) != 0) {
    std::error_code ec;
    if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), ec);
    // EEXIST is accepted, so a folder made by another process since the stat is not an error.
    // Errors from creating the parents are ignored and show up here.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      problem = fmt::format("{}: cannot create the index cache folder: {}", folder.string(), std::strerror(errno));
      return false;
    }
    if (::stat(folder.c_str(), &st) != 0) {
      problem = fmt::format("{}: cannot use the index cache folder: {}", folder.string(), std::strerror(errno));
      return false;
    }
  }
  if (!S_ISDIR(st.st_mode)) {
    problem = fmt::format("{}: the index cache folder is not a folder", folder.string());
    return false;
  }
  // The folder must belong to the effective user, be writable by no group or other user, and be
  // writable and searchable by this process.
  if (st.st_uid != ::geteuid()) {
    problem = fmt::format("{}: the index cache folder belongs to another user", folder.string());
    return false;
  }
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    problem = fmt::format("{}: the index cache folder may be written by other users", folder.string());
    return false;
  }
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    problem = fmt::format("{}: the index cache folder is not writable", folder.string());
    return false;
  }
  return true;
}

}  // namespace

std::filesystem::path UsableIndexDir(std::string* Problem) {
  std::string problem;
  const std::filesystem::path cache = CacheDir();
  std::filesystem::path index = cache / "MDictIdx";
  // The index folder is checked only when the cache folder passes. A failure leaves an empty path,
  // and Problem gets that first failure's message.
  if (!PrepareOwnFolder(cache, problem) || !PrepareOwnFolder(index, problem)) index.clear();
  if (Problem) *Problem = problem;
  return index;
}

// --- TCustomMDict -----------------------------------------------------------------------------------

TCustomMDict::TCustomMDict() : IndexDir(UsableIndexDir()) {}

TCustomMDict::~TCustomMDict() = default;

void TCustomMDict::Clear() {
  HeadWords.Clear();
  FileName.clear();
}

void TCustomMDict::SetProgressHandler(TProgressProc Proc, void* Data) {
  OnProgress = std::move(Proc);
  ProgressData = Data;
}

void TCustomMDict::GetEntryByIndex(std::int64_t Index, std::string& Text) {
  TEntryPos pos;
  try {
    pos = HeadWords.GetPos(Index);
  } catch (const Error& e) {
    throw e.WithFile(FileName);  // the table does not know which dictionary it belongs to
  }
  // The entry is read only after the table lookup succeeds. Errors from GetEntry pass through
  // without the file name added here.
  GetEntry(pos, Text);
}

void TCustomMDict::GetEntryByKey(std::string_view Key, std::string& Text) {
  TEntryPos pos;
  try {
    HeadWords.GetRecord(Key, pos);
  } catch (const Error& e) {
    throw e.WithFile(FileName);
  }
  GetEntry(pos, Text);
}

std::filesystem::path TCustomMDict::IndexFileName() const {
  std::error_code ec;
  // absolute and lexically_normal make "./a.mdx" and "d/../a.mdx" hash alike, while the same file
  // name in two folders gives two index files. On failure the name is hashed as given.
  std::filesystem::path full = std::filesystem::absolute(FileName, ec);
  if (ec) full = FileName;
  full = full.lexically_normal();
  return IndexDir / fmt::format("{}.{:016x}.idx", FileName.filename().string(), PathHash(full.native()));
}

bool TCustomMDict::IndexIsCurrent() const {
  if (!CacheEnabled()) return false;
  const std::filesystem::path index = IndexFileName();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(index, ec)) return false;
  std::ifstream stamp(StampFileName(index), std::ios::binary);
  if (!stamp) return false;
  std::stringstream text;
  text << stamp.rdbuf();
  const std::string current = FileStamp(FileName);
  // A dictionary that cannot be stat'ed is never current, even against an empty stamp.
  return !current.empty() && text.str() == current;
}

void TCustomMDict::StampIndex() const {
  if (!CacheEnabled()) return;
  AtomicFile stamp(StampFileName(IndexFileName()));
  stamp.Write(FileStamp(FileName));
  stamp.Commit();
}

void TCustomMDict::SaveIndex(const std::function<void(const std::filesystem::path&)>& Save) const {
  if (!CacheEnabled()) return;
  // Only Error is caught, whether from Save or from writing the stamp. Other exceptions reach the
  // caller, and a failed Save leaves no new stamp.
  try {
    Save(IndexFileName());
    StampIndex();
  } catch (const Error&) {
    // The old stamp (if any) no longer matches the file, so a cache left from before is not trusted.
  }
}

bool TCustomMDict::CheckIndex(std::stop_token Stop) {
  // Returns whether it built. When CacheEnabled() is false, IndexIsCurrent is false, so every call
  // builds.
  if (IndexIsCurrent()) return false;
  BuildIndex(Stop);
  return true;
}

}  // namespace lexiscribe
