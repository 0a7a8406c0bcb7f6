// Metafile export: the WMF bytes of small recordings, the placeable header
// and the size fields, the save command (proposal, cancel, failure, the
// whole picture) and a real reader on a written file.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "core/status.h"
#include "files/atomic_file.h"
#include "workbench/metafile_export.h"
#include "plot/wmf_writer.h"
#include "plot_fixture.h"

namespace {
// Two upper-case digits a byte, with a blank before each byte but the first, so joined expected
// strings must bring their own blanks. Reading as unsigned char keeps bytes from 80 up at two
// digits where plain char is signed.
std::string Hex(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X", c);
    if (!out.empty()) out += ' ';
    out += buf;
  }
  return out;
}
// The same form as Hex gives for n zero bytes: Zeros(3) is "00 00 00", with no blank at either
// end.
std::string Zeros(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += i ? " 00" : "00";
  return out;
}
// Low byte first: the bytes F9 54 give 0x54F9. The casts to uint8_t stop a signed char from
// spreading its sign over the high byte. Both bytes must lie inside b.
uint16_t U16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
// Low word first. The high word is widened before the shift, since a 16-bit value promotes to int
// and a set top bit would overflow it there.
uint32_t U32(const std::string& b, size_t at) { return U16(b, at) | static_cast<uint32_t>(U16(b, at + 2)) << 16; }

// The hollow brush, its selection and the transparent background that
// open every body.
const char* const kPrologue =
    "07 00 00 00 FC 02 01 00 00 00 00 00 00 00 "
    "04 00 00 00 2D 01 00 00 "
    "05 00 00 00 02 01 01 00 00 00";
// The three prologue records take 7 + 4 + 5 = 16 words of two bytes; this has to follow any change
// to kPrologue.
constexpr size_t kPrologueBytes = 32;
// A record of just its size, 3 words, and function 0: the 6 bytes that RecordBytes cuts from the
// end.
const char* const kEof = "03 00 00 00 00 00";

// The bytes of a recording's own records: the body without its header,
// prologue and end record.
std::string RecordBytes(const Recording& rec) {
  // The body must hold at least the header, prologue and end record, otherwise the unsigned length
  // wraps round. A recording without records of its own gives an empty string.
  std::string body = WmfBody(rec);
  return body.substr(kMetaHeaderSize + kPrologueBytes, body.size() - kMetaHeaderSize - kPrologueBytes - 6);
}

// Binary mode keeps every byte as written. A file that can't be opened reads as an empty string,
// so callers that need the file must check for that.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(WmfWriter, PlaceableHeaderBytesAndChecksum) {
  std::string h = WmfPlaceableHeader();
  EXPECT_EQ(Hex(h), "D7 CD C6 9A 00 00 00 00 00 00 D0 07 D0 07 E8 03 00 00 00 00 F9 54");
  // The checksum is the XOR of the ten words before it, recomputed here.
  uint16_t sum = 0;
  // The zero words change nothing and the two 07D0 cancel out, which leaves CDD7 ^ 9AC6 = 5711 and
  // 5711 ^ 03E8 = 54F9.
  for (size_t i = 0; i < 20; i += 2) sum ^= U16(h, i);
  EXPECT_EQ(sum, 0x54F9);
  EXPECT_EQ(U16(h, 20), sum);
  // The function is handed all 22 bytes, checksum included, and must leave the last word out:
  // XORing it in as well would give 0.
  EXPECT_EQ(WmfPlaceableChecksum(h), sum);
}

// Fixes the order of the whole file: placeable header, metafile header, prologue, the recording's
// calls in sequence, end record. The brush holds slot 0, so the pen is created into slot 1, and
// its select and delete records carry 01 00. Coordinates go out last argument first: MoveTo(10,
// 20) becomes 14 00 0A 00.
TEST(WmfWriter, SmallRecordingByteForByte) {
  Recording rec;
  rec.SetRop(kRopCopyPen);
  int pen = rec.CreatePen(kPenSolid, 3, 0x808080);
  rec.SelectObject(pen);
  rec.MoveTo(10, 20);
  rec.LineTo(30, 40);
  rec.Rectangle(1, 2, 3, 4);
  rec.DeleteObject(pen);
  std::string file = WmfFile(rec);
  // 9 header words + 16 prologue + 41 record + 3 end = 66 words; two
  // objects (brush, pen); the largest record is the pen's 8 words.
  EXPECT_EQ(Hex(file),
            "D7 CD C6 9A 00 00 00 00 00 00 D0 07 D0 07 E8 03 00 00 00 00 F9 54 "
            "01 00 09 00 00 03 42 00 00 00 02 00 08 00 00 00 00 00 " +
                std::string(kPrologue) +
                " 05 00 00 00 04 01 0D 00 00 00"
                " 08 00 00 00 FA 02 00 00 03 00 00 00 80 80 80 00"
                " 04 00 00 00 2D 01 01 00"
                " 05 00 00 00 14 02 14 00 0A 00"
                " 05 00 00 00 13 02 28 00 1E 00"
                " 07 00 00 00 1B 04 04 00 03 00 02 00 01 00"
                " 04 00 00 00 F0 01 01 00 " +
                kEof);
}

