// Frame cost with the generated art (the build's staged res/), offscreen at 768x1136:
// the home screen's pictures, a battle with ten combatants and effects, and a scrolled
// list of 60 rows, each drawn through the engine and, in the same run, as the same blits
// made directly with SDL's software renderer (SDL_RenderCopy / SDL_RenderCopyEx from
// textures made once, labels pre-rendered, nine-slice pictures stretched once into a
// texture of their shown size). The ratio of the two is the figure. The
// scenes are laid out from the screens' own positions; the screens' logic is not run.
// Also the resident memory once every generated image has been loaded.
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/ui/Scale9Sprite.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Both drawing ways resolve names against this directory: the engine as its resource root, the raw
// scene by joining it to the name before IMG_Load.
const fs::path kStaged = fs::path(HEROGRID_BUILD_DIR);

// One picture of a scene: an image (or an atlas frame sequence), where its centre goes
// (design pixels, origin bottom left), an optional stretched size, a turn, and how it
// moves each frame (list rows scroll, effects cycle frames and turn).
struct Piece {
    // What a piece is gets decided by which fields are filled, tested in this order: text, then
    // frames, then w above 0 (nine-slice), then plain image. engineFrames and RawScene both follow
    // that order, so a new kind has to be added to both or the two figures stop describing the
    // same scene.
    std::string image;                // file, or "" for a label
    std::vector<std::string> frames;  // atlas frames cycled one a frame
    float x = 0, y = 0;
    float w = 0, h = 0;  // 0: the image's own size
    // spin is in degrees a second: at 90 a frame of 1/60 s turns the piece by 1.5 degrees.
    float rotation = 0, spin = 0;
    std::string text;
    int fontSize = 20;
    bool scrolls = false;
};

// Pieces are drawn in vector order, later ones on top. Both drawing ways keep pointers or
// references into this object, so it must outlive the run and its vector must not grow meanwhile.
struct Layout {
    std::vector<std::string> atlases;
    std::vector<Piece> pieces;
};

Piece img(const std::string& file, float x, float y, float w = 0, float h = 0) {
    Piece p;
    p.image = file;
    p.x = x;
    p.y = y;
    p.w = w;
    p.h = h;
    return p;
}

Piece text(const std::string& s, float x, float y, int size) {
    Piece p;
    p.text = s;
    p.x = x;
    p.y = y;
    p.fontSize = size;
    return p;
}

Layout homeLayout() {
    Layout l;
    auto& p = l.pieces;
    p.push_back(img("res/image/hero/hero_feature_1.png", 384, 541));
    p.push_back(img("res/image/home_jingyancao.png", 384, 1122));
    p.push_back(img("res/image/home_jingyanjindutiao.png", 384, 1122));
    for (float x : {192.0f, 576.0f}) {
        p.push_back(img("res/image/home_xingmingkuang.png", x, 1075));
        p.push_back(img("res/image/conmmon_shuliangkuang.png", x, 1027));
    }
    p.push_back(img("res/image/home_dengjidi.png", 40, 1075));
    p.push_back(img("res/image/conmmon_zuanshiicon.png", 450, 1075));
    p.push_back(img("res/image/conmmon_jinbiicon.png", 450, 1027));
    p.push_back(img("res/image/conmmon_goumaianniu.png", 650, 1075));
    p.push_back(img("res/image/conmmon_goumaianniu.png", 650, 1027));
    p.push_back(img("res/image/conmmon_vip.png", 724, 1075));
    p.push_back(img("res/image/home_zhiyetubiao1.png", 56, 1027));
    p.push_back(img("res/image/home_zhandouanniu.png", 384, 961));
    p.push_back(img("res/image/home_renwuanniu.png", 100, 900));
    p.push_back(img("res/image/home_libaoanniu.png", 100, 796));
    p.push_back(img("res/image/home_youjiananniu.png", 100, 696));
    p.push_back(img("res/image/home_chongzhianniu.png", 668, 900));
    p.push_back(img("res/image/home_xitonganniu.png", 668, 800));
    const char* row[] = {"huodonganniu", "juntuananniu", "jingjichanganniu", "tiaozhananniu", "rongliananniu",
                         "paihangbanganniu"};
    for (int i = 0; i < 6; ++i) p.push_back(img(std::string("res/image/home_") + row[i] + ".png", 135 + 100.0f * i, 176));
    p.push_back(img("res/image/conmmon_new.png", 136, 836));
    p.push_back(img("res/image/conmmon_new.png", 136, 736));
    p.push_back(img("res/image/conmmon_tonglandiban.png", 384, 45, 768, 90));
    const char* tabs[] = {"zhuyeanniu", "zhandouanniu", "zhenronganniu", "beibaoanniu", "jinenganniu", "shangchenganniu"};
    // 2 * i - 5 runs -5, -3, -1, 1, 3, 5, which centres the six tabs about x 384 with 106 between
    // neighbours: 119, 225, 331, 437, 543, 649.
    for (int i = 0; i < 6; ++i)
        p.push_back(img(std::string("res/image/conmmon_") + tabs[i] + ".png", 384.0f + float(2 * i - 5) * 53.0f, 53));
    p.push_back(text("兰斯马丁内斯", 200, 1075, 20));
    p.push_back(text("战力:4308", 150, 1027, 18));
    p.push_back(text("600", 500, 1075, 20));
    p.push_back(text("100000", 520, 1027, 18));
    p.push_back(text("0/450", 384, 1122, 16));
    return l;
}

