#pragma once

namespace platform {

class Engine;

class Storage {
public:
    // Saves whatever changed in the plain and the tamper-resistant preferences. False when a file could
    // not be written (each failure is logged; the values stay in memory for the next try).
    static bool FlushAll();

    // Flushes both stores whenever the application is paused and when it quits, so progress is on disk
    // before the process can be killed in the background.
    static void InstallFlushHooks(Engine& engine);
};

}  // namespace platform
