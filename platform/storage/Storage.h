#pragma once

namespace platform {

class Storage {
public:
    // Saves whatever changed in the plain and the tamper-resistant preferences. False when a file could
    // not be written (each failure is logged; the values stay in memory for the next try).
    static bool FlushAll();
};

}  // namespace platform