Layout battleLayout() {
    Layout l;
    l.atlases = {"res/image/eff/atkImgEff_1.plist", "res/image/eff/buffImgEff.plist"};
    auto& p = l.pieces;
    p.push_back(img("res/image/map/map_bg_50101.png", 384, 568));
    // The x arrays are indexed by column and the y arrays by row. Our rows go down the screen from
    // 538 and the enemy's go up from 723, so row 0 of both sides is the one nearest the middle.
    const float ourX[] = {383, 210, 551}, ourY[] = {538, 370, 202};
    const float enemyX[] = {383, 242, 523}, enemyY[] = {723, 864, 1004};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            std::string cell = std::to_string(r + 1) + "_" + std::to_string(c + 1) + ".png";
            p.push_back(img("res/image/combat/hero_box_" + cell, ourX[c], ourY[r] - 10));
            p.push_back(img("res/image/combat/enemy_box_" + cell, enemyX[c], enemyY[r] - 10));
        }
    for (int i = 0; i < 10; ++i) {
        bool enemy = i >= 5;
        // Combatants 0 to 4 are ours and 5 to 9 the enemy's; slot is the place within the side.
        int slot = i % 5;
        float x = enemy ? enemyX[slot % 3] : ourX[slot % 3];
        // Slots 0 to 2 give row 0 and slots 3 and 4 give 1 + 1 = 2, so the middle row stays empty.
        // Slot 4 on our side, for example, stands at x 210, y 202.
        float y = enemy ? enemyY[slot / 3 + (slot >= 3)] : ourY[slot / 3 + (slot >= 3)];
        p.push_back(img("res/image/combat_role_shadow.png", x, y - 70));
        p.push_back(img(enemy ? "res/image/heroItem/monster_" + std::to_string(1 + i) + ".png"
                              : "res/image/heroItem/hero_" + std::to_string(1 + i) + ".png",
                        x, y));
        p.push_back(img("res/image/combat/combat_plan_bg2.png", x, y - 90));
        p.push_back(img(enemy ? "res/image/combat/enemy_hp_plan.png" : "res/image/combat/hero_hp_plan.png", x, y - 86));
        p.push_back(img("res/image/combat/mp_plan.png", x, y - 95));
        Piece fx;
        fx.x = x;
        fx.y = y;
        // Our effects turn and the enemy's do not, so the battle exercises both the rotated and
        // the plain copy.
        fx.spin = enemy ? 0 : 90;
        // The enemy effects share one seven-frame sequence, while ours have eight frames and a
        // sequence per combatant, buff_1_ to buff_5_. The names must match frames in the two
        // atlases listed above, since they are looked up by name and not as files.
        if (enemy)
            for (int f = 1; f <= 7; ++f) fx.frames.push_back("atk_1_" + std::to_string(f) + ".png");
        else
            for (int f = 1; f <= 8; ++f) fx.frames.push_back("buff_" + std::to_string(1 + i) + "_" + std::to_string(f) + ".png");
        p.push_back(fx);
        p.push_back(text(std::to_string(100 + 37 * i), x, y + 60, 26));
    }
    p.push_back(img("res/image/combat/combat_baoxiang_box.png", 58, 1109));
    p.push_back(img("res/image/combat/combat_gold_box.png", 210, 1109));
    p.push_back(img("res/image/combat/combat_time_box.png", 640, 1109));
    p.push_back(text("02:58", 630, 1109, 26));
    return l;
}

