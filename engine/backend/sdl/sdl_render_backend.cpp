/*
 * Draws a RenderSnapshot with SDL, into an offscreen surface or a window. Submit runs State::Draw,
 * which fits the virtual screen to the target, draws the cameras' polygons and then the canvas
 * items by sort order. AddFan batches triangles until Flush, FillTarget fills rects at once, and
 * offscreen both can write straight into the surface. Since later drawing must land on top,
 * waiting vertices and SDL's own queue have to be flushed before anything goes round them. Texts
 * are laid out once, kept as textures and dropped after disuse.
 */
#include "engine/backend/sdl/sdl_render_backend.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "engine/backend/screen.hpp"
#include "engine/backend/sdl/letterbox.hpp"
#include "engine/backend/sdl/scene_geometry.hpp"
#include "engine/backend/sdl/surface_fill.hpp"
#include "engine/backend/sdl/text_layout.hpp"
#include "engine/core/log.hpp"

namespace engine::sdl {
namespace {

constexpr float kPi = 3.14159265358979f;
// A laid-out text not drawn for this many frames is let go.
constexpr int64_t kTextKeepFrames = 120;
// The edge of a sprite drawn without art, in virtual pixels.
constexpr float kEdgeWidth = 4.0f;

SDL_Color ToSdl(Color c) {
    // Clamped first, since a value above 1 would not fit a Uint8: 0.5 gives 128, and 1.2 gives
    // 255.
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// A stretch of text in one style. The textures belong to the cached text and DropText frees them;
// a copy of the struct shares the pointers, so only one copy may be dropped.
struct DrawnRun {
    SDL_Texture* texture = nullptr;
    SDL_Texture* outline = nullptr;  // drawn first, `outlineWidth` up and left of the letters
    int outlineWidth = 0;
    int width = 0;
    int height = 0;
    int x = 0;       // from the line's left edge
    int ascent = 0;  // of its font
};

struct DrawnLine {
    std::vector<DrawnRun> runs;
    int width = 0;
    int height = 0;  // the line's step
    // From the line's top, shared by all its runs so that letters of different sizes stand level.
    int baseline = 0;
};

// One cache entry. The height is the sum of the lines' steps and serves the vertical alignment;
// lastUsed is a frame number that decides when the entry may go.
struct DrawnText {
    std::vector<DrawnLine> lines;
    int height = 0;
    int64_t lastUsed = 0;
};

// What a text's look depends on; where it sits is applied when it is drawn.
struct TextKey {
    std::string text;
    // Both sizes are in target pixels, after the letterbox scale, so a resized window leads to new
    // entries instead of stretched old ones.
    int pixelSize = 0;
    int maxWidth = 0;
    bool wrap = false;
    bool richText = false;
    // The colour is part of the rendered glyphs, so the same words in two colours are two entries.
    uint32_t color = 0;  // RGBA bytes
    friend bool operator==(const TextKey&, const TextKey&) = default;
};

struct TextKeyHash {
    size_t operator()(const TextKey& k) const {
        size_t h = std::hash<std::string>{}(k.text);
        for (const uint64_t part :
             {static_cast<uint64_t>(k.pixelSize), static_cast<uint64_t>(k.maxWidth),
              static_cast<uint64_t>(k.wrap) << 1 | static_cast<uint64_t>(k.richText), static_cast<uint64_t>(k.color)}) {
            // Folds the fields into the text's hash one after the other. The two flags share one
            // part as bits: wrap alone gives 2, rich text alone 1, both 3. Equal hashes do no
            // harm, as operator== still compares every field.
            h ^= std::hash<uint64_t>{}(part) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        }
        return h;
    }
};

}  // namespace

// Owns the SDL objects and holds all the drawing code. The helpers read box, clipArea and frame
// instead of taking them as arguments, so they are valid only once Draw has set these for the
// current frame.
struct SdlRenderBackend::State {
    // Held so that the window outlives the renderer: members go only after the destructor's body
    // has destroyed it.
    std::shared_ptr<SdlContext> context;  // the window's, when drawing into one
    SDL_Surface* surface = nullptr;       // the offscreen target
    SDL_Renderer* renderer = nullptr;
    RenderSettings settings;
    bool ttfStarted = false;
    bool fontFailed = false;
    // Keyed by size, bold, italic and outline width, because style and outline are set on the font
    // itself; one shared font would have to be switched for each run.
    std::map<std::tuple<int, bool, bool, int>, TTF_Font*> fonts;
    std::unordered_map<TextKey, DrawnText, TextKeyHash> texts;
    // Counts layouts over the whole life, so it goes on growing when entries are dropped and built
    // again.
    int64_t textsLaidOut = 0;
    std::map<int, std::pair<int, int>> renderTextures;
    std::vector<SDL_Vertex> vertices;
    SDL_BlendMode vertexBlend = SDL_BLENDMODE_BLEND;  // of the vertices waiting
    SDL_Rect clipArea{};                              // the renderer's clip rect, in target pixels
    // The target is cleared black when the first thing is drawn, unless that
    // is an opaque fill over all of it (a camera's clear, a full-screen panel).
    bool clearPending = false;
    std::vector<std::pair<size_t, SDL_Rect>> cover;  // see FindCover
    std::optional<size_t> drawingItem;               // the canvas item being drawn, in draw order
    std::vector<SDL_Rect> pieces;                    // of the fill being drawn
    std::vector<ScreenPolygon> polygons;
    Letterbox box;
    // What SetClip last applied, so a row of items with the same clip costs no flush.
    std::optional<Rect> currentClip;
    bool clipEmpty = false;
    int64_t frame = 0;

