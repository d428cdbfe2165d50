// Only regular files are read: anything else at the path is refused at once and named,
// never opened for a read that would wait (a FIFO without a writer) or never end (a device).

#include "platform/regular_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace platform {
namespace {

namespace fs = std::filesystem;

class RegularFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "nc-regular-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    if (socket_ >= 0) ::close(socket_);
    fs::remove_all(dir_);
  }

 public:
  fs::path dir_;
  int socket_ = -1;  // The listening socket of the socket case.
};

struct Kind {
  const char* name;
  // Makes the thing at `path` and returns the path to read (which may be elsewhere).
  std::function<std::string(RegularFileTest&, const fs::path& path)> make;
  FileRead result;
  const char* error;
};

TEST_F(RegularFileTest, EachKindOfPathIsReadOrRefusedByName) {
  const Kind kinds[] = {
      {"RegularFile",
       [](RegularFileTest&, const fs::path& p) {
         std::ofstream(p) << "{\"a\": 1}";
         return p.string();
       },
       FileRead::kRead, ""},
      {"Absent", [](RegularFileTest&, const fs::path& p) { return p.string(); }, FileRead::kAbsent,
       ""},
      {"Fifo",
       [](RegularFileTest&, const fs::path& p) {
         EXPECT_EQ(::mkfifo(p.c_str(), 0644), 0);
         return p.string();
       },
       FileRead::kFailed, "it is a FIFO, not a regular file"},
      {"LinkToAFifo",
       [](RegularFileTest&, const fs::path& p) {
         const fs::path fifo = p.string() + ".fifo";
         EXPECT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
         fs::create_symlink(fifo, p);
         return p.string();
       },
       FileRead::kFailed, "it is a FIFO, not a regular file"},
      {"Folder",
       [](RegularFileTest&, const fs::path& p) {
         fs::create_directory(p);
         return p.string();
       },
       FileRead::kFailed, "it is a folder, not a regular file"},
      {"CharacterDevice", [](RegularFileTest&, const fs::path&) { return std::string("/dev/zero"); },
       FileRead::kFailed, "it is a character device, not a regular file"},
      {"Socket",
       [](RegularFileTest& t, const fs::path& p) {
         t.socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un addr{};
         addr.sun_family = AF_UNIX;
         std::strncpy(addr.sun_path, p.c_str(), sizeof addr.sun_path - 1);
         EXPECT_EQ(::bind(t.socket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
         return p.string();
       },
       FileRead::kFailed, "it is a socket, not a regular file"},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    const std::string path = k.make(*this, dir_ / k.name);
    std::string contents = "stale";
    std::string error = "stale";
    EXPECT_EQ(ReadRegularFile(path, 1024, &contents, &error), k.result);
    EXPECT_EQ(error, k.error);
    EXPECT_EQ(contents, k.result == FileRead::kRead ? "{\"a\": 1}" : "");

    std::FILE* file = OpenRegularFile(path, &error);
    EXPECT_EQ(file != nullptr, k.result == FileRead::kRead);
    EXPECT_EQ(error, k.error);
    if (file) std::fclose(file);
  }
}

TEST_F(RegularFileTest, AFileBeyondTheBoundIsRefused) {
  const fs::path p = dir_ / "big.json";
  std::ofstream(p) << std::string(1025, 'x');
  std::string contents;
  std::string error;
  EXPECT_EQ(ReadRegularFile(p.string(), 1024, &contents, &error), FileRead::kFailed);
  EXPECT_EQ(error, "it is larger than 1024 bytes");
  EXPECT_TRUE(contents.empty());
  EXPECT_EQ(ReadRegularFile(p.string(), 1025, &contents, &error), FileRead::kRead);
  EXPECT_EQ(contents.size(), 1025u);
}

}  // namespace
}  // namespace platform