// Each row makes its calls on an empty recording and compares only the bytes these add. A record
// opens with its size in words, then the function number. For "Time" the size is 3 words of size
// and function, 1 of length, 2 of text and 2 of position, 8 in all. For "abc" the size stays 8
// because of the padding byte, while the length field says 3.
TEST(WmfWriter, EachRecordTypeInTheFormatsLayout) {
  struct Case {
    const char* name;
    std::function<void(Recording&)> draw;
    // A std::string, unlike the name, because the font rows put their bytes together with Zeros
    // and Hex.
    std::string bytes;
  };
  const Case cases[] = {
      {"move, negative x", [](Recording& r) { r.MoveTo(-1, 2); }, "05 00 00 00 14 02 02 00 FF FF"},
      {"ellipse: bottom, right, top, left", [](Recording& r) { r.Ellipse(1, 2, 3, 4); },
       "07 00 00 00 18 04 04 00 03 00 02 00 01 00"},
      {"arc: end, start, then the box reversed", [](Recording& r) { r.Arc(0, 0, 100, 50, 100, 25, 0, 26); },
       "0B 00 00 00 17 08 1A 00 00 00 19 00 64 00 32 00 64 00 00 00 00 00"},
      // Corners as the frame and the symbols give them (bottom above top,
      // right before left) go out ordered, so every reader draws them.
      {"rectangle given bottom first: ordered", [](Recording& r) { r.Rectangle(10, 900, 500, 100); },
       "07 00 00 00 1B 04 84 03 F4 01 64 00 0A 00"},
      {"ellipse given right to left, bottom to top: ordered", [](Recording& r) { r.Ellipse(3, 4, 1, 2); },
       "07 00 00 00 18 04 04 00 03 00 02 00 01 00"},
      {"arc box ordered, its radials kept", [](Recording& r) { r.Arc(100, 50, 0, 0, 100, 25, 0, 26); },
       "0B 00 00 00 17 08 1A 00 00 00 19 00 64 00 32 00 64 00 00 00 00 00"},
      {"pixel: colour, y, x", [](Recording& r) { r.SetPixel(7, 8, 0x0000FF); },
       "07 00 00 00 1F 04 FF 00 00 00 08 00 07 00"},
      {"text, even length", [](Recording& r) { r.TextOut(5, 6, "Time"); },
       "08 00 00 00 21 05 04 00 54 69 6D 65 06 00 05 00"},
      {"text, odd length padded", [](Recording& r) { r.TextOut(5, 6, "abc"); },
       "08 00 00 00 21 05 03 00 61 62 63 00 06 00 05 00"},
      {"text, empty", [](Recording& r) { r.TextOut(5, 6, ""); }, "06 00 00 00 21 05 00 00 06 00 05 00"},
      {"text in the single-byte set", [](Recording& r) { r.TextOut(0, 0, "\xC2\xB5s \xE2\x82\xAC"); },
       "08 00 00 00 21 05 04 00 B5 73 20 3F 00 00 00 00"},
      {"dashed pen", [](Recording& r) { r.CreatePen(kPenDash, 1, 0x123456); },
       "08 00 00 00 FA 02 01 00 01 00 00 00 56 34 12 00"},
      {"font: height, zero fields, face in 32 bytes", [](Recording& r) { r.CreateFont("Arial", 28); },
       "1C 00 00 00 FB 02 1C 00 " + Zeros(16) + " 41 72 69 61 6C " + Zeros(27)},
      {"font: a long face is cut to 31 bytes and a zero",
       [](Recording& r) { r.CreateFont(std::string(40, 'A'), 1); },
       "1C 00 00 00 FB 02 01 00 " + Zeros(16) + " " + Hex(std::string(31, 'A')) + " 00"},
      {"select or delete of no live object is left out",
       [](Recording& r) {
         // No create call handed out 7, so there is no slot a record could name.
         r.SelectObject(7);
         r.DeleteObject(7);
       },
       ""},
  };
  for (const Case& c : cases) {
    // A fresh recording for each row, so that objects created by one row can't shift the slots of
    // the next.
    Recording rec;
    c.draw(rec);
    EXPECT_EQ(Hex(RecordBytes(rec)), c.bytes) << c.name;
  }
}