    ~State() {
        // The order matters: textures belong to the renderer, the software renderer draws into the
        // surface, and fonts must be closed before TTF_Quit.
        for (auto& [key, text] : texts) DropText(text);
        for (auto& [key, font] : fonts) {
            if (font) TTF_CloseFont(font);
        }
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        if (ttfStarted) TTF_Quit();
    }

    static void DropText(DrawnText& text) {
        for (DrawnLine& line : text.lines) {
            for (DrawnRun& run : line.runs) {
                // Needs no null check, since LayOut keeps no run without its letters' texture; the
                // outline may be missing.
                SDL_DestroyTexture(run.texture);
                if (run.outline) SDL_DestroyTexture(run.outline);
            }
        }
        text.lines.clear();
    }

    // Opens a font at its first use and keeps it until the State ends. One failed open turns all
    // text off, because fontFailed makes every later call return null without trying again.
    TTF_Font* Font(const TextStyle& style, int outline = 0) {
        if (fontFailed) return nullptr;
        const auto key = std::make_tuple(style.size, style.bold, style.italic, outline);
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        TTF_Font* font = TTF_OpenFont(settings.fontPath.c_str(), style.size);
        if (!font) {
            // Once: every later text would say the same.
            Log::Error("render: the font '" + settings.fontPath + "' cannot be opened (" + TTF_GetError() +
                       "); texts are not drawn");
            fontFailed = true;
            return nullptr;
        }
        TTF_SetFontStyle(font, (style.bold ? TTF_STYLE_BOLD : 0) | (style.italic ? TTF_STYLE_ITALIC : 0));
        TTF_SetFontOutline(font, outline);
        fonts.emplace(key, font);
        return font;
    }

    // Virtual screen point to target pixels.
    SDL_FPoint ToTarget(Vector2 p) const {
        const Vector2 w = box.VirtualToWindow(p);
        return {w.x, w.y};
    }

    SDL_Rect TargetRect(const Rect& r) const {
        // The virtual screen counts up from the bottom and the target down from the top, so the
        // rect's upper edge, y + height, becomes the target's top.
        const Vector2 topLeft = box.VirtualToWindow({r.x, r.y + r.height});
        const Vector2 bottomRight = box.VirtualToWindow({r.x + r.width, r.y});
        const int left = static_cast<int>(std::lround(topLeft.x));
        const int top = static_cast<int>(std::lround(topLeft.y));
        // The size is the difference of the rounded corners, not a rounded size, so rects that
        // share an edge on the virtual screen share it in pixels too. Edges at 10.4 and 20.6 give
        // left 10 and width 11.
        return {left, top, static_cast<int>(std::lround(bottomRight.x)) - left,
                static_cast<int>(std::lround(bottomRight.y)) - top};
    }

    // A fan of triangles from the first point, in one colour. Offscreen, an
    // opaque triangle is filled straight into the surface a row at a time
    // (SDL's software renderer tests every pixel of a triangle's bounds,
    // many times a long thin triangle's own pixels); otherwise the renderer
    // draws it, without blending when opaque, since a blended triangle goes
    // through a scratch surface of its bounds.
    void AddFan(const std::vector<Vector2>& points, Color color) {
        const size_t n = points.size();
        if (n < 3) return;
        const SDL_Color c = ToSdl(color);
        if (c.a == 0) return;
        // A fan fills the shape rightly only when each point can be seen from the first. That
        // holds for convex polygons and for FilledShape's pies, whose first point is the centre.
        // Five points make three triangles: 0-1-2, 0-2-3 and 0-3-4.
        const SDL_FPoint first = ToTarget(points[0]);
        if (surface && c.a == 255 && surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
            // What was drawn earlier must be in the surface before this direct write: first the
            // waiting vertices, then the black clear, then what SDL has queued. Left for later,
            // any of it would land on top.
            Flush();
            ClearIfPending();
            SDL_RenderFlush(renderer);
            // The surface's clip rect is separate from the renderer's, so it is set to match.
            SDL_SetClipRect(surface, &clipArea);
            SDL_FPoint previous = ToTarget(points[1]);
            for (size_t i = 2; i < n; ++i) {
                const SDL_FPoint next = ToTarget(points[i]);
                FillSurfaceTriangle(surface, first, previous, next, c);
                previous = next;
            }
            return;
        }
        const SDL_BlendMode mode = c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        // The whole batch is drawn with one blend mode, so a change sends the waiting triangles
        // first and the drawing order holds.
        if (mode != vertexBlend) {
            Flush();
            vertexBlend = mode;
        }
        SDL_FPoint previous = ToTarget(points[1]);
        for (size_t i = 2; i < n; ++i) {
            const SDL_FPoint next = ToTarget(points[i]);
            vertices.push_back({first, c, {0, 0}});
            vertices.push_back({previous, c, {0, 0}});
            vertices.push_back({next, c, {0, 0}});
            previous = next;
        }
    }

    // Sends the waiting triangles in the order they were added. It has to run before the clip
    // changes and before anything is drawn without the batch.
    void Flush() {
        if (vertices.empty()) return;
        ClearIfPending();
        SDL_SetRenderDrawBlendMode(renderer, vertexBlend);
        SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
        vertices.clear();
    }