Layout listLayout() {
    Layout l;
    auto& p = l.pieces;
    // This panel is pushed directly and not through add, so it stays still while the rows move. It
    // must also stay first: engineFrames gives it z 0, under the scrolling node at z 1.
    p.push_back(img("res/image/conmmon_dian9tanchukuang.png", 384, 568, 700, 1000));
    for (int i = 0; i < 60; ++i) {
        // Rows are 150 apart going down from 980, so the last one starts at 980 - 8850 = -7870,
        // far below the window. The largest scroll offset, 7998, brings it up to 128, so the whole
        // list passes through the view.
        float y = 980 - 150.0f * float(i);
        // Takes the piece by value so that it can mark it as scrolling before storing it.
        auto add = [&](Piece piece) {
            piece.scrolls = true;
            p.push_back(piece);
        };
        add(img("res/image/conmmon_dian9bantoudiban1.png", 384, y, 640, 136));
        add(img("res/image/conmmon_wupinkuang" + std::to_string(1 + i % 6) + ".png", 130, y));
        // The step of 7 spreads the pictures over the numbered set: 1, 8, 15 and so on up to 246
        // at row 35. Row 36 comes back to 1, so the 60 rows use 36 different item pictures.
        add(img("res/image/item/equip_" + std::to_string(1 + (i * 7) % 252) + ".png", 130, y));
        add(text("任务 " + std::to_string(i + 1), 330, y + 25, 24));
        add(text("完成后领取奖励", 330, y - 25, 20));
        add(img("res/image/renwu/renwu_lingquanniu.png", 600, y));
    }
    return l;
}

// --- the engine's way -------------------------------------------------------------------

