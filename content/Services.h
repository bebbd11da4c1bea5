#pragma once

namespace content {

class AssetDatabase;

// Makes the player services that live for the whole run, each on a persistent object, in the order
// they lean on one another: the main-thread dispatcher (made once), the install ID, play time and the
// analytics start-up, then attribution. Until the start-up scenes make them, the session calls this
// before the game scene loads. db must outlive the services (it holds the channels they listen to).
void MakeServices(AssetDatabase& db);

}  // namespace content