    void DrawCamera(const CameraView& camera, float width, float height) {
        // The viewport is given in fractions of the screen: an x of 0.5 on a screen 1080 wide
        // starts at 540.
        const Rect viewport{camera.viewport.x * width, camera.viewport.y * height, camera.viewport.width * width,
                            camera.viewport.height * height};
        const SDL_Rect clip = TargetRect(viewport);
        if (clip.w <= 0 || clip.h <= 0) return;
        // Nothing is waiting at this point, since the camera before and the last frame both ended
        // with a Flush.
        SetRendererClip(&clip);
        SDL_Color clear = ToSdl(camera.clear);
        // Forced opaque, so that the fill of a camera that covers the whole target can take the
        // place of the black clear.
        clear.a = 255;
        FillTarget({static_cast<float>(clip.x), static_cast<float>(clip.y), static_cast<float>(clip.w),
                    static_cast<float>(clip.h)},
                   clear, SDL_BLENDMODE_NONE);
        polygons.clear();
        BuildCameraPolygons(camera, width, height, polygons);
        for (const ScreenPolygon& p : polygons) AddFan(p.points, p.color);
        // Triangles get the clip in force when they are sent, so they go out before the next
        // camera or the canvases change it.
        Flush();
    }

    // The clip rect in target pixels for the items that follow (the virtual screen without one).
    void SetClip(const std::optional<Rect>& clip) {
        // Exact comparison of floats is enough here: a tiny difference just costs one more flush.
        const bool same = clip.has_value() == currentClip.has_value() &&
                          (!clip || (clip->x == currentClip->x && clip->y == currentClip->y &&
                                     clip->width == currentClip->width && clip->height == currentClip->height));
        if (same) return;
        // The waiting triangles were added under the old clip and must be drawn with it.
        Flush();
        currentClip = clip;
        const SDL_Rect area = ClipArea(clip);
        // An empty clip rect would mean no clipping to SDL: nothing shows instead.
        clipEmpty = area.w <= 0 || area.h <= 0;
        // With an empty area the renderer keeps its old clip, and DrawCanvasItem skips the item by
        // clipEmpty.
        if (!clipEmpty) SetRendererClip(&area);
    }

    // Where an item with this clip can show, in target pixels.
    SDL_Rect ClipArea(const std::optional<Rect>& clip) const {
        SDL_Rect area = TargetRect({0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())});
        if (clip) {
            const SDL_Rect inner = TargetRect(*clip);
            SDL_Rect both{};
            // Without overlap the result has size 0, which SetClip and OpaqueArea both take as
            // nothing to show.
            if (!SDL_IntersectRect(&area, &inner, &both)) both = {area.x, area.y, 0, 0};
            area = both;
        }
        return area;
    }

    // A canvas item drawn as one opaque rect fill, and the pixels it covers
    // (its own edge is drawn over it, also opaque).
    std::optional<SDL_Rect> OpaqueArea(const UiDrawItem& item) const {
        // The answer must not claim a pixel the item leaves unpainted, because LeaveOutCovered
        // cuts earlier fills there and a hole would remain. So texts, translucent colours and
        // shapes other than a plain rect give nothing.
        if (item.kind == UiDrawKind::Text || ToSdl(item.color).a != 255) return std::nullopt;
        const std::optional<Rect> r = PlainRect(item);
        if (!r || r->width <= 0.0f || r->height <= 0.0f) return std::nullopt;
        const SDL_Rect area = ClipArea(item.clip);
        // Takes the same way to whole pixels as FillRect and FillTarget do, so the claimed area
        // and the later fill agree exactly.
        const SDL_Rect pixels = PixelRect(TargetFRect(*r));
        SDL_Rect both{};
        if (area.w <= 0 || area.h <= 0 || !SDL_IntersectRect(&pixels, &area, &both)) return std::nullopt;
        return both;
    }

    // The rect an item's fill leaves, when that is a straight rect.
    static std::optional<Rect> PlainRect(const UiDrawItem& item) {
        const std::vector<Vector2> shape = FilledShape(item);
        // FilledShape's boxes have four points, while its pies have at least 38 (a centre and 37
        // steps), so the count tells them apart. Points 0 and 2 are the bottom left and top right
        // corners.
        if (shape.size() == 4 && item.fillMethod != UiFillMethod::Radial90 && shape[0].x == shape[3].x) {
            return Rect::MinMaxRect(shape[0].x, shape[0].y, shape[2].x, shape[2].y);
        }
        return std::nullopt;
    }

    // Keeps the fractions, unlike TargetRect: a window's renderer gets them as they are, and
    // offscreen PixelRect cuts them off.
    SDL_FRect TargetFRect(const Rect& r) const {
        const Vector2 topLeft = box.VirtualToWindow({r.x, r.y + r.height});
        return {topLeft.x, topLeft.y, r.width * box.scale, r.height * box.scale};
    }

    // Whole pixels, cut as the software renderer cuts a fill's rect.
    static SDL_Rect PixelRect(const SDL_FRect& to) {
        // The casts drop the fraction and the size is at least 1, so a thin rect does not vanish:
        // x 10.7 and width 3.9 become 10 and 3, and a width of 0.4 becomes 1.
        return {static_cast<int>(to.x), static_cast<int>(to.y), std::max(static_cast<int>(to.w), 1),
                std::max(static_cast<int>(to.h), 1)};
    }

    // The opaque rect fills of the canvases, in draw order: a fill under a
    // later one leaves out what that one paints over anyway.
    void FindCover(const RenderSnapshot& snapshot, const std::vector<size_t>& order) {
        cover.clear();
        // Counts every item, also those that cover nothing, in the same canvas order as Draw's own
        // counter. LeaveOutCovered compares the two numbers, so they must stay in step.
        size_t index = 0;
        for (size_t canvas : order) {
            for (const UiDrawItem& item : snapshot.canvases[canvas].items) {
                if (const std::optional<SDL_Rect> area = OpaqueArea(item)) cover.push_back({index, *area});
                ++index;
            }
        }
    }

