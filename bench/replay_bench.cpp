// Replay of one full display list (2499 records: sprites of several slots
// with rotation, scale, colour and alpha, rectangles and ellipses) through
// the game's own render pass on the desktop backend, and through SDL2's 2D
// renderer with batching on, in the same process, from the same picture
// files. Each frame is the whole pass: clear, the clear-colour rectangle, the
// list, present, then glFinish so that all the work is counted. The two take
// turns in rounds; the medians are reported. An empty list is timed too, so
// that the cost of the list alone can be told from clearing and presenting.
//
//   bench_replay [FRAMES_PER_ROUND=3] [ROUNDS=31] [--dump DIR] [--only ours|sdl]
//
// --dump writes one frame of each as DIR/replay-{ours,sdl}.ppm; --only times
// one side alone (for a profiler).
//
// Prints "RESULT name value" lines for tools/bench.sh.
#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/myapp.h"
#include "framework/files/assets.h"
#include "framework/desktop/desktop_platform.h"
#include "framework/gl/geometry.h"

namespace {

double Mono() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// CPU seconds of the whole process, the renderer's worker threads included.
double Cpu() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

constexpr int kWidth = 640, kHeight = 480;
constexpr int kRecords = 2499;

// The picture files of the slots the list draws, at resolution level 1.
struct Slot {
    int slot;
    const char* file;
    int frameW, frameH, frames;
};
constexpr Slot kSlots[] = {
    {ImgDeck, "Deck_01.png", 48, 64, 25},          {ImgParts, "parts.png", 8, 8, 16},
    {ImgFont, "fonts/editundo.png", 16, 16, 128},  {ImgIcons, "common/icons.png", 32, 32, 16},
    {ImgHeart, "heart.png", 32, 32, 1},            {ImgButtons, "common/Buttons.png", 64, 64, 16},
};
constexpr int kSlotCount = static_cast<int>(sizeof kSlots / sizeof kSlots[0]);

// A small fixed generator: the same list on every run.
struct Lcg {
    std::uint32_t s = 20240613u;
    float Next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 16777216.0f;
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// The list in the game's own record format. Records come in runs of one
// kind, as screens draw them (a line of text, a row of cards, a burst of
// sparks), with each record's own position, rotation, scale and colour.
std::vector<float> MakeList() {
    std::vector<float> list(static_cast<std::size_t>(kRecordFloats) * kRecords, 0.0f);
    Lcg rnd;
    int made = 0;
    while (made < kRecords) {
        float pick = rnd.Next();
        // Sprites of the six slots, rectangles, ellipses.
        int kind = pick < 0.25f   ? 0
                   : pick < 0.50f ? 2
                   : pick < 0.70f ? 1
                   : pick < 0.78f ? 3
                   : pick < 0.83f ? 4
                   : pick < 0.88f ? 5
                   : pick < 0.94f ? 6
                                  : 7;
        int run = 1 + static_cast<int>(rnd.Next() * 12.0f);
        for (int i = 0; i < run && made < kRecords; ++i, ++made) {
            float* r = &list[static_cast<std::size_t>(made) * kRecordFloats];
            r[1] = rnd.Range(0, kWidth);
            r[2] = rnd.Range(0, kHeight);
            r[7] = rnd.Range(0.3f, 1.0f);
            r[10] = rnd.Range(100, 255);
            r[11] = rnd.Range(100, 255);
            r[12] = rnd.Range(100, 255);
            if (kind < kSlotCount) {
                const Slot& s = kSlots[kind];
                r[0] = static_cast<float>(s.slot);
                r[3] = rnd.Next() < 0.5f ? 0.0f : rnd.Range(-180, 180);
                // Mostly at their own size, as the game draws them.
                r[4] = rnd.Next() < 0.6f ? 1.0f : rnd.Range(0.5f, 1.5f);
                r[5] = rnd.Next() < 0.7f ? r[4] : rnd.Range(0.5f, 1.5f);
                r[6] = std::floor(rnd.Range(0, static_cast<float>(s.frames) - 0.01f));
            } else if (kind == 6) {
                r[0] = kRectKind;
                r[4] = rnd.Range(4, 64);
                r[5] = rnd.Range(4, 64);
            } else {
                r[0] = kOvalKind;
                r[4] = rnd.Range(2, 24);
                r[5] = rnd.Range(2, 24);
            }
        }
    }
    return list;
}

// ---- SDL2 ----

struct SdlImage {
    SDL_Texture* texture = nullptr;
    int frameW = 0, frameH = 0;
    std::vector<FrameRect> frames;
};

struct SdlSide {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_GLContext context = nullptr;
    SdlImage images[100];
    std::vector<SDL_Vertex> fan;
    std::vector<int> fanIndex;

