/*
 * Checks the store of shader texts without compiling any. parse() cuts named pieces out of one
 * block of data, add() stores a single text, and resolveIncludes() then pastes texts into one
 * another. getSource() returns a stored text with a zero byte at its end.
 */
#include "opengl/glutils/shaders_manager.h"
#include "opengl/support/gl_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

TEST(ShadersManager, StoresEachRangeWithATerminatingZero)
{
    ShadersManager manager;
    // An index entry is a name, a start and an end, the end excluded. So 0 4 takes all of "abcd",
    // while 4 4 is a valid empty range.
    EXPECT_TRUE(manager.parse("a.vsh 0 4\nb.fsh 4 4\n", "abcd"));
    // The s suffix keeps the zero as a fifth character; an ordinary literal would be compared only
    // up to it.
    EXPECT_EQ(manager.getSource("a.vsh"), "abcd\0"s);
    EXPECT_EQ(manager.getSource("b.fsh"), "\0"s);
}

TEST(ShadersManager, ToleratesATrailingPartialTripleAndLetsLaterDuplicatesWin)
{
    ShadersManager manager;
    // The second entry for a covers 1 to 2, the "y", and replaces the "x".
    EXPECT_TRUE(manager.parse("a 0 1 a 1 2 lone", "xy"));
    EXPECT_EQ(manager.getSource("a"), "y\0"s);
    EXPECT_FALSE(manager.contains("lone"));
}

TEST(ShadersManager, EmptyTextsLeaveItEmpty)
{
    ShadersManager manager;
    EXPECT_FALSE(manager.parse("", "abc"));
    EXPECT_FALSE(manager.parse("a 0 1", ""));
    EXPECT_EQ(manager.size(), 0u);
}

TEST(ShadersManager, AnUnknownNameIsLoggedAndEmpty)
{
    gltest::LogCapture log;
    ShadersManager manager;
    EXPECT_EQ(manager.getSource("missing.fsh"), "");
    EXPECT_TRUE(log.contains("Shader missing.fsh not found."));
}

TEST(ShadersManagerDeathTest, DamagedIndexesStopInsteadOfReadingOutsideTheData)
{
    gltest::useThreadsafeDeathTests();
    // Three kinds of damage: a start that is no number, an end past the four characters, and an
    // end before the start.
    EXPECT_DEATH(ShadersManager("a.vsh zero 4", "abcd"), "Error : failed read data");
    EXPECT_DEATH(ShadersManager("a.vsh 2 9", "abcd"), "Error : failed read data");
    EXPECT_DEATH(ShadersManager("a.vsh 3 1", "abcd"), "Error : failed read data");
}

TEST(ShadersManager, IncludesAreReplacedRecursivelyAndCyclesReported)
{
    ShadersManager manager;
    manager.add("inner.glsl", "float inner;");
    manager.add("outer.glsl", "#include \"inner.glsl\"\nfloat outer;");
    manager.add("main.fsh", "  #include \"outer.glsl\"\nvoid main() {}");
    EXPECT_TRUE(manager.resolveIncludes());
    // The indentation before the include disappears with its line, and a final newline is added
    // even to texts that had none.
    EXPECT_EQ(manager.getSource("main.fsh"), "float inner;\nfloat outer;\nvoid main() {}\n\0"s);

    manager.add("self.glsl", "#include \"self.glsl\"");
    manager.add("ghost.fsh", "#include \"nowhere.glsl\"");
    EXPECT_FALSE(manager.resolveIncludes());
    // An include that cannot be found stays in the text as written.
    EXPECT_EQ(manager.getSource("ghost.fsh"), "#include \"nowhere.glsl\"\n\0"s);
}

}  // namespace
