#pragma once
// BrowserPage: what the game needs from the page it runs in. The browser calls the frame function once
// per display refresh (nothing may block or loop in it); the save folder lives in the page's IndexedDB
// and is written back after every change to it and when the page is hidden, so a closed tab loses
// nothing. The page script (src/app/web/index.html) mounts the folder before the game starts.

#include <functional>
#include <string>

#include "platform/log/Log.h"

class BrowserPage {
public:
    // Hands the frame loop to the browser; returns at once and `frame` runs on each animation frame
    // until stopFrames(). The caller's stack is gone after this: keep everything on the heap.
    static void runFrames(std::function<void()> frame);
    static void stopFrames();

    // Every change that FileSystem reports is written to IndexedDB at the next flushChanges().
    static void keepSaveFolder();
    // Starts writing the folder to IndexedDB when something changed since the last write (one write at
    // a time; a change during a write gets a write of its own after it). Called once a frame.
    static void flushChanges();

    // Seconds since the page loaded, from the browser's clock.
    static double nowSeconds();
    // The canvas's size in CSS pixels (the page less its safe areas), for the first size of the window.
    static int pageWidth();
    static int pageHeight();

    // Opens a link in a new tab of the browser, with no way back to this page (noopener).
    static void openLink(const std::string& url);

    // A short pulse of the phone's vibration, where the browser has one (navigator.vibrate).
    static void vibrate(int milliseconds);

    // The page's real WebGL renderer (WEBGL_debug_renderer_info), or empty where the browser does not
    // tell.
    static std::string rendererName();

    // What the page (and a test driving it) can read as Module.waymark: frames drawn, frames a second
    // and the mean game step and draw times over the last half second, and whether the run's input
    // script or autoplay has finished, and the scene on the screen.
    static void publish(long frames, double fps, double stepMs, double drawMs, bool scriptDone,
                        const std::string& scene);

    // What a test driving the page reads as Module._waymark_dump(): the game's --dump snapshot, made
    // when it is asked for.
    static void offerDump(std::function<std::string()> dump);
};

// The game's log in the browser's console, each line at its own level (console.info, .warn, .error), with
// the rich-text tags taken out; the lines are also kept in Module.waymarkLog for tests.
class BrowserConsoleLogSink : public LogSink {
public:
    void write(const LogLine& line) override;
};
