/*
 * Reads the server's scene, already parsed into s-expression nodes, into a flat SceneGraph, and
 * applies later updates to it. Both walks number the nodes in the order they meet them, a parent
 * before its children, so a node's number in an update is its index in the graph's arrays. That
 * numbering is the only link between the two, and a change to one walk needs the same change in
 * the other. A full scene must have been read before an update can be applied. Each walk gathers
 * its result on the side, and the caller's graph changes only once the whole message has proved
 * good.
 */
#include "observer/scenegraph.h"

#include <utility>

namespace {

// The server's scene is a few levels deep (robot, limb, model); anything much
// deeper is not a scene but damage, and must not run the walk out of stack.
constexpr int kMaxDepth = 64;

// The matrix of a node that brings none of its own.
constexpr Matrix4 kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Accepts kNoNode, so the result of Head can be passed in unchecked.
bool IsAtom(const SexpNode* nodes, std::uint32_t i, std::string_view text) {
    return i != kNoNode && !nodes[i].isList && nodes[i].atom == text;
}

// The first atom of a list, or kNoNode.
std::uint32_t Head(const SexpNode* nodes, std::uint32_t list) {
    // An empty list and a list that starts with another list both have no head.
    const std::uint32_t first = nodes[list].child;
    return first != kNoNode && !nodes[first].isList ? first : kNoNode;
}

// The 16 numbers of (SLT m0 ... m15), starting at the first value.
bool ReadMatrix(const SexpNode* nodes, std::uint32_t value, Matrix4& m) {
    // On failure m may be partly overwritten, so callers must drop it. A missing, nested or
    // unreadable value ends the loop early.
    for (float& v : m) {
        if (value == kNoNode || nodes[value].isList || !ReadNumber(nodes[value].atom, v)) return false;
        value = nodes[value].next;
    }
    // A seventeenth value makes the matrix damaged too.
    return value == kNoNode;
}

// A mesh of interest as the full description shows it.
struct FoundMesh {
    std::uint32_t node;
    // Points into the vocabulary, which must therefore outlive the walk.
    const TrackedMesh* tracked;
    bool known;  // side and number read from its materials
    Side side;
    int unum;
};

// Builds a new graph in one recursive pass and then lets Resolve find the ball and the robots in
// it. The arrays grow from empty, so an object serves for one Walk.
class FullSceneWalk {
public:
    FullSceneWalk(const SexpNode* n, const SceneVocabulary& v) : nodes(n), vocabulary(v) {}

    // The elements of the scene list are the roots, at depth 0 and without a parent. The list has
    // no head atom of its own, so its first element must be a node as well.
    bool Walk(std::uint32_t sceneList) {
        if (!nodes[sceneList].isList) return Fail("the scene is not a list");
        for (std::uint32_t i = nodes[sceneList].child; i != kNoNode; i = nodes[i].next) {
            if (!Node(i, 0, kNoNode)) return false;
        }
        return Resolve();
    }

    // Complete only after Walk returned true; after false, error says why.
    SceneGraph graph;
    std::string error;

private:
    bool Fail(std::string why) {
        error = std::move(why);
        return false;
    }

    // A material names the side ("matLeft") or the number ("matNum7").
    void NoteMaterial(std::string_view name, FoundMesh& mesh, bool& sideNamed) const {
        const std::string_view prefix = vocabulary.numberMaterialPrefix;
        int unum = 0;
        // The rest after the prefix must be a number above 0: with the prefix "matNum", "matNum7"
        // gives 7, while "matNum0" changes nothing. Other material names are ignored.
        if (name == vocabulary.leftMaterial || name == vocabulary.rightMaterial) {
            mesh.side = name == vocabulary.leftMaterial ? Side::kLeft : Side::kRight;
            // The side starts out as left, so only this flag tells a left robot from one whose
            // side was not named.
            sideNamed = true;
        } else if (name.substr(0, prefix.size()) == prefix && ReadNumber(name.substr(prefix.size()), unum) &&
                   unum > 0) {
            mesh.unum = unum;
        }
    }

