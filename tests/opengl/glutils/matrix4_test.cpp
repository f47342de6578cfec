/*
 * Pins down the conventions of the matrix functions by sending known points through them and
 * comparing elements: the order of multiplication, the sense of rotation, the inverse, the
 * division by w, equality and transposition. Two helpers compare points and matrices within a
 * tolerance, while matrixEquals is used where the result must be exact.
 */
#include "opengl/glutils/matrix4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

void expectPoint(Point3 actual, Point3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

void expectMatrixNear(const Matrix4& actual, const Matrix4& expected, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.matr[i], expected.matr[i], tolerance) << "element " << i;
}

TEST(Matrix4, MultiplyAppliesTheFirstFactorToAVertexFirst)
{
    // The point goes from 1 to 2 by the translation and then to 4 by the scale; the opposite order
    // would give 1 · 2 + 1 = 3.
    const Matrix4 m = matrixMultiply(matrixTranslation(1, 0, 0), matrixScale(2, 2, 2));
    expectPoint(matrixTransformPoint({1, 0, 0}, m), {4, 0, 0});

    Matrix4 pre = matrixTranslation(1, 0, 0);
    // The second argument ends up as the later step, so the result equals m.
    matrixPreMultiply(pre, matrixScale(2, 2, 2));
    EXPECT_TRUE(matrixEquals(pre, m));

    Matrix4 in = matrixScale(2, 2, 2);
    matrixMultiplyInPlace(in, matrixTranslation(1, 0, 0));  // scale · translation
    expectPoint(matrixTransformPoint({1, 0, 0}, in), {4, 0, 0});
}

TEST(Matrix4, RotationTurnsClockwiseForPositiveAngles)
{
    // With y pointing up, a quarter turn takes the x axis to -y, the reverse of the usual
    // mathematical sense.
    expectPoint(matrixTransformPoint({1, 0, 0}, matrixRotationZ(static_cast<float>(M_PI / 2))), {0, -1, 0});
}

TEST(Matrix4, InverseReportsTinyDeterminantsButStillComputes)
{
    bool singular = true;
    expectMatrixNear(matrixInverse(matrixIdentity(), &singular), matrixIdentity(), 1e-6f);
    EXPECT_FALSE(singular);
    expectMatrixNear(matrixInverse(matrixScale(2, 4, 8), &singular), matrixScale(0.5f, 0.25f, 0.125f), 1e-6f);
    EXPECT_FALSE(singular);
    // The determinant is about 0.01³ = 1e-6, small enough to be reported as singular, yet the
    // inverse scale of 100 is still delivered. The tolerance is wider because float errors grow
    // with values of this size.
    expectMatrixNear(matrixInverse(matrixUniformScale(0.01f), &singular), matrixUniformScale(100), 1e-2f);
    EXPECT_TRUE(singular);
    // The flag is optional: null is accepted and the result is the same.
    expectMatrixNear(matrixInverse(matrixUniformScale(0.01f), nullptr), matrixUniformScale(100), 1e-2f);

    // A general affine matrix: inverse · m is the identity.
    Matrix4 m = matrixMultiply(matrixRotationZ(0.3f), matrixTranslation(5, -2, 1));
    m = matrixMultiply(m, matrixScale(3, 0.5f, 2));
    expectMatrixNear(matrixMultiply(m, matrixInverse(m, nullptr)), matrixIdentity(), 1e-5f);
}

TEST(Matrix4, TransformPointDividesByW)
{
    Matrix4 m = matrixIdentity();
    // Element 15 makes w equal 2 for any point, so (2, 4, 6) is halved to (1, 2, 3).
    m.matr[15] = 2;
    expectPoint(matrixTransformPoint({2, 4, 6}, m), {1, 2, 3});
}

TEST(Matrix4, EqualityFollowsFloatComparison)
{
    Matrix4 m = matrixIdentity();
    m.matr[3] = std::numeric_limits<float>::quiet_NaN();
    const Matrix4 copy = m;
    // NaN never equals itself, so a matrix holding one can match only as the very same object; its
    // copy is compared by value and differs.
    EXPECT_TRUE(matrixEquals(m, m));
    EXPECT_FALSE(matrixEquals(m, copy));
}

TEST(Matrix4, TransposeSwapsRowsAndColumnsAndUndoesItself)
{
    Matrix4 m{};
    // Each element holds its own index, so after the transposition element 1 must show 4 and
    // element 12 must show 3.
    for (int i = 0; i < 16; ++i)
        m.matr[i] = static_cast<float>(i);
    Matrix4 t = m;
    matrixTranspose(t);
    EXPECT_EQ(t.matr[1], 4.0f);
    EXPECT_EQ(t.matr[12], 3.0f);
    matrixTranspose(t);
    EXPECT_TRUE(matrixEquals(t, m));
}

}  // namespace
