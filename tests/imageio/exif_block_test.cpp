/*
 * Tests how an EXIF block reads camera data for display and rewrites it for saving. ExifMaker
 * builds a payload, loadFromMemory parses it, and the getters are compared with what went in. The
 * save tests go on to updateForSave and then saveToJpegHeader, in that order, and some load the
 * header into a second block so that the stored entries are judged by reading them back. Loaded
 * entries are reached through source(), those prepared for a save through rewritten().
 */
#include "imageio/exif_block.h"

#include "base/log.h"

#include "exif_fixtures.h"
#include "generated_files.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>
#include <fstream>

#include <libexif/exif-content.h>

namespace {

using imageio::testing::ExifMaker;

// The payload is freed when this helper returns, while the block is used afterwards, so a block
// must not depend on the bytes it was loaded from.
void load(ExifBlock& block, const ExifMaker& maker)
{
    const auto payload = maker.payload();
    block.loadFromMemory(payload.data(), payload.size());
}

// Gives null when the rewritten data has no such entry. The entry belongs to the block, so callers
// must neither free it nor use it after the block is gone.
ExifEntry* rewrittenEntry(const ExifBlock& block, ExifIfd ifd, int tag)
{
    return exif_content_get_entry(block.rewritten()->ifd[ifd], static_cast<ExifTag>(tag));
}

TEST(ExifBlock, OrientationIsTheZeroBasedIndex)
{
    // EXIF numbers the orientations 1 to 8 and the getter 0 to 7, so a stored 6 reads as 5.
    for (int value = 1; value <= 8; ++value) {
        ExifBlock block;
        load(block, std::move(ExifMaker().shortValue(EXIF_IFD_0, EXIF_TAG_ORIENTATION, std::uint16_t(value))));
        EXPECT_EQ(block.getOrientation(), value - 1);
    }
    ExifBlock bad;
    // 9 is outside the EXIF range and must read as 0, like an upright picture, not as 8.
    load(bad, std::move(ExifMaker().shortValue(EXIF_IFD_0, EXIF_TAG_ORIENTATION, 9)));
    EXPECT_EQ(bad.getOrientation(), 0);
}

TEST(ExifBlock, CameraNameJoinsMakeAndModelOnce)
{
    struct Case {
        const char* make;
        const char* model;
        const char* name;
    };
    // A model that already starts with the make is not prefixed again. With no model the
    // separating space remains, giving "ACME " with a trailing blank.
    const Case cases[] = {
        {"ACME", "ACME Z7", "ACME Z7"}, {"ACME", "Z7", "ACME Z7"}, {"", "Z7", "Z7"}, {"ACME", "", "ACME "},
    };
    for (const Case& c : cases) {
        ExifMaker maker;
        // An empty string in the table means the tag is left out altogether, not stored as empty
        // text.
        if (*c.make)
            maker.text(EXIF_IFD_0, EXIF_TAG_MAKE, c.make);
        if (*c.model)
            maker.text(EXIF_IFD_0, EXIF_TAG_MODEL, c.model);
        ExifBlock block;
        load(block, maker);
        EXPECT_EQ(block.getCameraName(), c.name) << c.make << "/" << c.model;
    }
}

TEST(ExifBlock, PanelTextsAndPositionWithHemispheres)
{
    ExifMaker maker;
    maker.text(EXIF_IFD_0, EXIF_TAG_DATE_TIME, "2019:07:14 10:11:12")
        .text(EXIF_IFD_GPS, EXIF_TAG_GPS_LATITUDE_REF, "S")
        .position(EXIF_TAG_GPS_LATITUDE, 48, 51, 2960)
        .text(EXIF_IFD_GPS, EXIF_TAG_GPS_LONGITUDE_REF, "W")
        .position(EXIF_TAG_GPS_LONGITUDE, 2, 17, 4020);
    ExifBlock block;
    load(block, maker);
    // Only the date is returned, without the time; a tag that is absent, like the ISO speed here,
    // shows as "-".
    EXPECT_EQ(block.getDateTime(), "2019:07:14");
    EXPECT_EQ(block.getIsoSpeed(), "-");
    // Both start at 1 so that a value the call failed to write would be noticed.
    double longitude = 1, latitude = 1;
    ASSERT_TRUE(block.getGpsPosition(longitude, latitude));
    EXPECT_NEAR(latitude, -48.858222, 1e-6);
    EXPECT_NEAR(longitude, -(2 + 17 / 60.0 + 40.2 / 3600.0), 1e-6);

    ExifBlock north;
    // With a latitude alone the call still succeeds, and it must reset the longitude to 0 instead
    // of leaving the western value from the call above.
    load(north, std::move(ExifMaker().text(EXIF_IFD_GPS, EXIF_TAG_GPS_LATITUDE_REF, "N").position(EXIF_TAG_GPS_LATITUDE, 48, 51, 2960)));
    ASSERT_TRUE(north.getGpsPosition(longitude, latitude));
    EXPECT_NEAR(latitude, 48.858222, 1e-6);
    EXPECT_EQ(longitude, 0.0);
}

TEST(ExifBlock, SavingMakesItUprightBigEndianAndOurs)
{
    ExifMaker maker(EXIF_BYTE_ORDER_INTEL);
    maker.text(EXIF_IFD_0, EXIF_TAG_MAKE, "ACME")
        .shortValue(EXIF_IFD_0, EXIF_TAG_ORIENTATION, 6)
        .shortValue(EXIF_IFD_EXIF, EXIF_TAG_PIXEL_X_DIMENSION, 10)
        .shortValue(EXIF_IFD_EXIF, EXIF_TAG_PIXEL_Y_DIMENSION, 10)
        .text(EXIF_IFD_0, EXIF_TAG_DATE_TIME, "2001:01:01 00:00:00");
    ExifBlock block;
    load(block, maker);
    // The width is deliberately above 65535, the most that the SHORT entry made above can hold.
    block.updateForSave(70000, 300);

    const std::vector<std::uint8_t> header = block.saveToJpegHeader();
    ASSERT_GT(header.size(), 20u);
    EXPECT_EQ((std::vector<std::uint8_t>(header.begin(), header.begin() + 4)),
              (std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF, 0xE1}));
    // The big-endian segment length counts its own two bytes but not the start marker and the APP1
    // marker before it, hence the 4.
    EXPECT_EQ(std::size_t(header[4]) << 8 | header[5], header.size() - 4);
    // Bytes 6 to 11 hold "Exif\0\0", so the TIFF header starts at 12. "MM" marks big-endian data,
    // although the source was little-endian.
    EXPECT_EQ(header[12], 'M');
    EXPECT_EQ(header[13], 'M');

