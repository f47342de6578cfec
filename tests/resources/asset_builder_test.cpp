/*
 * Runs the real asset builder on small throw-away source folders and checks what it writes:
 * pictures, packed archives and packed shaders, and which of them are made again after an edit.
 * The packed files are read back through the same readers the resources code offers, and the
 * manifest parser is also tested directly. A further test compares the bundle in the build folder
 * with the source tree. The last group links a program from freshly packed shaders and draws with
 * it, replacing an entry of the global program table that its teardown has to clear up.
 */
#include "base/files.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/support/gl_fixture.h"
#include "resources/asset_manifest.h"
#include "resources/bundle.h"
#include "resources/data_archive.h"
#include "resources/shader_pack.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

namespace fs = std::filesystem;

/// Runs the asset builder and answers its exit status and first output line.
std::pair<int, std::string> runBuilder(const fs::path& source, const fs::path& out)
{
    // Both paths are quoted so that spaces in them survive the shell. Error output is joined to
    // standard output, because the tests look for messages in the returned text.
    const std::string command = "'" BRELVO_BINARY_DIR "/bin/brelvo-assetbuilder' --source '" + source.string()
        + "' --out '" + out.string() + "' 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char buffer[512];
    // Reads until the builder closes its output, so the text holds all lines and the builder is
    // not cut off while still writing.
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    // This is the wait status of the shell, not the plain exit code: an exit code of 1 arrives as
    // 256 on Linux. The tests therefore compare it with zero only. A pipe that could not be opened
    // gives -1.
    const int status = pipe ? ::pclose(pipe) : -1;
    return { status, output };
}

// Maps file names to bytes, so two folders compare equal whatever order the directory lists them
// in. Subfolders are not entered, which is why the archives in border_arch need a comparison of
// their own.
std::map<std::string, std::vector<std::uint8_t>> folderContents(const fs::path& folder)
{
    std::map<std::string, std::vector<std::uint8_t>> contents;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            contents[entry.path().filename().string()] = base::readFile(entry.path()).value();
    return contents;
}

void writeText(const fs::path& path, std::string_view text)
{
    fs::create_directories(path.parent_path());
    // The write returns something that tests false on success. A failed assertion leaves this
    // helper only; the calling test is marked as failed but runs on.
    ASSERT_FALSE(base::writeFileAtomically(path, text));
}

/// A small asset source folder: a manifest of every recipe kind, an SVG and two shaders.
class AssetBuilder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so a build without the builder
        // reports skipped tests, not failed ones.
        if (!fs::exists(BRELVO_BINARY_DIR "/bin/brelvo-assetbuilder"))
            GTEST_SKIP() << "the asset builder is not built";
        // Three of the four rows carry the highlight flag and make four pictures each: plain and
        // highlighted, both at single and double scale. The tick row has no flag and makes two.
        writeText(source() / "manifest.txt",
            "# test pictures\n"
            "mark     20x20  svg     mark.svg      highlight\n"
            "knob     30x30  shape   round_button  highlight\n"
            "tick     24x24  glyph   check\n"
            "go       44x44  button  arrow_forward highlight\n");
        writeText(source() / "artwork" / "mark.svg",
            "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
            "<circle cx='5' cy='5' r='4' fill='#c0deff'/></svg>");
        // The lengths of these shader texts matter: 42 bytes here, 15 for adjust.fsh and 29 for
        // colour.glsl. The packing test expects index ranges worked out from them, so a change
        // here means new numbers there.
        writeText(source() / "shaders" / "static" / "no_tex_vert.vsh",
            "attribute vec4 a_position;\nvoid main() {}\n");
        writeText(source() / "shaders" / "dynamic" / "adjust.fsh", "void main() {}\n");
        writeText(source() / "shaders" / "common" / "colour.glsl", "vec3 f(vec3 c) { return c; }\n");
        // After the comment line, a row names the index file, the data file and the folder to
        // pack. The first two are relative to the output folder, the last to the source folder.
        writeText(source() / "archives.txt",
            "# index data folder\n"
            "border_arch/arch_inf_borders_small.dat border_arch/arch_data_borders_small.dat "
            "archives/small\n");
        writeText(source() / "archives" / "small" / "frame_a.png", "first entry");
        writeText(source() / "archives" / "small" / "frame_b.png", "second, longer entry");
    }

    fs::path source() const { return m_folder.path() / "source"; }
    // Numbered output folders let a test make a second build that starts with nothing to reuse
    // from the first.
    fs::path out(int n) const { return m_folder.path() / ("out" + std::to_string(n)); }

    testing_support::TemporaryFolder m_folder;
};

