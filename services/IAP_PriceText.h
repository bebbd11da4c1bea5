#pragma once

#include "platform/core/Component.h"
#include "platform/sdk/store/Product.h"

namespace cv {

// Writes a fetched product's localised price onto the text label of its own object (a store
// button's caption). The price is the store's text, shown as it is: never read as markup.
class IAP_PriceText : public platform::Component {
public:
    // Main thread (the store raises product-fetched there).
    void SetButtonPrice(const platform::sdk::store::ProductPtr& product);
};

}  // namespace cv
