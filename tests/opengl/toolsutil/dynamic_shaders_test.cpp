/*
 * Tests the cache of shader programs compiled from one source set with varying #define lines. A
 * DynamicShadersData holds the sources and their defines, a state names a set and its switches,
 * and DynamicShadersManager turns the current state into a program, either built or found in the
 * cache. The order of calls is therefore addData, setState, getProgram. The later tests cover
 * EffectShaders and AdjustShaders, two shared instances that each hand out such a manager.
 */
#include "opengl/glutils/my_gl.h"
#include "opengl/support/gl_fixture.h"
#include "opengl/toolsutil/dynamicshaders/dynamic_shaders_manager.h"
#include "opengl/toolsutil/dynamicshaders/effect_shaders.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace std::string_literals;
using Defines = std::vector<DynamicShaderProgramState::Define>;

const char* kVertex = "attribute vec3 a_position; void main() { gl_Position = vec4(a_position, 1.0); }";
// RED alone changes the output; GREEN does not appear in the text, so it changes a state without
// changing the picture.
const char* kFragment =
    "precision highp float;\n"
    "void main() {\n"
    "#ifdef RED\n gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0);\n#else\n gl_FragColor = vec4(0.0);\n#endif\n}\n";

DynamicShadersData makeSet(const std::string& name)
{
    DynamicShadersData data;
    data.setSources(name, kVertex, kFragment);
    data.setDefines({"RED", "GREEN"});
    return data;
}

DynamicShaderProgramState state(const std::string& name, bool red, bool green = false)
{
    return DynamicShaderProgramState(name, {{"RED", red}, {"GREEN", green}});
}

TEST(DynamicShadersData, PutsOneDefineLinePerEnabledDefineBeforeTheText)
{
    DynamicShadersData data;
    data.setSources("set", "v", "body");
    data.setDefines({"GRADIENTMASK", "LINEGRADIENT"});
    EXPECT_EQ(data.getFragmentSource(), "body");
    data.setDefine("LINEGRADIENT", true);
    EXPECT_EQ(data.getFragmentSource(), "#define LINEGRADIENT\nbody");
    data.setDefine("GRADIENTMASK", true);
    // The lines follow the order given to setDefines, not the order of switching on: GRADIENTMASK
    // was enabled last and still comes first.
    EXPECT_EQ(data.getFragmentSource(), "#define GRADIENTMASK\n#define LINEGRADIENT\nbody");
    EXPECT_EQ(data.indexOfDefine("LINEGRADIENT"), 1);
    EXPECT_EQ(data.indexOfDefine("SHARPEN"), -1);

    data.incrementUseCount();
    // Both defines are on at this point, yet clear leaves no define line either; the name and the
    // use count survive.
    data.clear();
    EXPECT_EQ(data.getFragmentSource(), "");
    EXPECT_EQ(data.getName(), "set");
    EXPECT_EQ(data.useCount(), 1);
}

using DynamicShaders = gltest::GLTest;

TEST_F(DynamicShaders, AProgramLivesWhileAHandleSharesIt)
{
    const DynamicShadersData data = makeSet("set");
    auto first = std::make_unique<ShaderProgram>();
    first->build(&data);
    const GLuint id = first->programId();
    ASSERT_NE(id, 0u);
    ShaderProgram copy = *first;
    first.reset();
    EXPECT_EQ(glIsProgram(id), GL_TRUE);
    copy.build(&data);  // the rebuild lets go of the old program, its last handle
    EXPECT_NE(glIsProgram(id), GL_TRUE);
    EXPECT_EQ(glIsProgram(copy.programId()), GL_TRUE);
}

TEST_F(DynamicShaders, AnUnchangedOrReorderedStateReusesItsProgram)
{
    DynamicShadersManager cache;
    // Room for four, so a needless second program would stay in the cache and show in the count
    // below.
    cache.setCapacity(4);
    cache.addData(makeSet("set"));
    EXPECT_EQ(cache.getCurrentDataName(), "");
    cache.setState(state("set", true));
    const GLuint first = cache.getProgram().programId();
    EXPECT_EQ(cache.getCurrentDataName(), "set");
    cache.setState(state("set", true));
    EXPECT_EQ(cache.getProgram().programId(), first);
    // The same switches listed the other way round: defines are matched by name, not by position.
    cache.setState(DynamicShaderProgramState("set", {{"GREEN", false}, {"RED", true}}));
    EXPECT_EQ(cache.getProgram().programId(), first);
    EXPECT_EQ(cache.getProgram().state(), state("set", true));
    EXPECT_EQ(cache.cachedProgramCount(), 1u);
    EXPECT_EQ(cache.getCurrentProgram().programId(), first);
}

