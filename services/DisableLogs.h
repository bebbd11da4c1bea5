#pragma once

#include "platform/core/Component.h"
#include "platform/log/Log.h"

namespace cv {

// Sets the engine log's minimum severity once, when its object is created, so that a build can drop
// whole severities for every writer in the process.
class DisableLogs : public platform::Component {
public:
    // Set with the scene; the default filters nothing.
    platform::LogSeverity logLevel = platform::LogSeverity::Message;

    void Awake() override;
};

}  // namespace cv
