#include "platform/window/SdlWindow.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/input/InputEvent.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Screen.h"
#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "platform/window/X11Errors.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserPage.h"
#endif

namespace {

Key keyFor(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Back;
        case SDLK_RETURN:
            return Key::Return;
        case SDLK_KP_ENTER:
            return Key::KeypadEnter;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftControl;
        case SDLK_RCTRL:
            return Key::RightControl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        case SDLK_UP:
            return Key::UpArrow;
        case SDLK_DOWN:
            return Key::DownArrow;
        case SDLK_LEFT:
            return Key::LeftArrow;
        case SDLK_RIGHT:
            return Key::RightArrow;
        default:
            return Key::None;
    }
}

int pointerForButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// With no display SDL falls back to drivers that show nothing; those are no window, unless the
// player asked for one by name (SDL_VIDEODRIVER=offscreen takes pictures with no display at all).
bool videoShowsAWindow() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    std::string_view d(driver);
    if (d != "offscreen" && d != "dummy") return true;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked && std::string_view(asked).find(d) != std::string_view::npos;
}

// Why the last open() gave no window, for the player's message (the log has the same words).
std::string& openFault() {
    static std::string fault;
    return fault;
}

bool isSoftwareRenderer(std::string_view r) {
    for (std::string_view soft : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"}) {
        if (r.find(soft) != std::string_view::npos) return true;
    }
    return false;
}

// The renderer's own name. A browser hands GL_RENDERER a stand-in ("WebKit WebGL") and names the
// real one (a graphics chip, or SwiftShader in software) only through a WebGL extension.
std::string rendererString() {
#ifdef __EMSCRIPTEN__
    if (std::string unmasked = BrowserPage::rendererName(); !unmasked.empty()) return unmasked;
#endif
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer ? renderer : "";
}

struct ContextChoice {
    bool desktop;
    int samples;
    int stencil;  // the renderer's shadows want 8 bits; without them it draws none
};

}  // namespace

struct SdlWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool vsync = false;
    bool desktopGl = false;
    bool ownsVideo = false;
    int drawableW = 0, drawableH = 0;
    int windowW = 0, windowH = 0;
    Rect viewport;
    std::array<bool, 3> mouseHeld{};
    // Which finger holds each touch pointer; 0 is the first finger down.
    std::array<SDL_FingerID, InputEvent::kMaxPointers> fingers{};
    std::array<bool, InputEvent::kMaxPointers> fingerActive{};

    glm::vec2 gamePixel(float windowX, float windowY) const {
        return toGamePixel({windowX, windowY}, {float(windowW), float(windowH)},
                           {float(drawableW), float(drawableH)}, viewport);
    }
    int fingerSlot(SDL_FingerID id) const {
        for (int i = 0; i < InputEvent::kMaxPointers; ++i) {
            if (fingerActive[std::size_t(i)] && fingers[std::size_t(i)] == id) return i;
        }
        return -1;
    }

    ~Impl() {
        // A window destroyed from outside may have taken the buffers of the frame the driver still holds
        // for it; letting the context go (deleted, or released with the window or the video) would
        // finish that frame into them, and a software renderer crashes there. Such a window and its
        // context are left as they are: the game ends next.
        if (X11Errors::windowLost()) return;
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        X11Errors::settle();
        if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The last one out lets SDL free what it keeps for the whole run (its bus connection, hints).
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
};

SdlWindow::SdlWindow() : impl_(std::make_unique<Impl>()) {}
SdlWindow::~SdlWindow() = default;

bool SdlWindow::canOpen() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    bool shows = videoShowsAWindow();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    return shows;
}

const std::string& SdlWindow::lastOpenFault() {
    return openFault();
}

bool SdlWindow::showMessage(const std::string& title, const std::string& text) {
    // SDL shows it with no window of the game's and no video system started; it fails at once where there
    // is no display to show it on.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0)
        return true;
    Log::info(std::string("window: no message box here: ") + SDL_GetError());
    return false;
}

