#include "content/meta/SkeletonRigs.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace content {

namespace {

using platform::PartPose;
using platform::PoseKey;
using platform::Rect;
using platform::SkeletonPart;
using platform::SkeletonRig;
using platform::Vector2;

constexpr float kPi = 3.14159265358979f;
// Keys a second when a motion is sampled: enough that the eased steps between them read as one
// curve, and that a blink of a fifth of a second gets its keys.
constexpr float kKeysPerSecond = 24.0f;

// The motion given as a function of time, sampled into keys from 0 to `length`.
void Sample(SkeletonRig& rig, const char* animation, const char* part, float length,
            const std::function<PartPose(float)>& at) {
    std::vector<PoseKey> keys;
    const int steps = std::max(1, static_cast<int>(std::ceil(length * kKeysPerSecond)));
    for (int i = 0; i <= steps; ++i) {
        const float t = length * static_cast<float>(i) / static_cast<float>(steps);
        keys.push_back({t, at(t)});
    }
    rig.AddKeys(animation, part, std::move(keys));
}

// 0 outside [from, to], rising to 1 in its middle and back.
float Bump(float t, float from, float to) {
    if (t <= from || t >= to) {
        return 0.0f;
    }
    return std::sin(kPi * (t - from) / (to - from));
}

// 0 before `from`, 1 after `to`, easing between.
float Ramp(float t, float from, float to) {
    if (t <= from) {
        return 0.0f;
    }
    if (t >= to) {
        return 1.0f;
    }
    return 0.5f - 0.5f * std::cos(kPi * (t - from) / (to - from));
}

// The body stands on its feet: it squashes and stretches about its bottom.
const Rect kBody{0.08f, 0.02f, 0.84f, 0.84f};
const Vector2 kBodyPivot{0.5f, 0.0f};
const Rect kEyes{0.27f, 0.45f, 0.46f, 0.2f};
const Rect kMouth{0.36f, 0.24f, 0.28f, 0.16f};

// Where the body is: a lift (fractions of the box), its squash and its tilt.
struct BodyPose {
    float lift = 0.0f;
    Vector2 scale{1.0f, 1.0f};
    float tilt = 0.0f;  // degrees
};

PartPose OfBody(const BodyPose& b) {
    return {{0.0f, b.lift}, b.scale, b.tilt, 1.0f};
}

// A part of the face rides on the body: it is carried by its lift, and by its squash and tilt
// about the body's feet, keeping its own size.
PartPose OnBody(const BodyPose& b, const Rect& part, PartPose own = {}) {
    const float footX = kBody.x + kBodyPivot.x * kBody.width;
    const float footY = kBody.y + kBodyPivot.y * kBody.height;
    const float dx = (part.center().x - footX) * b.scale.x;
    const float dy = (part.center().y - footY) * b.scale.y;
    const float c = std::cos(b.tilt * kPi / 180.0f), s = std::sin(b.tilt * kPi / 180.0f);
    own.offset.x += footX + c * dx - s * dy - part.center().x;
    own.offset.y += footY + s * dx + c * dy - part.center().y + b.lift;
    own.rotation += b.tilt;
    return own;
}

BodyPose IdleBody(float t) {
    // Two slow breaths a loop: up a little and thinner, down and a touch wider.
    const float breath = 0.5f - 0.5f * std::cos(2.0f * kPi * t / (kMascotIdleSeconds / 2.0f));
    return {0.025f * breath, {1.0f + 0.02f * (1.0f - breath), 1.0f - 0.02f * (1.0f - breath)}, 0.0f};
}

BodyPose HappyBody(float t) {
    BodyPose b;
    const float crouch = Bump(t, 0.0f, 0.3f);
    const float land = Bump(t, 0.65f, 0.9f);
    b.scale = {1.0f + 0.1f * crouch + 0.08f * land, 1.0f - 0.12f * crouch - 0.1f * land};
    const float air = Bump(t, 0.15f, 0.7f);
    b.lift = 0.2f * air;
    b.scale.y += 0.08f * Bump(t, 0.15f, 0.45f);
    b.scale.x -= 0.05f * Bump(t, 0.15f, 0.45f);
    return b;
}

BodyPose LoseBody(float t) {
    const float sag = Ramp(t, 0.0f, 0.9f);
    return {-0.01f * sag, {1.0f + 0.05f * sag, 1.0f - 0.1f * sag}, -7.0f * sag};
}

PartPose Hidden() {
    PartPose p;
    p.alpha = 0.0f;
    return p;
}

PartPose Faded(PartPose p, float alpha) {
    p.alpha = alpha;
    return p;
}

void AddMascotParts(SkeletonRig& rig) {
    rig.AddPart({"body", "mascot_body", kBody, kBodyPivot, {}});
    rig.AddPart({"eyes", "mascot_eyes", kEyes, {0.5f, 0.5f}, {}});
    rig.AddPart({"lids", "mascot_lids", kEyes, {0.5f, 0.5f}, Hidden()});
    rig.AddPart({"mouth", "mascot_mouth", kMouth, {0.5f, 0.5f}, {}});
    rig.AddPart({"mouth_happy", "mascot_mouth_happy", kMouth, {0.5f, 0.5f}, Hidden()});
    rig.AddPart({"mouth_sad", "mascot_mouth_sad", kMouth, {0.5f, 0.5f}, Hidden()});
}

// Every part of the mascot in one animation: the body's motion, the face riding on it, and what
// each face part does of its own (its scale and how much it shows).
void AddMascotAnimation(SkeletonRig& rig, const char* animation, float length,
                        const std::function<BodyPose(float)>& body,
                        const std::function<PartPose(const char*, float)>& face) {
    Sample(rig, animation, "body", length, [&](float t) { return OfBody(body(t)); });
    for (const char* part : {"eyes", "lids"}) {
        Sample(rig, animation, part, length, [&](float t) { return OnBody(body(t), kEyes, face(part, t)); });
    }
    for (const char* part : {"mouth", "mouth_happy", "mouth_sad"}) {
        Sample(rig, animation, part, length, [&](float t) { return OnBody(body(t), kMouth, face(part, t)); });
    }
}

}  // namespace

