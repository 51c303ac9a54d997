#include "platform/image/PngDecoder.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace {

struct ReadState {
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
    std::string message;
    std::vector<png_bytep> rows;  // here, not on the stack: a longjmp must not skip its destructor
    std::size_t allocated = 0;    // by libpng itself, counted against the allowance
    std::size_t allowance = 0;    // what libpng itself may ask for in all, beside the pixels
    std::size_t pixelBytes = 0;   // the picture's own buffer, capped apart by the pixel limit
    std::string warning;  // libpng says why in a warning before the error ("Image width exceeds user limit")
};

// A chunk whose length field claims gigabytes makes libpng ask for all of it (an over-long ancillary
// chunk is only warned about); past the allowance the answer is no, and libpng stops with "out of memory".
png_voidp countedMalloc(png_structp png, png_alloc_size_t size) {
    auto* state = static_cast<ReadState*>(png_get_mem_ptr(png));
    if (size > state->allowance - std::min(state->allocated, state->allowance)) return nullptr;
    state->allocated += size;
    return std::malloc(size);
}

void countedFree(png_structp, png_voidp p) {
    std::free(p);
}

void readFromSpan(png_structp png, png_bytep out, png_size_t length) {
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    if (length > state->bytes.size() - state->offset) png_error(png, "cut short");
    std::memcpy(out, state->bytes.data() + state->offset, length);
    state->offset += length;
}

void onError(png_structp png, png_const_charp message) {
    static_cast<ReadState*>(png_get_error_ptr(png))->message = message ? message : "unknown error";
    png_longjmp(png, 1);
}

void onWarning(png_structp png, png_const_charp message) {
    auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
    if (state->warning.empty() && message) state->warning = message;
}

// The part that may jump: plain data only between setjmp and the libpng calls.
bool decodeInto(ReadState& state, const PngLimits& limits, DecodedPng& out) {
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &state, onError, onWarning, &state,
                                               countedMalloc, countedFree);
    if (!png) {
        state.message = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        state.message = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_user_limits(png, limits.maxSide, limits.maxSide);
    png_set_chunk_malloc_max(png, limits.maxChunkBytes);
    // "Benign" faults (an over-long chunk, a bad checksum on an extra chunk) refuse the picture too.
    png_set_benign_errors(png, 0);
    png_set_chunk_cache_max(png, 128);
    png_set_read_fn(png, &state, readFromSpan);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (std::size_t(width) * std::size_t(height) > limits.maxPixels) {
        state.message = std::to_string(width) + " x " + std::to_string(height) + " pixels is more than " +
                        std::to_string(limits.maxPixels);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_expand(png);  // palette and low-bit grey to 8 bits, tRNS to alpha
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(width) * 4) {
        state.message = "unsupported pixel format";
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Capped by the header check above, not by libpng's allowance: counted there, a picture of about
    // 1450 x 1450 left libpng no room for its rows and was refused.
    out.rgba.assign(std::size_t(width) * std::size_t(height) * 4, 0);
    state.pixelBytes = out.rgba.size();
    state.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) state.rows[y] = out.rgba.data() + std::size_t(y) * width * 4;
    png_read_image(png, state.rows.data());
    png_read_end(png, nullptr);
    out.width = int(width);
    out.height = int(height);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

DecodedPng PngDecoder::decode(std::span<const std::uint8_t> bytes, const PngLimits& limits) {
    DecodedPng out;
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        out.error = "not a PNG";
        return out;
    }
    ReadState state;
    state.bytes = bytes;
    // libpng's working memory: its structures and zlib's, a few rows, and chunk buffers up to the cap.
    state.allowance = 2 * limits.maxChunkBytes + std::size_t(limits.maxSide) * 4 * 4 + (1u << 20);
    if (!decodeInto(state, limits, out)) {
        out = DecodedPng{};
        out.error = state.message.empty() ? "damaged" : state.message;
        if (!state.warning.empty()) out.error += " (" + state.warning + ")";
    }
    out.bytesAllocated = state.allocated + state.pixelBytes;
    return out;
}
