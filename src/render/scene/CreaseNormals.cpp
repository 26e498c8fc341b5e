#include "render/scene/CreaseNormals.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <immintrin.h>

namespace {
// The scene library's arithmetic: one rounding per operation, in its order. A sum of squares is
// never negative, so the square root needs no error path of the C library's; the square root
// and the quotient round in a vector lane exactly as alone.
void normaliseOne(float& x, float& y, float& z)
{
    const float length = _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(x * x + y * y + z * z)));
    if (!(length > 0.0f))
        return; // a zero vector stays zero
    const float scale = 1.0f / length;
    x *= scale;
    y *= scale;
    z *= scale;
}

// Two normals count as one when their squared distance is within the float epsilon.
bool nearlyEqual(const SbVec3f& a, float x, float y, float z)
{
    const float dx = a[0] - x;
    const float dy = a[1] - y;
    const float dz = a[2] - z;
    return dx * dx + dy * dy + dz * dz <= FLT_EPSILON;
}

bool onlyTriangles(int pointCount, const int32_t* coordIndex, int indexCount)
{
    if (pointCount <= 0 || indexCount < 4 || indexCount % 4 != 0)
        return false;
    for (int i = 0; i < indexCount; i += 4) {
        for (int c = 0; c < 3; ++c)
            if (coordIndex[i + c] < 0 || coordIndex[i + c] >= pointCount)
                return false;
        if (coordIndex[i + 3] != -1)
            return false;
    }
    return true;
}
} // namespace

void CreaseNormals::Vectors::resize(std::size_t count)
{
    x.resize(count);
    y.resize(count);
    z.resize(count);
}

void CreaseNormals::Vectors::normalise()
{
    const std::size_t count = x.size();
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128 vx = _mm_loadu_ps(&x[i]);
        const __m128 vy = _mm_loadu_ps(&y[i]);
        const __m128 vz = _mm_loadu_ps(&z[i]);
        const __m128 squares = _mm_add_ps(_mm_add_ps(_mm_mul_ps(vx, vx), _mm_mul_ps(vy, vy)), _mm_mul_ps(vz, vz));
        const __m128 length = _mm_sqrt_ps(squares);
        // Lanes of no length (or none at all) keep their vector; their quotient is discarded.
        const __m128 scaled = _mm_cmpgt_ps(length, zero);
        const __m128 scale = _mm_div_ps(one, length);
        _mm_storeu_ps(&x[i], _mm_or_ps(_mm_and_ps(scaled, _mm_mul_ps(vx, scale)), _mm_andnot_ps(scaled, vx)));
        _mm_storeu_ps(&y[i], _mm_or_ps(_mm_and_ps(scaled, _mm_mul_ps(vy, scale)), _mm_andnot_ps(scaled, vy)));
        _mm_storeu_ps(&z[i], _mm_or_ps(_mm_and_ps(scaled, _mm_mul_ps(vz, scale)), _mm_andnot_ps(scaled, vz)));
    }
    for (; i < count; ++i)
        normaliseOne(x[i], y[i], z[i]);
}

