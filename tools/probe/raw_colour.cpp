// brelvo-probe raw-colour: how close a camera file's colours come to the
// camera's own small rendering, under the program's colour rule (the camera's
// own matrix, or the catch-all one for a camera the table gives none) and
// with the camera's colours left as they are (identity). Likeness and chroma
// are mean differences over the whole preview; the cast is red over green
// (and blue over green) over the pixels the preview shows near grey, and over
// boxes given with --boxes. --pictures DIR writes both renderings there, at
// the preview's size, as PPM.

#include "probe.h"

#include "base/files.h"
#include "imageio/band_road.h"
#include "imageio/row_decoder.h"
#include "raw/raw_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

/// An RGB picture, three bytes a pixel.
struct Rgb {
    int width = 0;
    int height = 0;
    std::vector<double> samples;

    const double* at(int x, int y) const { return samples.data() + (static_cast<std::size_t>(y) * width + x) * 3; }
};

std::optional<Rgb> readPreview(const std::filesystem::path& path)
{
    const auto bytes = base::readFile(path);
    if (!bytes)
        return std::nullopt;
    try {
        auto decoder = imageio::openRowDecoder(*bytes);
        const imageio::RgbaImage picture = imageio::decodeWhole(*decoder, {});
        Rgb out{picture.size.width, picture.size.height, {}};
        out.samples.reserve(static_cast<std::size_t>(out.width) * out.height * 3);
        for (std::size_t i = 0; i < picture.pixels.size(); i += 4)
            for (int c = 0; c < 3; ++c)
                out.samples.push_back(picture.pixels[i + c]);
        return out;
    } catch (const imageio::DecodeError&) {
        return std::nullopt;
    }
}

/// `image` boxed down to `width` × `height`: each output pixel the mean of
/// the input pixels that fall in it.
Rgb boxedTo(const RawRgbImage& image, int width, int height)
{
    Rgb out{width, height, std::vector<double>(static_cast<std::size_t>(width) * height * 3)};
    std::vector<int> counts(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < image.height; ++y) {
        const int oy = static_cast<int>(static_cast<long long>(y) * height / image.height);
        for (int x = 0; x < image.width; ++x) {
            const int ox = static_cast<int>(static_cast<long long>(x) * width / image.width);
            const std::size_t o = static_cast<std::size_t>(oy) * width + ox;
            const std::uint8_t* p = image.bytes.data() + (static_cast<std::size_t>(y) * image.width + x) * 3;
            for (int c = 0; c < 3; ++c)
                out.samples[o * 3 + c] += p[c];
            ++counts[o];
        }
    }
    for (std::size_t o = 0; o < counts.size(); ++o)
        for (int c = 0; c < 3; ++c)
            out.samples[o * 3 + c] /= std::max(counts[o], 1);
    return out;
}

/// The preview's near-grey pixels: lit, neither dark nor clipped, with less
/// than 15 % between their strongest and weakest channel.
bool isGrey(const double* p)
{
    const double high = std::max({p[0], p[1], p[2]});
    const double low = std::min({p[0], p[1], p[2]});
    return p[1] >= 40 && high <= 235 && high - low <= 0.15 * high;
}

/// Boxes of the preview, in its pixels, from "x0,y0,x1,y1;x0,y0,x1,y1...".
struct Box {
    int x0, y0, x1, y1;
    bool holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

std::vector<Box> parseBoxes(const std::string& text)
{
    std::vector<Box> boxes;
    std::size_t at = 0;
    while (at < text.size()) {
        Box b{};
        if (std::sscanf(text.c_str() + at, "%d,%d,%d,%d", &b.x0, &b.y0, &b.x1, &b.y1) != 4)
            return {};
        boxes.push_back(b);
        const std::size_t next = text.find(';', at);
        if (next == std::string::npos)
            break;
        at = next + 1;
    }
    return boxes;
}

struct Measure {
    double likeness = 0;  // mean absolute difference of the channels, 0-255
    double chroma = 0;    // mean absolute difference of R - G and B - G
    double redGreen = 0;  // over the preview's greys
    double blueGreen = 0;
    double boxRedGreen = 0;  // over the boxes given, 0 without any
};

Measure measure(const Rgb& ours, const Rgb& preview, bool previewItself, const std::vector<Box>& boxes)
{
    Measure m;
    double r = 0, g = 0, b = 0, boxR = 0, boxG = 0;
    const std::size_t pixels = static_cast<std::size_t>(preview.width) * preview.height;
    for (int y = 0; y < preview.height; ++y)
        for (int x = 0; x < preview.width; ++x) {
            const double* p = preview.at(x, y);
            const double* q = previewItself ? p : ours.at(x, y);
            for (int c = 0; c < 3; ++c)
                m.likeness += std::fabs(q[c] - p[c]);
            m.chroma += std::fabs((q[0] - q[1]) - (p[0] - p[1])) + std::fabs((q[2] - q[1]) - (p[2] - p[1]));
            if (isGrey(p)) {
                r += q[0];
                g += q[1];
                b += q[2];
            }
            if (std::any_of(boxes.begin(), boxes.end(), [&](const Box& box) { return box.holds(x, y); })) {
                boxR += q[0];
                boxG += q[1];
            }
        }
    m.likeness /= static_cast<double>(pixels) * 3;
    m.chroma /= static_cast<double>(pixels) * 2;
    m.redGreen = g > 0 ? r / g : 0;
    m.blueGreen = g > 0 ? b / g : 0;
    m.boxRedGreen = boxG > 0 ? boxR / boxG : 0;
    return m;
}

void writePpm(const std::filesystem::path& path, const Rgb& picture)
{
    std::string text = "P6\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n255\n";
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    for (double v : picture.samples)
        bytes.push_back(static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
    if (base::writeFileAtomically(path, bytes))
        std::fprintf(stderr, "%s could not be written\n", path.c_str());
}

std::optional<RawRgbImage> decodeRaw(const std::filesystem::path& path, bool cameraColour, std::string& why)
{
    auto bytes = base::readFile(path);
    if (!bytes) {
        why = "cannot be read";
        return std::nullopt;
    }
    RawDecoderImplementation decoder;
    if (!decoder.open(std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes)), path)) {
        why = decoder.error();
        return std::nullopt;
    }
    RawDecodeOptions options;
    options.cameraColour = cameraColour;
    RawRgbImage image;
    if (!decoder.decodeToImage(options, image) || image.width < 1 || image.height < 1) {
        why = decoder.error();
        return std::nullopt;
    }
    return image;
}

