// What the splash scene is opened as, and the name it goes by on screen: the router opens
// it and recognises it by these without depending on the scene itself.
#pragma once

namespace splash {
inline constexpr int kLoadingMode = 1;
inline constexpr int kLoginMode = 2;
inline constexpr const char* kSceneKind = "SplashScene";
}  // namespace splash
