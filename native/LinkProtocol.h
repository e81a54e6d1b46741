// What the client's native module and the local server say to each other beside the
// game's own messages: the HTTP login and registration exchange, the hand-shake that
// binds a TCP link to a login ticket, and the role and scene steps that the native
// events report. Link control messages use ids below 1000, which the game's message
// catalogue never uses, and travel in the same frames as every other message.
#pragma once

namespace kz::link {

// The link ids (`proxyID`) that events carry: 0 for what happens before or outside a
// link (the HTTP exchange), then one per server link.
inline constexpr int kNoLink = 0;
inline constexpr int kGameLink = 1;
inline constexpr int kCenterLink = 2;

// Control messages. Values after the id in brackets.
inline constexpr int kHello = 1;          // client: [ticket, "game" or "center"]; first frame on a link
inline constexpr int kWelcome = 2;        // server: [status, user id]; status 1 accepts the ticket
inline constexpr int kNeedRole = 3;       // server: [user id]; the account has no role yet
inline constexpr int kCreateRole = 4;     // client: [role name, leader hero id]
inline constexpr int kCreateRoleError = 5;  // server: [error code]
inline constexpr int kPrepareScene = 6;   // server: [scene name, resource name]
inline constexpr int kEnterConfirm = 7;   // client: []
inline constexpr int kEnterComplete = 8;  // server: [user id, role id, role name, line id, seed id, scene id, x, y]
inline constexpr int kLogout = 9;         // server: [reason]; the link closes after it
inline constexpr int kLastControlId = 999;

inline constexpr const char* kGameKind = "game";
inline constexpr const char* kCenterKind = "center";

// Login status (the value of OnConnecting) and registration status (OnRegister).
inline constexpr int kStatusTransportFailed = 0;  // no answer, a broken answer, or a link failed
inline constexpr int kStatusOk = 1;
inline constexpr int kStatusRefused = 2;         // login: wrong account or password; registration: name taken
inline constexpr int kStatusBadRequest = 3;      // empty or over-long account or password
inline constexpr int kStatusTicketRefused = 4;   // the game server did not accept the ticket

// Role creation error codes (OnCreateRoleError).
inline constexpr int kRoleNameInvalid = 1;  // empty, too long, or with control characters
inline constexpr int kRoleNameTaken = 2;
inline constexpr int kRoleHeroInvalid = 3;  // not one of the leader heroes
inline constexpr int kRoleExists = 4;       // the account has a role already
inline constexpr int kRoleTimedOut = 5;     // the client's own: no answer came in time

// HTTP paths, used when the configured address names no path of its own.
inline constexpr const char* kLoginPath = "/login";
inline constexpr const char* kRegisterPath = "/register";

// Limits both sides apply to what a player types.
inline constexpr size_t kMaxAccountBytes = 64;
inline constexpr size_t kMaxPasswordBytes = 128;
inline constexpr size_t kMaxRoleNameChars = 12;

}  // namespace kz::link
