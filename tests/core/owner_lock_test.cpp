// Dictionaries locked to their owner, as the core reports them: what locks the file comes as data
// (LockedError::Lock, TMDict::OwnerLock), engine 3.0 files keyed to their owner open with the
// owner's code, and key files are read as editors save them.
#include "readers/owner_lock.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "readers/mdd.h"
#include "readers/mdx.h"
#include "test_support.h"

namespace lexiscribe {
namespace {

using test::MadeFile;
using test::ReadFile;
using test::RealFile;
using test::TempDir;
using test::WriteFile;

// The owner of the made engine 3.0 files (testdata/made/README.md).
const std::string kMadeUser = "reader@example.org";
const std::string kMadeCode = "0F1E2D3C4B5A69788796A5B4C3D2E1F0";
// The owner of the real wm_v2.0_enc1_* samples.
const std::string kRealUser = "example@example.com";

#define REQUIRE_MADE_DATA()                                                            \
  do {                                                                                 \
    REQUIRE_REAL_DATA();                                                               \
    if (test::MadeDataDir().empty()) GTEST_SKIP() << "shared made test data not found"; \
  } while (0)

std::unique_ptr<TMDict> MakeReader(const std::filesystem::path& name) {
  if (name.extension() == ".mdd") return std::make_unique<TMdd>();
  return std::make_unique<TMdx>();
}

// Every key and entry of A equals B's.
void ExpectSameContent(TMDict& a, TMDict& b) {
  ASSERT_EQ(a.Count(), b.Count());
  std::string textA, textB;
  for (std::int64_t i = 0; i < a.Count(); ++i) {
    ASSERT_EQ(a.HeadWords.GetKey(i), b.HeadWords.GetKey(i)) << i;
    a.GetEntryByIndex(i, textA);
    b.GetEntryByIndex(i, textB);
    ASSERT_EQ(textA, textB) << a.HeadWords.GetKey(i);
  }
}

// The LockedError of opening Name with Registration; fails the test when it opens or fails otherwise.
std::optional<TOwnerLock> Refusal(const std::filesystem::path& name, const TRegistration& registration,
                                  std::string* message = nullptr) {
  auto reader = MakeReader(name);
  reader->Registration = registration;
  try {
    reader->Open(name);
    ADD_FAILURE() << name << " opened";
  } catch (const LockedError& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Locked);
    EXPECT_NE(std::string(e.what()).find(name.filename().string()), std::string::npos) << e.what();
    if (message) *message = e.what();
    return e.Lock();
  } catch (const std::exception& e) {
    ADD_FAILURE() << name << ": not a LockedError: " << e.what();
  }
  return std::nullopt;
}

// Engine 3.0 files keyed to their owner were refused as damaged ("key index block 0: checksum
// mismatch") with and without the owner's code: with it they open from every place a code comes
// from, and read what the files they were made from hold.
TEST(OwnerKeyedEngine3Test, OwnersCodeOpensWhatTheOriginalHolds) {
  REQUIRE_MADE_DATA();
  TempDir dir;
  WriteFile(dir / "code.txt", kMadeCode + "\n");
  std::filesystem::copy_file(MadeFile("demo_v3.0_utf8_user.mdx"), dir / "beside.mdx");
  WriteFile(dir / "beside.key", kMadeCode);
  const struct {
    std::filesystem::path file;
    std::filesystem::path original;
    TRegistration registration;
    TCodeSource source;
  } cases[] = {
      {MadeFile("demo_v3.0_utf8_user.mdx"), RealFile("demo_v3.0_utf8.mdx"), {kMadeUser, kMadeCode, {}},
       TCodeSource::Given},
      {MadeFile("demo_v3.0_utf8_user.mdx"), RealFile("demo_v3.0_utf8.mdx"), {kMadeUser, "", dir / "code.txt"},
       TCodeSource::KeyFile},
      {dir / "beside.mdx", RealFile("demo_v3.0_utf8.mdx"), {kMadeUser, "", {}}, TCodeSource::KeyFileBeside},
      {MadeFile("demo_v3.0_user.mdd"), RealFile("demo_v3.0.mdd"), {kMadeUser, kMadeCode, {}}, TCodeSource::Given},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto reader = MakeReader(c.file);
    reader->Registration = c.registration;
    reader->Open(c.file);
    auto original = MakeReader(c.original);
    original->Open(c.original);
    ExpectSameContent(*reader, *original);
    ASSERT_TRUE(reader->OwnerLock());
    EXPECT_EQ(reader->OwnerLock()->Part, TLockedPart::Blocks);
    EXPECT_EQ(reader->OwnerLock()->CodeSource, c.source);
    EXPECT_EQ(reader->OwnerLock()->Problem, TLockProblem::None);
    // The file's own (UUID) key opens the original: it is not locked.
    EXPECT_FALSE(original->OwnerLock());
  }
}

// Without the owner's code the file is locked to its owner (naming RegisterBy), not damaged; a
// wrong code or user id is told apart from a missing one.
TEST(OwnerKeyedEngine3Test, RefusedAsLockedNotAsDamaged) {
  REQUIRE_MADE_DATA();
  const std::filesystem::path file = MadeFile("demo_v3.0_utf8_user.mdx");
  const struct {
    TRegistration registration;
    TLockProblem problem;
    const char* fragment;
  } cases[] = {
      {{}, TLockProblem::NoRegistration, "it opens only with the owner's e-mail address and registration code"},
      {{kMadeUser, "", {}}, TLockProblem::NoCode, "the owner's registration code is needed"},
      {{"", kMadeCode, {}}, TLockProblem::NoUserId, "the owner's e-mail address is needed"},
      {{"someone@example.org", kMadeCode, {}}, TLockProblem::WrongRegistration, "code or the user id is wrong"},
      {{kMadeUser, "00112233445566778899AABBCCDDEEFF", {}}, TLockProblem::WrongRegistration, "wrong"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fragment);
    std::string message;
    const std::optional<TOwnerLock> lock = Refusal(file, c.registration, &message);
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->Problem, c.problem);
    EXPECT_EQ(lock->Part, TLockedPart::Blocks);
    EXPECT_EQ(lock->RegisterBy, TRegisterBy::EMail);
    EXPECT_EQ(lock->RegisterByText, "EMail");
    EXPECT_EQ(lock->Header.Value("UUID"), "41966a07-7d72-4e2e-b57e-810991436b57");
    EXPECT_NE(message.find(c.fragment), std::string::npos) << message;
    EXPECT_EQ(message.find("checksum mismatch"), std::string::npos) << message;
    if (c.problem != TLockProblem::WrongRegistration) {
      EXPECT_NE(message.find("locked to its owner, registered by e-mail address (RegisterBy=EMail"),
                std::string::npos)
          << message;
    }
  }
}

