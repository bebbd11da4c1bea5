#pragma once

#include <optional>

#include "services/CV_PurchaseHandler.h"

namespace content {

class AssetDatabase;

// Creates the persistent purchase service: CV_PurchaseHandler granting on the player data's
// coupon channel and hearing the store's purchase answers, then starts the store's catalogue fetch.
// `report` replaces the handler's built-in report sends. Once per process; db must outlive it.
cv::CV_PurchaseHandler& MakePurchases(AssetDatabase& db,
                                      std::optional<cv::CV_PurchaseHandler::Report> report = {});

}  // namespace content
