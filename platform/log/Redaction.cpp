#include "platform/log/Redaction.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace platform {
namespace {

struct SourceState {
    std::mutex mutex;
    std::function<std::vector<std::string>()> source;
};

SourceState& Source() {
    static SourceState* state = new SourceState();  // never destroyed: the log writes during teardown too
    return *state;
}

}  // namespace

std::vector<std::string> Redaction::LongestFirst(std::vector<std::string> secrets) {
    secrets.erase(
        std::remove_if(secrets.begin(), secrets.end(), [](const std::string& s) { return s.empty(); }),
        secrets.end());
    std::stable_sort(secrets.begin(), secrets.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return secrets;
}

std::string Redaction::Apply(std::string text, const std::vector<std::string>& secretsLongestFirst) {
    for (const auto& secret : secretsLongestFirst) {
        if (secret.empty()) {
            continue;
        }
        for (auto at = text.find(secret); at != std::string::npos;
             at = text.find(secret, at + kRedacted.size())) {
            text.replace(at, secret.size(), kRedacted);
        }
    }
    return text;
}

void Redaction::SetSecretSettingsSource(std::function<std::vector<std::string>()> source) {
    std::lock_guard lock(Source().mutex);
    Source().source = std::move(source);
}

std::vector<std::string> Redaction::SecretSettings() {
    std::function<std::vector<std::string>()> source;
    {
        std::lock_guard lock(Source().mutex);
        source = Source().source;
    }
    // Called outside the lock: the source takes the settings' own lock.
    return source ? LongestFirst(source()) : std::vector<std::string>{};
}

}  // namespace platform
