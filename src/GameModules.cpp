// Start-up's list of module registrations (GameModules.h). Each `registerX` is defined at
// the end of the source file X.cpp in the folder it is listed under.
#include "GameModules.h"

#include "Global.h"

// combat/
void registerCombatScene();
// combatFinish/
void registerFailedLayer();
// A declaration by itself registers nothing: the function runs only if its name also stands in
// kRegistrations below. A name listed there without a definition in some linked source file fails
// at link time, while one declared here but left out of the list builds and leaves its module
// unknown to the registry.
void registerOnHookFinishLayer();
void registerPveFinishLayer();
void registerPvpFinishLayer();
void registerSpPveFinishLayer();
void registerUnionPveFinishLayer();
// dialog/
void registerConfirmDialog();
void registerHintLabelDialog();
void registerKillMessageDialog();
void registerWaitNetDialog();
// guide/
void registerGuideCombatInfo();
// The guide's other module, src.guide.GuideInfo, has no function here because
// registerRegistryModules registers it in Global.cpp.
void registerGuideManager();
// manager/
void registerMusicManager();
// CallManger, DataManager and LocalDataManager are absent from this group for the same reason:
// registerRegistryModules covers them.
void registerScreenAdapterManager();
void registerUIManager();
// menu/
void registerComBgLayer();
void registerComHeadMenuLayer();
void registerComMainScene();
void registerComMenuLayer();
// net/
void registerHttpManager();
void registerNetManager();
// splash/
void registerCreateHeroScene();
void registerLogInLayer();
void registerRegisterLayer();
// Once GameInit has succeeded, runStartup asks for this screen as "src/splash/SplashScene.lua" and
// needs its class to create an engine::Scene; otherwise start-up ends with an error.
void registerSplashScene();
// tools/
void registerAttributeTool();
void registerBuffTool();
void registerCppHelper();
void registerEffectTool();
void registerGameTool();
void registerSerializeTool();
void registerSkillTool();
void registerTalentTool();
void registerUITool();
// ui/combatArray/
void registerBuZhenLayer();
void registerCombatArrayLayer();
void registerSelectEquipLayer();
void registerTrainLayer();
// ui/control/
void registerSystemControlLayer();
// ui/dekaron/
void registerDekaronLayer();
// ui/home/
void registerHomeLayer();
// ui/mail/
void registerMailLayer();
void registerMailMsgLayer();
// ui/map/
void registerBigMapLayer();
void registerMapMsgLayer();
void registerSmallMapLayer();
// ui/packsack/
void registerAddbpLayer();
void registerEquipqhLayer();
// Upper and lower case count in these names: registerEquipSxLayer would be a different function,
// and listing it would compile but not link.
void registerEquipsxLayer();
void registerGemGrow();
void registerGemSxLayer();
void registerGemgFenjie();
void registerItemSxLayer();
void registerPacksackLayer();
void registerSalebpLayer();
void registerSelectbpLayer();
void registerXLEquipLayer();
void registerXQEquipLayer();
// ui/pvp/
void registerPvpLayer();
// ui/rank/
void registerRankBoardLayer();
void registerRankLayer();
// ui/rapidCombat/
void registerRapidCombatLayer();
// ui/signIn/
void registerSignInLayer();
// ui/skill/
void registerSkillLayer();
void registerSkillUpgradeLayer();
// ui/smelt/
void registerSmeltLayer();
// ui/store/
void registerJinbishopLayer();
void registerShuaxinshopLayer();
void registerStoreEquipSxLayer();
void registerStoreLayer();
void registerZhekoushopLayer();
void registerZuanshishopLayer();
// ui/talent/
void registerTalentLayer();
void registerUpTalentLayer();
// ui/task/
void registerTasklLayer();
// ui/union/
void registerGonghuiPaihangLayer();
void registerJuanxianLayer();
void registerMyUnionLayer();
void registerUnionMainLayer();

namespace {

// No two modules register the same path, so the order is free.
constexpr void (*kRegistrations[])() = {
    registerRegistryModules,
    registerCombatScene,
    registerFailedLayer,
    registerOnHookFinishLayer,
    registerPveFinishLayer,
    registerPvpFinishLayer,
    registerSpPveFinishLayer,
    registerUnionPveFinishLayer,
    registerConfirmDialog,
    registerHintLabelDialog,
    registerKillMessageDialog,
    registerWaitNetDialog,
    registerGuideCombatInfo,
    registerGuideManager,
    registerMusicManager,
    registerScreenAdapterManager,
    registerUIManager,
    registerComBgLayer,
    registerComHeadMenuLayer,
    registerComMainScene,
    registerComMenuLayer,
    registerHttpManager,
    registerNetManager,
    registerCreateHeroScene,
    registerLogInLayer,
    registerRegisterLayer,
    registerSplashScene,
    registerAttributeTool,
    registerBuffTool,
    registerCppHelper,
    registerEffectTool,
    registerGameTool,
    registerSerializeTool,
    registerSkillTool,
    registerTalentTool,
    registerUITool,
    registerBuZhenLayer,
    registerCombatArrayLayer,
    registerSelectEquipLayer,
    registerTrainLayer,
    registerSystemControlLayer,
    registerDekaronLayer,
    registerHomeLayer,
    registerMailLayer,
    registerMailMsgLayer,
    registerBigMapLayer,
    registerMapMsgLayer,
    registerSmallMapLayer,
    registerAddbpLayer,
    registerEquipqhLayer,
    registerEquipsxLayer,
    registerGemGrow,
    registerGemSxLayer,
    registerGemgFenjie,
    registerItemSxLayer,
    registerPacksackLayer,
    registerSalebpLayer,
    registerSelectbpLayer,
    registerXLEquipLayer,
    registerXQEquipLayer,
    registerPvpLayer,
    registerRankBoardLayer,
    registerRankLayer,
    registerRapidCombatLayer,
    registerSignInLayer,
    registerSkillLayer,
    registerSkillUpgradeLayer,
    registerSmeltLayer,
    registerJinbishopLayer,
    registerShuaxinshopLayer,
    registerStoreEquipSxLayer,
    registerStoreLayer,
    registerZhekoushopLayer,
    registerZuanshishopLayer,
    registerTalentLayer,
    registerUpTalentLayer,
    registerTasklLayer,
    registerGonghuiPaihangLayer,
    registerJuanxianLayer,
    registerMyUnionLayer,
    registerUnionMainLayer,
};

}  // namespace

void registerGameModules() {
    // The lambda runs while the local static is initialised, so the list is walked on the first
    // call only, and a thread that calls meanwhile waits for it to finish. If a registration
    // throws, the static stays uninitialised and the next call walks the list again from the top.
    // A registration must not call registerGameModules itself, because re-entering the
    // initialisation is undefined behaviour.
    static const bool registered = [] {
        // Naming each function in the array also makes the linker keep its object file, even out
        // of a static library, where a file that nothing refers to would be dropped.
        for (void (*registration)() : kRegistrations) registration();
        // The value carries no result; it only gives the static something to be initialised with.
        return true;
    }();
    (void)registered;
}
