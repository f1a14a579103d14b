#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/progress.h"
#include "readers/hash_list.h"
#include "readers/registration.h"

namespace lexiscribe {

class TReferenceList;

// What a dictionary is: by its file's extension (DictionaryKindOf), or by its open reader (Kind).
enum class TDictionaryKind {
  Entries,     // .mdx: an MDict entry file (TMdx)
  Resources,   // .mdd: an MDict resource file (TMdd)
  SourceText,  // anything else: dictionary source text (TMDictTxt)
};

// Header attributes in file order; values are looked up by name without regard to ASCII case.
class THeader {
 public:
  void Add(std::string Name, std::string Value);
  // Sets the first attribute of that name, or appends it.
  void Set(std::string_view Name, std::string Value);
  // The value, or an empty string when absent.
  std::string Value(std::string_view Name) const;
  bool Has(std::string_view Name) const;
  void Clear() { m_items.clear(); }
  bool Empty() const { return m_items.empty(); }
  // "Name=Value" lines, in order.
  std::vector<std::string> Lines() const;
  const std::vector<std::pair<std::string, std::string>>& Items() const { return m_items; }

 private:
  std::vector<std::pair<std::string, std::string>> m_items;
};

// The abstract dictionary reader: header attributes, headword table and file name of one open
// dictionary. Calling order: construct, SetProgressHandler, Open, then any queries, then destroy.
//
// Long operations (Open, LoadFile, LoadHeadWords, BuildIndex, Export) take a std::stop_token and
// check it wherever they report progress: a stop request, like the progress callback's Abort, throws
// Error(Cancelled) and leaves no partial output. Threads: after Open, reads may run concurrently
// (lookups, exports, the table's const members); see the concrete readers.
class TCustomMDict {
 public:
  // Sets IndexDir (the cache folder + "MDictIdx/"), creating it when needed. Without a usable
  // cache folder IndexDir stays empty and the reader works without a cache: never an error.
  TCustomMDict();
  virtual ~TCustomMDict();
  TCustomMDict(const TCustomMDict&) = delete;
  TCustomMDict& operator=(const TCustomMDict&) = delete;

  THeader Header;
  THeadWords HeadWords;
  std::filesystem::path FileName;  // empty after Clear
  std::filesystem::path IndexDir;  // empty: no cache folder is usable; tables are built every time
  TProgressProc OnProgress;
  void* ProgressData = nullptr;
  TStatusEvent OnStatus;
  // The owner's code and user id for dictionaries locked to one owner; set before Open. Kept by Clear.
  TRegistration Registration;

  virtual void Clear();
  // What this reader reads (the one answer for an open dictionary; no caller casts to find out).
  virtual TDictionaryKind Kind() const = 0;
  // Builds the headword table from the file and saves it as the index cache.
  virtual void BuildIndex(std::stop_token Stop = {}) = 0;
  // The entry text (or resource bytes) at Pos.
  virtual void GetEntry(const TEntryPos& Pos, std::string& Text) = 0;
  // Returns whether the index cache was rebuilt (source text) or false (container).
  virtual bool LoadFile(const std::filesystem::path& Name, std::stop_token Stop = {}) = 0;
  virtual void Open(const std::filesystem::path& Name, std::stop_token Stop = {}) = 0;
  // Restores the full headword table (from the cache when it is current).
  virtual void LoadHeadWords(std::stop_token Stop = {}) = 0;
  // Writes the dictionary out: source text (entry dictionaries) or files below a folder (resources).
  // RefList null: everything. NotFound receives the reference words no headword matched, each + CR LF.
  virtual void Export(const std::filesystem::path& Target, const TReferenceList* RefList,
                      std::string& NotFound, bool IncludeListed, std::stop_token Stop = {}) = 0;

  // Throws Error(Index) outside the table.
  void GetEntryByIndex(std::int64_t Index, std::string& Text);
  // Throws Error(NotFound) when the table does not hold Key.
  void GetEntryByKey(std::string_view Key, std::string& Text);

