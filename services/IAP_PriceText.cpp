/*
 * Shows a product's price on the label next to this component, and leaves the label untouched when
 * the product is null.
 */
#include "services/IAP_PriceText.h"

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/render/TextLabel.h"

namespace cv {

void IAP_PriceText::SetButtonPrice(const platform::sdk::store::ProductPtr& product) {
    if (!product) {
        return;
    }
    platform::TextLabel* label = gameObject().GetComponent<platform::TextLabel>();
    if (label == nullptr) {
        platform::Log::Error("IAP_PriceText: no text label on " + gameObject().name() + " for the price of " +
                             product->definition.id);
        return;
    }
    // Markup is off before the text arrives, so tag-like characters in a price are displayed
    // literally.
    label->SetRichText(false);
    label->SetText(product->metadata.localizedPriceString);
}

}  // namespace cv
