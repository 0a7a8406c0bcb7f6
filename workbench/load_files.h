// Files handed to the program from outside its File Operations dialog: the
// command line, files dropped on the main window, the recent-files list.
// They are loaded one after the other into consecutive windows, and every
// file that loads joins the recent-files list.
#pragma once
#include <string>
#include <vector>

// A file that can be opened for reading as data: it exists and is not a
// folder. The path is taken as the bytes it is.
bool IsExistingFile(const std::string& path);

// The file type a dropped file is read as: "Spice" for a listing (.lis,
// .out), "Vantorel" for the text forms (.csv, .txt, .mds); a .dat file is
// the native or the DADiSP format, so the last used of those two (the
// native one after a Spice load); any other name the last used type.
std::string FileTypeForPath(const std::string& path, const std::string& lastUsed);

enum class FileTypeRule { LastUsed, FromExtension };

// Loads each file in turn: the first into firstSlot, each next one into the
// slot after the windows of the one before. A file that cannot be found is named
// in a message and skipped; a header that ends the program stops the list.
void LoadFilesInTurn(const std::vector<std::string>& files, int firstSlot, FileTypeRule rule);
// "Error: [File not found] Opening file " + the path (critical icon).
void ReportMissingFile(const std::string& path);

// The lowest slot without a data set (1 when every slot is in use: a load
// there asks nothing and replaces it, as the File Operations dialog's
// default selection does).
int FirstFreeSlot();

// File, recent file k (1-based): loaded into the first free slot. A file
// that is gone is named and leaves the list.
void OpenRecentFile(int k);

// Puts a loaded file at the top of the recent-files list (as an absolute
// path, once), keeps the newest kRecentFilesMax, writes the list into the
// settings (the RECENT_FILES line, added to a section that lacks it) and
// has the menus mirror it.
void NoteRecentFile(const std::string& path);

// The File menu's caption of recent file k: "&k " + the file name + "  (" +
// its folder shortened to about 40 characters + ")".
std::string RecentFileCaption(int k, const std::string& path);
