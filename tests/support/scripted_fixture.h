// A test fixture on the scripted platform with every program-wide record
// reset and the log collected.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/scripted_platform.h"
#include "support/log_capture.h"

class ScriptedTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ScriptedPlatform scripted;
    std::unique_ptr<LogCapture> log;
};

// Resets the records of every subsystem: frame clock, video state, GL
// capabilities, input, animation controls, draw statistics, camera, texture
// registry and scene.
void resetProgramState();