TEST_F(AssetBuilder, TwoCleanBuildsGiveIdenticalFiles)
{
    ASSERT_EQ(runBuilder(source(), out(1)).first, 0);
    ASSERT_EQ(runBuilder(source(), out(2)).first, 0);
    const auto first = folderContents(out(1));
    EXPECT_EQ(first, folderContents(out(2)));
    // Naming some expected files matters, since two empty folders would also compare as equal.
    for (const char* name : { "mark.png", "mark@2x.png", "mark_highlighted@2x.png", "knob_highlighted.png",
             "tick@2x.png", "go.png", "programs_inf.bin", "dynamic_programs_data.bin" })
        EXPECT_TRUE(first.contains(name)) << name;
    // The tick row has no highlight flag, so no highlighted picture may appear.
    EXPECT_FALSE(first.contains("tick_highlighted.png"));
    EXPECT_EQ(folderContents(out(1) / "border_arch"), folderContents(out(2) / "border_arch"));
}

TEST_F(AssetBuilder, PacksArchivesTheEngineOpens)
{
    ASSERT_EQ(runBuilder(source(), out(1)).first, 0);
    DataArchive archive;
    archive.setFiles(out(1) / "border_arch" / "arch_inf_borders_small.dat",
        out(1) / "border_arch" / "arch_data_borders_small.dat");
    // Opening reads the index just written, so this checks that builder and reader agree on the
    // format. The second entry is read below because its start depends on the length of the first.
    ASSERT_TRUE(archive.open(ObbCryptoStreamFactory()));
    EXPECT_EQ(archive.entries().size(), 2u);
    const auto entry = archive.readEntry("frame_b.png");
    ASSERT_TRUE(entry);
    EXPECT_EQ(std::string(entry->begin(), entry->end()), "second, longer entry");

    writeText(source() / "archives" / "small" / "frame_c.png", "third");
    // A new entry changes the archive's index and data and nothing else, hence two files. The
    // space before the 2 keeps a count such as 12 from matching.
    EXPECT_NE(runBuilder(source(), out(1)).second.find(" 2 files made"), std::string::npos);
    // The same object is opened again without setting its files anew, and must show the new entry
    // and not the old list.
    ASSERT_TRUE(archive.open(ObbCryptoStreamFactory()));
    EXPECT_TRUE(archive.contains("frame_c.png"));

    // An archive path that climbs out of the output folder must make the build fail.
    writeText(source() / "archives.txt", "../outside.dat data.dat archives/small\n");
    EXPECT_NE(runBuilder(source(), out(1)).first, 0);
}

TEST_F(AssetBuilder, PacksEachShaderSetWithTheCommonCode)
{
    ASSERT_EQ(runBuilder(source(), out(1)).first, 0);
    // Each index line holds a name, a start and an end that is one past the last byte. In the
    // static set colour.glsl takes 0 to 29 and no_tex_vert.vsh, 42 bytes long, takes 29 to 71.
    const auto staticSet = resources::readShaderSources(
        out(1), resources::kStaticShaderIndexFile, resources::kStaticShaderDataFile);
    const auto dynamicSet = resources::readShaderSources(
        out(1), resources::kDynamicShaderIndexFile, resources::kDynamicShaderDataFile);
    ASSERT_TRUE(staticSet && dynamicSet);
    // Sources in name order, each range exactly its file.
    EXPECT_EQ(staticSet->index, "colour.glsl 0 29\nno_tex_vert.vsh 29 71\n");
    // The common file is packed into this set as well, here after the 15 bytes of adjust.fsh, so
    // it ends at 15 + 29 = 44.
    EXPECT_EQ(dynamicSet->index, "adjust.fsh 0 15\ncolour.glsl 15 44\n");
    EXPECT_EQ(staticSet->data.substr(29, 42), "attribute vec4 a_position;\nvoid main() {}\n");
}

