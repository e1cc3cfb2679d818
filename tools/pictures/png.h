// A small PNG writer: 8-bit RGB or palette pixels, compressed in one deflate
// block with the fixed codes, nothing beyond the standard library; and a reader
// of 8-bit pictures, for the judge of a screenshot. The generators and xwin's
// screenshots share the writer; make-loop writes an animated PNG with it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace png {

// Deflate's lengths and distances: the base of each code and its extra bits.
constexpr int lenBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                           31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int lenExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int distBase[] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                            193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int distExtra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

struct BitWriter {
    std::vector<uint8_t> out;
    uint32_t acc = 0;
    int n = 0;
    void bits(uint32_t v, int count) // least significant bit first
    {
        acc |= v << n;
        n += count;
        while (n >= 8) {
            out.push_back(uint8_t(acc));
            acc >>= 8;
            n -= 8;
        }
    }
    void code(uint32_t v, int count) // Huffman codes go most significant bit first
    {
        uint32_t r = 0;
        for (int i = 0; i < count; ++i)
            r |= ((v >> i) & 1) << (count - 1 - i);
        bits(r, count);
    }
    void flush()
    {
        if (n > 0)
            out.push_back(uint8_t(acc));
        acc = 0;
        n = 0;
    }
};

inline void literal(BitWriter &bw, int v)
{
    if (v < 144)
        bw.code(0x30 + v, 8);
    else if (v < 256)
        bw.code(0x190 + v - 144, 9);
    else if (v < 280)
        bw.code(v - 256, 7);
    else
        bw.code(0xC0 + v - 280, 8);
}

inline void match(BitWriter &bw, int length, int distance)
{
    int l = 28;
    while (lenBase[l] > length)
        --l;
    literal(bw, 257 + l);
    bw.bits(uint32_t(length - lenBase[l]), lenExtra[l]);
    int d = 29;
    while (distBase[d] > distance)
        --d;
    bw.code(uint32_t(d), 5);
    bw.bits(uint32_t(distance - distBase[d]), distExtra[d]);
}

// Only the repeats a chart, a screenshot or a frame of flat colours has are
// looked for: a run of one pixel (`step` bytes) or of two alternating ones (a
// chequer), and a stretch equal to the row above or to the one above that (a
// chequer's rows alternate).
inline std::vector<uint8_t> deflateFixed(const std::vector<uint8_t> &data, int step, int stride)
{
    BitWriter bw;
    bw.bits(1, 1); // the last block
    bw.bits(1, 2); // fixed codes
    const size_t n = data.size();
    size_t i = 0;
    while (i < n) {
        size_t best = 0, bestDistance = 0;
        for (size_t d : {size_t(step), size_t(2 * step), size_t(stride), size_t(2 * stride)}) {
            if (d > i || d > 32768)
                continue;
            size_t len = 0;
            while (len < 258 && i + len < n && data[i + len] == data[i + len - d])
                ++len;
            if (len > best)
                best = len, bestDistance = d;
        }
        if (best >= 3) {
            match(bw, int(best), int(bestDistance));
            i += best;
        } else {
            literal(bw, data[i]);
            ++i;
        }
    }
    literal(bw, 256);
    bw.flush();
    return bw.out;
}

inline uint32_t crc32(uint32_t c, const uint8_t *p, size_t n)
{
    static uint32_t table[256];
    if (!table[1])
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t v = i;
            for (int k = 0; k < 8; ++k)
                v = v & 1 ? 0xEDB88320u ^ (v >> 1) : v >> 1;
            table[i] = v;
        }
    c = ~c;
    while (n--)
        c = table[(c ^ *p++) & 0xFF] ^ (c >> 8);
    return ~c;
}

inline void put32(std::vector<uint8_t> &v, uint32_t x)
{
    for (int s = 24; s >= 0; s -= 8)
        v.push_back(uint8_t(x >> s));
}

