#pragma once

namespace content {

class AssetDatabase;

// Makes the player services that live for the whole run, each on a persistent object, in the order
// they lean on one another: the main-thread dispatcher (made once), the install ID, play time and the
// analytics start-up, attribution, the mediation manager's object with the ads bridge, then
// purchases. The consent scene calls it (a start past that scene calls it first). Once per database:
// a second call does nothing. db must outlive the services (it holds the channels they listen to).
void MakeServices(AssetDatabase& db);

}  // namespace content
