// Model hierarchy drawing.
#include "render/model_hierarchy.h"

#include <GL/gl.h>

#include "md3/animation.h"
#include "render/mesh_draw.h"

void drawCurrentFrame(const Md3Model& model)
{
    drawModelFrame(model, model.currentFrame);
}

// Draws this model's current frame, then recurses into each child linked at a tag, so every
// descendant is placed by the product of all tag matrices above it.
void drawModelHierarchy(const Md3Model& model)
{
    drawCurrentFrame(model);

    const std::size_t count = linkedTagCount(model);
    for (std::size_t i = 0; i < count; ++i) {
        const Md3Model* child = model.tagLinks[i];
        if (child == nullptr) {
            continue;
        }
        GLfloat tagMatrix[16];
        interpolatedTagMatrix(model, i, tagMatrix);
        // The push/pop pair confines each tag matrix to its own child, so siblings all start from
        // the parent's transform.
        glPushMatrix();
            glMultMatrixf(tagMatrix);
            drawModelHierarchy(*child);
        glPopMatrix();
    }
}