void engineFrames(benchmark::State& state, const Layout& layout) {
    // Logging is switched off for the run so that console output is neither timed nor mixed into
    // the results; it is switched on again at the end.
    setConsoleLogging(false);
    auto& res = Resources::instance();
    res.setRoot(kStaged);
    // The frame lists have to be known before the sprites below are created from frame names.
    for (const auto& a : layout.atlases) res.addSpriteFrames(a);
    auto& d = Director::instance();
    // The director is shared by the whole process, so state from an earlier benchmark is cleared
    // before this one sets its own renderer and resolution.
    d.reset();
    // The target has the same size as the design resolution, so one design unit is one pixel, as
    // in RawScene, and both ways fill the same areas.
    d.setRenderer(Renderer::createOffscreen(768, 1136));
    d.setDesignResolutionSize(Size(768, 1136), ResolutionPolicy::ShowAll);
    d.setDrawEnabled(true);
    // Every frame drawn in full: the figure is the cost of a frame that has to be drawn.
    d.setRedrawPolicy(Director::RedrawPolicy::Always);
    auto scene = Scene::create();
    // Scrolling pieces hang under this one node, so a frame moves the list by setting a single
    // position. RawScene adds the offset to the pieces one by one instead.
    auto list = Node::create();
    scene->addChild(list, 1);
    struct Animated {
        SpritePtr sprite;
        // Borrowed from the layout's vector, not owned.
        const Piece* piece;
    };
    std::vector<Animated> animated;
    // Rising z values keep siblings in the order of the layout, so overlaps come out as in the raw
    // drawing.
    int z = 0;
    for (const Piece& p : layout.pieces) {
        NodePtr node;
        if (!p.text.empty()) {
            auto label = Label::create(p.text, "res/fonts/yuanti.ttf", float(p.fontSize));
            label->enableOutline(Color4B(0, 0, 0, 255), 1);
            node = label;
        } else if (!p.frames.empty()) {
            // Starts on the first frame; the scheduled function below swaps in the later ones,
            // which is why the sprite is remembered in animated.
            auto s = Sprite::createWithSpriteFrameName(p.frames[0]);
            animated.push_back({s, &p});
            node = s;
        } else if (p.w > 0) {
            node = Scale9Sprite::create(p.image, Size(p.w, p.h));
        } else {
            node = Sprite::create(p.image);
        }
        node->setPosition(p.x, p.y);
        (p.scrolls ? list : NodePtr(scene))->addChild(node, z++);
    }
    int frame = 0;
    // The function captures frame, list and animated by reference. They are locals, so it must not
    // run once engineFrames has returned; the director is reset before that.
    scene->schedule(
        [&](float dt) {
            ++frame;
            // The list climbs 6 units a frame. Frame 1333 gives 7998 and frame 1334 gives 8004 %
            // 8000 = 4, so it jumps back to the start and a run of any length keeps scrolling.
            list->setPositionY(float((frame * 6) % 8000));
            auto& cache = Resources::instance();
            for (auto& a : animated) {
                // The frame is looked up by name on each step, so the cost of that lookup is part
                // of the engine's figure. The raw way also looks its frame up by name while
                // drawing.
                a.sprite->setSpriteFrame(cache.spriteFrame(a.piece->frames[size_t(frame) % a.piece->frames.size()]));
                a.sprite->setRotation(a.sprite->getRotation() + dt * a.piece->spin);
            }
        },
        0, "move");
    d.runWithScene(scene);
    // One step outside the timed loop, so that work done just once for the first frame does not
    // enter the average.
    d.step(1.0f / 60);
    for (auto _ : state) d.step(1.0f / 60);
    // Read while the renderer is still set, since it is released a few lines below.
    state.counters["draw_calls"] = double(d.renderer()->drawCalls());
    // The redraw policy was changed on the shared director, so it is put back for whatever runs
    // next in this process.
    d.setRedrawPolicy(Director::RedrawPolicy::WhenChanged);
    d.reset();
    d.setRenderer(nullptr);
    setConsoleLogging(true);
}

// --- the same blits made directly with SDL --------------------------------------------------

struct RawTexture {
    // Null means the picture could not be loaded or the frame is unknown; drawFrame skips such a
    // piece. Several entries may share one texture, as the frames of an atlas sheet do, so this
    // struct does not free it.
    SDL_Texture* texture = nullptr;
    SDL_Rect src{0, 0, 0, 0};
};

