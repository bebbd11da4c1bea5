#include "platform/storage/Storage.h"

#include <exception>
#include <string>

#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SaveWriter.h"
#include "platform/storage/SecurePrefs.h"

namespace platform {
namespace {

// Each store is saved on its own: whatever goes wrong with one must not keep the other from the disk.
template <typename Save>
bool SaveOne(const char* label, Save save) {
    try {
        return save();
    } catch (const std::exception& e) {
        Log::Error(std::string(label) + ": save failed (" + e.what() + ")");
    } catch (...) {
        Log::Error(std::string(label) + ": save failed");
    }
    return false;
}

}  // namespace

bool Storage::FlushAll() {
    bool plain = SaveOne("PlayerPrefs", PlayerPrefs::Save);
    bool secure = SaveOne("SecurePrefs", SecurePrefs::Save);
    return plain && secure;
}

void Storage::InstallFlushHooks(Engine& engine) {
    engine.AddStageHook(Stage::EndOfFrame, [] {
        // Handed to the writer thread: a frame never waits for the disk. What the previous frame handed
        // over is told here, at a fixed point of the run.
        SaveOne("PlayerPrefs", [] { return PlayerPrefs::SaveLater(), true; });
        SaveOne("SecurePrefs", [] { return SecurePrefs::SaveLater(), true; });
        SaveWriter::FrameEnd();
    });
    engine.AddPauseHandler([](bool paused) {
        if (paused) {
            FlushAll();
        }
    });
    engine.AddQuitHandler([] { FlushAll(); });
}

}  // namespace platform
