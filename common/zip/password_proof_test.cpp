#include "common/zip/password_proof.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/zipkit/zip_crypto.h"
#include "testing/test_env.h"

namespace {

using parvel_test::RunTool;
using parvel_test::WriteFile;

// A wrong password that the first member's ZipCrypto check byte lets through, as the kit checks it
// (against the CRC's high byte, or the DOS time's for a member written with a data descriptor).
std::string PasswordPassingTheCheckByte(const std::string& archive) {
  const std::string bytes = parvel_test::ReadFile(archive);
  if (bytes.size() < 30) return {};
  const auto word = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
  };
  const std::size_t data = 30 + word(26) + word(28);
  if (bytes.size() < data + zipcrypto::kZipCryptoHeaderSize) return {};
  const auto crcHigh = static_cast<std::uint8_t>(bytes[17]);
  const auto timeHigh = static_cast<std::uint8_t>(word(10) >> 8);
  for (int i = 0; i < 100000; ++i) {
    const std::string candidate = "wrong" + std::to_string(i);
    unsigned char header[zipcrypto::kZipCryptoHeaderSize];
    std::memcpy(header, bytes.data() + data, sizeof header);
    zipcrypto::ZipCryptoKeys keys(candidate);
    if (keys.CheckHeader(header, crcHigh) || header[sizeof header - 1] == timeHigh) return candidate;
  }
  return {};
}

// A password is proven by a member's bytes, never by a check byte or by what the listing says; the
// member tried is an encrypted one, selected by its exact name whatever it holds.
TEST(ZipPasswordProof, OnlyAMemberThatDecodesProvesAPassword) {
  PARVEL_REQUIRE_TOOL("zip");
  PARVEL_REQUIRE_TOOL("7zz");
  const std::string dir = parvel_test::MakeDir("proof");
  std::string big;
  for (int i = 0; i < 4000; ++i) big += std::to_string(i * 7919) + " ";
  WriteFile(dir + "/in/big.txt", big);
  WriteFile(dir + "/in/odd [1] *.txt", "small");
  WriteFile(dir + "/in/plain.txt", "in the clear");
  const std::string classic = dir + "/classic.zip", mixed = dir + "/mixed.zip", aes = dir + "/aes.zip",
                    plain = dir + "/plain.zip", single = dir + "/single.zip", notZip = dir + "/in/plain.txt";
  const std::vector<std::string> makers[] = {
      {"zip", "-q", "-P", "secret", classic, "big.txt", "odd [1] *.txt"},
      {"zip", "-q", mixed, "plain.txt"},
      {"zip", "-q", "-P", "secret", mixed, "big.txt"},
      {"zip", "-q", plain, "big.txt"},
      {"zip", "-q", "-P", "secret", single, "big.txt"},
      {"7zz", "a", "-bso0", "-tzip", "-mem=AES256", "-psecret", aes, "big.txt", "odd [1] *.txt"},
  };
  for (const auto& maker : makers) ASSERT_EQ(RunTool(maker, nullptr, dir + "/in"), 0) << maker[4];
  const std::string lucky = PasswordPassingTheCheckByte(single);
  ASSERT_FALSE(lucky.empty());
  const struct {
    std::string archive;
    std::string password;
    ZipPasswordProof proof;
  } cases[] = {
      {classic, "secret", ZipPasswordProof::kOpens},
      {classic, "other", ZipPasswordProof::kRefused},
      {classic, "", ZipPasswordProof::kRefused},
      {single, "secret", ZipPasswordProof::kOpens},
      {single, lucky, ZipPasswordProof::kRefused},
      {mixed, "secret", ZipPasswordProof::kOpens},
      {mixed, "other", ZipPasswordProof::kRefused},  // the member in the clear proves nothing
      {aes, "secret", ZipPasswordProof::kOpens},
      {aes, "other", ZipPasswordProof::kRefused},
      {plain, "other", ZipPasswordProof::kNothingEncrypted},
      {notZip, "secret", ZipPasswordProof::kUnreadable},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ProveZipPassword(c.archive, c.password), c.proof) << c.archive << " " << c.password;
}

}  // namespace