TEST_F(AssetBuilder, MakesOnlyWhatChanged)
{
    ASSERT_EQ(runBuilder(source(), out(1)).first, 0);
    // Kept as the reference that the later builds into the same folder are compared with.
    const auto before = folderContents(out(1));
    EXPECT_NE(runBuilder(source(), out(1)).second.find("0 files made"), std::string::npos);

    // A shader edit repacks its set; the pictures stay.
    writeText(
        source() / "shaders" / "static" / "no_tex_vert.vsh", "attribute vec4 a_position;\nvoid main() { }\n");
    // The edit adds one space, so the data changes and the end of the file's range moves from 71
    // to 72. Index and data are both rewritten, which makes the two files.
    EXPECT_NE(runBuilder(source(), out(1)).second.find(" 2 files made"), std::string::npos);
    auto after = folderContents(out(1));
    EXPECT_NE(after.at("programs_data.bin"), before.at("programs_data.bin"));
    // The edited file lies in the static folder, so the dynamic set must keep its bytes.
    EXPECT_EQ(after.at("dynamic_programs_data.bin"), before.at("dynamic_programs_data.bin"));

    // An SVG edit redraws its row's four pictures.
    writeText(source() / "artwork" / "mark.svg",
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
        "<rect width='10' height='10' fill='#c0deff'/></svg>");
    // The count proves that the rows for knob, tick and go were left alone: one changed drawing
    // gives two looks at two scales.
    EXPECT_NE(runBuilder(source(), out(1)).second.find(" 4 files made"), std::string::npos);
    after = folderContents(out(1));
    EXPECT_NE(after.at("mark@2x.png"), before.at("mark@2x.png"));
    EXPECT_EQ(after.at("knob@2x.png"), before.at("knob@2x.png"));

    // A row taken out takes its pictures with it.
    writeText(source() / "manifest.txt", "knob 30x30 shape round_button highlight\n");
    // The new manifest keeps just the knob row, so the builder has to delete pictures it made
    // earlier and not merely stop making them.
    ASSERT_EQ(runBuilder(source(), out(1)).first, 0);
    after = folderContents(out(1));
    EXPECT_FALSE(after.contains("mark.png"));
    EXPECT_TRUE(after.contains("knob.png"));
}

TEST_F(AssetBuilder, ABadRowStopsTheBuildAndSaysWhere)
{
    // The first row is valid and the second names an unknown glyph, so the message has to count
    // lines to point at the right one.
    writeText(
        source() / "manifest.txt", "knob 30x30 shape round_button\nodd 10x10 glyph no_such_glyph_name\n");
    const auto [status, output] = runBuilder(source(), out(1));
    EXPECT_NE(status, 0);
    EXPECT_NE(output.find("line 2"), std::string::npos) << output;
}