    // The stored segment reads back as EXIF data of its own.
    ExifBlock again;
    again.loadFromMemory(header.data(), header.size());
    EXPECT_EQ(again.getOrientation(), 0);
    EXPECT_EQ(again.getCameraName(), "ACME ");
    ExifEntry* width = exif_content_get_entry(again.source()->ifd[EXIF_IFD_EXIF], EXIF_TAG_PIXEL_X_DIMENSION);
    ASSERT_NE(width, nullptr);
    // The entry still takes two bytes and holds the low 16 bits of the width: 70000 - 65536 =
    // 4464.
    EXPECT_EQ(exif_get_short(width->data, EXIF_BYTE_ORDER_MOTOROLA), 70000 & 0xFFFF);
    ExifEntry* software = exif_content_get_entry(again.source()->ifd[EXIF_IFD_0], EXIF_TAG_SOFTWARE);
    ASSERT_NE(software, nullptr);
    // Compares six characters only, because the entry's data is not treated as a terminated
    // string.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(software->data), 6), "Brelvo");
    char date[64] = {};
    exif_entry_get_value(exif_content_get_entry(again.source()->ifd[EXIF_IFD_0], EXIF_TAG_DATE_TIME), date, sizeof date);
    EXPECT_NE(std::string(date), "2001:01:01 00:00:00");
    // Only the year is compared, since the clock may move on between the save and this check.
    EXPECT_EQ(std::string(date).substr(0, 4), makeExifDateTimeString().substr(0, 4));
}

