#include "platform/storage/Storage.h"

#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SecurePrefs.h"

namespace platform {

bool Storage::FlushAll() {
    bool plain = PlayerPrefs::Save();
    bool secure = SecurePrefs::Save();
    return plain && secure;
}

}  // namespace platform