int rawColour(std::span<char*> args)
{
    struct Sample {
        std::filesystem::path raw, preview;
        std::vector<Box> boxes;
    };
    std::vector<Sample> samples;
    std::vector<Box> boxes;
    std::filesystem::path pictures;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (std::string(args[i]) == "--pictures" && i + 1 < args.size()) {
            pictures = args[++i];
        } else if (std::string(args[i]) == "--boxes" && i + 1 < args.size()) {
            boxes = parseBoxes(args[++i]);
            if (boxes.empty())
                return probe::refuse("--boxes takes x0,y0,x1,y1[;x0,y0,x1,y1...]");
        } else if (i + 1 < args.size()) {
            samples.push_back({args[i], args[i + 1], std::move(boxes)});
            boxes.clear();
            ++i;
        } else {
            samples.clear();
            break;
        }
    }
    if (samples.empty())
        return probe::refuse("usage: raw-colour [--pictures DIR] [--boxes B] RAW PREVIEW [[--boxes B] RAW PREVIEW ...]");
    std::printf("%-22s %-10s %8s %8s %8s %8s %7s %8s\n", "file", "rule", "likeness", "chroma", "grey R/G",
                "grey B/G", "greys", "box R/G");
    for (const Sample& sample : samples) {
        const std::string name = sample.raw.filename().string();
        const std::optional<Rgb> preview = readPreview(sample.preview);
        if (!preview) {
            std::printf("%-22s the preview %s does not decode\n", name.c_str(), sample.preview.c_str());
            continue;
        }
        std::size_t greys = 0;
        for (int y = 0; y < preview->height; ++y)
            for (int x = 0; x < preview->width; ++x)
                greys += isGrey(preview->at(x, y));
        const auto boxColumn = [&](const Measure& m) {
            char text[16] = "-";
            if (!sample.boxes.empty())
                std::snprintf(text, sizeof text, "%.3f", m.boxRedGreen);
            return std::string(text);
        };
        const Measure own = measure(*preview, *preview, true, sample.boxes);
        std::printf("%-22s %-10s %8s %8s %8.3f %8.3f %7zu %8s\n", name.c_str(), "preview", "-", "-", own.redGreen,
                    own.blueGreen, greys, boxColumn(own).c_str());
        for (const bool cameraColour : {false, true}) {
            const char* rule = cameraColour ? "identity" : "program";
            std::string why;
            const std::optional<RawRgbImage> image = decodeRaw(sample.raw, cameraColour, why);
            if (!image) {
                std::printf("%-22s %-10s refused: %s\n", name.c_str(), rule, why.c_str());
                continue;
            }
            const Rgb ours = boxedTo(*image, preview->width, preview->height);
            if (!pictures.empty())
                writePpm(pictures / (sample.raw.stem().string() + "-" + rule + ".ppm"), ours);
            const Measure m = measure(ours, *preview, false, sample.boxes);
            std::printf("%-22s %-10s %8.2f %8.2f %8.3f %8.3f %7zu %8s\n", name.c_str(), rule, m.likeness, m.chroma,
                        m.redGreen, m.blueGreen, greys, boxColumn(m).c_str());
        }
    }
    return 0;
}

}  // namespace

BRELVO_PROBE_COMMAND("raw-colour", "[--pictures DIR] [--boxes B] RAW PREVIEW ...", rawColour);