TEST(ExifBlock, SavingNamesAColourSpaceWhereTheSourceNamedNone)
{
    // In EXIF 1 means sRGB and 65535 uncalibrated. Both are kept as given, while 0, which names no
    // colour space, is saved as 1.
    for (const auto& [given, saved] : {std::pair{0, 1}, std::pair{1, 1}, std::pair{65535, 65535}}) {
        ExifMaker maker(EXIF_BYTE_ORDER_INTEL);
        maker.text(EXIF_IFD_0, EXIF_TAG_MAKE, "ACME").shortValue(EXIF_IFD_EXIF, EXIF_TAG_COLOR_SPACE, given);
        ExifBlock block;
        load(block, maker);
        block.updateForSave(10, 10);
        const std::vector<std::uint8_t> header = block.saveToJpegHeader();
        ExifBlock again;
        again.loadFromMemory(header.data(), header.size());
        ExifEntry* space = exif_content_get_entry(again.source()->ifd[EXIF_IFD_EXIF], EXIF_TAG_COLOR_SPACE);
        ASSERT_NE(space, nullptr) << given;
        EXPECT_EQ(exif_get_short(space->data, EXIF_BYTE_ORDER_MOTOROLA), saved) << given;
    }
}

TEST(ExifBlock, MissingDataIsNoError)
{
    testing_support::TemporaryFolder folder;
    const auto plain = imageio::testing::makeJpeg({});
    const auto path = folder.path() / "plain.jpg";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(plain.data()), std::streamsize(plain.size()));

    // Opening and saving such a photo is no fault and says nothing.
    std::vector<std::string> said;
    // The sink refers to the local vector, so it must be removed before the vector dies. Keep to
    // EXPECT until then: a failed ASSERT would return early and leave the sink behind.
    base::setLogSink([&said](base::LogLevel level, std::string_view text) {
        if (level >= base::LogLevel::KInfo)
            said.emplace_back(text);
    });
    ExifBlock fromFile;
    fromFile.loadFromFile(path);
    EXPECT_FALSE(fromFile.hasSource());
    EXPECT_EQ(fromFile.getOrientation(), 0);
    EXPECT_EQ(fromFile.getCameraName(), "-");
    EXPECT_EQ(fromFile.getLensType(), "-");
    fromFile.updateForSave(10, 10);
    // Without a source, updateForSave adds nothing that could be saved, so the header is empty and
    // not a segment with only the new entries.
    EXPECT_TRUE(fromFile.saveToJpegHeader().empty());
    base::setLogSink({});
    // The message is evaluated only when the check fails, that is when the vector has a first
    // element.
    EXPECT_TRUE(said.empty()) << said.front();

    // Bytes without EXIF data give an empty source that still takes the save's entries.
    ExifBlock fromBytes;
    fromBytes.loadFromMemory(plain.data(), plain.size());
    EXPECT_TRUE(fromBytes.hasSource());
    fromBytes.updateForSave(10, 10);
    EXPECT_FALSE(fromBytes.saveToJpegHeader().empty());
}

TEST(ExifBlock, OversizedDataLosesItsMakerNoteFirst)
{
    ExifMaker maker;
    // A segment length has 16 bits, so a note of 70000 bytes cannot fit into one APP1 segment.
    maker.text(EXIF_IFD_0, EXIF_TAG_MAKE, "ACME").text(EXIF_IFD_EXIF, EXIF_TAG_MAKER_NOTE, std::string(70000, 'n'));
    ExifBlock block;
    load(block, maker);
    block.updateForSave(10, 10);
    const auto header = block.saveToJpegHeader();
    ASSERT_FALSE(header.empty());
    // The largest length, 65535, plus the 4 bytes of markers before it makes 65539, the most a
    // header can take.
    EXPECT_LT(header.size(), 65540u);
    // The header is not empty, so the save went through by giving up the note and not the whole
    // EXIF data.
    EXPECT_EQ(rewrittenEntry(block, EXIF_IFD_EXIF, EXIF_TAG_MAKER_NOTE), nullptr);
}

}  // namespace
