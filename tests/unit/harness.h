// Runs the whole game on the headless backend: a fresh process's globals, a
// temporary working folder for the state file, the real data folder (or a
// test's own), the real loop driven by the virtual clock, and helpers to
// press, click and read what was recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/myapp.h"
#include "framework/headless/headless.h"
#include "framework/loop.h"

#ifndef VELKIN_SOURCE_DIR
#define VELKIN_SOURCE_DIR "."
#endif

inline std::string SourcePath(const std::string& rel) {
    return std::string(VELKIN_SOURCE_DIR) + "/" + rel;
}

// A temporary folder removed with the object.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "velkin-test-XXXXXX").string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        char* made = mkdtemp(buf.data());
        path_ = made ? made : ".";
    }
    ~TempDir() {
        std::error_code ec;
        if (path_ != ".") std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

private:
    std::string path_;
};

class Harness {
public:
    // dataRoot: folder with a trailing '/'; the repository's data folder by
    // default.
    explicit Harness(std::string dataRoot = SourcePath("data/")) {
        ResetGlobals();
        SetUpdateRate(60);
        hl.dataRoot = std::move(dataRoot);
        hl.stateDir = dir.path();
        SetPlatform(&hl);
        app = std::make_unique<MyApp>();
        loop = std::make_unique<Loop>(hl, *app);
    }
    ~Harness() {
        loop.reset();
        app.reset();
        SetPlatform(nullptr);
    }
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // OnCreate, then the first pass, which renders before any update.
    void Start() {
        loop->Create();
        loop->Pass();
    }
    // One pass of the loop: exactly one update followed by one render.
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) loop->Pass();
    }
    // Start, then tick until the asset loader has finished.
    void StartAndLoad() {
        Start();
        for (int i = 0; i < 200 && app->Loading > 0; ++i) Tick();
    }

    // Pointer, in virtual units of the last frame's fit.
    void MoveTo(float vx, float vy) {
        float s = app->ScaleX > 0 ? app->ScaleX : 1.0f;
        hl.mouseX = vx * s + s * 0.5f;
        hl.mouseY = vy * s + s * 0.5f;
    }
    void Press() { hl.SetKey(KeyMouseLeft, true); }
    void Release() { hl.SetKey(KeyMouseLeft, false); }
    // Move, press for one tick, release for one tick.
    void Click(float vx, float vy) {
        MoveTo(vx, vy);
        Press();
        Tick();
        Release();
        Tick();
    }
    // Hold a physical key for one tick, then release it for one tick.
    void Tap(int code) {
        hl.SetKey(code, true);
        Tick();
        hl.SetKey(code, false);
        Tick();
    }

    // The display list of the last tick, one entry per record.
    struct Record {
        float kind, x, y, rot, w, h, frame, alpha, r, g, b;
    };
    std::vector<Record> Records() const {
        std::vector<Record> out;
        for (int i = 0; i + 14 < app->DrawLen; i += kRecordFloats) {
            const float* d = &app->DrawList[i];
            out.push_back({d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[10], d[11], d[12]});
        }
        return out;
    }
    std::vector<Record> ImagesOf(int slot) const {
        std::vector<Record> out;
        for (const auto& r : Records())
            if (r.kind == static_cast<float>(slot)) out.push_back(r);
        return out;
    }

    // Sounds started since the log was last cleared, as file names.
    std::vector<std::string> Played() const {
        std::vector<std::string> out;
        for (const auto& c : hl.channelLog)
            if (c.op == HeadlessPlatform::ChannelOp::Play) out.push_back(c.path);
        return out;
    }

    TempDir dir;
    HeadlessPlatform hl;
    std::unique_ptr<MyApp> app;
    std::unique_ptr<Loop> loop;
};