std::unique_ptr<SdlWindow> SdlWindow::open(const Settings& settings) {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // a mouse is a mouse; fingers come as touches
    openFault().clear();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        openFault() = std::string("no video here: ") + SDL_GetError();
        Log::info("window: " + openFault());
        return nullptr;
    }
    if (!videoShowsAWindow()) {
        openFault() = "no display here";
        Log::info("window: " + openFault());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
        return nullptr;
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    Impl& m = *w->impl_;
    m.ownsVideo = true;

    // OpenGL ES 3.0 first, with and then without smoothing of edges; desktop OpenGL only as a last resort.
    int samples = settings.multisamples;
#ifdef __EMSCRIPTEN__
    // A canvas keeps its first context whatever is asked later: choose the smoothing before making it.
    if (samples > 0 && !settings.multisampleInSoftware && isSoftwareRenderer(rendererString())) samples = 0;
#endif
    std::vector<ContextChoice> choices;
    for (bool desktop : {false, true}) {
        for (int stencil : {8, 0}) {
            if (samples > 0) choices.push_back({desktop, samples, stencil});
            choices.push_back({desktop, 0, stencil});
        }
    }
    std::string lastError;
    for (const ContextChoice& c : choices) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            c.desktop ? SDL_GL_CONTEXT_PROFILE_CORE : SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, c.desktop ? 3 : 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, c.stencil);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, c.samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, c.samples);
        m.window = SDL_CreateWindow(
            settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
            settings.height,
            SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
        if (!m.window) {
            lastError = SDL_GetError();
            continue;
        }
        m.context = SDL_GL_CreateContext(m.window);
        if (m.context) {
            const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
            const std::string renderer = rendererString();
            bool es3 = version && std::string_view(version).starts_with("OpenGL ES 3");
            // Smoothing edges costs a renderer without a graphics chip a third of its frame rate.
            bool tooSlow = c.samples > 0 && !settings.multisampleInSoftware && isSoftwareRenderer(renderer);
            if ((c.desktop || es3) && !tooSlow) {
                m.desktopGl = c.desktop;
                break;
            }
            lastError = tooSlow
                            ? std::string("no edge smoothing in software")
                            : std::string("the context is ") + (version ? version : "of no known version");
            SDL_GL_DeleteContext(m.context);
            m.context = nullptr;
        } else {
            lastError = SDL_GetError();
        }
        SDL_DestroyWindow(m.window);
        m.window = nullptr;
    }
    if (!m.context) {
        openFault() = "no OpenGL ES 3.0 or OpenGL 3.3 context: " + lastError;
        Log::warning("window: " + openFault());
        return nullptr;
    }
    if (m.desktopGl) Log::info("window: OpenGL ES 3.0 is not available; drawing with desktop OpenGL 3.3");
    X11Errors::watch(m.window);
    SDL_ShowWindow(m.window);  // shown only once the context is settled, so a retry never flashes
    m.vsync = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
    float ddpi = 0.0f;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(m.window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f) {
        Screen::setDpi(ddpi);
    }
    w->updateSize();
    return w;
}

void SdlWindow::updateSize() {
    Impl& m = *impl_;
    SDL_GL_GetDrawableSize(m.window, &m.drawableW, &m.drawableH);
    SDL_GetWindowSize(m.window, &m.windowW, &m.windowH);
    m.viewport = letterbox(m.drawableW, m.drawableH, kPortraitAspect);
    if (m.viewport.width >= 1.0f && m.viewport.height >= 1.0f) {
        Screen::setSize(int(m.viewport.width), int(m.viewport.height));
    }
}

