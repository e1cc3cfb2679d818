// perf-plot: draws the benchmark figures as bar charts into a PNG.
//
//   perf-plot FIGURES.txt OUT.png
//
// FIGURES.txt holds "name value" lines as bench/run.sh writes them. The top
// chart sets each paint stage against the floor and the 1.2 x floor target; the
// bottom one, where frame rates were measured, splits whole frames into
// presentation and painting. Text uses a built-in 5 x 7 capitals font, and the
// PNG is compressed with deflate's fixed codes, so nothing beyond the standard
// library is needed.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ---- Canvas: one palette index a pixel.

enum Ink : uint8_t { paper, text, grid, stage, paint, floorInk, ticksInk, target, present, program };
// Indexed by Ink, so the rows must stay in the enum's order. writePng stores them in the same
// order as the PNG's palette, which lets Canvas bytes go into the file unchanged.
const uint8_t palette[][3] = {
    {255, 255, 255}, // paper
    {32, 32, 32},    // text
    {214, 214, 214}, // grid
    {86, 132, 196},  // a paint stage
    {36, 82, 150},   // the whole paint
    {222, 128, 38},  // the floor
    {242, 186, 120}, // the floor's tick reads
    {200, 30, 40},   // the target line
    {150, 150, 150}, // presentation alone
    {86, 132, 196},  // painting within a frame
};

// Pixels lie row by row from the top, one Ink value a byte. All drawing goes through fill.
struct Canvas {
    int w, h;
    std::vector<uint8_t> px;
    Canvas(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_, paper) {}
    void fill(int x0, int y0, int x1, int y1, uint8_t c) // x1, y1 exclusive
    {
        // Clipping to the canvas here lets callers pass rectangles that hang over an edge, such as
        // the last dash of the target line or a long title; the part outside is dropped.
        for (int y = std::max(y0, 0); y < std::min(y1, h); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, w); ++x)
                px[size_t(y) * w + x] = c;
    }
};

// ---- Font: 5 x 7 capitals, digits and a little punctuation; '#' is inked.

struct Glyph {
    char ch;
    const char *rows[7];
};

