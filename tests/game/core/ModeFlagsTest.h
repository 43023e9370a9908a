#pragma once
// A fixture for tests that change the process-wide mode flags or settings:
// each test starts with every flag cleared and leaves the settings as it
// found them.

#include <gtest/gtest.h>

#include "core/SystemCommand.h"
#include "data/Config.h"
#include "mode/ModeBase.h"

class ModeFlagsTest : public ::testing::Test {
protected:
  void SetUp() override {
    cModeBase::ResetFlags();
    ClearSkipMode();
    ClearAutoMode();
    ClearViewMode();
    config_ = Config;
  }
  void TearDown() override {
    ClearSkipMode();
    ClearAutoMode();
    ClearViewMode();
    cModeBase::ResetFlags();
    Config = config_;
  }

private:
  cConfig config_;
};
