#pragma once
// Test helper: reads the PNG files the game writes (8-bit RGB or RGBA, not interlaced) into RGBA pixels,
// with its own small inflate, so tests need no image library.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // top row first

    std::array<int, 4> at(int x, int y) const {
        std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

namespace pngfile {

class BitReader {
public:
    explicit BitReader(const std::vector<std::uint8_t>& data) : data_(data) {}
    bool failed() const { return failed_; }
    unsigned bits(int n) {
        unsigned v = 0;
        for (int i = 0; i < n; ++i) {
            if (pos_ >= data_.size()) {
                failed_ = true;
                return 0;
            }
            v |= ((data_[pos_] >> bit_) & 1u) << i;
            if (++bit_ == 8) {
                bit_ = 0;
                ++pos_;
            }
        }
        return v;
    }
    void alignToByte() {
        if (bit_ != 0) {
            bit_ = 0;
            ++pos_;
        }
    }
    std::size_t bytePos() const { return pos_; }
    void skipBytes(std::size_t n) { pos_ += n; }

private:
    const std::vector<std::uint8_t>& data_;
    std::size_t pos_ = 0;
    int bit_ = 0;
    bool failed_ = false;
};

// Canonical Huffman code from code lengths, decoded a bit at a time (slow, simple, fine for tests).
struct Huffman {
    std::array<int, 16> counts{};
    std::vector<int> symbols;
    explicit Huffman(const std::vector<int>& lengths) {
        for (int l : lengths) counts[static_cast<std::size_t>(l)]++;
        counts[0] = 0;
        std::array<int, 16> offs{};
        for (int i = 1; i < 16; ++i)
            offs[static_cast<std::size_t>(i)] =
                offs[static_cast<std::size_t>(i - 1)] + counts[static_cast<std::size_t>(i - 1)];
        symbols.assign(lengths.size(), 0);
        for (std::size_t s = 0; s < lengths.size(); ++s) {
            if (lengths[s] != 0)
                symbols[static_cast<std::size_t>(offs[static_cast<std::size_t>(lengths[s])]++)] =
                    static_cast<int>(s);
        }
    }
    int decode(BitReader& in) const {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len < 16; ++len) {
            code |= static_cast<int>(in.bits(1));
            int count = counts[static_cast<std::size_t>(len)];
            if (code - count < first) return symbols[static_cast<std::size_t>(index + (code - first))];
            index += count;
            first += count;
            first <<= 1;
            code <<= 1;
            if (in.failed()) return -1;
        }
        return -1;
    }
};

inline bool inflateBlock(BitReader& in, std::vector<std::uint8_t>& out, const Huffman& lit,
                         const Huffman& dist) {
    static const int kLenBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                   31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int kLenExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const int kDistBase[] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static const int kDistExtra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                     6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    for (;;) {
        int sym = lit.decode(in);
        if (sym < 0 || in.failed()) return false;
        if (sym < 256) {
            out.push_back(static_cast<std::uint8_t>(sym));
        } else if (sym == 256) {
            return true;
        } else {
            sym -= 257;
            if (sym >= 29) return false;
            int len = kLenBase[sym] + static_cast<int>(in.bits(kLenExtra[sym]));
            int d = dist.decode(in);
            if (d < 0 || d >= 30) return false;
            std::size_t back = static_cast<std::size_t>(kDistBase[d]) + in.bits(kDistExtra[d]);
            if (back > out.size()) return false;
            for (int i = 0; i < len; ++i) out.push_back(out[out.size() - back]);
        }
    }
}

inline std::optional<std::vector<std::uint8_t>> inflateZlib(const std::vector<std::uint8_t>& data) {
    if (data.size() < 2) return std::nullopt;
    BitReader in(data);
    in.bits(16);  // zlib header
    std::vector<std::uint8_t> out;
    bool last = false;
    while (!last) {
        last = in.bits(1) != 0;
        unsigned type = in.bits(2);
        if (type == 0) {
            in.alignToByte();
            std::size_t p = in.bytePos();
            if (p + 4 > data.size()) return std::nullopt;
            std::size_t len = data[p] | (data[p + 1] << 8);
            in.skipBytes(4);
            p += 4;
            if (p + len > data.size()) return std::nullopt;
            out.insert(out.end(), data.begin() + static_cast<long>(p),
                       data.begin() + static_cast<long>(p + len));
            in.skipBytes(len);
        } else if (type == 1) {
            std::vector<int> l(288), d(30, 5);
            for (int i = 0; i < 144; ++i) l[static_cast<std::size_t>(i)] = 8;
            for (int i = 144; i < 256; ++i) l[static_cast<std::size_t>(i)] = 9;
            for (int i = 256; i < 280; ++i) l[static_cast<std::size_t>(i)] = 7;
            for (int i = 280; i < 288; ++i) l[static_cast<std::size_t>(i)] = 8;
            if (!inflateBlock(in, out, Huffman(l), Huffman(d))) return std::nullopt;
        } else if (type == 2) {
            int hlit = static_cast<int>(in.bits(5)) + 257, hdist = static_cast<int>(in.bits(5)) + 1;
            int hclen = static_cast<int>(in.bits(4)) + 4;
            static const int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
            std::vector<int> cl(19, 0);
            for (int i = 0; i < hclen; ++i)
                cl[static_cast<std::size_t>(kOrder[i])] = static_cast<int>(in.bits(3));
            Huffman clh(cl);
            std::vector<int> lengths;
            while (static_cast<int>(lengths.size()) < hlit + hdist) {
                int sym = clh.decode(in);
                if (sym < 0 || in.failed()) return std::nullopt;
                if (sym < 16) {
                    lengths.push_back(sym);
                } else if (sym == 16) {
                    if (lengths.empty()) return std::nullopt;
                    int prev = lengths.back();
                    for (unsigned r = 3 + in.bits(2); r > 0; --r) lengths.push_back(prev);
                } else if (sym == 17) {
                    for (unsigned r = 3 + in.bits(3); r > 0; --r) lengths.push_back(0);
                } else {
                    for (unsigned r = 11 + in.bits(7); r > 0; --r) lengths.push_back(0);
                }
            }
            std::vector<int> l(lengths.begin(), lengths.begin() + hlit);
            std::vector<int> d(lengths.begin() + hlit, lengths.begin() + hlit + hdist);
            if (!inflateBlock(in, out, Huffman(l), Huffman(d))) return std::nullopt;
        } else {
            return std::nullopt;
        }
        if (in.failed()) return std::nullopt;
    }
    return out;
}

inline std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t p) {
    return (std::uint32_t(b[p]) << 24) | (std::uint32_t(b[p + 1]) << 16) | (std::uint32_t(b[p + 2]) << 8) |
           b[p + 3];
}

