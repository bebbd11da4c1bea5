#pragma once

#include <algorithm>
#include <vector>

namespace platform {

// The live instances of one component type, in creation order, so that the raycaster, the camera
// brain, the UI walk and the front end can find them without a scene search. A component adds
// itself in its constructor and removes itself in its destructor; main thread only. Entries may
// include components destroyed this frame (memory still valid): readers check alive().
template <typename T>
class InstanceList {
public:
    static const std::vector<T*>& All() { return Items(); }
    static void Add(T* item) { Items().push_back(item); }
    static void Remove(T* item) {
        auto& v = Items();
        v.erase(std::remove(v.begin(), v.end(), item), v.end());
    }

private:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
};

}  // namespace platform