class RawScene {
public:
    // Loads, stretches and renders everything the layout needs up front, so that the file reads
    // and text rendering stay out of the timed frames and drawFrame finds its textures by lookup.
    explicit RawScene(const Layout& layout) : layout_(layout) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 768, 1136, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        // SDL_ttf has to be initialised before makeLabel opens a font.
        TTF_Init();
        // Must come before the first drawing: frame() looks names up but loads nothing itself.
        loadAtlases();
        for (const Piece& p : layout_.pieces) {
            if (!p.text.empty()) {
                labels_.push_back(makeLabel(p));
            } else if (!p.frames.empty()) {
                for (const auto& f : p.frames) (void)frame(f);
                // An empty entry keeps labels_ parallel to the pieces, so that drawFrame can use
                // labels_[i] for piece i.
                labels_.push_back({});
            } else {
                if (p.w > 0) (void)plate(p);
                else (void)file(p.image);
                labels_.push_back({});
            }
        }
    }
    // Textures belong to their renderer, and the renderer draws into the surface, so they are
    // released in that order. frames_ is left out on purpose: its entries point at the textures of
    // sheets_, and destroying them too would free those twice.
    ~RawScene() {
        for (auto& [_, t] : files_) SDL_DestroyTexture(t.texture);
        for (auto& [_, t] : sheets_) SDL_DestroyTexture(t);
        for (auto& [_, t] : plates_)
            if (t.texture) SDL_DestroyTexture(t.texture);
        for (auto& l : labels_)
            if (l.texture) SDL_DestroyTexture(l.texture);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }

    void drawFrame(int frameNo) {
        // The clear colour is renderer state, and plate() leaves it fully transparent, so it is
        // set again before clearing.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        // The same formula as the engine's scheduled function, so the list covers the same
        // positions; a change to one needs the other.
        float scroll = float((frameNo * 6) % 8000);
        for (size_t i = 0; i < layout_.pieces.size(); ++i) {
            const Piece& p = layout_.pieces[i];
            const RawTexture& t = !p.text.empty()   ? labels_[i]
                                  : !p.frames.empty() ? frame(p.frames[size_t(frameNo) % p.frames.size()])
                                  : p.w > 0           ? plate(p)
                                                      : file(p.image);
            if (!t.texture) continue;
            // A size of 0 falls back to the source size, for labels and atlas frames as well as
            // for plain images.
            float w = p.w > 0 ? p.w : float(t.src.w), h = p.h > 0 ? p.h : float(t.src.h);
            float y = p.y + (p.scrolls ? scroll : 0);
            // Turns a centre measured from the bottom left into SDL's top-left corner with y going
            // down. The bottom bar, 768x90 centred at 384, 45, gets x = 384 - 384 = 0 and y = 1136
            // - 45 - 45 = 1046, so it ends exactly at 1136.
            SDL_FRect dst{p.x - w / 2, 1136 - y - h / 2, w, h};
            // The angle comes straight from the frame number, 90 degrees at frame 60 for a spin of
            // 90, so no state is kept between frames. The null centre makes SDL turn the picture
            // about the middle of dst.
            if (p.spin != 0)
                SDL_RenderCopyExF(renderer_, t.texture, &t.src, &dst, double(p.spin) * frameNo / 60.0, nullptr,
                                  SDL_FLIP_NONE);
            else
                SDL_RenderCopyF(renderer_, t.texture, &t.src, &dst);
        }
        // SDL may queue copies until the present, so this call belongs inside the timed frame.
        SDL_RenderPresent(renderer_);
    }