// Every row string must have at least five characters, because drawText reads columns 0 to 4
// without looking for the terminator.
const Glyph glyphs[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {' ', {"     ", "     ", "     ", "     ", "     ", "     ", "     "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {',', {"     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   "}},
    {':', {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},
    {'/', {"    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    "}},
    {'(', {"   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # "}},
    {')', {" #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
    {'=', {"     ", "     ", "#####", "     ", "#####", "     ", "     "}},
    {'%', {"##   ", "##  #", "   # ", "  #  ", " #   ", "#  ##", "   ##"}},
    {'<', {"   # ", "  #  ", " #   ", "#    ", " #   ", "  #  ", "   # "}},
    {'>', {" #   ", "  #  ", "   # ", "    #", "   # ", "  #  ", " #   "}},
    {'*', {"     ", "# # #", " ### ", "#####", " ### ", "# # #", "     "}},
    {'\'', {"  #  ", "  #  ", " #   ", "     ", "     ", "     ", "     "}},
};

// Small letters are looked up as capitals. A character without a glyph gives nullptr, which
// drawText shows as a blank of normal width.
const Glyph *glyph(char ch)
{
    if (ch >= 'a' && ch <= 'z')
        ch = char(ch - 'a' + 'A');
    for (const Glyph &g : glyphs)
        if (g.ch == ch)
            return &g;
    return nullptr;
}

constexpr int glyphAdvance = 6; // 5 columns and one of space, before scaling

// The space after the last character is taken off again, so right-aligned and centred text sits
// exactly: "FLOOR" at scale 2 is 5 * 6 * 2 - 2 = 58 pixels.
int textWidth(const std::string &s, int scale) { return int(s.size()) * glyphAdvance * scale - scale; }

void drawText(Canvas &c, int x, int y, const std::string &s, uint8_t ink, int scale = 2)
{
    for (char ch : s) {
        if (const Glyph *g = glyph(ch))
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g->rows[row][col] == '#')
                        c.fill(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, ink);
        // Advances for unknown characters too, so that the drawn width agrees with textWidth.
        x += glyphAdvance * scale;
    }
}

// Keeps about three significant digits: 123.4 gives "123", 12.34 gives "12.3" and 1.234 gives
// "1.23". The range is chosen before rounding, so 9.999 comes out as "10.00".
std::string number(double v)
{
    char buf[32];
    if (v >= 100)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else if (v >= 10)
        std::snprintf(buf, sizeof buf, "%.1f", v);
    else
        std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// A round step for about five grid lines up to top.
double gridStep(double top)
{
    // p is the power of ten at or below a fifth of top. For top = 120, raw is 24 and p is 10; 10
    // and 20 are too small, so the step is 50. top must be above zero for the logarithm, which
    // drawChart sees to.
    const double raw = top / 5, p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= raw)
            return m * p;
    // Reached only if rounding in log10 or pow leaves even 10 * p a hair below raw.
    return 10 * p;
}

// ---- Bar charts.

struct Segment {
    double value;
    uint8_t ink;
};
struct Bar {
    std::string label;
    std::vector<Segment> segments; // drawn end to end from the axis
    std::string note;             // printed after the bar
};

// left is where the axis stands, and the labels end 10 pixels before it. The longest, "OFFSCREEN
// FLOOR LOOP", is 238 pixels wide and so starts at x = 32; a label of more than 22 characters
// would be cut at the canvas edge.
constexpr int width = 1000, left = 280, barHeight = 22, barGap = 12;

// An empty note means that the bar's total is printed. rightMargin and drawChart both ask here, so
// the space reserved fits the text drawn.
std::string barNote(const Bar &b)
{
    double sum = 0;
    for (const Segment &s : b.segments)
        sum += s.value;
    return b.note.empty() ? number(sum) : b.note;
}

// Room to the right of the longest bar for the longest note.
int rightMargin(const std::vector<Bar> &bars)
{
    int most = 0;
    for (const Bar &b : bars)
        most = std::max(most, textWidth(barNote(b), 2));
    // The note starts 8 pixels after its bar, which leaves 22 of these 30 free at the canvas edge.
    // With no bars the result is just 30, so an empty frame chart does not widen the shared
    // margin.
    return most + 30;
}

// Draws a titled chart from y downward and returns the y below it.
int drawChart(Canvas &c, int y, const std::string &title, const std::vector<Bar> &bars, int right, double marker,
              const std::string &markerLabel)
{
    drawText(c, 20, y, title, text);
    y += 30;
    // Starting from the marker keeps the target line inside the plot even when every bar is
    // shorter.
    double top = marker;
    for (const Bar &b : bars) {
        double sum = 0;
        for (const Segment &s : b.segments)
            sum += s.value;
        top = std::max(top, sum);
    }
    // With all figures zero or missing, this avoids the logarithm of zero in gridStep and a
    // division by zero in xAt.
    if (top <= 0)
        top = 1;
    const double step = gridStep(top);
    // Rounded up to a whole number of steps, so the last grid line falls on the plot's right end:
    // 43 has a step of 10 and becomes 50.
    top = std::ceil(top / step) * step;
    const int plotWidth = width - left - right;
    auto xAt = [&](double v) { return left + int(std::lround(v / top * plotWidth)); };

    const int plotTop = y + 8, plotBottom = plotTop + int(bars.size()) * (barHeight + barGap);
    // v gathers rounding error as steps are added; the small allowance keeps the last grid line
    // from being lost when the sum lands just above top.
    for (double v = 0; v <= top * 1.0001; v += step) {
        c.fill(xAt(v), plotTop - 4, xAt(v) + 1, plotBottom, grid);
        const std::string n = v == std::floor(v) ? std::to_string(long(v)) : number(v);
        drawText(c, xAt(v) - textWidth(n, 2) / 2, plotBottom + 6, n, text, 2);
    }

    int by = plotTop;
    for (const Bar &b : bars) {
        // Right-aligned against the axis. Text at scale 2 is 14 pixels high, so it sits 4 pixels
        // down in a bar of 22.
        drawText(c, left - 10 - textWidth(b.label, 2), by + (barHeight - 14) / 2, b.label, text);
        double at = 0;
        for (const Segment &s : b.segments) {
            // Both edges come from running totals through xAt, so neighbouring segments share an
            // edge with no gap or overlap, however their widths round.
            c.fill(xAt(at), by, xAt(at + s.value), by + barHeight, s.ink);
            at += s.value;
        }
        drawText(c, xAt(at) + 8, by + (barHeight - 14) / 2, barNote(b), text);
        by += barHeight + barGap;
    }
    // Drawn after the grid and the bars, so the axis covers the grid line at zero and the first
    // pixel column of each bar.
    c.fill(left, plotTop - 4, left + 1, plotBottom, text);

    // A marker of zero means a chart without a target; the frame chart passes that. The line is
    // made of dashes 5 pixels long, one every 8.
    if (marker > 0) {
        const int mx = xAt(marker);
        for (int dy = plotTop - 10; dy < plotBottom; dy += 8)
            c.fill(mx - 1, dy, mx + 1, dy + 5, target);
        drawText(c, mx + 6, plotTop - 20, markerLabel, target);
    }
    // The axis numbers start 6 pixels below the plot and are 14 high, so 20 of these 40 stay
    // clear. main counts the same 40 when it sizes the canvas.
    return plotBottom + 40;
}

// ---- PNG: 8-bit palette, one deflate block with the fixed codes.

struct BitWriter {
    std::vector<uint8_t> out;
    uint32_t acc = 0;
    int n = 0;
    void bits(uint32_t v, int count) // least significant bit first
    {
        // Fewer than 8 bits are waiting between calls and at most 13 arrive at once, so acc cannot
        // overflow. v must have no bits set above count, or they would spoil the bits that follow.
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
        // Reversing the code lets bits() send it top bit first: 0x30 in 8 bits, 00110000, is
        // passed on as 00001100.
        uint32_t r = 0;
        for (int i = 0; i < count; ++i)
            r |= ((v >> i) & 1) << (count - 1 - i);
        bits(r, count);
    }
    void flush()
    {
        // Fills the last byte up with zero bits. It belongs after the end symbol only, since
        // padding anywhere earlier would be read as codes.
        if (n > 0)
            out.push_back(uint8_t(acc));
        acc = 0;
        n = 0;
    }
};

// Writes any symbol of deflate's shared alphabet: 0 to 255 are bytes, 256 ends the block, and 257
// and up are the match lengths that match() sends. The four ranges have codes of 8, 9, 7 and 8
// bits.
void literal(BitWriter &bw, int v)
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

// Takes lengths from 3 to 258 and distances from 1 to 32768; anything smaller would run the
// searches below off the front of their tables. Length 20 falls under base 19, so symbol 269 goes
// out, then 1 in 2 extra bits.
void match(BitWriter &bw, int length, int distance)
{
    static const int lenBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int lenExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const int distBase[] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                   193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static const int distExtra[] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    int l = 28;
    while (lenBase[l] > length)
        --l;
    literal(bw, 257 + l);
    bw.bits(uint32_t(length - lenBase[l]), lenExtra[l]);
    int d = 29;
    while (distBase[d] > distance)
        --d;
    // Distance symbols are Huffman codes too, all 5 bits long, so they go through code(), while
    // the extra bits go out plainly. Distance 1001, the row above in a chart 1000 wide, is symbol
    // 19 and then 232 in 8 bits.
    bw.code(uint32_t(d), 5);
    bw.bits(uint32_t(distance - distBase[d]), distExtra[d]);
}

// Only two kinds of repeat are looked for, which is all a chart has: a run of
// one byte, and a stretch equal to the row above.
std::vector<uint8_t> deflateFixed(const std::vector<uint8_t> &data, int stride)
{
    BitWriter bw;
    bw.bits(1, 1); // the last block
    bw.bits(1, 2); // fixed codes
    const size_t n = data.size();
    size_t i = 0;
    while (i < n) {
        size_t best = 0, bestDistance = 0;
        // The run is tried first and wins a tie, since best is replaced only by a longer match;
        // distance 1 also needs no extra bits.
        for (size_t d : {size_t(1), size_t(stride)}) {
            // A match cannot reach back before the data begins, nor farther than deflate's window.
            // With a longer stride only runs would be found.
            if (d > i || d > 32768)
                continue;
            size_t len = 0;
            // The match may overlap the bytes it produces: at distance 1, one literal followed by
            // a match of 258 stands for 259 equal bytes, because a decoder copies byte by byte.
            while (len < 258 && i + len < n && data[i + len] == data[i + len - d])
                ++len;
            if (len > best)
                best = len, bestDistance = d;
        }
        // Three bytes is the shortest match deflate can express.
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

uint32_t crc32(uint32_t c, const uint8_t *p, size_t n)
{
    static uint32_t table[256];
    // The table is built on the first call. Entry 1 is nonzero once filled, so it serves as the
    // mark that this is done.
    if (!table[1])
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t v = i;
            for (int k = 0; k < 8; ++k)
                v = v & 1 ? 0xEDB88320u ^ (v >> 1) : v >> 1;
            table[i] = v;
        }
    // Inverted here and again on return, so a result can be passed back in as c to continue over
    // more bytes; a fresh sum starts from 0.
    c = ~c;
    while (n--)
        c = table[(c ^ *p++) & 0xFF] ^ (c >> 8);
    return ~c;
}

// Most significant byte first, as PNG's fields and the zlib checksum both require.
void put32(std::vector<uint8_t> &v, uint32_t x)
{
    for (int s = 24; s >= 0; s -= 8)
        v.push_back(uint8_t(x >> s));
}

void chunk(std::vector<uint8_t> &png, const char *type, const std::vector<uint8_t> &data)
{
    put32(png, uint32_t(data.size()));
    // An index rather than a pointer, because the inserts below may move the vector's storage. The
    // length field counts the data alone, while the checksum covers type and data.
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    put32(png, crc32(0, png.data() + start, png.size() - start));
}

bool writePng(const Canvas &c, const char *path)
{
    std::vector<uint8_t> raw;
    raw.reserve(size_t(c.w + 1) * c.h);
    for (int y = 0; y < c.h; ++y) {
        raw.push_back(0); // no filter
        raw.insert(raw.end(), c.px.begin() + size_t(y) * c.w, c.px.begin() + size_t(y + 1) * c.w);
    }
    // The zlib header, needed because IDAT holds a zlib stream and not bare deflate data.
    std::vector<uint8_t> z = {0x78, 0x01};
    // The stride is one more than the width, for the filter byte at the head of each row; without
    // it the search would compare with a pixel one column off.
    const std::vector<uint8_t> body = deflateFixed(raw, c.w + 1);
    z.insert(z.end(), body.begin(), body.end());
    // Adler-32 over the uncompressed rows, filter bytes included. Both sums stay below 65521, so
    // they pack into one 32-bit word.
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw)
        a = (a + v) % 65521, b = (b + a) % 65521;
    put32(z, b << 16 | a);

    std::vector<uint8_t> ihdr, plte;
    put32(ihdr, uint32_t(c.w));
    put32(ihdr, uint32_t(c.h));
    ihdr.insert(ihdr.end(), {8, 3, 0, 0, 0}); // 8 bits, palette, no interlace
    for (const auto &rgb : palette)
        plte.insert(plte.end(), rgb, rgb + 3);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    chunk(png, "IHDR", ihdr);
    chunk(png, "PLTE", plte);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    FILE *f = std::fopen(path, "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose comes first in the test so that the file is closed even after a short write, and so
    // that an error met while flushing also counts as failure.
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: perf-plot FIGURES.txt OUT.png\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "perf-plot: cannot read %s\n", argv[1]);
        return 1;
    }
    std::map<std::string, double> fig;
    std::map<std::string, std::string> words;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string key, value;
        // Lines with fewer than two words are skipped, words after the second are ignored, and a
        // repeated name keeps its last value. Text that is not a number becomes 0 in fig but stays
        // readable in words.
        if (ls >> key >> value) {
            words[key] = value;
            fig[key] = std::atof(value.c_str());
        }
    }
    // A missing figure reads as 0. Testing with count first keeps the lookup from adding the name
    // to fig, which later count tests rely on.
    auto get = [&](const std::string &k) { return fig.count(k) ? fig[k] : 0.0; };

    // Processor time where the figures have it: on a machine shared with other
    // work it varies far less than the wall clock.
    const bool cpu = fig.count("paint_cpu_us") > 0;
    // The clock is chosen once, by whether the paint has a processor time, so that all bars of the
    // chart are measured alike.
    auto stageUs = [&](const std::string &key) { return get(key + (cpu ? "_cpu_us" : "_us")); };
    // Tick reads are measured on their own and may come out above the whole floor. Capped, the
    // FLOOR bar's second part cannot go negative: 52 against a floor of 50 is drawn as 50 and 0.
    // The TICK READS ALONE bar shows the uncapped figure.
    const double floorUs = stageUs("floor"), ticks = std::min(stageUs("floor_ticks"), floorUs);
    char ratio[64];
    std::snprintf(ratio, sizeof ratio, "%.2f X FLOOR", floorUs > 0 ? stageUs("paint") / floorUs : 0.0);
    std::vector<Bar> stages = {
        {"CLEAR", {{stageUs("clear"), stage}}, ""},
        {"DRAWROAD", {{stageUs("road"), stage}}, ""},
        {"RENDERCUBE", {{stageUs("cube"), stage}}, ""},
        {"WHOLE PAINT", {{stageUs("paint"), paint}}, number(stageUs("paint")) + " = " + ratio},
        {"FLOOR", {{ticks, ticksInk}, {floorUs - ticks, floorInk}}, ""},
        {"TICK READS ALONE", {{stageUs("floor_ticks"), ticksInk}}, ""},
        {"STORES ALONE", {{stageUs("floor_stores"), floorInk}}, ""},
    };

    // Frame times: presentation alone, then what the floor or the paint adds.
    std::vector<Bar> frames;
    for (const char *setting : {"offscreen", "x11"}) {
        const std::string s = setting;
        const std::string fps = cpu && fig.count("cpufps_" + s + "_program") ? "cpufps_" : "fps_";
        const double programFps = get(fps + s + "_program"), floorFps = get(fps + s + "_floor"),
                     presentFps = get(fps + s + "_present");
        // All three rates are needed, and all are divided by below, so a setting that lacks one is
        // left out of the chart.
        if (programFps <= 0 || floorFps <= 0 || presentFps <= 0)
            continue;
        const double presentMs = 1000 / presentFps;
        const std::string name = s == "x11" ? "XVFB" : "OFFSCREEN";
        char note[64];
        std::snprintf(note, sizeof note, "%.1f FPS", presentFps);
        frames.push_back({name + " PRESENT", {{presentMs, present}}, note});
        std::snprintf(note, sizeof note, "%.1f FPS", floorFps);
        // The bar's length is the loop's whole frame time, split at the presentation time: at 200
        // FPS presenting and 160 in the floor loop, 5 ms and then 1.25 ms. If noise makes the loop
        // the faster one, the second part is zero.
        frames.push_back({name + " FLOOR LOOP", {{presentMs, present}, {std::max(0.0, 1000 / floorFps - presentMs), floorInk}}, note});
        // The ratio taken within each round, where bench/run.sh gives it, is
        // steadier than the ratio of the medians.
        const std::string ratioKey = (fps == "cpufps_" ? "cpuratio_" : "ratio_") + s;
        const double ratioFps = fig.count(ratioKey) ? get(ratioKey) : programFps / floorFps;
        std::snprintf(note, sizeof note, "%.1f FPS = %.2f X FLOOR LOOP", programFps, ratioFps);
        frames.push_back({name + " PROGRAM", {{presentMs, present}, {std::max(0.0, 1000 / programFps - presentMs), program}}, note});
    }

    // Both charts share the left edge and the right margin, so their axes line up.
    const int right = std::max(rightMargin(stages), rightMargin(frames));
    // What drawChart uses besides its bars: 30 for the title and 8 above the plot, then 40 below
    // it. Change these together.
    const int chartHeight = 38 + 40;
    // Seven stages give 20 + 78 + 7 * 34 = 336 pixels. A frame chart with both settings has six
    // bars and adds 10 + 78 + 204, for 628 in all.
    const int height = 20 + chartHeight + int(stages.size()) * (barHeight + barGap) +
                       (frames.empty() ? 0 : 10 + chartHeight + int(frames.size()) * (barHeight + barGap));
    Canvas c(width, height);
    int y = 20;
    const std::string reps = words.count("repetitions") ? words["repetitions"] : "?";
    y = drawChart(c, y,
                  std::string("PAINT OF ONE FRAME, MICROSECONDS OF ") + (cpu ? "PROCESSOR" : "WALL CLOCK") +
                      " TIME (MEDIANS OF " + reps + ")",
                  stages, right,
                  1.2 * floorUs, "TARGET 1.2 X FLOOR");
    // The extra 10 pixels between the charts are the 10 counted in height.
    if (!frames.empty())
        drawChart(c, y + 10,
                  std::string("ONE WHOLE FRAME, MS OF ") + (fig.count("cpufps_offscreen_program") && cpu ? "PROCESSOR" : "WALL CLOCK") +
                      " TIME: PRESENTING, THEN PAINTING",
                  frames, right, 0, "");
    if (!writePng(c, argv[2])) {
        std::fprintf(stderr, "perf-plot: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