// Whether a dictionary is locked, and by what, comes as data: the window and the command line
// used to read it from the wording of the message.
TEST(OwnerLockTest, RefusalSaysWhatLocksTheFile) {
  REQUIRE_REAL_DATA();
  const struct {
    const char* file;
    TRegistration registration;
    TLockProblem problem;
    TCodeSource source;
  } cases[] = {
      {"demo_v2.0_utf8_enc3.mdx", {}, TLockProblem::NoRegistration, TCodeSource::None},
      {"demo_v2.0_utf8_enc3.mdx", {kRealUser, "", {}}, TLockProblem::NoCode, TCodeSource::None},
      {"wm_v2.0_enc1_keyfile.mdx", {}, TLockProblem::NoUserId, TCodeSource::KeyFileBeside},
      {"wm_v2.0_enc1_hdrkey.mdx", {}, TLockProblem::NoUserId, TCodeSource::Header},
      {"wm_v2.0_enc1_hdrkey.mdx", {"someone@example.com", "", {}}, TLockProblem::WrongRegistration,
       TCodeSource::Header},
      {"wm_v2.0_enc1_keyfile.mdx", {kRealUser, "not hex", {}}, TLockProblem::NotACode, TCodeSource::Given},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::optional<TOwnerLock> lock = Refusal(RealFile(c.file), c.registration);
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->Problem, c.problem);
    EXPECT_EQ(lock->CodeSource, c.source);
    EXPECT_EQ(lock->Part, TLockedPart::KeySection);
    EXPECT_EQ(lock->Encrypted, std::string(c.file).find("enc3") != std::string::npos ? "3" : "1");
    EXPECT_EQ(lock->UserIdGiven, !c.registration.UserId.empty());
    EXPECT_EQ(lock->CodeOfTheFile(), c.source == TCodeSource::KeyFileBeside || c.source == TCodeSource::Header);
    // The header is kept: it is not enciphered.
    EXPECT_EQ(lock->Header.Value("GeneratedByEngineVersion"), "2.0");
    EXPECT_TRUE(lock->Header.Has("Encrypted"));
  }
}