// No capacity is set, so this covers the default of one program: each change of state builds anew
// and deletes the program before it.
TEST_F(DynamicShaders, ACacheOfOneBuildsEveryChangeAndDeletesWhatItDrops)
{
    DynamicShadersManager cache;
    cache.addData(makeSet("set"));
    cache.setState(state("set", true));
    const GLuint a = cache.getProgram().programId();
    cache.setState(state("set", false));
    const GLuint b = cache.getProgram().programId();
    EXPECT_NE(glIsProgram(a), GL_TRUE) << "the first program went when the second replaced it";
    cache.setState(state("set", true));
    const GLuint again = cache.getProgram().programId();
    // The new name is not compared with the first one, since GL may hand out a deleted program's
    // name a second time.
    EXPECT_EQ(glIsProgram(again), GL_TRUE);
    EXPECT_NE(glIsProgram(b), GL_TRUE);
}

// With room for two, the oldest built program goes first, and a hit does not renew it. After A, B
// and A again, C drops A, although B was used longer ago, and B is still found. When the last
// program of a set goes, its sources go too, so the set has to be added again before its next use.
TEST_F(DynamicShaders, EvictionFollowsBuildOrderAndForgetsEmptiedSets)
{
    DynamicShadersManager cache;
    cache.setCapacity(2);
    cache.addData(makeSet("one"));
    cache.addData(makeSet("two"));
    cache.setState(state("one", true));  // A
    const GLuint a = cache.getProgram().programId();
    cache.setState(state("one", false));  // B
    const GLuint b = cache.getProgram().programId();
    cache.setState(state("one", true));  // A again: a hit
    EXPECT_EQ(cache.getProgram().programId(), a);
    cache.setState(state("two", true));  // C drops A, the oldest built
    cache.getProgram();
    cache.setState(state("one", false));
    EXPECT_EQ(cache.getProgram().programId(), b);
    EXPECT_TRUE(cache.hasData("one"));

    cache.setState(state("two", false));  // drops B, the last program of "one"
    cache.getProgram();
    EXPECT_FALSE(cache.hasData("one"));
    EXPECT_TRUE(cache.hasData("two"));
}

