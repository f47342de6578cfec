/*
 * Checks the table of GL programs: each id names a pair of shader files, and getProgram links the
 * pair on demand and fills that id's row of g_locators. The tests compare the stored locations
 * with what GL reports, and cover relinking after a program is lost, the gate for a missing
 * context and the packed shader sources against the shader folder. Programs, locations and the
 * GLES version are global state, so a test that changes the version sets it back.
 */
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/support/gl_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using gltest::GLTest;
using ProgramTable = GLTest;

TEST_F(ProgramTable, EveryProgramLinksAndFillsItsLocations)
{
    for (int id = 0; id < kProgramCount; ++id) {
        SCOPED_TRACE(std::string(glProgramFiles(id).vertex) + " + " + glProgramFiles(id).fragment);
        const GLuint program = *g_program_manager.getProgram(static_cast<GLProgramId>(id));
        // Ends the test at the first failure, since location queries on program 0 would only add
        // GL errors.
        ASSERT_NE(program, 0u);
        EXPECT_EQ(glIsProgram(program), GL_TRUE);
        EXPECT_GE(g_locators[id][KVertexLoc], 0) << "every program reads its positions";
        for (int location = 0; location < kLocationCount; ++location) {
            // GL answers -1 for a name the program doesn't use, so the table must hold -1 there as
            // well; a stale or zero entry would fail.
            const GLint expected = glLocationIsAttribute(location)
                                     ? glGetAttribLocation(program, glLocationName(location))
                                     : glGetUniformLocation(program, glLocationName(location));
            EXPECT_EQ(g_locators[id][location], expected) << glLocationName(location);
        }
    }
}

TEST_F(ProgramTable, RowsNameDistinctPairsAndTheSpellingsOfTheFiles)
{
    // A set drops duplicates, so its size equals kProgramCount only if no two ids name the same
    // pair.
    std::set<std::pair<std::string, std::string>> pairs;
    for (int id = 0; id < kProgramCount; ++id)
        pairs.emplace(glProgramFiles(id).vertex, glProgramFiles(id).fragment);
    EXPECT_EQ(pairs.size(), size_t(kProgramCount));
    // These strings are matched letter by letter against files and shader variables. Correcting a
    // spelling on one side alone, such as u_color_ceof, would make the lookup fail.
    EXPECT_STREQ(glProgramFiles(KNoTextureProgram).vertex, "no_tex_vert.vsh");
    EXPECT_STREQ(glProgramFiles(9).fragment, "alpha_normilize_tex_frag.fsh");
    EXPECT_STREQ(glProgramFiles(KSmoothRepeatLineProgram).vertex, "smooth_line_vert.vsh");
    EXPECT_STREQ(glProgramFiles(KCircledTabBarProgram).fragment, "circled_tabbar.fsh");
    EXPECT_STREQ(glLocationName(KColorCoefLoc), "u_color_ceof");
    EXPECT_STREQ(glLocationName(KVignetteMulCoef), "u_vignette_mull");
    EXPECT_STREQ(glLocationName(KEffParam18Loc), "u_param_18");
}

TEST_F(ProgramTable, AProgramIsLinkedOnceAndAgainWhenGLForgetsIt)
{
    const GLuint first = *g_program_manager.getProgram(KSingleTextureProgram);
    EXPECT_EQ(*g_program_manager.getProgram(KSingleTextureProgram), first);
    g_program_manager.getProgram(KDoubleTextureProgram);
    EXPECT_EQ(g_locators[KDoubleTextureProgram][KColorLoc], -1) << "double_tex has no u_color";

    // The program is deleted without telling the manager, so its stored id goes stale. GL may hand
    // out the same number again, which is why the test asks glIsProgram and does not compare the
    // ids.
    glDeleteProgram(first);
    const GLuint second = *g_program_manager.getProgram(KSingleTextureProgram);
    EXPECT_EQ(glIsProgram(second), GL_TRUE);
    EXPECT_GE(g_locators[KSingleTextureProgram][KColorLoc], 0);
}

TEST_F(ProgramTable, NothingIsLinkedBeforeTheContextExists)
{
    glDeleteProgram(g_programs[KFogProgram]);
    setGLESVersion(0);
    // With version 0 the call returns the stored id as it is and links nothing, so the id still
    // names no program on the next line.
    EXPECT_EQ(*g_program_manager.getProgram(KFogProgram), g_programs[KFogProgram]);
    EXPECT_NE(glIsProgram(g_programs[KFogProgram]), GL_TRUE);
    setGLESVersion(2);
    // Once the version is back, the same call links the program, so the earlier refusal leaves no
    // lasting mark.
    EXPECT_EQ(glIsProgram(*g_program_manager.getProgram(KFogProgram)), GL_TRUE);
}

TEST(ProgramTableDeathTest, LinkingWithoutSourcesIsAProgrammerError)
{
    gltest::useThreadsafeDeathTests();
    EXPECT_DEATH(MyGL::linkStaticProgram(nullptr, 0), "Shaders manager haven't been initialized");
}

}  // namespace

namespace {

TEST_F(ProgramTable, TheBundlesPackedSourcesAreTheShaderFolder)
{
    const resources::ShaderSourceTexts texts = gltest::shaderFolderTexts({"static", "common"});
    ShadersManager fromFolder(texts.index, texts.data);
    // Includes are expanded before the comparison, as getSource is compared as whole text.
    ASSERT_TRUE(fromFolder.resolveIncludes());
    const ShadersManager* bundled = g_program_manager.sources();
    for (int id = 0; id < kProgramCount; ++id) {
        const GLProgramFiles& files = glProgramFiles(id);
        EXPECT_EQ(bundled->getSource(files.vertex), fromFolder.getSource(files.vertex));
        EXPECT_EQ(bundled->getSource(files.fragment), fromFolder.getSource(files.fragment));
    }
    // The same pointer after a second loadShaders shows that sources handed out earlier are not
    // replaced.
    const ShadersManager* before = g_program_manager.sources();
    g_program_manager.loadShaders();
    EXPECT_EQ(g_program_manager.sources(), before) << "the files are read once";
}

}  // namespace
