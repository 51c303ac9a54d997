#pragma once
// Toolchain: the few places where the browser build's older compiler and C++ library differ from the
// desktop one, in one header. On the desktop every name in `toolchain` is the standard one, so nothing
// changes there; the browser's clang 14 and its libc++ lack <coroutine> (it has <experimental/coroutine>),
// floating-point to_chars/from_chars and std::jthread, and its pointers are 4 bytes. The stand-ins in
// `toolchain::portable` are built everywhere, so the desktop tests hold them to the standard ones.

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>
#include <version>

#if __has_include(<coroutine>)
#include <coroutine>
#else
// libc++ 14 marks the experimental header deprecated; the names are the same types once in std.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#pragma clang diagnostic ignored "-W#warnings"
#include <experimental/coroutine>
#pragma clang diagnostic pop
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

namespace toolchain::portable {

// The shortest text that reads back as the same float, fixed or scientific, whichever is shorter
// (fixed on a tie): what std::to_chars(first, last, value) writes.
inline std::to_chars_result to_chars(char* first, char* last, float value) {
    char scientific[32];
    char fixed[64];
    int digits = 1;
    for (; digits < 9; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, double(value));
        if (std::strtof(scientific, nullptr) == value) break;
    }
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, double(value));
    const char* e = std::strchr(scientific, 'e');
    const int exponent = e ? std::atoi(e + 1) : 0;
    const int decimals = digits - 1 - exponent > 0 ? digits - 1 - exponent : 0;
    const int fixedLength = std::snprintf(fixed, sizeof fixed, "%.*f", decimals, double(value));
    const int scientificLength = int(std::strlen(scientific));
    const bool useFixed =
        fixedLength > 0 && fixedLength < int(sizeof fixed) && fixedLength <= scientificLength;
    const char* text = useFixed ? fixed : scientific;
    const std::size_t length = std::size_t(useFixed ? fixedLength : scientificLength);
    if (std::ptrdiff_t(length) > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, text, length);
    return {first + length, std::errc()};
}

// A double in the general format, as std::from_chars reads it: no leading '+' or blank, no hex; an
// out-of-range number leaves `value` as it was.
inline std::from_chars_result from_chars(const char* first, const char* last, double& value) {
    char text[128];
    const std::size_t size = std::size_t(last - first);
    if (size == 0 || size >= sizeof text || *first == '+' || *first == ' ' || *first == '\t' ||
        *first == '\n') {
        return {first, std::errc::invalid_argument};
    }
    std::memcpy(text, first, size);
    text[size] = '\0';
    for (std::size_t i = 0; i < size; ++i) {
        if (text[i] == 'x' || text[i] == 'X') text[i] = '\0';  // "0x10" reads as 0, up to the x
    }
    char* end = nullptr;
    errno = 0;
    const double read = std::strtod(text, &end);
    if (end == text) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text);
    if (errno == ERANGE && (std::isinf(read) || read == 0.0)) return {stop, std::errc::result_out_of_range};
    value = read;
    return {stop, std::errc()};
}

// A thread joined when it is destroyed or replaced (no stop token: nothing here asks a thread to stop).
class jthread {
public:
    jthread() noexcept = default;
    template <class F>
    explicit jthread(F&& body) : thread_(std::forward<F>(body)) {}
    jthread(jthread&&) noexcept = default;
    jthread& operator=(jthread&& other) noexcept {
        if (thread_.joinable()) thread_.join();
        thread_ = std::move(other.thread_);
        return *this;
    }
    jthread(const jthread&) = delete;
    jthread& operator=(const jthread&) = delete;
    ~jthread() {
        if (thread_.joinable()) thread_.join();
    }
    bool joinable() const noexcept { return thread_.joinable(); }
    void join() { thread_.join(); }

private:
    std::thread thread_;
};

}  // namespace toolchain::portable

namespace toolchain {

// Whether the program may start threads. A browser page gets them only when it is cross-origin isolated,
// so the browser build goes without: what runs on a thread of its own elsewhere (the save writer, the ad
// networks' callbacks, background tasks, the sound bank) takes its main-loop form there
// (MainThread::workersAllowed()).
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreads = false;
#else
inline constexpr bool kThreads = true;
#endif

// to_chars and from_chars for every type the game formats or reads.
using std::from_chars;
using std::to_chars;
#if !defined(__cpp_lib_to_chars) && defined(_LIBCPP_VERSION)
using portable::from_chars;
using portable::to_chars;
#endif

#if defined(__cpp_lib_jthread)
using jthread = std::jthread;
#else
using jthread = portable::jthread;
#endif

}  // namespace toolchain