TEST(AssetManifest, RowsAndTheirErrors)
{
    std::string error;
    // One text covers several rules: a flag and a key=value option on one row, a comment after a
    // row, a blank line that makes no row, and a size with a fraction.
    const auto manifest = resources::parseManifest(
        "a 44x44 button undo highlight radius=3 # c\n\n b 1.5x2 shape line\n", &error);
    ASSERT_TRUE(manifest) << error;
    ASSERT_EQ(manifest->rows.size(), 2u);
    EXPECT_EQ(manifest->rows[0].recipe, resources::RecipeKind::KButton);
    EXPECT_EQ(manifest->rows[0].options.at("radius"), "3");
    EXPECT_EQ(manifest->rows[1].width, 1.5);
    // Names are listed at single scale, in row order, with the highlighted picture straight after
    // the plain one.
    EXPECT_EQ(manifest->pictureNames(), (std::vector<std::string> { "a.png", "a_highlighted.png", "b.png" }));

    // Each pair is a manifest that must be refused and a part of the message it must give. A
    // tablet suffix counts only as the whole ~ipad with a name before it. The last two pairs clash
    // over a picture name: the second row repeats the first row's name, or equals the name its
    // highlight flag already makes.
    const std::pair<const char*, const char*> bad[] = {
        { "a 44 shape x", "line 1: the size" },
        { "a 0x4 shape x", "line 1: the size" },
        { "a 4x4 paint x", "unknown recipe" },
        { "a 4x4 shape", "a row needs" },
        { "a.png 4x4 shape x", "may hold only" },
        { "a~ipa 4x4 shape x", "may hold only" },
        { "~ipad 4x4 shape x", "may hold only" },
        { "a 4x4 shape x bold", "unknown flag" },
        { "a 4x4 shape x\na 4x4 shape y", "line 2: \"a.png\" is made by an earlier row" },
        { "a 4x4 shape x highlight\na_highlighted 4x4 shape y", "line 2" },
    };
    for (const auto& [text, message] : bad) {
        EXPECT_FALSE(resources::parseManifest(text, &error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << text << " -> " << error;
    }
    EXPECT_EQ(resources::doubleScaleName("loupe.png"), "loupe@2x.png");

    // A tablet's own picture keeps its suffix last, as the screens ask for it.
    const auto tablet = resources::parseManifest("main_btn~ipad 128x128 shape round_button highlight\n", &error);
    // For a tablet picture both additions go before the suffix: _highlighted first, then @2x, then
    // ~ipad and the ending.
    ASSERT_TRUE(tablet) << error;
    EXPECT_EQ(tablet->pictureNames(), (std::vector<std::string> { "main_btn~ipad.png", "main_btn_highlighted~ipad.png" }));
    EXPECT_EQ(resources::doubleScaleName("main_btn_highlighted~ipad.png"), "main_btn_highlighted@2x~ipad.png");
}

} // namespace

namespace {

TEST(Bundle, TheBuiltBundleHoldsEveryShaderAndPictureOfTheSources)
{
    const fs::path bundle = resources::bundleDirectory();
    // Asserted first, because the checks below would mean nothing if they looked at a bundle from
    // some other place.
    ASSERT_EQ(bundle, fs::path(BRELVO_BINARY_DIR) / "bundle");
    const auto texts = resources::readShaderSources(
        bundle, resources::kStaticShaderIndexFile, resources::kStaticShaderDataFile);
    ASSERT_TRUE(texts);
    const auto entries = resources::parseArchiveIndex(texts->index);
    ASSERT_TRUE(entries);
    // Both folders are looked up in the one static set, since the common code is packed along with
    // it.
    for (const char* folder : { "static", "common" })
        for (const auto& file :
            fs::directory_iterator(fs::path(BRELVO_SOURCE_DIR) / "assets" / "shaders" / folder)) {
            // The index is keyed by the bare file name without its folder.
            const auto it = entries->find(file.path().filename().string());
            ASSERT_NE(it, entries->end()) << file.path();
            const auto source = base::readFile(file.path());
            // Start and end cut the file's text out of the joined data, which must match the
            // source byte for byte. A bundle older than an edited shader therefore fails here.
            EXPECT_EQ(texts->data.substr(static_cast<std::size_t>(it->second.start),
                          static_cast<std::size_t>(it->second.end - it->second.start)),
                std::string(source->begin(), source->end()));
        }

    std::string error;
    const auto manifest
        = resources::readManifest(fs::path(BRELVO_SOURCE_DIR) / "assets" / "manifest.txt", &error);
    ASSERT_TRUE(manifest) << error;
    for (const auto& picture : manifest->pictureNames()) {
        EXPECT_TRUE(fs::exists(bundle / picture)) << picture;
        // The manifest lists single-scale names only, so the double-scale name is derived for each
        // one and checked too.
        EXPECT_TRUE(fs::exists(bundle / resources::doubleScaleName(picture))) << picture;
    }
}

} // namespace

namespace {

/// The real shader sources copied into a throw-away source folder, built by
/// the asset builder, and linked from what it packed.
class ShaderRebuild : public gltest::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A skip inside the base SetUp returns from that function only, so it has to be asked
        // about here before going on.
        if (IsSkipped())
            return;
        if (!fs::exists(BRELVO_BINARY_DIR "/bin/brelvo-assetbuilder"))
            GTEST_SKIP() << "the asset builder is not built";
        fs::create_directories(source());
        // Works on a copy, so the test can edit a shader without touching the source tree.
        fs::copy(fs::path(BRELVO_SOURCE_DIR) / "assets" / "shaders", source() / "shaders", fs::copy_options::recursive);
        // Both lists hold nothing but a comment, which leaves the shader sets as the only thing to
        // pack.
        writeText(source() / "manifest.txt", "# no pictures\n");
        writeText(source() / "archives.txt", "# no archives\n");
    }
    void TearDown() override
    {
        // The next user links the bundle's own program again.
        glDeleteProgram(g_programs[KNoTextureProgram]);
        GLTest::TearDown();
    }

    fs::path source() const { return m_folder.path() / "source"; }
    fs::path out() const { return m_folder.path() / "out"; }

    /// Builds, links the plain colour program from the packed files and
    /// answers what a red rectangle drawn with it looks like.
    uint32_t buildAndDrawRed()
    {
        const auto [status, output] = runBuilder(source(), out());
        // EXPECT is used here because the fatal ASSERT macros need a function that returns void.
        EXPECT_EQ(status, 0) << output;
        const auto texts
            = resources::readShaderSources(out(), resources::kStaticShaderIndexFile, resources::kStaticShaderDataFile);
        // 0 differs from both colours the test expects, so an unreadable pack shows up as a wrong
        // picture.
        if (!texts)
            return 0;
        ShadersManager sources(texts->index, texts->data);
        // Includes are resolved before linking, so the program is built from the full source text.
        EXPECT_TRUE(sources.resolveIncludes());
        // The old program is released before the new one takes its slot in the table. The draw
        // below then uses the shader just packed, not one linked earlier.
        glDeleteProgram(g_programs[KNoTextureProgram]);
        MyGL::linkStaticProgram(&sources, KNoTextureProgram);
        gltest::OffscreenTarget target(8, 8);
        target.bind(0x000000ff);
        MyGL::color4ub(255, 0, 0, 255);
        MyGL::drawRectf(0, 0, 8, 8, 0);
        return target.pixel(4, 4);
    }

    testing_support::TemporaryFolder m_folder;
};