    void DrawCanvasItem(const UiDrawItem& item, size_t index) {
        // Set before any fill. The item's edge is filled under the same number, so the item's own
        // fill, not being later, does not cut it away.
        drawingItem = index;
        SetClip(item.clip);
        if (clipEmpty) return;
        if (item.kind == UiDrawKind::Text) {
            // Text is copied by the renderer without the batch, so waiting triangles have to go
            // first to stay under it.
            Flush();
            DrawText(item);
            return;
        }
        // A sprite has no art yet: it draws as its coloured rect, cut by its
        // fill. Every rect gets a darker edge, so a button reads apart from a
        // panel of its own colour.
        const std::vector<Vector2> shape = FilledShape(item);
        if (const std::optional<Rect> plain = PlainRect(item)) {
            FillRect(*plain, item.color);
        } else if (!shape.empty()) {
            AddFan(shape, item.color);
            // The edge below does not go through the batch; without this flush the shape would be
            // drawn after it and hide it.
            Flush();
        }
        // The edge follows the whole rect, whatever the fill: a bar filled to 30 percent still
        // shows its full frame.
        AddEdge(item.rect, Shaded(item.color, 0.6f));
    }

    // Straight rects go through the renderer's rect fill, far quicker in
    // software than triangles.
    void FillRect(const Rect& r, Color color) {
        const SDL_Color c = ToSdl(color);
        if (c.a == 0 || r.width <= 0.0f || r.height <= 0.0f) return;
        FillTarget(TargetFRect(r), c, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }

    // The renderer's clip rect (null: the whole target), kept for the fills
    // that go straight into the offscreen surface.
    void SetRendererClip(const SDL_Rect* clip) {
        SDL_RenderSetClipRect(renderer, clip);
        int w = 0;
        int h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        // Null becomes a rect over the whole target, so the fills can intersect with clipArea
        // without a special case.
        clipArea = clip ? *clip : SDL_Rect{0, 0, w, h};
    }

    bool CoversTarget(const SDL_Rect& r) const {
        int w = 0;
        int h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        const SDL_Rect target{0, 0, w, h};
        SDL_Rect inside{};
        // Only what the clip lets through counts: a full-size rect under a clip over half the
        // target does not cover it.
        return SDL_IntersectRect(&r, &clipArea, &inside) && SDL_RectEquals(&inside, &target);
    }

    void ClearIfPending() {
        if (!clearPending) return;
        clearPending = false;
        int w = 0;
        int h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        if (surface) {
            SDL_RenderFlush(renderer);
            // The clear has to reach the bars too, so the surface's clip is lifted; each direct
            // fill sets its own again. SDL_RenderClear below ignores the renderer's clip by
            // itself.
            SDL_SetClipRect(surface, nullptr);
            if (FillSurfaceRect(surface, {0, 0, w, h}, SDL_Color{0, 0, 0, 255}, SDL_BLENDMODE_NONE)) return;
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }

    // Offscreen, a fill goes straight into the surface (the same pixels as
    // the renderer's, far quicker for a blended one), cut to whole pixels as
    // the software renderer cuts it, less what later opaque fills paint
    // over. A window's renderer draws the rect as it always has.
    void FillTarget(const SDL_FRect& to, SDL_Color c, SDL_BlendMode mode) {
        if (!surface) {
            ClearIfPending();
            SDL_SetRenderDrawBlendMode(renderer, mode);
            SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(renderer, &to);
            return;
        }
        const SDL_Rect pixels = PixelRect(to);
        if (clearPending && mode == SDL_BLENDMODE_NONE && c.a == 255 && CoversTarget(pixels)) {
            // Parts that LeaveOutCovered cuts from this fill keep old pixels for a moment, until
            // the later opaque fill that covers them is drawn.
            clearPending = false;
        }
        ClearIfPending();
        SDL_Rect shown{};
        if (!SDL_IntersectRect(&pixels, &clipArea, &shown)) return;
        pieces.assign(1, shown);
        // Unset while the cameras draw: cover then still describes the last frame's canvases, so a
        // camera's fill must go in whole.
        if (drawingItem) LeaveOutCovered(*drawingItem);
        // Texts of earlier items may still wait in SDL's queue, and they belong under this fill.
        SDL_RenderFlush(renderer);
        SDL_SetClipRect(surface, &clipArea);
        for (const SDL_Rect& piece : pieces) FillSurfaceRect(surface, piece, c, mode);
    }

    // Cuts from `pieces` what opaque fills after item `index` paint over.
    // Past a few dozen pieces the rest is drawn twice, as it was.
    void LeaveOutCovered(size_t index) {
        constexpr size_t kMostPieces = 32;
        for (const auto& [later, area] : cover) {
            // Earlier fills lie beneath this one and the item's own area is the fill itself, so
            // only later items can make a part needless.
            if (later <= index) continue;
            // The limit is tested before a cut, and a cut turns one piece into at most four, so
            // the list can end with up to 34 pieces (31 - 1 + 4).
            for (size_t i = 0; i < pieces.size() && pieces.size() < kMostPieces;) {
                // A copy, because the erase and the inserts below move the vector's elements.
                const SDL_Rect a = pieces[i];
                SDL_Rect both{};
                if (!SDL_IntersectRect(&a, &area, &both)) {
                    ++i;
                    continue;
                }
                // What is left of `a`: bands above and below the overlap, and its sides.
                pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i));
                const int right = a.x + a.w;
                const int bottom = a.y + a.h;
                auto keep = [&](int x, int y, int w, int h) {
                    // Each kept part moves i on, so the loop continues behind the new parts. They
                    // lie outside this area and need no second test against it.
                    if (w > 0 && h > 0) pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(i++), {x, y, w, h});
                };
                // A piece of 100x100 at 0,0 with an overlap of 40x50 at 20,30 leaves 100x30 above,
                // 100x20 below, 20x50 on the left and 40x50 on the right: 8000 pixels, which is
                // 10000 less the 2000 covered. The parts do not overlap, so a translucent fill
                // blends each pixel once.
                keep(a.x, a.y, a.w, both.y - a.y);
                keep(a.x, both.y + both.h, a.w, bottom - both.y - both.h);
                keep(a.x, both.y, both.x - a.x, both.h);
                keep(both.x + both.w, both.y, right - both.x - both.w, both.h);
            }
            if (pieces.empty()) return;
        }
    }

