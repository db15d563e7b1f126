// Process-wide values that start-up reads from engine.ini and other parts of
// the program report or use: the three values a game can ask for, and the
// folder screenshots are written to.
#pragma once

#include <string>

struct ReportedConfiguration {
    int language = 0;             // Main/Language
    int audio_preference = 0;     // Audio/Preference
    bool allow_networking = true; // Network/AllowNetworking
};

void SetReportedConfiguration(const ReportedConfiguration& values);
const ReportedConfiguration& GetReportedConfiguration();

// The engine directory followed by "/screenshots"; the folder is created only
// when a screenshot is written.
void SetScreenshotDirectory(const std::string& path);
const std::string& GetScreenshotDirectory();
