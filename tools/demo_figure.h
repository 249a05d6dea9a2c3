// Demo figure: builds the viewer's fixed scene in memory and writes it to a
// folder. The scene is a stylised three-part character ("sonic": legs, torso,
// head with skins and animation.cfg), a plasma gun for its hand, the shading
// ramp "1d.tga" and the null texture "blank.tga".
//
// Every body part is a closed superquadric or torus shell, wound clockwise
// seen from outside as in MD3 files from the usual modelling tools, so the
// viewer's outline pass (which draws the edges of the faces turned away from
// the eye) only shows along the silhouettes. Vertex normals are averaged over
// the faces around each vertex in every frame, so the cel-shading ramp falls
// into clean bands.
//
// The viewer shades each model in its own coordinates against one fixed light
// direction, so all tags keep identity axes: every part then shares the legs'
// orientation and the bands line up across the torso, head and gun.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/host_path.h"
#include "md3/md3_model.h"
#include "md3/md3_writer.h"
#include "textures/built_in_textures.h"
#include "textures/tga_writer.h"

namespace demo {

constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------------------
// Vector arithmetic in double precision (design space)
// ---------------------------------------------------------------------------

struct P3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline P3 operator+(P3 a, P3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline P3 operator-(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline P3 operator*(P3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline double dot3(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline P3 cross3(P3 a, P3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double length3(P3 a) { return std::sqrt(dot3(a, a)); }
inline P3 unit3(P3 a)
{
    const double len = length3(a);
    return len > 0.0 ? a * (1.0 / len) : P3{0.0, 0.0, 1.0};
}

// Signed power: keeps the sign of the base, so superquadric exponents below 1
// square off a shape symmetrically.
inline double signedPow(double base, double exponent)
{
    const double magnitude = std::pow(std::fabs(base), exponent);
    return base < 0.0 ? -magnitude : magnitude;
}

// ---------------------------------------------------------------------------
// Shapes
// ---------------------------------------------------------------------------

enum class ShapeKind { Superquadric, Torus };

// One closed shell. A superquadric runs from the pole at -radiusU to the pole
// at +radiusU along axisU; its cross-sections lie in the plane of axisV and
// axisW = axisU x axisV. A torus circles axisU with radius majorRadius and
// tube radius radiusU.
struct Shape {
    ShapeKind kind = ShapeKind::Superquadric;
    P3 center;
    P3 axisU{0.0, 0.0, 1.0};
    P3 axisV{1.0, 0.0, 0.0};
    double radiusU = 1.0;
    double radiusV = 1.0;
    double radiusW = 1.0;
    double profileExp = 1.0;  // < 1 flattens the ends, > 1 pinches them
    double sectionExp = 1.0;  // < 1 squares the cross-section
    double taper = 0.0;       // cross-section grows by this fraction towards +axisU
    double majorRadius = 0.0;
    int rings = 12;     // superquadric: latitude steps pole to pole; torus: tube steps
    int segments = 16;  // steps around axisU
};

// Axis-aligned ellipsoid.
inline Shape ellipsoid(P3 center, double rx, double ry, double rz, int rings = 12, int segments = 16)
{
    Shape s;
    s.center = center;
    s.radiusV = rx;
    s.radiusW = ry;
    s.radiusU = rz;
    s.rings = rings;
    s.segments = segments;
    return s;
}

// A rounded block with its top along `up` and its front along `forward`.
inline Shape block(P3 center, P3 forward, P3 up, double halfLength, double halfWidth, double halfHeight,
                   double profileExp, double sectionExp, int rings = 10, int segments = 14)
{
    Shape s;
    s.center = center;
    s.axisU = unit3(up);
    s.axisV = unit3(forward - s.axisU * dot3(forward, s.axisU));
    s.radiusU = halfHeight;
    s.radiusV = halfLength;
    s.radiusW = halfWidth;
    s.profileExp = profileExp;
    s.sectionExp = sectionExp;
    s.rings = rings;
    s.segments = segments;
    return s;
}

// A limb from joint a (radius ra) to joint b (radius rb): a tapered capsule
// whose rounded ends reach a little past both joints, so neighbouring limbs
// overlap into a joint. `side` picks the cross-section orientation and must
// not be parallel to the limb.
inline Shape limb(P3 a, P3 b, double ra, double rb, P3 side = {0.0, 1.0, 0.0}, int rings = 8, int segments = 12)
{
    Shape s;
    const P3 axis = b - a;
    s.axisU = unit3(axis);
    s.axisV = unit3(side - s.axisU * dot3(side, s.axisU));
    s.axisV = cross3(s.axisV, s.axisU);  // V across the limb, W = U x V along `side`
    const double mean = 0.5 * (ra + rb);
    const double overhang = 0.45 * mean;
    s.center = (a + b) * 0.5;
    s.radiusU = 0.5 * length3(axis) + overhang;
    s.radiusV = mean;
    s.radiusW = mean;
    // The cross-section grows linearly along the axis and meets rb at joint b.
    s.taper = (rb - ra) / (ra + rb) * s.radiusU / (0.5 * length3(axis) + 1e-9);
    s.profileExp = 0.55;
    s.rings = rings;
    s.segments = segments;
    return s;
}

inline Shape torus(P3 center, P3 axis, double majorRadius, double tubeRadius, int tubeSteps = 8, int segments = 20)
{
    Shape s;
    s.kind = ShapeKind::Torus;
    s.center = center;
    s.axisU = unit3(axis);
    const P3 helper = std::fabs(s.axisU.x) < 0.9 ? P3{1.0, 0.0, 0.0} : P3{0.0, 1.0, 0.0};
    s.axisV = unit3(helper - s.axisU * dot3(helper, s.axisU));
    s.majorRadius = majorRadius;
    s.radiusU = tubeRadius;
    s.rings = tubeSteps;
    s.segments = segments;
    return s;
}

// Vertex count of a shape; its topology depends on the step counts alone, so
// every frame of an animated shape has the same vertices and triangles.
inline int shapeVertexCount(const Shape& s)
{
    if (s.kind == ShapeKind::Torus) {
        return s.rings * s.segments;
    }
    return (s.rings - 1) * s.segments + 2;
}

struct ShapeSurface {
    std::vector<P3> points;
    std::vector<Md3TexCoord> texCoords;
};

inline ShapeSurface shapePoints(const Shape& s)
{
    ShapeSurface out;
    const P3 u = unit3(s.axisU);
    const P3 v = unit3(s.axisV);
    const P3 w = cross3(u, v);
    if (s.kind == ShapeKind::Torus) {
        for (int i = 0; i < s.segments; ++i) {
            const double around = 2.0 * kPi * i / s.segments;
            const P3 radial = v * std::cos(around) + w * std::sin(around);
            for (int j = 0; j < s.rings; ++j) {
                const double tube = 2.0 * kPi * j / s.rings;
                const double reach = s.majorRadius + s.radiusU * std::cos(tube);
                out.points.push_back(s.center + radial * reach + u * (s.radiusU * std::sin(tube)));
                out.texCoords.push_back({static_cast<float>(i) / s.segments, static_cast<float>(j) / s.rings});
            }
        }
        return out;
    }
    auto emit = [&](double along, double across, double angle, float sCoord, float tCoord) {
        const double grow = 1.0 + s.taper * along / s.radiusU;
        const double cv = signedPow(std::cos(angle), s.sectionExp);
        const double sw = signedPow(std::sin(angle), s.sectionExp);
        out.points.push_back(s.center + u * along + v * (s.radiusV * across * grow * cv) +
                             w * (s.radiusW * across * grow * sw));
        out.texCoords.push_back({sCoord, tCoord});
    };
    emit(-s.radiusU, 0.0, 0.0, 0.5f, 0.0f);
    for (int k = 1; k < s.rings; ++k) {
        const double lat = -0.5 * kPi + kPi * k / s.rings;
        const double along = s.radiusU * signedPow(std::sin(lat), s.profileExp);
        const double across = signedPow(std::cos(lat), s.profileExp);
        for (int j = 0; j < s.segments; ++j) {
            emit(along, across, 2.0 * kPi * j / s.segments, static_cast<float>(j) / s.segments,
                 static_cast<float>(k) / s.rings);
        }
    }
    emit(s.radiusU, 0.0, 0.0, 0.5f, 1.0f);
    return out;
}

// Triangles of a shape whose first vertex is `base`, clockwise seen from
// outside. Along a ring the angle turns from axisV to axisW, counter-clockwise
// about axisU, and the rings climb along axisU; a corner order of (ring k,
// ring k+1, next on ring k) therefore turns the other way round the outward
// normal.
inline void shapeTriangles(const Shape& s, int base, std::vector<Md3Triangle>& triangles)
{
    auto add = [&](int a, int b, int c) { triangles.push_back(Md3Triangle{{base + a, base + b, base + c}}); };
    const int m = s.segments;
    if (s.kind == ShapeKind::Torus) {
        // Around the tube the outward normal turns from the major radius to
        // axisU; (i, j), (i, j+1), (i+1, j) is clockwise from outside.
        const int n = s.rings;
        for (int i = 0; i < m; ++i) {
            const int i1 = (i + 1) % m;
            for (int j = 0; j < n; ++j) {
                const int j1 = (j + 1) % n;
                add(i * n + j, i * n + j1, i1 * n + j);
                add(i1 * n + j, i * n + j1, i1 * n + j1);
            }
        }
        return;
    }
    auto ring = [&](int k, int j) { return 1 + (k - 1) * m + (j % m); };
    const int endPole = 1 + (s.rings - 1) * m;
    for (int j = 0; j < m; ++j) {
        add(0, ring(1, j), ring(1, j + 1));
    }
    for (int k = 1; k + 1 < s.rings; ++k) {
        for (int j = 0; j < m; ++j) {
            add(ring(k, j), ring(k + 1, j), ring(k, j + 1));
            add(ring(k, j + 1), ring(k + 1, j), ring(k + 1, j + 1));
        }
    }
    for (int j = 0; j < m; ++j) {
        add(endPole, ring(s.rings - 1, j + 1), ring(s.rings - 1, j));
    }
}

// ---------------------------------------------------------------------------
// MD3 assembly
// ---------------------------------------------------------------------------

// Design units are those of the usual player models (about 56 to a figure);
// the viewer's camera frames a figure of about 6 model units.
constexpr double kModelScale = 0.125;

// The figure faces the camera's start position (which looks along +X) and is
// turned a little towards the light so its front falls into the middle band.
constexpr double kFacingDegrees = 232.0;

inline P3 toModel(P3 design)
{
    const double yaw = kFacingDegrees * kPi / 180.0;
    const double c = std::cos(yaw);
    const double s = std::sin(yaw);
    return P3{c * design.x - s * design.y, s * design.x + c * design.y, design.z} * kModelScale;
}

// Normal code of a unit normal: the first byte is the angle from +Z, the
// second the angle about Z from +X, both in steps of a 255th of a full turn.
inline void encodeNormal(P3 n, uint8_t code[2])
{
    n = unit3(n);
    const double step = 255.0 / (2.0 * kPi);
    const double lat = std::acos(std::clamp(n.z, -1.0, 1.0)) * step;
    double lng = std::atan2(n.y, n.x) * step;
    if (lng < 0.0) {
        lng += 255.0;
    }
    code[0] = static_cast<uint8_t>(std::lround(lat));
    code[1] = static_cast<uint8_t>(std::lround(lng) % 255);
}

inline int16_t toFixed(double modelUnits)
{
    const long v = std::lround(modelUnits * 64.0);
    return static_cast<int16_t>(std::clamp(v, -32768L, 32767L));
}

// One mesh of a model: its skin texture and, for each frame, the shapes it
// is made of (the same kinds and step counts in every frame).
struct MeshPlan {
    const char* name;
    const char* texture;
    std::function<std::vector<Shape>(int frame)> shapes;
};

struct TagPlan {
    const char* name;
    std::function<P3(int frame)> origin;  // design space
};

inline void copyName(char* dest, size_t size, const std::string& text)
{
    std::memset(dest, 0, size);
    std::memcpy(dest, text.data(), std::min(size - 1, text.size()));
}

inline Md3Mesh buildMesh(const MeshPlan& plan, int frameCount)
{
    Md3Mesh mesh;
    std::memcpy(mesh.id, "IDP3", 4);
    copyName(mesh.name, sizeof mesh.name, plan.name);
    const std::vector<Shape> restShapes = plan.shapes(0);
    int vertexCount = 0;
    for (const Shape& s : restShapes) {
        shapeTriangles(s, vertexCount, mesh.triangles);
        const ShapeSurface surface = shapePoints(s);
        mesh.texCoords.insert(mesh.texCoords.end(), surface.texCoords.begin(), surface.texCoords.end());
        vertexCount += shapeVertexCount(s);
    }
    for (int f = 0; f < frameCount; ++f) {
        std::vector<P3> points;
        for (const Shape& s : plan.shapes(f)) {
            for (const P3& p : shapePoints(s).points) {
                points.push_back(toModel(p));
            }
        }
        if (points.size() != static_cast<size_t>(vertexCount)) {
            // A plan that changes its shapes between frames breaks the mesh.
            std::fprintf(stderr, "make_demo_scene: mesh %s changes its vertex count in frame %d\n", plan.name, f);
            std::abort();
        }
        std::vector<P3> normals(points.size());
        for (const Md3Triangle& tri : mesh.triangles) {
            const P3 a = points[tri.indexes[0]];
            const P3 b = points[tri.indexes[1]];
            const P3 c = points[tri.indexes[2]];
            const P3 outward = cross3(c - a, b - a);  // clockwise corners: reversed order
            for (int corner : tri.indexes) {
                normals[corner] = normals[corner] + outward;
            }
        }
        for (size_t i = 0; i < points.size(); ++i) {
            Md3Vertex v;
            v.x = toFixed(points[i].x);
            v.y = toFixed(points[i].y);
            v.z = toFixed(points[i].z);
            encodeNormal(normals[i], v.normal);
            mesh.vertices.push_back(v);
        }
    }
    Md3Skin skin;
    copyName(skin.name, sizeof skin.name, std::string("models/players/sonic/") + plan.texture);
    mesh.skins.push_back(skin);
    mesh.numMeshFrames = frameCount;
    mesh.numSkins = 1;
    mesh.numVertexs = vertexCount;
    mesh.numTriangles = static_cast<int32_t>(mesh.triangles.size());
    return mesh;
}

inline Md3Model buildModel(const char* fileName, int frameCount, const std::vector<MeshPlan>& meshes,
                           const std::vector<TagPlan>& tags)
{
    Md3Model model;
    std::memcpy(model.header.id, "IDP3", 4);
    model.header.version = 15;
    copyName(model.header.filename, sizeof model.header.filename, fileName);
    for (const MeshPlan& plan : meshes) {
        model.meshes.push_back(buildMesh(plan, frameCount));
    }
    for (int f = 0; f < frameCount; ++f) {
        Md3BoneFrame frame;
        P3 lo{1e9, 1e9, 1e9};
        P3 hi{-1e9, -1e9, -1e9};
        double radius = 0.0;
        for (const Md3Mesh& mesh : model.meshes) {
            for (int i = 0; i < mesh.numVertexs; ++i) {
                const Md3Vertex& v = mesh.vertices[f * mesh.numVertexs + i];
                const P3 p{v.x / 64.0, v.y / 64.0, v.z / 64.0};
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
                radius = std::max(radius, length3(p));
            }
        }
        frame.minBounds = {static_cast<float>(lo.x), static_cast<float>(lo.y), static_cast<float>(lo.z)};
        frame.maxBounds = {static_cast<float>(hi.x), static_cast<float>(hi.y), static_cast<float>(hi.z)};
        frame.radius = static_cast<float>(radius);
        copyName(frame.name, sizeof frame.name, "frame" + std::to_string(f));
        model.frames.push_back(frame);
        for (const TagPlan& plan : tags) {
            Md3Tag tag;
            copyName(tag.name, sizeof tag.name, plan.name);
            const P3 o = toModel(plan.origin(f));
            tag.origin = {static_cast<float>(o.x), static_cast<float>(o.y), static_cast<float>(o.z)};
            tag.axis[0] = {1.0f, 0.0f, 0.0f};
            tag.axis[1] = {0.0f, 1.0f, 0.0f};
            tag.axis[2] = {0.0f, 0.0f, 1.0f};
            model.tags.push_back(tag);
        }
    }
    model.header.numBoneFrames = frameCount;
    model.header.numTags = static_cast<int32_t>(tags.size());
    model.header.numMeshes = static_cast<int32_t>(model.meshes.size());
    return model;
}

// ---------------------------------------------------------------------------
// The figure: design space has +X forward, +Y to the figure's left, +Z up,
// the pelvis (tag_torso) at the origin and the soles at z = -24.
// ---------------------------------------------------------------------------

// Frames of the legs: 0 stands (the both-parts animations), 1 to 12 walk,
// 13 stands for the idle and jump animations.
constexpr int kWalkFrames = 12;
constexpr int kLegsFrames = 1 + kWalkFrames + 1;
// Frames of the torso: 0 stands, 1 to 10 breathe.
constexpr int kBreathFrames = 10;
constexpr int kTorsoFrames = 1 + kBreathFrames;

constexpr double kSoleZ = -24.0;
constexpr double kThighLength = 9.5;
constexpr double kShinLength = 9.0;

inline double radians(double degreeValue) { return degreeValue * kPi / 180.0; }

// Direction of a limb hanging at `angle` from straight down, swung forward
// for positive angles.
inline P3 swing(double angle) { return {std::sin(angle), 0.0, -std::cos(angle)}; }

struct LegPose {
    P3 hip, knee, ankle;
    double toeDown = 0.0;
};

struct LegsPose {
    double pelvisZ = 0.0;
    LegPose leg[2];  // 0 left (+Y), 1 right (-Y)
};

inline P3 bootCenter(const LegPose& leg)
{
    const P3 forward{std::cos(leg.toeDown), 0.0, -std::sin(leg.toeDown)};
    const P3 up{std::sin(leg.toeDown), 0.0, std::cos(leg.toeDown)};
    return leg.ankle + forward * 2.0 + up * -1.7;
}

constexpr double kBootHalfLength = 4.6;
constexpr double kBootHalfHeight = 2.2;

inline LegsPose legsPose(int frame)
{
    LegsPose pose;
    const bool walking = frame >= 1 && frame <= kWalkFrames;
    const double phase = walking ? 2.0 * kPi * (frame - 1) / kWalkFrames : 0.0;
    double lowest = 1e9;
    for (int side = 0; side < 2; ++side) {
        LegPose& leg = pose.leg[side];
        const double sideSign = side == 0 ? 1.0 : -1.0;
        double hipAngle = 0.0;
        double kneeBend = radians(3.0);
        if (walking) {
            const double p = phase + (side == 0 ? 0.0 : kPi);
            hipAngle = radians(24.0) * std::sin(p);
            const double forwardSwing = std::max(0.0, std::cos(p));
            kneeBend = radians(6.0 + 48.0 * forwardSwing * forwardSwing);
            leg.toeDown = 0.45 * kneeBend * forwardSwing - radians(4.0) * std::sin(p);
        }
        leg.hip = {0.0, 4.3 * sideSign, -2.2};
        leg.knee = leg.hip + swing(hipAngle) * kThighLength;
        leg.ankle = leg.knee + swing(hipAngle - kneeBend) * kShinLength;
        const P3 c = bootCenter(leg);
        const double sole = c.z - kBootHalfHeight * std::cos(leg.toeDown) - kBootHalfLength * std::fabs(std::sin(leg.toeDown));
        lowest = std::min(lowest, sole);
    }
    // The pelvis rides up and down so the lower foot always reaches the floor.
    pose.pelvisZ = kSoleZ - lowest;
    for (LegPose& leg : pose.leg) {
        leg.hip.z += pose.pelvisZ;
        leg.knee.z += pose.pelvisZ;
        leg.ankle.z += pose.pelvisZ;
    }
    return pose;
}

inline std::vector<MeshPlan> legsMeshes()
{
    return {
        {"l_legs", "legs.tga",
         [](int f) {
             const LegsPose pose = legsPose(f);
             std::vector<Shape> shapes;
             Shape pelvis = ellipsoid({-0.3, 0.0, pose.pelvisZ - 0.8}, 4.6, 7.2, 4.0);
             pelvis.profileExp = 0.8;
             pelvis.sectionExp = 0.85;
             shapes.push_back(pelvis);
             for (const LegPose& leg : pose.leg) {
                 shapes.push_back(limb(leg.hip, leg.knee, 3.7, 3.0));
                 shapes.push_back(limb(leg.knee, leg.ankle, 3.0, 2.5));
             }
             return shapes;
         }},
        {"l_boots", "boots.tga",
         [](int f) {
             const LegsPose pose = legsPose(f);
             std::vector<Shape> shapes;
             for (const LegPose& leg : pose.leg) {
                 const P3 forward{std::cos(leg.toeDown), 0.0, -std::sin(leg.toeDown)};
                 const P3 up{std::sin(leg.toeDown), 0.0, std::cos(leg.toeDown)};
                 shapes.push_back(block(bootCenter(leg), forward, up, kBootHalfLength, 2.9, kBootHalfHeight, 0.5, 0.7));
                 Shape cuff = limb(leg.ankle + up * -0.5, leg.ankle + up * 2.2, 3.0, 3.1);
                 cuff.profileExp = 0.4;
                 shapes.push_back(cuff);
             }
             return shapes;
         }},
    };
}

inline double breath(int frame)
{
    if (frame < 1 || frame > kBreathFrames) {
        return 0.0;
    }
    return std::sin(2.0 * kPi * (frame - 1) / kBreathFrames);
}

struct TorsoPose {
    double b = 0.0;  // breath, -1 .. 1
    P3 shoulder[2], elbow[2], wrist[2], hand[2];
    P3 neckTop;
};

inline TorsoPose torsoPose(int frame)
{
    TorsoPose pose;
    pose.b = breath(frame);
    const double rise = 0.75 * pose.b;
    pose.shoulder[0] = {0.0, 9.0, 15.0 + rise};
    pose.shoulder[1] = {0.0, -9.0, 15.0 + rise};
    // Left arm hangs relaxed; right arm holds the gun forward at the hip.
    pose.elbow[0] = {-0.8 - 0.3 * pose.b, 10.9, 7.0 + 0.8 * rise};
    pose.wrist[0] = {0.3 - 0.5 * pose.b, 11.4, -0.2 + 0.6 * rise};
    pose.hand[0] = pose.wrist[0] + P3{0.4, 0.2, -2.1};
    pose.elbow[1] = {0.2, -11.2, 6.8 + 0.8 * rise};
    pose.wrist[1] = {6.8, -8.8, 8.6 + 0.6 * rise};
    pose.hand[1] = pose.wrist[1] + P3{2.0, 0.2, 0.0};
    pose.neckTop = {0.2, 0.0, 20.0 + rise};
    return pose;
}

inline std::vector<MeshPlan> torsoMeshes()
{
    return {
        {"u_jacket", "jacket.tga",
         [](int f) {
             const TorsoPose pose = torsoPose(f);
             std::vector<Shape> shapes;
             Shape belly = ellipsoid({0.0, 0.0, 4.6}, 4.8, 6.9, 5.2);
             belly.profileExp = 0.9;
             shapes.push_back(belly);
             Shape chest = ellipsoid({0.2 + 0.2 * pose.b, 0.0, 11.6 + 0.4 * pose.b}, 5.5 * (1.0 + 0.05 * pose.b),
                                     8.4 * (1.0 + 0.03 * pose.b), 6.0, 14, 18);
             chest.profileExp = 0.75;
             chest.sectionExp = 0.85;
             chest.taper = 0.12;
             shapes.push_back(chest);
             for (int side = 0; side < 2; ++side) {
                 shapes.push_back(limb(pose.shoulder[side], pose.elbow[side], 2.8, 2.4));
                 shapes.push_back(limb(pose.elbow[side], pose.wrist[side], 2.4, 2.1));
             }
             return shapes;
         }},
        {"u_belt", "belt.tga",
         [](int) {
             std::vector<Shape> shapes;
             Shape belt = ellipsoid({0.0, 0.0, 1.2}, 5.1, 7.3, 1.3, 8, 18);
             belt.profileExp = 0.4;
             belt.sectionExp = 0.9;
             shapes.push_back(belt);
             shapes.push_back(block({5.0, 0.0, 1.2}, {1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}, 0.7, 1.6, 1.4, 0.4, 0.4, 4, 8));
             return shapes;
         }},
        {"u_skin", "skin.tga",
         [](int f) {
             const TorsoPose pose = torsoPose(f);
             std::vector<Shape> shapes;
             shapes.push_back(limb({0.2, 0.0, 15.5}, pose.neckTop, 2.5, 2.3));
             Shape left = ellipsoid(pose.hand[0], 1.9, 1.5, 2.4, 8, 12);
             shapes.push_back(left);
             Shape right = ellipsoid(pose.hand[1], 2.3, 1.9, 2.1, 8, 12);
             shapes.push_back(right);
             return shapes;
         }},
        {"u_scarf", "scarf.tga",
         [](int f) {
             const TorsoPose pose = torsoPose(f);
             std::vector<Shape> shapes;
             shapes.push_back(torus({0.2, 0.0, 17.0 + 0.75 * pose.b}, {0.1, 0.0, 1.0}, 3.2, 1.5, 8, 20));
             // The loose end hangs down the back, swaying with the breath.
             Shape tail = limb({-3.6, 1.6, 16.8 + 0.75 * pose.b}, {-7.2 - 0.5 * pose.b, 3.4, 9.4}, 1.4, 1.2);
             tail.radiusW = 1.9;
             tail.radiusV = 0.9;
             shapes.push_back(tail);
             return shapes;
         }},
    };
}

inline std::vector<TagPlan> torsoTags()
{
    return {
        {"tag_head", [](int f) { return torsoPose(f).neckTop; }},
        // The grip sits on the inner side of the fist, so the fist shows beside it.
        {"tag_weapon", [](int f) { return torsoPose(f).hand[1] + P3{0.0, 1.1, 0.3}; }},
    };
}

inline std::vector<MeshPlan> headMeshes()
{
    return {
        {"h_head", "face.tga",
         [](int) {
             std::vector<Shape> shapes;
             shapes.push_back(ellipsoid({0.4, 0.0, 6.4}, 6.6, 6.4, 7.0, 14, 18));
             shapes.push_back(ellipsoid({6.7, 0.0, 4.9}, 1.6, 1.3, 1.4, 8, 12));
             shapes.push_back(ellipsoid({0.0, 6.3, 5.8}, 1.4, 0.9, 2.0, 6, 8));
             shapes.push_back(ellipsoid({0.0, -6.3, 5.8}, 1.4, 0.9, 2.0, 6, 8));
             return shapes;
         }},
        {"h_eyes", "eyes.tga",
         [](int) {
             std::vector<Shape> shapes;
             shapes.push_back(ellipsoid({5.9, 2.4, 7.4}, 1.0, 1.5, 1.9, 6, 10));
             shapes.push_back(ellipsoid({5.9, -2.4, 7.4}, 1.0, 1.5, 1.9, 6, 10));
             return shapes;
         }},
        {"h_pupils", "pupils.tga",
         [](int) {
             std::vector<Shape> shapes;
             shapes.push_back(ellipsoid({6.55, 2.2, 7.2}, 0.6, 0.7, 1.0, 4, 8));
             shapes.push_back(ellipsoid({6.55, -2.2, 7.2}, 0.6, 0.7, 1.0, 4, 8));
             return shapes;
         }},
        {"h_hair", "hair.tga",
         [](int) {
             std::vector<Shape> shapes;
             // A cap tilted back so it clears the brow, the back of the hair, and a
             // quiff over the brow.
             Shape cap = ellipsoid({-1.1, 0.0, 8.9}, 6.9, 6.9, 6.3, 12, 18);
             cap.axisU = unit3({-0.38, 0.0, 0.92});
             cap.axisV = unit3({0.92, 0.0, 0.38});
             shapes.push_back(cap);
             shapes.push_back(ellipsoid({-1.7, 0.0, 6.3}, 5.8, 6.7, 6.4, 10, 16));
             for (int side = -1; side <= 1; side += 2) {
                 Shape brow = ellipsoid({6.0, 2.5 * side, 9.8}, 0.5, 1.5, 0.32, 4, 8);
                 brow.axisU = unit3({0.3, 0.0, 0.95});
                 brow.axisV = unit3({0.95, 0.0, -0.3});
                 shapes.push_back(brow);
             }
             for (int i = -1; i <= 1; ++i) {
                 Shape tuft = limb({2.0, 2.2 * i, 12.0 - 0.6 * std::abs(i)}, {7.2, 2.6 * i, 13.6 - 1.0 * std::abs(i)},
                                   2.2, 0.6, {0.0, 1.0, 0.0}, 8, 10);
                 shapes.push_back(tuft);
             }
             return shapes;
         }},
    };
}

// The plasma gun, in the hand's frame: grip at the origin, barrel forward.
inline std::vector<MeshPlan> weaponMeshes()
{
    return {
        {"w_plasma01", "plasma.tga",
         [](int) {
             std::vector<Shape> shapes;
             shapes.push_back(block({-0.4, 0.0, -0.2}, {1.0, 0.0, 0.0}, {-0.3, 0.0, 1.0}, 1.3, 1.1, 3.0, 0.5, 0.5));
             shapes.push_back(block({3.0, 0.0, 3.0}, {1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}, 5.2, 1.6, 1.8, 0.45, 0.5));
             Shape barrel = limb({7.0, 0.0, 3.1}, {13.6, 0.0, 3.1}, 1.0, 0.9, {0.0, 1.0, 0.0}, 8, 12);
             barrel.profileExp = 0.3;
             shapes.push_back(barrel);
             return shapes;
         }},
        {"w_plasma02", "plasma_glo.tga",
         [](int) {
             std::vector<Shape> shapes;
             Shape cell = limb({0.0, 0.0, 5.1}, {5.4, 0.0, 5.1}, 0.9, 0.9, {0.0, 1.0, 0.0}, 8, 10);
             cell.profileExp = 0.5;
             shapes.push_back(cell);
             return shapes;
         }},
        {"w_plasma03", "plasma_glo.tga",
         [](int) {
             std::vector<Shape> shapes;
             for (int i = 0; i < 3; ++i) {
                 shapes.push_back(torus({8.8 + 1.6 * i, 0.0, 3.1}, {1.0, 0.0, 0.0}, 1.15, 0.38, 6, 12));
             }
             return shapes;
         }},
        {"w_plasma04", "plasma_glo.tga",
         [](int) { return std::vector<Shape>{ellipsoid({14.0, 0.0, 3.1}, 0.7, 0.75, 0.75, 6, 10)}; }},
    };
}

inline Md3Model buildLegsModel()
{
    return buildModel("models/players/sonic/lower.md3", kLegsFrames, legsMeshes(),
                      {{"tag_torso", [](int f) { return P3{0.0, 0.0, legsPose(f).pelvisZ}; }}});
}

inline Md3Model buildTorsoModel()
{
    return buildModel("models/players/sonic/upper.md3", kTorsoFrames, torsoMeshes(), torsoTags());
}

inline Md3Model buildHeadModel() { return buildModel("models/players/sonic/head.md3", 1, headMeshes(), {}); }

inline Md3Model buildWeaponModel() { return buildModel("models/weapons2/plasma/plasma.md3", 1, weaponMeshes(), {}); }

// ---------------------------------------------------------------------------
// Skins, animation table and textures
// ---------------------------------------------------------------------------

inline std::string skinText(const std::vector<MeshPlan>& meshes, const std::vector<const char*>& tagNames)
{
    std::string text;
    for (const MeshPlan& plan : meshes) {
        text += std::string(plan.name) + ",models/players/sonic/" + plan.texture + "\n";
    }
    for (const char* tag : tagNames) {
        text += std::string(tag) + ",\n";
    }
    return text;
}

// The legs animations are numbered in the file after the torso's frames, as
// the usual tools write them; the viewer shifts them back so LEGS_WALKCR
// starts at TORSO_GESTURE's first frame, frame 1 of lower.md3.
inline std::string animationConfigText()
{
    const int gesture = 1;
    const int legsFileStart = kTorsoFrames;  // first legs frame number in the file
    auto legs = [&](int legsFrame) { return legsFileStart + (legsFrame - gesture); };
    const int idle = legs(1 + kWalkFrames);
    char line[160];
    std::string text =
        "// animation config file of the demo figure\n"
        "\n"
        "sex m\n"
        "headoffset 0 0 0\n"
        "footsteps normal\n"
        "\n"
        "// first frame, num frames, looping frames, frames per second\n"
        "\n";
    struct Row {
        int first, count, looping, fps;
        const char* name;
    };
    const Row rows[] = {
        {0, 1, 0, 10, "BOTH_DEATH1"},
        {0, 1, 0, 10, "BOTH_DEAD1"},
        {0, 1, 0, 10, "BOTH_DEATH2"},
        {0, 1, 0, 10, "BOTH_DEAD2"},
        {0, 1, 0, 10, "BOTH_DEATH3"},
        {0, 1, 0, 10, "BOTH_DEAD3"},
        {gesture, kBreathFrames, 0, 12, "TORSO_GESTURE"},
        {gesture, kBreathFrames, 0, 15, "TORSO_ATTACK"},
        {gesture, kBreathFrames, 0, 15, "TORSO_ATTACK2"},
        {gesture, kBreathFrames, 0, 20, "TORSO_DROP"},
        {gesture, kBreathFrames, 0, 20, "TORSO_RAISE"},
        {gesture, kBreathFrames, kBreathFrames, 6, "TORSO_STAND"},
        {gesture, kBreathFrames, kBreathFrames, 6, "TORSO_STAND2"},
        {legs(1), kWalkFrames, kWalkFrames, 10, "LEGS_WALKCR"},
        {legs(1), kWalkFrames, kWalkFrames, 15, "LEGS_WALK"},
        {legs(1), kWalkFrames, kWalkFrames, 24, "LEGS_RUN"},
        {legs(1), kWalkFrames, kWalkFrames, 15, "LEGS_BACK"},
        {legs(1), kWalkFrames, kWalkFrames, 10, "LEGS_SWIM"},
        {idle, 1, 0, 15, "LEGS_JUMP"},
        {idle, 1, 0, 15, "LEGS_LAND"},
        {idle, 1, 0, 15, "LEGS_JUMPB"},
        {idle, 1, 0, 15, "LEGS_LANDB"},
        {idle, 1, 1, 10, "LEGS_IDLE"},
        {idle, 1, 1, 10, "LEGS_IDLECR"},
        {legs(1), kWalkFrames, kWalkFrames, 15, "LEGS_TURN"},
    };
    for (const Row& r : rows) {
        std::snprintf(line, sizeof line, "%d\t%d\t%d\t%d\t\t// %s\n", r.first, r.count, r.looping, r.fps, r.name);
        text += line;
    }
    return text;
}

struct Rgb {
    uint8_t r, g, b;
};

// A flat colour picture. Both of the viewer's ramp paths read a skin at
// places that have nothing to do with the model's texture layout (the
// single-unit path samples it at (shade, 0)), so each skin is one colour.
inline std::vector<uint8_t> flatPicture(uint32_t width, uint32_t height, Rgb colour)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i + 0] = colour.r;
        rgba[i + 1] = colour.g;
        rgba[i + 2] = colour.b;
        rgba[i + 3] = 255;
    }
    return rgba;
}

// The shading ramp: the viewer's own, built in for game data that has none.
inline std::vector<uint8_t> rampPicture()
{
    return rampPixels();
}

struct TextureFile {
    const char* path;  // relative to the scene folder, backslash separators
    uint32_t size;
    Rgb colour;
    int imageType;
    int bits;
};

inline std::vector<TextureFile> sceneTextures()
{
    return {
        {"sonic\\legs.tga", 32, {84, 92, 150}, 2, 24},
        {"sonic\\boots.tga", 16, {214, 58, 46}, 10, 32},
        {"sonic\\jacket.tga", 32, {238, 136, 44}, 10, 24},
        {"sonic\\belt.tga", 16, {104, 62, 36}, 2, 32},
        {"sonic\\skin.tga", 16, {252, 206, 168}, 10, 24},
        {"sonic\\scarf.tga", 16, {60, 196, 150}, 2, 24},
        {"sonic\\face.tga", 16, {252, 206, 168}, 2, 32},
        {"sonic\\eyes.tga", 8, {250, 250, 250}, 10, 32},
        {"sonic\\pupils.tga", 8, {34, 30, 44}, 2, 24},
        {"sonic\\hair.tga", 32, {120, 66, 34}, 10, 24},
        {"plasma\\plasma.tga", 32, {118, 128, 146}, 2, 24},
        {"plasma\\plasma_glo.tga", 16, {120, 236, 255}, 10, 32},
    };
}

// ---------------------------------------------------------------------------
// Writing the scene
// ---------------------------------------------------------------------------

// Every file of the scene, relative to its folder.
inline std::vector<std::string> sceneFileNames()
{
    std::vector<std::string> names = {
        "blank.tga", "1d.tga", "sonic\\lower.md3", "sonic\\upper.md3", "sonic\\head.md3",
        "sonic\\lower_sonic.skin", "sonic\\upper_sonic.skin", "sonic\\head_sonic.skin",
        "sonic\\animation.cfg", "plasma\\plasma.md3",
    };
    for (const TextureFile& t : sceneTextures()) {
        names.push_back(t.path);
    }
    return names;
}

inline bool writeTextFile(const std::string& programPath, const std::string& text)
{
    std::FILE* file = openProgramFile(programPath.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

// Writes the whole scene into `folder` (a host path, created as needed).
// Returns the number of files that could not be written: 0 on success.
inline int writeDemoScene(const std::string& folder)
{
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(folder) / "sonic", ignored);
    std::filesystem::create_directories(std::filesystem::path(folder) / "plasma", ignored);
    const std::string root = folder + "\\";
    int failures = 0;
    auto check = [&](bool ok, const std::string& name) {
        if (!ok) {
            std::fprintf(stderr, "make_demo_scene: cannot write %s\n", hostPath((root + name).c_str()).c_str());
            ++failures;
        }
    };

    const std::vector<uint8_t> white = flatPicture(8, 8, {255, 255, 255});
    check(writeTgaFile((root + "blank.tga").c_str(), 8, 8, white.data(), 2, 24) == 1, "blank.tga");
    const std::vector<uint8_t> ramp = rampPicture();
    check(writeTgaFile((root + "1d.tga").c_str(), kRampWidth, 1, ramp.data(), 2, 24) == 1, "1d.tga");
    for (const TextureFile& t : sceneTextures()) {
        const std::vector<uint8_t> picture = flatPicture(t.size, t.size, t.colour);
        check(writeTgaFile((root + t.path).c_str(), t.size, t.size, picture.data(), t.imageType, t.bits) == 1, t.path);
    }

    check(writeModelFile(buildLegsModel(), (root + "sonic\\lower.md3").c_str()) == 1, "sonic\\lower.md3");
    check(writeModelFile(buildTorsoModel(), (root + "sonic\\upper.md3").c_str()) == 1, "sonic\\upper.md3");
    check(writeModelFile(buildHeadModel(), (root + "sonic\\head.md3").c_str()) == 1, "sonic\\head.md3");
    check(writeModelFile(buildWeaponModel(), (root + "plasma\\plasma.md3").c_str()) == 1, "plasma\\plasma.md3");

    check(writeTextFile(root + "sonic\\lower_sonic.skin", skinText(legsMeshes(), {"tag_torso"})),
          "sonic\\lower_sonic.skin");
    check(writeTextFile(root + "sonic\\upper_sonic.skin", skinText(torsoMeshes(), {"tag_head", "tag_weapon"})),
          "sonic\\upper_sonic.skin");
    check(writeTextFile(root + "sonic\\head_sonic.skin", skinText(headMeshes(), {})), "sonic\\head_sonic.skin");
    check(writeTextFile(root + "sonic\\animation.cfg", animationConfigText()), "sonic\\animation.cfg");
    return failures;
}

}  // namespace demo
