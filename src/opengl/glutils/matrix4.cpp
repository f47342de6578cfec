/*
 * Builds, combines, inverts and applies 4x4 float matrices stored column by column, so a
 * translation sits in elements 12 to 14. Vectors are columns to the right of the matrix. Both
 * in-place products go through `matrixMultiply`, whose first argument is the transform applied
 * first.
 */
#include "opengl/glutils/matrix4.h"

#include <cmath>

namespace {

// An absolute limit, not scaled to the matrix: a uniform scale of 0.01 has determinant 1e-6 and
// counts as singular.
constexpr float kSingularDeterminant = 1e-5f;

float at(const Matrix4& m, int row, int column) { return m.matr[column * 4 + row]; }

/// Determinant of m without `skipRow` and `skipColumn`.
float minorDeterminant(const Matrix4& m, int skipRow, int skipColumn)
{
    // The kept cells close up: with `skipRow` 1, rows 0, 2 and 3 fill rows 0, 1 and 2.
    float e[3][3];
    int r = 0;
    for (int row = 0; row < 4; ++row) {
        if (row == skipRow)
            continue;
        int c = 0;
        for (int column = 0; column < 4; ++column) {
            if (column == skipColumn)
                continue;
            e[r][c++] = at(m, row, column);
        }
        ++r;
    }
    return e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1])
         - e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0])
         + e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
}

Matrix4 zero() { return Matrix4{}; }

}  // namespace

// Computes b * a: translating by (1, 0, 0), then scaling by 2, takes the origin to (2, 0, 0); with
// the arguments swapped it lands on (1, 0, 0).
Matrix4 matrixMultiply(const Matrix4& a, const Matrix4& b)
{
    Matrix4 result = zero();
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                result.matr[column * 4 + row] += at(b, row, k) * at(a, k, column);
    return result;
}

void matrixPreMultiply(Matrix4& m, const Matrix4& n) { m = matrixMultiply(m, n); }

// Here n acts before m; in `matrixPreMultiply` it acts after.
void matrixMultiplyInPlace(Matrix4& m, const Matrix4& n) { m = matrixMultiply(n, m); }

bool matrixEquals(const Matrix4& a, const Matrix4& b)
{
    if (&a == &b)
        return true;
    // Exact, without tolerance; a NaN makes two distinct objects unequal.
    for (int i = 0; i < 16; ++i)
        if (!(a.matr[i] == b.matr[i]))
            return false;
    return true;
}

void matrixTranspose(Matrix4& m)
{
    for (int row = 0; row < 4; ++row)
        for (int column = row + 1; column < 4; ++column) {
            // Only cells right of the diagonal are visited, since swapping a pair twice would undo
            // it.
            float& upper = m.matr[column * 4 + row];
            float& lower = m.matr[row * 4 + column];
            const float t = upper;
            upper = lower;
            lower = t;
        }
}

Vector4 matrixTransformVector(const Vector4& v, const Matrix4& m)
{
    const float in[4] = {v.x, v.y, v.z, v.w};
    float out[4] = {};
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 4; ++k)
            out[row] += at(m, row, k) * in[k];
    return {out[0], out[1], out[2], out[3]};
}

Point3 matrixTransformPoint(const Point3& p, const Matrix4& m)
{
    // With w = 1 the translation takes effect. The resulting w must not be 0, as it divides the
    // point.
    const Vector4 v = matrixTransformVector({p.x, p.y, p.z, 1.0f}, m);
    return {v.x / v.w, v.y / v.w, v.z / v.w};
}

Matrix4 matrixUniformScale(float s) { return matrixScale(s, s, s); }

Matrix4 matrixScale(float sx, float sy, float sz)
{
    Matrix4 m = zero();
    m.matr[0] = sx;
    m.matr[5] = sy;
    m.matr[10] = sz;
    m.matr[15] = 1.0f;
    return m;
}

Matrix4 matrixTranslation(float x, float y, float z)
{
    Matrix4 m = matrixScale(1.0f, 1.0f, 1.0f);
    m.matr[12] = x;
    m.matr[13] = y;
    m.matr[14] = z;
    return m;
}

Matrix4 matrixTranslationVec(const Point3& p) { return matrixTranslation(p.x, p.y, p.z); }

const Matrix4& matrixIdentity()
{
    static const Matrix4 identity = matrixScale(1.0f, 1.0f, 1.0f);
    return identity;
}

// Positive angles turn +y towards +x: a quarter turn takes (1, 0) to (0, -1).
Matrix4 matrixRotationZ(float radians)
{
    const float s = std::sin(radians);
    const float c = std::cos(radians);
    Matrix4 m = matrixIdentity();
    m.matr[0] = c;
    m.matr[5] = c;
    m.matr[4] = s;
    m.matr[1] = -s;
    return m;
}

Matrix4 matrixInverse(const Matrix4& m, bool* singular)
{
    float determinant = 0.0f;
    for (int row = 0; row < 4; ++row) {
        const float sign = (row % 2 == 0) ? 1.0f : -1.0f;
        determinant += sign * at(m, row, 0) * minorDeterminant(m, row, 0);
    }
    // The flag does not stop the division below, where a zero determinant gives infinities or NaN,
    // so callers must test it before using the result.
    if (singular)
        *singular = std::fabs(determinant) < kSingularDeterminant;
    Matrix4 result = zero();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // For a scale of (2, 4, 5) the determinant is 40 and minor (0, 0) is 20, giving 0.5.
            const float sign = ((r + c) % 2 == 0) ? 1.0f : -1.0f;
            // The adjugate is the transposed cofactor matrix: cofactor (r, c)
            // lands in row c, column r.
            result.matr[r * 4 + c] = sign * minorDeterminant(m, r, c) / determinant;
        }
    return result;
}
