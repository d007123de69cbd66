// The cipher against the published vectors, the enciphered stream and both forms of the task
// information file: golden bytes, round trips, damaged and hostile files.
#include <gtest/gtest.h>

#include <filesystem>

#include "testing/test_env.h"
#include "wizard/aes_cipher.h"
#include "wizard/job_record.h"
#include "wizard/secure_task_file.h"
#include "wizard/task_info_file.h"
#include "wizard/task_record_testing.h"

namespace {

namespace fs = std::filesystem;
using parvel_test::ReadFile;
using parvel_test::RunTool;
using parvel_test::WriteFile;

std::vector<std::uint8_t> Hex(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
  return bytes;
}
std::string ToHex(const std::uint8_t* data, std::size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < n; ++i) {
    text += digits[data[i] >> 4];
    text += digits[data[i] & 15];
  }
  return text;
}

TEST(AesCipher, KnownAnswersOfTheStandard) {
  struct Case {
    std::string key, iv, plain, cipher;
    int mode;
  };
  const std::string sp = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51";
  const Case cases[] = {
      // FIPS-197 appendix C.1 to C.3
      {"000102030405060708090a0b0c0d0e0f", "", "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a",
       AesMode::Ecb},
      {"000102030405060708090a0b0c0d0e0f1011121314151617", "", "00112233445566778899aabbccddeeff",
       "dda97ca4864cdfe06eaf70a0ec0d7191", AesMode::Ecb},
      {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "", "00112233445566778899aabbccddeeff",
       "8ea2b7ca516745bfeafc49904b496089", AesMode::Ecb},
      // SP 800-38A F.2.1 and F.3.13: CBC and CFB128 with AES-128, two blocks chained
      {"2b7e151628aed2a6abf7158809cf4f3c", "000102030405060708090a0b0c0d0e0f", sp,
       "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2", AesMode::Cbc},
      {"2b7e151628aed2a6abf7158809cf4f3c", "000102030405060708090a0b0c0d0e0f", sp,
       "3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad9f1ce58b", AesMode::Cfb},
      {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", "000102030405060708090a0b0c0d0e0f", sp,
       "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d", AesMode::Cbc},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> key = Hex(c.key), iv = Hex(c.iv), plain = Hex(c.plain);
    CAesCipher cipher;
    ASSERT_EQ(cipher.SetupKey(key.data(), iv.empty() ? nullptr : iv.data(), static_cast<int>(key.size()), 16), 0);
    std::vector<std::uint8_t> out(plain.size());
    // Block by block: the chain carries on from one call to the next.
    for (std::size_t at = 0; at < plain.size(); at += 16)
      ASSERT_EQ(cipher.EncryptBuffer(plain.data() + at, out.data() + at, 16, c.mode), 0);
    EXPECT_EQ(ToHex(out.data(), out.size()), c.cipher) << c.key;
    CAesCipher back;
    back.SetupKey(key.data(), iv.empty() ? nullptr : iv.data(), static_cast<int>(key.size()), 16);
    ASSERT_EQ(back.DecryptBuffer(out.data(), out.data(), out.size(), c.mode), 0);  // in place
    EXPECT_EQ(ToHex(out.data(), out.size()), c.plain) << c.key;
  }
}

