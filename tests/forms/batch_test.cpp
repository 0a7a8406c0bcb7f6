// The batch mode's command line and its output names; whole runs of the
// program are checked in tests/output.
#include <gtest/gtest.h>

#include "forms/batch.h"

TEST(BatchCommandLine, OptionsAndTheirErrors) {
  // args leaves out the program name. The mode is checked on failing rows too: with --export and
  // then --print given, the expected mode is Print, that of the later option.
  struct Row {
    std::vector<std::string> args;
    BatchOptions::Mode mode;
    std::string error;  // the start of the error text; empty: none
  } rows[] = {
      {{"--export", "a.png", "d.dat"}, BatchOptions::Mode::Export, ""},
      {{"--export", "a.SVG", "--size", "320x200", "--type", "spice", "d.lis"}, BatchOptions::Mode::Export, ""},
      {{"--print", "p.pdf", "d.dat"}, BatchOptions::Mode::Print, ""},
      {{"--export", "a.png", "--help"}, BatchOptions::Mode::Help, ""},
      {{"--print", "p.png", "d.dat"}, BatchOptions::Mode::Print, "--print writes a .pdf"},
      {{"--export", "a.gif", "d.dat"}, BatchOptions::Mode::Export, "--export writes"},
      {{"--export", "a.png"}, BatchOptions::Mode::Export, "no data file"},
      {{"--export", "a.png", "--size", "10x10", "d.dat"}, BatchOptions::Mode::Export, "--size wants"},
      {{"--export", "a.png", "--size", "100x", "d.dat"}, BatchOptions::Mode::Export, "--size wants"},
      {{"--export", "a.png", "--type", "excel", "d.dat"}, BatchOptions::Mode::Export, "unknown --type"},
      {{"--export", "a.png", "d.dat", "e.dat"}, BatchOptions::Mode::Export, "one data file only"},
      {{"--export", "a.png", "--print", "b.pdf", "d.dat"}, BatchOptions::Mode::Print, "give --export or --print once"},
      {{"--export"}, BatchOptions::Mode::Export, "--export needs a value"},
  };
  for (const Row& r : rows) {
    BatchOptions o = ParseBatchOptions(r.args);
    std::string line;
    for (const std::string& a : r.args) line += a + " ";
    EXPECT_EQ(o.mode, r.mode) << line;
    // Only the start of the message is compared. An empty expected error matches any message this
    // way, so the check below asks separately for no error at all.
    EXPECT_EQ(o.error.substr(0, r.error.size()), r.error) << line << ": " << o.error;
    if (r.error.empty()) {
      EXPECT_TRUE(o.error.empty()) << line << ": " << o.error;
    }
  }
  // The table looks at mode and error only, so the parsed values are read back here. In 320x200
  // the width comes first, and the type given as spice is stored as Spice.
  BatchOptions o = ParseBatchOptions({"--export", "a.svg", "--size", "320x200", "--type", "spice", "d.lis"});
  EXPECT_EQ(o.width, 320);
  EXPECT_EQ(o.height, 200);
  EXPECT_EQ(o.fileType, "Spice");
  EXPECT_EQ(o.file, "d.lis");
}

TEST(BatchCommandLine, OneFilePerWindow) {
  EXPECT_EQ(BatchOutputName("out.png", 1, 1), "out.png");
  // The second argument is the number put into the name, and the third decides whether one is
  // needed: 1 and 1 leave the name alone, 2 and 3 give -2.
  EXPECT_EQ(BatchOutputName("out.png", 2, 3), "out-2.png");
  // The number goes before the extension of the last path part. The dot in run.4 belongs to a
  // folder, so the extensionless name below gets its number at the end. The number may be larger
  // than the count, as 12 is with 2.
  EXPECT_EQ(BatchOutputName("/tmp/run.4/plot.wmf", 12, 2), "/tmp/run.4/plot-12.wmf");
  EXPECT_EQ(BatchOutputName("/tmp/run.4/plot", 3, 2), "/tmp/run.4/plot-3");
}
