// Camera colour matrices: from XYZ-to-camera to the camera-to-sRGB matrix.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "raw/rawdec_parsers.h"

namespace {

constexpr double kXyzRgb[3][3] = {
    {0.412453, 0.357580, 0.180423}, {0.212671, 0.715160, 0.072169}, {0.019334, 0.119193, 0.950227}};

struct ColourMatrixRow {
    const char* prefix;
    unsigned short black;
    unsigned short maximum;
    bool hasCoefficients;
    short trans[12];  // XYZ to camera, 1/10000
};

// Rows in lookup order: a longer name comes before a shorter one that is its prefix.
// Rows without coefficients keep their levels and take the generic matrix.
constexpr ColourMatrixRow kColourMatrices[] = {
    {"Apple QuickTake", 0, 0, true, {17576, -3191, -3318, 5210, 6733, -1942, 9031, 1280, -124, 0, 0, 0}},
    {"Canon EOS D2000", 0, 0, false, {}},
    {"Canon EOS D6000", 0, 0, false, {}},
    {"Canon EOS D30", 0, 0, false, {}},
    {"Canon EOS D60", 0, 4000, false, {}},
    {"Canon EOS 5D Mark II", 0, 15600, true, {4716, 603, -830, -7798, 15474, 2480, -1496, 1937, 6651, 0, 0, 0}},
    {"Canon EOS 5D", 0, 3692, false, {}},
    {"Canon EOS 10D", 0, 4000, false, {}},
    {"Canon EOS 20Da", 0, 0, false, {}},
    {"Canon EOS 20D", 0, 4095, false, {}},
    {"Canon EOS 30D", 0, 0, false, {}},
    {"Canon EOS 40D", 0, 16224, false, {}},
    {"Canon EOS 50D", 0, 15763, false, {}},
    {"Canon EOS 300D", 0, 4000, false, {}},
    {"Canon EOS 350D", 0, 4095, false, {}},
    {"Canon EOS 400D", 0, 3726, false, {}},
    {"Canon EOS 450D", 0, 14605, false, {}},
    {"Canon EOS 1000D", 0, 3651, false, {}},
    {"Canon EOS-1Ds Mark III", 0, 15280, false, {}},
    {"Canon EOS-1Ds Mark II", 0, 3712, false, {}},
    {"Canon EOS-1D Mark II N", 0, 3712, false, {}},
    {"Canon EOS-1D Mark III", 0, 15280, false, {}},
    {"Canon EOS-1D Mark II", 0, 3712, false, {}},
    {"Canon EOS-1DS", 0, 3616, false, {}},
    {"Canon EOS-1D", 0, 3616, false, {}},
    {"Canon EOS", 0, 0, true, {8197, -2000, -1118, -6714, 14335, 2592, -2536, 3178, 8266, 0, 0, 0}},
    {"Canon PowerShot A50", 0, 0, false, {}},
    {"Canon PowerShot A5", 0, 0, false, {}},
    {"Canon PowerShot G10", 0, 0, false, {}},
    {"Canon PowerShot G1", 0, 0, false, {}},
    {"Canon PowerShot G2", 0, 0, false, {}},
    {"Canon PowerShot G3", 0, 0, false, {}},
    {"Canon PowerShot G5", 0, 0, false, {}},
    {"Canon PowerShot G6", 0, 0, false, {}},
    {"Canon PowerShot G9", 0, 0, false, {}},
    {"Canon PowerShot Pro1", 0, 0, false, {}},
    {"Canon PowerShot Pro70", 34, 0, false, {}},
    {"Canon PowerShot Pro90", 0, 0, false, {}},
    {"Canon PowerShot S30", 0, 0, false, {}},
    {"Canon PowerShot S40", 0, 0, false, {}},
    {"Canon PowerShot S45", 0, 0, false, {}},
    {"Canon PowerShot S50", 0, 0, false, {}},
    {"Canon PowerShot S60", 0, 0, false, {}},
    {"Canon PowerShot S70", 0, 0, false, {}},
    {"Canon PowerShot A610", 0, 0, false, {}},
    {"Canon PowerShot A620", 0, 0, false, {}},
    {"Canon PowerShot A630", 0, 0, false, {}},
    {"Canon PowerShot A640", 0, 0, false, {}},
    {"Canon PowerShot A650", 0, 0, false, {}},
    {"Canon PowerShot A720", 0, 0, false, {}},
    {"Canon PowerShot S3 IS", 0, 0, false, {}},
    {"CINE 650", 0, 0, false, {}},
    {"CINE 660", 0, 0, false, {}},
    {"CINE", 0, 0, false, {}},
    {"Contax N Digital", 0, 3870, false, {}},
    {"EPSON R-D1", 0, 0, false, {}},
    {"FUJIFILM FinePix E550", 0, 0, false, {}},
    {"FUJIFILM FinePix E900", 0, 0, false, {}},
    {"FUJIFILM FinePix F8", 0, 0, false, {}},
    {"FUJIFILM FinePix F7", 0, 0, false, {}},
    {"FUJIFILM FinePix S100FS", 514, 0, false, {}},
    {"FUJIFILM FinePix S20Pro", 0, 0, false, {}},
    {"FUJIFILM FinePix S2Pro", 128, 0, false, {}},
    {"FUJIFILM FinePix S3Pro", 0, 0, false, {}},
    {"FUJIFILM FinePix S5Pro", 0, 0, false, {}},
    {"FUJIFILM FinePix S5000", 0, 0, false, {}},
    {"FUJIFILM FinePix S5100", 0, 15872, false, {}},
    {"FUJIFILM FinePix S5500", 0, 15872, false, {}},
    {"FUJIFILM FinePix S5200", 0, 0, false, {}},
    {"FUJIFILM FinePix S5600", 0, 0, false, {}},
    {"FUJIFILM FinePix S6", 0, 0, false, {}},
    {"FUJIFILM FinePix S7000", 0, 0, false, {}},
    {"FUJIFILM FinePix S9000", 0, 0, false, {}},
    {"FUJIFILM FinePix S9500", 0, 0, false, {}},
    {"FUJIFILM FinePix S9100", 0, 0, false, {}},
    {"FUJIFILM FinePix S9600", 0, 0, false, {}},
    {"FUJIFILM IS-1", 0, 0, false, {}},
    {"FUJIFILM IS Pro", 0, 0, false, {}},
    {"Imacon Ixpress", 0, 0, false, {}},
    {"KODAK NC2000", 0, 0, false, {}},
    {"Kodak DCS315C", 8, 0, false, {}},
    {"Kodak DCS330C", 8, 0, false, {}},
    {"KODAK DCS420", 0, 0, false, {}},
    {"KODAK DCS460", 0, 0, false, {}},
    {"KODAK EOSDCS1", 0, 0, false, {}},
    {"KODAK EOSDCS3B", 0, 0, false, {}},
    {"Kodak DCS520C", 180, 0, false, {}},
    {"Kodak DCS560C", 188, 0, false, {}},
    {"Kodak DCS620C", 180, 0, false, {}},
    {"Kodak DCS620X", 185, 0, false, {}},
    {"Kodak DCS660C", 214, 0, false, {}},
    {"Kodak DCS720X", 0, 0, false, {}},
    {"Kodak DCS760C", 0, 0, false, {}},
    {"Kodak DCS Pro SLR", 0, 0, false, {}},
    {"Kodak DCS Pro 14nx", 0, 0, false, {}},
    {"Kodak DCS Pro 14", 0, 0, false, {}},
    {"Kodak ProBack645", 0, 0, false, {}},
    {"Kodak ProBack", 0, 0, false, {}},
    {"KODAK P712", 0, 0, false, {}},
    {"KODAK P850", 0, 3964, false, {}},
    {"KODAK P880", 0, 4095, false, {}},
    {"Leaf CMost", 0, 0, false, {}},
    {"Leaf Valeo 6", 0, 0, false, {}},
    {"Leaf Aptus 54S", 0, 0, false, {}},
    {"Leaf Aptus 65", 0, 0, false, {}},
    {"Leaf Aptus 75", 0, 0, false, {}},
    {"Leaf", 0, 0, false, {}},
    {"Mamiya ZD", 0, 0, false, {}},
    {"Micron 2010", 110, 0, false, {}},
    {"Minolta DiMAGE 5", 0, 3965, false, {}},
    {"Minolta DiMAGE 7Hi", 0, 3965, false, {}},
    {"Minolta DiMAGE 7", 0, 3965, false, {}},
    {"Minolta DiMAGE A1", 0, 3979, false, {}},
    {"MINOLTA DiMAGE A200", 0, 0, false, {}},
    {"Minolta DiMAGE A2", 0, 3983, false, {}},
    {"Minolta DiMAGE Z2", 0, 0, false, {}},
    {"MINOLTA DYNAX 5", 0, 4091, false, {}},
    {"MINOLTA DYNAX 7", 0, 4091, false, {}},
    {"NIKON D100", 0, 0, false, {}},
    {"NIKON D1H", 0, 0, false, {}},
    {"NIKON D1X", 0, 0, false, {}},
    {"NIKON D1", 0, 0, false, {}},
    {"NIKON D2H", 0, 0, false, {}},
    {"NIKON D2X", 0, 0, false, {}},
    {"NIKON D40X", 0, 0, false, {}},
    {"NIKON D40", 0, 0, false, {}},
    {"NIKON D50", 0, 0, false, {}},
    {"NIKON D60", 0, 0, false, {}},
    {"NIKON D700", 0, 0, false, {}},
    {"NIKON D70", 0, 0, false, {}},
    {"NIKON D80", 0, 0, false, {}},
    {"NIKON D90", 0, 3840, false, {}},
    {"NIKON D200", 0, 4028, false, {}},
    {"NIKON D300", 0, 0, false, {}},
    {"NIKON D3", 0, 0, false, {}},
    {"NIKON E950", 0, 989, false, {}},
    {"NIKON E995", 0, 0, false, {}},
    {"NIKON E2100", 0, 0, false, {}},
    {"NIKON E2500", 0, 0, false, {}},
    {"NIKON E4300", 0, 0, false, {}},
    {"NIKON E4500", 0, 0, false, {}},
    {"NIKON E5000", 0, 0, false, {}},
    {"NIKON E5400", 0, 0, false, {}},
    {"NIKON E5700", 0, 0, false, {}},
    {"NIKON E8400", 0, 0, false, {}},
    {"NIKON E8700", 0, 0, false, {}},
    {"NIKON E8800", 0, 0, false, {}},
    {"NIKON COOLPIX P6000", 0, 0, false, {}},
    {"OLYMPUS C5050", 0, 0, false, {}},
    {"OLYMPUS C5060", 0, 0, false, {}},
    {"OLYMPUS C7070", 0, 0, false, {}},
    {"OLYMPUS C70", 0, 0, false, {}},
    {"OLYMPUS C80", 0, 0, false, {}},
    {"OLYMPUS E-10", 0, 65472, false, {}},
    {"OLYMPUS E-1", 0, 65520, false, {}},
    {"OLYMPUS E-20", 0, 65472, false, {}},
    {"OLYMPUS E-300", 0, 0, false, {}},
    {"OLYMPUS E-330", 0, 0, false, {}},
    {"OLYMPUS E-3", 0, 3993, false, {}},
    {"OLYMPUS E-400", 0, 65520, false, {}},
    {"OLYMPUS E-410", 0, 3946, false, {}},
    {"OLYMPUS E-420", 0, 4055, false, {}},
    {"OLYMPUS E-500", 0, 0, false, {}},
    {"OLYMPUS E-510", 0, 3946, false, {}},
    {"OLYMPUS E-520", 0, 4050, false, {}},
    {"OLYMPUS SP350", 0, 0, false, {}},
    {"OLYMPUS SP3", 0, 0, false, {}},
    {"OLYMPUS SP500UZ", 0, 4095, false, {}},
    {"OLYMPUS SP510UZ", 0, 4094, false, {}},
    {"OLYMPUS SP550UZ", 0, 4094, false, {}},
    {"OLYMPUS SP560UZ", 0, 4089, false, {}},
    {"OLYMPUS SP570UZ", 0, 0, false, {}},
    {"PENTAX *ist DL2", 0, 0, false, {}},
    {"PENTAX *ist DL", 0, 0, false, {}},
    {"PENTAX *ist DS2", 0, 0, false, {}},
    {"PENTAX *ist DS", 0, 0, false, {}},
    {"PENTAX *ist D", 0, 0, false, {}},
    {"PENTAX K10D", 0, 0, false, {}},
    {"PENTAX K1", 0, 0, false, {}},
    {"PENTAX K20D", 0, 0, false, {}},
    {"PENTAX K200D", 0, 0, false, {}},
    {"PENTAX K2000", 0, 0, false, {}},
    {"Panasonic DMC-FZ8", 0, 63472, false, {}},
    {"Panasonic DMC-FZ18", 0, 0, false, {}},
    {"Panasonic DMC-FZ28", 15, 4095, false, {}},
    {"Panasonic DMC-FZ30", 0, 63820, false, {}},
    {"Panasonic DMC-FZ50", 0, 65520, false, {}},
    {"Panasonic DMC-L10", 15, 3990, false, {}},
    {"Panasonic DMC-L1", 0, 63484, false, {}},
    {"Panasonic DMC-LC1", 0, 0, false, {}},
    {"Panasonic DMC-LX1", 0, 63472, false, {}},
    {"Panasonic DMC-LX2", 0, 0, false, {}},
    {"Panasonic DMC-LX3", 15, 4095, false, {}},
    {"Panasonic DMC-FX150", 15, 4095, false, {}},
    {"Panasonic DMC-G1", 15, 4095, false, {}},
    {"Phase One H 20", 0, 0, false, {}},
    {"Phase One P 2", 0, 0, false, {}},
    {"Phase One P 30", 0, 0, false, {}},
    {"Phase One P 45", 0, 0, false, {}},
    {"SAMSUNG GX-1", 0, 0, false, {}},
    {"Sinar", 0, 0, false, {}},
    {"SONY DSC-F828", 491, 0, true, {7924, -1910, -777, -8226, 15459, 2998, -1517, 2199, 6818, -7242, 11401, 3481}},
    {"SONY DSC-R1", 512, 0, false, {}},
    {"SONY DSC-V3", 0, 0, false, {}},
    {"SONY DSLR-A100", 0, 4075, false, {}},
    {"SONY DSLR-A200", 0, 0, false, {}},
    {"SONY DSLR-A300", 0, 0, false, {}},
    {"SONY DSLR-A350", 0, 4092, false, {}},
    {"SONY DSLR-A700", 254, 8190, false, {}},
    {"SONY DSLR-A900", 254, 8190, false, {}},
};

/// The matrix a three-colour camera takes when its row has no coefficients:
/// the catch-all row of the table, a typical response of a Bayer sensor.
/// Against the cameras' own previews it gives closer colours than leaving
/// the camera's colours as they are, which greys them, though its greys lean
/// a little more to red.
constexpr short kGenericThreeColour[9] = {8197, -2000, -1118, -6714, 14335, 2592, -2536, 3178, 8266};

void applyTrans(rawdec_context& ctx, const short* trans, int count)
{
    double cam_xyz[4][3] = {};
    for (int j = 0; j < count && j < 12; ++j)
        cam_xyz[j / 3][j % 3] = trans[j] / 10000.0;
    rawdec_cam_xyz_coeff(ctx, cam_xyz);
}

}  // namespace

