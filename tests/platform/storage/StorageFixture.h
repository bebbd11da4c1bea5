#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "platform/storage/Files.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SecurePrefs.h"
#include "platform/storage/Settings.h"
#include "platform/storage/UnsavedFiles.h"

namespace platform::testing {

// A fresh data folder and a log capture for every test.
class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/slicefit-storage-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        Application::Reset();
        Application::SetPersistentDataPath(folder);
        Settings::ClearOverrides();
        Files::SimulateCrashAfterForTesting(std::nullopt);
        Files::ClearSimulatedErrorsForTesting();
        UnsavedFiles::Clear();
        PlayerPrefs::Reload();
        SecurePrefs::Reload();
        Log::SetStderrEnabled(false);
        Log::AddSink(log);
    }
    void TearDown() override {
        Log::RemoveSink(log);
        Files::SimulateCrashAfterForTesting(std::nullopt);
        Files::ClearSimulatedErrorsForTesting();
        UnsavedFiles::Clear();
        Settings::ClearOverrides();
        Application::Reset();
        std::filesystem::remove_all(folder);
    }

    std::string PathOf(std::string_view name) const { return folder + "/" + std::string(name); }
    // The temporary stream closes at the end of the statement, so the text can be read back at
    // once.
    void WriteRaw(const std::string& path, const std::string& text) const {
        std::ofstream(path, std::ios::binary) << text;
    }
    // A missing file gives an empty string, just like an empty file.
    std::string ReadRaw(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Warnings and errors, for "one clear warning" checks.
    size_t Complaints() const { return log->Count(LogSeverity::Warning) + log->Count(LogSeverity::Error); }

    std::string folder;
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
};

}  // namespace platform::testing