    static Color Shaded(Color c, float factor) { return {c.r * factor, c.g * factor, c.b * factor, c.a}; }

    void AddEdge(const Rect& r, Color color) {
        // At most a quarter of the shorter side, so opposite edges never meet: a 100x8 rect gets
        // edges of 2 instead of 4.
        const float w = std::min({kEdgeWidth, r.width * 0.25f, r.height * 0.25f});
        if (w <= 0.0f) return;
        const float right = r.x + r.width;
        const float top = r.y + r.height;
        FillRect({r.x, r.y, r.width, w}, color);
        FillRect({r.x, top - w, r.width, w}, color);
        // The sides run between the bottom and top bands; if they met in the corners, a
        // translucent edge would be blended twice there.
        FillRect({r.x, r.y + w, w, r.height - 2 * w}, color);
        FillRect({right - w, r.y + w, w, r.height - 2 * w}, color);
    }

    // Goes from a point in the rect along the angle to the nearest side in that direction. The
    // direction has length 1, so t is a distance: from the middle of a 100x60 rect, angle 0 gives
    // 50 and straight up gives 30. Parts of the direction below 1e-6 are left out to avoid
    // dividing by almost zero.
    static Vector2 RayToEdge(const Rect& r, Vector2 from, float angle) {
        const float dx = std::cos(angle);
        const float dy = std::sin(angle);
        float t = 1e9f;
        if (dx > 1e-6f) t = std::min(t, (r.x + r.width - from.x) / dx);
        if (dx < -1e-6f) t = std::min(t, (r.x - from.x) / dx);
        if (dy > 1e-6f) t = std::min(t, (r.y + r.height - from.y) / dy);
        if (dy < -1e-6f) t = std::min(t, (r.y - from.y) / dy);
        // A start on the rect's side, with the ray pointing outwards, stays where it is instead of
        // moving backwards through rounding.
        t = std::max(t, 0.0f);
        return {from.x + dx * t, from.y + dy * t};
    }

    // Gives the outline of the part of the rect that the fill leaves, in virtual pixels: no points
    // for nothing, four corners for a full or straight fill, and otherwise a pie that begins with
    // its centre, as AddFan needs it.
    static std::vector<Vector2> FilledShape(const UiDrawItem& item) {
        const Rect& r = item.rect;
        const float fill = std::clamp(item.fill, 0.0f, 1.0f);
        if (fill <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return {};
        auto box = [](float x0, float y0, float x1, float y1) {
            return std::vector<Vector2>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        };
        const float right = r.x + r.width;
        const float top = r.y + r.height;
        if (fill >= 1.0f) return box(r.x, r.y, right, top);
        switch (item.fillMethod) {
            case UiFillMethod::Horizontal:
                // Origin 1 fills from the right, any other from the left: a width of 200 filled to
                // 0.25 covers 150 to 200 or 0 to 50 from the rect's left.
                return item.fillOrigin == 1 ? box(right - r.width * fill, r.y, right, top)
                                            : box(r.x, r.y, r.x + r.width * fill, top);
            case UiFillMethod::Vertical:
                return item.fillOrigin == 1 ? box(r.x, top - r.height * fill, right, top)
                                            : box(r.x, r.y, right, r.y + r.height * fill);
            default: break;
        }
        // Radial: a pie about a centre; `from` is where a clockwise sweep starts.
        const int origin = ((item.fillOrigin % 4) + 4) % 4;
        Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        float span = 2.0f * kPi;
        float from = 0.0f;
        if (item.fillMethod == UiFillMethod::Radial90) {
            const Vector2 corners[] = {{r.x, r.y}, {r.x, top}, {right, top}, {right, r.y}};
            // The angle at which a clockwise quarter turn about each corner enters the rect. At
            // the bottom left corner it starts straight up, at 90 degrees, and ends to the right,
            // at 0.
            const float starts[] = {0.5f * kPi, 0.0f, 1.5f * kPi, kPi};
            centre = corners[origin];
            span = 0.5f * kPi;
            from = starts[origin];
        } else if (item.fillMethod == UiFillMethod::Radial180) {
            const Vector2 edges[] = {{centre.x, r.y}, {r.x, centre.y}, {centre.x, top}, {right, centre.y}};
            // The same for half turns about the middle of a side: from the bottom one the sweep
            // starts at the left, 180 degrees, and goes over the top to 0.
            const float starts[] = {kPi, 0.5f * kPi, 2.0f * kPi, 1.5f * kPi};
            centre = edges[origin];
            span = kPi;
            from = starts[origin];
        } else {
            // A full turn has the rect's middle as its centre, and the origin only picks the first
            // direction: down, right, up or left.
            const float starts[] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};
            from = starts[origin];
        }
        // Counter-clockwise starts at the other end of the span.
        const float direction = item.fillClockwise ? -1.0f : 1.0f;
        float start = from;
        // At the bottom left corner a counter-clockwise quarter runs from 0 up to 90 degrees, so
        // its start is 90 - 90 = 0. A full turn has no other end and keeps its start.
        if (!item.fillClockwise && item.fillMethod != UiFillMethod::Radial360) start = from - span;
        const float sweep = span * fill;
        std::vector<float> steps;
        constexpr int kSteps = 36;
        // Both ends are included, which makes 37 offsets; even a nearly full circle is cut into
        // slices of at most 10 degrees.
        for (int i = 0; i <= kSteps; ++i) steps.push_back(sweep * static_cast<float>(i) / kSteps);
        // The rect's corners, so the pie's edge follows the rect exactly.
        for (Vector2 corner : {Vector2{r.x, r.y}, Vector2{r.x, top}, Vector2{right, top}, Vector2{right, r.y}}) {
            const Vector2 d = corner - centre;
            // For a quarter turn the centre is itself a corner, and a zero vector has no direction
            // to add.
            if (d.SqrMagnitude() < 1e-6f) continue;
            // How far into the sweep the corner lies. Clockwise from 90 degrees, a corner at 45 is
            // (45 - 90) * -1 = 45 degrees in.
            float offset = (std::atan2(d.y, d.x) - start) * direction;
            // fmod keeps the sign, so a full turn is added and taken off again: -30 degrees
            // becomes 330, which lies beyond a short sweep and is left out.
            offset = std::fmod(std::fmod(offset, 2.0f * kPi) + 2.0f * kPi, 2.0f * kPi);
            if (offset < sweep) steps.push_back(offset);
        }
        // The corners were added at the end, but the fan needs its points in the order of the
        // sweep.
        std::sort(steps.begin(), steps.end());
        std::vector<Vector2> points{centre};
        for (float s : steps) points.push_back(RayToEdge(r, centre, start + direction * s));
        return points;
    }