void rawdec_pseudoinverse(const double (*in)[3], double (*out)[3], int size)
{
    double work[3][6] = {};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 6; ++j)
            work[i][j] = j == i + 3;
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < size; ++k)
                work[i][j] += in[k][i] * in[k][j];
    }
    for (int i = 0; i < 3; ++i) {
        double num = work[i][i];
        for (int j = 0; j < 6; ++j)
            work[i][j] /= num;
        for (int k = 0; k < 3; ++k) {
            if (k == i)
                continue;
            num = work[k][i];
            for (int j = 0; j < 6; ++j)
                work[k][j] -= work[i][j] * num;
        }
    }
    for (int i = 0; i < size; ++i)
        for (int j = 0; j < 3; ++j) {
            out[i][j] = 0;
            for (int k = 0; k < 3; ++k)
                out[i][j] += work[j][k + 3] * in[i][k];
        }
}

void rawdec_cam_xyz_coeff(rawdec_context& ctx, const double cam_xyz[4][3])
{
    const int colors = std::min(std::max(ctx.colors, 1), 4);
    double cam_rgb[4][3] = {}, inverse[4][3] = {};
    for (int i = 0; i < colors; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                cam_rgb[i][j] += cam_xyz[i][k] * kXyzRgb[k][j];
    float pre[4] = {};
    for (int i = 0; i < colors; ++i) {
        double num = 0;
        for (int j = 0; j < 3; ++j)
            num += cam_rgb[i][j];
        // A row that sums to nothing has no white: the matrix is unusable.
        if (!std::isfinite(num) || std::fabs(num) < 1e-9)
            return;
        for (int j = 0; j < 3; ++j)
            cam_rgb[i][j] /= num;
        pre[i] = static_cast<float>(1 / num);
    }
    rawdec_pseudoinverse(cam_rgb, inverse, colors);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < colors; ++j)
            if (!std::isfinite(inverse[j][i]))
                return;
    for (int i = 0; i < colors; ++i)
        ctx.pre_mul[i] = pre[i];
    ctx.raw_color = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < colors; ++j)
            ctx.rgb_cam[i][j] = static_cast<float>(inverse[j][i]);
}

void rawdec_adobe_coeff(rawdec_context& ctx, const char* make, const char* model)
{
    char name[160];
    std::snprintf(name, sizeof name, "%s %s", make, model);
    for (const ColourMatrixRow& row : kColourMatrices) {
        if (std::strncmp(name, row.prefix, std::strlen(row.prefix)) != 0)
            continue;
        const unsigned bps = std::min(std::max(ctx.tiff_bps, 8u), 16u);
        const unsigned depthMax = (1u << bps) - 1;
        const bool levelsFit = row.hasCoefficients || (row.maximum <= depthMax && row.black < depthMax);
        if (levelsFit) {
            if (row.black)
                ctx.black = row.black;
            if (row.maximum)
                ctx.maximum = row.maximum;
        }
        if (row.hasCoefficients)
            applyTrans(ctx, row.trans, 12);
        else if (ctx.colors == 3)
            applyTrans(ctx, kGenericThreeColour, 9);
        return;
    }
}
