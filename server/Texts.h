// The stand-in server's own words: what its replies, pushes and mails carry for the
// client to show as it receives them (gem results, the arena's bot names, the idle-battle
// time, the starter mails, the reason a second login closes the first). In the product
// these come from a server outside the client, so they are not the client's text table:
// the client never looks them up, it shows what arrives. Kept in one table so the server
// writes no word anywhere else.
#pragma once

namespace servertexts {

// Gem removal and gem upgrade replies.
inline constexpr const char* kNoGemInHole = "该孔没有宝石";
inline constexpr const char* kGemDetached = "宝石已卸下";
inline constexpr const char* kGemUpgradeFailed = "升级失败";
inline constexpr const char* kGemUpgradeFailedLuckRaised = "升级失败，幸运值增加";
inline constexpr const char* kGemUpgraded = "升级成功";

// An arena bot's name is this word followed by its number.
inline constexpr const char* kArenaBotName = "挑战者";

// The idle battles' time, as hours then minutes.
inline constexpr const char* kHours = "小时";
inline constexpr const char* kMinutes = "分钟";

// The reason sent to a session that another login replaced.
inline constexpr const char* kLoggedInElsewhere = "另一处登录";

// A new role's two mails: title, sender, salutation and body.
inline constexpr const char* kWelcomeMailTitle = "欢迎";
inline constexpr const char* kStarterMailTitle = "新手补给";
inline constexpr const char* kSystemSender = "系统";
inline constexpr const char* kNewRoleSalutation = "亲爱的";
inline constexpr const char* kWelcomeMailBody = "欢迎来到游戏，请收下这份礼物。";
inline constexpr const char* kStarterMailBody = "一份新手补给，助你踏上征程。";

}  // namespace servertexts