  void SetProgressHandler(TProgressProc Proc, void* Data);
  std::int64_t Count() const { return HeadWords.Count(); }
  // The header's "Encoding" value; empty when there is none.
  std::string GetEncoding() const { return Header.Value("Encoding"); }
  void GetEncoding(std::string& Name) const { Name = GetEncoding(); }

  // True (after running BuildIndex) when the cache was missing or stale; false when it is current.
  bool CheckIndex(std::stop_token Stop = {});
  // The cache file of FileName: IndexDir + file name + "." + hash of the full path + ".idx".
  std::filesystem::path IndexFileName() const;
  // Whether a cache folder is in use.
  bool CacheEnabled() const { return !IndexDir.empty(); }

 protected:
  // Whether the cache file exists and was made from this very file (same size and modification time).
  bool IndexIsCurrent() const;
  // Records the dictionary's size and modification time so IndexIsCurrent trusts the cache just written.
  void StampIndex() const;
  // Writes the cache (through Save, given the cache file's name) and stamps it, when a cache folder
  // is in use. A cache is an optimisation: a failure to write it (a full disk, a folder that became
  // read-only) leaves the dictionary open without one and is not reported.
  void SaveIndex(const std::function<void(const std::filesystem::path&)>& Save) const;
  void Status(const std::string& Text) const {
    if (OnStatus) OnStatus(Text);
  }
  void Progress(std::int64_t Done, std::int64_t Total, const std::stop_token& Stop) const {
    ReportProgress(OnProgress, ProgressData, Done, Total, Stop);
  }
};

// The cache folder: $LEXISCRIBE_CACHE_DIR, else $XDG_CACHE_HOME/lexiscribe (an absolute path only, as
// the XDG rules say), else ~/.cache/lexiscribe,
// else (no home folder) /tmp/lexiscribe-UID, one folder per user.
std::filesystem::path CacheDir();

// The index cache folder (CacheDir() + "MDictIdx"), made when missing (mode 0700), when it can be
// used: a folder owned by this user that no one else may write into, and that this user may write.
// Otherwise an empty path, and Problem (when given) says what is wrong, naming the folder. A folder
// another user made or can change is never read: its caches could be planted.
std::filesystem::path UsableIndexDir(std::string* Problem = nullptr);

// The one rule for the kind of a file: its extension, ASCII letter case ignored (".MDX", ".Mdd").
TDictionaryKind DictionaryKindOf(const std::filesystem::path& Name);

// The kind of an existing file: DictionaryKindOf, except that a file of another extension whose
// bytes begin with an MDict header (its length, then "<Dictionary" or "<Library_Data" in UTF-16LE)
// is the entry or resource file it is, not source text. A file that cannot be read is taken by its
// extension (opening it then says what is wrong).
TDictionaryKind DictionaryKindOfFile(const std::filesystem::path& Name);

// Where Export writes when no target is named: an entry file's text beside it with the extension
// ".txt" (words.mdx -> words.txt), a resource file's folder "data" beside it; empty for a source text,
// whose export needs a target. The kind is DictionaryKindOfFile's.
std::filesystem::path DefaultExportTarget(const std::filesystem::path& Name);

// The style-sheet file an entry file's export writes beside its source text Target (words.txt ->
// words_style.txt), and pack reads back.
std::filesystem::path StyleSheetTextFile(const std::filesystem::path& Target);

// The reader for a file by its kind (DictionaryKindOfFile): .mdx TMdx, .mdd TMdd, else TMDictTxt.
std::unique_ptr<TCustomMDict> CreateReader(const std::filesystem::path& Name);

// GetEntryByIndex, then writes every byte of the text to Name (through a temporary file).
void SaveEntryToFile(TCustomMDict& Reader, std::int64_t Index, const std::filesystem::path& Name);

}  // namespace lexiscribe