    // Takes the next index before going into the children: a root with two children followed by a
    // second root gives 0, 1, 2 and 3.
    bool Node(std::uint32_t list, int depth, std::uint32_t parentIndex) {
        if (!nodes[list].isList || !IsAtom(nodes, Head(nodes, list), "nd"))
            return Fail("scene element " + std::to_string(graph.depth.size()) + " is not a node");
        // Checked before the node is recorded, which also keeps the depth within the 16 bits it is
        // stored in.
        if (depth > kMaxDepth) return Fail("scene nested deeper than " + std::to_string(kMaxDepth) + " levels");
        const std::uint32_t index = static_cast<std::uint32_t>(graph.depth.size());
        // These arrays and parent grow together, so one index fits them all. Children make them
        // grow again and may move their storage, so the node's entries are reached by index and
        // not through a reference kept across the loop.
        graph.depth.push_back(static_cast<std::uint16_t>(depth));
        graph.isTransform.push_back(0);
        graph.matrix.push_back(kIdentity);
        parent.push_back(parentIndex);

        FoundMesh mesh{index, nullptr, false, Side::kLeft, 0};
        bool sideNamed = false;
        for (std::uint32_t i = nodes[Head(nodes, list)].next; i != kNoNode; i = nodes[i].next) {
            if (!nodes[i].isList) continue;  // the node's type: TRF, SMN, StaticMesh, Light, BN
            const std::uint32_t head = Head(nodes, i);
            if (head == kNoNode) return Fail("node " + std::to_string(index) + " has a parameter without a name");
            const std::string_view name = nodes[head].atom;
            if (name == "nd") {
                if (!Node(i, depth + 1, index)) return false;
            } else if (name == "SLT") {
                if (!ReadMatrix(nodes, nodes[head].next, graph.matrix[index]))
                    return Fail("node " + std::to_string(index) + " has a damaged matrix");
                // PoseNode counts these marks, and an update may move only nodes that carry one.
                graph.isTransform[index] = 1;
            } else if (name == "load") {
                const std::uint32_t model = nodes[head].next;
                // A load without a plain model name is passed over, not treated as damage.
                if (model == kNoNode || nodes[model].isList) continue;
                for (const TrackedMesh& tracked : vocabulary.meshes) {
                    if (nodes[model].atom == tracked.model) mesh.tracked = &tracked;
                }
            } else if (name == "resetMaterials" || name == "sMat") {
                for (std::uint32_t m = nodes[head].next; m != kNoNode; m = nodes[m].next) {
                    if (!nodes[m].isList) NoteMaterial(nodes[m].atom, mesh, sideNamed);
                }
            }
        }
        mesh.known = sideNamed && mesh.unum > 0;
        // Meshes without a side or number are kept as well, since the ball needs neither.
        if (mesh.tracked != nullptr) found.push_back(mesh);
        return true;
    }

    // The node that carries a mesh's pose: that many transforms above it.
    std::uint32_t PoseNode(std::uint32_t mesh, int transformsUp) const {
        // The mesh itself is not counted, and nodes that are no transform are stepped over. With
        // transformsUp 2, a mesh at 5 whose parents 4 and 3 are both transforms has its pose at 3.
        // Running past the root gives kNoNode.
        std::uint32_t at = mesh;
        for (int seen = 0; seen < transformsUp;) {
            at = parent[at];
            if (at == kNoNode) return kNoNode;
            seen += graph.isTransform[at];
        }
        return at;
    }

    // Runs after the whole walk because a node's SLT may stand behind its children in the list, so
    // the transforms above a mesh are certain only at the end.
    bool Resolve() {
        for (const FoundMesh& mesh : found) {
            const std::uint32_t pose = PoseNode(mesh.node, mesh.tracked->transformsUp);
            // A mesh with too few transforms above it is left out; the scene still counts as good.
            if (pose == kNoNode) continue;
            if (mesh.tracked->role == MeshRole::kBall) {
                // If several ball meshes are found, the last one stays.
                graph.ballNode = pose;
            } else if (mesh.known) {
                graph.robots.push_back(SceneRobot{mesh.side, mesh.unum, pose});
            }
        }
        // Set only here, at the end of a successful walk; ApplySceneUpdate refuses a graph without
        // it.
        graph.valid = true;
        return true;
    }

    const SexpNode* nodes;
    const SceneVocabulary& vocabulary;
    std::vector<std::uint32_t> parent;
    std::vector<FoundMesh> found;
};

// Checks an update node by node against the graph and notes the new matrices without touching the
// graph, so a fault near the end leaves nothing half applied.
class UpdateWalk {
public:
    UpdateWalk(const SexpNode* n, const SceneGraph& g) : nodes(n), graph(g) {}

    bool Walk(std::uint32_t sceneList) {
        if (!nodes[sceneList].isList) return Fail("the scene update is not a list");
        for (std::uint32_t i = nodes[sceneList].child; i != kNoNode; i = nodes[i].next) {
            if (!Node(i, 0)) return false;
        }
        // An update must list every node, even those that did not move; with one left out, the
        // numbers after it would point at the wrong nodes. Too many nodes are caught in Node.
        if (next != graph.depth.size())
            return Fail("the scene update has " + std::to_string(next) + " nodes, the scene " +
                        std::to_string(graph.depth.size()));
        return true;
    }

