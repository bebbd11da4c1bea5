#include "app/App.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <functional>
#include <iostream>
#include <thread>

#include "app/Interrupt.h"
#include "app/Session.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/sdk/store/Store.h"
#include "platform/storage/SaveWriter.h"
#include "platform/storage/UnsavedFiles.h"

#ifdef SLICEFIT_HAS_WINDOW
#include "content/meta/Sounds.h"
#include "platform/frontend/AudioOutput.h"
#include "platform/frontend/Png.h"
#include "platform/frontend/SdkCards.h"
#include "platform/frontend/Window.h"
#include "platform/render/Screen.h"
#include "platform/sdk/ads/OnScreenAds.h"
#include "platform/sdk/ads/SdkScreens.h"
#include "platform/sdk/store/PurchaseSheet.h"
#endif

namespace app {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Hands back the status it was given, so a caller can report and return in one expression.
int Fail(const std::string& message, int status) {
    std::cerr << "slicefit: " << message << "\n";
    return status;
}

#ifdef SLICEFIT_HAS_WINDOW

void DrawFrame(platform::Window& window) {
    platform::DrawFrame(window, window.logicalWidth(), window.logicalHeight());
}

// Draws again before reading the pixels, so it also works on a window that has not shown a frame
// yet, such as the one opened after a headless run.
bool WriteScreenshot(platform::Window& window, const std::string& path, std::string* error) {
    DrawFrame(window);
    return platform::WritePng(path, window.ReadCanvas(), error);
}

std::unique_ptr<platform::Window> OpenWindow(bool offscreen, std::string* error) {
    platform::WindowOptions options;
    options.offscreen = offscreen;
    return platform::Window::Open(options, error);
}

#endif

// Decided after the quit's last save: a file that still holds changes that never reached the disk
// loses them when the process ends, and the run says so on its last line and in its status.
int SavedStatus(int status) {
    // A save handed to the writer thread after the quit's (by a teardown) is written and told first.
    platform::SaveWriter::Flush();
    const std::string line = UnsavedChangesLine();
    if (line.empty()) {
        return status;
    }
    Fail(line, kExitFailure);
    return status == kExitOk ? kExitFailure : status;
}

int RunHeadless(const Options& options) {
    Session session(options);
    const RunLength stop = RunLength::For(options);
    // A tap script may hand thousands of taps to one frame: an interrupt ends the frame between two.
    platform::Input::SetStopCheck(&InterruptRequested);
    auto next = SteadyClock::now();
    while (!stop.Reached(session) && !session.quitRequested() && !InterruptRequested()) {
        const double delta = session.FrameDelta();
        session.Step(delta);
        if (options.realtime) {
            next += std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(delta));
            std::this_thread::sleep_until(next);
        }
    }
    platform::Input::SetStopCheck(nullptr);
    if (session.pendingTaps() > 0) {
        platform::Log::Warning(std::to_string(session.pendingTaps()) +
                               " scripted taps lie after the end of the run and were not delivered");
    }
    int status = kExitOk;
    if (!options.screenshot.empty()) {
#ifdef SLICEFIT_HAS_WINDOW
        std::string error;
        auto window = OpenWindow(true, &error);
        if (window == nullptr) {
            status = Fail("cannot render the screenshot: " + error, kExitFailure);
        } else if (!WriteScreenshot(*window, options.screenshot, &error)) {
            status = Fail("cannot write the screenshot '" + options.screenshot + "': " + error, kExitFailure);
        }
#else
        status = Fail("this build has no renderer for --screenshot (SDL2 was not found)", kExitFailure);
#endif
    }
    std::cout << SummaryLine(session) << std::endl;
    session.Quit();
    return status;
}

