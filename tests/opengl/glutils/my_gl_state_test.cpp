/*
 * Checks the matrices and the current colour that MyGL keeps on the CPU: the stack, the order of
 * composition, the orthographic projection and the matrix modes. This state is shared and outlives
 * a test, so the fixture clears what the tests build on. They then change it through MyGL and look
 * either at the raw matrix or at a point that apply() sends through the model-view. The fixture is
 * a plain gtest one and sets up no GL context.
 */
#include "opengl/glutils/my_gl.h"

#include "opengl/support/gl_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MatrixState : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The stack is emptied first because a pop overwrites the model-view; done after the
        // resets, it would bring an old matrix back. The texture matrix is not reset here.
        while (MyGL::matrixStackDepth() > 0)
            MyGL::popMatrix();
        MyGL::loadIdentity(MyGL::KModelView);
        MyGL::loadIdentity(MyGL::KProjection);
    }
};

Point3 apply(Point3 p) { return matrixTransformPoint(p, MyGL::getModelViewMatrix()); }

TEST_F(MatrixState, TheStackKeeps32MatricesAndIgnoresTheRest)
{
    // Push number i + 1 saves a translation by i + 1. The 33rd finds the stack full and is
    // dropped, so the current matrix stands at 33 while the top entry holds 32.
    for (int i = 0; i < 33; ++i) {
        MyGL::translatef(1, 0, 0);
        MyGL::pushMatrix();
    }
    EXPECT_EQ(MyGL::matrixStackDepth(), 32);
    MyGL::popMatrix();  // the 32nd push saved a translation by 32
    EXPECT_FLOAT_EQ(apply({0, 0, 0}).x, 32.0f);
    for (int i = 0; i < 31; ++i)
        MyGL::popMatrix();
    EXPECT_FLOAT_EQ(apply({0, 0, 0}).x, 1.0f);
    MyGL::popMatrix();  // empty: nothing changes
    EXPECT_FLOAT_EQ(apply({0, 0, 0}).x, 1.0f);
    EXPECT_EQ(MyGL::matrixStackDepth(), 0);
}

TEST_F(MatrixState, TransformsComposeAsInTheFixedFunctionInterface)
{
    // The point's 1 is doubled and then moved by 10, giving 12; the other order would give 22.
    MyGL::translatef(10, 0, 0);
    MyGL::scalef(2, 2, 1);
    EXPECT_FLOAT_EQ(apply({1, 0, 0}).x, 12.0f);  // the scale acts first

    MyGL::loadIdentity(MyGL::KModelView);
    MyGL::scalex(3 * MyGL::kFixedOne, MyGL::kFixedOne / 2, MyGL::kFixedOne);
    EXPECT_FLOAT_EQ(apply({1, 1, 0}).x, 3.0f);
    EXPECT_FLOAT_EQ(apply({1, 1, 0}).y, 0.5f);

    MyGL::loadIdentity(MyGL::KModelView);
    // A positive quarter turn takes (1, 0) to (0, -1). The tolerance is there because the cosine
    // of 90 degrees does not come out as exactly zero in floating point.
    MyGL::rotatef(MyGL::KModelView, 90);
    EXPECT_NEAR(apply({1, 0, 0}).x, 0.0f, 1e-6f);
    EXPECT_NEAR(apply({1, 0, 0}).y, -1.0f, 1e-6f);
}

TEST_F(MatrixState, OrthoHasAPositiveDepthScale)
{
    // Depth runs from -200 to 200, so its scale is 2 / 400 = 0.005. The elements 12 to 14 are the
    // translation: -(512 + 0) / 512 is -1, and the symmetric depth range gives 0.
    MyGL::orthox(0, 512 << 16, 0, 256 << 16, -200 << 16, 200 << 16);
    const Matrix4 p = MyGL::getProjectionMatrix();
    EXPECT_FLOAT_EQ(p.matr[0], 2.0f / 512);
    EXPECT_FLOAT_EQ(p.matr[5], 2.0f / 256);
    EXPECT_FLOAT_EQ(p.matr[10], 0.005f);
    EXPECT_FLOAT_EQ(p.matr[12], -1.0f);
    EXPECT_FLOAT_EQ(p.matr[13], -1.0f);
    EXPECT_FLOAT_EQ(p.matr[14], 0.0f);
}

// A box at the far end of a working-size picture: its sides' 16.16 values
// add up past 32 bits, and the projection is the one computed in double.
TEST_F(MatrixState, OrthoOfABoxAtAPanoramasFarEndIsExact)
{
    struct Box {
        int left, right;
    };
    // For the second box 32000 << 16 still fits an int32_t, but the sum of both sides, 63488 <<
    // 16, is 4160749568 and does not. The right translation is -63488 / 512 = -124.
    for (const Box box : {Box{20000, 20512}, Box{31488, 32000}, Box{0, 32000}}) {
        SCOPED_TRACE(std::to_string(box.left) + " to " + std::to_string(box.right));
        MyGL::loadIdentity(MyGL::KProjection);
        MyGL::orthox(box.left << 16, box.right << 16, 0, 300 << 16, -200 << 16, 200 << 16);
        const Matrix4 p = MyGL::getProjectionMatrix();
        const double l = box.left, r = box.right;
        EXPECT_FLOAT_EQ(p.matr[0], static_cast<float>(2.0 / (r - l)));
        EXPECT_FLOAT_EQ(p.matr[12], static_cast<float>(-(r + l) / (r - l)));
    }
}

TEST_F(MatrixState, ModesAddressTheirOwnMatrices)
{
    // Starts from a matrix of zeros, so that the identity found later must come from the reset in
    // texture mode.
    MyGL::loadTextureMatrix(Matrix4{});
    MyGL::translatef(5, 0, 0);
    MyGL::loadIdentity(MyGL::KTexture);
    EXPECT_TRUE(matrixEquals(MyGL::getTextureMatrix(), matrixIdentity()));
    EXPECT_FLOAT_EQ(MyGL::getModelViewMatrix().matr[12], 5.0f);
    EXPECT_TRUE(matrixEquals(MyGL::getProjectionMatrix(), matrixIdentity()));
    // getMatrix() hands out the live matrix, not a copy: a write through the pointer shows in the
    // next read.
    MyGL::getMatrix(MyGL::KProjection)->matr[0] = 7;
    EXPECT_FLOAT_EQ(MyGL::getProjectionMatrix().matr[0], 7.0f);
}

TEST(MatrixStateDeathTest, AnUnknownModeIsAProgrammerError)
{
    gltest::useThreadsafeDeathTests();
    // The call runs in a child process, which may abort without ending the test run; the text is
    // matched against what it wrote to stderr.
    EXPECT_DEATH(MyGL::loadIdentity(5891), "unknown matrix mode 5891");
}

TEST(CurrentColor, IsStoredUnclamped)
{
    // An alpha of 300 becomes 300 / 255, about 1.176, and is kept above 1.
    MyGL::color4ub(255, 128, 0, 300);
    const Vector4 c = MyGL::getColor();
    EXPECT_FLOAT_EQ(c.x, 1.0f);
    EXPECT_NEAR(c.y, 0.50196f, 1e-5f);
    EXPECT_FLOAT_EQ(c.z, 0.0f);
    EXPECT_NEAR(c.w, 1.17647f, 1e-5f);
}

}  // namespace