bool CreaseNormals::compute(const SbVec3f* points, int pointCount, const int32_t* coordIndex, int indexCount,
                            float creaseAngle, bool counterClockwise)
{
    normals_.clear();
    indices_.clear();
    if (!onlyTriangles(pointCount, coordIndex, indexCount))
        return false;
    const auto faceCount = static_cast<std::size_t>(indexCount / 4);
    const auto pointSlots = static_cast<std::size_t>(pointCount);
    const std::size_t cornerCount = 3 * faceCount;

    // Each face's normal: the cross product of its edges from the middle corner.
    faceNormals_.resize(faceCount);
    faceStart_.assign(pointSlots + 1, 0);
    for (std::size_t f = 0; f < faceCount; ++f) {
        const int32_t* corner = coordIndex + 4 * f;
        const SbVec3f& p0 = points[corner[0]];
        const SbVec3f& p1 = points[corner[1]];
        const SbVec3f& p2 = points[corner[2]];
        const SbVec3f& toA = counterClockwise ? p2 : p0;
        const SbVec3f& toB = counterClockwise ? p0 : p2;
        const float ax = toA[0] - p1[0];
        const float ay = toA[1] - p1[1];
        const float az = toA[2] - p1[2];
        const float bx = toB[0] - p1[0];
        const float by = toB[1] - p1[1];
        const float bz = toB[2] - p1[2];
        faceNormals_.x[f] = ay * bz - az * by;
        faceNormals_.y[f] = az * bx - ax * bz;
        faceNormals_.z[f] = ax * by - ay * bx;
        for (int c = 0; c < 3; ++c)
            ++faceStart_[static_cast<std::size_t>(corner[c]) + 1];
    }
    faceNormals_.normalise();
    for (std::size_t c = 0; c < pointSlots; ++c)
        faceStart_[c + 1] += faceStart_[c];

    // A coordinate lists a face once per corner it is, as a face with a repeated coordinate has.
    faceList_.resize(cornerCount);
    cornerList_.resize(cornerCount);
    normalCount_.assign(pointSlots, 0);
    for (std::size_t corner = 0; corner < cornerCount; ++corner) {
        const std::size_t face = corner / 3;
        const auto point = static_cast<std::size_t>(coordIndex[4 * face + corner % 3]);
        const std::size_t slot =
            static_cast<std::size_t>(faceStart_[point]) + static_cast<std::size_t>(normalCount_[point]++);
        faceList_[slot] = static_cast<int32_t>(face);
        cornerList_[slot] = static_cast<int32_t>(corner);
    }

    // Each corner's sum: its face's normal, then in face order those of the coordinate's other
    // faces within the crease angle. A face with a repeated coordinate is listed there again,
    // which the sum need not pass over: such a face has no area, and its normal of zeros adds
    // nothing to its own zeros.
    const float threshold = static_cast<float>(std::cos(std::clamp(creaseAngle, 0.0f, static_cast<float>(M_PI))));
    const float* fx = faceNormals_.x.data();
    const float* fy = faceNormals_.y.data();
    const float* fz = faceNormals_.z.data();
    cornerNormals_.resize(cornerCount);
    for (std::size_t point = 0; point < pointSlots; ++point) {
        const auto first = static_cast<std::size_t>(faceStart_[point]);
        const auto end = static_cast<std::size_t>(faceStart_[point + 1]);
        for (std::size_t a = first; a < end; ++a) {
            const int32_t face = faceList_[a];
            const float ox = fx[face];
            const float oy = fy[face];
            const float oz = fz[face];
            float x = ox;
            float y = oy;
            float z = oz;
            const auto addSmooth = [&](std::size_t from, std::size_t to) {
                for (std::size_t b = from; b < to; ++b) {
                    const int32_t other = faceList_[b];
                    const float nx = fx[other];
                    const float ny = fy[other];
                    const float nz = fz[other];
                    if (nx * ox + ny * oy + nz * oz > threshold) {
                        x += nx;
                        y += ny;
                        z += nz;
                    }
                }
            };
            addSmooth(first, a);
            addSmooth(a + 1, end);
            const auto corner = static_cast<std::size_t>(cornerList_[a]);
            cornerNormals_.x[corner] = x;
            cornerNormals_.y[corner] = y;
            cornerNormals_.z[corner] = z;
        }
    }
    cornerNormals_.normalise();

    // The corners in order take a normal already made at their coordinate, else the normal made
    // last, when either is nearly equal; only a new normal is listed at the coordinate.
    normalCount_.assign(pointSlots, 0);
    normalList_.resize(cornerCount);
    normals_.reserve(pointSlots);
    indices_.reserve(static_cast<std::size_t>(indexCount));
    for (std::size_t corner = 0; corner < cornerCount; ++corner) {
        const auto point = static_cast<std::size_t>(coordIndex[4 * (corner / 3) + corner % 3]);
        const float x = cornerNormals_.x[corner];
        const float y = cornerNormals_.y[corner];
        const float z = cornerNormals_.z[corner];
        const auto first = static_cast<std::size_t>(faceStart_[point]);
        const auto made = static_cast<std::size_t>(normalCount_[point]);
        int32_t shared = -1;
        for (std::size_t j = 0; j < made && shared < 0; ++j) {
            const int32_t candidate = normalList_[first + j];
            if (nearlyEqual(normals_[static_cast<std::size_t>(candidate)], x, y, z))
                shared = candidate;
        }
        if (shared < 0 && !normals_.empty() && nearlyEqual(normals_.back(), x, y, z))
            shared = static_cast<int32_t>(normals_.size()) - 1;
        if (shared < 0) {
            shared = static_cast<int32_t>(normals_.size());
            normalList_[first + made] = shared;
            ++normalCount_[point];
            normals_.emplace_back(x, y, z);
        }
        indices_.push_back(shared);
        if (corner % 3 == 2)
            indices_.push_back(-1);
    }
    return true;
}