    std::vector<std::pair<std::uint32_t, Matrix4>> changes;
    std::string error;

private:
    bool Fail(std::string why) {
        error = std::move(why);
        return false;
    }

    bool Node(std::uint32_t list, int depth) {
        if (!nodes[list].isList || !IsAtom(nodes, Head(nodes, list), "nd"))
            return Fail("update element " + std::to_string(next) + " is not a node");
        const std::uint32_t index = next++;
        // Must come before the depth is looked up, or the index would run past the array.
        if (index >= graph.depth.size())
            return Fail("the scene update has more nodes than the scene's " + std::to_string(graph.depth.size()));
        // Shows an update of another shape even when the counts agree: against depths 0, 1, 1 an
        // update with 0, 1, 2 fails at node 2. It also bounds the recursion, as no depth in the
        // graph exceeds kMaxDepth.
        if (graph.depth[index] != depth) return Fail("update node " + std::to_string(index) + " is out of place");
        for (std::uint32_t i = nodes[Head(nodes, list)].next; i != kNoNode; i = nodes[i].next) {
            if (!nodes[i].isList) continue;
            const std::uint32_t head = Head(nodes, i);
            if (head == kNoNode)
                return Fail("update node " + std::to_string(index) + " has a parameter without a name");
            const std::string_view name = nodes[head].atom;
            if (name == "nd") {
                if (!Node(i, depth + 1)) return false;
            } else if (name == "SLT") {
                if (!graph.isTransform[index])
                    return Fail("update node " + std::to_string(index) + " moves a node that is no transform");
                // Read into a local first, so a damaged matrix never gets into changes.
                Matrix4 m;
                if (!ReadMatrix(nodes, nodes[head].next, m))
                    return Fail("update node " + std::to_string(index) + " has a damaged matrix");
                changes.emplace_back(index, m);
            }
        }
        return true;
    }

    const SexpNode* nodes;
    const SceneGraph& graph;
    // The index of the next node met; after the walk, the number of nodes seen.
    std::uint32_t next = 0;
};

}  // namespace

// Built at the first call and kept until the program ends, so references and pointers into it stay
// valid. The play modes are found by position, so their order must stay that of the server. The
// number beside each mesh is how many transforms above it the pose lies.
const SceneVocabulary& Vocabulary065() {
    static const SceneVocabulary vocabulary{
        {"BeforeKickOff", "KickOff_Left", "KickOff_Right", "PlayOn", "KickIn_Left", "KickIn_Right", "corner_kick_left",
         "corner_kick_right", "goal_kick_left", "goal_kick_right", "offside_left", "offside_right", "GameOver",
         "Goal_Left", "Goal_Right", "free_kick_left", "free_kick_right",
         // The 0.7 servers number their modes as 0.6.5 does, with the direct
         // free kicks after them.
         "direct_free_kick_left", "direct_free_kick_right"},
        {
            {"models/naobody.obj", 2, MeshRole::kTorso},
            // The 0.7 servers name the body mesh by the robot type, 0 for the
            // NAO of nao.rsg; the scene around it is the same.
            {"models/naobody0.obj", 2, MeshRole::kTorso},
            {"models/naobody1.obj", 2, MeshRole::kTorso},
            {"models/naobody2.obj", 2, MeshRole::kTorso},
            {"models/naobody3.obj", 2, MeshRole::kTorso},
            {"models/naobody4.obj", 2, MeshRole::kTorso},
            {"models/soccerball.obj", 1, MeshRole::kBall},
        },
        "matLeft",
        "matRight",
        "matNum",
    };
    return vocabulary;
}

// On failure the caller's graph keeps the scene it had and only error is set. On success the new
// graph replaces it whole, so node indices taken from the old one no longer hold.
bool ReadFullScene(const SexpNode* nodes, std::uint32_t sceneList, const SceneVocabulary& vocabulary, SceneGraph& graph,
                   std::string& error) {
    FullSceneWalk walk(nodes, vocabulary);
    if (!walk.Walk(sceneList)) {
        error = walk.error;
        return false;
    }
    graph = std::move(walk.graph);
    return true;
}

bool ApplySceneUpdate(const SexpNode* nodes, std::uint32_t sceneList, SceneGraph& graph, std::string& error) {
    if (!graph.valid) {
        error = "a scene update before any full scene";
        return false;
    }
    UpdateWalk walk(nodes, graph);
    if (!walk.Walk(sceneList)) {
        error = walk.error;
        return false;
    }
    // The new matrix replaces the old one and is not multiplied onto it. Nodes without an SLT in
    // the update keep theirs.
    for (const auto& [index, m] : walk.changes) graph.matrix[index] = m;
    return true;
}
