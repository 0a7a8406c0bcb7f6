// A process killed while it writes the settings never leaves a damaged
// WIN.INI: a child rewrites the section in a loop and is killed (SIGKILL)
// at random moments; after every kill WIN.INI reads without a complaint and
// the other sections are intact byte for byte.
//
// VT_SETTINGS_KILLS sets the number of kills (the default keeps the suite
// fast; the full run uses 200).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <thread>

#include "core/globals.h"
#include "files/atomic_file.h"
#include "files/settings_fixture.h"

namespace {

int KillCount() {
  const char* v = std::getenv("VT_SETTINGS_KILLS");
  int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : 40;
}

// Other sections large enough that a rewrite takes a while.
std::string OtherSection(const std::string& name, int lines) {
  std::string s = "[" + name + "]\n";
  for (int i = 0; i < lines; ++i) s += "key" + std::to_string(i) + "=value number " + std::to_string(i * 7) + "\n";
  return s;
}

// The child: rewrites the settings with changing values until it is killed.
[[noreturn]] void WriteForever(int readyFd) {
  for (long n = 0;; ++n) {
    AppOptions.numDigits = static_cast<uint8_t>(4 + n % 200);
    AppState.equationHistory[1 + n % 25] = "sin(" + std::to_string(n) + "*x)";
    LoadRequest.path = std::string(static_cast<size_t>(n % 300), 'p');
    if (!WriteSettings()) _exit(3);
    if (n == 0 && write(readyFd, "x", 1) != 1) _exit(4);
  }
}

}  // namespace

TEST_F(SettingsTest, AKillDuringWritingNeverDamagesWinIni) {
  const std::string before = "; user settings\n" + OtherSection("windows", 2000) + "\n";
  const std::string after = OtherSection("fonts", 2000) + "[last]\nno line end";
  PutIni(before + AppendedSection().substr(1) + after);
  ReadSettings();
  ASSERT_TRUE(platform->boxes.empty());

  auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(WriteSettings());
  auto cycle = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
  long spread = std::max<long>(200, 3 * cycle.count());

  std::random_device device;
  unsigned seed = device();
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> delay(0, spread);
  const int kills = KillCount();
  int midWrite = 0;  // kills that left the writer's temporary file: caught between its creation and rename
  for (int k = 0; k < kills; ++k) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      WriteForever(ready[1]);
    }
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1) << "the writer died before its first write";
    close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself, status " << status;

    SCOPED_TRACE("kill " + std::to_string(k) + ", seed " + std::to_string(seed));
    std::string ini = GetIni();
    ASSERT_EQ(ini.compare(0, before.size(), before), 0) << "the sections before were damaged";
    ASSERT_GE(ini.size(), before.size() + after.size());
    ASSERT_EQ(ini.compare(ini.size() - after.size(), after.size(), after), 0) << "the sections after were damaged";
    ReadSettings();  // an unexpected box fails the test
    ASSERT_TRUE(platform->boxes.empty());
    ASSERT_GE(AppOptions.numDigits, 4);
    for (const auto& e : std::filesystem::directory_iterator(TempDir()))
      if (IsAtomicTemporaryName(e.path().filename().string())) {
        ++midWrite;
        std::filesystem::remove(e.path());
      }
  }
  // Nearly half the kills land in a write: with none, the test proved nothing.
  if (kills >= 20) {
    EXPECT_GT(midWrite, 0) << "no kill hit a write";
  }
  std::cout << "[ settings ] " << kills << " kills, " << midWrite
            << " of them between the start of a write and its rename; write cycle " << cycle.count()
            << " us\n";
}
