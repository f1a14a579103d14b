#pragma once

#include <filesystem>
#include <stop_token>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/progress.h"
#include "readers/mdict_writer.h"

namespace lexiscribe {

// Packs a dictionary source text into an .mdx file (Options.Kind is taken as Mdx). Every entry's
// record is its body exactly as in the text (the lines between the headword line and the end line,
// with their line breaks), so exporting the file gives the entries back byte for byte. Bodies are
// read from the text by position while writing; memory holds the headwords only.
//
// Errors name the source or the target: an unreadable source, an entry without end line, an empty
// headword, a text without entries, a byte-order mark with an 8-bit encoding, a line that is not
// UTF-8 when the encoding is UTF-8 or UTF-16 (named by its number), an unwritable target.
// Target is replaced only on success; a stop request (or Abort) throws Error(Cancelled). With
// Options.SortKeys false, OrderWarning (when given) receives a message naming the first headword that
// is out of the writer's key order (readers would miss keys), and stays empty when all are in order.
void PackSourceText(const std::filesystem::path& Source, const std::filesystem::path& Target,
                    MDictWriterOptions Options, const TProgressProc& Progress = {}, void* ProgressData = nullptr,
                    std::stop_token Stop = {}, std::string* OrderWarning = nullptr);

// An item below a resource folder that was not packed, and why.
struct TSkippedItem {
  std::filesystem::path Path;
  std::string Reason;
};

// Thrown by PackResourceFolder when files cannot be packed under their names: each such file with
// why. Nothing was written.
class TPackRefusedError : public Error {
 public:
  TPackRefusedError(std::vector<TSkippedItem> Items, const std::filesystem::path& Folder);
  const std::vector<TSkippedItem>& Items() const { return m_items; }

 private:
  std::vector<TSkippedItem> m_items;
};

// Packs every regular file below Folder into an .mdd file (Options.Kind is taken as Mdd): the key of
// a file is its path relative to Folder with '\' separators. Target itself is left out when it lies
// inside Folder. A folder without files is refused. Resources come only from inside Folder: a
// symbolic link to a file inside it is packed under the link's name; links that lead out of it,
// dangling links, links to folders (never followed) and special files (FIFOs, sockets, devices) are
// skipped and returned, in the order they were met. Names that no .mdd can hold as they are, or that
// an export would refuse, are all gathered first and thrown as TPackRefusedError before anything is
// written: names that are not UTF-8 or hold a line break, names an export refuses (absolute, a drive,
// ".." components) and two files whose names map to one key ("a\b.css" and "a/b.css" are both
// "\a\b.css"). Unless IncludeHidden, hidden items (IsHiddenName: .git/, .DS_Store, Thumbs.db) are
// left out, a hidden folder whole, and returned as skipped.
std::vector<TSkippedItem> PackResourceFolder(const std::filesystem::path& Folder, const std::filesystem::path& Target,
                        MDictWriterOptions Options, const TProgressProc& Progress = {},
                        void* ProgressData = nullptr, std::stop_token Stop = {}, bool IncludeHidden = false);

// Whether a file or folder name is hidden: it starts with "." (.git, .DS_Store), or is a file a
// system leaves in folders (Thumbs.db, desktop.ini), ASCII letter case ignored.
bool IsHiddenName(std::string_view Name);

}  // namespace lexiscribe
