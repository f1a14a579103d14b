#pragma once

#include <filesystem>
#include <stop_token>
#include <string>
#include <vector>

#include "common/progress.h"
#include "readers/mdict_writer.h"

namespace lexiscribe {

// Packs a dictionary source text into an .mdx file (Options.Kind is taken as Mdx). Every entry's
// record is its body exactly as in the text (the lines between the headword line and the end line,
// with their line breaks), so exporting the file gives the entries back byte for byte. Bodies are
// read from the text by position while writing; memory holds the headwords only.
//
// Errors name the source or the target: an unreadable source, an entry without end line, an empty
// headword, a text without entries, a byte-order mark with an 8-bit encoding, an unwritable target.
// Target is replaced only on success; a stop request (or Abort) throws Error(Cancelled).
void PackSourceText(const std::filesystem::path& Source, const std::filesystem::path& Target,
                    MDictWriterOptions Options, const TProgressProc& Progress = {}, void* ProgressData = nullptr,
                    std::stop_token Stop = {});

// An item below a resource folder that was not packed, and why.
struct TSkippedItem {
  std::filesystem::path Path;
  std::string Reason;
};

// Packs every regular file below Folder into an .mdd file (Options.Kind is taken as Mdd): the key of
// a file is its path relative to Folder with '\' separators. Target itself is left out when it lies
// inside Folder. A folder without files is refused. Resources come only from inside Folder: a
// symbolic link to a file inside it is packed under the link's name; links that lead out of it,
// dangling links, links to folders (never followed) and special files (FIFOs, sockets, devices) are
// skipped and returned, in the order they were met.
std::vector<TSkippedItem> PackResourceFolder(const std::filesystem::path& Folder, const std::filesystem::path& Target,
                        MDictWriterOptions Options, const TProgressProc& Progress = {},
                        void* ProgressData = nullptr, std::stop_token Stop = {});

}  // namespace lexiscribe
