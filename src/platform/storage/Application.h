#pragma once
// Application: where the game keeps its files, which platform it runs on, and the request to quit.
// The folders and the request belong to the run: Engine::Options give an engine its folders before
// its first scene builds, and the setters change the current run's.

#include <csignal>
#include <string>

class Application {
public:
    // The folder for progress and preferences, created when first asked for. First match wins:
    // setPersistentDataPath or the run's dataDir (the app's --data-dir), $WAYMARK_DATA_DIR,
    // $XDG_DATA_HOME/waymark, $HOME/.local/share/waymark. Worked out again only when one of these changed,
    // and made again when it was removed; the text stays the run's until the next call.
    static const std::string& persistentDataPath();
    // An empty text clears the override.
    static void setPersistentDataPath(const std::string& dir);

    // The game's read-only data folder (levels, resources, sounds). First match wins: setDataRoot or
    // the run's dataRoot, $WAYMARK_DATA_ROOT, PREFIX/share/waymark beside an installed PREFIX/bin/waymark,
    // the data/ folder of the source tree the program was built from.
    static std::string dataRoot();
    // PREFIX/share/waymark when the running program is PREFIX/bin/waymark (or PREFIX/games/waymark, as
    // the Debian package installs it) and that folder holds levels;
    // empty otherwise.
    static std::string installedDataRoot();
    // An empty text clears the override.
    static void setDataRoot(const std::string& dir);

    // "Linux", "Android", "macOS" or "Windows".
    static std::string platform();

    // Asks the app loop to end after the current frame; the loop polls quitRequested().
    static void quit();
    static bool quitRequested();

    // Takes the data folder for this game: an advisory lock (flock) on "waymark.lock" there, held while the
    // run lives and let go by the system when the process ends, however it ends, so a game that died
    // never keeps the next one out. False when another running game holds it: this run then writes
    // nothing there (dataFolderShared()), so neither can write the other's progress over with an older
    // record. A folder that cannot take the lock file is not shared: its saves fail and say so.
    static bool claimDataFolder();
    static bool dataFolderShared();

    // While one lives, SIGTERM, SIGHUP and SIGINT ask the run to end as quit() does, so that the frame
    // is finished and the saves land before the program goes; a second one ends it at once. The
    // handlers before it come back with its end.
    class EndSignals {
    public:
        EndSignals();
        ~EndSignals();
        EndSignals(const EndSignals&) = delete;
        EndSignals& operator=(const EndSignals&) = delete;

    private:
        struct sigaction before_[3];
    };
    // The first of those signals that came, or 0; the program then ends with status 128 + it.
    static int endSignal();
};
