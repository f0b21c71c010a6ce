// The monitor's copy of the server's scene graph.
//
// A full description "(RSG 0 1)(...)" lists every node of the scene in
// depth-first order as (nd TYPE params... children...); transforms carry
// their local matrix as (SLT m0 ... m15), meshes their model file and their
// materials. A partial update "(RDS 0 1)(...)" lists the same nodes in the
// same order, without types, with an SLT only where a transform moved. The
// server sends a new full description whenever the scene's structure changes
// (a robot joins, registers, leaves), so a full one always replaces the copy.
//
// Robots and the ball are recognised by the model files their meshes load:
// the mesh itself sits below the transform that carries the body's pose.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "perception/sexpreader.h"

using Matrix4 = std::array<float, 16>;

enum class MeshRole { kTorso, kBall };

// One model the observer follows: which mesh, and how many transforms above
// it the node with the body's pose is (the mesh may hang below a transform
// that only turns the model into place).
struct TrackedMesh {
    std::string_view model;  // as the server writes it after "load"
    int transformsUp;
    MeshRole role;
};

// How a server build names what the observer looks for. The team and the
// number show as materials of the torso mesh once the player has registered;
// before that the mesh keeps placeholder materials and the robot is unknown.
// The play modes are the server's names in the order of their numbers; the
// full scene's game state repeats them as (play_modes ...), and those win.
struct SceneVocabulary {
    std::vector<std::string_view> playModes;
    std::vector<TrackedMesh> meshes;
    std::string_view leftMaterial;
    std::string_view rightMaterial;
    std::string_view numberMaterialPrefix;  // followed by the uniform number
};

// rcssserver3d 0.6.5 with the NAO of rsg/agent/nao/nao.rsg: the body mesh is
// turned into place by a transform of its own below the torso's. The 0.7
// servers build their NAOs the same way and differ only in the body mesh's
// name and in two play modes at the end, which their scene lists itself.
const SceneVocabulary& Vocabulary065();

enum class Side { kLeft, kRight };

// A robot found in the scene: its side, number and the node of its torso.
struct SceneRobot {
    Side side;
    int unum;
    std::uint32_t torsoNode;
};

struct SceneGraph {
    // Per node, in the server's order: its depth (for checking that an update
    // has the same shape) and whether it is a transform.
    std::vector<std::uint16_t> depth;
    std::vector<std::uint8_t> isTransform;
    // The local matrix of each node; the identity for nodes without one.
    // Column-major as the server keeps it: the translation is 12, 13, 14.
    std::vector<Matrix4> matrix;
    std::vector<SceneRobot> robots;
    std::uint32_t ballNode = kNoNode;
    bool valid = false;
};

// Reads the scene list that follows "(RSG 0 1)". On success the graph is
// replaced; on failure it is left as it was and error says why.
bool ReadFullScene(const SexpNode* nodes, std::uint32_t sceneList, const SceneVocabulary& vocabulary, SceneGraph& graph,
                   std::string& error);

// Applies the scene list that follows "(RDS 0 1)". An update that does not
// fit the graph (other node count or nesting, damaged numbers) changes
// nothing and gives false with the reason.
bool ApplySceneUpdate(const SexpNode* nodes, std::uint32_t sceneList, SceneGraph& graph, std::string& error);