inline int paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

}  // namespace pngfile

inline std::optional<PngImage> readPng(const std::string& path) {
    using namespace pngfile;
    std::ifstream f(path, std::ios::binary);
    if (!f) return std::nullopt;
    std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    static const std::uint8_t kMagic[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (b.size() < 8 || !std::equal(kMagic, kMagic + 8, b.begin())) return std::nullopt;
    PngImage img;
    int channels = 0;
    std::vector<std::uint8_t> idat;
    for (std::size_t p = 8; p + 12 <= b.size();) {
        std::uint32_t len = be32(b, p);
        std::string type(b.begin() + static_cast<long>(p + 4), b.begin() + static_cast<long>(p + 8));
        if (p + 12 + len > b.size()) return std::nullopt;
        std::size_t body = p + 8;
        if (type == "IHDR") {
            img.width = static_cast<int>(be32(b, body));
            img.height = static_cast<int>(be32(b, body + 4));
            if (b[body + 8] != 8 || b[body + 12] != 0) return std::nullopt;  // 8 bits, not interlaced
            channels = b[body + 9] == 2 ? 3 : b[body + 9] == 6 ? 4 : 0;
            if (channels == 0) return std::nullopt;
        } else if (type == "IDAT") {
            idat.insert(idat.end(), b.begin() + static_cast<long>(body),
                        b.begin() + static_cast<long>(body + len));
        } else if (type == "IEND") {
            break;
        }
        p += 12 + len;
    }
    if (img.width <= 0 || img.height <= 0) return std::nullopt;
    auto raw = inflateZlib(idat);
    const std::size_t stride = static_cast<std::size_t>(img.width) * static_cast<std::size_t>(channels);
    if (!raw || raw->size() < (stride + 1) * static_cast<std::size_t>(img.height)) return std::nullopt;
    std::vector<std::uint8_t> prev(stride, 0), cur(stride);
    img.rgba.resize(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4);
    for (int y = 0; y < img.height; ++y) {
        const std::uint8_t* row = raw->data() + (stride + 1) * static_cast<std::size_t>(y);
        int filter = row[0];
        for (std::size_t i = 0; i < stride; ++i) {
            int x = row[1 + i];
            int a = i >= static_cast<std::size_t>(channels) ? cur[i - static_cast<std::size_t>(channels)] : 0;
            int up = prev[i];
            int c =
                i >= static_cast<std::size_t>(channels) ? prev[i - static_cast<std::size_t>(channels)] : 0;
            switch (filter) {
                case 1:
                    x += a;
                    break;
                case 2:
                    x += up;
                    break;
                case 3:
                    x += (a + up) / 2;
                    break;
                case 4:
                    x += paeth(a, up, c);
                    break;
                default:
                    break;
            }
            cur[i] = static_cast<std::uint8_t>(x & 0xff);
        }
        for (int px = 0; px < img.width; ++px) {
            std::size_t o = (static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) +
                             static_cast<std::size_t>(px)) *
                            4;
            std::size_t s = static_cast<std::size_t>(px) * static_cast<std::size_t>(channels);
            img.rgba[o] = cur[s];
            img.rgba[o + 1] = cur[s + 1];
            img.rgba[o + 2] = cur[s + 2];
            img.rgba[o + 3] = channels == 4 ? cur[s + 3] : 255;
        }
        std::swap(prev, cur);
    }
    return img;
}
