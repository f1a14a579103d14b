// Dictionaries locked to their owner (Encrypted bit 1, and engine 3.0 files keyed to their owner):
// the dictionary key comes from the owner's registration code and user id, which the user gives.
// Nothing here guesses or searches for a code.
#include <fstream>

#include <fmt/format.h>

#include "common/charset.h"
#include "common/error.h"
#include "common/text.h"
#include "readers/detail/dictionary_key.h"
#include "readers/mdict.h"
#include "readers/owner_lock.h"

namespace lexiscribe {

namespace {

// A key file holds 32 hexadecimal digits; anything much longer is not one, and is not read whole.
constexpr std::streamsize kLongestKeyFile = 4096;

bool ReadKeyFile(const std::filesystem::path& Name, std::string& Bytes) {
  std::ifstream in(Name, std::ios::binary);
  if (!in) return false;
  Bytes.assign(static_cast<std::size_t>(kLongestKeyFile), '\0');
  in.read(Bytes.data(), kLongestKeyFile);
  Bytes.resize(static_cast<std::size_t>(in.gcount()));
  return !in.bad();
}

// Whether every other byte, from First on, is zero: UTF-16 text of ASCII characters without a mark.
bool ZeroEveryOther(std::string_view Bytes, std::size_t First) {
  if (Bytes.size() < 2 || Bytes.size() % 2 != 0) return false;
  for (std::size_t i = First; i < Bytes.size(); i += 2)
    if (Bytes[i] != '\0') return false;
  return true;
}

// The text of a key file as editors save it: UTF-8 with or without its byte-order mark, or UTF-16
// in either byte order, with its mark or (when every other byte is zero) without one.
std::string KeyFileText(std::string_view Bytes) {
  const auto starts = [&](std::string_view mark) { return Bytes.starts_with(mark); };
  bool little = false;
  bool big = false;
  if (starts(kUtf8Mark)) return std::string(Bytes.substr(kUtf8Mark.size()));
  if (starts("\xFF\xFE")) {
    little = true;
    Bytes.remove_prefix(2);
  } else if (starts("\xFE\xFF")) {
    big = true;
    Bytes.remove_prefix(2);
  } else {
    little = ZeroEveryOther(Bytes, 1);
    big = !little && ZeroEveryOther(Bytes, 0);
  }
  if (!little && !big) return std::string(Bytes);
  std::string units(Bytes);
  if (big)
    for (std::size_t i = 0; i + 1 < units.size(); i += 2) std::swap(units[i], units[i + 1]);
  std::string text;
  Utf16LeToUtf8Lenient(units, text);
  return text;
}

bool IsBlank(std::string_view Text) {
  return Text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string RegisterByNote(const TOwnerLock& Lock) {
  const std::string stored =
      Lock.RegisterByText.empty() ? std::string("no RegisterBy") : fmt::format("RegisterBy={}", Lock.RegisterByText);
  if (Lock.Part == TLockedPart::Blocks)
    return fmt::format("{}; its blocks do not decipher with the file's own key", stored);
  return fmt::format("{}; Encrypted={}", stored, Lock.Encrypted);
}

}  // namespace

std::string TOwnerLock::CodeSourceText() const {
  switch (CodeSource) {
    case TCodeSource::None: return "no registration code";
    case TCodeSource::Given: return "the registration code given";
    case TCodeSource::KeyFile:
    case TCodeSource::KeyFileBeside: return fmt::format("the key file {}", KeyFile.string());
    case TCodeSource::Header: return "the header's RegCode attribute";
  }
  return {};
}

void TMDict::RefuseLock(TLockProblem Problem, const std::string& Message) const {
  TOwnerLock lock = m_ownerLock.value_or(TOwnerLock{});
  lock.Problem = Problem;
  throw LockedError(std::move(lock), Message, FileName);
}

detail::TBlockKey TMDict::RegistrationKey(TLockedPart Part) {
  TOwnerLock lock;
  lock.Part = Part;
  lock.RegisterByText = m_storedHeader.Value("RegisterBy");
  lock.RegisterBy = EqualsIgnoreAsciiCase(lock.RegisterByText, "DeviceID") ? TRegisterBy::DeviceId : TRegisterBy::EMail;
  lock.Encrypted = m_storedHeader.Value("Encrypted");
  lock.UserIdGiven = !Registration.UserId.empty();
  lock.Header = m_storedHeader;

  std::string code;
  // An empty key file (blank, or only a byte-order mark) is passed over for the header's RegCode.
  const auto fromKeyFile = [&](const std::filesystem::path& name, TCodeSource source) {
    std::string bytes;
    if (!ReadKeyFile(name, bytes)) ThrowIoError("cannot read the key file", name);
    code = KeyFileText(bytes);
    if (IsBlank(code)) {
      code.clear();
      lock.EmptyKeyFile = name;
      return;
    }
    lock.CodeSource = source;
    lock.KeyFile = name;
  };
  if (!Registration.Code.empty()) {
    code = Registration.Code;
    lock.CodeSource = TCodeSource::Given;
  } else if (!Registration.KeyFile.empty()) {
    fromKeyFile(Registration.KeyFile, TCodeSource::KeyFile);
  } else {
    std::filesystem::path beside = FileName;
    beside.replace_extension(".key");
    std::error_code ignored;
    if (std::filesystem::is_regular_file(beside, ignored)) fromKeyFile(beside, TCodeSource::KeyFileBeside);
  }
  if (!lock.CodeFound() && !IsBlank(m_storedHeader.Value("RegCode"))) {
    code = m_storedHeader.Value("RegCode");
    lock.CodeSource = TCodeSource::Header;
  }
  m_ownerLock = lock;

  const std::string locked = fmt::format("the dictionary is locked to its owner, registered by {} ({})",
                                         lock.UserWord(), RegisterByNote(lock));
  const std::string empty =
      lock.EmptyKeyFile.empty() ? std::string()
                                : fmt::format(" (the key file {} is empty, and the header has no RegCode)",
                                              lock.EmptyKeyFile.string());
  if (!lock.CodeFound() && !lock.UserIdGiven)
    RefuseLock(TLockProblem::NoRegistration,
               fmt::format("{}: it opens only with the owner's {} and registration code{}", locked, lock.UserWord(),
                           empty));
  if (!lock.CodeFound())
    RefuseLock(TLockProblem::NoCode, fmt::format("{}: the owner's registration code is needed{}", locked, empty));
  if (!lock.UserIdGiven)
    RefuseLock(TLockProblem::NoUserId,
               fmt::format("{}: the owner's {} is needed with the registration code (found in {})", locked,
                           lock.UserWord(), lock.CodeSourceText()));
  const std::optional<detail::TBlockKey> bytes = detail::ParseRegistrationCode(code);
  if (!bytes)
    RefuseLock(TLockProblem::NotACode,
               fmt::format("{} is not a registration code (32 hexadecimal digits expected)", lock.CodeSourceText()));
  return detail::KeyFromRegistration(Registration.UserId, *bytes);
}

}  // namespace lexiscribe
