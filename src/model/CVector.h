// Three-component double-precision vector used for normals and all force arithmetic.
#pragma once

class CVector {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    CVector() = default;
    CVector(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

    // this × other.
    CVector cross(const CVector& other) const
    {
        return CVector(y * other.z - z * other.y, z * other.x - x * other.z, x * other.y - y * other.x);
    }

    void scale(double s)
    {
        x *= s;
        y *= s;
        z *= s;
    }

    // Divides by the Euclidean length; raises "zero normal" and leaves the vector as it was
    // when the length is exactly zero.
    void normalize();
};

inline CVector operator+(const CVector& a, const CVector& b)
{
    return CVector(a.x + b.x, a.y + b.y, a.z + b.z);
}

inline CVector operator-(const CVector& a, const CVector& b)
{
    return CVector(a.x - b.x, a.y - b.y, a.z - b.z);
}

inline CVector operator*(double s, const CVector& v)
{
    return CVector(s * v.x, s * v.y, s * v.z);
}
