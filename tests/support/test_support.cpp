/*
 * Locates shared test data folders, creates self-removing temporary folders, and reads, writes and
 * hashes files for tests. Data folders resolve under a root taken from LEXISCRIBE_TESTDATA in the
 * environment, or from the build-time default; each lookup returns an empty path when its
 * subfolder is missing, which REQUIRE_REAL_DATA uses to skip tests.
 */
#include "test_support.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace lexiscribe::test {

namespace {

std::filesystem::path TestDataRoot() {
  // An unset or blank variable falls back to the compiled-in path.
  if (const char* env = std::getenv("LEXISCRIBE_TESTDATA"); env && *env) return env;
  return LEXISCRIBE_TESTDATA;
}

}  // namespace

std::filesystem::path RealDataDir() {
  const auto dir = TestDataRoot() / "real";
  // An empty result lets callers test empty(); RealFile then yields just the bare name.
  return std::filesystem::is_directory(dir) ? dir : std::filesystem::path();
}

std::filesystem::path MadeDataDir() {
  const auto dir = TestDataRoot() / "made";
  return std::filesystem::is_directory(dir) ? dir : std::filesystem::path();
}

std::filesystem::path RealExpectedDir() {
  const auto dir = TestDataRoot() / "real-expected";
  return std::filesystem::is_directory(dir) ? dir : std::filesystem::path();
}

std::filesystem::path FixturesDir() { return LEXISCRIBE_FIXTURES; }

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lexiscribe-test-XXXXXX").string();
  // mkdtemp overwrites the XXXXXX in place, so pattern ends up naming the created folder.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(m_path, ignored);
}

std::string ReadFile(const std::filesystem::path& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + name.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::filesystem::path& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Checked after writing, so both open and write failures throw.
  if (!out) throw std::runtime_error("cannot write " + name.string());
}

std::string Sha256Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // Each byte becomes two lowercase hex digits, high nibble first: 0xA3 gives "a3", and a
    // SHA-256 digest gives 64 characters.
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 15]);
  }
  return hex;
}

}  // namespace lexiscribe::test