    // Finds the text in the cache or builds its textures. The result belongs to the cache and
    // holds until the entry is forgotten, which a later LayOut can do, so it should be used at
    // once. Null means that the font cannot be opened.
    const DrawnText* LayOut(const UiDrawItem& item, int pixelSize, float maxWidth) {
        const SDL_Color c = ToSdl(item.color);
        TextKey key{item.text,
                    pixelSize,
                    static_cast<int>(maxWidth),
                    item.wrap,
                    item.richText,
                    static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 |
                        static_cast<uint32_t>(c.b) << 8 | c.a};
        if (auto it = texts.find(key); it != texts.end()) {
            it->second.lastUsed = frame;
            return &it->second;
        }
        ++textsLaidOut;
        TextStyle base;
        base.color = item.color;
        base.size = pixelSize;
        // Ratio of the drawn size to the item's own: 30 pixels for a font size of 20 give 1.5. The
        // test keeps a size of 0 from being divided by.
        const float sizeScale =
            item.fontSize > 0 ? static_cast<float>(pixelSize) / static_cast<float>(item.fontSize) : 1.0f;
        const MeasureText measure = [this](std::string_view text, const TextStyle& style) -> float {
            TTF_Font* font = Font(style);
            if (!font || text.empty()) return 0.0f;
            int w = 0;
            int h = 0;
            // SDL_ttf needs a zero at the end, which a string_view does not promise, hence the
            // copy. Measuring uses the same fonts as the drawing below, so the widths match.
            TTF_SizeUTF8(font, std::string(text).c_str(), &w, &h);
            return static_cast<float>(w);
        };
        const std::vector<TextLine> lines =
            LayoutText(item.text, item.richText, base, item.wrap, maxWidth, sizeScale, measure);
        // Measuring may have been the first to find the font missing; nothing is cached then.
        if (fontFailed) return nullptr;
        DrawnText drawn;
        drawn.lastUsed = frame;
        for (const TextLine& line : lines) {
            DrawnLine out;
            // A little more than the letters' height: lines read apart without the font's wide gap.
            out.height = static_cast<int>(std::lround(static_cast<float>(line.height) * 1.2f));
            // DrawText takes each run's ascent off this. A line height of 40 gives a step of 48
            // and a baseline at 39.
            out.baseline = static_cast<int>(std::lround(static_cast<float>(line.height) * 0.98f));
            int x = 0;
            for (const TextRun& run : line.runs) {
                TTF_Font* font = Font(run.style);
                // A skipped run does not move x on, so the next one takes its place.
                if (!font || run.text.empty()) continue;
                SDL_Color colour = ToSdl(run.style.color);
                const Uint8 alpha = colour.a;
                // The letters are rendered opaque and their alpha is put on the texture instead,
                // so letters and outline can fade by different amounts.
                colour.a = 255;
                SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, run.text.c_str(), colour);
                if (!glyphs) continue;
                DrawnRun drawnRun;
                drawnRun.texture = SDL_CreateTextureFromSurface(renderer, glyphs);
                drawnRun.width = glyphs->w;
                drawnRun.height = glyphs->h;
                SDL_FreeSurface(glyphs);
                if (!drawnRun.texture) continue;
                SDL_SetTextureBlendMode(drawnRun.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureAlphaMod(drawnRun.texture, alpha);
                // A thin dark edge keeps light letters readable on a light panel.
                drawnRun.outlineWidth = std::max(1, run.style.size / 18);
                // A size of 36 gives an outline of 2 pixels, and anything smaller gives 1. If the
                // outline cannot be made, the letters are drawn without it.
                if (TTF_Font* edge = Font(run.style, drawnRun.outlineWidth)) {
                    if (SDL_Surface* rim = TTF_RenderUTF8_Blended(edge, run.text.c_str(), SDL_Color{0, 0, 0, 255})) {
                        drawnRun.outline = SDL_CreateTextureFromSurface(renderer, rim);
                        SDL_FreeSurface(rim);
                    }
                    if (drawnRun.outline) {
                        SDL_SetTextureBlendMode(drawnRun.outline, SDL_BLENDMODE_BLEND);
                        // Three quarters of the letters' alpha: 200 gives 150. The product is an
                        // int, so it does not overflow before the division.
                        SDL_SetTextureAlphaMod(drawnRun.outline, static_cast<Uint8>(alpha * 3 / 4));
                    }
                }
                drawnRun.x = x;
                drawnRun.ascent = TTF_FontAscent(font);
                // Moves on by the width from the layout, not the texture's, so the runs stand
                // where the line was measured.
                x += static_cast<int>(std::lround(run.width));
                out.runs.push_back(drawnRun);
            }
            out.width = x;
            drawn.height += out.height;
            drawn.lines.push_back(std::move(out));
        }
        while (!texts.empty() && texts.size() >= std::max<size_t>(settings.mostCachedTexts, 1)) ForgetLeastRecentText();
        // Room was made before the insert, so the new entry cannot be the one forgotten; a limit
        // of 0 counts as 1, because the caller needs this entry. Pointers into an unordered_map
        // survive its growth.
        return &texts.emplace(std::move(key), std::move(drawn)).first->second;
    }

