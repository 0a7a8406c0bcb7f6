// The base of every test: fresh globals and a scripted platform whose
// unexpected message boxes fail the test.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/commands.h"
#include "core/globals.h"
#include "workbench/load_pipeline.h"
#include "platform/testing/scripted_platform.h"
#include "workbench/reset.h"

class VtTest : public ::testing::Test {
 protected:
  ~VtTest() override {
    std::error_code ec;
    // The file dialog changes the current folder as it browses: the next
    // test starts where this one did, not in a folder removed below.
    if (!cwd_.empty()) std::filesystem::current_path(cwd_, ec);
    if (!temp_.empty()) std::filesystem::remove_all(temp_, ec);
  }
  void SetUp() override {
    std::error_code ec;
    cwd_ = std::filesystem::current_path(ec);
    ResetGlobals();
    ResetCommands();
    ResetPipelineSteps();
    platform = std::make_unique<ScriptedPlatform>();
    platform->onUnexpected = [](const std::string& what) { ADD_FAILURE() << what; };
    // Nothing a test runs may touch a real WIN.INI or the program's folder.
    platform->iniFolder = TempDir().string();
    platform->programFolder = TempDir().string();

  }
  void TearDown() override {
    EXPECT_TRUE(platform->answers.empty()) << platform->answers.size() << " queued answers unused";
    EXPECT_TRUE(platform->inputs.empty()) << platform->inputs.size() << " queued inputs unused";
  }
  // A fresh temporary folder for this test, removed at the end of the run.
  std::filesystem::path TempDir();
  // Path of a fixture under tests/data.
  static std::string DataPath(const std::string& name);

  std::unique_ptr<ScriptedPlatform> platform;

 private:
  std::filesystem::path temp_;
  std::filesystem::path cwd_;
};

// What a reader leaves for one data set: slot `slot` in use with one signal
// of two samples, committed; AppState.loadWindowCount counts the slots from
// firstLoadWindow to it.
void CommitTestDataSet(int slot);
