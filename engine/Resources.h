// Where the game's files are and the caches over them: textures by path, sprite frames
// from atlas files, and fonts by (file, size, outline). Anything missing still yields
// something drawable (a generated placeholder box tinted from its name, with the name
// written on it; the system's CJK font for a missing font) and exactly one log line
// per name, so every screen builds and can be looked at without the shipped art.
//
// Files: names look like "res/image/login_bg.jpg" and are taken relative to the
// resource root, then to its "src/" and "res/" folders. The root is the nearest folder
// at or above the executable's folder that holds a "res/" folder (a build folder, where
// the build stages res/ and the generated art), or that holds "share/herogrid/res/"
// (an installed prefix: the root is then <prefix>/share/herogrid); tests set it.
//
// Atlas files end in ".plist" but hold this JSON frame list:
//     {"texture": "<sheet>.png",
//      "frames": {"<frame name>": {"rect": [x, y, w, h]}, ...}}
// A frame may name a sheet of its own ({"texture": "<sheet>.png", "rect": ...}), and the
// atlas's "texture" may then be left out. The frames of one effect on a sheet of their
// own are decoded when that effect first shows and go with the other idle pictures once
// nothing draws them, where one sheet of every effect would be held whole. Sheet paths are relative to the atlas file's folder; rects
// are in sheet pixels with the origin at the top left. When the sheet image is missing, each frame of the
// atlas still resolves, as a placeholder of its rect's size.
//
// Placeholder sizes: a frame or image that is missing altogether gets the size listed
// for its name in "res/placeholder_sizes.json" ({"<path or frame name>": [w, h]}),
// else 96 by 96.
#pragma once

#include "engine/Geometry.h"
#include "engine/Texture.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// A named rectangle of a texture (a frame of an atlas, or a whole image).
struct SpriteFrame {
    std::string name;
    TexturePtr texture;
    Rect rect;  // texture pixels, origin top left
    bool placeholder = false;
};

class Resources {
public:
    static Resources& instance();

    static constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    static constexpr int kDefaultPlaceholderSide = 96;

    // --- where files are -------------------------------------------------------------
    // Found from the executable's location on first use unless set.
    const std::filesystem::path& root();
    // Points every lookup at `root` and drops every cache (tests, tools).
    void setRoot(const std::filesystem::path& root);
    // The nearest folder at or above `start` that contains a "res" folder, or the
    // share/herogrid folder of an installed prefix at or above it.
    static std::optional<std::filesystem::path> findRoot(const std::filesystem::path& start);
    // The file a resource name refers to, if it exists (root, then root/src, root/res).
    std::optional<std::filesystem::path> resolve(const std::string& name);
    bool exists(const std::string& name) { return resolve(name).has_value(); }
    // A sound by the name the game plays it under, or the same name with another sound
    // extension (.ogg, .wav, .mp3) when only that one exists.
    std::optional<std::filesystem::path> resolveSound(const std::string& name);

    // --- textures ----------------------------------------------------------------------
    // The decoded image (PNG, JPEG), cached by name; a placeholder when missing or
    // unreadable. Never null.
    TexturePtr texture(const std::string& name);
    // The cache keeps the textures nothing else holds (a screen closed, a battle left)
    // up to kIdleTextureBudgetBytes of pixels, the most recently used first; the rest
    // go, with the backends' copies of them, and are decoded again when asked for.
    static constexpr size_t kIdleTextureBudgetBytes = size_t(16) << 20;
    void trimTextures(size_t idleBudgetBytes = kIdleTextureBudgetBytes);
    size_t textureCount() const { return textures_.size(); }
    // Pixel bytes of the cached textures, and of those nothing else holds.
    size_t textureBytes() const;
    size_t idleTextureBytes() const;

    // --- sprite frames -------------------------------------------------------------------
    // Loads an atlas into the frame cache (a second call for the same file does nothing).
    // False (and one log line) when the file is missing or malformed.
    bool addSpriteFrames(const std::string& atlasName);
    bool hasSpriteFrame(const std::string& frameName) const { return frames_.count(frameName) != 0; }
    // The frame of that name; a placeholder frame (and one log line) when no loaded
    // atlas has it.
    SpriteFrame spriteFrame(const std::string& frameName);

    // --- fonts ----------------------------------------------------------------------------
    // An open font, cached by (file, size, outline); the system CJK font stands in for a
    // missing file (one log line). Null only when no font can be opened at all. The
    // cache owns it: do not close it, and do not keep it past clear().
    TTF_Font* font(const std::string& file, int size, int outline = 0);

    // --- placeholders ----------------------------------------------------------------------
    Size placeholderSize(const std::string& name);
    // A generated box of `size` pixels tinted from a hash of `name`, framed, with the
    // name written small inside. Not cached.
    TexturePtr makePlaceholder(const std::string& name, Size size);

    // --- nine-slice plates ------------------------------------------------------------------
    // A nine-slice picture composed once at the pixel size it is drawn at, so a frame
    // copies it whole instead of stretching nine slices. Everything that changes its
    // pixels is in the key; sprites that draw the same plate at the same size share it.
    struct PlateKey {
        uint64_t texture = 0;      // the source texture's serial
        uint32_t generation = 0;   // and the version of its pixels
        int rect[4] = {0, 0, 0, 0};
        float insets[4] = {0, 0, 0, 0};
        int width = 0, height = 0; // the plate, in backend pixels
        float scaleX = 1, scaleY = 1;  // content points to pixels (how big the corners come out)
        bool smooth = false;
        bool operator==(const PlateKey&) const = default;
    };
    // The cached plate for `key`, made by `make` on a miss (a null result is not kept).
    // The least recently used plates go once the cache holds more than kPlateBudgetBytes.
    TexturePtr plate(const PlateKey& key, const std::function<TexturePtr()>& make);
    static constexpr size_t kPlateBudgetBytes = size_t(24) << 20;
    size_t plateBytes() const { return plateBytes_; }
    size_t plateCount() const { return plates_.size(); }

    // Drops every cached texture, frame, atlas, font and plate.
    void clear();

private:
    Resources() = default;
    struct FrameEntry {
        std::string sheet;  // resource name of the sheet image
        Rect rect;
        bool sheetMissing = false;
    };
    void loadPlaceholderSizes();
    TexturePtr placeholderFrameTexture(const std::string& frameName, Size size);

    std::optional<std::filesystem::path> root_;
    struct CachedTexture {
        TexturePtr texture;
        uint64_t lastUse = 0;
    };
    std::unordered_map<std::string, CachedTexture> textures_;
    uint64_t useClock_ = 0;
    std::unordered_map<std::string, TexturePtr> framePlaceholders_;
    std::unordered_map<std::string, FrameEntry> frames_;
    std::set<std::string> atlases_;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
    std::optional<std::unordered_map<std::string, Size>> placeholderSizes_;
    struct PlateHash {
        size_t operator()(const PlateKey& k) const;
    };
    using PlateList = std::list<std::pair<PlateKey, TexturePtr>>;  // most recent first
    PlateList plates_;
    std::unordered_map<PlateKey, PlateList::iterator, PlateHash> plateIndex_;
    size_t plateBytes_ = 0;
};

}  // namespace engine