// A WMF record names an object only by its slot, and a reader fills the lowest free one at each
// creation. The writer has to count the same way, or a later select would pick the wrong object.
// The brush of the prologue already sits in slot 0.
TEST(WmfWriter, ObjectsTakeTheLowestFreeSlot) {
  Recording rec;
  int font = rec.CreateFont("Arial", 20);  // slot 1
  int a = rec.CreatePen(kPenSolid, 1, 0);  // slot 2
  rec.DeleteObject(font);                  // frees slot 1
  int b = rec.CreatePen(kPenSolid, 1, 0);  // slot 1 again
  rec.SelectObject(b);
  rec.SelectObject(a);
  int c = rec.CreatePen(kPenSolid, 1, 0);  // slot 3
  rec.SelectObject(c);
  std::string body = WmfBody(rec);
  std::vector<uint16_t> selected;
  // Steps from record to record by the size each one states, through the prologue and the end
  // record too.
  for (size_t at = kMetaHeaderSize; at < body.size();) {
    uint32_t words = U32(body, at);
    // No record is shorter than its size and function, 3 words; a size of 0 would also keep this
    // loop on the same spot for ever.
    ASSERT_GE(words, 3u);
    if (U16(body, at + 4) == static_cast<uint16_t>(WmfFunction::SelectObject)) selected.push_back(U16(body, at + 6));
    // The recording's one delete is the font's, which held slot 1.
    if (U16(body, at + 4) == static_cast<uint16_t>(WmfFunction::DeleteObject)) {
      EXPECT_EQ(U16(body, at + 6), 1);
    }
    at += words * 2;
  }
  // The leading 0 is the prologue selecting its brush; then come b, a and c in the order they were
  // selected.
  EXPECT_EQ(selected, (std::vector<uint16_t>{0, 1, 2, 3}));
  // Five objects are created in all, but the font's slot is used again by b, so the table needs
  // only four places.
  EXPECT_EQ(U16(body, 10), 4);  // brush and at most three objects at once
}

TEST(WmfWriter, HeaderSizesMatchTheRecords) {
  Recording rec;
  rec.SetRop(kRopCopyPen);
  rec.CreateFont("Courier New", 30);
  // 101 characters take 51 words with the padding byte, which makes 57 words against the font's
  // 28.
  rec.TextOut(1, 2, std::string(101, 'x'));  // the largest record: 3 + 1 + 51 + 2 words
  for (int i = 0; i < 50; ++i) rec.LineTo(i, 2 * i);
  std::string file = WmfFile(rec);
  // The size fields count from the metafile header on, so the placeable header has to go first.
  std::string body = file.substr(kPlaceableSize);
  EXPECT_EQ(U16(body, 0), 1);
  EXPECT_EQ(U16(body, 2), 9);
  EXPECT_EQ(U16(body, 4), 0x0300);
  // The file size at offset 6 is in words, hence the doubling; offset 12 holds the largest record,
  // also in words.
  EXPECT_EQ(U32(body, 6) * 2, body.size());
  EXPECT_EQ(U32(body, 12), 57u);
  EXPECT_EQ(U16(body, 16), 0);
  // Walking the record sizes lands exactly on the end record.
  size_t at = kMetaHeaderSize, largest = 0;
  // Function 0 marks the end record. The largest size is found again from the records themselves,
  // independently of the header field.
  while (U16(body, at + 4) != 0) {
    largest = std::max<size_t>(largest, U32(body, at));
    at += U32(body, at) * 2;
    // Stops the walk when a wrong size leads past the body, before the next read.
    ASSERT_LT(at, body.size());
  }
  EXPECT_EQ(largest, 57u);
  // The end record's 6 bytes are the last ones, with nothing after them.
  EXPECT_EQ(at + 6, body.size());
}

