#pragma once

#include <filesystem>
#include <functional>
#include <stop_token>
#include <string_view>

#include "readers/hash_list.h"

namespace lexiscribe {

// Hands the key of every word of the table's ordered list, in order, each followed by LineBreak
// (CR LF unless asked otherwise), to Write in pieces of about 64 KiB; keys as stored, no byte-order
// mark. A stop request throws Error(Cancelled).
void WriteHeadWordList(const THeadWords& Table, const std::function<void(std::string_view)>& Write,
                       std::stop_token Stop = {}, std::string_view LineBreak = "\r\n");

// WriteHeadWordList into the file Name, written beside it and renamed into place; a failed or
// cancelled export leaves the previous file as it was.
void ExportHeadWordList(const THeadWords& Table, const std::filesystem::path& Name, std::stop_token Stop = {});

}  // namespace lexiscribe
