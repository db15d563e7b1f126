// The real talvek_gl driver at 320 × 240 (headless Mesa) and a temporary
// folder, for the in-process screenshot and benchmark tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/video/driver_fixture.h"

class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        talvek_test::VideoTestOptions options;
        options.width = 320;
        options.height = 240;
        std::string error;
        ASSERT_TRUE(talvek_test::OpenTestVideo(options, &error)) << error;
        talvek_test::ResetTestScreen();
        std::string pattern = (std::filesystem::temp_directory_path() / "talvek-capture-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }

    std::filesystem::path folder_;
};