// Key files as editors save them: with a UTF-8 byte-order mark, in UTF-16 (either order, with or
// without a mark). An empty one says so and the header's RegCode is used; without a RegCode the
// refusal names the empty file.
TEST(OwnerLockTest, KeyFilesAsEditorsSaveThem) {
  REQUIRE_REAL_DATA();
  TempDir dir;
  const std::string code = ReadFile(RealFile("wm_v2.0_enc1_keyfile.key"));
  std::string le, be;
  for (const char c : code) {
    le += c;
    le += '\0';
    be += '\0';
    be += c;
  }
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"utf8-bom.key", "\xEF\xBB\xBF" + code + "\r\n"},
      {"utf16le-bom.key", "\xFF\xFE" + le},
      {"utf16be-bom.key", "\xFE\xFF" + be},
      {"utf16le.key", le},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    WriteFile(dir / f.name, f.bytes);
    TMdx reader;
    reader.Registration = {kRealUser, "", dir / f.name};
    ASSERT_NO_THROW(reader.Open(RealFile("wm_v2.0_enc1_keyfile.mdx")));
    EXPECT_EQ(reader.Count(), 3);
    EXPECT_EQ(reader.OwnerLock()->CodeSource, TCodeSource::KeyFile);
  }

  // Empty, or a byte-order mark and a line break only: the header's RegCode opens the file.
  for (const std::string& empty : {std::string(), std::string("\xEF\xBB\xBF\r\n"), std::string("\xFF\xFE")}) {
    WriteFile(dir / "empty.key", empty);
    TMdx reader;
    reader.Registration = {kRealUser, "", dir / "empty.key"};
    ASSERT_NO_THROW(reader.Open(RealFile("wm_v2.0_enc1_hdrkey.mdx")));
    EXPECT_EQ(reader.Count(), 3);
    EXPECT_EQ(reader.OwnerLock()->CodeSource, TCodeSource::Header);
    EXPECT_EQ(reader.OwnerLock()->EmptyKeyFile, dir / "empty.key");
  }
  // The same beside a dictionary without a RegCode.
  std::filesystem::copy_file(RealFile("wm_v2.0_enc1_keyfile.mdx"), dir / "bare.mdx");
  WriteFile(dir / "bare.key", "");
  std::string message;
  const std::optional<TOwnerLock> lock = Refusal(dir / "bare.mdx", {kRealUser, "", {}}, &message);
  ASSERT_TRUE(lock);
  EXPECT_EQ(lock->Problem, TLockProblem::NoCode);
  EXPECT_EQ(lock->EmptyKeyFile, dir / "bare.key");
  EXPECT_NE(message.find("bare.key is empty"), std::string::npos) << message;
}

// A text file given the extension .mdx is not an MDict file; it used to be "the header (1751477356
// bytes) runs past the end of the file", its first four letters read as a length.
TEST(NotAnMDictFileTest, TextFileWithTheExtension) {
  TempDir dir;
  const char* texts[] = {"hello world\r\nthis is a text file\r\n", "\xEF\xBB\xBFheadword\r\ntext\r\n</>\r\n"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    WriteFile(dir / "text.mdx", text);
    TMdx reader;
    try {
      reader.Open(dir / "text.mdx");
      ADD_FAILURE() << "opened";
    } catch (const Error& e) {
      EXPECT_EQ(e.Kind(), ErrorKind::Format);
      EXPECT_NE(std::string(e.what()).find("text.mdx: not an MDict file"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace lexiscribe
