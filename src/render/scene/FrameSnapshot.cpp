/*
 * Copies what a frame needs out of the live camera and embryo, so that it can be drawn later
 * without them. FrameCamera::of and FrameSnapshot::take fill the copies, and applyTo writes the
 * camera fields to another camera. A FrameView points into the snapshot's arrays, so the snapshot
 * must outlive it and not be taken again meanwhile.
 */
#include "render/scene/FrameSnapshot.h"

#include "model/embryos.h"

#include <Inventor/nodes/SoPerspectiveCamera.h>

FrameCamera FrameCamera::of(const SoPerspectiveCamera& camera)
{
    FrameCamera fields;
    fields.given = 1;
    fields.viewportMapping = camera.viewportMapping.getValue();
    const SbVec3f& position = camera.position.getValue();
    for (int i = 0; i < 3; ++i)
        fields.position[i] = position[i];
    const float* orientation = camera.orientation.getValue().getValue();
    for (int i = 0; i < 4; ++i)
        fields.orientation[i] = orientation[i];
    fields.aspectRatio = camera.aspectRatio.getValue();
    fields.focalDistance = camera.focalDistance.getValue();
    fields.heightAngle = camera.heightAngle.getValue();
    return fields;
}

// Leaves the camera's other fields, such as its near and far distances, as they are; without a
// captured camera it changes nothing.
void FrameCamera::applyTo(SoPerspectiveCamera& camera) const
{
    if (!given)
        return;
    camera.viewportMapping = viewportMapping;
    camera.position.setValue(position);
    camera.orientation.setValue(SbRotation(orientation));
    camera.aspectRatio = aspectRatio;
    camera.focalDistance = focalDistance;
    camera.heightAngle = heightAngle;
}

// Leaves the snapshot's camera untouched. Assigning into the same vectors reuses their room from
// one frame to the next.
void FrameSnapshot::take(const embryos& embryo)
{
    cellCount = embryo.cellCount;
    points.assign(embryo.points.begin(), embryo.points.end());
    diffuseColors.assign(embryo.diffuseColors.begin(), embryo.diffuseColors.end());
    specularColors.assign(embryo.specularColors.begin(), embryo.specularColors.end());
    ambientColors.assign(embryo.ambientColors.begin(), embryo.ambientColors.end());
    coordIndex.assign(embryo.coordIndex.begin(), embryo.coordIndex.end());
}


std::size_t FrameSnapshot::bytes() const
{
    // Capacity counts, not size: 1000 indices followed by a take of 10 still hold at least 4000
    // bytes.
    return points.capacity() * sizeof(SbVec3f) +
           (diffuseColors.capacity() + specularColors.capacity() + ambientColors.capacity()) * sizeof(SbColor) +
           coordIndex.capacity() * sizeof(int32_t);
}

FrameView::FrameView(const FrameSnapshot& snapshot)
    : ShapeArrays{snapshot.cellCount,
                  snapshot.points.data(),
                  snapshot.diffuseColors.data(),
                  snapshot.specularColors.data(),
                  snapshot.ambientColors.data(),
                  snapshot.coordIndex.data(),
                  static_cast<int32_t>(snapshot.coordIndex.size())},
      camera(snapshot.camera)
{
}
