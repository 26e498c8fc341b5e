// A movie frame's triangles drawn in one indexed draw through the scene library's GL glue: one
// vertex for each distinct pair of point and corner normal, shaded once, instead of the three
// vertices a triangle the face set sends one call at a time. Each vertex carries what the face
// set sends for its corners: the point, the normal, and the point's diffuse colour packed into
// bytes as the scene library packs it, in the values the GL makes of those bytes. The GL then
// shades the same vertices and rasterises the same triangles in the same order.
#pragma once

#include <cstdint>
#include <vector>

class CreaseNormals;
class SoAction;
struct ShapeArrays;

class FrameTriangles {
public:
    // The vertices and the triangle list of the frame's triangles (coordIndex of three corners
    // and -1 each, as CreaseNormals took it) with the corner normals made for them.
    void shape(const ShapeArrays& frame, const CreaseNormals& normals);
    // Each vertex's colour: the frame's diffuse colour of its point.
    void colour(const ShapeArrays& frame);
    // For an SoCallback node (data: the FrameTriangles): in a GL render action, draws the
    // triangles under the GL state in effect, which the face set before the node has set.
    static void draw(void* triangles, SoAction* action);

private:
    // For each vertex: its point and its normal's index.
    std::vector<int32_t> vertexPoint_;
    std::vector<int32_t> vertexNormal_;
    // The first vertex made at each point, and from each vertex the next one at its point.
    std::vector<int32_t> firstVertex_;
    std::vector<int32_t> nextVertex_;
    // Three floats a vertex for positions and normals, four for colours.
    std::vector<float> positions_;
    std::vector<float> normals_;
    std::vector<float> colours_;
    // Three vertices a triangle.
    std::vector<uint32_t> indices_;
};
