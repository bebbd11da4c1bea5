#pragma once

namespace content {

class AssetDatabase;

// Builds "01_Consent", the first scene: the persistent services and the mediation manager's object
// (made once per database, see MakeServices), the loader that preloads "02_Loading", the consent
// flow on "CV_GoogleConsent", which lets the loaded scene in when it is done, and the start-up
// screen ("slicefit", "Starting…"). Runs inside the scene manager's build scope; db must outlive the
// scene's objects.
void BuildConsentScene(AssetDatabase& db);

}  // namespace content
