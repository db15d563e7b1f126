/*
 * Keeps the process-wide values in two globals; the getters return references to them, so callers
 * see later changes, and defaults before the first set.
 */
#include "engine/platform/reported_configuration.h"

namespace {

ReportedConfiguration g_values;
std::string g_screenshot_directory;

}  // namespace

void SetReportedConfiguration(const ReportedConfiguration& values) { g_values = values; }

const ReportedConfiguration& GetReportedConfiguration() { return g_values; }

void SetScreenshotDirectory(const std::string& path) { g_screenshot_directory = path; }

const std::string& GetScreenshotDirectory() { return g_screenshot_directory; }
