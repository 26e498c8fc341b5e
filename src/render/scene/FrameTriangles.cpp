/*
 * Turns indexed faces into GL vertex arrays and draws them. FrameTriangles::shape merges corners
 * that share a point and a normal, then FrameTriangles::colour walks the resulting vertex list, so
 * it must follow shape but can run again alone when only colours change. The draw callback reads
 * the arrays both have filled.
 */
#include "render/scene/FrameTriangles.h"

#include "render/scene/CreaseNormals.h"
#include "render/scene/ShapeFields.h"

#include <Inventor/C/glue/gl.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoGLCacheContextElement.h>

void FrameTriangles::shape(const ShapeArrays& frame, const CreaseNormals& normals)
{
    const std::vector<SbVec3f>& cornerNormals = normals.normals();
    const std::vector<int32_t>& normalIndex = normals.indices();
    vertexPoint_.clear();
    vertexNormal_.clear();
    nextVertex_.clear();
    positions_.clear();
    normals_.clear();
    indices_.clear();
    // Vertices made at one point form a chain: firstVertex_ holds its head, nextVertex_ the links,
    // and -1 ends it. The table has cellCount entries, so each corner's point must be below that.
    firstVertex_.assign(static_cast<std::size_t>(frame.cellCount), -1);
    for (int32_t i = 0; i < frame.indexCount; ++i) {
        const int32_t point = frame.coordIndex[i];
        if (point < 0)
            continue; // the end of a triangle
        // Normal indices run parallel to coordIndex, separators included, so the same i serves
        // both.
        const int32_t normal = normalIndex[static_cast<std::size_t>(i)];
        int32_t vertex = firstVertex_[static_cast<std::size_t>(point)];
        // If point 5 arrives with normals 2, 7 and 2, the first two corners make vertices 0 and 1,
        // and the third walks from 1 back to 0 and reuses it.
        while (vertex >= 0 && vertexNormal_[static_cast<std::size_t>(vertex)] != normal)
            vertex = nextVertex_[static_cast<std::size_t>(vertex)];
        if (vertex < 0) {
            vertex = static_cast<int32_t>(vertexPoint_.size());
            vertexPoint_.push_back(point);
            vertexNormal_.push_back(normal);
            // The old head has to be saved as the link before the new vertex replaces it.
            nextVertex_.push_back(firstVertex_[static_cast<std::size_t>(point)]);
            firstVertex_[static_cast<std::size_t>(point)] = vertex;
            const SbVec3f& position = frame.points[point];
            const SbVec3f& direction = cornerNormals[static_cast<std::size_t>(normal)];
            positions_.insert(positions_.end(), {position[0], position[1], position[2]});
            normals_.insert(normals_.end(), {direction[0], direction[1], direction[2]});
        }
        indices_.push_back(static_cast<uint32_t>(vertex));
    }
}

void FrameTriangles::colour(const ShapeArrays& frame)
{
    colours_.resize(4 * vertexPoint_.size());
    float* colour = colours_.data();
    for (const int32_t point : vertexPoint_) {
        // The face set sends each corner's colour as the scene library packs it (the shape's
        // material has no transparency), as four bytes, which the GL takes as byte / 255.
        const uint32_t packed = frame.diffuseColors[point].getPackedValue(0.0f);
        // The packed value holds red in its highest byte and alpha in its lowest, so shifts 24,
        // 16, 8, 0 give RGBA order; a byte of 51 becomes 0.2.
        for (int shift = 24; shift >= 0; shift -= 8)
            *colour++ = static_cast<float>((packed >> shift) & 0xffu) / 255.0f;
    }
}

void FrameTriangles::draw(void* triangles, SoAction* action)
{
    // A callback node is also called by other actions, such as bounding box or search, which have
    // no GL context to draw in.
    if (!action->isOfType(SoGLRenderAction::getClassTypeId()))
        return;
    const FrameTriangles& t = *static_cast<const FrameTriangles*>(triangles);
    if (t.indices_.empty())
        return;
    const cc_glglue* glue = cc_glglue_instance(static_cast<int>(SoGLCacheContextElement::get(action->getState())));
    // The GL keeps only these pointers and reads the vectors during the draw call, so they must
    // not be resized before it.
    cc_glglue_glVertexPointer(glue, 3, GL_FLOAT, 0, t.positions_.data());
    cc_glglue_glNormalPointer(glue, GL_FLOAT, 0, t.normals_.data());
    cc_glglue_glColorPointer(glue, 4, GL_FLOAT, 0, t.colours_.data());
    cc_glglue_glEnableClientState(glue, GL_VERTEX_ARRAY);
    cc_glglue_glEnableClientState(glue, GL_NORMAL_ARRAY);
    cc_glglue_glEnableClientState(glue, GL_COLOR_ARRAY);
    cc_glglue_glDrawElements(glue, GL_TRIANGLES, static_cast<GLsizei>(t.indices_.size()), GL_UNSIGNED_INT,
                             t.indices_.data());
    cc_glglue_glDisableClientState(glue, GL_COLOR_ARRAY);
    cc_glglue_glDisableClientState(glue, GL_NORMAL_ARRAY);
    cc_glglue_glDisableClientState(glue, GL_VERTEX_ARRAY);
}
