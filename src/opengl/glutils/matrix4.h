#pragma once

/// The engine's 4 × 4 matrix arithmetic, in OpenGL conventions: column
/// vectors and column-major storage, so a `Matrix4` can be handed to GL as it
/// is. Element (row r, column c) is `matr[c * 4 + r]`; elements 12, 13 and 14
/// hold a translation. Every function is pure or works on the caller's
/// matrices and may be called from any thread. Nothing is validated:
/// singular matrices and a zero w give IEEE infinities or NaNs.

struct Matrix4 {
    float matr[16];
};

struct Point3 {
    float x;
    float y;
    float z;
};

struct Vector4 {
    float x;
    float y;
    float z;
    float w;
};

/// b · a: column i of the result is b applied to column i of a. So
/// `matrixMultiply(modelView, projection)` is projection · model-view, and
/// `matrixMultiply(x, m)` appends x to m (x acts on a vertex first).
Matrix4 matrixMultiply(const Matrix4& a, const Matrix4& b);
/// m = n · m.
void matrixPreMultiply(Matrix4& m, const Matrix4& n);
/// m = m · n.
void matrixMultiplyInPlace(Matrix4& m, const Matrix4& n);
/// True for the same object, else when all 16 elements compare equal as
/// floats (so a copy of a matrix holding a NaN differs from it).
bool matrixEquals(const Matrix4& a, const Matrix4& b);
void matrixTranspose(Matrix4& m);
/// m · v.
Vector4 matrixTransformVector(const Vector4& v, const Matrix4& m);
/// m · (x, y, z, 1), divided by the resulting w.
Point3 matrixTransformPoint(const Point3& p, const Matrix4& m);
Matrix4 matrixUniformScale(float s);
Matrix4 matrixScale(float sx, float sy, float sz);
Matrix4 matrixTranslation(float x, float y, float z);
Matrix4 matrixTranslationVec(const Point3& p);
/// The shared identity; never written.
const Matrix4& matrixIdentity();
/// Identity with cos θ at 0 and 5, sin θ at 4 and −sin θ at 1: it maps
/// (1, 0, 0) to (cos θ, −sin θ, 0), the other way round than the usual
/// rotation about +z.
Matrix4 matrixRotationZ(float radians);
/// The adjugate over the determinant, computed whatever the determinant is.
/// `singular`, when given, receives |det| < 1e-5.
Matrix4 matrixInverse(const Matrix4& m, bool* singular);
