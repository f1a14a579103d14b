// Dictionaries locked to their owner (Encrypted bit 1): the dictionary key comes from the owner's
// registration code and user id, which the user gives. Nothing here guesses or searches for a code.
#include <fstream>

#include <fmt/format.h>

#include "common/error.h"
#include "common/text.h"
#include "readers/detail/dictionary_key.h"
#include "readers/mdict.h"

namespace lexiscribe {

namespace {

// A key file holds 32 hexadecimal digits; anything much longer is not one, and is not read whole.
constexpr std::streamsize kLongestKeyFile = 4096;

bool ReadKeyFile(const std::filesystem::path& Name, std::string& Text) {
  std::ifstream in(Name, std::ios::binary);
  if (!in) return false;
  Text.assign(static_cast<std::size_t>(kLongestKeyFile), '\0');
  in.read(Text.data(), kLongestKeyFile);
  Text.resize(static_cast<std::size_t>(in.gcount()));
  return !in.bad();
}

}  // namespace

detail::TBlockKey TMDict::RegistrationKey() const {
  const bool device = EqualsIgnoreAsciiCase(Header.Value("RegisterBy"), "DeviceID");
  const std::string userWord = device ? "device id" : "e-mail address";

  std::string code;
  std::string source;
  if (!Registration.Code.empty()) {
    code = Registration.Code;
    source = "the registration code given";
  } else if (!Registration.KeyFile.empty()) {
    if (!ReadKeyFile(Registration.KeyFile, code)) ThrowIoError("cannot read the key file", Registration.KeyFile);
    source = fmt::format("the key file {}", Registration.KeyFile.string());
  } else {
    std::filesystem::path beside = FileName;
    beside.replace_extension(".key");
    std::error_code ignored;
    if (std::filesystem::is_regular_file(beside, ignored)) {
      if (!ReadKeyFile(beside, code)) ThrowIoError("cannot read the key file", beside);
      source = fmt::format("the key file {}", beside.string());
    } else if (Header.Has("RegCode")) {
      code = Header.Value("RegCode");
      source = "the header's RegCode attribute";
    }
  }

  const std::string locked = fmt::format("the dictionary is locked to its owner (Encrypted={}, registered by {})",
                                         Header.Value("Encrypted"), userWord);
  if (code.empty() && Registration.UserId.empty())
    throw Error(ErrorKind::Locked, fmt::format("{}: it opens only with the owner's {} and registration code", locked,
                                               userWord),
                FileName);
  if (code.empty())
    throw Error(ErrorKind::Locked, fmt::format("{}: the owner's registration code is needed", locked), FileName);
  if (Registration.UserId.empty())
    throw Error(ErrorKind::Locked,
                fmt::format("{}: the owner's {} is needed with the registration code", locked, userWord), FileName);
  const std::optional<detail::TBlockKey> bytes = detail::ParseRegistrationCode(code);
  if (!bytes)
    throw Error(ErrorKind::Locked,
                fmt::format("{} is not a registration code (32 hexadecimal digits expected)", source), FileName);
  return detail::KeyFromRegistration(Registration.UserId, *bytes);
}

}  // namespace lexiscribe
