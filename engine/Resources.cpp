#include "engine/Resources.h"

#include "engine/Log.h"
#include "engine/backend/SurfaceOps.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace fs = std::filesystem;

namespace engine {
namespace {

constexpr const char* kPlaceholderTable = "res/placeholder_sizes.json";
constexpr const char* kInstalledData = "share/herogrid";

// The 32-bit FNV-1a hash. It is spelled out here because std::hash may differ between libraries,
// and the colour of a placeholder comes from this value.
uint32_t fnv1a(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// Hue is in degrees, sat and val in 0..1. For hue 120, sat 0.7, val 0.4: c is 0.28, hp is 2, x is
// 0 and m is 0.12, which gives the green (31, 102, 31).
Color4B fromHsv(float hue, float sat, float val) {
    float c = val * sat;
    float hp = std::fmod(hue / 60.0f, 6.0f);
    float x = c * (1 - std::fabs(std::fmod(hp, 2.0f) - 1));
    float r = 0, g = 0, b = 0;
    if (hp < 1) { r = c; g = x; }
    else if (hp < 2) { r = x; g = c; }
    else if (hp < 3) { g = c; b = x; }
    else if (hp < 4) { g = x; b = c; }
    else if (hp < 5) { r = x; b = c; }
    else { r = c; b = x; }
    float m = val - c;
    auto to8 = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return Color4B(to8(r + m), to8(g + m), to8(b + m), 255);
}

// An empty file gives an empty string, not nullopt; the JSON parsers then reject it as malformed.
std::optional<std::string> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string sizeText(Size s) {
    std::ostringstream out;
    out << int(s.width) << "x" << int(s.height);
    return out.str();
}

}  // namespace

Resources& Resources::instance() {
    static Resources* resources = new Resources();  // never destroyed: textures may outlive main
    return *resources;
}

// --- where files are ------------------------------------------------------------------

std::optional<fs::path> Resources::findRoot(const fs::path& start) {
    // With the error code overloads a folder that cannot be read counts as absent instead of
    // throwing.
    std::error_code ec;
    fs::path p = start;
    // Each level is tried for both layouts before going up. From /opt/game/bin the order is
    // bin/res, bin/share/herogrid/res, then the same two under /opt/game. The result is the folder
    // that contains res, not res itself. A relative start ends when its parent becomes empty.
    for (int guard = 0; guard < 256 && !p.empty(); ++guard) {
        if (fs::is_directory(p / "res", ec)) return p;
        // Installed: the program in <prefix>/bin, its resources in <prefix>/share/herogrid.
        if (fs::is_directory(p / kInstalledData / "res", ec)) return p / kInstalledData;
        // The top folder is its own parent, so this is where an absolute path stops.
        if (p == p.parent_path()) break;
        p = p.parent_path();
    }
    return std::nullopt;
}

const fs::path& Resources::root() {
    if (!root_) {
        std::error_code ec;
        // The link exists on Linux; where it cannot be read, ec is set and the search starts from
        // the working directory instead.
        fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        std::optional<fs::path> found;
        if (!ec) found = findRoot(exe.parent_path());
        if (!found) {
            fs::path cwd = fs::current_path(ec);
            found = findRoot(cwd);
            if (!found) {
                log("engine: no res/ folder at or above the executable; resources are looked up in ", cwd.string());
                found = cwd;
            }
        }
        // The fallback is remembered as well, so the search and its log line happen once, until
        // setRoot replaces the folder.
        root_ = *found;
    }
    return *root_;
}

void Resources::setRoot(const fs::path& root) {
    // What is cached came from the old root and would hide files of the same name under the new
    // one. This also closes the fonts, so a TTF_Font pointer obtained earlier must not be used
    // afterwards.
    clear();
    root_ = root;
}

std::optional<fs::path> Resources::resolve(const std::string& name) {
    if (name.empty()) return std::nullopt;
    std::error_code ec;
    fs::path p(name);
    if (p.is_absolute()) {
        if (fs::is_regular_file(p, ec)) return p;
        return std::nullopt;
    }
    const fs::path& base = root();
    // The first match wins: "ui/a.png" is looked for as ui/a.png, then src/ui/a.png, then
    // res/ui/a.png below the root. A name that already starts with "res/" matches on the first
    // try.
    for (const char* prefix : {"", "src", "res"}) {
        fs::path candidate = *prefix ? base / prefix / p : base / p;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::optional<fs::path> Resources::resolveSound(const std::string& name) {
    if (auto exact = resolve(name)) return exact;
    // The art build keeps each sound in the format its source came in, under the name
    // the game plays it by.
    fs::path p(name);
    if (!p.has_extension()) return std::nullopt;
    for (const char* ext : {".ogg", ".wav", ".mp3"}) {
        // The name's own extension has already failed above. For "hit.wav" this leaves hit.ogg and
        // then hit.mp3.
        if (p.extension() == ext) continue;
        if (auto other = resolve(fs::path(p).replace_extension(ext).generic_string())) return other;
    }
    return std::nullopt;
}

// --- textures ------------------------------------------------------------------------------

TexturePtr Resources::texture(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) {
        // The counter orders uses without a clock; trimTextures drops the lowest values first.
        it->second.lastUse = ++useClock_;
        return it->second.texture;
    }
    static bool imageInit = false;
    if (!imageInit) {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        imageInit = true;
    }
    TexturePtr tex;
    if (auto file = resolve(name)) {
        if (SDL_Surface* s = IMG_Load(file->c_str())) {
            tex = std::make_shared<Texture>(s, name);
            // A Texture without a surface counts as a failed load, so it takes the placeholder
            // path below.
            if (!tex->surface()) tex.reset();
            else tex->setSourceFile(file->string());
        }
        if (!tex) {
            Size size = placeholderSize(name);
            logOnce("image:" + name, "engine: unreadable image " + name + " (" + IMG_GetError() +
                                         "), drawing a placeholder of " + sizeText(size));
        }
    } else {
        logOnce("image:" + name, "engine: missing image " + name + ", drawing a placeholder of " +
                                     sizeText(placeholderSize(name)));
    }
    if (!tex) tex = makePlaceholder(name, placeholderSize(name));
    // Placeholders are cached under the name too, so a missing file is not looked for on every
    // draw. The local tex is a second reference, which keeps the trim on the next line from
    // dropping the picture just loaded.
    textures_[name] = CachedTexture{tex, ++useClock_};
    trimTextures();
    return tex;
}

namespace {
// Four bytes a pixel: a 1024 x 1024 sheet counts as 4 MiB.
size_t pixelBytes(const Texture& t) { return size_t(t.width()) * size_t(t.height()) * 4; }
}  // namespace

size_t Resources::textureBytes() const {
    size_t bytes = 0;
    for (const auto& [_, c] : textures_) bytes += pixelBytes(*c.texture);
    return bytes;
}

// A use count of 1 means the cache is the only holder, so erasing the entry really frees the
// memory. Textures still held elsewhere are left out.
size_t Resources::idleTextureBytes() const {
    size_t bytes = 0;
    for (const auto& [_, c] : textures_)
        if (c.texture.use_count() == 1) bytes += pixelBytes(*c.texture);
    return bytes;
}

void Resources::trimTextures(size_t idleBudgetBytes) {
    if (idleTextureBytes() <= idleBudgetBytes) return;
    // Names are copied because the loop below erases map entries while walking this list.
    std::vector<std::pair<uint64_t, std::string>> idle;
    for (const auto& [name, c] : textures_)
        if (c.texture.use_count() == 1) idle.emplace_back(c.lastUse, name);
    std::sort(idle.begin(), idle.end(), std::greater<>());  // most recent first
    size_t kept = 0;
    for (const auto& [_, name] : idle) {
        auto it = textures_.find(name);
        size_t bytes = pixelBytes(*it->second.texture);
        // A texture that does not fit is dropped, but older and smaller ones may still be kept.
        // With a budget of 10 MiB and idle sizes 6, 5, 3 from the newest, 6 stays, 5 goes (it
        // would make 11) and 3 stays.
        if (kept + bytes <= idleBudgetBytes) kept += bytes;
        else textures_.erase(it);
    }
}

// --- sprite frames ------------------------------------------------------------------------------

bool Resources::addSpriteFrames(const std::string& atlasName) {
    // Only success is recorded, so an atlas that was missing or malformed is tried again on the
    // next call.
    if (atlases_.count(atlasName)) return true;
    auto file = resolve(atlasName);
    if (!file) {
        logOnce("atlas:" + atlasName, "engine: missing atlas " + atlasName + "; its frames draw as placeholders");
        return false;
    }
    auto fail = [&](const std::string& why) {
        logOnce("atlas:" + atlasName, "engine: malformed atlas " + atlasName + " (" + why + "); not loaded");
        return false;
    };
    auto text = readFile(*file);
    if (!text) return fail("unreadable");
    // The false turns exceptions off; bad JSON comes back as a discarded value.
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
    auto tex = doc.find("texture");
    auto frames = doc.find("frames");
    auto named = [](const nlohmann::json& v) { return v.is_string() && !v.get<std::string>().empty(); };
    bool atlasSheet = tex != doc.end() && named(*tex);
    if (tex != doc.end() && !atlasSheet) return fail("no texture name");
    if (frames == doc.end() || !frames->is_object()) return fail("no frame list");
    // An atlas without a sheet of its own is accepted if at least one frame names one.
    if (!atlasSheet && std::none_of(frames->begin(), frames->end(), [&](const nlohmann::json& e) {
            return e.is_object() && e.contains("texture") && named(e["texture"]);
        }))
        return fail("no texture name");

    // The sheets by name, each looked for once: the atlas's own, and any a frame names.
    std::map<std::string, std::pair<std::string, bool>> sheets;
    // Sheet names are relative to the atlas's folder: "../img/a.png" in "ui/menu.json" becomes
    // "img/a.png". Normalising gives one sheet one key in the texture cache, whichever atlas names
    // it. The returned reference stays valid because std::map does not move its elements on
    // insertion.
    auto sheetOf = [&](const std::string& texture) -> const std::pair<std::string, bool>& {
        auto found = sheets.find(texture);
        if (found != sheets.end()) return found->second;
        std::string sheet = (fs::path(atlasName).parent_path() / texture).lexically_normal().generic_string();
        // Only the file's presence is checked here; the picture is decoded when spriteFrame first
        // asks for it.
        bool missing = !resolve(sheet);
        if (missing)
            logOnce("image:" + sheet,
                    "engine: missing sheet " + sheet + " of atlas " + atlasName + "; its frames draw as placeholders");
        return sheets.emplace(texture, std::make_pair(sheet, missing)).first->second;
    };

    int skipped = 0;
    for (auto it = frames->begin(); it != frames->end(); ++it) {
        const auto& entry = it.value();
        auto rect = entry.is_object() ? entry.find("rect") : entry.end();
        auto own = entry.is_object() ? entry.find("texture") : entry.end();
        bool ownSheet = own != entry.end() && named(*own);
        // A frame whose "texture" is present but not a non-empty string is skipped; it does not
        // fall back to the atlas's sheet.
        bool ok = entry.is_object() && rect != entry.end() && rect->is_array() && rect->size() == 4 &&
                  std::all_of(rect->begin(), rect->end(), [](const nlohmann::json& v) { return v.is_number(); }) &&
                  (own == entry.end() ? atlasSheet : ownSheet);
        Rect r;
        if (ok) {
            r = Rect((*rect)[0].get<float>(), (*rect)[1].get<float>(), (*rect)[2].get<float>(), (*rect)[3].get<float>());
            // Whether the rect fits its sheet cannot be told yet, as the sheet is not loaded;
            // spriteFrame cuts it later.
            ok = r.origin.x >= 0 && r.origin.y >= 0 && r.size.width > 0 && r.size.height > 0 &&
                 r.size.width <= 16384 && r.size.height <= 16384;
        }
        if (!ok) {
            ++skipped;
            continue;
        }
        const auto& [sheet, missing] = sheetOf(ownSheet ? own->get<std::string>() : tex->get<std::string>());
        // Frame names are shared by all atlases: a later atlas with the same frame name replaces
        // the earlier entry.
        frames_[it.key()] = FrameEntry{sheet, r, missing};
    }
    if (skipped > 0)
        logOnce("atlas-entries:" + atlasName, "engine: atlas " + atlasName + ": " + std::to_string(skipped) +
                                                  " frame entries without a usable rect or sheet skipped");
    atlases_.insert(atlasName);
    return true;
}

SpriteFrame Resources::spriteFrame(const std::string& frameName) {
    auto it = frames_.find(frameName);
    if (it == frames_.end()) {
        // Nothing is known of this frame, so its size comes from the placeholder table or the
        // default side.
        Size size = placeholderSize(frameName);
        logOnce("frame:" + frameName,
                "engine: missing sprite frame " + frameName + ", drawing a placeholder of " + sizeText(size));
        TexturePtr tex = placeholderFrameTexture(frameName, size);
        return {frameName, tex, Rect(0, 0, float(tex->width()), float(tex->height())), true};
    }
    const FrameEntry& e = it->second;
    if (!e.sheetMissing) {
        TexturePtr tex = texture(e.sheet);
        // A sheet that failed to decode arrives as a placeholder of the whole sheet. Cutting
        // frames from it would show scraps, so each frame gets its own placeholder below.
        if (!tex->isPlaceholder()) {
            // A rect at x = 90, 20 wide, on a sheet 100 wide is cut to 10; one wholly outside
            // comes out empty and falls through to the placeholder.
            Rect r = e.rect.intersection(Rect(0, 0, float(tex->width()), float(tex->height())));
            if (r != e.rect)
                logOnce("frame-rect:" + frameName, "engine: sprite frame " + frameName + " reaches outside its sheet " +
                                                       e.sheet + (r.empty() ? "; drawing a placeholder" : "; cut to the sheet"));
            if (!r.empty()) return {frameName, tex, r, false};
        }
    }
    // The atlas still knows the frame's size, so the layout holds although the picture is missing.
    TexturePtr tex = placeholderFrameTexture(frameName, e.rect.size);
    return {frameName, tex, Rect(0, 0, float(tex->width()), float(tex->height())), true};
}

TexturePtr Resources::placeholderFrameTexture(const std::string& frameName, Size size) {
    // The first size asked for a name is kept until clear; callers therefore take the rect from
    // the texture, not from the size they passed. These textures lie outside the trimmed cache.
    if (auto it = framePlaceholders_.find(frameName); it != framePlaceholders_.end()) return it->second;
    TexturePtr tex = makePlaceholder(frameName, size);
    framePlaceholders_[frameName] = tex;
    return tex;
}

// --- fonts ---------------------------------------------------------------------------------------

TTF_Font* Resources::font(const std::string& file, int size, int outline) {
    // Clamping comes before the key is built, so sizes 0 and 1 share one entry.
    size = std::clamp(size, 1, 512);
    outline = std::clamp(outline, 0, 64);
    // The outline belongs in the key because SDL_ttf stores it in the font itself: a shared font
    // would change for every other user.
    auto key = std::make_tuple(file, size, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        logOnce("font:init", std::string("engine: the font library does not start: ") + TTF_GetError());
        // This failure is not cached, so a later call tries to start the library again.
        return nullptr;
    }
    TTF_Font* f = nullptr;
    if (auto path = resolve(file)) {
        f = TTF_OpenFont(path->c_str(), size);
        if (!f)
            logOnce("font:" + file, "engine: unreadable font " + file + " (" + TTF_GetError() + "); using " +
                                        kFallbackFont);
    } else {
        logOnce("font:" + file, "engine: missing font " + file + "; using " + kFallbackFont);
    }
    // The fallback path goes to SDL_ttf as it stands, without a search below the root.
    if (!f && file != kFallbackFont) f = TTF_OpenFont(kFallbackFont, size);
    if (!f) logOnce("font:none", std::string("engine: no usable font (") + kFallbackFont + " missing); texts are not drawn");
    if (f && outline > 0) TTF_SetFontOutline(f, outline);
    // The cache owns the font and clear closes it; callers must not.
    fonts_[key] = f;  // a null entry too: no second attempt, no second log line
    return f;
}

// --- placeholders -----------------------------------------------------------------------------------

void Resources::loadPlaceholderSizes() {
    // The empty table is set first, as its presence marks the load as done. A missing or broken
    // file is then not read again for each name.
    placeholderSizes_.emplace();
    auto file = resolve(kPlaceholderTable);
    if (!file) return;
    auto text = readFile(*file);
    auto doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!text || doc.is_discarded() || !doc.is_object()) {
        logOnce("placeholder-table", std::string("engine: ") + kPlaceholderTable + " is not a JSON object; ignored");
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const auto& v = it.value();
        if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
            float w = v[0].get<float>(), h = v[1].get<float>();
            // The upper limit matches the clamp in makePlaceholder, so a listed size is not cut
            // there.
            if (w >= 1 && h >= 1 && w <= 4096 && h <= 4096) {
                (*placeholderSizes_)[it.key()] = Size(w, h);
                continue;
            }
        }
        logOnce("placeholder-table:" + it.key(),
                std::string("engine: ") + kPlaceholderTable + ": entry " + it.key() + " is not [w, h]; ignored");
    }
}

Size Resources::placeholderSize(const std::string& name) {
    if (!placeholderSizes_) loadPlaceholderSizes();
    if (auto it = placeholderSizes_->find(name); it != placeholderSizes_->end()) return it->second;
    return Size(kDefaultPlaceholderSide, kDefaultPlaceholderSide);
}

TexturePtr Resources::makePlaceholder(const std::string& name, Size size) {
    // A size that rounds to 0 still gives one pixel, since 0.4 becomes 0 and then 1.
    int w = std::clamp(int(std::lround(size.width)), 1, 4096);
    int h = std::clamp(int(std::lround(size.height)), 1, 4096);
    SDL_Surface* s = makeRgbaSurface(w, h);
    // Callers get a Texture even when no surface can be made, so they need no null check.
    if (!s) return std::make_shared<Texture>(nullptr, name, true);
    // The hue depends on the name alone: the same missing picture has the same colour in each run.
    float hue = float(fnv1a(name) % 360);
    Color4B fill = fromHsv(hue, 0.45f, 0.90f), frame = fromHsv(hue, 0.70f, 0.40f);
    fillRect(s, 0, 0, w, h, fill);
    int b = (w >= 8 && h >= 8) ? 2 : 1;
    fillRect(s, 0, 0, w, b, frame);
    fillRect(s, 0, h - b, w, b, frame);
    fillRect(s, 0, 0, b, h, frame);
    fillRect(s, w - b, 0, b, h, frame);
    if (w >= 16 && h >= 12) {
        // The file name alone: the folders would not fit and say little.
        std::string label = fs::path(name).filename().string();
        if (label.empty()) label = name;
        // The fallback font is asked for directly, so a label does not depend on the game's own
        // fonts. Without it the box stays unlabelled.
        if (TTF_Font* f = font(kFallbackFont, w >= 48 && h >= 24 ? 11 : 8)) {
            if (SDL_Surface* t = renderText(f, label, Color4B(20, 20, 20, 255), w - 2 * b - 2, TextAlign::Center)) {
                // The lower limit keeps text taller than the box below the top border: with h = 12
                // and text 14 high, the centred -1 becomes 2.
                blendOver(s, t, (w - t->w) / 2, std::max(b, (h - t->h) / 2));
                SDL_FreeSurface(t);
            }
        }
    }
    return std::make_shared<Texture>(s, name, true);
}

// FNV-1a's scheme applied to whole 64-bit words. A field that tells two keys apart should be mixed
// in here too, or those plates share a bucket.
size_t Resources::PlateHash::operator()(const PlateKey& k) const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(k.texture);
    mix(k.generation);
    for (int v : k.rect) mix(uint64_t(uint32_t(v)));
    for (float v : k.insets) mix(uint64_t(std::hash<float>{}(v)));
    // Width takes the upper half, so 64 x 32 and 32 x 64 give different words.
    mix(uint64_t(uint32_t(k.width)) << 32 | uint32_t(k.height));
    mix(std::hash<float>{}(k.scaleX));
    mix(std::hash<float>{}(k.scaleY));
    mix(k.smooth);
    return size_t(h);
}