    bool Open() {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
            return false;
        }
        // Beside ours, not over it: a covered window is cheaper to present.
        window = SDL_CreateWindow("Velkin Replay SDL", kWidth, 0, kWidth, kHeight,
                                  SDL_WINDOW_OPENGL);
        if (!window) return false;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer) {
            std::fprintf(stderr, "SDL renderer: %s\n", SDL_GetError());
            return false;
        }
        context = SDL_GL_GetCurrentContext();
        SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer, &info);
        std::printf("SDL renderer: %s (SDL %d.%d.%d)\n", info.name, SDL_MAJOR_VERSION,
                    SDL_MINOR_VERSION, SDL_PATCHLEVEL);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        fan.reserve(1024);
        fanIndex.reserve(3 * 1024);
        return true;
    }
    void Close() {
        for (auto& img : images)
            if (img.texture) SDL_DestroyTexture(img.texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // SDL only switches contexts when it thinks another one is current; the
    // other side's switch went past it, so let go first.
    void MakeCurrent() {
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_MakeCurrent(window, context);
    }
    bool Load(const Slot& s, const std::string& dataRoot) {
        DecodedImage pixels;
        if (!DecodeImageFile(dataRoot + s.file, pixels)) return false;
        SdlImage& img = images[s.slot];
        if (!CutFrames(pixels.width, pixels.height, s.frameW, s.frameH, s.frames, img.frames))
            return false;
        img.frameW = s.frameW;
        img.frameH = s.frameH;
        img.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                        SDL_TEXTUREACCESS_STATIC, pixels.width, pixels.height);
        if (!img.texture) return false;
        SDL_UpdateTexture(img.texture, nullptr, pixels.rgba.data(), pixels.width * 4);
        SDL_SetTextureBlendMode(img.texture, SDL_BLENDMODE_BLEND);
        return true;
    }
    void Ellipse(float x, float y, float rx, float ry, SDL_Color c) {
        int n = EllipseSegments(rx, ry);
        if (n == 0) return;
        fan.clear();
        fanIndex.clear();
        fan.push_back({{x, y}, c, {0, 0}});
        for (int i = 0; i < n; ++i) {
            double t = 2.0 * std::numbers::pi * i / n;
            fan.push_back({{x + rx * static_cast<float>(std::cos(t)),
                            y + ry * static_cast<float>(std::sin(t))},
                           c,
                           {0, 0}});
            fanIndex.insert(fanIndex.end(), {0, 1 + i, 1 + (i + 1) % n});
        }
        SDL_RenderGeometry(renderer, nullptr, fan.data(), static_cast<int>(fan.size()),
                           fanIndex.data(), static_cast<int>(fanIndex.size()));
    }
    // The same pass as the game's: clear, the clear-colour rectangle, then
    // every record with its alpha and colour.
    void Frame(const float* list, int records, Uint8 clearBlue) {
        SDL_SetRenderDrawColor(renderer, 0, 0, clearBlue, 255);
        SDL_RenderClear(renderer);
        SDL_FRect all{-1, -1, kWidth + 2.0f, kHeight + 2.0f};
        SDL_RenderFillRectF(renderer, &all);
        for (int i = 0; i < records; ++i) {
            const float* r = list + static_cast<std::size_t>(i) * kRecordFloats;
            auto u8 = [](float v) {
                return static_cast<Uint8>(std::clamp(v, 0.0f, 255.0f));
            };
            const Uint8 cr = u8(r[10]), cg = u8(r[11]), cb = u8(r[12]), ca = u8(r[7] * 255.0f);
            const float kind = r[0];
            if (kind == kRectKind) {
                SDL_SetRenderDrawColor(renderer, cr, cg, cb, ca);
                SDL_FRect rect{r[1], r[2], r[4], r[5]};
                SDL_RenderFillRectF(renderer, &rect);
            } else if (kind == kOvalKind) {
                Ellipse(r[1], r[2], r[4], r[5], SDL_Color{cr, cg, cb, ca});
            } else if (kind > -1) {
                SdlImage& img = images[static_cast<int>(kind)];
                const int frame = static_cast<int>(r[6]);
                if (!img.texture || frame < 0 || frame >= static_cast<int>(img.frames.size()))
                    continue;
                const FrameRect& f = img.frames[static_cast<std::size_t>(frame)];
                SDL_Rect src{f.x, f.y, img.frameW, img.frameH};
                const float w = static_cast<float>(img.frameW) * r[4];
                const float h = static_cast<float>(img.frameH) * r[5];
                SDL_FRect dst{r[1] - w * 0.5f, r[2] - h * 0.5f, w, h};
                SDL_SetTextureColorMod(img.texture, cr, cg, cb);
                SDL_SetTextureAlphaMod(img.texture, ca);
                // SDL turns clockwise; the record's angle turns counter-clockwise.
                SDL_RenderCopyExF(renderer, img.texture, &src, &dst, -r[3], nullptr,
                                  SDL_FLIP_NONE);
            }
        }
    }
};