TEST_F(DynamicShaders, DefinesChangeWhatTheProgramDraws)
{
    DynamicShadersManager cache;
    cache.setCapacity(2);
    cache.addData(makeSet("set"));
    gltest::OffscreenTarget target(4, 4);
    const float quad[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    for (bool red : {true, false}) {
        // The green clear colour is neither of the expected results, so a draw that did nothing
        // cannot pass.
        target.bind(0x00ff00ff);
        cache.setState(state("set", red));
        const ShaderProgramWithState program = cache.getProgram();
        program.use();
        const GLint position = program.getAttribLocation("a_position");
        glVertexAttribPointer(static_cast<GLuint>(position), 3, GL_FLOAT, GL_FALSE, 0, quad);
        glEnableVertexAttribArray(static_cast<GLuint>(position));
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        // The attribute points at a local array, so it must not stay enabled for later draws.
        glDisableVertexAttribArray(static_cast<GLuint>(position));
        EXPECT_EQ(target.pixel(2, 2), red ? 0xff0000ffu : 0x00000000u);
    }
}

// EXPECT_DEATH runs its statement in a child process, so the manager here stays usable after the
// first death. setState accepts an unknown set name; the failure comes at getProgram.
TEST(DynamicShadersDeathTest, AStateOfNoRegisteredSetIsAProgrammerError)
{
    gltest::useThreadsafeDeathTests();
    DynamicShadersManager cache;
    EXPECT_DEATH(cache.getProgram(), "Failed shader data id");
    cache.addData(makeSet("set"));
    cache.setState(state("other", true));
    EXPECT_DEATH(cache.getProgram(), "Failed shader data id");
}

TEST(EffectShaders, KnowWhichEffectsHaveDynamicPrograms)
{
    for (int id : {0, 2, 3, 17, 24, 25, -1})
        EXPECT_FALSE(EffectShaders::hasDynamicShader(id)) << id;
    for (int id : {1, 4, 5, 16, 18, 23})
        EXPECT_TRUE(EffectShaders::hasDynamicShader(id)) << id;
    EXPECT_EQ(EffectShaders::shaderNames(4).second, "dynamic_tilt_shift_frag.fsh");
    EXPECT_EQ(EffectShaders::shaderNames(2).first, "");
}

// Joins the names that are on with a plus sign, in list order, so one string comparison checks
// both the choice and its order.
std::string enabled(const Defines& defines)
{
    std::string on;
    for (const auto& [name, flag] : defines)
        if (flag)
            on += (on.empty() ? "" : "+") + name;
    return on;
}

// Masks 2, 4, 5 and 6 have a define of their own, and the other numbers tried, such as 3, 9 and
// -3, fall back to GRADIENTMASK. The force flag turns effect 7 to GRADIENTMASK too, but effects 4
// and 17 keep the define of their mask. For effect 11 a vignette of 0.1 adds VIGNETTE_MASK and one
// of 0.0 does not.
TEST(EffectShaders, ChooseOneMaskDefineByMaskType)
{
    struct Case {
        int effect;
        std::optional<float> vignette;
        int mask;
        bool force;
        const char* expected;
    };
    const Case cases[] = {
        {7, {}, 2, false, "LINEGRADIENT"},
        {7, {}, 2, true, "GRADIENTMASK"},
        {4, {}, 2, true, "LINEGRADIENT"},
        {17, {}, 5, true, "ELLIPSEGRADIENT"},
        {7, {}, 0, false, "GRADIENTMASK"},
        {7, {}, 9, false, "GRADIENTMASK"},
        {7, {}, -3, false, "GRADIENTMASK"},
        {7, {}, 3, false, "GRADIENTMASK"},
        {7, {}, 4, false, "BIDIRECTIONGRADIENT"},
        {7, {}, 6, false, "COLORELLIPSEGRADIENT"},
        {11, 0.0f, 2, false, "LINEGRADIENT"},
        {11, 0.1f, 2, false, "LINEGRADIENT+VIGNETTE_MASK"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(enabled(EffectShaders::maskDefines(c.effect, c.vignette, c.mask, c.force)), c.expected)
            << c.effect << " mask " << c.mask;
}

class EffectCache : public gltest::GLTest {
protected:
    // The instances outlive a test, so they are destroyed here, before the base TearDown;
    // otherwise the next test's counts would include old programs.
    void TearDown() override
    {
        EffectShaders::destroyInstance();
        AdjustShaders::destroyInstance();
        GLTest::TearDown();
    }
};

TEST_F(EffectCache, RegistersASetOnceAndBuildsAVariantPerMask)
{
    EffectShaders& effects = EffectShaders::instance();
    effects.getProgram(7, {}, 2, false);
    const GLuint first = effects.manager().getCurrentProgram().programId();
    effects.getProgram(7, {}, 2, false);
    EXPECT_EQ(effects.manager().getCurrentProgram().programId(), first);
    EXPECT_EQ(effects.manager().cachedProgramCount(), 1u);
    effects.getProgram(7, {}, 5, false);
    EXPECT_NE(effects.manager().getCurrentProgram().programId(), first);
    EXPECT_EQ(effects.manager().cachedProgramCount(), 2u);
    effects.getProgram(2, {}, 5, false);  // no dynamic program: nothing changes
    EXPECT_EQ(effects.manager().cachedProgramCount(), 2u);

    // The reference taken above is dead after this call, so the last check asks instance() again.
    EffectShaders::destroyInstance();
    EXPECT_NE(glIsProgram(first), GL_TRUE);
    EXPECT_EQ(EffectShaders::instance().manager().cachedProgramCount(), 0u);
}

TEST_F(EffectCache, EveryEffectAndAdjustmentVariantLinks)
{
    EffectShaders& effects = EffectShaders::instance();
    for (int id = 0; id <= 24; ++id) {
        if (!EffectShaders::hasDynamicShader(id))
            continue;
        for (int mask : {0, 2, 4, 5, 6}) {
            SCOPED_TRACE("effect " + std::to_string(id) + " mask " + std::to_string(mask));
            // Mask 5 brings a vignette of 0.5 and the others none, so both forms of that argument
            // are built.
            effects.getProgram(id, mask == 5 ? std::optional<float>(0.5f) : std::nullopt, mask, false);
            EXPECT_EQ(glIsProgram(effects.manager().getCurrentProgram().programId()), GL_TRUE);
        }
    }
    DynamicShadersManager& adjust = AdjustShaders::instance().manager();
    const auto& names = AdjustShaders::defineNames();
    for (size_t mask = 8; mask < names.size(); ++mask) {
        Defines defines;
        // The first eight defines are on in every variant, plus one of the rest: for mask 9 that
        // is 0 to 7 and 9.
        for (size_t i = 0; i < names.size(); ++i)
            defines.emplace_back(names[i], i < 8 || i == mask);
        adjust.setState(DynamicShaderProgramState("dynamic_adjust_frag.fsh", defines));
        EXPECT_EQ(glIsProgram(adjust.getProgram().programId()), GL_TRUE) << names[mask];
    }
}

}  // namespace
