#pragma once

#include <filesystem>
#include <string>

#include "common/error.h"
#include "readers/custom_mdict.h"

namespace lexiscribe {

// What the owner's registration code was issued for: the header's RegisterBy ("EMail", also spelled
// "Email"; or "DeviceID").
enum class TRegisterBy { EMail, DeviceId };

// What the owner's key enciphers.
enum class TLockedPart {
  KeySection,  // Encrypted bit 1: the numbers of the key section (engine 1.x and 2.0)
  Blocks,      // engine 3.0: the blocks, keyed to the owner instead of the file's UUID
};

// Where the registration code was found, in the order it is looked for.
enum class TCodeSource { None, Given, KeyFile, KeyFileBeside, Header };

// Why a locked dictionary did not open.
enum class TLockProblem {
  None,               // it opened
  NoRegistration,     // neither the owner's user id nor a code
  NoCode,             // a user id, but no code anywhere
  NoUserId,           // a code, but not the user id it was issued for
  NotACode,           // the code's text is not 32 hexadecimal digits
  WrongRegistration,  // code and user id do not decipher the file
};

// A dictionary locked to its owner, as data: what is locked, what the code was issued for, where
// the code came from, and the header, which is never enciphered. Carried by LockedError when the
// dictionary is refused, and kept by the reader (TMDict::OwnerLock) when it opened.
struct TOwnerLock {
  TLockedPart Part = TLockedPart::KeySection;
  TRegisterBy RegisterBy = TRegisterBy::EMail;
  std::string RegisterByText;         // the header's RegisterBy as stored (may be empty)
  std::string Encrypted;              // the header's Encrypted as stored (may be empty)
  TCodeSource CodeSource = TCodeSource::None;
  std::filesystem::path KeyFile;      // the key file the code was read from (KeyFile, KeyFileBeside)
  std::filesystem::path EmptyKeyFile; // a key file that held no code and was passed over
  bool UserIdGiven = false;
  TLockProblem Problem = TLockProblem::None;
  THeader Header;                     // the header attributes as the file stores them

  bool CodeFound() const { return CodeSource != TCodeSource::None; }
  // The code is the file's own (its .key file beside it, or its header): only the user id is asked.
  bool CodeOfTheFile() const { return CodeSource == TCodeSource::KeyFileBeside || CodeSource == TCodeSource::Header; }
  // "e-mail address" or "device id".
  const char* UserWord() const { return RegisterBy == TRegisterBy::DeviceId ? "device id" : "e-mail address"; }
  // Where the code came from, for messages: "the key file /x/y.key", "the header's RegCode attribute".
  std::string CodeSourceText() const;
};

// Error(Locked) with what locks the dictionary. Callers that only report errors catch Error; the
// window and the command line catch this to ask for, or describe, what is missing.
class LockedError : public Error {
 public:
  LockedError(TOwnerLock Lock, const std::string& Message, const std::filesystem::path& File)
      : Error(ErrorKind::Locked, Message, File), m_lock(std::move(Lock)) {}
  const TOwnerLock& Lock() const noexcept { return m_lock; }

 private:
  TOwnerLock m_lock;
};

}  // namespace lexiscribe