    void DrawText(const UiDrawItem& item) {
        if (item.text.empty() || item.fontSize <= 0 || fontFailed || item.color.a <= 0.0f) return;
        // The font is opened at its size on the target instead of being scaled afterwards: size 20
        // at scale 1.5 asks for 30 pixels.
        const int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(item.fontSize) * box.scale)));
        const SDL_Rect area = TargetRect(item.rect);
        const DrawnText* text = LayOut(item, pixelSize, static_cast<float>(area.w));
        if (!text) return;
        // The alignment counts row by row through a 3x3 grid: 5 is row 1, column 2, so middle
        // right.
        const int row = std::clamp(item.alignment, 0, 8) / 3;  // upper, middle, lower
        const int column = std::clamp(item.alignment, 0, 8) % 3;
        int y = area.y;
        // A text taller than its rect sticks out equally at both ends: 140 in a height of 100
        // starts 20 above the rect.
        if (row == 1) y = area.y + (area.h - text->height) / 2;
        if (row == 2) y = area.y + area.h - text->height;
        for (const DrawnLine& line : text->lines) {
            int x = area.x;
            if (column == 1) x = area.x + (area.w - line.width) / 2;
            if (column == 2) x = area.x + area.w - line.width;
            for (const DrawnRun& run : line.runs) {
                const SDL_Rect to{x + run.x, y + line.baseline - run.ascent, run.width, run.height};
                // A text can be the first thing drawn in the frame, and the clear must not come
                // after it.
                ClearIfPending();
                if (run.outline) {
                    int w = 0;
                    int h = 0;
                    // The outline's texture is larger than that of the letters, so its own size is
                    // asked for.
                    SDL_QueryTexture(run.outline, nullptr, nullptr, &w, &h);
                    const SDL_Rect rim{to.x - run.outlineWidth, to.y - run.outlineWidth, w, h};
                    SDL_RenderCopy(renderer, run.outline, nullptr, &rim);
                }
                SDL_RenderCopy(renderer, run.texture, nullptr, &to);
            }
            y += line.height;
        }
    }

    // Searches the whole cache, which is acceptable because it runs only when a new text meets a
    // full cache.
    void ForgetLeastRecentText() {
        auto oldest = texts.begin();
        for (auto it = texts.begin(); it != texts.end(); ++it) {
            if (it->second.lastUsed < oldest->second.lastUsed) oldest = it;
        }
        if (oldest == texts.end()) return;
        DropText(oldest->second);
        texts.erase(oldest);
    }

    void ForgetOldTexts() {
        // Looks only at every 60th frame, so an unused text goes between 121 and 180 frames after
        // its last use.
        if (frame % 60 != 0) return;
        for (auto it = texts.begin(); it != texts.end();) {
            if (frame - it->second.lastUsed > kTextKeepFrames) {
                DropText(it->second);
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Draws one frame, from back to front. The box is fitted first because every conversion to
    // pixels depends on it, and the target's size is read anew each time since a window can be
    // resized.
    void Draw(const RenderSnapshot& snapshot) {
        ++frame;
        int targetWidth = 0;
        int targetHeight = 0;
        SDL_GetRendererOutputSize(renderer, &targetWidth, &targetHeight);
        const float width = static_cast<float>(Screen::Width());
        const float height = static_cast<float>(Screen::Height());
        box = Letterbox::Fit(targetWidth, targetHeight, Screen::Width(), Screen::Height());

        // The bars, and the screen where no camera draws, are black.
        SetRendererClip(nullptr);
        clearPending = true;
        for (const CameraView& camera : snapshot.cameras) {
            if (camera.targetTexture == -1) DrawCamera(camera, width, height);
        }
        const SDL_Rect screen = TargetRect({0, 0, width, height});
        // From here on nothing reaches the bars. An empty currentClip stands for just this clip,
        // so an item without a clip of its own changes nothing in SetClip.
        SetRendererClip(&screen);
        currentClip.reset();
        clipEmpty = false;
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        std::vector<size_t> order(snapshot.canvases.size());
        std::iota(order.begin(), order.end(), size_t{0});
        // Stable, so canvases with the same sort order keep the snapshot's order and the later one
        // lies on top.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return snapshot.canvases[a].sortOrder < snapshot.canvases[b].sortOrder;
        });
        // Needs the fitted box and the final order, and has to be done before the first item is
        // drawn.
        FindCover(snapshot, order);
        size_t drawn = 0;
        for (size_t index : order) {
            // The counter also moves on for items that draw nothing, to match the numbers in
            // cover.
            for (const UiDrawItem& item : snapshot.canvases[index].items) DrawCanvasItem(item, drawn++);
        }
        // Otherwise the next frame's camera fills would be cut by this frame's cover.
        drawingItem.reset();
        Flush();
        // A snapshot that draws nothing still has to leave a black target, not the last frame.
        ClearIfPending();
        SetRendererClip(nullptr);
        ForgetOldTexts();
    }
};