std::shared_ptr<const SkeletonRig> MascotRig() {
    auto rig = std::make_shared<SkeletonRig>();
    AddMascotParts(*rig);
    AddMascotAnimation(*rig, "idle", kMascotIdleSeconds, IdleBody, [](const char* part, float t) {
        const std::string name = part;
        if (name == "eyes") {
            PartPose p;
            p.scale.y = 1.0f - 0.9f * Bump(t, 2.45f, 2.7f);
            return p;
        }
        return name == "mouth" ? PartPose{} : Hidden();
    });
    AddMascotAnimation(*rig, "happy", kMascotHappySeconds, HappyBody, [](const char* part, float t) {
        const std::string name = part;
        if (name == "eyes") {
            PartPose p;
            p.scale.y = 1.0f - 0.25f * Bump(t, 0.0f, 0.3f) - 0.25f * Bump(t, 0.65f, 0.9f);
            return p;
        }
        if (name == "mouth_happy") {
            PartPose p;
            p.scale = {1.0f + 0.15f * Bump(t, 0.15f, 0.7f), 1.0f + 0.2f * Bump(t, 0.15f, 0.7f)};
            return p;
        }
        return Hidden();
    });
    AddMascotAnimation(*rig, "lose", kMascotLoseSeconds, LoseBody, [](const char* part, float t) {
        const std::string name = part;
        const float shut = Ramp(t, 0.3f, 1.0f);
        if (name == "eyes") {
            PartPose p;
            p.scale.y = 1.0f - 0.2f * shut;
            p.offset.y = -0.02f * shut;
            return p;
        }
        if (name == "lids") {
            PartPose p = Faded({}, shut);
            p.offset.y = -0.02f * shut;
            return p;
        }
        const float frown = Ramp(t, 0.1f, 0.5f);
        if (name == "mouth") {
            return Faded({}, 1.0f - frown);
        }
        if (name == "mouth_sad") {
            return Faded({}, frown);
        }
        return Hidden();
    });
    return rig;
}