inline void chunk(std::vector<uint8_t> &png, const char *type, const std::vector<uint8_t> &data)
{
    put32(png, uint32_t(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    put32(png, crc32(0, png.data() + start, png.size() - start));
}

// The zlib stream of a w x h picture, `step` bytes a pixel, rows top first.
inline std::vector<uint8_t> compress(int w, int h, int step, const std::vector<uint8_t> &pixels)
{
    const int rowBytes = w * step;
    std::vector<uint8_t> raw;
    raw.reserve(size_t(rowBytes + 1) * size_t(h));
    for (int y = 0; y < h; ++y) {
        raw.push_back(0); // no filter
        raw.insert(raw.end(), pixels.begin() + long(y) * rowBytes, pixels.begin() + long(y + 1) * rowBytes);
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    const std::vector<uint8_t> body = deflateFixed(raw, step, rowBytes + 1);
    z.insert(z.end(), body.begin(), body.end());
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw)
        a = (a + v) % 65521, b = (b + a) % 65521;
    put32(z, b << 16 | a);
    return z;
}

inline std::vector<uint8_t> header(int w, int h, bool rgb)
{
    std::vector<uint8_t> ihdr;
    put32(ihdr, uint32_t(w));
    put32(ihdr, uint32_t(h));
    ihdr.insert(ihdr.end(), {8, uint8_t(rgb ? 2 : 3), 0, 0, 0}); // 8 bits, RGB or palette, no interlace
    return ihdr;
}

inline bool save(const char *path, const std::vector<uint8_t> &file)
{
    FILE *f = std::fopen(path, "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    return std::fclose(f) == 0 && ok;
}

inline const std::vector<uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// `pixels` holds the rows top first, 3 bytes a pixel for RGB, 1 (an index into
// `palette`, 3 bytes an entry) otherwise.
inline bool write(const char *path, int w, int h, const std::vector<uint8_t> &pixels,
                  const std::vector<uint8_t> &palette = {})
{
    const bool rgb = palette.empty();
    std::vector<uint8_t> file = signature;
    chunk(file, "IHDR", header(w, h, rgb));
    if (!rgb)
        chunk(file, "PLTE", palette);
    chunk(file, "IDAT", compress(w, h, rgb ? 3 : 1, pixels));
    chunk(file, "IEND", {});
    return save(path, file);
}

// An animated PNG, looping for ever, of palette frames of w x h indices shown
// for delay / 1000 s each. Index `keep` (its palette entry made transparent)
// marks a pixel unchanged from the frame before; the first frame must not use
// it. Each later frame is stored as the rectangle that holds its changes, drawn
// over what is shown. Viewers without animation show the first frame.
inline bool writeAnimated(const char *path, int w, int h, const std::vector<std::vector<uint8_t>> &frames,
                          const std::vector<uint8_t> &palette, uint8_t keep, int delay)
{
    std::vector<uint8_t> file = signature;
    chunk(file, "IHDR", header(w, h, false));
    std::vector<uint8_t> actl;
    put32(actl, uint32_t(frames.size()));
    put32(actl, 0); // plays: for ever
    chunk(file, "acTL", actl);
    chunk(file, "PLTE", palette);
    std::vector<uint8_t> trns(size_t(keep) + 1, 255);
    trns[keep] = 0;
    chunk(file, "tRNS", trns);

    uint32_t sequence = 0;
    for (size_t f = 0; f < frames.size(); ++f) {
        const std::vector<uint8_t> &px = frames[f];
        int x0 = 0, y0 = 0, x1 = w, y1 = h; // x1, y1 exclusive
        if (f > 0) {
            x0 = w, y0 = h, x1 = 0, y1 = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (px[size_t(y) * w + x] != keep) {
                        x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
                        y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
                    }
            if (x1 <= x0) // nothing changed: one kept pixel
                x0 = 0, y0 = 0, x1 = 1, y1 = 1;
        }
        std::vector<uint8_t> part;
        for (int y = y0; y < y1; ++y)
            part.insert(part.end(), px.begin() + long(y) * w + x0, px.begin() + long(y) * w + x1);

        std::vector<uint8_t> fctl;
        put32(fctl, sequence++);
        put32(fctl, uint32_t(x1 - x0));
        put32(fctl, uint32_t(y1 - y0));
        put32(fctl, uint32_t(x0));
        put32(fctl, uint32_t(y0));
        fctl.insert(fctl.end(), {uint8_t(delay >> 8), uint8_t(delay), 0x03, 0xE8}); // delay / 1000 s
        fctl.insert(fctl.end(), {0, uint8_t(f > 0 ? 1 : 0)}); // leave it shown; draw over (or replace, first)
        chunk(file, "fcTL", fctl);
        const std::vector<uint8_t> z = compress(x1 - x0, y1 - y0, 1, part);
        if (f == 0) {
            chunk(file, "IDAT", z);
        } else {
            std::vector<uint8_t> fdat;
            put32(fdat, sequence++);
            fdat.insert(fdat.end(), z.begin(), z.end());
            chunk(file, "fdAT", fdat);
        }
    }
    chunk(file, "IEND", {});
    return save(path, file);
}

// ---------------------------------------------------------------------------
// Reading: what xwin's screenshots and the writer above produce, and any other
// PNG of 8-bit RGB, RGBA or palette pixels without interlacing.

struct BitReader {
    const uint8_t *p, *end;
    uint32_t acc = 0;
    int n = 0;
    bool bad = false;
    uint32_t bits(int count) // least significant bit first
    {
        while (n < count) {
            if (p == end) {
                bad = true;
                return 0;
            }
            acc |= uint32_t(*p++) << n;
            n += 8;
        }
        const uint32_t v = acc & ((uint32_t(1) << count) - 1);
        acc >>= count;
        n -= count;
        return v;
    }
};

// A canonical Huffman code from its code lengths, decoded a bit at a time.
struct Huffman {
    std::vector<int> count = std::vector<int>(16), symbols;
    explicit Huffman(const std::vector<int> &lengths)
    {
        for (int l : lengths)
            ++count[size_t(l)];
        count[0] = 0;
        std::vector<int> offset(16);
        for (int l = 1; l < 16; ++l)
            offset[size_t(l)] = offset[size_t(l - 1)] + count[size_t(l - 1)];
        symbols.resize(lengths.size());
        for (size_t s = 0; s < lengths.size(); ++s)
            if (lengths[s])
                symbols[size_t(offset[size_t(lengths[s])]++)] = int(s);
    }
    int decode(BitReader &br) const
    {
        int code = 0, first = 0, index = 0;
        for (int l = 1; l < 16; ++l) {
            code |= int(br.bits(1));
            const int c = count[size_t(l)];
            if (code - first < c)
                return symbols[size_t(index + code - first)];
            index += c;
            first = (first + c) << 1;
            code <<= 1;
        }
        br.bad = true;
        return -1;
    }
};

// The data of a zlib stream; false when it is not one this reader follows.
inline bool inflate(const std::vector<uint8_t> &z, std::vector<uint8_t> &out)
{
    if (z.size() < 6 || (z[0] & 0x0F) != 8 || (z[0] << 8 | z[1]) % 31 != 0 || (z[1] & 0x20))
        return false;
    BitReader br{z.data() + 2, z.data() + z.size()};
    for (bool last = false; !last;) {
        last = br.bits(1);
        const uint32_t type = br.bits(2);
        if (type == 0) { // stored: from the next byte boundary, a length and its complement
            br.acc = 0, br.n = 0;
            if (br.end - br.p < 4)
                return false;
            const size_t len = size_t(br.p[0] | br.p[1] << 8);
            if ((len ^ size_t(br.p[2] | br.p[3] << 8)) != 0xFFFF || size_t(br.end - br.p - 4) < len)
                return false;
            out.insert(out.end(), br.p + 4, br.p + 4 + len);
            br.p += 4 + len;
            continue;
        }
        if (type == 3)
            return false;
        std::vector<int> litLengths(288), distLengths(30);
        if (type == 1) {
            for (int s = 0; s < 288; ++s)
                litLengths[size_t(s)] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
            std::fill(distLengths.begin(), distLengths.end(), 5);
        } else { // the codes' lengths, themselves coded
            const size_t nLit = br.bits(5) + 257, nDist = br.bits(5) + 1, nCode = br.bits(4) + 4;
            static const int order[] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
            std::vector<int> codeLengths(19);
            for (size_t i = 0; i < nCode; ++i)
                codeLengths[size_t(order[i])] = int(br.bits(3));
            const Huffman lengthCode(codeLengths);
            std::vector<int> lengths;
            while (lengths.size() < nLit + nDist && !br.bad) {
                const int sym = lengthCode.decode(br);
                if (sym < 16) {
                    lengths.push_back(sym);
                } else if (sym == 16 && !lengths.empty()) {
                    lengths.insert(lengths.end(), 3 + br.bits(2), lengths.back());
                } else if (sym == 17 || sym == 18) {
                    lengths.insert(lengths.end(), sym == 17 ? 3 + br.bits(3) : 11 + br.bits(7), 0);
                } else {
                    return false;
                }
            }
            if (br.bad || lengths.size() != nLit + nDist)
                return false;
            litLengths.assign(lengths.begin(), lengths.begin() + long(nLit));
            distLengths.assign(lengths.begin() + long(nLit), lengths.end());
        }
        const Huffman lit(litLengths), dist(distLengths);
        for (;;) {
            const int sym = lit.decode(br);
            if (br.bad || sym < 0 || sym > 285)
                return false;
            if (sym < 256) {
                out.push_back(uint8_t(sym));
                continue;
            }
            if (sym == 256)
                break;
            const size_t length = size_t(lenBase[sym - 257]) + br.bits(lenExtra[sym - 257]);
            const int d = dist.decode(br);
            if (br.bad || d < 0 || d > 29)
                return false;
            const size_t distance = size_t(distBase[d]) + br.bits(distExtra[d]);
            if (distance > out.size())
                return false;
            for (size_t i = 0; i < length; ++i)
                out.push_back(out[out.size() - distance]);
        }
        if (br.bad)
            return false;
    }
    return true;
}

inline uint32_t get32(const uint8_t *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// A PNG file's pixels as 0xRRGGBB words, top row first; false (and nothing
// read) for a file this reader does not follow.
inline bool read(const char *path, int &w, int &h, std::vector<uint32_t> &rgb)
{
    std::vector<uint8_t> file;
    if (FILE *f = std::fopen(path, "rb")) {
        uint8_t buf[65536];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            file.insert(file.end(), buf, buf + n);
        std::fclose(f);
    }
    if (file.size() < 8 || !std::equal(signature.begin(), signature.end(), file.begin()))
        return false;
    int depth = 0, color = -1, interlace = 0;
    std::vector<uint8_t> z, palette;
    for (size_t at = 8; at + 12 <= file.size();) {
        const size_t len = get32(&file[at]);
        if (len > file.size() - at - 12)
            return false;
        const std::string type(reinterpret_cast<const char *>(&file[at + 4]), 4);
        const uint8_t *data = &file[at + 8];
        if (type == "IHDR" && len >= 13) {
            w = int(get32(data)), h = int(get32(data + 4));
            depth = data[8], color = data[9], interlace = data[12];
        } else if (type == "PLTE") {
            palette.assign(data, data + len);
        } else if (type == "IDAT") {
            z.insert(z.end(), data, data + len);
        }
        at += 12 + len;
    }
    const int step = color == 2 ? 3 : color == 6 ? 4 : color == 3 ? 1 : 0;
    if (depth != 8 || step == 0 || interlace != 0 || w <= 0 || h <= 0 || w > 1 << 14 || h > 1 << 14)
        return false;
    std::vector<uint8_t> raw;
    const size_t stride = size_t(w) * size_t(step);
    if (!inflate(z, raw) || raw.size() < (stride + 1) * size_t(h))
        return false;
    // Undo each row's filter, in place: every filter predicts from bytes
    // already restored, to the left and in the row above.
    std::vector<uint8_t> px(stride * size_t(h));
    for (size_t y = 0; y < size_t(h); ++y) {
        const uint8_t filter = raw[y * (stride + 1)];
        const uint8_t *in = &raw[y * (stride + 1) + 1];
        uint8_t *row = &px[y * stride];
        const uint8_t *up = y > 0 ? row - stride : nullptr;
        for (size_t i = 0; i < stride; ++i) {
            const int a = i >= size_t(step) ? row[i - size_t(step)] : 0, b = up ? up[i] : 0;
            const int c = up && i >= size_t(step) ? up[i - size_t(step)] : 0;
            int pred = 0;
            if (filter == 1)
                pred = a;
            else if (filter == 2)
                pred = b;
            else if (filter == 3)
                pred = (a + b) / 2;
            else if (filter == 4) {
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            } else if (filter != 0)
                return false;
            row[i] = uint8_t(in[i] + pred);
        }
    }
    rgb.assign(size_t(w) * size_t(h), 0);
    for (size_t i = 0; i < rgb.size(); ++i) {
        const uint8_t *p = &px[i * size_t(step)];
        if (step == 1) {
            if (size_t(p[0]) * 3 + 2 >= palette.size())
                return false;
            p = &palette[size_t(p[0]) * 3];
        }
        rgb[i] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    return true;
}

} // namespace png
