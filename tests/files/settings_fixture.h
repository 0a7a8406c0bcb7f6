// Shared set-up of the settings tests: WIN.INI in a fresh temporary folder,
// the program folder at a fixed path, and the default section's exact text.
#pragma once
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "files/ini_file.h"
#include "files/settings.h"
#include "support/fixture.h"

class SettingsTest : public VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    SavedPlacement = MainWindowPlacement{};
    IniWriteHook = [](int fd, const void* data, size_t size) { return ::write(fd, data, size); };
    platform->iniFolder = TempDir().string();
    platform->programFolder = "/opt/vantorel";
  }
  void TearDown() override {
    IniWriteHook = [](int fd, const void* data, size_t size) { return ::write(fd, data, size); };
    VtTest::TearDown();
  }

  std::string IniPath(const std::string& name = "WIN.INI") { return (TempDir() / name).string(); }
  void PutIni(const std::string& content, const std::string& name = "WIN.INI") {
    std::ofstream(IniPath(name), std::ios::binary) << content;
  }
  std::string GetIni(const std::string& name = "WIN.INI") {
    std::ifstream in(IniPath(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::string Fixture(const std::string& name) {
    // Next to this file when the test data folder is not in the environment.
    std::string path = std::getenv("VT_TEST_DATA")
                           ? DataPath("settings/" + name)
                           : (std::filesystem::path(__FILE__).parent_path().parent_path() / "data" /
                              "settings" / name)
                                 .string();
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Names in the WIN.INI folder other than WIN.INI and WININI.BAK (leftover
  // temporary files).
  int StrayFiles() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(TempDir())) {
      std::string name = e.path().filename().string();
      if (name != "WIN.INI" && name != "WININI.BAK") ++n;
    }
    return n;
  }
  std::string ErrorText(const std::string& failure, const char* during = "Reading") {
    return "Error [" + failure + "] during " + during + " of WIN.INI file.";
  }

  // The default section as a first start writes it, line by line.
  static constexpr const char* kDefaultSection =
      "[Vantorel]\n"
      "VERSION_ID=2.1\n"
      "FILE_ID=/opt/vantorel,\n"
      "FILTERS=*.txt,*.csv,*.mds,*.py,*.txt,*.csv\n"
      "EDIT_BUILD=xdg-open,,python3,,Vantorel\n"
      "DISP_OPTN=10,10,12,4,1,-1,3,-1,-1\n"
      "INTER_ACT=1,13,1,-1,-1\n"
      "COLOR_FONT=12632256,16777215,Arial,10\n"
      "TYPE=1,2,0,0\n"
      "DISPLAY=-1,3,-1,-1\n"
      "POS_SIZE=0,0,6800,7700,0,7700\n"
      "PRINT_SET=4,6,1,1,-1,3,1,.25,.4\n"
      "SYMBOLS=1,0,255,2,0,16711680,3,1,32768,4,2,16711935,5,3,33023,6,4,4210816,\n"
      "EQUATIONS=i/40;sin(2*pi*5*x)+sin(2*pi*8*x);FFT(w1.1,\"r\");IFFT(w2.1,w2.2);"
      "Spec(w1.1,\"mag\");(i-31/2)/40;sinc(2*pi*6*x)*gham(0);corr(w1.1,w2.1);"
      "2*Gsqr(30)-1;Gtri(30,1);\n";
  // What is appended for a new section: an empty line, the section, an
  // empty line.
  static std::string AppendedSection() { return std::string("\n") + kDefaultSection + "\n"; }
};
