#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "combining/combine_source.h"

namespace lexiscribe {

// The text encoding a combine input brings: its name ("UTF-8", "GBK", ...), or empty when the input
// does not say (a source text without a byte-order mark).
std::string DeclaredEncoding(const TCombineSource& Source);

// Whether the combine wizard offers an open dictionary: entry files (.mdx) and source texts named
// .txt, the extension's ASCII letter case ignored. Resource files and texts of other names are not
// offered (the command line's combine takes any non-resource file it is given).
bool OfferedToCombine(const std::filesystem::path& Name);

// Refuses, before any work, inputs that cannot be combined: a file that cannot be read, a resource
// file (.mdd), an .mdx file that is damaged or holds no entry, a source text without any end line
// "</>" (an empty file, a binary, a text that is no dictionary), a source text that the rules of
// every reader of source text refuse (ReadSourceTextFacts: named by its line), and inputs of
// different encodings (their entries would be mixed into one text that no reader can decode): an
// .mdx says its encoding, a source text is UTF-8 by its mark or by its bytes, or else in an 8-bit
// encoding, which UTF-8 inputs refuse. Error(Format) or Error(Io) naming the file.
void CheckCombineInputs(const std::vector<TCombineSource>& Sources);

// Pairs of sources that name one and the same file (same device and inode, links followed), the
// earlier first: combined, such a file's every entry is united with its own copy.
std::vector<std::pair<std::filesystem::path, std::filesystem::path>> RepeatedSources(
    const std::vector<TCombineSource>& Sources);

}  // namespace lexiscribe