TEST(AesCipher, WiderBlocksRoundTripAndDiffer) {
  std::vector<std::uint8_t> key(32), chain(32), plain(96);
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 7 + 1);
  for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * 13);
  for (const int keyLength : {16, 24, 32}) {
    for (const int block : {24, 32}) {
      for (const int mode : {AesMode::Ecb, AesMode::Cbc, AesMode::Cfb}) {
        CAesCipher cipher, back;
        ASSERT_EQ(cipher.SetupKey(key.data(), chain.data(), keyLength, block), 0);
        back.SetupKey(key.data(), chain.data(), keyLength, block);
        std::vector<std::uint8_t> out(plain.size()), again(plain.size());
        ASSERT_EQ(cipher.EncryptBuffer(plain.data(), out.data(), plain.size(), mode), 0);
        EXPECT_NE(out, plain);
        ASSERT_EQ(back.DecryptBuffer(out.data(), again.data(), out.size(), mode), 0);
        EXPECT_EQ(again, plain) << keyLength << " " << block << " " << mode;
      }
    }
  }
  CAesCipher cipher;
  std::uint8_t block[32] = {};
  EXPECT_EQ(cipher.EncryptBlock(block, block), 1);  // no key yet
  EXPECT_EQ(cipher.SetupKey(key.data(), nullptr, 20, 16), 1);
  EXPECT_EQ(cipher.SetupKey(nullptr, nullptr, 16, 16), 1);
  ASSERT_EQ(cipher.SetupKey(key.data(), nullptr, 16, 24), 0);
  EXPECT_EQ(cipher.EncryptBuffer(block, block, 16, AesMode::Cbc), 1);  // not a whole block
  EXPECT_EQ(cipher.EncryptBuffer(block, block, 0, AesMode::Cbc), 1);
}

KelvaskJobRecord SampleJob(const std::string& path) {
  KelvaskJobRecord job;
  job.m_strTaskInfoFile = path;
  job.m_strTaskName = "Scheduled NewZIP backup.zip";
  job.m_strTaskComment = "nightly";
  job.m_strAccountUserName = "u";
  job.m_strSchedAppName = "/opt/parvel/ParvelWizard";
  job.m_strSchedAppParams = "/scheduled \"" + path + "\" ";
  job.m_nTaskOperation = 0;
  job.m_bCreateNew = 1;
  job.m_bFasterCompression = 1;
  job.m_bDeleteAfterZip = 0;
  job.m_strZipFileName = "/home/u/backup.zip";
  job.m_strBaseFolder = "/home/u/docs/";
  job.m_strFilesList = {"/home/u/docs/a b.txt", "/home/u/docs/sub/*.*"};
  job.m_strLogFileName = "KelvaskInfo.log";
  return job;
}

void ExpectSameJob(const KelvaskJobRecord& read, const KelvaskJobRecord& written) {
  EXPECT_EQ(read.m_strTaskName, written.m_strTaskName);
  EXPECT_EQ(read.m_strTaskComment, written.m_strTaskComment);
  EXPECT_EQ(read.m_strAccountUserName, written.m_strAccountUserName);
  EXPECT_EQ(read.m_strSchedAppName, written.m_strSchedAppName);
  EXPECT_EQ(read.m_strSchedAppParams, written.m_strSchedAppParams);
  EXPECT_EQ(read.m_nTaskOperation, written.m_nTaskOperation);
  EXPECT_EQ(read.m_bCreateNew, written.m_bCreateNew);
  EXPECT_EQ(read.m_bFasterCompression, written.m_bFasterCompression);
  EXPECT_EQ(read.m_bDeleteAfterZip, written.m_bDeleteAfterZip);
  EXPECT_EQ(read.m_strZipFileName, written.m_strZipFileName);
  EXPECT_EQ(read.m_strBaseFolder, written.m_strBaseFolder);
  EXPECT_EQ(read.m_strFilesList, written.m_strFilesList);
  EXPECT_EQ(read.m_strLogFileName, written.m_strLogFileName);
}

