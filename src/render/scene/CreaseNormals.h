// The normals the scene library generates for an indexed face set of triangles under a crease
// angle, computed from the triangles directly and handed to the face set, so that rendering a
// frame does not generate them again. They are the scene library's own to the last bit: each
// face's normal, then for each corner of each face the face's normal plus those of the other
// faces at that coordinate that meet it within the crease angle, normalised, in the same order
// of sums, and the same sharing of nearly equal normals between the corners.
#pragma once

#include <Inventor/SbVec3f.h>

#include <cstdint>
#include <vector>

class CreaseNormals {
public:
    // Computes the normals of the triangles in coordIndex (three coordinates and -1 each). Returns
    // false, with no normals, when coordIndex holds anything else: a longer face, an index outside
    // the points or a missing end; the scene library then generates the normals itself.
    bool compute(const SbVec3f* points, int pointCount, const int32_t* coordIndex, int indexCount,
                 float creaseAngle, bool counterClockwise);

    // The distinct normals, and for each entry of coordIndex the normal of that corner (-1 at
    // the end of each face), as the face set's normalIndex takes them.
    const std::vector<SbVec3f>& normals() const { return normals_; }
    const std::vector<int32_t>& indices() const { return indices_; }

    // Vectors as three arrays of coordinates, which normalise four at a time.
    struct Vectors {
        std::vector<float> x, y, z;
        void resize(std::size_t count);
        void normalise();
    };

private:
    Vectors faceNormals_;
    // The faces at each coordinate, in face order: faceList_[faceStart_[c] .. faceStart_[c + 1]),
    // and the corner (three to a face) each entry stands for.
    std::vector<int32_t> faceStart_;
    std::vector<int32_t> faceList_;
    std::vector<int32_t> cornerList_;
    // Each corner's normal before the corners share them.
    Vectors cornerNormals_;
    // The normals made for each coordinate so far, in the same room as its faces.
    std::vector<int32_t> normalCount_;
    std::vector<int32_t> normalList_;
    std::vector<SbVec3f> normals_;
    std::vector<int32_t> indices_;
};
