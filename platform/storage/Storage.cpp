#include "platform/storage/Storage.h"

#include "platform/core/Engine.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SecurePrefs.h"

namespace platform {

bool Storage::FlushAll() {
    bool plain = PlayerPrefs::Save();
    bool secure = SecurePrefs::Save();
    return plain && secure;
}

void Storage::InstallFlushHooks(Engine& engine) {
    engine.AddPauseHandler([](bool paused) {
        if (paused)
            FlushAll();
    });
    engine.AddQuitHandler([] { FlushAll(); });
}

}  // namespace platform