void WritePpm(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba,
              bool bottomUp) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    for (int y = 0; y < h; ++y) {
        int row = bottomUp ? h - 1 - y : y;
        for (int x = 0; x < w; ++x) std::fwrite(&rgba[(static_cast<std::size_t>(row) * w + x) * 4], 1, 3, f);
    }
    std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    int framesPerRound = 3, rounds = 31;
    std::string dump, only;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0, n = 0; i < args.size(); ++i) {
        if (args[i] == "--dump" && i + 1 < args.size()) {
            dump = args[++i];
        } else if (args[i] == "--only" && i + 1 < args.size()) {
            only = args[++i];
        } else if (n++ == 0) {
            framesPerRound = std::max(1, std::atoi(args[i].c_str()));
        } else {
            rounds = std::max(1, std::atoi(args[i].c_str()));
        }
    }
    const std::string dataRoot = std::string(VELKIN_DATA_DIR) + "/";
    std::vector<float> list = MakeList();

    // Ours: the real desktop backend and the game's own render pass.
    DesktopPlatform platform;
    if (!platform.Open("Velkin Replay", kWidth, kHeight)) return 1;
    GLFWwindow* ours = glfwGetCurrentContext();
    glfwSetWindowPos(ours, 0, 0);
    SetPlatform(&platform);
    platform.dataRoot = dataRoot;
    auto app = std::make_unique<MyApp>();
    app->HDLevel = 1;
    app->HDScale = 1.0f;
    app->DevW = kWidth;
    app->DevH = kHeight;
    app->ClsR = app->ClsG = 0;
    app->ClsB = 80;
    app->ClsA = 1;
    for (const Slot& s : kSlots) {
        std::string name = std::string(s.file).substr(0, std::string(s.file).size() - 4);
        if (s.slot == ImgFont)
            app->LoadFont(s.slot, name, 7, 10);
        else
            app->LoadImg(s.slot, name, s.frameW, s.frameH, s.frames, 1);
        if (!app->Img[s.slot]) {
            std::fprintf(stderr, "cannot load %s\n", s.file);
            return 1;
        }
    }
    std::copy(list.begin(), list.end(), app->DrawList.begin());

    SdlSide sdl;
    if (!sdl.Open()) return 1;
    for (const Slot& s : kSlots)
        if (!sdl.Load(s, dataRoot)) {
            std::fprintf(stderr, "SDL cannot load %s\n", s.file);
            return 1;
        }

    // Each frame differs from the one before in its clear colour and in the
    // colour of its last record, as a game's frames do: ours skips a frame
    // identical to the last one, and that is not what is measured here.
    int frameNo = 0;
    auto vary = [&](int records) {
        const int odd = ++frameNo & 1;
        app->ClsB = static_cast<float>(80 + odd);
        if (records > 0) {
            const std::size_t last = static_cast<std::size_t>(records - 1) * kRecordFloats;
            list[last + 10] = app->DrawList[last + 10] = static_cast<float>(200 + odd);
        }
        return static_cast<Uint8>(80 + odd);
    };
    auto oursFrame = [&](int records) {
        vary(records);
        app->DrawLen = records * kRecordFloats;
        platform.BeginFrame();
        app->OnRender();
        platform.EndFrame();
        glFinish();
    };
    auto sdlFrame = [&](int records) {
        sdl.Frame(list.data(), records, vary(records));
        SDL_RenderPresent(sdl.renderer);
        glFinish();
    };
    // Mean wall and CPU milliseconds per frame over one round.
    struct Round {
        double wall = 0, cpu = 0;
    };
    auto timeOurs = [&](int records) {
        if (only == "sdl") return Round{};
        glfwMakeContextCurrent(ours);
        oursFrame(records);  // settle the switch
        double t = Mono(), c = Cpu();
        for (int i = 0; i < framesPerRound; ++i) oursFrame(records);
        return Round{(Mono() - t) * 1e3 / framesPerRound, (Cpu() - c) * 1e3 / framesPerRound};
    };
    auto timeSdl = [&](int records) {
        if (only == "ours") return Round{};
        sdl.MakeCurrent();
        sdlFrame(records);
        double t = Mono(), c = Cpu();
        for (int i = 0; i < framesPerRound; ++i) sdlFrame(records);
        return Round{(Mono() - t) * 1e3 / framesPerRound, (Cpu() - c) * 1e3 / framesPerRound};
    };

    if (!dump.empty()) {
        glfwMakeContextCurrent(ours);
        oursFrame(kRecords);
        std::vector<std::uint8_t> px(static_cast<std::size_t>(kWidth) * kHeight * 4);
        glReadBuffer(GL_BACK);  // the software swap copies it and keeps it
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        WritePpm(dump + "/replay-ours.ppm", kWidth, kHeight, px, true);
        sdl.MakeCurrent();
        sdl.Frame(list.data(), kRecords, 80);
        SDL_RenderReadPixels(sdl.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(),
                             kWidth * 4);
        WritePpm(dump + "/replay-sdl.ppm", kWidth, kHeight, px, false);
        SDL_RenderPresent(sdl.renderer);
    }

    // Warm both up (shader compiles, first uploads), then take turns in
    // many short rounds, alternating which goes first, so that the load of a
    // busy machine hits both alike; the medians are robust to its bursts.
    timeOurs(kRecords);
    timeSdl(kRecords);
    std::vector<Round> oursFull, sdlFull, oursEmpty, sdlEmpty;
    for (int r = 0; r < rounds; ++r) {
        if (r % 2 == 0) {
            oursFull.push_back(timeOurs(kRecords));
            sdlFull.push_back(timeSdl(kRecords));
            oursEmpty.push_back(timeOurs(0));
            sdlEmpty.push_back(timeSdl(0));
        } else {
            sdlFull.push_back(timeSdl(kRecords));
            oursFull.push_back(timeOurs(kRecords));
            sdlEmpty.push_back(timeSdl(0));
            oursEmpty.push_back(timeOurs(0));
        }
    }
    auto wall = [](const std::vector<Round>& v) {
        std::vector<double> w;
        for (const Round& r : v) w.push_back(r.wall);
        return Median(w);
    };
    auto cpu = [](const std::vector<Round>& v) {
        std::vector<double> w;
        for (const Round& r : v) w.push_back(r.cpu);
        return Median(w);
    };
    const double of = wall(oursFull), sf = wall(sdlFull);
    const double oe = wall(oursEmpty), se = wall(sdlEmpty);
    const double ofc = cpu(oursFull), sfc = cpu(sdlFull);
    // The ratio within each round, where both saw the same load.
    std::vector<double> pairRatio;
    for (std::size_t i = 0; i < oursFull.size() && i < sdlFull.size(); ++i)
        if (sdlFull[i].wall > 0) pairRatio.push_back(oursFull[i].wall / sdlFull[i].wall);
    std::printf("RESULT replay_records %d\n", kRecords);
    std::printf("RESULT replay_frames_per_round %d\n", framesPerRound);
    std::printf("RESULT replay_rounds %d\n", rounds);
    std::printf("RESULT replay_ours_ms %.3f\n", of);
    std::printf("RESULT replay_sdl_ms %.3f\n", sf);
    std::printf("RESULT replay_ours_empty_ms %.3f\n", oe);
    std::printf("RESULT replay_sdl_empty_ms %.3f\n", se);
    std::printf("RESULT replay_ours_cpu_ms %.3f\n", ofc);
    std::printf("RESULT replay_sdl_cpu_ms %.3f\n", sfc);
    std::printf("RESULT replay_ratio %.3f\n", sf > 0 ? of / sf : 0.0);
    std::printf("RESULT replay_paired_ratio %.3f\n", Median(pairRatio));
    std::printf("RESULT replay_cpu_ratio %.3f\n", sfc > 0 ? ofc / sfc : 0.0);
    std::printf("RESULT replay_list_ratio %.3f\n", (sf - se) > 0 ? (of - oe) / (sf - se) : 0.0);

    sdl.Close();
    app.reset();
    SetPlatform(nullptr);
    platform.Close();
    return 0;
}
