/*
 * Encodes pixels with libpng into a byte vector in memory, then hands the finished bytes to the
 * file layer. encode() checks the size, channel count and buffer length, and encodeInto() relies
 * on those checks when it walks the pixels by pointer. libpng calls back into appendToVector() for
 * output and onError() for failures, and an error jumps back to the setjmp in encodeInto().
 * write() is encode() followed by one atomic file write, so an encoding failure never touches the
 * file.
 */
#include "platform/image/PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <string_view>

#include "platform/log/Log.h"
#include "platform/storage/FileSystem.h"

namespace {

// libpng calls this many times with small pieces, in file order, so appending is enough. The
// target vector is the pointer given to png_set_write_fn.
void appendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The vector holds each byte as soon as it is appended, so there is nothing to flush.
void flushNothing(png_structp) {}

// libpng reports through longjmp; keep its message for our own log line.
struct ErrorState {
    std::string message;
};

// libpng requires that an error handler does not return, hence the jump. The message is copied
// first because the code after setjmp reads it from the ErrorState.
void onError(png_structp png, png_const_charp message) {
    static_cast<ErrorState*>(png_get_error_ptr(png))->message = message ? message : "unknown error";
    png_longjmp(png, 1);
}

// Warnings do not stop the encoding and are dropped.
void onWarning(png_structp, png_const_charp) {}

// On false, `error` holds the reason and `out` may contain part of a PNG, which encode() discards.
bool encodeInto(std::vector<std::uint8_t>& out, int width, int height, int channels,
                const std::uint8_t* pixels, std::string& error) {
    // libpng keeps a pointer to this, so it has to outlive the write struct. It also exists before
    // setjmp, so its message can still be read after a jump.
    ErrorState state;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
    if (!png) {
        error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    // Nothing with a destructor may live between setjmp and the calls that can jump back here.
    if (setjmp(png_jmpbuf(png))) {
        // Reached only through a jump from onError(); both libpng structs are released here.
        error = state.message;
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendToVector, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    // Rows are packed without padding: a 100 pixel wide RGBA picture has a stride of 400, so row 2
    // starts at byte 800.
    const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, const_cast<png_bytep>(pixels + stride * static_cast<std::size_t>(y)));
    }
    // Writes the closing chunk; without it the bytes in `out` are not a complete PNG.
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> PngWriter::encode(int width, int height, int channels,
                                                           std::span<const std::uint8_t> pixels) {
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) {
        Log::error("PngWriter: a picture needs a positive size and 3 or 4 channels, got " +
                   std::to_string(width) + " x " + std::to_string(height) + " with " +
                   std::to_string(channels));
        return std::nullopt;
    }
    // Each factor is widened before multiplying, so the product is not computed in int: 30000 x
    // 30000 x 4 is 3.6 billion, beyond a 32-bit int.
    const std::size_t expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                 static_cast<std::size_t>(channels);
    // The match must be exact: 2 x 2 with 3 channels needs 12 bytes, and 16 are refused just as 11
    // are.
    if (pixels.size() != expected) {
        Log::error("PngWriter: " + std::to_string(width) + " x " + std::to_string(height) + " x " +
                   std::to_string(channels) + " needs " + std::to_string(expected) + " bytes, got " +
                   std::to_string(pixels.size()));
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    // A guess at the compressed size that saves regrowth, not a limit: 100 x 100 RGBA is 40000
    // bytes raw and reserves 11024.
    out.reserve(expected / 4 + 1024);
    std::string error;
    if (!encodeInto(out, width, height, channels, pixels.data(), error)) {
        Log::error("PngWriter: cannot encode the picture: " + error);
        return std::nullopt;
    }
    return out;
}

bool PngWriter::write(const std::string& path, int width, int height, int channels,
                      std::span<const std::uint8_t> pixels) {
    auto bytes = encode(width, height, channels, pixels);
    if (!bytes) {
        // encode() has logged the cause but does not know the path, so this second line names the
        // file.
        Log::error(path + ": not written");
        return false;
    }
    // A view over the encoded bytes without a copy; `bytes` must stay alive until the write
    // returns.
    std::string_view contents(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return FileSystem::writeAtomic(path, contents);
}