TEST_F(ShaderRebuild, EditingAShaderSourceChangesThePictureAtTheNextBuild)
{
    // The unedited build is drawn first as the reference. Pixels read red, green, blue, alpha from
    // the top byte down, so opaque red is 0xff0000ff.
    EXPECT_EQ(buildAndDrawRed(), 0xff0000ffu);
    // The plain colour program now swaps red and blue.
    const fs::path shader = source() / "shaders" / "static" / "no_tex_frag.fsh";
    const auto text = base::readFile(shader);
    ASSERT_TRUE(text);
    std::string edited(text->begin(), text->end());
    const auto at = edited.find("gl_FragColor = u_color;");
    // If the shader no longer holds this statement the test stops here, as replacing at npos would
    // throw.
    ASSERT_NE(at, std::string::npos);
    edited.replace(at, std::string_view("gl_FragColor = u_color;").size(), "gl_FragColor = u_color.bgra;");
    writeText(shader, edited);
    // Reading the colour as bgra turns (1, 0, 0, 1) into (0, 0, 1, 1), so the red rectangle must
    // now come out as opaque blue, 0x0000ffff.
    EXPECT_EQ(buildAndDrawRed(), 0x0000ffffu);
}

TEST_F(ShaderRebuild, TwoCleanBuildsOfTheRealShadersPackIdenticalFiles)
{
    ASSERT_EQ(runBuilder(source(), out()).first, 0);
    // A fresh folder next to the first, so the second build starts with no packed files to reuse.
    const fs::path second = m_folder.path() / "second";
    ASSERT_EQ(runBuilder(source(), second).first, 0);
    const auto first = folderContents(out());
    EXPECT_EQ(first, folderContents(second));
    // Makes sure the comparison above was of real packs: all four index and data files have to be
    // there.
    for (const std::string_view name : {resources::kStaticShaderIndexFile, resources::kStaticShaderDataFile,
             resources::kDynamicShaderIndexFile, resources::kDynamicShaderDataFile})
        EXPECT_TRUE(first.contains(std::string(name))) << name;
}

} // namespace