int RunWindow(const Options& options) {
#ifdef SLICEFIT_HAS_WINDOW
    std::string error;
    // Comes before the Session, so without a window the run ends with the usage status and no game
    // has been started.
    auto window = OpenWindow(false, &error);
    if (window == nullptr) {
        return Fail(error, kExitUsage);
    }
    // Only the window plays sound; without a device the game plays on silently.
    auto audio = platform::AudioOutput::Open(content::FeedbackSounds(), &error);
    if (audio == nullptr) {
        platform::Log::Warning(error);
    }
    // A person sits at the window: the SDKs' cards and sheets wait for their buttons instead of
    // answering themselves after their time.
    platform::sdk::OnScreenAds::SetAutoClose(false);
    platform::sdk::store::PurchaseSheets::SetAutoAnswer(false);
    platform::sdk::SdkPrompts::SetAutoAnswer(false);
    Session session(options);
    const RunLength stop = RunLength::For(options);
    bool focused = true;
    auto last = SteadyClock::now();
    auto next = last;
    bool closed = false;
    while (!closed && !stop.Reached(session) && !session.quitRequested() && !InterruptRequested()) {
        for (const auto& event : window->PollEvents()) {
            switch (event.kind) {
                case platform::WindowEvent::Kind::Quit:
                    closed = true;
                    break;
                case platform::WindowEvent::Kind::Press: {
                    // Window pixels have their origin at the top left, the game's screen at the bottom left.
                    const float sx = static_cast<float>(platform::Screen::width()) / window->logicalWidth();
                    const float sy = static_cast<float>(platform::Screen::height()) / window->logicalHeight();
                    // Scaled at each press because the window can be resized. With a 540x960
                    // screen in a window of 270x480 both factors are 2, so a press at (100, 80)
                    // becomes x 200 and y 960 - 160 = 800.
                    session.Press(event.point.x * sx, platform::Screen::height() - event.point.y * sy,
                                  event.touch);
                    break;
                }
                case platform::WindowEvent::Kind::FocusLost:
                case platform::WindowEvent::Kind::FocusGained: {
                    const bool nowFocused = event.kind == platform::WindowEvent::Kind::FocusGained;
                    // Only a change reaches the session: a repeated event does not pause or resume
                    // twice, and a first FocusGained does nothing since focused starts out true.
                    if (nowFocused != focused) {
                        focused = nowFocused;
                        session.SetFocused(focused);
                    }
                    break;
                }
            }
        }
        // Leaves before stepping and drawing another frame for a window that is already closed.
        if (closed) {
            break;
        }
        const auto now = SteadyClock::now();
        // The step is the measured time since the last one, not FrameDelta, so the game keeps up
        // with real time when frames run late.
        session.Step(std::chrono::duration<double>(now - last).count());
        last = now;
        DrawFrame(*window);
        window->Present();
        if (audio != nullptr) {
            audio->Pump();
        }

        // Pace to the target frame rate; after a long stall start afresh instead of racing.
        next += std::chrono::duration_cast<SteadyClock::duration>(
            std::chrono::duration<double>(session.FrameDelta()));
        // A lag of up to 250 ms is caught up by shorter sleeps. After a stall of 2 seconds at 30
        // fps, without this reset, the deadline would lie some 60 frames back and those frames
        // would run without any sleep.
        if (next < SteadyClock::now() - std::chrono::milliseconds(250)) {
            next = SteadyClock::now();
        }
        std::this_thread::sleep_until(next);
    }
    int status = kExitOk;
    if (!options.screenshot.empty() && !WriteScreenshot(*window, options.screenshot, &error)) {
        status = Fail("cannot write the screenshot '" + options.screenshot + "': " + error, kExitFailure);
    }
    session.Quit();
    return status;
#else
    (void)options;
    return Fail("this build has no window (SDL2 was not found); run with --headless", kExitUsage);
#endif
}

}  // namespace

std::string UnsavedChangesLine() {
    const std::vector<std::string> paths = platform::UnsavedFiles::Paths();
    if (paths.empty()) {
        return {};
    }
    std::string names;
    for (const std::string& path : paths) {
        names += (names.empty() ? "" : ", ") + path.substr(path.find_last_of('/') + 1);
    }
    std::string purchases;
    for (const std::string& id : platform::sdk::store::Store::UnsavedPurchases()) {
        purchases += (purchases.empty() ? "" : ", ") + id;
    }
    std::string line = "changes that never reached the disk are lost: " + names;
    if (!purchases.empty()) {
        line += "; lost with them, the purchase of " + purchases;
    }
    return line;
}

int Run(const Options& options) {
    InstallInterruptHandler();
    // The session is gone by now: nothing can write or log after the status is decided.
    return SavedStatus(options.headless ? RunHeadless(options) : RunWindow(options));
}

int Guarded(const std::function<int()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        return Fail(std::string("fatal: ") + e.what(), kExitFailure);
    } catch (...) {
        return Fail("fatal: unknown exception", kExitFailure);
    }
}

int Main(const std::vector<std::string>& args) {
    return Guarded([&] {
        const ParseResult parsed = ParseCommandLine(args);
        // Checked before help, so a bad argument next to --help gives the error and not the help
        // text.
        if (!parsed.ok()) {
            return Fail(parsed.error, kExitUsage);
        }
        if (parsed.options.help) {
            std::cout << HelpText();
            return kExitOk;
        }
        return Run(parsed.options);
    });
}

}  // namespace app
