#include "forms/application.h"
#include "forms/batch.h"

int main(int argc, char** argv) {
  // --export, --print and --help run without a display and end.
  if (IsBatchCommandLine(argc, argv)) return RunBatch(argc, argv);
  return RunVantorel(argc, argv);
}
