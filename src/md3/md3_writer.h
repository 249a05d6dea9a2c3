// MD3 writer: serialises an Md3Model into a well-formed MD3 file (id "IDP3",
// version 15; frames, tags and meshes one after another, each mesh with its
// skins, triangles, texture coordinates and vertices). Used for test
// fixtures, fuzz seeds and the demo scene.
//
// Counts and offsets come from the arrays, not from the header fields:
// numBoneFrames = frames.size(), numTags = tags.size() / frames.size(),
// numMeshes = meshes.size(); per mesh numVertexs = texCoords.size(),
// numMeshFrames = vertices.size() / numVertexs (the model's frame count for
// a mesh without vertices), numTriangles =
// triangles.size(), numSkins = skins.size(). Names (file name, frame, tag,
// mesh and skin names) and flags are copied from the model.
#pragma once

#include <cstdint>
#include <vector>

#include "md3/md3_model.h"

std::vector<uint8_t> md3FileBytes(const Md3Model& model);

// Writes the file at a program path (backslash separators). 1 = written.
int writeModelFile(const Md3Model& model, const char* path);
