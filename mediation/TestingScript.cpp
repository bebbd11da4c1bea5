#include "mediation/TestingScript.h"

namespace vora {

// Not written yet.
void TestingScript::InitializeVORAData() {}
void TestingScript::DestroyBanner() {}
void TestingScript::DestroyInterstitial() {}
void TestingScript::ShowBannerOnLoad(bool) {}
void TestingScript::HideBanner() {}

}  // namespace vora
