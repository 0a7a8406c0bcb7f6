// What killed writes leave behind is removed later: only the atomic
// writer's own names, only this user's regular files, only when older than
// a minute.
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>
#include <fstream>

#include "files/atomic_file.h"
#include "support/fixture.h"

namespace {

class StaleTemporaries : public VtTest {
 protected:
  std::string Put(const std::string& name, int ageSeconds) {
    std::string p = (TempDir() / name).string();
    std::ofstream(p) << "left behind";
    struct utimbuf t {};
    t.actime = t.modtime = time(nullptr) - ageSeconds;
    utime(p.c_str(), &t);
    return p;
  }
  bool Exists(const std::string& name) {
    struct stat st {};
    return lstat((TempDir() / name).string().c_str(), &st) == 0;
  }
};

}  // namespace

TEST(AtomicTemporaryNames, OnlyTheWritersOwnForm) {
  EXPECT_TRUE(IsAtomicTemporaryName(".WIN.INI.vttmp-a1B2c3"));
  EXPECT_TRUE(IsAtomicTemporaryName(".r.vttmp-XXXXXX"));
  for (const char* name : {"WIN.INI.vttmp-a1B2c3", ".WIN.INI.vttmp-a1B2", ".WIN.INI.vttmp-a1B2c3d", ".vttmp-a1B2c3",
                           ".WIN.INI.vttmp-a1B-c3", ".WIN.INI.a1B2c3", ".bashrc"})
    EXPECT_FALSE(IsAtomicTemporaryName(name)) << name;
}

TEST_F(StaleTemporaries, OnlyOldOwnTemporariesOfThisUserGo) {
  Put("run.dat", 600);
  Put("notes", 600);
  Put(".run.dat.vttmp-Ab12Cd", 120);   // stale: goes
  Put(".gone.dat.vttmp-Ab12Cd", 120);  // stale, its file never written: goes
  Put(".run.dat.vttmp-Zz99Yy", 5);     // a write in progress: stays
  Put(".run.dat.Qw12Er", 120);         // the earlier form beside its file
  Put(".notes.backup", 120);           // a user's file of the same shape
  Put(".orphan.Qw12Er", 120);          // earlier form without its file: stays
  Put(".theirs.dat.vttmp-Ab12Cd", 120);
  ASSERT_EQ(chown((TempDir() / ".theirs.dat.vttmp-Ab12Cd").c_str(), 65534, 65534) == 0, geteuid() == 0);
  std::filesystem::create_directory(TempDir() / ".dir.vttmp-Ab12Cd");
  std::filesystem::create_symlink(TempDir() / "run.dat", TempDir() / ".link.vttmp-Ab12Cd");

  EXPECT_EQ(RemoveStaleTemporaries(TempDir().string()), 2);
  EXPECT_FALSE(Exists(".run.dat.vttmp-Ab12Cd"));
  EXPECT_FALSE(Exists(".gone.dat.vttmp-Ab12Cd"));
  for (const char* kept : {"run.dat", ".run.dat.vttmp-Zz99Yy", ".run.dat.Qw12Er", ".notes.backup", ".orphan.Qw12Er",
                           ".dir.vttmp-Ab12Cd", ".link.vttmp-Ab12Cd"})
    EXPECT_TRUE(Exists(kept)) << kept;
  if (geteuid() == 0) {
    EXPECT_TRUE(Exists(".theirs.dat.vttmp-Ab12Cd"));  // another user's
  }

  // The program's own folders also lose the earlier form; a folder that is
  // not there removes nothing.
  EXPECT_EQ(RemoveStaleTemporaries(TempDir().string(), true), 2);
  EXPECT_FALSE(Exists(".run.dat.Qw12Er"));
  EXPECT_FALSE(Exists(".notes.backup"));  // its file is beside it: the earlier form cannot tell
  EXPECT_TRUE(Exists(".orphan.Qw12Er"));
  EXPECT_EQ(RemoveStaleTemporaries((TempDir() / "none").string(), true), 0);
}

TEST_F(StaleTemporaries, ASaveClearsItsFolderFirst) {
  Put(".old.dat.vttmp-Ab12Cd", 3600);
  {
    AtomicFile f((TempDir() / "new.dat").string());
    f.Write("1\n");
    f.Commit();
  }
  EXPECT_FALSE(Exists(".old.dat.vttmp-Ab12Cd"));
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(TempDir())) ++entries;
  EXPECT_EQ(entries, 1);  // new.dat alone
}