void SdlWindow::pollEvents(InputSystem& input) {
    Impl& m = *impl_;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        X11Errors::noteEvent(e);
        switch (e.type) {
            case SDL_QUIT:
                Application::quit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    updateSize();
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // The release may happen outside the window, where we would never hear of it.
                    for (int p = 0; p < 3; ++p) {
                        if (!m.mouseHeld[std::size_t(p)]) continue;
                        m.mouseHeld[std::size_t(p)] = false;
                        input.queue(InputEvent::pointerUp(input.pointerPosition(p), p));
                    }
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the touch itself comes as a finger
                int p = pointerForButton(e.button.button);
                if (p < 0) break;
                glm::vec2 at = m.gamePixel(float(e.button.x), float(e.button.y));
                bool down = e.type == SDL_MOUSEBUTTONDOWN;
                m.mouseHeld[std::size_t(p)] = down;
                input.queue(down ? InputEvent::pointerDown(at, p) : InputEvent::pointerUp(at, p));
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                input.queue(InputEvent::pointerMove(m.gamePixel(float(e.motion.x), float(e.motion.y)), 0));
                break;
            case SDL_FINGERDOWN: {
                int slot = -1;
                for (int i = 0; i < InputEvent::kMaxPointers && slot < 0; ++i) {
                    if (!m.fingerActive[std::size_t(i)]) slot = i;
                }
                if (slot < 0) break;  // more fingers than we follow
                m.fingerActive[std::size_t(slot)] = true;
                m.fingers[std::size_t(slot)] = e.tfinger.fingerId;
                glm::vec2 at = m.gamePixel(e.tfinger.x * float(m.windowW), e.tfinger.y * float(m.windowH));
                input.queue(InputEvent::pointerDown(at, slot, true));
                break;
            }
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int slot = m.fingerSlot(e.tfinger.fingerId);
                if (slot < 0) break;
                glm::vec2 at = m.gamePixel(e.tfinger.x * float(m.windowW), e.tfinger.y * float(m.windowH));
                if (e.type == SDL_FINGERUP) {
                    m.fingerActive[std::size_t(slot)] = false;
                    input.queue(InputEvent::pointerUp(at, slot, true));
                } else {
                    input.queue(InputEvent::pointerMove(at, slot, true));
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                Key k = keyFor(e.key.keysym.sym);
                if (k == Key::None) break;
                input.queue(e.type == SDL_KEYDOWN ? InputEvent::keyDown(k) : InputEvent::keyUp(k));
                break;
            }
            default:
                break;
        }
    }
}

bool SdlWindow::lost() const {
    return X11Errors::windowLost();
}

void SdlWindow::swap() {
    SDL_GL_SwapWindow(impl_->window);
}

int SdlWindow::drawableWidth() const {
    return impl_->drawableW;
}
int SdlWindow::drawableHeight() const {
    return impl_->drawableH;
}
Rect SdlWindow::viewport() const {
    return impl_->viewport;
}
bool SdlWindow::vsync() const {
    return impl_->vsync;
}
bool SdlWindow::desktopGl() const {
    return impl_->desktopGl;
}

std::string SdlWindow::rendererName() const {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const std::string renderer = rendererString();
    return std::string(version ? version : "?") + " on " + (renderer.empty() ? "?" : renderer);
}

Rect SdlWindow::letterbox(int drawableWidth, int drawableHeight, float aspect) {
    float w = float(std::max(drawableWidth, 0)), h = float(std::max(drawableHeight, 0));
    if (w <= 0.0f || h <= 0.0f || aspect <= 0.0f) return {0.0f, 0.0f, w, h};
    float gw = w, gh = h;
    if (w > h * aspect) {
        gw = std::round(h * aspect);  // too wide: bars left and right
    } else {
        gh = std::round(w / aspect);  // too tall: bars above and below
    }
    return {std::floor((w - gw) * 0.5f), std::floor((h - gh) * 0.5f), gw, gh};
}

glm::vec2 SdlWindow::toGamePixel(glm::vec2 windowPoint, glm::vec2 windowSize, glm::vec2 drawableSize,
                                 const Rect& viewport) {
    // On a high-DPI display the drawable has more pixels than the window has points.
    glm::vec2 scale(windowSize.x > 0.0f ? drawableSize.x / windowSize.x : 1.0f,
                    windowSize.y > 0.0f ? drawableSize.y / windowSize.y : 1.0f);
    glm::vec2 drawable(windowPoint.x * scale.x, drawableSize.y - windowPoint.y * scale.y);
    return drawable - viewport.min();
}
