#include "content/services/Purchases.h"

#include <cstdint>
#include <utility>

#include "content/AssetDatabase.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/store/Store.h"

namespace content {
namespace {

using platform::sdk::store::Store;

// Holds the store registrations for as long as the handler's object lives.
class StoreRegistrations : public platform::Component {
public:
    void Listen(const cv::CV_PurchaseHandler& handler) {
        completed_ = Store::OnPurchaseCompleted().Subscribe(handler.PurchaseCompletedHandler());
        failed_ = Store::OnPurchaseFailed().Subscribe(&cv::CV_PurchaseHandler::PurchaseFailed);
    }
    void OnDestroy() override {
        Store::OnPurchaseCompleted().Unsubscribe(completed_);
        Store::OnPurchaseFailed().Unsubscribe(failed_);
    }

private:
    std::uint64_t completed_ = 0;
    std::uint64_t failed_ = 0;
};

}  // namespace

cv::CV_PurchaseHandler& MakePurchases(AssetDatabase& db,
                                      std::optional<cv::CV_PurchaseHandler::Report> report) {
    platform::GameObject& object = platform::GameObject::Create("CV_PurchaseHandler");
    // Persistent from the start: a scene load before its first frame must not take it.
    platform::GameObject::DontDestroyOnLoad(object);
    auto& handler = object.AddComponent<cv::CV_PurchaseHandler>();
    // The player data's grant channel keeps no payload: a replayed grant would pay twice.
    handler.AddCoupons = &db.meta.OnCouponAdded;
    if (report) {
        handler.SetReport(std::move(*report));
    }
    object.AddComponent<StoreRegistrations>().Listen(handler);
    // After the handler listens: a purchase kept from an earlier run comes right after the fetch.
    Store::Initialize();
    return handler;
}

}  // namespace content