// Both kinds of slash part the folder from the name, and the name is cut at its first dot:
// "a.b.dat" gives "a.wmf". A dot in a folder, as in "my.dir", cuts nothing.
TEST(WmfWriter, ProposalFromTheDataPath) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  };
  const Case cases[] = {
      {"C:\\DATA\\RUN1.DAT", "C:\\DATA", "RUN1.wmf"},
      {"a.b.dat", "", "a.wmf"},
      {"/home/me/data/run2.csv", "/home/me/data", "run2.wmf"},
      {"C:\\my.dir\\noext", "C:\\my.dir", "noext.wmf"},
      {"", "", ".wmf"},
  };
  for (const Case& c : cases) {
    MetafileProposal p = ProposeMetafileName(c.path);
    EXPECT_EQ(p.folder, c.folder) << c.path;
    EXPECT_EQ(p.fileName, c.name) << c.path;
  }
  // Whole paths for PDF pages and pictures: beside the data file, in the
  // working folder for a bare name, in the other folder without a data file.
  const char* paths[][3] = {{"/home/me/data/run2.csv", ".pdf", "/home/me/data/run2.pdf"},
                            {"run4.dat", ".png", "run4.png"},
                            {"", ".pdf", "/home/me/Documents/Vantorel.pdf"},
                            {"/data/.hidden", ".svg", "/data/Vantorel.svg"}};
  // The third argument serves only when the data path is empty. A name with nothing before its
  // first dot, as ".hidden", gets a fixed name but keeps its own folder, whereas
  // ProposeMetafileName leaves an empty name as ".wmf".
  for (const auto& c : paths) EXPECT_EQ(ProposeOutputPath(c[0], c[1], "/home/me/Documents"), c[2]) << c[0];
}

// A small drawn window with a known data path, and the save dialog replaced by a callback, so a
// test chooses the answer and can look at what the dialog was asked to show.
class MetafileExportTest : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    StatusFont.name = "Arial";
    MakeWindow({1, 2, 3}, {{1, 3, 2}});
    SetBoxes("0", "4", "0", "4");
    // The proposed folder and file name checked below come from this path.
    LoadRequest.path = "C:\\DATA\\RUN1.DAT";
    DrawPlot();
    // Cleared after the drawing, so that the history holds only what the export reports.
    platform->statusHistory.clear();
  }
  // Runs the command; the dialog answers with path (none: cancel).
  void Export(const std::optional<std::string>& path) {
    SaveMetafileCommand([&](const MetafileSaveDialog& d) {
      // Copied so that the tests can check the dialog's settings after the command has returned; a
      // second Export overwrites them.
      dialog = d;
      return path;
    });
  }
  MetafileSaveDialog dialog;
};

TEST_F(MetafileExportTest, WritesTheWindowWithItsOwnFont) {
  std::filesystem::path out = TempDir() / "RUN1.wmf";
  Export(out.string());
  EXPECT_EQ(dialog.title, "Vantorel - Create Metafile: test set");
  EXPECT_EQ(dialog.initialFolder, "C:\\DATA");
  EXPECT_EQ(dialog.fileName, "RUN1.wmf");
  EXPECT_EQ(dialog.defaultExtension, ".wmf");
  EXPECT_EQ(dialog.filter, "Metafile (*.wmf)|*.wmf|All files (*.*)|*.*");
  EXPECT_TRUE(dialog.askBeforeOverwrite);
  EXPECT_TRUE(dialog.hideReadOnly);

  std::string file = ReadAll(out);
  // A missing file would read as empty, so this ends the test before the header is cut out.
  ASSERT_GT(file.size(), static_cast<size_t>(kPlaceableSize + kMetaHeaderSize));
  EXPECT_EQ(Hex(file.substr(0, kPlaceableSize)), Hex(WmfPlaceableHeader()));
  // The window's recording now carries the export font, and the file is it.
  ASSERT_TRUE(WindowMetafiles[1]);
  EXPECT_NE(Rec().Dump().find("font 1 \"Arial\""), std::string::npos);
  // Compared with the window's recording as it stands after the command, which has drawn it anew
  // with the font.
  EXPECT_EQ(file, WmfFile(Rec()));
  // The zero is added as a character, since one inside a literal would end the string there.
  EXPECT_NE(file.find(std::string("Arial") + '\0'), std::string::npos);
  EXPECT_EQ(OutputTarget, 0);
  EXPECT_FALSE(platform->busyPointer);
  EXPECT_TRUE(StatusSeen(" Creating Metafile Window # 1 ..."));
  EXPECT_TRUE(StatusSeen(" Creating Metafile Output ... please wait"));
  EXPECT_EQ(platform->statusHistory.back(), " Metafile created. File:" + out.string());
  EXPECT_TRUE(platform->boxes.empty());
}

