#include "content/meta/ConsentPrivacyOptions.h"

#include "services/CV_GoogleConsent.h"

namespace content {

ConsentPrivacyOptions::ConsentPrivacyOptions(const platform::TextConstant& privacyPolicy,
                                             const platform::TextConstant& terms)
    : privacyPolicy_(&privacyPolicy), terms_(&terms) {
    ApplyLinks();
}

void ConsentPrivacyOptions::ButtonPrivacyPressed() {
    cv::CV_GoogleConsent::ButtonPrivacyPressed();
}

void ConsentPrivacyOptions::ApplyLinks() const {
    cv::CV_GoogleConsent::privacyUrl = privacyPolicy_->Value();
    cv::CV_GoogleConsent::termsUrl = terms_->Value();
}

}  // namespace content
