// The public server's endpoints, set by the build for the channels that talk to it. The
// fallbacks only keep a build without those settings compiling; they name no real host.
#pragma once

#ifndef HEROGRID_PUBLIC_LOGIN_HOST
#define HEROGRID_PUBLIC_LOGIN_HOST "https://login.vyn.example"
#endif
#ifndef HEROGRID_PUBLIC_REGISTER_HOST
#define HEROGRID_PUBLIC_REGISTER_HOST "https://register.vyn.example"
#endif
#ifndef HEROGRID_PUBLIC_GAME_HOST
#define HEROGRID_PUBLIC_GAME_HOST "game.vyn.example:10010"
#endif

inline constexpr const char* kPublicLoginHost = HEROGRID_PUBLIC_LOGIN_HOST;
inline constexpr const char* kPublicRegisterHost = HEROGRID_PUBLIC_REGISTER_HOST;
inline constexpr const char* kPublicGameHost = HEROGRID_PUBLIC_GAME_HOST;