TEST_F(MetafileExportTest, CancelClearsTheStatusAndWritesNothing) {
  // Taken as text before the command, so a redrawing would show up as a difference.
  const std::string before = Rec().Dump();
  Export(std::nullopt);
  EXPECT_EQ(platform->status, "");
  // Not even a temporary file may stay behind.
  EXPECT_TRUE(std::filesystem::is_empty(TempDir()));
  EXPECT_EQ(Rec().Dump(), before);  // not drawn again
  EXPECT_FALSE(platform->busyPointer);
  EXPECT_TRUE(platform->boxes.empty());
}

TEST_F(MetafileExportTest, FailedWriteIsTheOperationErrorAndKeepsTheOldFile) {
  struct Case {
    const char* name;
    std::filesystem::path path;
    bool diskFull;
    // Null where the wording of the error is left open.
    const char* errorText;
  };
  std::filesystem::path old = TempDir() / "old.wmf";
  // The unnamed stream closes at the end of this statement, so the old content is on disk before
  // the export starts.
  std::ofstream(old, std::ios::binary) << "old picture";
  const Case cases[] = {
      {"no such folder", TempDir() / "no such folder" / "x.wmf", false, nullptr},
      {"disk full over an existing file", old, true, "Disk full"},
  };
  for (const Case& c : cases) {
    // Boxes from the row before would spoil the count of one.
    platform->boxes.clear();
    if (c.diskFull)
      FileWriteHook = [](int, const void*, size_t) -> ssize_t {
        // Fails the way write does: -1 with the reason in errno, which must come out as "Disk
        // full" in the box.
        errno = ENOSPC;
        return -1;
      };
    platform->QueueAnswer(MsgAnswer::Ok);
    Export(c.path.string());
    // Put back before the first ASSERT, which leaves the test on failure and would let the failing
    // hook live on into later tests.
    FileWriteHook = [](int fd, const void* data, size_t size) { return ::write(fd, data, size); };
    ASSERT_EQ(platform->boxes.size(), 1u) << c.name;
    EXPECT_EQ(platform->boxes[0].icon, MsgIcon::Critical) << c.name;
    EXPECT_NE(platform->boxes[0].text.find("] during: Creating Metafile:.  Selections"), std::string::npos) << c.name;
    if (c.errorText) {
      EXPECT_EQ(platform->boxes[0].text.find(std::string("Error:[") + c.errorText + "]"), 0u) << c.name;
    }
    EXPECT_EQ(platform->statusHistory.back(), " Operation Error") << c.name;
    EXPECT_EQ(OutputTarget, 0) << c.name;
    EXPECT_FALSE(platform->busyPointer) << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists(cases[0].path));
  // The failed write must leave the existing file's content whole, not cut short or empty.
  EXPECT_EQ(ReadAll(old), "old picture");
}

TEST_F(MetafileExportTest, ZoomedViewIsExportedWhole) {
  std::filesystem::path full = TempDir() / "full.wmf", zoomed = TempDir() / "zoomed.wmf";
  Export(full.string());
  // The picture shown zoomed in on a quarter of the area.
  WindowTable[1].viewArea = 1;
  // Neither the shifted origin nor the enlarged size may reach the file: both exports have to
  // agree byte for byte.
  PictureViewports[1] = DeviceViewport{-1000, -800, 4000, 3200};
  Export(zoomed.string());
  std::string a = ReadAll(full), b = ReadAll(zoomed);
  EXPECT_EQ(Hex(b.substr(0, kPlaceableSize)), Hex(WmfPlaceableHeader()));
  EXPECT_EQ(a, b);
}

// A reader installed on this machine reads a written file.
TEST_F(MetafileExportTest, InstalledReaderReadsTheFile) {
  std::filesystem::path out = TempDir() / "read.wmf", svg = TempDir() / "read.svg", png = TempDir() / "read.png";
  Export(out.string());
  // Asks the shell whether it knows the program; exit status 0 means it does.
  auto has = [](const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
  };
  // The quotes keep a path with blanks together as one argument.
  std::string quoted = "'" + out.string() + "'";
  // Tried first because SVG keeps text that can be searched; from convert's picture only a size
  // above zero is checked.
  if (has("wmf2svg")) {
    std::string cmd = "wmf2svg -o '" + svg.string() + "' " + quoted + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::string text = ReadAll(svg);
    EXPECT_NE(text.find("<svg"), std::string::npos);
    EXPECT_NE(text.find("test set"), std::string::npos);  // the title made it through
  } else if (has("convert")) {
    std::string cmd = "convert " + quoted + " '" + png.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    EXPECT_GT(std::filesystem::file_size(png), 0u);
  } else {
    // Without either program the test counts as skipped, not as passed.
    GTEST_SKIP() << "no metafile reader installed";
  }
}