SdlRenderBackend::SdlRenderBackend(std::unique_ptr<State> state) : m_state(std::move(state)) {}
SdlRenderBackend::~SdlRenderBackend() = default;

namespace {

// Without SDL_ttf the back end goes on drawing everything but text, which is why both callers
// ignore the result. ttfStarted makes sure TTF_Quit is called only after a successful start.
bool StartText(SdlRenderBackend::State& state) {
    if (TTF_Init() != 0) {
        Log::Error(std::string("render: SDL_ttf cannot start (") + TTF_GetError() + "); texts are not drawn");
        state.fontFailed = true;
        return false;
    }
    state.ttfStarted = true;
    return true;
}

}  // namespace

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::Offscreen(int width, int height, RenderSettings settings) {
    if (width <= 0 || height <= 0) {
        Log::Error("render: an offscreen target needs a positive size, not " + std::to_string(width) + "x" +
                   std::to_string(height));
        return nullptr;
    }
    auto state = std::make_unique<State>();
    state->settings = std::move(settings);
    // The format is the one AddFan tests for before it writes triangles straight into the surface.
    // If a step below fails, the State's destructor frees what was made so far.
    state->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (state->surface) state->renderer = SDL_CreateSoftwareRenderer(state->surface);
    if (!state->renderer) {
        Log::Error(std::string("render: no offscreen renderer (") + SDL_GetError() + ")");
        return nullptr;
    }
    StartText(*state);
    return std::unique_ptr<SdlRenderBackend>(new SdlRenderBackend(std::move(state)));
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::ForWindow(std::shared_ptr<SdlContext> context,
                                                              RenderSettings settings) {
    if (!context || !context->Window()) {
        Log::Error("render: there is no window to draw into");
        return nullptr;
    }
    auto state = std::make_unique<State>();
    state->settings = std::move(settings);
    state->renderer = SDL_CreateRenderer(context->Window(), -1, 0);
    // When no renderer of SDL's own choice can be made for the window, the software one is tried
    // before giving up.
    if (!state->renderer) state->renderer = SDL_CreateRenderer(context->Window(), -1, SDL_RENDERER_SOFTWARE);
    if (!state->renderer) {
        Log::Error(std::string("render: the window has no renderer (") + SDL_GetError() + ")");
        return nullptr;
    }
    state->context = std::move(context);
    StartText(*state);
    return std::unique_ptr<SdlRenderBackend>(new SdlRenderBackend(std::move(state)));
}

void SdlRenderBackend::Submit(const RenderSnapshot& snapshot) { m_state->Draw(snapshot); }

void SdlRenderBackend::Present() {
    // Offscreen there is no context and nothing to show; the picture is fetched with ReadFrame.
    if (m_state->context) SDL_RenderPresent(m_state->renderer);
}

bool SdlRenderBackend::ReadPixels(int renderTextureId, int& width, int& height, std::vector<uint8_t>& rgba) {
    auto it = m_state->renderTextures.find(renderTextureId);
    if (it == m_state->renderTextures.end()) {
        width = 0;
        height = 0;
        rgba.clear();
        return false;
    }
    width = it->second.first;
    height = it->second.second;
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    return true;
}

void SdlRenderBackend::DeclareRenderTexture(int id, int width, int height) {
    m_state->renderTextures[id] = {width, height};
}

FrameImage SdlRenderBackend::ReadFrame() {
    FrameImage image;
    SDL_GetRendererOutputSize(m_state->renderer, &image.width, &image.height);
    image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    // RGBA32 means the bytes r, g, b, a in memory on any machine, in rows of width * 4 without
    // padding. For a window this belongs between Submit and Present, since SDL does not keep the
    // back buffer's contents after presenting.
    if (image.rgba.empty() || SDL_RenderReadPixels(m_state->renderer, nullptr, SDL_PIXELFORMAT_RGBA32,
                                                   image.rgba.data(), image.width * 4) != 0) {
        Log::Error(std::string("render: the frame cannot be read back (") + SDL_GetError() + ")");
        return {};
    }
    return image;
}

int SdlRenderBackend::Width() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(m_state->renderer, &w, &h);
    return w;
}

int SdlRenderBackend::Height() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(m_state->renderer, &w, &h);
    return h;
}

// Fonts are opened when the first text is laid out, so a wrong font path shows here only after
// that; a failed SDL_ttf start shows at once.
bool SdlRenderBackend::HasFont() const { return !m_state->fontFailed; }

SdlRenderBackend::TextCacheStats SdlRenderBackend::TextCache() const {
    // The second number stands still while the same texts are drawn from the cache, and rises with
    // each new layout.
    return {m_state->texts.size(), m_state->textsLaidOut};
}

}  // namespace engine::sdl
