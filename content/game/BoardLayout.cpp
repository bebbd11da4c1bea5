#include "content/game/BoardLayout.h"

namespace content {

const std::vector<ContainerPlace>& BoardLayout() {
    // Two columns of three, left and right of the middle line (x = 0), so that every container
    // stands clearly on one side of it; neighbours are the containers beside, above and below.
    // On the 540 x 960 screen their centres are at x 162 / 378 and y 729 / 547 / 365, 83 px in
    // radius.
    //   0 1
    //   2 3
    //   4 5
    static const std::vector<ContainerPlace> kLayout = {
        {{-1.3f, 0.0f, 2.6f}, {1, 2}},   {{1.3f, 0.0f, 2.6f}, {0, 3}},   {{-1.3f, 0.0f, 0.4f}, {0, 3, 4}},
        {{1.3f, 0.0f, 0.4f}, {1, 2, 5}}, {{-1.3f, 0.0f, -1.8f}, {2, 5}}, {{1.3f, 0.0f, -1.8f}, {3, 4}},
    };
    return kLayout;
}

}  // namespace content
