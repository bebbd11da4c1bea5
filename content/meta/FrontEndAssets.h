#pragma once

#include "game/ui/SO_SkeletalAnimationHandler.h"
#include "platform/assets/TextConstant.h"

namespace content {

class GameAssets;

// The front end's shared assets: the avatar's tag and the handler that plays the avatar's
// animations when the board and the level end name them on the game wing's avatar channel.
struct FrontEndAssets {
    explicit FrontEndAssets(GameAssets& game);
    ~FrontEndAssets();
    FrontEndAssets(const FrontEndAssets&) = delete;
    FrontEndAssets& operator=(const FrontEndAssets&) = delete;

    platform::TextConstant TAG_Avatar{"Avatar"};
    game::SO_SkeletalAnimationHandler avatarAnimationHandler;
};

}  // namespace content
