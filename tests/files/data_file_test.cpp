// The data file is read in blocks: whatever the block size, the lines, the
// end, the rest of a binary block and the whole bytes are what one read of
// the whole file gives.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/fault.h"
#include "files/data_file.h"
#include "support/fixture.h"

namespace {
std::string Write(const std::filesystem::path& dir, const std::string& name, const std::string& bytes) {
  std::string path = (dir / name).string();
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// What a reader sees: the lines until Ended, then the rest; at line
// `wholeAt` the whole bytes are asked for once, at line `restAt` the rest
// is taken and the lines go on after a step over half of it.
std::vector<std::string> Seen(const std::string& path, size_t block, int wholeAt, int restAt) {
  DataFile f(block);
  f.Open(path);
  std::vector<std::string> seen;
  int n = 0;
  std::string_view kept;  // the last line, looked at after Ended
  bool restTaken = false;
  while (!f.Ended()) {
    if (!kept.empty()) seen.push_back("after Ended: " + std::string(kept));
    if (n == wholeAt) seen.push_back("whole: " + std::string(f.Bytes()));
    if (n == restAt && !restTaken) {
      restTaken = true;
      std::string_view rest = f.Rest();
      seen.push_back("rest: " + std::string(rest));
      f.Skip(rest.size() / 2);
      continue;
    }
    kept = f.NextLine();
    seen.push_back(std::to_string(f.LineNumber()) + ": " + std::string(kept));
    ++n;
  }
  seen.push_back("length " + std::to_string(f.Length()));
  return seen;
}
}  // namespace

class DataFileTest : public VtTest {};

TEST_F(DataFileTest, BlocksOfAnySizeReadWhatTheWholeFileHolds) {
  std::vector<std::string> files = {
      "",
      "1",
      "\n",
      "\xEF\xBB\xBF" "1,2\r\n3,4\r\n",
      "a\rb\nc\r\nd\n\re\r\r\nf",
      "12\r\n\r\n\x1A",
      std::string(5000, 'x') + "\r\n" + std::string(3, 'y') + "\r" + std::string(7000, 'z'),
  };
  std::mt19937 rng(5);
  const char pieces[] = {'\r', '\n', '0', '7', ',', ' ', 'a'};
  for (int k = 0; k < 30; ++k) {
    std::string bytes;
    int length = static_cast<int>(rng() % 300);
    for (int i = 0; i < length; ++i) bytes += pieces[rng() % sizeof pieces];
    files.push_back(bytes);
  }
  int index = 0;
  for (const std::string& bytes : files) {
    const std::string path = Write(TempDir(), "f" + std::to_string(index++) + ".dat", bytes);
    for (int wholeAt : {-1, 0, 2})
      for (int restAt : {-1, 1, 3}) {
        const auto expected = Seen(path, size_t{1} << 30, wholeAt, restAt);
        for (size_t block : {1u, 2u, 3u, 7u, 64u, 4096u})
          EXPECT_EQ(Seen(path, block, wholeAt, restAt), expected)
              << "file " << index - 1 << ", block " << block << ", whole at " << wholeAt << ", rest at " << restAt;
      }
  }
}

TEST_F(DataFileTest, ALongLineCostsItsLengthNotItsSquare) {
  // One line of 8 MB read in blocks of 4 KiB: each read takes at least as
  // much again, so the line is copied a few times, not two thousand.
  const std::string path = Write(TempDir(), "long.dat", std::string(8 << 20, '5') + "\r\n1\r\n");
  DataFile f(4096);
  f.Open(path);
  EXPECT_EQ(f.NextLine().size(), size_t{8} << 20);
  EXPECT_EQ(f.NextLine(), "1");
  EXPECT_TRUE(f.Ended());
  EXPECT_THROW(f.NextLine(), Fault);
}

TEST_F(DataFileTest, MovedFileReadsOn) {
  const std::string path = Write(TempDir(), "moved.dat", "a\nb\nc\n");
  DataFile f(1);
  f.Open(path);
  EXPECT_EQ(f.NextLine(), "a");
  DataFile g = std::move(f);
  EXPECT_EQ(g.NextLine(), "b");
  EXPECT_EQ(g.Bytes(), "a\nb\nc\n");
  EXPECT_EQ(g.NextLine(), "c");
  EXPECT_TRUE(g.Ended());
}