std::shared_ptr<const SkeletonRig> TutorialHandRig() {
    auto rig = std::make_shared<SkeletonRig>();
    // The ring under the hand; the hand's fingertip (at (0.22, 0.91) of its picture) on the
    // middle of the box, and it presses about that tip.
    rig->AddPart({"ripple", "hand_ripple", {0.2f, 0.2f, 0.6f, 0.6f}, {0.5f, 0.5f}, Hidden()});
    rig->AddPart({"hand", "hand", {0.324f, -0.228f, 0.8f, 0.8f}, {0.22f, 0.91f}, {}});
    Sample(*rig, "tap", "hand", kHandTapSeconds, [](float t) {
        // From a little off the point, down onto it, pressed, and back: the loop meets itself.
        const float away = 1.0f - Bump(t, 0.0f, kHandTapSeconds);
        const float press = Bump(t, 0.2f, 0.4f);
        PartPose p;
        p.offset = {0.06f * away, 0.06f * away};
        p.scale = {1.0f - 0.12f * press, 1.0f - 0.12f * press};
        return p;
    });
    Sample(*rig, "tap", "ripple", kHandTapSeconds, [](float t) {
        const float spread = Ramp(t, 0.25f, kHandTapSeconds);
        PartPose p;
        p.scale = {0.3f + 0.9f * spread, 0.3f + 0.9f * spread};
        p.alpha = t < 0.25f ? 0.0f : 0.9f * (1.0f - spread);
        return p;
    });
    return rig;
}

std::shared_ptr<const SkeletonRig> LevelBannerRig() {
    auto rig = std::make_shared<SkeletonRig>();
    rig->AddPart({"ribbon", "banner_ribbon", {0.05f, 0.05f, 0.9f, 0.9f}, {0.5f, 0.5f}, {}});
    Sample(*rig, "completed_05", "ribbon", kBannerSeconds, [](float t) {
        const float in = Ramp(t, 0.0f, 0.3f);
        const float s = 0.4f + 0.6f * in + 0.1f * Bump(t, 0.2f, 0.45f);
        PartPose p;
        p.scale = {s, s};
        p.alpha = Ramp(t, 0.0f, 0.12f);
        return p;
    });
    // Stars of 36 px at the banner's 360 x 90: their places above and beside the ribbon, the
    // middle one highest, each out of the ribbon's middle a little after the last.
    struct Star {
        const char* name;
        float x, y;
        float size;
    };
    static const Star kStars[] = {{"star1", 0.06f, 0.72f, 0.8f},
                                  {"star2", 0.26f, 1.02f, 1.0f},
                                  {"star3", 0.5f, 1.18f, 1.3f},
                                  {"star4", 0.74f, 1.02f, 1.0f},
                                  {"star5", 0.94f, 0.72f, 0.8f}};
    for (size_t i = 0; i < std::size(kStars); ++i) {
        const Star& star = kStars[i];
        const float w = 0.1f * star.size, h = 0.4f * star.size;
        rig->AddPart(
            {star.name, "banner_star", {star.x - w / 2.0f, star.y - h / 2.0f, w, h}, {0.5f, 0.5f}, {}});
        const float from = 0.25f + 0.07f * static_cast<float>(i);
        Sample(*rig, "completed_05", star.name, kBannerSeconds, [star, from](float t) {
            const float out = Ramp(t, from, from + 0.35f);
            const float pop = Bump(t, from + 0.2f, from + 0.5f);
            PartPose p;
            p.offset = {(0.5f - star.x) * (1.0f - out), (0.45f - star.y) * (1.0f - out)};
            const float s = out + 0.35f * pop;
            p.scale = {s, s};
            p.rotation = 160.0f * (1.0f - out);
            p.alpha = t < from ? 0.0f : 1.0f;
            return p;
        });
    }
    return rig;
}

}  // namespace content
