#pragma once

#include <string>

namespace lexiscribe::detail {

// Scrambles an encoded key-block info block in place (header Encrypted="2"): the 8-byte envelope
// stays, the payload is enciphered with a key made from the envelope's checksum, so that readers
// that unscramble such files get the original block back.
void ScrambleKeyInfo(std::string& Block);

}  // namespace lexiscribe::detail