TEST(PlainTaskFile, GoldenBytesAndRoundTrip) {
  const std::string dir = parvel_test::MakeDir("plain");
  const KelvaskJobRecord job = SampleJob(dir + "/job.task_info.txt");
  ASSERT_EQ(WriteTaskInfoFile(job), 1);
  const std::string expected =
      TaskRecord("PRJ_TAG = _QUORLIX_SECURE_TASK_FILE_INFO_") +
      TaskRecord("ZIP_TASK_NAME = Scheduled NewZIP backup.zip") + TaskRecord("ZIP_TASK_COMMENT = nightly") +
      TaskRecord("TASK_ACCOUNT_USER_NAME = u") + TaskRecord("TASK_SCHED_APP_NAME = /opt/parvel/ParvelWizard") +
      TaskRecord("TASK_SCHED_APP_PARAMS = /scheduled \"" + dir + "/job.task_info.txt\" ") +
      TaskRecord("ZIP_OPERATION = 0") + TaskRecord("ZIP_CREATE_NEW = 1") +
      TaskRecord("ZIP_USE_FASTER_COMPRESSION = 1") + TaskRecord("ZIP_DELETE_FILES_AFTER_ARCHIVING = 0") +
      TaskRecord("ZIP_WORKING_FILE_NAME = /home/u/backup.zip") +
      TaskRecord("ZIP_ORIGINATING_FOLDER_NAME = /home/u/docs/") +
      TaskRecord("ZIP_ORIGINAL_FILES_LIST = \"/home/u/docs/a b.txt\" \"/home/u/docs/sub/*.*\" ") +
      TaskRecord("ZIP_LOG_FILE_NAME = KelvaskInfo.log");
  EXPECT_EQ(ReadFile(job.m_strTaskInfoFile), expected);
  EXPECT_EQ(fs::status(job.m_strTaskInfoFile).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  KelvaskJobRecord read;
  ASSERT_EQ(ReadTaskInfoFile(job.m_strTaskInfoFile, &read), 1);
  ExpectSameJob(read, job);
  EXPECT_EQ(read.m_strCmdLineTaskFile, job.m_strTaskInfoFile);
  // A plain file never passes the enciphered form's header check.
  EXPECT_EQ(ReadSecureTaskInfoFile(job.m_strTaskInfoFile, &read), 0);
}

TEST(PlainTaskFile, ReaderOnHostileAndDamagedFiles) {
  const std::string dir = parvel_test::MakeDir("hostile");
  const std::string tag = TaskRecord("PRJ_TAG = _QUORLIX_SECURE_TASK_FILE_INFO_");
  struct Case {
    const char* what;
    std::string bytes;
    int result;
    std::string name;
    int operation;
  };
  // Records of a length at and over the longest the reader takes, each with all of its bytes.
  const std::string longest = "ZIP_TASK_NAME = kept" + std::string(kMaxPlainRecord - 20, 'k');
  const std::string tooLong = "ZIP_TASK_NAME = evil" + std::string(kMaxPlainRecord + 1 - 20, 'e');
  const std::string name = "ZIP_TASK_NAME = D\xc3\xa9j\xc3\xa0 vu";
  const auto CountedAs = [](std::size_t length, const std::string& text) {
    return TaskRecord(text).replace(0, 4, TaskRecord(std::string(length, 'x')).substr(0, 4));
  };
  const Case cases[] = {
      {"tag only", tag, 1, "old", -1},
      {"the longest record", tag + TaskRecord(longest) + TaskRecord("ZIP_OPERATION = 1"), 1, longest.substr(16), 1},
      {"a record over the longest",
       tag + TaskRecord("ZIP_OPERATION = 2") + TaskRecord(tooLong) + TaskRecord("ZIP_OPERATION = 3"), 0, "old", -1},
      {"the largest length",
       tag + TaskRecord("ZIP_OPERATION = 2") + std::string("\xff\xff\xff\xff", 4) + TaskRecord("ZIP_TASK_NAME = lost"),
       0, "old", -1},
      {"tag in lower case", TaskRecord("PRJ_TAG = _quorlix_secure_task_file_info_") + TaskRecord("ZIP_TASK_NAME = t"),
       1, "t", -1},
      {"wrong tag", TaskRecord("PRJ_TAG = SOMETHING_ELSE") + TaskRecord("ZIP_TASK_NAME = t"), 0, "old", -1},
      {"no tag record", TaskRecord("ZIP_TASK_NAME = t"), 0, "old", -1},
      {"empty file", "", 0, "old", -1},
      {"key in lower case", tag + TaskRecord("zip_task_name = t"), 1, "old", -1},
      {"key inside a comment", tag + TaskRecord("ZIP_TASK_COMMENT = see ZIP_TASK_NAME = evil ZIP_OPERATION = 2"), 1,
       "old", -1},
      {"last of two wins", tag + TaskRecord("ZIP_TASK_NAME = a") + TaskRecord("ZIP_TASK_NAME = b"), 1, "b", -1},
      {"two digits", tag + TaskRecord("ZIP_OPERATION = 12"), 1, "old", -1},
      {"operation out of range", tag + TaskRecord("ZIP_OPERATION = 7"), 1, "old", -1},
      {"nothing behind the key", tag + TaskRecord("ZIP_OPERATION = "), 1, "old", -1},
      {"operation", tag + TaskRecord("ZIP_OPERATION = 4"), 1, "old", 4},
      {"huge length",
       tag + TaskRecord("ZIP_OPERATION = 2") + std::string("\x00\x40\x00\x00", 4) + "x" +
           TaskRecord("ZIP_TASK_NAME = lost"),
       0, "old", -1},
      {"short last record", tag + TaskRecord("ZIP_TASK_NAME = t").substr(0, 12), 0, "old", -1},
      {"zero inside a text", tag + TaskRecord(std::string("ZIP_TASK_NAME = ab\0cd", 21)), 1, "ab", -1},
      {"truncated length", tag + std::string("\x05\x00", 2), 0, "old", -1},
      // A length counted in characters of a UTF-8 text is short by a byte for each accented letter.
      {"length one short, a record after", tag + CountedAs(name.size() - 1, name) + TaskRecord("ZIP_OPERATION = 1"), 0,
       "old", -1},
      {"length three short, a record after", tag + CountedAs(name.size() - 3, name) + TaskRecord("ZIP_TASK_NAME = ab"),
       0, "old", -1},
      {"length one short, the last record", tag + TaskRecord("ZIP_OPERATION = 1") + CountedAs(name.size() - 1, name), 0,
       "old", -1},
      {"length five short, the last record", tag + TaskRecord("ZIP_OPERATION = 1") + CountedAs(name.size() - 5, name),
       0, "old", -1},
      {"length one short, a long record after",
       tag + CountedAs(name.size() - 1, name) + TaskRecord("ZIP_TASK_COMMENT = " + std::string(6000, 'c')), 0, "old",
       -1},
      {"length one long", tag + CountedAs(name.size() + 1, name) + TaskRecord("ZIP_OPERATION = 1"), 0, "old", -1},
      {"length in bytes", tag + TaskRecord(name) + TaskRecord("ZIP_OPERATION = 1"), 1, "D\xc3\xa9j\xc3\xa0 vu", 1},
  };
  for (const Case& c : cases) {
    const std::string path = dir + "/case.task_info.txt";
    WriteFile(path, c.bytes);
    KelvaskJobRecord read;
    read.m_strTaskName = "old";
    EXPECT_EQ(ReadTaskInfoFile(path, &read), c.result) << c.what;
    EXPECT_EQ(read.m_strTaskName, c.name) << c.what;
    EXPECT_EQ(read.m_nTaskOperation, c.operation) << c.what;
  }
  KelvaskJobRecord read;
  EXPECT_EQ(ReadTaskInfoFile(dir + "/missing", &read), 0);
  EXPECT_EQ(ReadTaskInfoFile("", &read), 0);
}

// The README's recipe, run by bash in a UTF-8 locale, writes records the reader takes back whole.
TEST(PlainTaskFile, TheReadmeRecipeCountsBytes) {
  if (!parvel_test::HaveTool("bash")) GTEST_SKIP() << "no bash";
  const std::string readme = ReadFile(parvel_test::SourceDir() + "/wizard/README.md");
  const std::size_t from = readme.find("task_record() {");
  const std::size_t to = readme.find("\n}\n", from);
  ASSERT_NE(to, std::string::npos);
  const std::string dir = parvel_test::MakeDir("readme");
  const std::string path = dir + "/job.task_info.txt";
  const std::string script = readme.substr(from, to + 3 - from) +
                             "{ task_record 'PRJ_TAG = _QUORLIX_SECURE_TASK_FILE_INFO_'; "
                             "task_record \"ZIP_WORKING_FILE_NAME = $2\"; task_record 'ZIP_OPERATION = 1'; } > \"$1\"";
  const std::string archive = dir +
                              "/Sch\xc3\xb6ne \xc3\x9c"
                              "bersicht.zip";
  ASSERT_EQ(RunTool({"env", "LC_ALL=C.UTF-8", "bash", "-c", script, "recipe", path, archive}), 0);
  KelvaskJobRecord read;
  ASSERT_EQ(ReadTaskInfoFile(path, &read), 1);
  EXPECT_EQ(read.m_strZipFileName, archive);
  EXPECT_EQ(read.m_nTaskOperation, 1);
}

// A job's choices are the file's alone: one it does not hold is off, whatever the record held before.
TEST(PlainTaskFile, AChoiceTheFileDoesNotHoldIsOff) {
  const std::string dir = parvel_test::MakeDir("missing");
  const std::string tag = TaskRecord("PRJ_TAG = _QUORLIX_SECURE_TASK_FILE_INFO_") + TaskRecord("ZIP_OPERATION = 0");
  struct Case {
    std::string records;
    std::vector<int> createFasterDelete;
  };
  const Case cases[] = {
      {"", {0, 0, 0}},
      {TaskRecord("ZIP_CREATE_NEW = 1"), {1, 0, 0}},
      {TaskRecord("ZIP_DELETE_FILES_AFTER_ARCHIVING = 1"), {0, 0, 1}},
      {TaskRecord("ZIP_USE_FASTER_COMPRESSION = 1") + TaskRecord("ZIP_DELETE_FILES_AFTER_ARCHIVING = 0"), {0, 1, 0}},
  };
  for (const Case& c : cases) {
    const std::string path = dir + "/job.task_info.txt";
    WriteFile(path, tag + c.records);
    KelvaskJobRecord read;
    read.m_bCreateNew = read.m_bFasterCompression = read.m_bDeleteAfterZip = 1;
    ASSERT_EQ(ReadTaskInfoFile(path, &read), 1);
    EXPECT_EQ(std::vector<int>({read.m_bCreateNew, read.m_bFasterCompression, read.m_bDeleteAfterZip}),
              c.createFasterDelete)
        << c.records.size();
    EXPECT_EQ(read.m_nTaskOperation, 0);
  }
}

TEST(TaskFileWriters, RefuseRecordsTheirReaderCannotTakeBack) {
  const std::string dir = parvel_test::MakeDir("long");
  KelvaskJobRecord job = SampleJob(dir + "/plain.task_info.txt");
  const std::string prefix = "ZIP_ORIGINAL_FILES_LIST = \"";
  // Plain: a record of 16,383 characters is the longest the reader takes.
  job.m_strFilesList = {std::string(16383 - prefix.size() - 2, 'p')};
  ASSERT_EQ(WriteTaskInfoFile(job), 1);
  KelvaskJobRecord read;
  ASSERT_EQ(ReadTaskInfoFile(job.m_strTaskInfoFile, &read), 1);
  EXPECT_EQ(read.m_strFilesList, job.m_strFilesList);
  EXPECT_EQ(read.m_strLogFileName, "KelvaskInfo.log");  // the record after it still comes back
  job.m_strFilesList = {std::string(16383 - prefix.size() - 1, 'p')};
  job.m_strTaskInfoFile = dir + "/plain-too-long.task_info.txt";
  std::string error;
  EXPECT_EQ(WriteTaskInfoFile(job, &error), 0);
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(fs::exists(job.m_strTaskInfoFile));

  // Enciphered: 16,368 characters, a multiple of 16, is written unpadded and read back.
  job.m_strTaskInfoFile = dir + "/secure.task_info.txt";
  job.m_strFilesList = {std::string(16368 - prefix.size() - 2, 's')};
  ASSERT_EQ(WriteSecureTaskInfoFile(job), 1);
  KelvaskJobRecord secure;
  ASSERT_EQ(ReadSecureTaskInfoFile(job.m_strTaskInfoFile, &secure), 1);
  EXPECT_EQ(secure.m_strFilesList, job.m_strFilesList);
  EXPECT_EQ(secure.m_strLogFileName, "KelvaskInfo.log");
  job.m_strFilesList = {std::string(16368 - prefix.size() - 1, 's')};
  job.m_strTaskInfoFile = dir + "/secure-too-long.task_info.txt";
  EXPECT_EQ(WriteSecureTaskInfoFile(job), 0);
  EXPECT_FALSE(fs::exists(job.m_strTaskInfoFile));

  job.m_strTaskInfoFile = dir + "/no-such-folder/x.task_info.txt";
  job.m_strFilesList = {"/a"};
  EXPECT_EQ(WriteTaskInfoFile(job), 0);
  EXPECT_EQ(WriteSecureTaskInfoFile(job), 0);
}

TEST(SecureTaskFile, FixedHeaderGivesTheSameBytesAndOpensslReadsThem) {
  PARVEL_REQUIRE_TOOL("openssl");
  const std::string dir = parvel_test::MakeDir("secure");
  SecureTaskHeader header{0x1234abcd, 0x11, 0x22, 0xbeef, 0x5a, 0xa5};
  const std::vector<std::string> texts{"PRJ_TAG = _QUORLIX_SECURE_TASK_FILE_INFO_", "ZIP_TASK_NAME = sixteen chars!!!",
                                       "ZIP_OPERATION = 2"};
  const auto write = [&](const std::string& path) {
    CSecureTaskFile file;
    ASSERT_EQ(file.OpenForWriting(path, header), 0);
    for (const std::string& text : texts) ASSERT_EQ(file.WriteRecord(&text), 0);
    ASSERT_EQ(file.Close(), 0);
  };
  write(dir + "/one");
  write(dir + "/two");
  const std::string bytes = ReadFile(dir + "/one");
  EXPECT_EQ(bytes, ReadFile(dir + "/two"));
  ASSERT_GE(bytes.size(), 12u);
  EXPECT_EQ(bytes.substr(2, 10), std::string("\xcd\xab\x34\x12\x11\x22\xef\xbe\x5a\xa5", 10));
  EXPECT_EQ(CSecureTaskFile::KeyText(header), "1234abcd");
  EXPECT_EQ(CSecureTaskFile::ChainText(header), "5abeefa5");

  // The records' bytes, without their lengths, are one AES-128-CBC stream of the key and chain texts.
  std::string stream;
  for (std::size_t at = 12; at + 4 <= bytes.size();) {
    const std::size_t length = static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
    stream += bytes.substr(at + 4, length);
    at += 4 + length;
  }
  WriteFile(dir + "/stream", stream);
  const std::string keyHex = ToHex(reinterpret_cast<const std::uint8_t*>("1234abcd\0\0\0\0\0\0\0\0"), 16);
  const std::string ivHex = ToHex(reinterpret_cast<const std::uint8_t*>("5abeefa5\0\0\0\0\0\0\0\0"), 16);
  ASSERT_EQ(RunTool({"openssl", "enc", "-d", "-aes-128-cbc", "-nopad", "-K", keyHex, "-iv", ivHex, "-in",
                     dir + "/stream", "-out", dir + "/clear"}),
            0);
  const std::string clear = ReadFile(dir + "/clear");
  std::string expected;
  for (const std::string& text : texts) expected += text + std::string((16 - text.size() % 16) % 16, '\0');
  EXPECT_EQ(clear, expected);

  CSecureTaskFile read;
  ASSERT_EQ(read.Open(dir + "/one", true), 0);
  std::string text;
  for (const std::string& want : texts) {
    ASSERT_EQ(read.ReadRecord(&text), 0);
    EXPECT_EQ(text, want);
  }
  EXPECT_EQ(read.ReadRecord(&text), SecureTaskResult::CannotOpen);  // the end
}

TEST(SecureTaskFile, HeaderDamageAndFreshHeaders) {
  const std::string dir = parvel_test::MakeDir("damage");
  KelvaskJobRecord job = SampleJob(dir + "/a.task_info.txt");
  ASSERT_EQ(WriteSecureTaskInfoFile(job), 1);
  const std::string first = ReadFile(job.m_strTaskInfoFile);
  job.m_strTaskInfoFile = dir + "/b.task_info.txt";
  ASSERT_EQ(WriteSecureTaskInfoFile(job), 1);
  const std::string second = ReadFile(job.m_strTaskInfoFile);
  EXPECT_NE(first.substr(0, 12), second.substr(0, 12));
  EXPECT_NE(first.substr(12), second.substr(12));
  KelvaskJobRecord read;
  ASSERT_EQ(ReadSecureTaskInfoFile(job.m_strTaskInfoFile, &read), 1);
  ExpectSameJob(read, job);

  // A fixed header, so that each damaged byte below is known to break the check or not.
  const std::string fixed = dir + "/fixed.task_info.txt";
  {
    CSecureTaskFile file;
    ASSERT_EQ(file.OpenForWriting(fixed, SecureTaskHeader{0x01020304, 7, 8, 0x0a0b, 0x0c, 0x0d}), 0);
    for (const std::string text : {"PRJ_TAG = _QUORLIX_SECURE_TASK_FILE_INFO_", "ZIP_TASK_NAME = fixed"})
      ASSERT_EQ(file.WriteRecord(&text), 0);
  }
  const std::string original = ReadFile(fixed);
  struct Case {
    const char* what;
    std::size_t offset;
    int open, read;
  };
  const Case cases[] = {
      {"a filler byte", 6, 0, 1},
      {"value C", 9, SecureTaskResult::BadHeader, 0},
      {"value D", 10, SecureTaskResult::BadHeader, 0},
      {"value A: another key, the tag no longer deciphers", 3, 0, 0},
  };
  for (const Case& c : cases) {
    std::string bytes = original;
    bytes[c.offset] = static_cast<char>(bytes[c.offset] ^ 0x01);
    const std::string path = dir + "/damaged";
    WriteFile(path, bytes);
    CSecureTaskFile file;
    const int open = file.Open(path, true);
    EXPECT_EQ(open, c.open) << c.what;
    file.Close();
    KelvaskJobRecord damaged;
    EXPECT_EQ(ReadSecureTaskInfoFile(path, &damaged), c.read) << c.what;
  }
  WriteFile(dir + "/empty", "");
  CSecureTaskFile empty;
  EXPECT_EQ(empty.Open(dir + "/empty", true), SecureTaskResult::CannotOpen);
  std::string text;
  EXPECT_EQ(empty.ReadRecord(&text), SecureTaskResult::NotOpen);
  // A record cut short.
  WriteFile(dir + "/short", first.substr(0, first.size() - 5));
  KelvaskJobRecord cut;
  EXPECT_EQ(ReadSecureTaskInfoFile(dir + "/short", &cut), 1);
  EXPECT_EQ(cut.m_strTaskName, job.m_strTaskName);
  EXPECT_TRUE(cut.m_strLogFileName.empty());
}

}  // namespace
