// A decoded image kept in memory: its pixels stay on the CPU (so a grey copy and the
// software backend can use them) and backends make their own copies lazily. Textures
// are shared: the texture cache hands out shared pointers by path.
#pragma once

#include "engine/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

class Texture {
public:
    // Takes ownership of an RGBA32 surface.
    Texture(SDL_Surface* surface, std::string name, bool placeholder = false);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> fromRgba(int width, int height, const uint8_t* rgba, std::string name);

    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return Size(float(width()), float(height())); }
    const std::string& name() const { return name_; }
    bool isPlaceholder() const { return placeholder_; }
    // The pixels, read again from their file if they were let go. Null only when the
    // texture has none (a failed conversion, a file gone since).
    SDL_Surface* surface() const;

    // Pixels decoded from a file can be let go while a backend holds its own copy
    // (a large atlas sheet is otherwise in memory twice); they come back from the
    // file on first use. The file's path is set by the texture cache.
    void setSourceFile(std::string path) { sourceFile_ = std::move(path); }
    // Frees the pixels if they can be read again; true when they were freed.
    bool releasePixels() const;
    bool pixelsReleased() const { return !surface_ && !sourceFile_.empty(); }
    // Bumped when the pixels change, so backend copies know to refresh.
    uint32_t generation() const { return generation_; }
    // Unique to this texture for the life of the program (an address can be reused).
    uint64_t serial() const { return serial_; }

    // One pixel (transparent black outside the picture or without pixels).
    Color4B pixel(int x, int y) const;

    // Whether every pixel has full alpha (worked out once): drawn untinted in alpha, it
    // hides whatever lies beneath it.
    bool isOpaque() const;

    // A grey copy of the same size, made once and cached (luminance, alpha kept).
    std::shared_ptr<Texture> greyCopy() const;
    // The picture as it shows through `shade` laid over the whole of it, as one picture:
    // where the two were drawn one over the other, this one copy draws the same pixels
    // (an opaque picture stays opaque, so it hides what lies beneath as it did). Cached
    // for the last shade asked for.
    std::shared_ptr<Texture> shadedCopy(Color4B shade) const;

    // Backend-owned per-texture data (an SDL_Texture for one renderer, say).
    struct BackendData {
        virtual ~BackendData() = default;
    };
    mutable std::shared_ptr<BackendData> backendData;
    mutable const void* backendOwner = nullptr;

private:
    mutable SDL_Surface* surface_ = nullptr;
    int width_ = 0, height_ = 0;
    std::string sourceFile_;
    std::string name_;
    bool placeholder_ = false;
    uint32_t generation_ = 1;
    uint64_t serial_;
    mutable std::shared_ptr<Texture> grey_;
    mutable std::shared_ptr<Texture> shaded_;
    mutable Color4B shadedBy_;
    mutable int8_t opaque_ = -1;  // -1 not yet known
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
