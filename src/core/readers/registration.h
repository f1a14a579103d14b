#pragma once

#include <filesystem>
#include <string>

namespace lexiscribe {

// What opens a dictionary locked to one owner (header attribute Encrypted with bit 1 set): the
// owner's user id (the e-mail address or device id the code was issued for, as the header's
// "RegisterBy" says) and registration code (16 bytes written as 32 hexadecimal digits).
//
// The code is taken from Code when given, else from KeyFile, else from the file beside the
// dictionary with the same base name and the extension ".key", else from the header's "RegCode"
// attribute. Nothing is ever guessed: without a user id and a code the dictionary is refused.
struct TRegistration {
  std::string UserId;
  std::string Code;                // hexadecimal text
  std::filesystem::path KeyFile;   // a file holding the code as hexadecimal text
};

}  // namespace lexiscribe