private:
    // Loads on first use and then answers from files_. A failed load is stored too, with a null
    // texture, so a missing file is not tried again each frame. The returned reference stays valid
    // because a std::map does not move its elements when others are added.
    const RawTexture& file(const std::string& name) {
        auto it = files_.find(name);
        if (it != files_.end()) return it->second;
        RawTexture t;
        if (SDL_Surface* s = IMG_Load((kStaged / name).c_str())) {
            t.texture = SDL_CreateTextureFromSurface(renderer_, s);
            SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
            t.src = SDL_Rect{0, 0, s->w, s->h};
            SDL_FreeSurface(s);
        }
        return files_[name] = t;
    }
    // A nine-slice picture the way a direct SDL program draws it best: its nine slices
    // stretched once into a texture of the size it is shown at (the engine's own reading
    // of the insets), then copied whole each frame.
    const RawTexture& plate(const Piece& p) {
        // The size is part of the key because one image shown at two sizes needs two stretched
        // textures. The 60 row plates, all 640x136 from one image, share a single entry.
        std::string key = p.image + "@" + std::to_string(int(p.w)) + "x" + std::to_string(int(p.h));
        auto it = plates_.find(key);
        if (it != plates_.end()) return it->second;
        RawTexture out;
        const RawTexture& src = file(p.image);
        int w = int(p.w), h = int(p.h);
        if (src.texture) {
            // Target access is what allows the slices to be drawn into this texture.
            out.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
            out.src = SDL_Rect{0, 0, w, h};
            NineInsets n = Scale9Sprite::insetsFor(p.image, Size(float(src.src.w), float(src.src.h)));
            // Cut positions of the three columns, in the source (sx) and in the shown size (dx).
            // With a source 60 wide, side insets of 20 and a shown width of 640, sx is 0, 20, 40,
            // 60 and dx is 0, 20, 620, 640: the borders keep their width and the middle goes from
            // 20 to 600.
            const int sx[4] = {0, int(n.left), src.src.w - int(n.right), src.src.w};
            const int sy[4] = {0, int(n.top), src.src.h - int(n.bottom), src.src.h};
            const int dx[4] = {0, int(n.left), w - int(n.right), w};
            const int dy[4] = {0, int(n.top), h - int(n.bottom), h};
            SDL_SetRenderTarget(renderer_, out.texture);
            // A new target texture has undefined contents, so it is cleared to transparent before
            // the slices go in.
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
            SDL_RenderClear(renderer_);
            // Copies colour and alpha unchanged. Blending onto the transparent target would apply
            // alpha here and again at drawing: a half-transparent 200 would be stored as about 100
            // and show as about 50 over black.
            SDL_SetTextureBlendMode(src.texture, SDL_BLENDMODE_NONE);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) {
                    SDL_Rect a{sx[c], sy[r], sx[c + 1] - sx[c], sy[r + 1] - sy[r]};
                    SDL_Rect b{dx[c], dy[r], dx[c + 1] - dx[c], dy[r + 1] - dy[r]};
                    // An inset of 0 leaves an empty strip, and insets that meet leave no middle;
                    // such slices are skipped.
                    if (a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0) SDL_RenderCopy(renderer_, src.texture, &a, &b);
                }
            // The source texture is shared through files_ and may also be drawn directly, so its
            // blending is put back.
            SDL_SetTextureBlendMode(src.texture, SDL_BLENDMODE_BLEND);
            // Without this, all later drawing would land in the plate and not on the surface.
            SDL_SetRenderTarget(renderer_, nullptr);
            SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
        }
        return plates_[key] = out;
    }
    const RawTexture& frame(const std::string& name) {
        // Static, so that the reference returned for an unknown name outlives the call.
        static const RawTexture none;
        auto it = frames_.find(name);
        return it == frames_.end() ? none : it->second;
    }
    void loadAtlases() {
        for (const auto& a : layout_.atlases) {
            SpriteFrame probe;  // the engine's own reading of the frame list
            Resources::instance().setRoot(kStaged);
            Resources::instance().addSpriteFrames(a);
            for (const Piece& p : layout_.pieces)
                for (const auto& f : p.frames) {
                    // A frame already cut is kept. One the engine does not know yet is left for a
                    // later pass of the outer loop, when the next atlas has been added.
                    if (frames_.count(f) || !Resources::instance().hasSpriteFrame(f)) continue;
                    probe = Resources::instance().spriteFrame(f);
                    const std::string sheet = probe.texture ? probe.texture->name() : "";
                    // The frames of one sheet share a single texture. A sheet that fails to load
                    // is stored as null, so it is not read again for its other frames.
                    if (!sheets_.count(sheet)) {
                        SDL_Surface* s = IMG_Load((kStaged / sheet).c_str());
                        sheets_[sheet] = s ? SDL_CreateTextureFromSurface(renderer_, s) : nullptr;
                        if (s) SDL_FreeSurface(s);
                    }
                    RawTexture t;
                    t.texture = sheets_[sheet];
                    t.src = SDL_Rect{int(probe.rect.origin.x), int(probe.rect.origin.y), int(probe.rect.size.width),
                                     int(probe.rect.size.height)};
                    frames_[f] = t;
                }
        }
    }
    // Runs once per label during construction; on any failure it returns an entry without a
    // texture, and the label is left undrawn.
    RawTexture makeLabel(const Piece& p) {
        RawTexture t;
        TTF_Font* font = TTF_OpenFont((kStaged / "res/fonts/yuanti.ttf").c_str(), p.fontSize);
        if (!font) return t;
        TTF_SetFontOutline(font, 1);
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, p.text.c_str(), SDL_Color{255, 255, 255, 255});
        // The surface holds its own pixels, so the font can be closed before the text is uploaded.
        TTF_CloseFont(font);
        if (!s) return t;
        t.texture = SDL_CreateTextureFromSurface(renderer_, s);
        t.src = SDL_Rect{0, 0, s->w, s->h};
        SDL_FreeSurface(s);
        return t;
    }

    // A reference, not a copy: the layout has to live as long as the scene.
    const Layout& layout_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    // files_ and plates_ own their textures; frames_ borrows those of sheets_.
    std::map<std::string, RawTexture> files_, frames_, plates_;
    std::map<std::string, SDL_Texture*> sheets_;
    std::vector<RawTexture> labels_;
};

