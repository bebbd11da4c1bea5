#pragma once

namespace platform {

class Engine;

class Storage {
public:
    // Saves whatever changed in the plain and the tamper-resistant preferences. False when a file could
    // not be written (each failure is logged; the values stay in memory for the next try).
    static bool FlushAll();

    // Hands both stores' saves to the writer thread at the end of every frame (a store that holds no
    // change writes nothing), so what a frame changed is on its way to the disk before the next frame
    // starts; and flushes both, waiting for the writer, whenever the application is paused and when it
    // quits.
    static void InstallFlushHooks(Engine& engine);
};

}  // namespace platform
