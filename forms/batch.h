// The batch mode: a run with no person and no display. It loads one file
// through the normal load pipeline, writes its windows as pictures
// (--export) or prints them into a PDF (--print), and ends. Every box goes
// to standard error as one line, questions take their default answer, and
// the exit status says whether everything was written.
//
//   vantorel --export OUT.png|.svg|.pdf|.wmf [--size WxH] [--type TYPE] FILE
//   vantorel --print OUT.pdf [--type TYPE] FILE
//   vantorel --help
#pragma once
#include <string>
#include <vector>

struct BatchOptions {
  enum class Mode { None, Help, Export, Print } mode = Mode::None;
  std::string output;        // OUT
  int width = 800, height = 600;  // the picture box of every window, pixels
  std::string fileType;      // "Vantorel", "DADiSP", "Spice"; empty: by the file's name
  std::string file;          // FILE
  std::string error;         // what is wrong with the command line; empty when fine
};

// True when the command line asks for the batch mode (its first argument
// is one of its options).
bool IsBatchCommandLine(int argc, char** argv);
// Reads the batch options; `error` tells what is wrong.
BatchOptions ParseBatchOptions(const std::vector<std::string>& args);
// The text of --help.
std::string BatchUsage();
// The file of window `slot` when `windows` pictures are written: OUT itself
// for one window, else OUT-slot before the extension.
std::string BatchOutputName(const std::string& output, int slot, int windows);

// Runs the batch mode; returns the exit status: 0 everything written, 1 a
// failure (said on standard error), 2 a wrong command line.
int RunBatch(int argc, char** argv);

// The batch's work once the (offscreen) application exists: load, write,
// report. `listFiles` lists the files written on standard output. The
// platform installed before is installed again at the end.
int RunBatchJob(const BatchOptions& options, bool listFiles);

// Exit statuses.
constexpr int kBatchOk = 0, kBatchFailed = 1, kBatchUsage = 2;
