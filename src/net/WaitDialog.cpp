/*
 * Keeps track of one wait cover through a weak pointer, so remembering it does not keep it alive.
 * Showing and removing both start from that pointer, and a cover that is already gone reads as
 * none.
 */
#include "net/WaitDialog.h"

#include <memory>

#include "dialog/WaitNetDialog.h"
#include "engine/Director.h"
#include "engine/Scene.h"

namespace {
std::weak_ptr<WaitNetDialog>& theCover() {
    static std::weak_ptr<WaitNetDialog> cover;
    return cover;
}
}  // namespace

void add_wait_dialog() {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    // Without a running scene nothing changes, even for a cover remembered from before.
    if (!scene) return;
    if (auto cover = theCover().lock()) {
        if (cover->getParent() == scene) return;
        cover->removeFromParent();
    }
    auto cover = WaitNetDialog::create();
    scene->addChild(cover, wait_dialog_z, wait_dialog_tag);
    theCover() = cover;
}

void remove_wait_dialog() {
    if (auto cover = theCover().lock()) cover->removeFromParent();
    theCover().reset();
}

bool wait_dialog_shown() {
    auto cover = theCover().lock();
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    return cover && scene && cover->getParent() == scene;
}
