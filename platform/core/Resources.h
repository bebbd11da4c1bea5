#pragma once

#include <string>
#include <string_view>

#include "platform/core/GameObject.h"

namespace platform {

// Object templates that code loads by a fixed path ("Resources loaded by name"): the content
// registers a builder under each path, a caller loads it and instantiates a copy. Kept by the
// current engine, like the build list.
struct Resources {
    // Registers (or replaces) the template at path.
    static void Register(std::string path, Prefab prefab);
    // The template at path; an empty Prefab, with a warning naming the path, when none is registered.
    static Prefab Load(std::string_view path);
    static bool Has(std::string_view path);
};

}  // namespace platform
