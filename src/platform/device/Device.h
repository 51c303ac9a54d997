#pragma once
// Device: the phone's own services as the game sees them: a short vibration pulse, the model name,
// opening a link outside the game. On the desktop they are recorded (and logged where a player would
// notice), so tests and headless runs can see them; each run keeps its own record.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Device {
public:
    // One short vibration pulse.
    static void vibrate();
    static int vibrationCount();

    // Asked of the source afresh at each call: "Desktop" unless the run was given a source.
    static std::string modelName();
    // Where this run's model name comes from (a phone backend, or a test playing one); an empty
    // function goes back to the desktop's own.
    static void setModelNameSource(std::function<std::string()> source);

    // Opens a web or store link in the browser. Only http and https links are passed on; anything
    // else is refused with an error, since links come from settings and downloaded files.
    static bool openUrl(std::string_view url);
    static const std::vector<std::string>& openedUrls();
};