void rawFrames(benchmark::State& state, const Layout& layout) {
    setConsoleLogging(false);
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    RawScene raw(layout);
    int frame = 0;
    // Draws one frame untimed, as engineFrames does, so both loops start warm.
    raw.drawFrame(frame++);
    for (auto _ : state) raw.drawFrame(frame++);
    setConsoleLogging(true);
}

// The temporary layout lives until the call returns, which is what makes the references and
// pointers kept into it valid for the whole run.
void BM_ArtHomeScreen(benchmark::State& state) { engineFrames(state, homeLayout()); }
void BM_ArtHomeScreenRawSdl(benchmark::State& state) { rawFrames(state, homeLayout()); }
void BM_ArtBattleTenCombatants(benchmark::State& state) { engineFrames(state, battleLayout()); }
void BM_ArtBattleTenCombatantsRawSdl(benchmark::State& state) { rawFrames(state, battleLayout()); }
void BM_ArtList60Rows(benchmark::State& state) { engineFrames(state, listLayout()); }
void BM_ArtList60RowsRawSdl(benchmark::State& state) { rawFrames(state, listLayout()); }

// Returns the resident set in kB from the VmRSS line of Linux's process status. Where that file
// cannot be read the result is 0, and the memory counters then show 0.
long residentKb() {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            in >> kb;
            return kb;
        }
        // Drops the rest of the line so that the next word read is again a line's key.
        in.ignore(1 << 12, '\n');
    }
    return 0;
}

// Every generated image and atlas sheet decoded into the texture cache, as after a
// visit of every screen (an upper bound: the screens draw a part of them).
void BM_ArtResidentMemoryWithEveryImageLoaded(benchmark::State& state) {
    setConsoleLogging(false);
    auto& res = Resources::instance();
    res.setRoot(kStaged);
    // Taken before the first load, so that rss_added_MB shows the growth and not the whole
    // process.
    long before = residentKb();
    size_t count = 0;
    for (auto _ : state) {
        std::ifstream list(kStaged / "res" / "generated.txt");
        std::string name;
        while (std::getline(list, name))
            if (name.size() > 4 && (name.ends_with(".png") || name.ends_with(".jpg"))) {
                benchmark::DoNotOptimize(res.texture(name));
                ++count;
            }
    }
    // count adds up over iterations, so it is divided back to images per pass; the maximum guards
    // against dividing by zero.
    state.counters["images"] = double(count / std::max<size_t>(1, state.iterations()));
    // Measured before the cache is cleared, while the decoded images are still held.
    state.counters["rss_MB"] = double(residentKb()) / 1024.0;
    state.counters["rss_added_MB"] = double(residentKb() - before) / 1024.0;
    res.clear();
    setConsoleLogging(true);
}

}  // namespace

BENCHMARK(BM_ArtHomeScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArtHomeScreenRawSdl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArtBattleTenCombatants)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArtBattleTenCombatantsRawSdl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArtList60Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArtList60RowsRawSdl)->Unit(benchmark::kMillisecond);
// Fixed to a single iteration, because a second pass would find the images in the cache and
// measure lookups, not decoding.
BENCHMARK(BM_ArtResidentMemoryWithEveryImageLoaded)->Unit(benchmark::kMillisecond)->Iterations(1);