TexturePtr Resources::plate(const PlateKey& key, const std::function<TexturePtr()>& make) {
    if (auto it = plateIndex_.find(key); it != plateIndex_.end()) {
        // The list runs from the latest used to the oldest. splice relinks the node without
        // copying it, so the iterators in plateIndex_ stay valid.
        plates_.splice(plates_.begin(), plates_, it->second);
        return it->second->second;
    }
    TexturePtr made = make ? make() : nullptr;
    // A failed make is not remembered; the next call with this key tries again.
    if (!made) return nullptr;
    plates_.emplace_front(key, made);
    plateIndex_[key] = plates_.begin();
    plateBytes_ += size_t(made->width()) * size_t(made->height()) * 4;
    // The newest plate stays even when it alone is over the budget: it is being drawn.
    while (plateBytes_ > kPlateBudgetBytes && plates_.size() > 1) {
        const auto& [oldKey, old] = plates_.back();
        // The same formula as on insertion keeps plateBytes_ equal to the sum over the list.
        plateBytes_ -= size_t(old->width()) * size_t(old->height()) * 4;
        // oldKey refers into the list node, so the index entry has to go before pop_back destroys
        // it.
        plateIndex_.erase(oldKey);
        plates_.pop_back();
    }
    return made;
}

// Textures handed out live on through their shared pointers, but fonts are raw pointers and die
// here. The root stays. Atlases have to be added again before their frames are found.
void Resources::clear() {
    plateIndex_.clear();
    plates_.clear();
    plateBytes_ = 0;
    textures_.clear();
    framePlaceholders_.clear();
    frames_.clear();
    atlases_.clear();
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    fonts_.clear();
    // Unset, not just emptied, so the next size request reads the table again, from the new root
    // if it changed.
    placeholderSizes_.reset();
}

}  // namespace engine
